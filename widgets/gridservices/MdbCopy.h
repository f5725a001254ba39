#pragma once
// The tables of a database file (.mdb, .accdb) copied into an SQLite database, for the queries of
// MdbSource.cpp. The database library reads the file only in a bounded child process (MdbChild.h),
// and what it reads comes back as the image of the SQLite database (sqlite3_serialize).
//
// Rules a caller can check:
// - Every row the library reads is progress of the child.
// - What the library cannot read, and what the structure checks of MdbCheck.h find, is refused with
//   EAdvGridError "Cannot read file " + name + ": " + the reason; the library's own messages and page
//   dumps never reach the terminal.
// - The copy (MdbTableCopy.h): every value whole, of its kind (MdbValues.h). A date is the value the
//   file stores, as the text "YYYY-MM-DD HH:MM:SS" (to the nearest second, any year from 1 to 9999)
//   in a column declared DATETIME, which SQLite's date functions take and which sorts as dates.
//   An OLE object is named as Access names it in a table: its kind ("Bitmap Image", say, from the
//   object's own header) or "Long binary data" for bytes that are no object. Tables are named by
//   FoldedName (MdbSql.h), in Names too.
#include <cstdint>
#include <set>
#include <string>

#include "platform/rtl/RtlTypes.h"
#include "widgets/gridservices/MdbChild.h"

namespace office {

// The SQLite database image of the tables whose names (folded, FoldedName) are in Names; the file
// was checked to be a database (MdbSource.cpp) and its catalog (MdbCheck.h) before.
std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names);
std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names, const TDatabaseBounds& Bounds);

}  // namespace office
