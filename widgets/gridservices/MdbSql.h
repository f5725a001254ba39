#pragma once
// What the SQLite database of a database file's tables (MdbCopy.h) adds to SQLite, so that queries
// compare as Access compares: letter case folded in every alphabet (SQLite folds only A to Z), and
// currency and decimal numbers compared and computed as the exact numbers they are (MdbArithmetic.h).
//
// Rules a caller can check:
// - LIKE ignores letter case in Cyrillic, Greek and every other alphabet ('стул%' finds "Стул"), as
//   Access does; % and _ and ESCAPE work as in SQLite. Access's character lists stand for one
//   character: [вк] one of those, [!вк] any other, [а-я] a range in the collation's order below (so
//   also Ё, and А..Е in either case), a "-" first or last itself, [%], [_] and [[] the wildcard or
//   bracket itself, "]" outside a list itself, and [] nothing. A "[" without its "]", or a range that
//   runs downwards ([я-а]), fails the query: "Invalid pattern string".
// - Texts are stored in columns declared kTextColumn, whose collation ACCESS compares them without
//   letter case in every alphabet: =, <>, IN, joins, GROUP BY, DISTINCT, ORDER BY, min and max
//   ('lily' = 'LILY', 'пол' = 'ПОЛ'). It orders by letter, Russian ё just after е and before ж
//   (е < ё < ж), as Russian readers expect, other letters by their code points.
// - Table and column names match whatever their letter case (FoldedName): "замеры" is "Замеры".
// - Exact decimals are stored as the texts of their digits in columns declared kDecimalColumn: the
//   collation DECIMAL orders and compares them as numbers, exactly (12.3400 = 12.34 < 100), against
//   numbers written in the query too; arithmetic and sum() take them as numbers.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace office {

// The declared type of an exact decimal column (its text keeps every digit), and the type itself.
inline constexpr const char* kDecimalColumn = "DECIMAL TEXT COLLATE DECIMAL";
inline constexpr std::string_view kDecimalType = "DECIMAL TEXT";
// The declared type of a text column.
inline constexpr const char* kTextColumn = "TEXT COLLATE ACCESS";

// A connection and a statement, closed and finalized when they go.
using TSqlite = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using TStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Adds LIKE, the collations DECIMAL and ACCESS and the arithmetic of MdbArithmetic.h to a connection
// (before any statement is prepared on it).
void AddAccessSql(sqlite3* Db);

// Two texts (UTF-8) as the collation ACCESS orders them: <0, 0, >0.
int CompareAccessTexts(std::string_view A, std::string_view B);

// A name with every letter folded to one case (UTF-8 in, UTF-8 out).
std::string FoldedName(std::string_view Utf8);

// Two texts ordered as numbers where both are ("-12.5", "1e3"), numbers before other texts, other
// texts byte by byte: <0, 0, >0.
int CompareDecimalTexts(std::string_view A, std::string_view B);

// Whether Text matches a LIKE Pattern, letter case folded; Escape: the escape character or 0.
bool LikeMatches(std::string_view Pattern, std::string_view Text, char32_t Escape);
// The same: 1, 0, or -1 for a pattern that is none.
int LikePattern(std::string_view Pattern, std::string_view Text, char32_t Escape);

}  // namespace office
