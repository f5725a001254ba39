#pragma once
// The zip packages of .xlsx and .docx files (libzip) and the XML parts inside them read as a stream
// of nodes (libxml2's reader). Parts are unpacked only up to Limits().MaxPartBytes; a part that
// carries a document type declaration is refused, so no entity is ever expanded or loaded.
#include <zip.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/RtlTypes.h"

typedef struct _xmlTextReader* xmlTextReaderPtr;

namespace office {

// A package opened for reading; failures raise ReadFailure with the file's name. Part names compare
// without ASCII letter case, as the package format has it: a package that stores a part twice (names
// equal but for letter case) is refused, and a part is found by its name in any case.
class TZipReader {
 public:
  explicit TZipReader(const AnsiString& FileName);
  // The package in Source (held while the reader lives); FileName only names it in failures.
  TZipReader(const AnsiString& FileName, zip_source_t* Source);
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;
  ~TZipReader();
  const AnsiString& FileName() const { return FFileName; }
  bool Has(std::string_view Part) const;
  // The part's name as the package stores it (Part where there is none).
  std::string StoredName(std::string_view Part) const;
  // The whole part, bounded.
  std::string Read(std::string_view Part);
  // Opens a part as a byte stream for the XML reader; bounded.
  zip_file_t* Open(std::string_view Part, zip_int64_t& Index);
  // Opens a part's bytes as the package stores them where it deflated them (Deflated), else unpacked;
  // Crc: the CRC-32 the package gives its unpacked bytes.
  zip_file_t* OpenStored(std::string_view Part, bool& Deflated, std::uint32_t& Crc);
  [[noreturn]] void Fail(const AnsiString& Reason) const;

 private:
  // A package that stores a part twice is refused: readers differ in which copy they take.
  void CheckNames();
  void CheckNameList();
  // A part's index, -1 for none; Locate fails for none.
  zip_int64_t Find(std::string_view Part) const;
  zip_uint64_t Locate(std::string_view Part) const;
  [[noreturn]] void CannotUnpack(std::string_view Part) const;
  AnsiString FFileName;
  zip_t* FZip = nullptr;
  std::vector<std::pair<std::string, zip_int64_t>> FNames;  // (name folded, index), sorted
};

// Walks one XML part node by node. Element names are local names (no prefix).
class TXmlStream {
 public:
  // ToTheEnd false: the part ends with its root element, what follows is not read (for a part read
  // whole before, or written again without it).
  TXmlStream(TZipReader& Zip, std::string_view Part, bool ToTheEnd = true);
  TXmlStream(const TXmlStream&) = delete;
  TXmlStream& operator=(const TXmlStream&) = delete;
  ~TXmlStream();
  enum TNode { Start, End, Text, Done };
  // The next start tag, end tag (also after an empty element) or text; Done at the end.
  TNode Next();
  // Of the current start or end tag.
  const std::string& Name() const { return FName; }
  // The name as written, with its prefix ("x:sheets").
  std::string QName() const;
  // The namespace of the current start or end tag ("" for none).
  std::string Namespace() const;
  int Depth() const { return FDepth; }
  // Whether the current start tag is an empty element (its end follows at once).
  bool Empty() const { return FPendingEnd; }
  // An attribute of the current start tag by local name; "" when absent.
  std::string Attr(std::string_view LocalName) const;
  // Every attribute of the current start tag in the parser's order: (local name, value).
  std::vector<std::pair<std::string, std::string>> Attrs() const { return AttrList(false); }
  // The same with the names as written, namespace declarations included ("xmlns:r").
  std::vector<std::pair<std::string, std::string>> QAttrs() const { return AttrList(true); }
  // The current text node, UTF-8.
  std::string Value() const;

 private:
  std::vector<std::pair<std::string, std::string>> AttrList(bool Qualified) const;
  struct TSource;
  TZipReader& FZip;
  std::unique_ptr<TSource> FSource;
  xmlTextReaderPtr FReader = nullptr;
  std::string FName;
  int FDepth = 0;
  bool FPendingEnd = false;
};

// Resolves a relationship target against the folder of the part that names it ("/xl/a" is absolute).
std::string ResolvePartName(std::string_view FromPart, std::string_view Target);

// The relationships of a part: Id -> (Type, Target resolved, named as the package stores it).
struct TRelationship {
  std::string Id, Type, Target;
  // Whether the type's last segment is Kind ("worksheet"), in the transitional or the strict scheme.
  bool Is(std::string_view Kind) const {
    return Type.size() > Kind.size() && Type.compare(Type.size() - Kind.size(), Kind.size(), Kind) == 0 &&
           Type[Type.size() - Kind.size() - 1] == '/';
  }
};
// Refused past 65,536 (a hostile part would cost its size many times over).
std::vector<TRelationship> ReadRelationships(TZipReader& Zip, std::string_view Part);
// Each relationship of the part in turn, held nowhere.
void VisitRelationships(TZipReader& Zip, std::string_view Part, const std::function<void(const TRelationship&)>& Visit);
// The package's main part (workbook or document) as its relationships name it; "" when none does.
std::string MainPart(TZipReader& Zip);
// The _rels part that belongs to a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string RelationshipsPart(std::string_view Part);

// A part of a package written again element by element as it is read: each element with its
// prefix, namespace declarations and attributes and each text (escaped anew) as the parser read them,
// so that what it means stays whatever prefixes the part uses. Comments, processing instructions and
// whatever follows the root element are left out (they mean nothing to a reader of the part). The
// edits: an element left out with all it holds (Drop, asked at its start tag), and markup put right
// after an element's start tag or right before its end tag (AtStart, AtEnd; an empty element that
// gets some is written open and closed), and markup put right before an element's start tag (Before);
// an element's attributes may be changed as it is written (Attributes: the qualified names and
// values). Markup is handed the element's prefix ("x:" or ""), so that what is added is in the
// element's own namespace. Read hands the part out as it is made: it is never held whole.
struct TXmlEdits {
  std::function<bool(const TXmlStream&)> Drop;
  std::function<std::string(const TXmlStream&, const std::string& Prefix)> Before;
  std::function<void(const TXmlStream&, std::vector<std::pair<std::string, std::string>>& QAttrs)> Attributes;
  std::function<std::string(const TXmlStream&, const std::string& Prefix)> AtStart;
  // Given the element's local name and depth (its attributes are gone at its end).
  std::function<std::string(const std::string& Name, int Depth, const std::string& Prefix)> AtEnd;
};

class TXmlEdit {
 public:
  TXmlEdit(TZipReader& Zip, std::string_view Part, TXmlEdits Edits);
  // Up to Size more bytes of the part as edited; 0 at its end.
  std::size_t Read(char* Out, std::size_t Size);

 private:
  // Reads one node more and puts what it writes into FOut; false at the end of the root element.
  bool Step();
  void StartTag();
  TXmlStream FXml;
  TXmlEdits FEdits;
  std::string FOut;
  std::size_t FAt = 0;
  bool FDone = false;
};

// Writes a package anew or patches one: parts not replaced keep their bytes. The package is made in
// memory and replaces the file whole (through a symbolic link, the file it names) at Commit; until
// then, and after any failure, the file is as it was.
class TZipWriter {
 public:
  // Existing: the package in FileName is read and patched; else a new one is made.
  TZipWriter(const AnsiString& FileName, bool Existing);
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;
  ~TZipWriter();
  void Put(const std::string& Part, std::string Bytes);
  // A part made while the package is written, never held whole: Open (called then) gives what reads
  // it, up to Size bytes at a time, 0 at its end. What it raises fails the Commit.
  using TPartReader = std::function<std::size_t(char* Out, std::size_t Size)>;
  void PutStream(const std::string& Part, std::function<TPartReader()> Open);
  // The same with the part's raw deflate data (DeflateSplice.h), stored as it comes; once it is read
  // to its end, Sums gives the size and CRC-32 of the bytes it inflates to.
  struct TDeflated {
    TPartReader Read;
    std::function<std::pair<std::uint64_t, std::uint32_t>()> Sums;
  };
  void PutDeflated(const std::string& Part, std::function<TDeflated()> Open);
  void Remove(const std::string& Part);
  // Makes the package; Check (when given) reads it and raises to refuse it. Then the file is
  // replaced. Failures raise WriteFailure (or what Check raised).
  void Commit(const std::function<void(std::unique_ptr<TZipReader>)>& Check = {});

 private:
  struct TStreamed;
  void Add(const std::string& Part, TStreamed* State);
  AnsiString FFileName;
  zip_source_t* FSource = nullptr;
  zip_t* FZip = nullptr;
  std::vector<std::unique_ptr<std::string>> FKeep;
  std::exception_ptr FFailure;  // what a streamed part raised
};

// An XML boolean attribute's value ("1" or "true") is true.
inline bool XmlTrue(std::string_view Value) { return Value == "1" || Value == "true"; }

// XML text escaping of UTF-8 text for element content and attribute values.
std::string XmlEscape(std::string_view Utf8);

// Starts libxml2 once for every reader of the grid: its error output silenced (errors come back as
// our exceptions) and every external entity refused.
void InitXml();

}  // namespace office
