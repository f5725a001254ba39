#include "widgets/gridservices/OfficeZip.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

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

TZipReader::TZipReader(const AnsiString& FileName) : FFileName(FileName) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  int err = 0;
  FZip = zip_open(OsPath(FileName).c_str(), ZIP_RDONLY, &err);
  if (!FZip) Fail("not a zip package (" + ZipErrorText(err) + ")");
}

TZipReader::TZipReader(const AnsiString& FileName, zip_source_t* Source) : FFileName(FileName) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_keep(Source);
  FZip = zip_open_from_source(Source, ZIP_RDONLY, &error);
  if (!FZip) zip_source_free(Source);
  const AnsiString why = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!FZip) Fail("not a zip package (" + why + ")");
}

TZipReader::~TZipReader() {
  if (FZip) zip_discard(FZip);
}

void TZipReader::Fail(const AnsiString& Reason) const { ReadFailure(FFileName, Reason); }

bool TZipReader::Has(std::string_view Part) const {
  return zip_name_locate(FZip, std::string(Part).c_str(), 0) >= 0;
}

zip_file_t* TZipReader::Open(std::string_view Part, zip_int64_t& Index) {
  Index = zip_name_locate(FZip, std::string(Part).c_str(), 0);
  if (Index < 0) Fail("part " + AnsiString(Part) + " is missing");
  zip_file_t* f = zip_fopen_index(FZip, static_cast<zip_uint64_t>(Index), 0);
  if (!f) Fail("part " + AnsiString(Part) + " cannot be unpacked (" + AnsiString(zip_strerror(FZip)) + ")");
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
      const AnsiString why = zip_file_strerror(f);
      zip_fclose(f);
      Fail("part " + AnsiString(Part) + " is damaged (" + why + ")");
    }
    if (n == 0) break;
    if (static_cast<std::int64_t>(out.size()) + n > Limits().MaxPartBytes) {
      zip_fclose(f);
      Fail("part " + AnsiString(Part) + " unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes");
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  zip_fclose(f);
  return out;
}

struct TXmlStream::TSource {
  zip_file_t* File = nullptr;
  std::int64_t Read = 0;
  AnsiString Error;
  static int OnRead(void* ctx, char* buffer, int len) {
    auto* s = static_cast<TSource*>(ctx);
    const zip_int64_t n = zip_fread(s->File, buffer, static_cast<zip_uint64_t>(len));
    if (n < 0) {
      s->Error = "is damaged (" + AnsiString(zip_file_strerror(s->File)) + ")";
      return -1;
    }
    s->Read += n;
    if (s->Read > Limits().MaxPartBytes) {
      s->Error = "unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes";
      return -1;
    }
    return static_cast<int>(n);
  }
  static int OnClose(void*) { return 0; }
};

TXmlStream::TXmlStream(TZipReader& Zip, std::string_view Part) : FZip(Zip), FSource(std::make_unique<TSource>()) {
  InitXml();
  zip_int64_t index = 0;
  FSource->File = Zip.Open(Part, index);
  FName = std::string(Part);
  FReader = xmlReaderForIO(TSource::OnRead, TSource::OnClose, FSource.get(), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!FReader) {
    zip_fclose(FSource->File);
    Zip.Fail("part " + AnsiString(Part) + " cannot be read");
  }
  xmlTextReaderSetStructuredErrorHandler(FReader, SilentStructured, nullptr);
}

TXmlStream::~TXmlStream() {
  if (FReader) xmlFreeTextReader(FReader);
  if (FSource->File) zip_fclose(FSource->File);
}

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
      case XML_READER_TYPE_DOCUMENT_TYPE:
      case XML_READER_TYPE_ENTITY_REFERENCE:
        FZip.Fail("an XML part declares a document type");
      default:
        break;
    }
  }
}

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
  xmlTextReaderMoveToElement(FReader);
  return out;
}

std::vector<std::pair<std::string, std::string>> TXmlStream::Attrs() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (xmlTextReaderMoveToFirstAttribute(FReader) != 1) return out;
  do {
    const xmlChar* n = xmlTextReaderConstLocalName(FReader);
    const xmlChar* v = xmlTextReaderConstValue(FReader);
    out.emplace_back(n ? reinterpret_cast<const char*>(n) : "", v ? reinterpret_cast<const char*>(v) : "");
  } while (xmlTextReaderMoveToNextAttribute(FReader) == 1);
  xmlTextReaderMoveToElement(FReader);
  return out;
}

std::string TXmlStream::Value() const {
  const xmlChar* v = xmlTextReaderConstValue(FReader);
  return v ? reinterpret_cast<const char*>(v) : "";
}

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

std::string RelationshipsPart(std::string_view Part) {
  const std::size_t slash = Part.rfind('/');
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(Part.substr(0, slash + 1));
  const std::string_view name = slash == std::string_view::npos ? Part : Part.substr(slash + 1);
  return folder + "_rels/" + std::string(name) + ".rels";
}

std::vector<TRelationship> ReadRelationships(TZipReader& Zip, std::string_view Part) {
  std::vector<TRelationship> out;
  const std::string rels = RelationshipsPart(Part);
  if (!Zip.Has(rels)) return out;
  TXmlStream x(Zip, rels);
  for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
    if (n != TXmlStream::Start || x.Name() != "Relationship" || x.Attr("TargetMode") == "External") continue;
    out.push_back({x.Attr("Id"), x.Attr("Type"), ResolvePartName(Part, x.Attr("Target"))});
  }
  return out;
}

std::string MainPart(TZipReader& Zip) {
  for (const TRelationship& r : ReadRelationships(Zip, ""))
    if (r.Is("officeDocument")) return r.Target;
  return std::string();
}

TZipWriter::TZipWriter(const AnsiString& FileName, bool Existing) : FFileName(FileName) {
  // The source owns its memory: libzip frees memory it was lent when a package written into it
  // starts with parts of the one it held.
  void* bytes = nullptr;
  std::size_t size = 0;
  if (Existing) {
    try {
      const std::string file = ReadFileBytes(FileName);
      size = file.size();
      bytes = std::malloc(std::max<std::size_t>(size, 1));
      if (!bytes) throw std::bad_alloc();
      std::memcpy(bytes, file.data(), size);
    } catch (const Exception& e) {
      WriteFailure(FileName, e.Message());
    }
  }
  zip_error_t error;
  zip_error_init(&error);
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

TZipWriter::~TZipWriter() {
  if (FZip) zip_discard(FZip);
  if (FSource) zip_source_free(FSource);
}

void TZipWriter::Put(const std::string& Part, std::string Bytes) {
  FKeep.push_back(std::make_unique<std::string>(std::move(Bytes)));
  const std::string& data = *FKeep.back();
  zip_source_t* src = zip_source_buffer(FZip, data.data(), data.size(), 0);
  if (!src || zip_file_add(FZip, Part.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    if (src) zip_source_free(src);
    WriteFailure(FFileName, zip_strerror(FZip));
  }
}

void TZipWriter::Remove(const std::string& Part) {
  const zip_int64_t index = zip_name_locate(FZip, Part.c_str(), 0);
  if (index >= 0 && zip_delete(FZip, static_cast<zip_uint64_t>(index)) != 0) WriteFailure(FFileName, zip_strerror(FZip));
}

void TZipWriter::Commit(const std::function<void(std::unique_ptr<TZipReader>)>& Check) {
  if (zip_close(FZip) != 0) WriteFailure(FFileName, zip_strerror(FZip));
  FZip = nullptr;
  FKeep.clear();
  if (Check) Check(std::make_unique<TZipReader>(FFileName, FSource));
  AnsiString failure;
  try {
    TAtomicFileWriter file(FFileName);
    if (zip_source_open(FSource) < 0) {
      failure = zip_error_strerror(zip_source_error(FSource));
    } else {
      char buf[65536];
      zip_int64_t n = 0;
      while ((n = zip_source_read(FSource, buf, sizeof buf)) > 0) file.Write(std::string_view(buf, static_cast<std::size_t>(n)));
      if (n < 0) failure = zip_error_strerror(zip_source_error(FSource));
      zip_source_close(FSource);
      if (failure.empty()) file.Commit();
    }
  } catch (const Exception& e) {
    failure = e.Message();
  }
  if (!failure.empty()) WriteFailure(FFileName, failure);
}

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
