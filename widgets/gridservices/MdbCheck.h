#pragma once
// What a database file (.mdb, .accdb) cannot be, checked before the database library reads a table of
// it: a damaged file can make the library loop for ever or take gigabytes (a definition or a long
// value whose pages run in a circle, a property record of length 0). The check reads the pages a
// table's reading would read, and only those: the table's definition and its chain of pages, the
// usage map and the data pages it names, each live row's extent and columns, the chains of its long
// values (memo, OLE), and for the catalog the properties its rows carry.
//
// Refused ("" is a file with nothing found): a page number, row, offset, count or size past the file,
// the page or the record holding it; a definition that is no definition; a chain of pages or a long
// value that comes back to itself; a property record or entry of no length, or running past its
// block. Page formats: Jet 3 (2 KB pages, one-byte column offsets with a jump table) and Jet 4 and
// later (4 KB pages, two-byte offsets). Encoded pages (PageCoding) are read decoded, as the library
// reads them.
#include <cstdint>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

namespace office {

// How a database keeps its pages, from its header page (the bytes from 0x18 on are RC4-encoded with a
// key every file shares; 0x3E holds the pages' key): plain; encoded with that key (Access 97 to 2003
// encode so, without a password: the library decodes them, and so do the checks); or, in a file of
// Access 2007 and later, encrypted with a password, which nothing here reads. A header cut short
// counts as plain.
enum class TPageCoding { Plain, Encoded, Encrypted };
TPageCoding PageCoding(std::string_view FirstPage);

// The catalog (the system table on page 2) with the properties its rows carry.
AnsiString CatalogDamage(const AnsiString& FileName);
// A table whose definition starts on a page of the file.
AnsiString TableDamage(const AnsiString& FileName, std::uint32_t DefinitionPage);

}  // namespace office
