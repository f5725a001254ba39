// Arbitrary bytes as a database file through the checks in front of the database library, in this
// process (fuzz_mdb takes each input through the library's child, a few a second): the file's refusal
// (kind, size, encryption), the catalog, and every table definition the file holds. The checks
// return a reason or nothing; they never crash, loop or take memory beyond the file's pages.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "widgets/gridservices/MdbCheck.h"

namespace {
const std::string kName = FuzzScratchFile("fuzz_mdb_checks", ".mdb");
}  // namespace

// Inputs of up to 128 KB unless the command line says otherwise: libFuzzer's copies of an input cost
// far more than the checks of it (from seeds of up to 700 KB a run made 120 inputs a second, cut to
// 128 KB 430), and a file's first 32 pages hold its header, the catalog's definition and first rows.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  for (const char* a : args)
    if (std::string(a).rfind("-max_len=", 0) == 0) return 0;
  static char maxLen[] = "-max_len=131072";
  args.push_back(maxLen);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}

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
