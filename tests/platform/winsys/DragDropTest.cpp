// The drag manager: OLE start-up counting, drop-target registration, the modal drag loop driven by
// scripted input, and drops that other programs hand over.
#include <cstring>

#include "WinSysFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/Ole.h"

namespace {

struct Call {
  std::string what;
  DWORD keys = 0;
  POINT pt;
};

// A target that records its calls and answers with the effect it is told.
class RecordingTarget : public TInterfacedObject, public IDropTarget {
 public:
  std::vector<Call> calls;
  DWORD answer = DROPEFFECT_MOVE | DROPEFFECT_COPY;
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
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    queries.emplace_back(escape, keys);
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

class DragDropTest : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  }
  void TearDown() override {
    WinSysTest::TearDown();
    OleUninitialize();
  }
  winsys::HeadlessBackend& Backend() { return *winsys::Headless(); }
  static void Move(POINT p) { winsys::MouseMove(p); }
  static void Release(POINT p) { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p); }
};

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
  OleUninitialize();
  EXPECT_EQ(RegisterDragDrop(w, t.get()), CO_E_NOTINITIALIZED);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(RegisterDragDrop(w, t.get()), S_OK);
  EXPECT_EQ(RegisterDragDrop(w, t.get()), DRAGDROP_E_ALREADYREGISTERED);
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
  tb->answer = DROPEFFECT_COPY;
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "abc");
  OlePtr<RecordingSource> source(new RecordingSource);

  winsys::headless::MouseDown(a, POINT(10, 10));
  Backend().QueueInput([] { Move(POINT(60, 60)); });  // over the child: the parent's target
  Backend().QueueInput([] { Move(POINT(70, 60)); });
  Backend().QueueInput([] { Move(POINT(350, 20)); });  // over the second window
  Backend().QueueInput([] { winsys::KeyEvent(VK_CONTROL, true, false); });
  Backend().QueueInput([] { Release(POINT(350, 20)); });
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  (void)inner;

  // The drag starts over the first window; the child's moves go to its parent's target.
  EXPECT_EQ(ta->Names(), "enter over over leave");
  EXPECT_EQ(ta->calls[0].pt, POINT(10, 10));
  EXPECT_EQ(ta->calls[1].pt, POINT(60, 60));
  EXPECT_EQ(ta->calls[1].keys, static_cast<DWORD>(MK_LBUTTON));
  EXPECT_EQ(tb->Names(), "enter over drop");
  EXPECT_EQ(tb->calls[1].keys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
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
  SetTimer(a, 1, 100, nullptr);
  winsys::headless::MouseDown(a, POINT(10, 10));
  Backend().QueueInput([] { Move(POINT(20, 20)); });
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "x");
  OlePtr<RecordingSource> source(new RecordingSource);
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_MOVE, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(ticks, 2);
  // The move, then the target hears again every 50 ms while the mouse rests (at 50, 100 and 150;
  // the Esc came with the window's timer at 200).
  EXPECT_EQ(t->Names(), "enter over over over over leave");
  EXPECT_EQ(t->calls[4].pt, POINT(20, 20));
  ASSERT_FALSE(source->queries.empty());
  EXPECT_TRUE(source->queries.back().first);
  EXPECT_EQ(Backend().Cursor(), winsys::CursorShape::Arrow);
}

TEST_F(DragDropTest, APressRightAfterADragIsNoDoubleClick) {
  HWND a = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, 0, "RecorderDbl");
  OlePtr<RecordingTarget> t(new RecordingTarget);
  ASSERT_EQ(RegisterDragDrop(a, t.get()), S_OK);
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "x");
  OlePtr<RecordingSource> source(new RecordingSource);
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
  auto look = [&] { seen.emplace_back(Backend().CursorImageId(), Backend().Cursor()); };
  Backend().QueueInput([&] { look(); Move(POINT(20, 20)); });
  Backend().QueueInput([&] { look(); Move(POINT(600, 600)); });
  Backend().QueueInput([&] { look(); Release(POINT(600, 600)); });
  OlePtr<IDataObject> data = winsys::CreateDesktopDropData({}, "x");
  OlePtr<RecordingSource> source(new RecordingSource);
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.get(), source.get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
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
  ASSERT_GE(hdrop.size(), sizeof(DROPFILES));
  DROPFILES header;
  std::memcpy(&header, hdrop.data(), sizeof header);
  EXPECT_TRUE(header.fWide);
  std::u16string names((hdrop.size() - header.pFiles) / 2, u'\0');
  std::memcpy(names.data(), hdrop.data() + header.pFiles, names.size() * 2);
  EXPECT_EQ(names, std::u16string(u"/tmp/DATA.CSV\0/tmp/б.txt\0\0", 26));
  EXPECT_TRUE(Block(t->dropped.get(), CF_TEXT).empty());

  t->calls.clear();
  winsys::headless::DropTextFromDesktop(POINT(30, 40), "Привет");
  EXPECT_EQ(t->Names(), "enter over drop");
  std::vector<char> text = Block(t->dropped.get(), CF_TEXT);
  EXPECT_EQ(std::string(text.data()), "Привет"_a);
  std::vector<char> wide = Block(t->dropped.get(), CF_UNICODETEXT);
  EXPECT_EQ(wide.size(), 14u);
  const FORMATETC files{CF_HDROP};
  EXPECT_EQ(t->dropped->QueryGetData(&files), DV_E_FORMATETC);

  t->calls.clear();
  t->answer = DROPEFFECT_NONE;
  winsys::headless::DropTextFromDesktop(POINT(30, 40), "x");
  EXPECT_EQ(t->Names(), "enter leave");
  t->calls.clear();
  winsys::headless::DropTextFromDesktop(POINT(900, 900), "x");  // over no window
  EXPECT_TRUE(t->calls.empty());
}

}  // namespace
