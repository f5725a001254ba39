// The fast scanner of a workbook's sheet and shared strings against the full parser, on the same
// part: it must read the input as the parser does, refuse what the parser refuses, or be unsure (the
// reader then takes the parser's reading). The first byte chooses how the rest is packed: bit 0 a bound
// on the part's bytes below its size (an oversized part), bit 1 blanks before it so that its tokens
// cross the scanner's first block.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "tests/widgets/gridservices/XmlScanAgreement.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
const std::string kName = FuzzScratchFile("fuzz_xmlscan", ".zip");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned mode = data[0];
  std::string part(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first block is 64 KiB; the blanks end up to 255 bytes before it ends.
  if (mode & 2) part.insert(0, std::string((std::size_t(64) << 10) - 1 - (mode >> 2) * 4 % 256, ' '));
  office::Limits().MaxPartBytes = (mode & 1) ? static_cast<std::int64_t>(part.size() / 2) : std::int64_t(1) << 20;
  WriteStoredZip(kName, {{"p.xml", part}});
  try {
    office::TZipReader zip(kName);
    const std::string why = xmlscan_agreement::Disagreement(zip, "p.xml");
    if (!why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      std::abort();
    }
  } catch (const EAdvGridError&) {
    // No zip was written (an empty part is still one): nothing to compare.
  }
  return 0;
}
