// Arbitrary bytes as a database file through the checks in front of the database library, in this
// process (fuzz_mdb takes each input through the library's child, a few a second): the file's refusal
// (kind, size, encryption), the catalog, and every table definition the file holds. The checks
// return a reason or nothing; they never crash, loop or take memory beyond the file's pages.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "widgets/gridservices/MdbCheck.h"

namespace {
const std::string kName = FuzzScratchFile("fuzz_mdb_checks", ".mdb");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  const AnsiString name(kName);
  office::FileRefusal(name);
  office::CatalogDamage(name);
  // Each page that starts as a table definition (type 2), as a table the library may be asked for.
  const std::size_t page = size > 0x14 && data[0x14] == 0 ? 2048 : 4096;
  for (std::size_t at = page; at < size; at += page)
    if (data[at] == 0x02) office::TableDamage(name, static_cast<std::uint32_t>(at / page));
  return 0;
}
