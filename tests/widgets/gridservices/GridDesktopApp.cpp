// A console-like program with one grid on the sdl backend, for the smoke test of the clipboard and
// drag and drop between programs. Its grid takes drops (rich text too), starts drags of cells and
// of columns (from the header row), and copies and pastes its own cell format and rich text.
// Arguments: the window's name suffix, its left edge, and a command file the program reads every
// 50 ms, one command a line:
//   fill                 cells "c<col>r<row>"; cell 1,1 yellow with red bold text; cell 2,2 rich text
//   select c1 r1 c2 r2   the selection
//   copy                 the selection to the clipboard
//   copyall              the whole grid to the clipboard (CopyToClipBoard)
//   fmt 0|1              the grid's own format and rich text on the clipboard off or on (on at start)
//   paste                the clipboard at the selection; a paste that fails prints "paste failed: <why>"
//   where c r            prints "cell c r at x y": the cell's middle on the screen
//   wide c r text        the cell holds the text (UTF-8, the rest of the line) as a wide cell
//   load file            LoadFromXLS of the file
//   text file            writes the cells from column 1 and row 1 on into the file (UTF-8, TAB
//                        between the cells, LF after each row), then prints "written"
//   dump                 prints "row r: a|b|.." (UTF-8) for every row, "wide c r" for every wide cell
//                        and "props c r colour fontcolour bold" for every cell with a colour, then "dumped"
//   rich c r             prints "rich c r <the cell's text as stored>"
//   rows n               the grid gets n rows
//   block c r            the grid gets c columns and r rows, every cell "<col>:<row> Жук, °C"
//   ticks                prints "ticks n": how often a 100 ms timer has fired since the start
//   state                prints "state marker <0|1> top <top row> at <x> <y>": whether the drop marker
//                        shows, and where on the screen
//   quit                 ends the program
// Each command is answered with a line ("copied", "pasted", ...); events print "dragstart <row> <col>", "dragover <row> <col>" (a drag over a cell of this grid),
// "dragstop <effect>" and "dropcol <row> <col> <dragged column>".
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Hex(TColor c) {
  char s[16];
  std::snprintf(s, sizeof s, "%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
  return s;
}

int gTicks = 0;

void Run(TAdvStringGrid* g, const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "fill") {
    for (int c = 0; c < g->ColCount(); ++c)
      for (int r = 0; r < g->RowCount(); ++r) g->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    g->SetColors(1, 1, clYellow);
    g->SetFontColors(1, 1, clRed);
    TFontStyles bold;
    bold << fsBold;
    g->SetFontStyles(1, 1, bold);
    g->SetCells(2, 2, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0 end\\par}");
    Say("filled");
  } else if (cmd == "select") {
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    in >> c1 >> r1 >> c2 >> r2;
    g->SetSelectionEx(TGridRect(c1, r1, c2, r2));
    Say("selected");
  } else if (cmd == "copy") {
    g->CopySelectionToClipboard();
    Say("copied");
  } else if (cmd == "copyall") {
    g->CopyToClipBoard();
    Say("copied");
  } else if (cmd == "fmt") {
    int on = 1;
    in >> on;
    g->GetNavigation()->SetAllowFmtClipboard(on);
    g->GetNavigation()->SetAllowRTFClipboard(on);
    Say("fmt " + std::to_string(on));
  } else if (cmd == "paste") {
    // Rich text goes only into an editable cell; editing stays off otherwise (see main).
    TGridOptions options = g->GetOptions();
    options.Include(goEditing);
    g->SetOptions(options);
    try {
      g->PasteSelectionFromClipboard();
    } catch (const Exception& e) {
      Say("paste failed: " + std::string(e.what()));
    }
    options.Exclude(goEditing);
    g->SetOptions(options);
    Say("pasted");
  } else if (cmd == "where") {
    int c = 0, r = 0;
    in >> c >> r;
    const TRect cr = g->CellRect(c, r);
    const TPoint p = g->ClientToScreen(TPoint((cr.left + cr.right) / 2, (cr.top + cr.bottom) / 2));
    Say("cell " + std::to_string(c) + " " + std::to_string(r) + " at " + std::to_string(p.x) + " " + std::to_string(p.y));
  } else if (cmd == "wide" || cmd == "load") {
    int c = 0, r = 0;
    if (cmd == "wide") in >> c >> r;
    std::string text;
    std::getline(in >> std::ws, text);
    if (cmd == "wide")
      g->SetCells(c, r, EncodeWideStr(Utf8ToWide(text)));
    else
      g->LoadFromXLS(Utf8ToAnsi(text));
    Say(cmd == "wide" ? "set" : "loaded");
  } else if (cmd == "text") {
    std::string file;
    std::getline(in >> std::ws, file);
    std::ofstream out(file, std::ios::binary);
    for (int r = 1; r < g->RowCount(); ++r) {
      for (int c = 1; c < g->ColCount(); ++c) out << (c > 1 ? "\t" : "") << office::CellTextToUtf8(g->Cells(c, r));
      out << '\n';
    }
    Say("written");
  } else if (cmd == "dump") {
    for (int r = 0; r < g->RowCount(); ++r) {
      std::string row = "row " + std::to_string(r) + ":";
      for (int c = 0; c < g->ColCount(); ++c) row += (c ? "|" : " ") + office::CellTextToUtf8(g->Cells(c, r));
      Say(row);
    }
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c)
        if (IsEncodedWideStr(g->Cells(c, r))) Say("wide " + std::to_string(c) + " " + std::to_string(r));
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c)
        if (g->GetColors(c, r) != clNone && g->GetColors(c, r) != g->GetColor())
          Say("props " + std::to_string(c) + " " + std::to_string(r) + " " + Hex(g->GetColors(c, r)) + " " +
              Hex(g->GetFontColors(c, r)) + " " + (g->GetFontStyles(c, r).Contains(fsBold) ? "bold" : "plain"));
    Say("dumped");
  } else if (cmd == "rich") {
    int c = 0, r = 0;
    in >> c >> r;
    Say("rich " + std::to_string(c) + " " + std::to_string(r) + " " + AnsiToUtf8(g->GetCellEx(c, r)));
  } else if (cmd == "rows") {
    int n = 0;
    in >> n;
    g->SetRowCountEx(n);
    Say("rows " + std::to_string(n));
  } else if (cmd == "block") {
    int cols = 0, rows = 0;
    in >> cols >> rows;
    g->SetColCountEx(cols);
    g->SetRowCountEx(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) g->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r) + " " + Utf8ToAnsi("Жук, °C"));
    Say("block " + std::to_string(cols) + " " + std::to_string(rows));
  } else if (cmd == "ticks") {
    Say("ticks " + std::to_string(gTicks));
  } else if (cmd == "state") {
    const TArrowWindow* m = g->ArrowWindow(arrLeft);
    Say(std::string("state marker ") + (m->Visible() ? "1" : "0") + " top " + std::to_string(g->TopRow()) + " at " +
        std::to_string(m->Left()) + " " + std::to_string(m->Top()));
  } else if (cmd == "quit") {
    Application->Terminate();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s name left command-file\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1], commands = argv[3];
  const int left = std::atoi(argv[2]);
  TApplication application(nullptr);
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetCaption(("rk4t-grid-" + name).c_str());
  main->SetBounds(left, 40, 380, 240);
  auto* g = new TAdvStringGrid(main);
  g->SetParent(main);
  g->SetBounds(8, 8, 350, 180);
  g->SetColCountEx(5);
  g->SetRowCountEx(6);
  g->SetDefaultColWidth(64);
  g->SetDefRowHeightEx(24);
  g->SetScrollBars(ssNone);
  g->GetNavigation()->SetAllowFmtClipboard(true);
  g->GetNavigation()->SetAllowRTFClipboard(true);
  // Not editable (a press in the selection would start the editor, not a drag): pastes and drops
  // write all the same.
  g->GetNavigation()->SetAllowClipboardAlways(true);
  g->GetDragDropSettings()->SetOleDropSource(true);
  g->GetDragDropSettings()->SetOleDropTarget(true);
  g->GetDragDropSettings()->SetOleDropRTF(true);
  g->GetDragDropSettings()->SetOleColumnDragDrop(true);
  g->SetEnhRowColMove(false);  // a press on the header row drags the column
  g->OnOleDragStop = [](TObject*, int effect) { Say("dragstop " + std::to_string(effect)); };
  // What the drag test waits on: the start of a drag, a drag over a cell.
  g->OnOleDragStart = [](TObject*, int row, int col) { Say("dragstart " + std::to_string(row) + " " + std::to_string(col)); };
  g->OnOleDragOver = [](TObject*, int row, int col, bool&) {
    Say("dragover " + std::to_string(row) + " " + std::to_string(col));
  };
  g->OnOleDropCol = [](TObject*, int row, int col, int dropped) {
    Say("dropcol " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(dropped));
  };

  std::streamoff done = 0;
  TTimer reader(Application);
  reader.SetInterval(50);
  reader.OnTimer = [&](TObject*) {
    std::ifstream in(commands);
    in.seekg(done);
    std::string line;
    while (std::getline(in, line)) {
      if (in.eof()) break;  // a line still being written
      done = in.tellg();
      Run(g, line);
    }
  };
  TTimer ticker(Application);
  ticker.SetInterval(100);
  ticker.OnTimer = [](TObject*) { ++gTicks; };
  TTimer start(Application);
  start.SetInterval(300);
  start.OnTimer = [&](TObject*) {
    start.SetEnabled(false);
    Say("ready");
  };
  main->Show();
  Application->Run();
  return 0;
}
