/*
 * Reads and writes zip packages of XML parts through libzip, and streams the parts through
 * libxml2. A TZipReader indexes the part names once; a TXmlStream pulls nodes from one of its
 * parts, unpacking as the parser asks, and TXmlEdit writes such a part again with changes, handed
 * out piece by piece. A TZipWriter keeps the package in memory, and streamed parts are produced
 * only while Commit closes the archive. Commit then lets a check read the result back before the
 * file on disk is replaced. A TZipReader has to outlive the streams opened on it, and what is
 * given to PutStream or PutDeflated has to stay usable until Commit.
 */
#include "widgets/gridservices/OfficeZip.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <new>
#include <optional>
#include <tuple>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// zip_open reports a bare code, so an error object is made to get its text. The text belongs to
// that object and is copied before zip_error_fini frees it.
AnsiString ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  AnsiString s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlError*) {}

// No external entity, DTD or network fetch ever: every load the parser asks for is refused.
xmlParserInputPtr RefuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

}  // namespace

// The local static runs the setup once, even when several threads arrive together. The entity
// loader holds for the whole process, so any other use of libxml2 in it has external loads refused
// as well.
void InitXml() {
  static const bool done = [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternal);
    // Parse errors come back as our exceptions; nothing goes to standard error.
    xmlSetGenericErrorFunc(nullptr, Silent);
    return true;
  }();
  (void)done;
}

// A missing file is told apart first, so that its reason is not a zip error. Where zip_open fails,
// FZip is null and nothing is left to release when Fail throws.
TZipReader::TZipReader(const AnsiString& FileName) : FFileName(FileName) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  int err = 0;
  FZip = zip_open(OsPath(FileName).c_str(), ZIP_RDONLY, &err);
  if (!FZip) Fail("not a zip package (" + ZipErrorText(err) + ")");
  CheckNames();
}

// Opening from a source takes over one reference to it. The extra one taken here goes to the
// archive, so the caller's own survives: 1 becomes 2, and back to 1 when the destructor discards
// the archive. Where the open fails, the extra one is given back at once.
TZipReader::TZipReader(const AnsiString& FileName, zip_source_t* Source) : FFileName(FileName) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_keep(Source);
  FZip = zip_open_from_source(Source, ZIP_RDONLY, &error);
  if (!FZip) zip_source_free(Source);
  // Copied before the error object is ended, as the text belongs to it and is needed by Fail
  // afterwards.
  const AnsiString why = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!FZip) Fail("not a zip package (" + why + ")");
  CheckNames();
}

void TZipReader::CheckNames() {
  try {
    CheckNameList();
  } catch (...) {
    // The destructor of an object not made does not run.
    zip_discard(FZip);
    FZip = nullptr;
    throw;
  }
}

void TZipReader::CheckNameList() {
  // Part names compare without regard to ASCII case: (folded, its place), named as first stored.
  std::vector<std::pair<std::string, zip_int64_t>>& names = FNames;
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  names.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(FZip, static_cast<zip_uint64_t>(i), 0);
    if (!name) Fail("an entry of the package has no name");
    names.emplace_back(LowerCase(name), i);
  }
  // Find needs this order for its binary search. Equal names end up side by side with the lower
  // place first: "xl/A.xml" at 2 and "XL/a.xml" at 7 both fold to "xl/a.xml", and the message
  // names the copy at 2 as it is stored.
  std::sort(names.begin(), names.end());
  const auto twice =
      std::adjacent_find(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  if (twice != names.end())
    Fail("part " + Utf8ToAnsi(zip_get_name(FZip, static_cast<zip_uint64_t>(twice->second), 0)) +
         " is stored twice, and programs differ in which copy they read");
}

TZipReader::~TZipReader() {
  if (FZip) zip_discard(FZip);
}

// Does not return, as ReadFailure throws. Callers count on that: Locate casts the index right
// after its check without another branch.
void TZipReader::Fail(const AnsiString& Reason) const { ReadFailure(FFileName, Reason); }

// Binary search over the folded names CheckNameList sorted; gives the entry's place in the
// archive, -1 when there is none.
zip_int64_t TZipReader::Find(std::string_view Part) const {
  const std::string folded = LowerCase(Part);
  const auto it = std::lower_bound(FNames.begin(), FNames.end(), folded, [](const auto& a, const std::string& b) { return a.first < b; });
  return it != FNames.end() && it->first == folded ? it->second : -1;
}

bool TZipReader::Has(std::string_view Part) const { return Find(Part) >= 0; }

// The spelling the package itself uses for a part asked for in any ASCII case. A part that is not
// there comes back as it was asked for, so a relationship to a missing part still has a target to
// name.
std::string TZipReader::StoredName(std::string_view Part) const {
  const zip_int64_t index = Find(Part);
  const char* name = index >= 0 ? zip_get_name(FZip, static_cast<zip_uint64_t>(index), 0) : nullptr;
  return name ? std::string(name) : std::string(Part);
}

zip_uint64_t TZipReader::Locate(std::string_view Part) const {
  const zip_int64_t index = Find(Part);
  if (index < 0) Fail("part " + AnsiString(Part) + " is missing");
  return static_cast<zip_uint64_t>(index);
}

void TZipReader::CannotUnpack(std::string_view Part) const {
  Fail("part " + AnsiString(Part) + " cannot be unpacked (" + AnsiString(zip_strerror(FZip)) + ")");
}

// The caller owns the handle and closes it with zip_fclose. It reads from this reader's archive,
// so it has to be closed before the reader goes.
zip_file_t* TZipReader::Open(std::string_view Part, zip_int64_t& Index) {
  const zip_uint64_t index = Locate(Part);
  Index = static_cast<zip_int64_t>(index);
  zip_file_t* f = zip_fopen_index(FZip, index, 0);
  if (!f) CannotUnpack(Part);
  return f;
}

// For a part to be copied into another package without packing it again. Plain deflate without
// encryption comes as its raw packed bytes and sets Deflated; any other method comes unpacked. Crc
// is that of the unpacked bytes in both cases. The caller closes the handle.
zip_file_t* TZipReader::OpenStored(std::string_view Part, bool& Deflated, std::uint32_t& Crc) {
  const zip_uint64_t index = Locate(Part);
  zip_stat_t st;
  if (zip_stat_index(FZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_CRC)) CannotUnpack(Part);
  Crc = st.crc;
  Deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
             st.encryption_method == ZIP_EM_NONE;
  zip_file_t* f = zip_fopen_index(FZip, index, Deflated ? ZIP_FL_COMPRESSED : 0);
  if (!f) CannotUnpack(Part);
  return f;
}

std::string TZipReader::Read(std::string_view Part) {
  zip_int64_t index = 0;
  zip_file_t* f = Open(Part, index);
  std::string out;
  char buf[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      // The text belongs to the handle, so it is copied before zip_fclose frees it.
      const AnsiString why = zip_file_strerror(f);
      zip_fclose(f);
      Fail("part " + AnsiString(Part) + " is damaged (" + why + ")");
    }
    if (n == 0) break;
    // Counts the bytes really unpacked instead of believing the size the package states, and does
    // so before appending, so the result never grows past the limit. With a limit of 100000, a
    // first block of 65536 is taken and a second full one, making 131072, is refused.
    if (static_cast<std::int64_t>(out.size()) + n > Limits().MaxPartBytes) {
      zip_fclose(f);
      Fail("part " + AnsiString(Part) + " unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes");
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  zip_fclose(f);
  return out;
}

// Finds where a part's root element ends by its markup as it streams past, and from there on hands a
// run of blanks to the parser as one blank: past the root only blanks, comments and processing
// instructions may follow, where a run means what one blank does, and the parser would gather the
// whole run (hundreds of megabytes of a hostile part) before it tells it is the end; a reading that
// ends with the root hands nothing on. Markup it cannot follow (a document type) leaves every byte
// as it is.
class TEpilogue {
 public:
  // The bytes as the parser is to get them: N shrinks where a run of blanks does, or (Cut) to where
  // the root element ends.
  void Pass(char* Bytes, std::size_t& N, bool Cut) {
    // Packs the bytes in place: kept is never ahead of i, so no byte is overwritten before it is
    // looked at. After the root, "\n\n\n<!--" becomes "\n<!--". FBlank lasts between calls, so a
    // run split over two buffers still gives one blank.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < N; ++i) {
      const char c = Bytes[i];
      if (FState == After) {
        if (Cut) break;
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank || !FBlank) Bytes[kept++] = c;
        FBlank = blank;
        continue;
      }
      Bytes[kept++] = c;
      Step(c);
    }
    N = kept;
  }
  // The root element has ended.
  bool Past() const { return FState == After; }

 private:
  // Open is the place just after "<" and Bang just after "<!". Lost and After are final: Lost
  // passes the bytes on unchanged and never counts as past the root, After starts the shortening
  // or the cut.
  enum TState { Content, Open, StartTag, Quoted, EndTag, Pi, Bang, Comment, CData, Lost, After };
  // Follows the markup one byte at a time, with what it needs kept in fields, so a tag may be
  // split between buffers. In "<a><b/></a>" the depth is 1 after "<a>", still 1 after "<b/>", and
  // 0 after "</a>", which gives After.
  void Step(char c) {
    switch (FState) {
      case Content:
        if (c == '<') FState = Open;
        break;
      case Open:
        FState = c == '/' ? EndTag : c == '?' ? Pi : c == '!' ? Bang : StartTag;
        FPrev = c;
        break;
      case StartTag:
        // Within quotes a ">" does not end the tag, and only the same kind of quote ends the
        // value.
        if (c == '"' || c == '\'') {
          FQuote = c;
          FState = Quoted;
        } else if (c == '>') {
          // A "/" right before the ">" makes an empty element, which opens no level. In <a b="x/">
          // the byte before ">" is the quote, so that tag does count as opened.
          if (FPrev != '/') ++FDepth;
          Closed();
        }
        FPrev = c;
        break;
      case Quoted:
        if (c == FQuote) FState = StartTag;
        FPrev = c;
        break;
      case EndTag:
        if (c == '>') {
          --FDepth;
          Closed();
        }
        break;
      case Pi:
        if (c == '>' && FPrev == '?') FState = Content;
        FPrev = c;
        break;
      case Bang:
        // The first "-" or "[" decides. Any other letter, as in "<!DOCTYPE", may bring nested
        // brackets and quotes this does not follow, so it gives up.
        FState = c == '-' ? Comment : c == '[' ? CData : Lost;
        FRun = 0;
        break;
      case Comment:
      case CData:
        // FRun counts the dashes or brackets directly before this byte, and two or more will do:
        // "]]]>" ends a CDATA section with a run of 3.
        if (c == '>' && FRun >= 2) FState = Content;
        FRun = c == (FState == Comment ? '-' : ']') ? FRun + 1 : 0;
        break;
      case Lost:
      case After:
        break;
    }
  }
  // A tag ended: the root's end puts the rest after it.
  void Closed() {
    // A depth below 0 comes from an end tag without a start. That is left to the parser to refuse,
    // with the bytes untouched.
    FState = FDepth < 0 ? Lost : FDepth == 0 ? After : Content;
  }
  TState FState = Content;
  long long FDepth = 0;
  char FPrev = 0, FQuote = 0;
  int FRun = 0;
  bool FBlank = false;
};

// What the read callback and Next share. The callback can only return -1 to libxml2, so it leaves
// the reason in Error for Next to report. The parser holds this object's address, hence its place
// on the heap for the life of the stream.
struct TXmlStream::TSource {
  zip_file_t* File = nullptr;
  std::int64_t Read = 0;
  AnsiString Error;
  TEpilogue Epilogue;
  bool ToTheEnd = true;
  // Fills the parser's buffer. A return of 0 means the end of input to libxml2, so a block of
  // which Pass keeps nothing must not return: the loop reads the next block instead.
  static int OnRead(void* ctx, char* buffer, int len) {
    auto* s = static_cast<TSource*>(ctx);
    for (;;) {
      // The part ends for the parser where its root does.
      if (!s->ToTheEnd && s->Epilogue.Past()) return 0;
      const zip_int64_t n = zip_fread(s->File, buffer, static_cast<zip_uint64_t>(len));
      if (n < 0) {
        s->Error = "is damaged (" + AnsiString(zip_file_strerror(s->File)) + ")";
        return -1;
      }
      // Counted before Pass drops anything, so a long run of blanks after the root still uses up
      // the limit.
      s->Read += n;
      if (s->Read > Limits().MaxPartBytes) {
        s->Error = "unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes";
        return -1;
      }
      auto kept = static_cast<std::size_t>(n);
      s->Epilogue.Pass(buffer, kept, !s->ToTheEnd);
      // Nothing kept is no end of the part, but where it is cut.
      if (kept > 0 || n == 0 || (!s->ToTheEnd && s->Epilogue.Past())) return static_cast<int>(kept);
    }
  }
  // The destructor of TXmlStream closes the zip file; closing it here as well would close it
  // twice.
  static int OnClose(void*) { return 0; }
};

// InitXml comes first so that the refusing entity loader is in place before the parser sees a
// byte. With ToTheEnd false the part is cut where its root element ends, and what follows is
// neither checked nor handed on.
TXmlStream::TXmlStream(TZipReader& Zip, std::string_view Part, bool ToTheEnd)
    : FZip(Zip), FSource(std::make_unique<TSource>()) {
  InitXml();
  FSource->ToTheEnd = ToTheEnd;
  zip_int64_t index = 0;
  FSource->File = Zip.Open(Part, index);
  FName = std::string(Part);
  FReader = xmlReaderForIO(TSource::OnRead, TSource::OnClose, FSource.get(), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!FReader) {
    // The destructor does not run when a constructor throws, so the file has to be closed here.
    zip_fclose(FSource->File);
    Zip.Fail("part " + AnsiString(Part) + " cannot be read");
  }
  xmlTextReaderSetStructuredErrorHandler(FReader, SilentStructured, nullptr);
}

// The reader goes first, since its callbacks use the file and the source.
TXmlStream::~TXmlStream() {
  if (FReader) xmlFreeTextReader(FReader);
  if (FSource->File) zip_fclose(FSource->File);
}

// Gives the next start, end or text, passing over comments and processing instructions. An empty
// element such as "<b/>" comes as Start and then, through FPendingEnd, as End with the same name
// and depth, so callers can pair every Start with an End. Blanks between elements come as Text.
TXmlStream::TNode TXmlStream::Next() {
  if (FPendingEnd) {
    FPendingEnd = false;
    return End;
  }
  for (;;) {
    const int r = xmlTextReaderRead(FReader);
    // The parser may end the document at its root's end tag though the part was not read whole.
    if (r == 0 && FSource->Error.empty()) return Done;
    if (r <= 0) {
      const AnsiString why = FSource->Error.empty() ? AnsiString("is not well-formed XML") : FSource->Error;
      FZip.Fail("an XML part " + why);
    }
    switch (xmlTextReaderNodeType(FReader)) {
      case XML_READER_TYPE_ELEMENT: {
        const xmlChar* n = xmlTextReaderConstLocalName(FReader);
        FName = n ? reinterpret_cast<const char*>(n) : "";
        FDepth = xmlTextReaderDepth(FReader);
        FPendingEnd = xmlTextReaderIsEmptyElement(FReader) == 1;
        return Start;
      }
      case XML_READER_TYPE_END_ELEMENT: {
        const xmlChar* n = xmlTextReaderConstLocalName(FReader);
        FName = n ? reinterpret_cast<const char*>(n) : "";
        FDepth = xmlTextReaderDepth(FReader);
        return End;
      }
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        return Text;
      // The parser is not told to substitute entities, so a reference to a declared one shows up
      // as a node of its own. It is refused like the declaration, and no entity is ever expanded;
      // the five XML defines itself arrive as plain text.
      case XML_READER_TYPE_DOCUMENT_TYPE:
      case XML_READER_TYPE_ENTITY_REFERENCE:
        FZip.Fail("an XML part declares a document type");
      default:
        break;
    }
  }
}

// Compares without the prefix and takes the first match, so "id" also finds "r:id". An absent
// attribute and an empty one both give "".
std::string TXmlStream::Attr(std::string_view LocalName) const {
  std::string out;
  if (xmlTextReaderMoveToFirstAttribute(FReader) != 1) return out;
  do {
    const xmlChar* n = xmlTextReaderConstLocalName(FReader);
    if (n && LocalName == reinterpret_cast<const char*>(n)) {
      const xmlChar* v = xmlTextReaderConstValue(FReader);
      if (v) out = reinterpret_cast<const char*>(v);
      break;
    }
  } while (xmlTextReaderMoveToNextAttribute(FReader) == 1);
  // The search leaves the reader standing on an attribute. Without the step back, later questions
  // about name, namespace or value would be answered for that attribute.
  xmlTextReaderMoveToElement(FReader);
  return out;
}

// Attributes in the order the reader walks them. It counts namespace declarations among them, so a
// tag written again from the qualified list keeps its xmlns declarations and the prefixes stay
// bound.
std::vector<std::pair<std::string, std::string>> TXmlStream::AttrList(bool Qualified) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (xmlTextReaderMoveToFirstAttribute(FReader) != 1) return out;
  do {
    const xmlChar* n = Qualified ? xmlTextReaderConstName(FReader) : xmlTextReaderConstLocalName(FReader);
    const xmlChar* v = xmlTextReaderConstValue(FReader);
    out.emplace_back(n ? reinterpret_cast<const char*>(n) : "", v ? reinterpret_cast<const char*>(v) : "");
  } while (xmlTextReaderMoveToNextAttribute(FReader) == 1);
  xmlTextReaderMoveToElement(FReader);
  return out;
}

std::string TXmlStream::QName() const {
  const xmlChar* n = xmlTextReaderConstName(FReader);
  return n ? reinterpret_cast<const char*>(n) : "";
}

std::string TXmlStream::Namespace() const {
  const xmlChar* n = xmlTextReaderConstNamespaceUri(FReader);
  return n ? reinterpret_cast<const char*>(n) : "";
}

std::string TXmlStream::Value() const {
  const xmlChar* v = xmlTextReaderConstValue(FReader);
  return v ? reinterpret_cast<const char*>(v) : "";
}

// Finds the part a relationship target names. From "xl/workbook.xml", "worksheets/sheet1.xml"
// gives "xl/worksheets/sheet1.xml" and "../docProps/app.xml" gives "docProps/app.xml"; a leading
// "/" counts from the package's root. A ".." above the root is dropped, so the result stays within
// the package.
std::string ResolvePartName(std::string_view FromPart, std::string_view Target) {
  std::string path;
  if (!Target.empty() && Target[0] == '/') {
    path = std::string(Target.substr(1));
  } else {
    const std::size_t slash = FromPart.rfind('/');
    path = (slash == std::string_view::npos ? std::string() : std::string(FromPart.substr(0, slash + 1))) +
           std::string(Target);
  }
  // Fold "." and ".." segments.
  std::vector<std::string> parts;
  std::size_t at = 0;
  // The last segment ends at path.size(), after which at is one past it and the loop stops. An
  // empty path takes one turn with an empty segment, which is skipped.
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string seg = path.substr(at, end - at);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty name stands for the package
// itself and gives "_rels/.rels".
std::string RelationshipsPart(std::string_view Part) {
  const std::size_t slash = Part.rfind('/');
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(Part.substr(0, slash + 1));
  const std::string_view name = slash == std::string_view::npos ? Part : Part.substr(slash + 1);
  return folder + "_rels/" + std::string(name) + ".rels";
}

// A part without a relationships part simply has none. External targets are passed over, since
// they name no part of the package. Each relationship is handed on as it is read, so the number of
// them costs no memory here.
void VisitRelationships(TZipReader& Zip, std::string_view Part, const std::function<void(const TRelationship&)>& Visit) {
  const std::string rels = RelationshipsPart(Part);
  if (!Zip.Has(rels)) return;
  TXmlStream x(Zip, rels);
  for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
    if (n != TXmlStream::Start || x.Name() != "Relationship" || x.Attr("TargetMode") == "External") continue;
    Visit({x.Attr("Id"), x.Attr("Type"), Zip.StoredName(ResolvePartName(Part, x.Attr("Target")))});
  }
}

std::vector<TRelationship> ReadRelationships(TZipReader& Zip, std::string_view Part) {
  constexpr std::size_t kMax = 65536;
  std::vector<TRelationship> out;
  VisitRelationships(Zip, Part, [&](const TRelationship& r) {
    // Checked before the entry is added: 65536 are taken, the next one is refused. This bounds the
    // list, which the size limit of the part alone would leave far longer.
    if (out.size() == kMax) Zip.Fail("part " + AnsiString(RelationshipsPart(Part)) + " holds more than 65536 relationships");
    out.push_back(r);
  });
  return out;
}

namespace {

// Text and attribute values written again: a CR (and in a value, a tab or line end) as a reference,
// which the parser reads back as that character.
void EscapeInto(std::string& Out, std::string_view Utf8, bool Attribute) {
  for (char c : Utf8) {
    switch (c) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += Attribute ? "&quot;" : "\""; break;
      // A bare CR would come back as LF, because XML parsers turn every line end into LF.
      case '\r': Out += "&#13;"; break;
      // In an attribute value a bare tab or line end would be read back as a blank.
      case '\t': Out += Attribute ? "&#9;" : "\t"; break;
      case '\n': Out += Attribute ? "&#10;" : "\n"; break;
      default: Out += c;
    }
  }
}

// Keeps the colon, so the result can go straight before a new element's name: "x:row" gives "x:",
// "row" gives "".
std::string PrefixOf(const std::string& QName) {
  const std::size_t colon = QName.find(':');
  return colon == std::string::npos ? std::string() : QName.substr(0, colon + 1);
}

}  // namespace

// Starts the output with a declaration of its own, since the stream hands on none and its texts
// are UTF-8 whatever the part was stored in. Reading stops at the root's end. Comments and
// processing instructions are not carried over, as TXmlStream skips them.
TXmlEdit::TXmlEdit(TZipReader& Zip, std::string_view Part, TXmlEdits Edits)
    : FXml(Zip, Part, false), FEdits(std::move(Edits)), FOut("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") {}

// Runs steps until Size bytes are waiting or the part is finished, so fewer than Size come only at
// the end, and 0 for a non-zero Size means nothing is left.
std::size_t TXmlEdit::Read(char* Out, std::size_t Size) {
  while (FOut.size() - FAt < Size && !FDone) FDone = !Step();
  const std::size_t n = std::min(Size, FOut.size() - FAt);
  std::memcpy(Out, FOut.data() + FAt, n);
  FAt += n;
  if (FAt == FOut.size()) {
    FOut.clear();
    FAt = 0;
  } else if (FAt > (std::size_t(1) << 20)) {
    // The bytes already handed out are dropped only once they pass 1 MB. Doing it after every read
    // would move the rest of the buffer each time.
    FOut.erase(0, FAt);
    FAt = 0;
  }
  return n;
}

// Turns one node into output and tells whether more may follow. The end tag at depth 0 is the
// root's and ends the work.
bool TXmlEdit::Step() {
  switch (FXml.Next()) {
    case TXmlStream::Done:
      return false;
    case TXmlStream::Text:
      EscapeInto(FOut, FXml.Value(), false);
      return true;
    case TXmlStream::Start:
      StartTag();
      return !FDone;
    case TXmlStream::End: {
      const std::string q = FXml.QName();
      // Goes in before the end tag, so the text becomes the element's last children.
      if (FEdits.AtEnd) FOut += FEdits.AtEnd(FXml.Name(), FXml.Depth(), PrefixOf(q));
      FOut += "</" + q + ">";
      return FXml.Depth() > 0;
    }
  }
  return false;
}

// The hooks run in a fixed order, Drop, Before, Attributes, AtStart, while the stream still stands
// on the start tag, so they can look at its attributes. A hook must not move the stream on, or the
// tag written would be another one's.
void TXmlEdit::StartTag() {
  const int depth = FXml.Depth();
  if (FEdits.Drop && FEdits.Drop(FXml)) {
    // Skips the whole element. The ends of its descendants lie deeper, so the first End at this
    // depth is its own; for an empty element that is the very next node.
    for (TXmlStream::TNode n; (n = FXml.Next()) != TXmlStream::Done;)
      if (n == TXmlStream::End && FXml.Depth() == depth) break;
    FDone = depth == 0;
    return;
  }
  const std::string q = FXml.QName(), prefix = PrefixOf(q);
  if (FEdits.Before) FOut += FEdits.Before(FXml, prefix);
  FOut += "<" + q;
  std::vector<std::pair<std::string, std::string>> attrs = FXml.QAttrs();
  if (FEdits.Attributes) FEdits.Attributes(FXml, attrs);
  for (const auto& [name, value] : attrs) {
    FOut += " " + name + "=\"";
    EscapeInto(FOut, value, true);
    FOut += "\"";
  }
  const std::string inside = FEdits.AtStart ? FEdits.AtStart(FXml, prefix) : std::string();
  if (!FXml.Empty()) {
    FOut += ">" + inside;
    return;
  }
  // The end of an empty element is consumed here and never reaches Step, so AtEnd has to be asked
  // here. With something to put in, the tag is opened up: "<a/>" and an inside of "<b/>" give
  // "<a><b/></a>".
  const std::string end = FEdits.AtEnd ? FEdits.AtEnd(FXml.Name(), depth, prefix) : std::string();
  FXml.Next();  // its end
  FOut += inside.empty() && end.empty() ? "/>" : ">" + inside + end + "</" + q + ">";
  FDone = depth == 0;
}

// The empty name asks for the package's own relationships. The first one of the office document
// type wins, and "" means there is none.
std::string MainPart(TZipReader& Zip) {
  for (const TRelationship& r : ReadRelationships(Zip, ""))
    if (r.Is("officeDocument")) return r.Target;
  return std::string();
}

TZipWriter::TZipWriter(const AnsiString& FileName, bool Existing) : FFileName(FileName) {
  // The source owns its memory: libzip frees memory it was lent when a package written into it
  // starts with parts of the one it held. The file goes straight there, held once.
  void* bytes = nullptr;
  std::size_t size = 0;
  if (Existing) {
    std::FILE* f = std::fopen(OsPath(FileName).c_str(), "rb");
    bool read = f && std::fseek(f, 0, SEEK_END) == 0;
    const long end = read ? std::ftell(f) : -1;
    read = read && end >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (read) {
      size = static_cast<std::size_t>(end);
      // Taken with malloc because libzip gives the memory back with free(). At least one byte is
      // asked for, as malloc(0) may return null, which would look like running out of memory.
      bytes = std::malloc(std::max<std::size_t>(size, 1));
      if (!bytes) {
        std::fclose(f);
        throw std::bad_alloc();
      }
      read = std::fread(bytes, 1, size, f) == size;
    }
    if (f) std::fclose(f);
    if (!read) {
      std::free(bytes);
      WriteFailure(FileName, "the file cannot be read");
    }
  }
  zip_error_t error;
  zip_error_init(&error);
  // Once this succeeds the source owns the bytes: freeing the source frees them, as is done below
  // when the archive does not open. Only where no source was made are they freed directly.
  FSource = zip_source_buffer_create(bytes, size, 1, &error);
  if (!FSource) std::free(bytes);
  if (FSource) FZip = zip_open_from_source(FSource, Existing ? 0 : ZIP_TRUNCATE, &error);
  const AnsiString why = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!FZip) {
    if (FSource) zip_source_free(FSource);
    WriteFailure(FileName, why);
  }
  // Held beyond the archive: after its close it holds what was written.
  zip_source_keep(FSource);
}

// Without Commit the changes are thrown away and the file on disk is as it was. After a successful
// close FZip is null and only the reference to the source is left to drop.
TZipWriter::~TZipWriter() {
  if (FZip) zip_discard(FZip);
  if (FSource) zip_source_free(FSource);
}

// libzip reads the bytes only when Commit closes the archive, so they are kept in FKeep until
// then. Each string has its own allocation, because growing the vector would otherwise move short
// strings and leave libzip with a stale address. A part of the same name is replaced.
void TZipWriter::Put(const std::string& Part, std::string Bytes) {
  FKeep.push_back(std::make_unique<std::string>(std::move(Bytes)));
  const std::string& data = *FKeep.back();
  zip_source_t* src = zip_source_buffer(FZip, data.data(), data.size(), 0);
  if (!src || zip_file_add(FZip, Part.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    // zip_file_add takes the source over only when it succeeds; after a failure it is still ours
    // to free.
    if (src) zip_source_free(src);
    WriteFailure(FFileName, zip_strerror(FZip));
  }
}

// What libzip needs to pull one part while it writes the package. Once a source is made from it,
// libzip owns it and the FREE command deletes it. Failure points into the writer.
struct TZipWriter::TStreamed {
  std::function<TPartReader()> Open;
  TPartReader Reader;
  std::exception_ptr* Failure = nullptr;
  zip_error_t Error;
  // A part given deflated: its sums once read to its end.
  bool Deflated = false, Ended = false;
  std::function<std::pair<std::uint64_t, std::uint32_t>()> Sums;

  // To be called from a catch block only, where there is a current exception. It is kept for
  // Commit to throw again, since an exception must not travel through libzip's C code; libzip
  // itself sees a plain read error.
  zip_int64_t Fail() {
    *Failure = std::current_exception();
    zip_error_set(&Error, ZIP_ER_READ, 0);
    return -1;
  }
  // libzip asks for the part while it writes the package; nothing may pass through it but its codes.
  static zip_int64_t Callback(void* State, void* Data, zip_uint64_t Length, zip_source_cmd_t Command) {
    auto* s = static_cast<TStreamed*>(State);
    switch (Command) {
      case ZIP_SOURCE_OPEN:
        try {
          // Every open asks for a new reader, so a part opened again starts from its first byte.
          s->Reader = s->Open();
        } catch (...) {
          return s->Fail();
        }
        return 0;
      case ZIP_SOURCE_READ:
        try {
          const std::size_t n = s->Reader(static_cast<char*>(Data), static_cast<std::size_t>(Length));
          // No bytes for a request of more than none marks the end of the part; a request of zero
          // length says nothing.
          s->Ended = s->Ended || (n == 0 && Length > 0);
          return static_cast<zip_int64_t>(n);
        } catch (...) {
          return s->Fail();
        }
      case ZIP_SOURCE_CLOSE:
        // Lets go of whatever the reader holds as soon as the part is read, not only when the
        // archive goes.
        s->Reader = nullptr;
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(Data);
        zip_stat_init(st);
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        // libzip stores deflated data as it comes, and asks again for its sums after reading it.
        if (s->Deflated) {
          st->comp_method = ZIP_CM_DEFLATE;
          st->valid |= ZIP_STAT_COMP_METHOD;
          // Before the end the sums are not known, so the valid bits do not claim them.
          if (s->Ended) {
            std::tie(st->size, st->crc) = s->Sums();
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_CRC;
          }
        }
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->Error, Data, Length);
      case ZIP_SOURCE_FREE:
        zip_error_fini(&s->Error);
        delete s;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // Seeking is not among the commands, so libzip reads the part front to back. The -1 ends
        // the argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
      default:
        zip_error_set(&s->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// Open is not called here but while Commit closes the archive, so everything it refers to has to
// live until then.
void TZipWriter::PutStream(const std::string& Part, std::function<TPartReader()> Open) {
  auto* state = new TStreamed;
  state->Open = std::move(Open);
  Add(Part, state);
}

// For a part that is already deflated. The wrapped Open takes the sums' function along with the
// reader and clears Ended, so that a second opening does not report sums before it has been read
// through. The lambda lives inside the state it points to, so the pointer holds as long as it is
// used.
void TZipWriter::PutDeflated(const std::string& Part, std::function<TDeflated()> Open) {
  auto* state = new TStreamed;
  state->Deflated = true;
  state->Open = [state, Open = std::move(Open)] {
    TDeflated d = Open();
    state->Sums = std::move(d.Sums);
    state->Ended = false;
    return std::move(d.Read);
  };
  Add(Part, state);
}

// Ownership changes hands halfway. Until a source exists the state is deleted here; afterwards
// zip_source_free does it through the FREE command, and a second delete would be an error.
void TZipWriter::Add(const std::string& Part, TStreamed* State) {
  State->Failure = &FFailure;
  zip_error_init(&State->Error);
  zip_source_t* src = zip_source_function(FZip, TStreamed::Callback, State);
  if (!src) {
    zip_error_fini(&State->Error);
    delete State;
    WriteFailure(FFileName, zip_strerror(FZip));
  }
  if (zip_file_add(FZip, Part.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(src);
    WriteFailure(FFileName, zip_strerror(FZip));
  }
}

// A part that is not there is no failure. The name has to match in case too, unlike in
// TZipReader::Find, so callers pass it as stored.
void TZipWriter::Remove(const std::string& Part) {
  const zip_int64_t index = zip_name_locate(FZip, Part.c_str(), 0);
  if (index >= 0 && zip_delete(FZip, static_cast<zip_uint64_t>(index)) != 0) WriteFailure(FFileName, zip_strerror(FZip));
}

namespace {

// Little-endian: the bytes 34 12 (hexadecimal) give 0x1234. They go through unsigned char so that
// a byte from 0x80 on is not sign-extended. The caller makes sure that both bytes are there.
unsigned Le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t Le32(std::string_view b, std::size_t at) { return Le16(b, at) | std::uint32_t(Le16(b, at + 2)) << 16; }
std::uint64_t Le64(std::string_view b, std::size_t at) { return Le32(b, at) | std::uint64_t(Le32(b, at + 4)) << 32; }

// Size bytes at At of an open source; false where they are not there.
bool ReadAt(zip_source_t* Source, std::uint64_t At, std::size_t Size, std::string& Out) {
  Out.resize(Size);
  if (zip_source_seek(Source, static_cast<zip_int64_t>(At), SEEK_SET) < 0) return false;
  // One read may give less than asked for, so it goes on until Size bytes are in. An end or an
  // error before that gives false.
  for (std::size_t done = 0; done < Size;) {
    const zip_int64_t n = zip_source_read(Source, Out.data() + done, Size - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The central directory of a package made by libzip.
struct TCentralDirectory {
  std::uint64_t At = 0;
  std::string Bytes;
};

// libzip keeps the entries before the first one a put changes byte for byte, local headers and all,
// but writes their central records anew with the UTF-8 flag as it guesses it from the name: where
// the writer flagged plain ASCII names (0x0808 beside its data descriptors), the two headers then
// disagree, which unzip reports as an error. The central directory of the package in Source (open,
// Size bytes) with each entry's UTF-8 flag as its local header has it; none where all agree already
// (or the package does not read as one, which the check of the package made refuses anyway).
std::optional<TCentralDirectory> AgreeingCentralDirectory(zip_source_t* Source, std::uint64_t Size) {
  // The fixed sizes of the zip format's end record, zip64 locator and zip64 end record, and the
  // longest archive comment. The end record therefore starts within the last 22 + 65535 = 65557
  // bytes.
  constexpr std::uint64_t kEnd = 22, kLocator = 20, kEnd64 = 56, kComment = 65535;
  std::string tail;
  const std::uint64_t tailSize = std::min<std::uint64_t>(Size, kEnd + kComment);
  if (!ReadAt(Source, Size - tailSize, static_cast<std::size_t>(tailSize), tail)) return std::nullopt;
  std::size_t end = std::string::npos;
  // Searches backwards from the last place a record fits: in a tail of 100 bytes the first index
  // tried is 78. The comment length must lead exactly to the end of the package, so that the same
  // four bytes inside a comment are not taken for the record.
  for (std::size_t at = tail.size() >= kEnd ? tail.size() - kEnd + 1 : 0; at-- > 0;)
    if (tail.compare(at, 4, "PK\x05\x06") == 0 && at + kEnd + Le16(tail, at + 20) == tail.size()) {
      end = at;
      break;
    }
  if (end == std::string::npos) return std::nullopt;
  std::uint64_t count = Le16(tail, end + 10), size = Le32(tail, end + 12), at = Le32(tail, end + 16);
  // A field with all bits set says that the true value is in the zip64 end record. Its locator
  // lies in the 20 bytes right before the end record and holds its position at offset 8.
  if (count == 0xFFFF || size == 0xFFFFFFFF || at == 0xFFFFFFFF) {
    std::string record;
    const std::uint64_t locator = Size - tailSize + end;
    if (locator < kLocator || !ReadAt(Source, locator - kLocator, kLocator, record) || record.compare(0, 4, "PK\x06\x07") != 0 ||
        !ReadAt(Source, Le64(record, 8), kEnd64, record) || record.compare(0, 4, "PK\x06\x06") != 0)
      return std::nullopt;
    size = Le64(record, 40);
    at = Le64(record, 48);
  }
  TCentralDirectory cd{at, std::string()};
  // The order of the tests matters: with at no larger than Size the subtraction cannot wrap, and
  // only a size that fits the package reaches ReadAt, which allocates it.
  if (at > Size || size > Size - at || !ReadAt(Source, at, static_cast<std::size_t>(size), cd.Bytes)) return std::nullopt;
  bool changed = false;
  std::string local;
  for (std::size_t e = 0; e + 46 <= cd.Bytes.size() && cd.Bytes.compare(e, 4, "PK\x01\x02") == 0;) {
    const std::size_t name = Le16(cd.Bytes, e + 28), extra = Le16(cd.Bytes, e + 30), comment = Le16(cd.Bytes, e + 32);
    std::uint64_t offset = Le32(cd.Bytes, e + 42);
    if (offset == 0xFFFFFFFF) {
      // The zip64 extra field holds the sizes that overflowed, then the offset.
      for (std::size_t x = e + 46 + name; x + 4 <= e + 46 + name + extra && x + 4 <= cd.Bytes.size();
           x += 4 + Le16(cd.Bytes, x + 2)) {
        if (Le16(cd.Bytes, x) != 1) continue;
        // The field holds only the values that overflowed, 8 bytes each, unpacked size before
        // packed size before offset. With both sizes overflowed 16 bytes are skipped, with one 8,
        // with none 0.
        const std::size_t skip = 8 * ((Le32(cd.Bytes, e + 24) == 0xFFFFFFFF) + (Le32(cd.Bytes, e + 20) == 0xFFFFFFFF));
        if (x + 4 + skip + 8 <= cd.Bytes.size()) offset = Le64(cd.Bytes, x + 4 + skip);
      }
    }
    if (!ReadAt(Source, offset, 30, local) || local.compare(0, 4, "PK\x03\x04") != 0) return std::nullopt;
    // Takes bit 0x0800 from the local header and every other flag from the central record: 0x0008
    // here and 0x0808 there give 0x0808.
    const unsigned flags = Le16(cd.Bytes, e + 8), agreed = (flags & ~0x0800u) | (Le16(local, 6) & 0x0800u);
    if (agreed != flags) {
      // Changed in place, so the directory keeps its length and the offsets in the end record
      // still hold.
      cd.Bytes[e + 8] = static_cast<char>(agreed & 0xFF);
      cd.Bytes[e + 9] = static_cast<char>(agreed >> 8);
      changed = true;
    }
    e += 46 + name + extra + comment;
  }
  if (!changed) return std::nullopt;
  return cd;
}

}  // namespace

// Closes the archive into memory, has the result checked, then writes it out. An exception at any
// step before the file's own Commit means the new contents are not put in place. The writer takes
// no more parts afterwards, as its archive is gone.
void TZipWriter::Commit(const std::function<void(std::unique_ptr<TZipReader>)>& Check) {
  if (zip_close(FZip) != 0) {
    // A streamed part's own exception says more than the read error libzip made of it, so it goes
    // first.
    if (FFailure) std::rethrow_exception(FFailure);
    WriteFailure(FFileName, zip_strerror(FZip));
  }
  FZip = nullptr;
  // Only now may the bytes given to Put go: libzip has read them during the close, and the memory
  // is free before the check runs.
  FKeep.clear();
  if (Check) {
    std::unique_ptr<TZipReader> made;
    try {
      // The reader takes a reference of its own, so FSource can still be read below after Check
      // has finished with it.
      made = std::make_unique<TZipReader>(FFileName, FSource);
    } catch (const Exception& e) {
      WriteFailure(FFileName, "the package made does not read back (" + e.Message() + ")");
    }
    // Check owns the reader and refuses the package by throwing. This stands outside the try, so
    // its exception goes on unchanged.
    Check(std::move(made));
  }
  AnsiString failure;
  try {
    TAtomicFileWriter file(FFileName);
    zip_stat_t st;
    if (zip_source_stat(FSource, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(FSource) < 0) {
      failure = zip_error_strerror(zip_source_error(FSource));
    } else {
      const std::optional<TCentralDirectory> cd = AgreeingCentralDirectory(FSource, st.size);
      // The package as made, but for the central directory mended.
      auto copy = [&](std::uint64_t From, std::uint64_t To) {
        char buf[65536];
        // Starts at 1 so that an empty range counts as copied. A 0 after the loop means the source
        // ended before To, a negative value that it failed; the first reason found is kept.
        zip_int64_t n = 1;
        if (zip_source_seek(FSource, static_cast<zip_int64_t>(From), SEEK_SET) < 0) n = -1;
        for (std::uint64_t at = From; n > 0 && at < To; at += static_cast<std::uint64_t>(n)) {
          n = zip_source_read(FSource, buf, static_cast<zip_uint64_t>(std::min<std::uint64_t>(sizeof buf, To - at)));
          if (n > 0) file.Write(std::string_view(buf, static_cast<std::size_t>(n)));
        }
        if (n <= 0 && failure.empty()) failure = n < 0 ? zip_error_strerror(zip_source_error(FSource)) : "the package made ended early";
      };
      if (cd) {
        // The mended directory is as long as the one it replaces, so what follows it is copied
        // from the same position in the source.
        copy(0, cd->At);
        file.Write(cd->Bytes);
        copy(cd->At + cd->Bytes.size(), st.size);
      } else {
        copy(0, st.size);
      }
      zip_source_close(FSource);
      if (failure.empty()) file.Commit();
    }
  } catch (const Exception& e) {
    failure = e.Message();
  }
  // Raised outside the try, where the handler above cannot catch it and wrap the message a second
  // time.
  if (!failure.empty()) WriteFailure(FFileName, failure);
}

// For text and for attribute values in double quotes; an apostrophe is left as it is. Unlike
// EscapeInto it leaves tabs and line ends bare, and it drops other control characters: "a<", a
// byte 0x01 and "b" give "a&lt;b". The cast to unsigned char keeps the bytes of UTF-8 letters,
// which a signed char would make negative.
std::string XmlEscape(std::string_view Utf8) {
  std::string out;
  out.reserve(Utf8.size());
  for (char c : Utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // XML 1.0 has no place for the other control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
  return out;
}

}  // namespace office
