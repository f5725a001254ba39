#pragma once
// The text of a database query (MdbSource.cpp) in pieces, and what is changed in it before SQLite
// runs it so that it answers as Access answers.
//
// Rules a caller can check:
// - Pieces: string literals ('...', '' inside), quoted names ([...]; "..." and `...` with the quote
//   doubled inside: "ab""x" names ab"x), comments (-- to the line's end, /* */) and code. An unclosed
//   piece runs to the end.
// - AccessQuery: Access's operators with Access's meaning, as Access binds them (^, unary signs,
//   * /, \, Mod, + -, &, the comparisons left to right, Not, And, Or, Xor, Eqv, Imp; -2^2 is -4).
//   + - * / and unary minus become the exact arithmetic of MdbArithmetic.h, whose result is a text
//   of digits compared as a number (collation DECIMAL), so WHERE Price * 2 > 100 compares numbers;
//   Mod, \, ^ and & Access's own (MdbFunctions.h), and so + of two texts (a text column's, a
//   literal's, a text function's), which joins them, Null with anything Null. A truth value (a comparison, LIKE, IN, BETWEEN,
//   IS NULL, EXISTS, and And, Or, Not of them) is Access's -1 or 0 wherever it is a value (a column,
//   an operand, an argument, a sort key): SQLite's 1 never shows; where only its truth counts (WHERE,
//   HAVING, ON, WHEN) it stays SQLite's, for its planner. Not, And, Or, Xor, Eqv and Imp of other
//   numbers are bitwise, as in Access (5 And 2 is 0, Not 5 is -6). BETWEEN takes its bounds either
//   way round. A "..." is a text where a value stands (a name only after FROM, JOIN or AS, or beside
//   a "."). A text the query makes (a text function's result, & and ||, a column that is a text
//   literal) compares without letter case wherever it stands (collation ACCESS of MdbSql.h), and so
//   do Min, Max, Nz, IIf, Switch, Choose and CASE of the copy's texts; of currency and decimal values
//   they compare as numbers. A column of the select list that changed and has no name of its own keeps
//   the name SQLite would give it: its text as written ("Price*Qty"). Access's Left, Right and IsNull,
//   keywords in SQLite, are called as the copy names them (MdbFunctions.h).
// - AccessConstants: Yes, True and On are -1, No, False and Off are 0 (Access's Yes/No), as bare
//   words that name no column or table of the copy (On only where a value stands, after a
//   comparison, "(", ",", IS, NOT, WHEN, THEN or ELSE, never the ON of a join).
#include <functional>
#include <map>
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

// What the values of a column of the copy are: exact numbers (currency, decimal), texts, other numbers
// or dates; by the column's folded name (FoldedName of MdbSql.h).
enum class TValueKind { Unknown, Null, Exact, Text, Number, Date };
using TColumnKinds = std::map<std::string, TValueKind>;

struct TAccessQuery {
  std::string Sql;  // for SQLite
  // Of each column of the first select list, whether it is a text made by the query (a function's, a
  // literal); none where the list holds a * (its columns are not known here).
  std::vector<bool> TextColumns;
  std::string Refusal;  // what is not supported, where the query is refused
};
TAccessQuery AccessQuery(const std::string& Sql, const TColumnKinds& Columns = {});

// Names: every name of the copy, folded (FoldedName of MdbSql.h).
std::string AccessConstants(const std::string& Sql, const std::set<std::string>& Names);

}  // namespace office
