#pragma once
// One record of a delimited text, read as spreadsheet programs and Python's csv module read it:
// - A double quote opens a quoted field only where a field starts; anywhere else it is a character
//   like the others (ООО "Нефтебаза" stays as it stands).
// - In a quoted field two double quotes are one, and delimiters and line ends are text; each line end
//   in it comes back as CR LF. After the closing quote the field goes on as plain text up to the
//   delimiter ("A" B reads A B).
// - A record ends at a line end (CR LF, CR or LF) outside quotes. An empty line is a record of no
//   fields. A quoted field still open at the end of the text ends there, without the text's last line
//   end.
// - A line ending with the delimiter has an empty last field, told apart as trailing.
// - Every byte is looked at a bounded number of times: a record of any length reads in linear time.
#include <cstddef>
#include <string>
#include <string_view>

namespace gridcsv {

// The start of the line after the line end at End (CR LF, CR or LF).
inline std::size_t AfterBreak(std::string_view t, std::size_t End) {
  if (End >= t.size()) return End;
  if (t[End] == '\r' && End + 1 < t.size() && t[End + 1] == '\n') return End + 2;
  return End + 1;
}

inline bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// What one field of a record is.
struct TCsvField {
  std::string_view Text;  // quotes undoubled, line ends in it as CR LF
  bool Quoted = false;    // it opened with a double quote
  bool Trailing = false;  // the empty field after a delimiter that ends the line
  bool Open = false;      // a quoted field the end of the text left open
};

// Reads the record at Pos and moves Pos past it; Field(const TCsvField&) hears each field. Delimiter
// empty: a one-column text. Stays(Text, At, FieldStart) may keep a delimiter that starts at At as a
// character of a field that starts at FieldStart (npos for a quoted one): the detection keeps a
// number's sign and a date so. Scratch holds the texts that differ from the file's bytes. False at the
// end of the text.
template <class F, class S>
bool ReadCsvRecord(std::string_view t, std::size_t& Pos, std::string_view Delimiter, std::string& Scratch, F&& Field,
                   S&& Stays) {
  const std::size_t n = t.size();
  if (Pos >= n) return false;
  if (IsBreak(t[Pos])) {
    Pos = AfterBreak(t, Pos);
    return true;
  }
  const char first = Delimiter.empty() ? '\r' : Delimiter[0];
  auto delimiterAt = [&](std::size_t i) { return !Delimiter.empty() && t.substr(i, Delimiter.size()) == Delimiter; };
  for (;;) {
    const std::size_t start = Pos;
    bool quoted = false;
    if (t[Pos] == '"') {
      quoted = true;
      Scratch.clear();
      for (++Pos;;) {
        if (Pos >= n) {
          // Open at the end of the text: the text's last line end is no part of it.
          if (Scratch.ends_with("\r\n")) Scratch.resize(Scratch.size() - 2);
          Field(TCsvField{Scratch, true, false, true});
          return true;
        }
        const char c = t[Pos];
        if (c == '"') {
          if (Pos + 1 < n && t[Pos + 1] == '"') {
            Scratch += '"';
            Pos += 2;
            continue;
          }
          ++Pos;
          break;
        }
        if (IsBreak(c)) {
          Scratch += "\r\n";
          Pos = AfterBreak(t, Pos);
          continue;
        }
        std::size_t e = t.find_first_of("\"\r\n", Pos);
        if (e == std::string_view::npos) e = n;
        Scratch.append(t.substr(Pos, e - Pos));
        Pos = e;
      }
    }
    // The plain part: up to the delimiter or the line end.
    std::size_t e = Pos;
    for (;;) {
      while (e < n && !IsBreak(t[e]) && t[e] != first) ++e;
      if (e >= n || IsBreak(t[e])) break;
      if (delimiterAt(e) && !Stays(t, e, quoted ? std::string_view::npos : start)) break;
      ++e;
    }
    std::string_view text;
    if (quoted) {
      Scratch.append(t.substr(Pos, e - Pos));
      text = Scratch;
    } else {
      text = t.substr(start, e - start);
    }
    Pos = e;
    Field(TCsvField{text, quoted, false});
    if (Pos >= n || IsBreak(t[Pos])) {
      Pos = AfterBreak(t, Pos);
      return true;
    }
    Pos += Delimiter.size();
    if (Pos >= n || IsBreak(t[Pos])) {
      Field(TCsvField{std::string_view(), false, true});
      Pos = AfterBreak(t, Pos);
      return true;
    }
  }
}

template <class F>
bool ReadCsvRecord(std::string_view t, std::size_t& Pos, std::string_view Delimiter, std::string& Scratch, F&& Field) {
  return ReadCsvRecord(t, Pos, Delimiter, Scratch, Field, [](std::string_view, std::size_t, std::size_t) { return false; });
}

}  // namespace gridcsv
