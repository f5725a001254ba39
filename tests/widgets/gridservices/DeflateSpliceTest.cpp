// A zip part written again with byte edits (DeflateSplice.h), on packages made by Python's zipfile at
// two compression levels and stored, and by libzip through our writer: parts of one block, of
// many (several megabytes of markup) and of bytes that do not compress (stored blocks). The deflate
// data inflates to the part as edited, its size and CRC-32 are those of it, it begins with the
// package's own compressed bytes up to the first edit's block, and a package made of it reads back in
// libzip and in zipfile. Damaged parts are refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/gridservices/DeflateSplice.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

using namespace gridtest;
using office::TByteEdit;

// The parts: "small.xml" (one block), "large.xml" (markup of 600 KB, several blocks), "noise.bin" (128 KB
// that do not compress, in stored blocks, between markup).
const std::string& Parts(const std::string& Name) {
  static std::map<std::string, std::string> made;
  std::string& s = made[Name];
  if (!s.empty()) return s;
  if (Name == "small.xml") return s = "<?xml version=\"1.0\"?>\n<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\"/></numFmts></styleSheet>";
  s = "<styleSheet><numFmts>";
  if (Name == "large.xml") {
    for (int i = 0; i < 12000; ++i) s += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"0.0" + std::to_string(i * 7919 % 1000003) + "\"/>";
  } else {
    std::uint32_t x = 12345;
    for (int i = 0; i < (1 << 17); ++i) s += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  }
  return s += "</numFmts><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>\n<!-- after -->\n";
}

const char* const kMakers[] = {"1", "9", "stored", "libzip"};

// A package of the parts by each maker: zipfile at level 1 or 9, or stored; our writer (libzip, at
// zlib's default level 6).
std::map<std::string, AnsiString> Packages(const TempFolder& tmp) {
  const std::vector<std::string> names = {"small.xml", "large.xml", "noise.bin"};
  std::map<std::string, AnsiString> out;
  std::vector<AnsiString> args;
  for (const std::string& n : names) {
    WriteOs(tmp / AnsiString(n), Parts(n));
    args.push_back(tmp / AnsiString(n));
  }
  for (const std::string maker : kMakers) {
    out[maker] = tmp / AnsiString(maker + ".zip");
    if (maker != "libzip") continue;
    office::TZipWriter z(out[maker], false);
    for (const std::string& n : names) z.Put(n, Parts(n));
    z.Commit();
  }
  Python(tmp,
         "import os, sys, zipfile\n"
         "for level in ('1', '9', 'stored'):\n"
         "    z = zipfile.ZipFile(os.path.join(os.path.dirname(sys.argv[1]), level + '.zip'), 'w',\n"
         "                        zipfile.ZIP_STORED if level == 'stored' else zipfile.ZIP_DEFLATED,\n"
         "                        compresslevel=None if level == 'stored' else int(level))\n"
         "    for f in sys.argv[1:]: z.write(f, os.path.basename(f))\n"
         "    z.close()\n",
         args);
  return out;
}

std::string Inflated(const std::string& Raw) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Raw.data()));
  z.avail_in = static_cast<uInt>(Raw.size());
  int ret = Z_OK;
  while (ret == Z_OK) {
    char buf[65536];
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    ret = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  }
  EXPECT_EQ(ret, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u);  // nothing after the data's end
  inflateEnd(&z);
  return out;
}

std::string Edited(const std::string& Part, const std::vector<TByteEdit>& Edits, std::int64_t End) {
  std::string out = Part.substr(0, static_cast<std::size_t>(End));
  for (auto e = Edits.rbegin(); e != Edits.rend(); ++e)
    out.replace(static_cast<std::size_t>(e->At), static_cast<std::size_t>(e->Length), e->Text);
  return out;
}

std::string ReadAll(office::TDeflateSplice& Splice) {
  std::string out;
  char buf[10000];  // reads smaller than the deflater's output, which is handed out in pieces
  for (std::size_t n; (n = Splice.Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

struct TEditCase {
  const char* What;
  // Given the part: its edits and where it ends.
  std::function<std::pair<std::vector<TByteEdit>, std::int64_t>(const std::string&)> Make;
  bool Late;  // the first edit lies near the end: most compressed bytes are kept
};

const TEditCase kEdits[] = {
    {"one insertion before the last end tag",
     [](const std::string& p) { return std::make_pair(std::vector<TByteEdit>{{static_cast<std::int64_t>(p.rfind("</styleSheet>")), 0, "<added/>"}},
                                                      static_cast<std::int64_t>(p.size())); },
     true},
    {"the root's end kept, what follows cut; an empty element opened",
     [](const std::string& p) {
       const auto end = static_cast<std::int64_t>(p.rfind("</styleSheet>") + 13);
       const auto slash = static_cast<std::int64_t>(p.rfind("\"/>"));
       return std::make_pair(std::vector<TByteEdit>{{slash + 1, 2, "><x/></xf>"}}, end);
     },
     true},
    {"insertions at the start, in the middle and at the end",
     [](const std::string& p) {
       const auto size = static_cast<std::int64_t>(p.size());
       return std::make_pair(std::vector<TByteEdit>{{0, 0, "<!-- first -->"}, {size / 2, 3, "ЖЖЖ"}, {size, 0, "<!-- last -->"}}, size);
     },
     false},
    {"no edit", [](const std::string& p) { return std::make_pair(std::vector<TByteEdit>{}, static_cast<std::int64_t>(p.size())); }, true},
};

// Every maker, part and edit: the data inflates to the part edited, with its size and CRC-32; a
// deflated part keeps its compressed bytes up to the first edit's block (most of a large one edited
// late); the package made of it reads back in libzip and in zipfile.
TEST(DeflateSplice, PartsWrittenAgainAsEdited) {
  TempFolder tmp;
  std::vector<AnsiString> made;
  const std::map<std::string, AnsiString> packages = Packages(tmp);
  for (const auto& [maker, file] : packages) {
    for (const std::string part : {"small.xml", "large.xml", "noise.bin"}) {
      const std::string bytes = Parts(part);
      for (const TEditCase& c : kEdits) {
        SCOPED_TRACE(maker + " " + part + ": " + c.What);
        const auto [edits, end] = c.Make(bytes);
        const std::string expected = Edited(bytes, edits, end);
        office::TZipReader zip(file);
        office::TDeflateSplice splice(zip, part, edits, end);
        const std::string raw = ReadAll(splice);
        ASSERT_TRUE(Inflated(raw) == expected);
        EXPECT_EQ(splice.Size(), expected.size());
        EXPECT_EQ(splice.Crc(), crc32(0, reinterpret_cast<const Bytef*>(expected.data()), static_cast<uInt>(expected.size())));
        // The kept bytes are the package's own.
        bool deflated = false;
        std::uint32_t crc = 0;
        zip_file_t* stored = zip.OpenStored(part, deflated, crc);
        std::string own(static_cast<std::size_t>(splice.KeptBytes()), '\0');
        const zip_int64_t n = zip_fread(stored, own.data(), own.size());
        zip_fclose(stored);
        EXPECT_EQ(n, static_cast<zip_int64_t>(own.size()));
        EXPECT_TRUE(raw.compare(0, own.size(), own) == 0);
        EXPECT_EQ(deflated, maker != "stored");
        if (!deflated) {
          EXPECT_EQ(splice.KeptBytes(), 0);
        }
        if (deflated && c.Late && part == "large.xml") {
          EXPECT_GT(splice.KeptBytes(), static_cast<std::int64_t>(raw.size() / 2));
        }

        if (part != "small.xml" && (c.Late || part == "noise.bin")) continue;  // the package: a few cases of each maker
        const AnsiString out = tmp / AnsiString("made" + std::to_string(made.size()) + ".zip");
        WriteOs(out, ReadOs(file));
        office::TZipWriter w(out, true);
        w.PutDeflated(part, [&zip, part, edits, end] {
          auto s = std::make_shared<office::TDeflateSplice>(zip, part, edits, end);
          return office::TZipWriter::TDeflated{[s](char* b, std::size_t k) { return s->Read(b, k); },
                                               [s] { return std::make_pair(s->Size(), s->Crc()); }};
        });
        w.Commit();
        office::TZipReader back(out);
        EXPECT_TRUE(back.Read(part) == expected);
        EXPECT_TRUE(back.Read("small.xml") == (part == "small.xml" ? expected : Parts("small.xml")));
        made.push_back(out);
      }
    }
  }
  // zipfile checks every part's CRC-32.
  EXPECT_EQ(Python(tmp, "import sys, zipfile\nprint(sum(zipfile.ZipFile(f).testzip() is not None for f in sys.argv[1:]))\n", made), "0\n");
}

// A deflated part damaged in its data (a byte of a block), or whose CRC-32 (in both its headers) is
// not that of its bytes, is refused naming the package and the part.
TEST(DeflateSplice, DamagedPartsRefused) {
  TempFolder tmp;
  const std::string bytes = ReadOs(Packages(tmp).at("libzip")), name = "large.xml";
  // The part's local header and its entry in the central directory, by the name after them.
  auto find = [&](const std::string& Signature, std::size_t NameAt) {
    for (std::size_t at = bytes.find(Signature); at != std::string::npos; at = bytes.find(Signature, at + 4))
      if (bytes.compare(at + NameAt, name.size(), name) == 0) return at;
    return std::string::npos;
  };
  const std::size_t local = find("PK\x03\x04", 30), entry = find("PK\x01\x02", 46);
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(entry, std::string::npos);
  const auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
  const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
  const auto patched = [&](std::vector<std::pair<std::size_t, std::string>> Patches) {
    std::string b = bytes;
    for (const auto& [at, with] : Patches) b.replace(at, with.size(), with);
    return b;
  };
  struct TCase {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"a byte of its data changed", patched({{data + 5000, "\xA5\x5A"}})},
      {"its CRC-32 not that of its bytes", patched({{local + 14, "\x01\x02\x03\x04"}, {entry + 16, "\x01\x02\x03\x04"}})},
  };
  const std::string part = Parts(name);
  const auto size = static_cast<std::int64_t>(part.size());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const AnsiString file = tmp / "damaged.zip"_a;
    WriteOs(file, c.Bytes);
    office::TZipReader zip(file);
    const std::string m = Message([&] {
      office::TDeflateSplice splice(zip, name, {{size - 20, 0, "<x/>"}}, size);
      ReadAll(splice);
    });
    EXPECT_EQ(m.rfind("Cannot read file " + AnsiToUtf8(file) + ": part large.xml is damaged (", 0), 0u) << m;
  }
}

}  // namespace
