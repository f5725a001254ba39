#pragma once
// Whether the fast scanner of a workbook's large XML parts reads a part as the full parser does: the
// same start and end tags (at the same depths, empty or not), local names, attributes in order and
// texts (pieces joined), or a refusal where the parser refuses. A scanner that becomes unsure leaves the part to the parser, but what it
// gave until then has been acted on: it must be the start of the parser's reading.
#include <string>

#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeZip.h"
#include "widgets/gridservices/XmlScan.h"

namespace xmlscan_agreement {

// Every node in one string (Out, also when reading stops with an exception); NUL, which no XML text
// holds, parts the fields. Shape adds each tag's depth and whether a start tag is an empty element.
template <class TXml>
void Transcript(TXml& x, std::string& Out, bool Shape = false) {
  bool inText = false;
  for (typename TXml::TNode n; (n = x.Next()) != TXml::Done;) {
    if (n == TXml::Text) {
      if (!inText) Out += "T";
      Out += x.Value();
      inText = true;
      continue;
    }
    if (inText) Out += '\0';
    inText = false;
    Out += n == TXml::Start ? "S" : "E";
    Out += x.Name();
    Out += '\0';
    if (Shape) Out += std::to_string(x.Depth()) + (n == TXml::Start && x.Empty() ? "/" : "") + '\0';
    if (n == TXml::Start)
      for (const auto& [name, value] : x.Attrs()) Out += "A" + name + '\0' + value + '\0';
  }
}

// Readable for a failure report: NUL as '|', other bytes below a space as \xHH.
inline std::string Shown(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\0') {
      out += '|';
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[(c >> 4) & 15];
      out += hex[c & 15];
    } else {
      out += c;
    }
  }
  return out;
}

struct TReading {
  bool Unsure = false, Refused = false;
  std::string Nodes, Message;
};

template <class TXml>
TReading Read(office::TZipReader& Zip, const std::string& Part, bool Shape = false) {
  TReading r;
  try {
    TXml x(Zip, Part);
    Transcript(x, r.Nodes, Shape);
  } catch (const office::TXmlScan::TUnsure&) {
    r.Unsure = true;
  } catch (const EAdvGridError& e) {
    r.Refused = true;
    r.Message = e.Message();
  }
  return r;
}

// "" when the scanner agrees with the parser on the part (depths and empty elements too), else how
// they differ.
inline std::string Disagreement(office::TZipReader& Zip, const std::string& Part) {
  const TReading scan = Read<office::TXmlScan>(Zip, Part, true);
  const TReading full = Read<office::TXmlStream>(Zip, Part, true);
  if (scan.Unsure) {
    // Whatever the scanner gave is refused with the part then; else it must lead to the same reading.
    if (full.Refused || full.Nodes.compare(0, scan.Nodes.size(), scan.Nodes) == 0) return "";
    return "before it was unsure, scanner: " + Shown(scan.Nodes) + "\nparser:  " + Shown(full.Nodes);
  }
  if (scan.Refused || full.Refused) {
    if (scan.Refused && full.Refused) return "";
    return scan.Refused ? "the scanner refused what the parser read (" + scan.Message + ")"
                        : "the scanner read what the parser refused (" + full.Message + "): " + Shown(scan.Nodes);
  }
  if (scan.Nodes == full.Nodes) return "";
  return "scanner: " + Shown(scan.Nodes) + "\nparser:  " + Shown(full.Nodes);
}

}  // namespace xmlscan_agreement
