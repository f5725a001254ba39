// Grids of two programs under Xvfb with openbox, and programs nobody here wrote: cells with their
// colours and rich text cross the X clipboard from one grid to the other and reach xclip as
// text/rtf, and stay there through a GTK 3 clipboard manager after the program ends; xdotool drags
// cells and a column from grid to grid over XDND (a move clears the source, Ctrl copies), cells
// into a GTK 3 window that takes them or refuses them, and text from that window into a grid.
#include "GridDesktopFixture.h"

namespace {

using namespace gridtest;
using namespace xsession;

// The tests may run under RK4T_BACKEND=headless (or another DISPLAY): the programs they start get the
// backend and display they are given all the same, or the 20 MB paste would paste from the headless
// clipboard.
TEST(ProgramsTheTestsStart, GetTheVariablesGivenThemOverTheTestsOwn) {
  const char* kept = std::getenv("RK4T_BACKEND");
  const std::string before = kept ? kept : "";
  ::setenv("RK4T_BACKEND", "headless", 1);
  const fs::path out = fs::temp_directory_path() / ("rk4t-env-" + std::to_string(::getpid()) + ".out");
  fs::remove(out);
  const int rc = RunToEnd({"/usr/bin/env"}, {"RK4T_BACKEND=sdl", "NO_AT_BRIDGE=1"}, out.string(), kPatience);
  if (kept) ::setenv("RK4T_BACKEND", before.c_str(), 1); else ::unsetenv("RK4T_BACKEND");
  const std::string env = "\n" + ReadFile(out);
  fs::remove(out);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(env.find("\nRK4T_BACKEND=sdl\n"), std::string::npos) << env;
  EXPECT_EQ(env.find("RK4T_BACKEND=headless"), std::string::npos) << env;
  EXPECT_NE(env.find("\nNO_AT_BRIDGE=1\n"), std::string::npos) << env;
}

TEST_F(GridDesktopSmoke, CellsWithTheirPropertiesAndRichTextCrossTheClipboard) {
  const std::string xclip = Which("xclip");
  ASSERT_FALSE(xclip.empty()) << "xclip missing (scripts/setup installs it)";
  StartGrid(a, "a", 20);
  StartGrid(b, "b", 480);
  Ask(a, "fill", "filled");
  Ask(a, "select 1 1 2 2", "selected");
  Ask(a, "copy", "copied");
  // Another console takes the cells in its own format: texts, colours and the rich text.
  Ask(b, "select 1 3 1 3", "selected");
  Ask(b, "paste", "pasted");
  const std::string dump = Ask(b, "dump", "dumped");
  EXPECT_NE(dump.find("row 3: |c1r1|c2r1||\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("props 1 3 00FFFF 0000FF bold"), std::string::npos) << dump;
  const std::string rich = Ask(b, "rich 2 4", "rich 2 4");
  EXPECT_NE(rich.find("rich 2 4 {\\rtf1"), std::string::npos) << rich;
  EXPECT_NE(rich.find("\\b bold\\b0 end"), std::string::npos) << rich;

  // xclip sees the targets, and the rich text of a copied rich cell.
  int reads = 0;
  auto read = [&](const std::string& target) {
    const fs::path out = dir / ("xclip" + std::to_string(++reads) + ".out");
    EXPECT_EQ(RunToEnd({xclip, "-o", "-selection", "clipboard", "-t", target}, env, out.string(), kPatience), 0)
        << target << ": " << ReadFile(out);
    return ReadFile(out);
  };
  Ask(a, "select 2 2 2 2", "selected");
  Ask(a, "copy", "copied");
  const std::string targets = read("TARGETS");
  EXPECT_NE(targets.find("text/rtf\n"), std::string::npos) << targets;
  EXPECT_NE(targets.find("application/x-rk4t-TAdvStringGrid Cells\n"), std::string::npos) << targets;
  const std::string rtf = read("text/rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\b bold\\b0 end"), std::string::npos) << rtf;

  // Rich text another program put on the clipboard goes into one cell.
  const fs::path in = dir / "in.rtf";
  std::ofstream(in) << "{\\rtf1\\ansi from \\i xclip\\i0}";
  ASSERT_EQ(RunToEnd({xclip, "-i", "-selection", "clipboard", "-t", "text/rtf", in.string()}, env,
                     (dir / "xclip-in.out").string(), kPatience),
            0);
  ASSERT_TRUE(WaitFor([&] { return ClipboardHolds("text/rtf", ReadFile(in)); }, kPatience));
  Ask(b, "select 3 1 3 1", "selected");
  Ask(b, "paste", "pasted");
  const std::string pasted = Ask(b, "rich 3 1", "rich 3 1");
  EXPECT_NE(pasted.find("rich 3 1 {\\rtf1\\ansi from \\i xclip\\i0}"), std::string::npos) << pasted;
}

// Wide (Unicode) cells on a real X display: a workbook whose header "V, m³" loads as a wide cell is
// copied whole, xclip reads its UTF-8 text and another console pastes it whole from that text; a
// copied wide cell reaches xclip as its UTF-8 text (of Latin letters too); UTF-8 text xclip offers
// pastes as a wide cell where Windows-1251 lacks a character. The grids' own cell format is off, so
// the text is what crosses.
TEST_F(GridDesktopSmoke, WideCellsCrossTheClipboardAsUtf8Text) {
  ASSERT_FALSE(Which("xclip").empty()) << "xclip missing (scripts/setup installs it)";
  StartGrid(a, "a", 20);
  StartGrid(b, "b", 480);
  Ask(a, "fmt 0", "fmt 0");
  Ask(b, "fmt 0", "fmt 0");
  const fs::path book = dir / "TankVolume.xlsx";
  const char* source = std::getenv("RK4T_SOURCE_DIR");
  fs::copy_file(fs::path(source ? source : ".") / "tests/widgets/gridservices/golden/TankVolume.xlsx", book);
  Ask(a, "load " + book.string(), "loaded");
  Ask(a, "copyall", "copied");
  EXPECT_EQ(Xclip({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}), "Tank\tV, m³\tT\n1\t2,5\t15\n");
  Ask(b, "select 1 1 1 1", "selected");
  Ask(b, "paste", "pasted");
  EXPECT_EQ(Row(b, 1), "|Tank|V, m³|T|");
  EXPECT_EQ(Row(b, 2), "|1|2,5|15|");
  EXPECT_NE(Ask(b, "dump", "dumped").find("wide 2 1\n"), std::string::npos);

  for (const std::string text : {"Жук", "Abc", "中文 😀 12"}) {
    Ask(a, "wide 1 1 " + text, "set");
    Ask(a, "select 1 1 1 1", "selected");
    Ask(a, "copy", "copied");
    EXPECT_EQ(Xclip({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}), text);
  }

  const fs::path in = dir / "wide.txt";
  std::ofstream(in) << "Tank 中文 Жук 😀\tЖук";
  ASSERT_EQ(RunToEnd({Which("xclip"), "-i", "-selection", "clipboard", "-t", "UTF8_STRING", in.string()}, env,
                     (dir / "xclip-in.out").string(), kPatience),
            0);
  ASSERT_TRUE(WaitFor([&] { return ClipboardHolds("UTF8_STRING", ReadFile(in)); }, kPatience));
  Ask(b, "select 1 3 1 3", "selected");
  Ask(b, "paste", "pasted");
  EXPECT_EQ(Row(b, 3), "|Tank 中文 Жук 😀|Жук||");
  const std::string dump = Ask(b, "dump", "dumped");
  EXPECT_NE(dump.find("wide 1 3\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("wide 2 3\n"), std::string::npos) << dump;
}

// Cells copied and the program closed: the clipboard manager took them as the program ended, so
// xclip and another console still paste them, colours and all; and TIMESTAMP tells when they were
// copied. A manager that stopped answering holds the end up only a little.
TEST_F(GridDesktopSmoke, CopiedCellsOutliveTheProgramThroughTheClipboardManager) {
  ASSERT_FALSE(Which("xclip").empty()) << "xclip missing (scripts/setup installs it)";
  StartPython(manager, "manager", {RK4T_CLIPBOARD_MANAGER});
  StartGrid(a, "a", 20);
  Ask(a, "fill", "filled");
  Ask(a, "select 1 1 2 2", "selected");
  Ask(a, "copy", "copied");
  const std::string targets = Xclip({"-o", "-selection", "clipboard", "-t", "TARGETS"});
  EXPECT_EQ(targets.rfind("TARGETS\nTIMESTAMP\nMULTIPLE\nUTF8_STRING\n", 0), 0u) << targets;
  // xclip writes an INTEGER in decimal: the server's time when the cells were copied.
  const std::string stamp = Xclip({"-o", "-selection", "clipboard", "-t", "TIMESTAMP"});
  EXPECT_TRUE(!stamp.empty() && stamp.back() == '\n' && std::strtoull(stamp.c_str(), nullptr, 10) > 0 &&
              stamp.find_first_not_of("0123456789\n") == std::string::npos)
      << stamp;
  const auto took = Quit(a, kPatience);
  EXPECT_GE(took.count(), 0) << "the program did not end: " << a.Out();
  EXPECT_TRUE(manager.Says("saved all")) << manager.Out();
  EXPECT_NE(manager.Out().find("saved application/x-rk4t-TAdvStringGrid Cells "), std::string::npos) << manager.Out();
  // The rich cell as its plain text.
  EXPECT_EQ(Xclip({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}), "c1r1\tc2r1\nc1r2\tplain boldend\n");
  StartGrid(b, "b", 480);
  Ask(b, "select 1 3 1 3", "selected");
  Ask(b, "paste", "pasted");
  const std::string dump = Ask(b, "dump", "dumped");
  EXPECT_NE(dump.find("row 3: |c1r1|c2r1||\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("props 1 3 00FFFF 0000FF bold"), std::string::npos) << dump;

  // The manager stopped: the program waits for it a few seconds, no more.
  Ask(b, "copy", "copied");
  ::kill(manager.child.pid, SIGSTOP);
  const auto waited = Quit(b, kPatience);
  ::kill(manager.child.pid, SIGCONT);
  EXPECT_GE(waited.count(), 0) << "the program did not end: " << b.Out();
  // 2 s of the manager's silence, and beyond them less than three times the whole end with a
  // working manager measured above (the program gives a manager that answers up to 10 s).
  EXPECT_LT(waited.count(), 2000 + 3 * took.count()) << "ended " << took.count() << " ms after quit with a working manager";
  std::printf("ended %lld ms after quit with a working manager, %lld ms with a stopped one\n",
              static_cast<long long>(took.count()), static_cast<long long>(waited.count()));
}

// A copy larger than a chunk of the selection protocol: a 1,000 x 50 block (about 1 MB as text, more
// as the grid's own cells) goes to the clipboard manager as the program ends, every target by INCR,
// all of them at once from one MULTIPLE request, and xclip reads it whole afterwards.
TEST_F(GridDesktopSmoke, ALargeCopyOutlivesTheProgramThroughTheClipboardManager) {
  ASSERT_FALSE(Which("xclip").empty()) << "xclip missing (scripts/setup installs it)";
  StartPython(manager, "manager", {RK4T_CLIPBOARD_MANAGER});
  StartGrid(a, "a", 20);
  const int cols = 50, rows = 1000;
  Ask(a, "block " + std::to_string(cols) + " " + std::to_string(rows), "block ");
  Ask(a, "select 0 0 " + std::to_string(cols - 1) + " " + std::to_string(rows - 1), "selected");
  Ask(a, "copy", "copied");
  std::string text;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) text += std::to_string(c) + ":" + std::to_string(r) + " Жук, °C" + (c + 1 < cols ? "\t" : "\n");
  ASSERT_GT(text.size(), 800u * 1024);
  const auto took = Quit(a, kPatience);
  EXPECT_GE(took.count(), 0) << "the program did not end: " << a.Out();
  EXPECT_TRUE(manager.Says("saved all")) << manager.Out();
  EXPECT_NE(manager.Out().find("saved UTF8_STRING " + std::to_string(text.size()) + "\n"), std::string::npos) << manager.Out();
  const std::string got = Xclip({"-o", "-selection", "clipboard"});
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text) << "the text differs from byte " << std::mismatch(got.begin(), got.end(), text.begin(), text.end()).first - got.begin();
  std::printf("a copy of %zu bytes outlived the program, which ended %lld ms after quit\n", text.size(),
              static_cast<long long>(took.count()));
}

// xclip holds the clipboard and stops answering: a paste gives up after one time-out, not one for
// each of its reads, says so and pastes nothing (not our own cells copied before xclip took the
// clipboard). Once xclip goes on, a paste takes its text.
TEST_F(GridDesktopSmoke, APasteFromAStoppedOwnerEndsSoonAndSaysItFailed) {
  const std::string xclip = Which("xclip");
  ASSERT_FALSE(xclip.empty()) << "xclip missing (scripts/setup installs it)";
  StartGrid(a, "a", 20);
  Ask(a, "fill", "filled");
  Ask(a, "select 1 1 1 1", "selected");
  Ask(a, "copy", "copied");
  const fs::path text = dir / "text.txt";
  std::ofstream(text) << "from xclip";
  Program owner;
  owner.out = dir / "xclip-owner.out";
  owner.child.pid = Spawn({xclip, "-quiet", "-i", "-selection", "clipboard", text.string()}, env, owner.out.string());
  ASSERT_GT(owner.child.pid, 0);
  ASSERT_TRUE(WaitFor([&] { return ClipboardHolds("UTF8_STRING", "from xclip"); }, kPatience));
  ::kill(owner.child.pid, SIGSTOP);
  Ask(a, "select 3 4 3 4", "selected");
  const auto start = std::chrono::steady_clock::now();
  const std::string said = Ask(a, "paste", "pasted");
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_NE(said.find("paste failed: Cannot read the clipboard: the program holding it does not answer"),
            std::string::npos) << said;
  EXPECT_GE(took.count(), 2000) << "the owner had 2 s to answer";
  EXPECT_EQ(Row(a, 4), "c0r4|c1r4|c2r4|c3r4|c4r4");
  ::kill(owner.child.pid, SIGCONT);
  const auto liveStart = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(a, "paste", "pasted").find("failed"), std::string::npos);
  const auto live = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - liveStart);
  // One time-out (2 s) for the whole paste: a second one would add 2 s more, where beyond the
  // first the paste takes about what the same paste from an answering owner takes beside it.
  EXPECT_LT(took.count() - 2000, 1000 + 2 * live.count()) << "one time-out for the whole paste; an answered paste took "
                                                           << live.count() << " ms";
  EXPECT_EQ(Row(a, 4), "c0r4|c1r4|c2r4|from xclip|c4r4");
  std::printf("the paste from the stopped owner took %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(GridDesktopSmoke, DragsBetweenTwoGridsMoveOrCopyCellsAndCarryAColumn) {
  StartGrid(a, "a", 20);
  StartGrid(b, "b", 480);
  Ask(a, "fill", "filled");
  // A move: the cells arrive in the other program and leave the first one.
  Ask(a, "select 1 1 2 1", "selected");
  Drag(a, Cell(a, 1, 1), b, Cell(b, 2, 3), "dragover 3 2");
  EXPECT_TRUE(a.Says("dragstop 2")) << a.Out();
  EXPECT_EQ(Row(b, 3), "||c1r1|c2r1|");
  EXPECT_EQ(Row(a, 1), "c0r1|||c3r1|c4r1");
  // Ctrl: a copy, the source keeps its cell.
  Ask(a, "select 3 2 3 2", "selected");
  Drag(a, Cell(a, 3, 2), b, Cell(b, 1, 4), "dragover 4 1", "ctrl");
  EXPECT_TRUE(a.Says("dragstop 1")) << a.Out();
  EXPECT_EQ(Row(b, 4), "|c3r2|||");
  EXPECT_EQ(Row(a, 2).substr(Row(a, 2).rfind('|') - 4), "c3r2|c4r2");
  // A column header carries the column's index to the other program's handler.
  Drag(a, Cell(a, 3, 0), b, Cell(b, 2, 0), "dragover 0 2");
  EXPECT_TRUE(b.Says("dropcol 0 2 3")) << b.Out();
}

TEST_F(GridDesktopSmoke, AGtkProgramTakesOurCellsRefusesThemAndDragsTextIn) {
  StartGrid(a, "a", 20);
  StartPeer();
  Ask(a, "fill", "filled");
  // Taken as a move: the GTK side got the text, our cell is cleared.
  Ask(a, "select 1 3 1 3", "selected");
  Drag(a, Cell(a, 1, 3), peer, Zone("accept"), "over accept");
  EXPECT_TRUE(peer.Says("received move c1r3")) << peer.Out();
  EXPECT_TRUE(a.Says("dragstop 2")) << a.Out();
  EXPECT_EQ(Row(a, 3), "c0r3||c2r3|c3r3|c4r3");
  // Refused: nothing arrives and our cell stays.
  Ask(a, "select 2 1 2 1", "selected");
  Drag(a, Cell(a, 2, 1), peer, Zone("refuse"), "over refuse");
  EXPECT_TRUE(peer.Says("left refuse")) << peer.Out();
  EXPECT_EQ(peer.Out().find("c2r1"), std::string::npos) << peer.Out();
  EXPECT_EQ(Row(a, 1), "c0r1|c1r1|c2r1|c3r1|c4r1");
  // The GTK program's text dropped on a cell fills it and the next one (a TAB between). With Ctrl
  // the grid takes a copy: GTK keeps its text.
  Drag(peer, Zone("source"), a, Cell(a, 2, 4), "dragover 4 2", "ctrl");
  EXPECT_TRUE(peer.Says("dragend")) << peer.Out();
  EXPECT_EQ(Row(a, 4), "c0r4|c1r4|gtk|peer|c4r4");
  EXPECT_EQ(peer.Out().find("deleted"), std::string::npos) << peer.Out();
  // Without, a move where GTK allows one: GTK deletes its text.
  Drag(peer, Zone("source"), a, Cell(a, 1, 5), "dragover 5 1");
  EXPECT_TRUE(peer.Says("deleted")) << peer.Out();
  EXPECT_EQ(Row(a, 5), "c0r5|gtk|peer|c3r5|c4r5");
}

// The program stopped while the hand presses on a cell and carries the pointer on over the GTK
// window: when it goes on, it reads the moves late and begins the drag with the pointer already
// there. The drag goes on from where the pointer is (GTK sees it over its zone without another
// move), not from the last move the program read inside its own window.
TEST_F(GridDesktopSmoke, ADragBegunLateGoesOnFromWhereThePointerIs) {
  StartGrid(a, "a", 20);
  StartPeer();
  Ask(a, "fill", "filled");
  Ask(a, "select 2 1 2 1", "selected");
  const auto from = Cell(a, 2, 1);
  const auto to = Zone("refuse");
  Focus(a);
  auto move = [&](int x, int y) { Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); };
  move(from.first, from.second);
  const std::size_t pressed = a.Out().size(), over = peer.Out().size();
  Xdotool({"mousedown", "1"});
  // The press has been handled once the program answers a command sent after it.
  Ask(a, "ticks", "ticks ");
  ::kill(a.child.pid, SIGSTOP);
  for (int i = 0; i <= 12; ++i)
    move(from.first + 5 + (to.first - from.first - 5) * i / 12, from.second + (to.second - from.second) * i / 12);
  ::kill(a.child.pid, SIGCONT);
  const bool started = WaitFor([&] { return a.Out().find("dragstart", pressed) != std::string::npos; }, kPatience);
  const bool seen = started && WaitFor([&] { return peer.Out().find("over refuse", over) != std::string::npos; }, kPatience);
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(started) << a.Out();
  EXPECT_TRUE(seen) << "the drag stayed where the program last read the pointer: " << peer.Out();
  // Refused where it was dropped: GTK leaves the zone, takes nothing, and the cells stay.
  EXPECT_TRUE(WaitFor([&] { return peer.Out().find("left refuse", over) != std::string::npos; }, kPatience)) << peer.Out();
  EXPECT_EQ(peer.Out().find("received", over), std::string::npos) << peer.Out();
  EXPECT_EQ(Row(a, 1), "c0r1|c1r1|c2r1|c3r1|c4r1");
}

// Wide (Unicode) cells and GTK: a wide cell dragged out beside an 8-bit one reaches the GTK window as
// its UTF-8 text, the cell after it too; GTK's drag of a text Windows-1251 cannot hold lands in the
// grid as a wide cell.
TEST_F(GridDesktopSmoke, WideCellsDragToAGtkProgramAndBack) {
  StartGrid(a, "a", 20);
  StartPython(peer, "peer", {RK4T_GTK_PEER, "520", "Tank 中文 Жук 😀"});
  peer.title = "rk4t-gtk-peer";
  Ask(a, "fill", "filled");
  Ask(a, "wide 1 3 Abc 中文 12 😀", "set");
  Ask(a, "select 1 3 2 3", "selected");
  Drag(a, Cell(a, 1, 3), peer, Zone("accept"), "over accept");
  EXPECT_TRUE(peer.Says("received move Abc 中文 12 😀\\tc2r3")) << peer.Out();
  EXPECT_TRUE(a.Says("dragstop 2")) << a.Out();
  Drag(peer, Zone("source"), a, Cell(a, 1, 5), "dragover 5 1", "ctrl");
  EXPECT_TRUE(peer.Says("dragend")) << peer.Out();
  EXPECT_EQ(Row(a, 5), "c0r5|Tank 中文 Жук 😀|c2r5|c3r5|c4r5");
  EXPECT_NE(Ask(a, "dump", "dumped").find("wide 1 5\n"), std::string::npos);
}

// The GTK program stops (SIGSTOP) after it took our drag, before the drop reaches it: while we wait
// for its word our timers keep firing and the program answers; the wait gives up after a few seconds,
// the drag taking nothing; and when the program goes on, the drop it reads late finds no data: the
// cell's text stays in our program alone, while the next drag's cell reaches GTK.
TEST_F(GridDesktopSmoke, AStoppedDropTargetStopsNoTimerAndALateDropTakesNothing) {
  StartGrid(a, "a", 20);
  StartPeer();
  Ask(a, "fill", "filled");
  Ask(a, "select 1 3 1 3", "selected");
  Drag(a, Cell(a, 1, 3), peer, Zone("accept"), "over accept", "", [&] { ::kill(peer.child.pid, SIGSTOP); });
  const Clock::time_point released = Clock::now();
  const std::size_t mark = a.Out().size();
  // The program's own output tells the order: its answers, and five ticks of a 100 ms timer, come
  // before it gives up on the drop.
  const int t1 = Ticks(a);
  int t2 = t1;
  EXPECT_TRUE(WaitFor([&] { return (t2 = Ticks(a)) >= t1 + 5; }, kPatience)) << a.Out();
  const std::string said = a.Out();
  const std::size_t stop = said.find("dragstop", mark);
  EXPECT_LT(said.rfind("ticks " + std::to_string(t2) + "\n"), stop) << "the drop was not waited for: " << said;
  EXPECT_TRUE(a.Says("dragstop 0")) << a.Out();
  const auto gaveUp = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - released);
  EXPECT_EQ(Row(a, 3), "c0r3|c1r3|c2r3|c3r3|c4r3");
  // GTK reads what it was sent when it goes on: the drop, or the leave when the drop still waited
  // for GTK's answer to a position; either way GTK leaves the zone, and a drop finds nothing to read
  // any more. A drag after it, which GTK takes, shows that GTK is done with the late one.
  const std::size_t before = peer.Out().size();
  ::kill(peer.child.pid, SIGCONT);
  EXPECT_TRUE(WaitFor([&] { return peer.Out().find("left accept", before) != std::string::npos; }, kPatience))
      << peer.Out();
  Ask(a, "select 2 3 2 3", "selected");
  const std::size_t next = a.Out().size();
  Drag(a, Cell(a, 2, 3), peer, Zone("accept"), "over accept");
  EXPECT_TRUE(peer.Says("received move c2r3")) << peer.Out();
  EXPECT_TRUE(WaitFor([&] { return a.Out().find("dragstop 2", next) != std::string::npos; }, kPatience)) << a.Out();
  EXPECT_EQ(peer.Out().find("c1r3"), std::string::npos) << peer.Out();
  EXPECT_EQ(Row(a, 3), "c0r3|c1r3||c3r3|c4r3");
  std::printf("ticks %d to %d while the drop waited; given up %lld ms after the release\n", t1, t2,
              static_cast<long long>(gaveUp.count()));
}

// GTK drags text over the grid's last row (the grid scrolls on, the drop marker shows) and is
// killed before it drops: the grid hears that the drag is gone, hides its marker and stops
// scrolling within a second. The marker on the screen is its arrow alone (a screenshot while it
// shows).
TEST_F(GridDesktopSmoke, ADragWhoseSourceIsKilledEndsAtOnceWithoutScrollingOn) {
  StartGrid(a, "a", 20);
  StartPeer();
  Ask(a, "fill", "filled");
  Ask(a, "rows 400", "rows 400");
  int markerX = 0, markerY = 0;
  auto state = [&](int& top) {
    const std::string said = Ask(a, "state", "state marker ");
    const std::size_t at = said.find("state marker ");
    std::istringstream(said.substr(said.find(" top ", at) + 5)) >> top;
    std::istringstream(said.substr(said.find(" at ", at) + 4)) >> markerX >> markerY;
    return said.substr(at + 13, 1) == "1";
  };
  // Pressed on GTK's text and moved over the row that shows in part below the last whole one, the
  // button still held.
  const auto from = Zone("source");
  auto to = Cell(a, 1, 6);
  to.second += 16;
  Xdotool({"mousemove", std::to_string(from.first), std::to_string(from.second)});
  Xdotool({"mousedown", "1"});
  for (int i = 1; i <= 12; ++i)
    Xdotool({"mousemove", std::to_string(from.first + (to.first - from.first) * i / 12),
             std::to_string(from.second + (to.second - from.second) * i / 12)});
  ASSERT_TRUE(peer.Says("dragbegin")) << peer.Out();
  int top = 0;
  const bool scrolling = WaitFor([&] { return state(top) && top > 3; }, kPatience);
  EXPECT_TRUE(scrolling) << "the drag over the last row shows the marker and scrolls: " << a.Out();
  // The marker on the screen is its arrow: beside the arrow, where the rest of its window would
  // be, the grid shows (no black panel).
  const std::string import = Which("import");
  ASSERT_FALSE(import.empty()) << "imagemagick missing (scripts/setup installs it)";
  RunToEnd({import, "-window", "root", PngPath("grid_drop_marker_desktop.png")}, env, (dir / "import.log").string(), kPatience);
  const fs::path beside = dir / "beside.txt";
  RunToEnd({import, "-window", "root", "-crop", "1x1+" + std::to_string(markerX + 60) + "+" + std::to_string(markerY + 20),
            "-depth", "8", "txt:-"},
           env, beside.string(), kPatience);
  EXPECT_NE(ReadFile(beside).find("0,0: ("), std::string::npos) << ReadFile(beside);
  EXPECT_EQ(ReadFile(beside).find("#000000"), std::string::npos) << ReadFile(beside);
  ::kill(peer.child.pid, SIGKILL);
  // The marker goes; then a second of the program's own 100 ms timer, in which a scroll that went
  // on would move the top row.
  int top1 = 0, top2 = 0;
  EXPECT_TRUE(WaitFor([&] { return !state(top1); }, kPatience)) << "the marker stayed: " << a.Out();
  const int ticks = Ticks(a);
  EXPECT_TRUE(WaitFor([&] { return Ticks(a) >= ticks + 10; }, kPatience)) << a.Out();
  const bool marker2 = state(top2);
  Xdotool({"mouseup", "1"});
  EXPECT_FALSE(marker2);
  EXPECT_EQ(top1, top2) << "the grid went on scrolling";
  std::printf("scrolled to row %d while the drag lived; %d once the marker went, %d a second later\n", top, top1,
              top2);
}

}  // namespace
