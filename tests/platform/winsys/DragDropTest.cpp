// The drag manager: OLE start-up counting, drop-target registration, the modal drag loop driven by
// scripted input, and drops that other programs hand over.
#include <algorithm>
#include <cstring>

#include "WinSysFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/Ole.h"
#include "platform/winsys/Transfer.h"

namespace {

// Tests drag and drop in three directions: within our own windows, from another program to us, and
// from us to another program. RecordingTarget and RecordingSource log the calls the drag manager
// makes, and PeerOffer holds data and counts how often it is fetched. DoDragDrop returns only when
// the drag has ended, so a test presses the button, queues the later input, and then makes the
// call. Drags from outside are instead fed in step by step, with the clock advanced between the
// steps. Afterwards the logged names, points, keys and effects are compared with the expected
// sequence.
struct Call {
  std::string what;
  // The button and modifier flags of the call. A leave carries neither keys nor a point, so it is
  // logged with 0 and a default point.
  DWORD keys = 0;
  POINT pt;
};

// A target that records its calls and answers with the effect it is told.
class RecordingTarget : public TInterfacedObject, public IDropTarget {
 public:
  std::vector<Call> calls;
  // The effects this target accepts. They are masked with what the caller allows: with copy and
  // move allowed (3) and an answer of copy (1), the caller gets 1 back.
  DWORD answer = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  // Set on enter and again on drop, and released on leave. After a drop it stays, so a test can
  // read the data once the drag is over.
  OlePtr<IDataObject> dropped;
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back({"enter", keys, pt});
    *effect &= answer;
    dropped = data;
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back({"over", keys, pt});
    *effect &= answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back({"leave", 0, POINT()});
    dropped.reset();
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back({"drop", keys, pt});
    *effect &= answer;
    dropped = data;
    return S_OK;
  }
  // Joins the calls in order with single blanks, as in "enter over drop", so one comparison checks
  // both which calls came and their order.
  std::string Names() const {
    std::string s;
    for (const auto& c : calls) s += (s.empty() ? "" : " ") + c.what;
    return s;
  }
};

// A source as OLE code writes it: Esc cancels, the released button drops.
class RecordingSource : public TInterfacedObject, public IDropSource {
 public:
  std::vector<std::pair<BOOL, DWORD>> queries;
  std::vector<DWORD> feedback;
  // Escape is looked at first, so it cancels even if the button has been released as well.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    queries.emplace_back(escape, keys);
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  // This return value leaves the cursor to the drag manager; the cursor test depends on that.
  HRESULT GiveFeedback(DWORD effect) override {
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

class DragDropTest : public WinSysTest {
 protected:
  // Registration of drop targets fails without this call, so the fixture holds one count for the
  // whole test.
  void SetUp() override {
    WinSysTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  }
  // Undoes SetUp in reverse order, so the base class cleans up while OLE is still initialised.
  void TearDown() override {
    WinSysTest::TearDown();
    OleUninitialize();
  }
  winsys::HeadlessBackend& Backend() { return *winsys::Headless(); }
  // Static, as is Release, so that queued lambdas can call it without capturing the fixture.
  static void Move(POINT p) { winsys::MouseMove(p); }
  static void Release(POINT p) { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p); }
};

// Copies the bytes out before the medium is released, since the locked memory goes with it. A
// format the object does not deliver gives an empty vector, so a test can check for absence the
// same way.
std::vector<char> Block(IDataObject* data, CLIPFORMAT format) {
  FORMATETC f{format};
  STGMEDIUM m;
  if (data->GetData(&f, &m) != S_OK) return {};
  const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
  std::vector<char> bytes(p, p + GlobalSize(m.hGlobal));
  ReleaseStgMedium(&m);
  return bytes;
}

TEST_F(DragDropTest, OleStartUpIsCountedAndRegistrationNeedsIt) {
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);  // the fixture's call came first
  OleUninitialize();
  HWND w = Top(0, 0, 100, 100);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  // The fixture's call made the count 1, the extra pair above took it to 2 and back, and this
  // brings it to 0, so registration must fail.
  OleUninitialize();
  EXPECT_EQ(RegisterDragDrop(w, t.get()), CO_E_NOTINITIALIZED);
  // S_OK rather than S_FALSE shows that the count had really reached 0. It is 1 again afterwards,
  // which TearDown needs.
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(RegisterDragDrop(w, t.get()), S_OK);
  EXPECT_EQ(RegisterDragDrop(w, t.get()), DRAGDROP_E_ALREADYREGISTERED);
  // One reference is the test's and one the registration's; the refused second registration must
  // not add a third.
  EXPECT_EQ(t->RefCount(), 2u);
  EXPECT_EQ(RevokeDragDrop(w), S_OK);
  EXPECT_EQ(RevokeDragDrop(w), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(t->RefCount(), 1u);
  EXPECT_EQ(RegisterDragDrop(nullptr, t.get()), DRAGDROP_E_INVALIDHWND);
  // A destroyed window lets go of its target.
  ASSERT_EQ(RegisterDragDrop(w, t.get()), S_OK);
  DestroyWindow(w);
  EXPECT_EQ(t->RefCount(), 1u);
  EXPECT_FALSE(winsys::RegisteredDropTarget(w));
}

TEST_F(DragDropTest, DragFindsTheTargetOfAChildsParentAcrossWindowsAndDropsWithTheKeys) {
  HWND a = Top(0, 0, 200, 200);
  HWND inner = Child(a, 50, 50, 100, 100);
  HWND b = Top(300, 0, 200, 200);
  OlePtr<RecordingTarget> ta(new RecordingTarget), tb(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, ta.get()), S_OK);
  ASSERT_EQ(RegisterDragDrop(b, tb.get()), S_OK);
  // The second target differs from the first in its answer, so a mixed-up target would show in the
  // effect and the feedback.
  tb->answer = DROPEFFECT_COPY;
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "abc");
  OlePtr<RecordingSource> source(new RecordingSource);

  // The button has to be down when the drag starts, because the source drops as soon as it is
  // asked without MK_LBUTTON.
  winsys::headless::MouseDown(a, POINT(10, 10));
  Backend().QueueInput([] { Move(POINT(60, 60)); });  // over the child: the parent's target
  Backend().QueueInput([] { Move(POINT(70, 60)); });
  Backend().QueueInput([] { Move(POINT(350, 20)); });  // over the second window
  Backend().QueueInput([] { winsys::KeyEvent(VK_CONTROL, true, false); });
  Backend().QueueInput([] { Release(POINT(350, 20)); });
  // No drop effect has this value, so the check below proves that the call wrote a result.
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  (void)inner;

  // The drag starts over the first window; the child's moves go to its parent's target.
  EXPECT_EQ(ta->Names(), "enter over over leave");
  EXPECT_EQ(ta->calls[0].pt, POINT(10, 10));
  // The point is in screen coordinates; relative to the child it would have been (10, 10).
  EXPECT_EQ(ta->calls[1].pt, POINT(60, 60));
  EXPECT_EQ(ta->calls[1].keys, static_cast<DWORD>(MK_LBUTTON));
  // The enter comes from the move to (350, 20), the over from the Ctrl key alone with the mouse at
  // rest.
  EXPECT_EQ(tb->Names(), "enter over drop");
  EXPECT_EQ(tb->calls[1].keys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
  // The button is already up when the drop is reported, so Ctrl is the only key left.
  EXPECT_EQ(tb->calls[2].keys, static_cast<DWORD>(MK_CONTROL));
  EXPECT_EQ(tb->calls[2].pt, POINT(350, 20));
  EXPECT_EQ(tb->dropped, data);
  // The feedback follows the targets' answers.
  EXPECT_EQ(source->feedback, (std::vector<DWORD>{3, 3, 3, DROPEFFECT_COPY, DROPEFFECT_COPY}));
  EXPECT_EQ(Backend().CursorImageId(), 0) << "the window's own cursor is back";
  EXPECT_FALSE(winsys::Dragging());
  // Input during the drag reached no window.
  EXPECT_TRUE(Of(WM_MOUSEMOVE, b).empty());
  EXPECT_TRUE(Of(WM_LBUTTONUP).empty());
}

TEST_F(DragDropTest, EscCancelsLeavingTheTargetAndTimersRunMeanwhile) {
  HWND a = Top(0, 0, 200, 200);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  int ticks = 0;
  handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
    // The drag waits for input; the timer brings it.
    if (++ticks == 2) winsys::KeyEvent(VK_ESCAPE, true, false);
    return true;
  };
  // After the one queued move no more input comes, so the drag can end only through this timer. A
  // loop that held timers back would never return.
  SetTimer(a, 1, 100, nullptr);
  winsys::headless::MouseDown(a, POINT(10, 10));
  Backend().QueueInput([] { Move(POINT(20, 20)); });
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "x");
  OlePtr<RecordingSource> source(new RecordingSource);
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_MOVE, &effect), DRAGDROP_S_CANCEL);
  // A cancelled drag reports no effect, although the target had accepted the move.
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(ticks, 2);
  // The move, then the target hears again every 50 ms while the mouse rests (at 50, 100 and 150;
  // the Esc came with the window's timer at 200).
  EXPECT_EQ(t->Names(), "enter over over over over leave");
  // Index 4 is the last repeat: an enter, the real move, then three repeats, which carry the last
  // known position.
  EXPECT_EQ(t->calls[4].pt, POINT(20, 20));
  ASSERT_FALSE(source->queries.empty());
  EXPECT_TRUE(source->queries.back().first);
  EXPECT_EQ(Backend().Cursor(), winsys::CursorShape::Arrow);
}

TEST_F(DragDropTest, APressRightAfterADragIsNoDoubleClick) {
  // A window gets WM_LBUTTONDBLCLK only if its class has CS_DBLCLKS, so the class chosen here
  // decides whether the last check can fail at all.
  HWND a = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, 0, "RecorderDbl");
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "x");
  OlePtr<RecordingSource> source(new RecordingSource);
  // The clock is not advanced between the rounds, and both press at (10, 10).
  for (int i = 0; i < 2; ++i) {
    winsys::headless::MouseDown(a, POINT(10, 10));
    Backend().QueueInput([] { Move(POINT(12, 10)); });
    Backend().QueueInput([] { Release(POINT(10, 10)); });
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  }
  // Both presses at one place within the double-click time: the drag ended the first one's sequence.
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 2u);
  EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());
}

TEST_F(DragDropTest, CursorsShowTheEffectAndADropOverNothingHasNone) {
  HWND a = Top(0, 0, 200, 200);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  t->answer = DROPEFFECT_COPY;
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  std::vector<std::pair<int, winsys::CursorShape>> seen;
  winsys::headless::MouseDown(a, POINT(10, 10));
  // Runs at the start of the next queued step, so each entry shows the cursor left by the step
  // before: first after the enter, then after the move inside the window, and last after the move
  // off it.
  auto look = [&] { seen.emplace_back(Backend().CursorImageId(), Backend().Cursor()); };
  Backend().QueueInput([&] { look(); Move(POINT(20, 20)); });
  Backend().QueueInput([&] { look(); Move(POINT(600, 600)); });
  Backend().QueueInput([&] { look(); Release(POINT(600, 600)); });
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "x");
  OlePtr<RecordingSource> source(new RecordingSource);
  DWORD effect = 99;
  // The result only says that the source ended the drag by dropping. That nobody took the data
  // shows in the effect.
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // The target heard a leave when the pointer moved to (600, 600), so the release there brings it
  // no drop.
  EXPECT_EQ(t->Names(), "enter over leave");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, winsys::kDragCopyCursor);
  EXPECT_EQ(seen[1].first, winsys::kDragCopyCursor);
  EXPECT_EQ(seen[2].second, winsys::CursorShape::No);
  EXPECT_EQ(DoDragDrop(nullptr, source.get(), DROPEFFECT_COPY, &effect), E_INVALIDARG);
}

TEST_F(DragDropTest, DesktopDropsCarryNamesOrTextAndARefusingTargetGetsNoDrop) {
  HWND a = Top(0, 0, 200, 200);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);

  winsys::headless::DropFilesFromDesktop(POINT(30, 40), {"/tmp/DATA.CSV", "/tmp/б.txt"});
  EXPECT_EQ(t->Names(), "enter over drop");
  EXPECT_EQ(t->calls[2].pt, POINT(30, 40));
  std::vector<char> hdrop = Block(t->dropped.get(), CF_HDROP);
  // The block is a DROPFILES header followed by the names, so the header must be there before it
  // is copied out.
  ASSERT_GE(hdrop.size(), sizeof(DROPFILES));
  DROPFILES header;
  std::memcpy(&header, hdrop.data(), sizeof header);
  EXPECT_TRUE(header.fWide);
  // pFiles is the offset of the names in bytes; with fWide set they are UTF-16, hence the division
  // by 2.
  std::u16string names((hdrop.size() - header.pFiles) / 2, u'\0');
  std::memcpy(names.data(), hdrop.data() + header.pFiles, names.size() * 2);
  // The length is given because the list contains zeros: 13 + 1 for the first name, 10 + 1 for the
  // second and 1 to close the list make 26.
  EXPECT_EQ(names, std::u16string(u"/tmp/DATA.CSV\0/tmp/б.txt\0\0", 26));
  EXPECT_TRUE(Block(t->dropped.get(), CF_TEXT).empty());

  t->calls.clear();
  winsys::headless::DropTextFromDesktop(POINT(30, 40), "Привет");
  EXPECT_EQ(t->Names(), "enter over drop");
  std::vector<char> text = Block(t->dropped.get(), CF_TEXT);
  EXPECT_EQ(std::string(text.data()), "Привет"_a);
  std::vector<char> wide = Block(t->dropped.get(), CF_UNICODETEXT);
  // Six letters and the closing zero are 7 UTF-16 units, or 14 bytes.
  EXPECT_EQ(wide.size(), 14u);
  const FORMATETC files{CF_HDROP};
  EXPECT_EQ(t->dropped->QueryGetData(&files), DV_E_FORMATETC);

  t->calls.clear();
  t->answer = DROPEFFECT_NONE;
  winsys::headless::DropTextFromDesktop(POINT(30, 40), "x");
  // A refusal on enter ends in a leave without an over or a drop, so the target can still let go
  // of the data.
  EXPECT_EQ(t->Names(), "enter leave");
  t->calls.clear();
  winsys::headless::DropTextFromDesktop(POINT(900, 900), "x");  // over no window
  EXPECT_TRUE(t->calls.empty());
}

// Another program's drag: what it offers, and how often a target made it hand data over.
class PeerOffer : public winsys::DesktopOffer {
 public:
  explicit PeerOffer(winsys::TransferData data) : data_(std::move(data)) {}
  // Lists the names without counting a fetch, so looking at what is on offer stays apart from
  // handing data over.
  std::vector<std::string> Targets() const override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : data_.items) names.push_back(name);
    return names;
  }
  // Counts each request, even one for a name that is not held, which gives nullopt.
  std::optional<std::string> Fetch(const std::string& target) override {
    ++fetches;
    const std::string* bytes = data_.Find(target);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
  }
  int fetches = 0;

 private:
  winsys::TransferData data_;
};

// Takes the formats one at a time until Next gives no more. The order is kept, because the test
// compares it too.
std::vector<CLIPFORMAT> Formats(IDataObject* data) {
  OlePtr<IEnumFORMATETC> e;
  std::vector<CLIPFORMAT> list;
  if (data->EnumFormatEtc(DATADIR_GET, &e) != S_OK) return list;
  FORMATETC f;
  while (e->Next(1, &f, nullptr) == S_OK) list.push_back(f.cfFormat);
  return list;
}

TEST_F(DragDropTest, AnotherProgramsDragMovesAcrossOurTargetsAndDropsWithItsKeysAndEffects) {
  HWND a = Top(0, 0, 200, 200);
  HWND b = Top(300, 0, 200, 200);
  OlePtr<RecordingTarget> ta(new RecordingTarget), tb(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, ta.get()), S_OK);
  ASSERT_EQ(RegisterDragDrop(b, tb.get()), S_OK);
  tb->answer = DROPEFFECT_COPY;
  // Registering a name twice gives the same number, so these match the formats the drop data
  // registers for itself.
  const UINT rtf = RegisterClipboardFormat("Rich Text Format"), cells = RegisterClipboardFormat("TAdvStringGrid Cells");
  // The six items cover the mapping: an image that gets no format, two texts that share one pair
  // of formats, rich text, a private format whose name follows a prefix, and a file list with an
  // escaped blank.
  auto offer = std::make_shared<PeerOffer>(winsys::TransferData{{{"image/png", "x"},
                                                                  {"text/plain", "a\nb"},
                                                                  {"UTF8_STRING", "Ж\nз"},
                                                                  {"text/rtf", "{\\rtf1 r}"},
                                                                  {"application/x-rk4t-TAdvStringGrid Cells", "C"},
                                                                  {"text/uri-list", "file:///tmp/a%20b.csv\r\n"}}});
  const DWORD both = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(10, 10), MK_LBUTTON, both), both);
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(20, 10), MK_LBUTTON, both), both);
  // Only what the source allows: a target's move is no answer to a copy-only drag.
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(20, 10), MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_COPY);
  // Crossing to the other window sends a leave to the first target and an enter to the second
  // within this one call; no over follows.
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(350, 10), MK_LBUTTON | MK_CONTROL, both), DROPEFFECT_COPY);
  // The drop comes at a new point without a drag-over before it, and the target gets the drop's
  // own point and keys.
  EXPECT_EQ(winsys::DesktopDragDrop(offer, POINT(360, 20), MK_CONTROL, both), DROPEFFECT_COPY);
  EXPECT_EQ(ta->Names(), "enter over over leave");
  EXPECT_EQ(tb->Names(), "enter drop");
  EXPECT_EQ(tb->calls[0].keys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(tb->calls[1].pt, POINT(360, 20));
  EXPECT_EQ(tb->calls[1].keys, static_cast<DWORD>(MK_CONTROL));

  // Nothing was fetched before a target asked; the UTF-8 text wins over text/plain and gets CR LF.
  EXPECT_EQ(offer->fetches, 0);
  IDataObject* dropped = tb->dropped.get();
  // The image is not listed, and the two text items together give CF_TEXT and CF_UNICODETEXT just
  // once.
  EXPECT_EQ(Formats(dropped), (std::vector<CLIPFORMAT>{CF_TEXT, CF_UNICODETEXT, static_cast<CLIPFORMAT>(rtf),
                                                        static_cast<CLIPFORMAT>(cells), CF_HDROP}));
  EXPECT_EQ(std::string(Block(dropped, CF_TEXT).data()), "Ж\r\nз"_a);
  // Two letters, CR, LF and the closing zero are 5 units, or 10 bytes.
  EXPECT_EQ(Block(dropped, CF_UNICODETEXT).size(), 10u);
  // Listing the formats and reading the text in both encodings cost a single fetch: the text is
  // kept after the first request.
  EXPECT_EQ(offer->fetches, 1);
  EXPECT_EQ(std::string(Block(dropped, static_cast<CLIPFORMAT>(rtf)).data()), "{\\rtf1 r}");
  EXPECT_EQ(Block(dropped, static_cast<CLIPFORMAT>(cells)), std::vector<char>{'C'});
  const std::vector<char> hdrop = Block(dropped, CF_HDROP);
  ASSERT_GT(hdrop.size(), sizeof(DROPFILES));
  // The names start right after the header. "/tmp/a b.csv" has 12 characters, with %20 turned into
  // a blank, and two zeros make 14.
  std::u16string names((hdrop.size() - sizeof(DROPFILES)) / 2, u'\0');
  std::memcpy(names.data(), hdrop.data() + sizeof(DROPFILES), names.size() * 2);
  EXPECT_EQ(names, std::u16string(u"/tmp/a b.csv\0\0", 14));
}

TEST_F(DragDropTest, AnotherProgramsDragIsRefusedLeftAndRepeatedWhileThePointerRests) {
  HWND a = Top(0, 0, 200, 200);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  auto offer = std::make_shared<PeerOffer>(winsys::TransferData{{{"UTF8_STRING", "x"}}});
  // A target that refuses gets no drop, and the source hears of no effect.
  t->answer = DROPEFFECT_NONE;
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(10, 10), MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_NONE);
  // The drop on a refusing target turns into the leave checked below, and the data is never
  // fetched.
  EXPECT_EQ(winsys::DesktopDragDrop(offer, POINT(10, 10), 0, DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(t->Names(), "enter leave");
  EXPECT_EQ(offer->fetches, 0);

  // Over the target, it hears every 50 ms while the pointer rests (to scroll), until the drag leaves.
  t->calls.clear();
  t->answer = DROPEFFECT_MOVE;
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(10, 10), MK_LBUTTON, DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  // 120 ms cover the repeats at 50 and 100 but not the one at 150, so two overs follow the enter.
  winsys::AdvanceClock(120);
  EXPECT_EQ(t->Names(), "enter over over");
  EXPECT_EQ(t->calls[2].pt, POINT(10, 10));
  winsys::DesktopDragOver(offer, POINT(900, 900), MK_LBUTTON, DROPEFFECT_MOVE);  // off our windows
  // Four repeat periods pass without a call, so leaving has stopped the repeats.
  winsys::AdvanceClock(200);
  EXPECT_EQ(t->Names(), "enter over over leave");
  // A new drag starts over: the target hears of the new one from its enter.
  auto second = std::make_shared<PeerOffer>(winsys::TransferData{{{"UTF8_STRING", "y"}}});
  winsys::DesktopDragOver(offer, POINT(10, 10), MK_LBUTTON, DROPEFFECT_MOVE);
  // The same point but another offer: the target hears a leave for the first drag and then an
  // enter for the second.
  winsys::DesktopDragOver(second, POINT(10, 10), MK_LBUTTON, DROPEFFECT_MOVE);
  EXPECT_EQ(t->Names(), "enter over over leave enter leave enter");
  winsys::DesktopDragLeave();
  winsys::AdvanceClock(200);
  EXPECT_EQ(t->Names(), "enter over over leave enter leave enter leave");
}

// Another program's drag that says nothing more: while a mouse button is held it is a pointer at
// rest and the target goes on hearing of it; once no button is held it is over within a second (its
// program died or stopped before it dropped). A drop that comes after all finds the target again.
TEST_F(DragDropTest, ASilentDragEndsOnceNoButtonIsHeldAndALateDropStillLands) {
  HWND a = Top(0, 0, 200, 200);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  auto offer = std::make_shared<PeerOffer>(winsys::TransferData{{{"UTF8_STRING", "x"}}});
  // The desktop's own view of the pointer, here with a button held. It is set apart from the keys
  // that the drag-over reports.
  Backend().SetDesktopPointer(POINT(10, 10), true);
  EXPECT_EQ(winsys::DesktopDragOver(offer, POINT(10, 10), MK_LBUTTON, DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  winsys::AdvanceClock(2000);
  // 2000 ms at one repeat per 50 ms are 40 overs; the enter is not counted.
  EXPECT_EQ(std::count_if(t->calls.begin(), t->calls.end(), [](const Call& c) { return c.what == "over"; }), 40);
  EXPECT_EQ(t->Names().find("leave"), std::string::npos);
  t->calls.clear();
  Backend().SetDesktopPointer(POINT(10, 10), false);
  winsys::AdvanceClock(1000);
  // No over comes before the leave, so the repeats stop as soon as the button is up.
  EXPECT_EQ(t->Names(), "leave");
  // The target has already been left, so the drop must send it a fresh enter first.
  EXPECT_EQ(winsys::DesktopDragDrop(offer, POINT(12, 10), 0, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(t->Names(), "leave enter drop");
  EXPECT_EQ(t->calls.back().pt, POINT(12, 10));
}

TEST_F(DragDropTest, OurDragLeavesForAnotherProgramWhichAnswersTakesTheDataOrRefuses) {
  HWND a = Top(0, 0, 200, 200);
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  struct Case {
    const char* name;
    bool ctrl;
    bool refuses;
    DWORD effect;
    // The effects the source hears for the first four moves: the start over our window, two moves
    // over the other program, and the return to ours, where the target again answers 3.
    std::vector<DWORD> feedback;
  } cases[] = {
      {"a move", false, false, DROPEFFECT_MOVE, {3, DROPEFFECT_MOVE, DROPEFFECT_MOVE, 3}},
      {"a copy with Ctrl", true, false, DROPEFFECT_COPY, {3, DROPEFFECT_COPY, DROPEFFECT_COPY, 3}},
      {"a refusal", false, true, DROPEFFECT_NONE, {3, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winsys::HeadlessBackend::DesktopPeer peer;
    peer.rect = RECT(400, 0, 600, 200);
    peer.accepts = {"UTF8_STRING", "text/rtf"};
    // The other program's answer: nothing if it refuses, copy if Ctrl is held or a move is not
    // allowed, and a move otherwise.
    peer.rule = [refuses = c.refuses](DWORD keys, DWORD allowed) -> DWORD {
      if (refuses) return 0;
      return (keys & MK_CONTROL) || !(allowed & DROPEFFECT_MOVE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    };
    Backend().SetDesktopPeer(peer);
    t->calls.clear();
    // Our data object with text and rich text, as a grid's drag holds them.
    OlePtr<IDataObject> data = winsys::CreateDesktopDragData(std::make_shared<PeerOffer>(
        winsys::TransferData{{{"UTF8_STRING", "a\tb\nЖ"}, {"text/rtf", "{\\rtf1 q}"}}}));
    OlePtr<RecordingSource> source(new RecordingSource);
    winsys::headless::MouseDown(a, POINT(10, 10));
    // Pressed before the loop starts, so every answer of the case sees Ctrl. It is released after
    // the drag, or it would carry over into the next case.
    if (c.ctrl) winsys::KeyEvent(VK_CONTROL, true, false);
    Backend().QueueInput([] { Move(POINT(450, 20)); });  // over the other program
    Backend().QueueInput([] { Move(POINT(460, 20)); });
    Backend().QueueInput([] { Move(POINT(50, 50)); });    // back over ours
    Backend().QueueInput([] { Move(POINT(470, 30)); });   // and out again
    Backend().QueueInput([] { Release(POINT(470, 30)); });
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    if (c.ctrl) winsys::KeyEvent(VK_CONTROL, false, false);
    EXPECT_EQ(effect, c.effect);
    const auto* p = Backend().Peer();
    ASSERT_NE(p, nullptr);
    // One answer for each move over the peer's rectangle, at x 450, 460 and 470; the move to (50,
    // 50) goes to our own target.
    EXPECT_EQ(p->answers.size(), 3u);
    // It left once when the drag came back over our window, and once more on a refused drop.
    EXPECT_EQ(p->leaves, c.refuses ? 2 : 1);
    EXPECT_EQ(t->Names(), "enter leave enter leave");
    // Only the first four entries are compared. The minimum keeps the range valid if fewer came,
    // and the comparison then fails instead of reading past the end.
    std::vector<DWORD> feedback(source->feedback.begin(), source->feedback.begin() + std::min<std::size_t>(4, source->feedback.size()));
    EXPECT_EQ(feedback, c.feedback);
    if (c.refuses) {
      EXPECT_TRUE(p->dropped.empty());
    } else {
      // Text leaves with LF line ends, rich text as it is.
      EXPECT_EQ(p->dropped, (std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "a\tb\nЖ"},
                                                                             {"text/rtf", "{\\rtf1 q}"}}));
    }
  }
}

// The other program takes its time over our drop: timers and painting go on meanwhile, the drag's
// input does not, and the drag's effect is the one the program tells once it is done.
TEST_F(DragDropTest, ADropOnAnotherProgramWaitsWithoutStoppingTimersOrPainting) {
  HWND a = Top(0, 0, 200, 200);
  winsys::HeadlessBackend::DesktopPeer peer;
  peer.rect = RECT(400, 0, 600, 200);
  peer.accepts = {"UTF8_STRING"};
  peer.rule = [](DWORD, DWORD) -> DWORD { return DROPEFFECT_MOVE; };
  // The peer needs this long to finish a drop, in milliseconds of the test clock.
  peer.takesMs = 1000;
  Backend().SetDesktopPeer(peer);
  // The timer callback is a plain function pointer and cannot capture, so the counter is static.
  // It is set back by hand because a static keeps its value when the test runs again in the same
  // process.
  static int ticks = 0;
  ticks = 0;
  // Each tick asks for a repaint.
  SetTimer(a, 7, 100, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    ++ticks;
    InvalidateRect(hwnd, nullptr, FALSE);
  });
  OlePtr<IDataObject> data =
      winsys::CreateDesktopDragData(std::make_shared<PeerOffer>(winsys::TransferData{{{"UTF8_STRING", "x"}}}));
  OlePtr<RecordingSource> source(new RecordingSource);
  // Counts the WM_PAINT messages logged for this window, which shows that the ticks' repaint
  // requests were served.
  auto paints = [&] { return std::count_if(log.begin(), log.end(), [&](const Logged& l) { return l.hwnd == a && l.msg == WM_PAINT; }); };
  int ticksAtDrop = 0;
  long paintsAtDrop = 0;
  std::int64_t droppedAt = 0;
  winsys::headless::MouseDown(a, POINT(10, 10));
  Backend().QueueInput([] { Move(POINT(450, 20)); });
  Backend().QueueInput([] { Move(POINT(460, 20)); });
  // Notes the counters at the moment of release, so that only what happens while the peer is busy
  // is measured.
  Backend().QueueInput([&] {
    Release(POINT(460, 20));
    ticksAtDrop = ticks;
    paintsAtDrop = paints();
    droppedAt = winsys::Now();
  });
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_GE(winsys::Now() - droppedAt, 1000);
  // 1000 ms hold ten ticks of 100 ms; one less is accepted, as the release need not fall on a
  // tick.
  EXPECT_GE(ticks - ticksAtDrop, 9);
  EXPECT_GE(paints() - paintsAtDrop, 9);
  ASSERT_NE(Backend().Peer(), nullptr);
  EXPECT_EQ(Backend().Peer()->dropped, (std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "x"}}));
  KillTimer(a, 7);
}

// Works on strings alone, so it needs neither the fixture nor OLE.
TEST(TransferTest, UriListsNameLocalFilesOnly) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> files;
  } cases[] = {
      {"escapes and CR LF", "file:///tmp/a%20b%D0%96.csv\r\nfile:///x\r\n", {"/tmp/a bЖ.csv", "/x"}},
      {"localhost, comments, other schemes", "# c\nfile://localhost/etc/p\nhttp://h/x\nfile://host/y\n", {"/etc/p"}},
      {"a broken escape stays, a zero drops the name", "file:///a%2\nfile:///b%00c\nfile:///%zz", {"/a%2", "/%zz"}},
      {"no line end, blank lines", "\n\nfile:///last", {"/last"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected lists fix the rules: escaped bytes are decoded, so %D0%96 becomes one UTF-8
    // letter, an escape without two hex digits stays as written, and a name with an encoded zero
    // is left out altogether.
    EXPECT_EQ(winsys::FilesOfUriList(c.list), c.files);
  }
  // The round trip needs escaping on the way out: a raw line feed would end the entry, and a raw
  // percent sign could be read as the start of an escape.
  const std::vector<std::string> names = {"/tmp/пробел и %.txt", "/a\nb#c?d"};
  EXPECT_EQ(winsys::FilesOfUriList(winsys::UriListOfFiles(names)), names);
}

}  // namespace
