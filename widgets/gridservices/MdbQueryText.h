#pragma once
// The text of a database query (MdbSource.cpp) in pieces, and what is changed in it before SQLite
// runs it so that it answers as Access answers.
//
// Rules a caller can check:
// - Pieces: string literals ('...', '' inside), quoted names ([...]; "..." and `...` with the quote
//   doubled inside: "ab""x" names ab"x), comments (-- to the line's end, /* */) and code. An unclosed
//   piece runs to the end.
// - AccessArithmetic: every +, - (binary and unary), * and / between operands becomes a call of
//   the exact arithmetic of MdbArithmetic.h, as SQLite's precedence groups them (unary signs, then
//   || and ->, then * / %, then + -; % and || stay SQLite's). Its result is a text of digits
//   compared as a number (collation DECIMAL), so WHERE Price * 2 > 100 compares numbers. A column
//   of the select list that changed and has no name of its own keeps the name SQLite would give it:
//   its text as written ("Price*Qty"). A text the query makes (a text function's result, & and ||, a
//   column that is a text literal) compares without letter case wherever it stands (collation ACCESS of MdbSql.h):
//   Trim(Металл) = 'ЖЕЛЕЗО', ORDER BY, GROUP BY, DISTINCT, UNION and joins on such texts fold case
//   as the copied columns do. Access's Left, Right and IsNull, keywords in SQLite, are called as
//   the copy names them (MdbFunctions.h).
// - AccessConstants: Yes, True and On are -1, No, False and Off are 0 (Access's Yes/No), as bare
//   words that name no column or table of the copy (On only where a value stands, after a
//   comparison, "(", ",", IS, NOT, WHEN, THEN or ELSE, never the ON of a join).
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// A query in words, marks, texts and quoted names (with their quotes); comments and blanks as Gap.
struct TSqlToken {
  enum TKind { Word, Mark, Text, Name, Gap } Kind;
  std::string_view Bytes;
};
std::vector<TSqlToken> SqlTokens(std::string_view Sql);

// A query in code and what is no code (texts, quoted names, comments), for rewrites of the code alone.
struct TSqlPiece {
  enum TKind { Code, Text, Name, Comment } Kind;
  std::string_view Bytes;  // a text or name with its quotes
};
std::vector<TSqlPiece> SqlPieces(std::string_view Sql);

// What a word or a quoted name names (without its quotes, doubled quotes made one); false for other
// tokens.
bool NameOf(const TSqlToken& Token, std::string& Name);
// A name quoted for SQLite, "..." with quotes inside doubled.
std::string QuotedName(std::string_view Name);
// Whether a token is the word (upper case) Word, in any letter case.
bool IsWord(const TSqlToken& Token, std::string_view Word);

// TextColumns: of each column of the first select list, whether it is a text made by the query
// (a function's, a literal); none where the list holds a *.
std::string AccessArithmetic(const std::string& Sql, std::vector<bool>* TextColumns = nullptr);
// Names: every name of the copy, folded (FoldedName of MdbSql.h).
std::string AccessConstants(const std::string& Sql, const std::set<std::string>& Names);

}  // namespace office
