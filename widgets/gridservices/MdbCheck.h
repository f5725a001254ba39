#pragma once
// What a database file (.mdb, .accdb) cannot be, checked before the database library reads a table of
// it: a damaged file can make the library loop for ever or take gigabytes (a definition or a long
// value whose pages run in a circle, a property record of length 0). The check reads the pages a
// table's reading would read: the table's definition and its chain of pages, the
// usage map and the data pages it names, each live row's extent and columns, the chains of its long
// values (memo, OLE), and for the catalog the properties its rows carry; and of every page of the
// file, once, whether it is a data page of the table that holds rows.
//
// Refused ("" is a file with nothing found): a page the table's usage map lists that is not one of its
// data pages (zeroed, or another table's: the library would pass over it and its rows without a
// word), named "its usage map lists page N, which is not one of its data pages" ("the catalog's" for
// the catalog); a data page that names the table as its own and holds a row that is not deleted, but
// that the usage map does not list (a bit of the map lost: the library would leave its rows out),
// named "page N holds rows of it that its usage map does not list" (one pass over the file's pages
// for all its tables; a page Access freed holds no row); a page number, row, offset, count or size
// past the file,
// the page or the record holding it; a definition that is no definition; a chain of pages or a long
// value that comes back to itself; a property record or entry of no length, or running past its
// block. Page formats: Jet 3 (2 KB pages, one-byte column offsets with a jump table) and Jet 4 and
// later (4 KB pages, two-byte offsets). Encoded pages are read decoded, as the library reads them.
#include <cstdint>

#include <string_view>

#include "platform/rtl/RtlTypes.h"

namespace office {

// What makes a file no database the library could open, or one nothing here can read: missing
// access, no bytes, another kind of file, one cut short, or a database encrypted with a password
// (Access 2007 and later; one Access 97 to 2003 encoded without a password is read). "" for a file
// that may be a database.
AnsiString FileRefusal(const AnsiString& FileName);

// The catalog (the system table on page 2) with the properties its rows carry.
AnsiString CatalogDamage(const AnsiString& FileName);
// A table whose definition starts on a page of the file.
AnsiString TableDamage(const AnsiString& FileName, std::uint32_t DefinitionPage);

// How every refusal of a file found to be no database, or a damaged one, begins.
inline constexpr const char* kDamagedFile = "not a database file, or a damaged one";
// Refuses the file as damaged: "not a database file, or a damaged one: Why".
[[noreturn]] void DamagedFile(const AnsiString& FileName, const AnsiString& Why);
// ... in a table: "...: table Table: Why" (Table in UTF-8, as the file names it).
[[noreturn]] void DamagedTable(const AnsiString& FileName, std::string_view Table, const AnsiString& Why);

}  // namespace office
