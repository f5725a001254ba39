// Arbitrary bytes as the start of a CSV file (with the first byte's top bit, of one named as a TAB
// file): the delimiter detection answers a candidate or none (one column), and the same for the text
// cut anywhere past what it reads; every record of the text, read with that delimiter, moves on and
// ends where the next begins; the encoding vote fed the bytes in pieces (cut where the first byte
// says) answers what it answers fed them whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "widgets/gridservices/CsvDelimiter.h"
#include "widgets/gridservices/CsvEncoding.h"
#include "widgets/gridservices/CsvRecords.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = data[0] % 7 + 1;
  const bool tabFile = data[0] & 0x80;  // named as a TAB file
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const char d = gridcsv::DetectDelimiter(text, tabFile);
  Require(d == 0 || gridcsv::IsCandidate(d));
  // The detection reads at most 64 KB: what follows changes nothing.
  if (text.size() > 70000) Require(gridcsv::DetectDelimiter(text.substr(0, 68000), tabFile) == d);

  const std::string delimiter = d ? std::string(1, d) : std::string();
  std::string scratch;
  std::size_t pos = 0, records = 0;
  while (pos < text.size()) {
    const std::size_t before = pos;
    bool trailingLast = true;
    Require(gridcsv::ReadCsvRecord(text, pos, delimiter, scratch, [&](const gridcsv::TCsvField& f) {
      Require(trailingLast);  // a trailing field is the record's last
      trailingLast = !f.Trailing;
      Require(!f.Trailing || f.Text.empty());
    }));
    Require(pos > before && pos <= text.size());
    ++records;
  }
  Require(records <= text.size());

  gridcsv::TEncodingVote vote;
  for (std::size_t at = 0; at < text.size(); at += piece) vote.Feed(text.substr(at, piece));
  Require(vote.Result() == gridcsv::EncodingOf(text));
  return 0;
}
