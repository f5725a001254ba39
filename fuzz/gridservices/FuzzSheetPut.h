#pragma once
// What the spreadsheet targets check of a sheet put into the workbook they read: a sheet of ours
// named "FUZZ" (a text, a date and a number) goes into the file. Either the put is refused with the
// writer's message and the file left byte for byte as it was, or our sheet reads back with our cells
// and every sheet that read before reads the same (ours in place of the first of its name, letter
// case aside, which keeps that name; or after them).
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace sheetput {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

struct TSheetCells {
  AnsiString Name;
  std::optional<office::TCellDigest> Cells;  // none: the sheet does not read
};

// Every worksheet of the workbook as the reader gives it, in order.
inline std::vector<TSheetCells> Contents(office::ISpreadsheetReader& Reader) {
  std::vector<TSheetCells> out;
  const std::vector<AnsiString> names = Reader.SheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) out.push_back({names[i], office::SheetDigest(Reader, static_cast<int>(i))});
  return out;
}

inline bool IsOurs(const AnsiString& Name) { return office::SameSheetName(office::CellTextToUtf16(Name), u"FUZZ"); }

// The sheets after the put, ours taken out, are the ones before (less the first of our name when ours
// took its place): same names, and the same cells where they read before.
inline bool KeptWhole(const std::vector<TSheetCells>& Before, std::vector<TSheetCells> After) {
  std::size_t ours = 0;
  while (ours < After.size() && !IsOurs(After[ours].Name)) ++ours;
  if (ours == After.size()) return false;
  After.erase(After.begin() + static_cast<std::ptrdiff_t>(ours));
  auto same = [&](std::size_t Skip) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < Before.size(); ++i) {
      if (i == Skip) continue;
      if (k == After.size() || After[k].Name != Before[i].Name) return false;
      if (Before[i].Cells && After[k].Cells != Before[i].Cells) return false;
      ++k;
    }
    return k == After.size();
  };
  std::size_t replaced = 0;
  while (replaced < Before.size() && !IsOurs(Before[replaced].Name)) ++replaced;
  return same(Before.size()) || (replaced < Before.size() && same(replaced));
}

// The file's bytes, none when it is not there.
inline std::string FileBytes(const std::string& FileName) {
  std::string out;
  if (std::FILE* f = std::fopen(FileName.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Puts our sheet into FileName, which holds Bytes, and checks what came of it as the top says; Open
// reads a workbook of the format. The sheets before are read only after a put (most are refused),
// from a copy of Bytes.
inline void PutOurs(const std::string& FileName, const std::string& Bytes,
                    const std::function<std::unique_ptr<office::ISpreadsheetReader>(const std::string&)>& Open) {
  // A date as the grid shows one: written as a date where the workbook has date formats, else as its text.
  static const AnsiString date = office::ValueText(office::TSheetValue::OfDate(45366.5)),
                          number = office::ValueText(office::TSheetValue::OfNumber(1.5));
  static TAdvStringGrid ours(nullptr);
  ours.SetColCount(2);
  ours.SetRowCount(2);
  ours.SetExportFixedCells(true);
  ours.SetCellEx(0, 0, "A");
  ours.SetCellEx(1, 0, date);
  ours.SetCellEx(0, 1, number);
  ours.SetCellEx(1, 1, "FUZZCELL");
  try {
    ours.SaveToXLSSheet(FileName, "FUZZ");
  } catch (const EAdvGridError& e) {
    Require(e.Message().rfind("Cannot Create file ", 0) == 0);
    Require(FileBytes(FileName) == Bytes);
    return;
  }
  auto reader = Open(FileName);
  static TAdvStringGrid back(nullptr);
  back.Clear();
  back.SetExportFixedCells(true);
  back.LoadXLSFrom(*reader, "FUZZ");
  Require(back.GetCellEx(1, 1) == "FUZZCELL" && back.GetCellEx(1, 0) == date && back.GetCellEx(0, 0) == "A" &&
          back.GetCellEx(0, 1) == number);
  const std::string copy = FileName + ".before";
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << Bytes;
  std::vector<TSheetCells> before;
  try {
    before = Contents(*Open(copy));
  } catch (const EAdvGridError&) {
    // A file the reader refused holds nothing that could be lost.
  }
  std::remove(copy.c_str());
  if (!before.empty()) Require(KeptWhole(before, Contents(*reader)));
}

}  // namespace sheetput
