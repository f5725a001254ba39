#pragma once
// One table of a database file copied into SQLite, in the child process that runs the database
// library (MdbCopy.h): every value whole, of its kind (MdbValues.h).
//
// Rules a caller can check:
// - The library finds the tables, their columns and their rows. The values are read here from the
//   bytes of each row on the page the library read: the row's own column count and null mask, a
//   fixed column at its offset, a variable one where the library found it in the row. A long value
//   (memo, OLE object) is read from the rows of its chain, which the library reads for us page by
//   page: each row once, up to the value's stated length, which the file must hold. So a memo of
//   any length arrives whole (the library's own reading cuts it at its bind size).
// - A column added to the table after a row was written is NULL in that row, which holds fewer
//   columns than the table (a Yes/No column: No).
// - Kinds in SQLite: whole numbers INTEGER (Yes/No as Access stores it: Yes -1, No 0); single and
//   double numbers REAL; currency and decimal numbers the texts of their digits in an exact decimal
//   column (MdbSql.h); dates DATETIME; texts, memos, GUIDs, binary data (hexadecimal) and OLE objects
//   (their kind) TEXT compared without letter case (kTextColumn, MdbSql.h).
// - A calculated column (Access 2010) holds the stored result of the kind its ResultType property
//   names. An attachment column holds the names of the row's files, a multi-valued column the row's
//   values, "; " between them (none: NULL), from the hidden table the file keeps them in. The
//   version history of an append-only memo (a complex column whose kind keeps a memo and a date)
//   is left out, as Access keeps it hidden beside the memo.
// - A value the file holds in a form not read here shows kUnreadable (MdbValues.h), never a guess;
//   a long value whose chain holds less than it states, or a row cut short, refuses the file as
//   damaged. What the copy may hold is bounded by the memory of the child that makes it
//   (MdbChild.h), not by a count of cells.
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <cstdint>

#include "platform/rtl/RtlTypes.h"

namespace office {

// Entry: the library's catalog entry of a table the structure checks passed.
void CopyTable(const AnsiString& FileName, MdbCatalogEntry* Entry, sqlite3* Db);

}  // namespace office
