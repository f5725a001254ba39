#pragma once
// The large XML parts of a workbook (a sheet's cells, its shared strings) read fast: the nodes, local
// names, attributes and texts TXmlStream gives for the same bytes, for well-formed UTF-8 XML in the
// forms such parts are written in (elements with or without namespace prefixes, attributes, character
// and entity references, CDATA, comments, XML's line ends). What it cannot be sure of (a document
// type, a processing instruction, another encoding, a CR in a CDATA section, a name beyond ASCII, a byte that is no character,
// anything not well-formed, a depth or a token past its bounds) raises TUnsure; the caller reads the
// part again with TXmlStream, which takes it or refuses it as it always did. The part is read in
// blocks, never held whole; a read failure is raised (as TXmlStream words it) only when bytes past it
// are needed.
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/RtlTypes.h"

namespace office {

class TZipReader;

class TXmlScan {
 public:
  struct TUnsure {};
  TXmlScan(TZipReader& Zip, std::string_view Part);
  TXmlScan(const TXmlScan&) = delete;
  TXmlScan& operator=(const TXmlScan&) = delete;
  ~TXmlScan();

  enum TNode { Start, End, Text, Done };
  // The next start tag, end tag (also after an empty element) or text; Done at the end. Texts may
  // come in several pieces where TXmlStream gives one (joined they are the same).
  TNode Next();
  // What is returned stays valid until the next call of Next.
  // The local name of the current start or end tag (with its prefix when that is not declared).
  std::string_view Name() const { return FName; }
  // An attribute of the current start tag by local name; "" when absent. Namespace declarations come
  // first, named by their prefix ("xmlns" for the default one), as TXmlStream lists them.
  std::string_view Attr(std::string_view LocalName) const;
  // Where the value of an attribute without a prefix lies in the part's bytes, as written (between
  // its quotes); false when the current start tag has none of that name.
  bool AttrSpan(std::string_view Name, std::int64_t& At, std::int64_t& Size) const;
  // Every attribute of the current start tag in that order: (local name, value).
  std::vector<std::pair<std::string, std::string>> Attrs() const;
  // The current text, UTF-8.
  std::string_view Value() const { return FValue; }
  // Of the current start or end tag, as TXmlStream gives them: the root's is 0.
  int Depth() const { return static_cast<int>(FNodeDepth); }
  // Whether the current start tag is an empty element (its end follows at once).
  bool Empty() const { return FPendingEnd; }
  // The current start or end tag's name as written, with its prefix.
  std::string_view QName() const { return FOpen[FNodeDepth].QName; }
  // Where the current start or end tag lies in the part's bytes, [TagBegin, TagEnd); an empty
  // element's end is its start tag.
  std::int64_t TagBegin() const { return FTagBegin; }
  std::int64_t TagEnd() const { return FTagEnd; }

 private:
  struct TOpen {
    std::string QName;
    std::size_t Local = 0;  // where the local name begins in it
  };
  struct TRawAttr {
    std::string_view QName;
    std::size_t Colon = std::string_view::npos;
    std::string_view Value;
    bool Decode = false;  // holds references or blanks other than spaces
    std::int64_t At = 0;  // the value as written: its offset in the part and its size
    std::size_t Size = 0;
  };
  struct TAttr {
    std::string_view Local, Value;
  };
  struct TNamespace {
    std::string Prefix;
    std::size_t Depth;  // of the element declaring it
  };
  // The current token runs past what was read: Next reads more and reads the token again.
  struct TMore {};
  // Keeps the current token (from FPos) and reads a block more after it.
  void More();
  // The current token runs past what was read: TMore before the part's end; at its end a read
  // failure deferred is raised, else TUnsure.
  [[noreturn]] void Short() const;
  // What does not parse at p: Short near the end of what was read, else TUnsure.
  [[noreturn]] void Bad(const char* p) const;
  TNode Step();
  [[noreturn]] static void Unsure() { throw TUnsure(); }
  // The part's offset of the byte at p in the buffer.
  std::int64_t OffsetOf(const char* p) const { return FRead - static_cast<std::int64_t>(FEnd) + (p - FBuf.get()); }
  void Prolog();
  TNode StartTag();
  // The current start tag's attributes (FRaw) decoded, declared and listed in FAttrs.
  void Attributes();
  TNode EndTag();
  void Pop();
  void Comment();
  TNode CData();
  TNode CharData();
  // Skips blanks outside the root element; false at anything else.
  bool SkipBlanks();
  const char* ParseName(const char* p, std::string_view& QName, std::size_t& Colon) const;
  // Whether the prefix has a declaration in scope.
  bool Declared(std::string_view Prefix) const;
  std::string_view LocalOf(std::string_view QName, std::size_t Colon) const;

  TZipReader& FZip;
  zip_file_t* FFile = nullptr;
  std::int64_t FRead = 0;
  AnsiString FDeferred;  // a read failure, raised when the bytes after it are needed
  std::unique_ptr<char[]> FBuf;
  std::size_t FCap = 1, FPos = 0, FEnd = 0;  // FBuf[FEnd] is a NUL
  bool FEof = false;

  enum TState { Fresh, BeforeRoot, InRoot, AfterRoot, Finished } FState = Fresh;
  bool FPendingEnd = false;
  std::string_view FName, FValue;
  std::string FValueBuf;
  std::vector<TRawAttr> FRaw;         // the current start tag's attributes as written
  std::vector<TAttr> FAttrs;          // the declarations listed, then the attributes
  std::vector<std::string_view> FNames;
  std::vector<std::string> FDecoded;  // attribute values that needed decoding
  std::vector<TOpen> FOpen;           // FOpen[0, FDepth) are the open elements
  std::size_t FDepth = 0, FNodeDepth = 0;
  std::int64_t FTagBegin = 0, FTagEnd = 0;
  std::vector<TNamespace> FNamespaces;
};

}  // namespace office
