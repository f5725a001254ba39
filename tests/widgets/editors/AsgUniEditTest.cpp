// The Unicode edit, memo and edit with button on their Unicode windows: text beyond the code page
// set, typed, committed by an input method, selected, undone and kept across windows; the 8-bit
// key handling above them; the trap.
#include <unistd.h>

#include <functional>
#include <string>

#include "EditorsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/editors/AsgUniEdit.h"
#include "widgets/editors/EditorsRegistration.h"

namespace {

const WideString kMixed = u"Ωμέγα ✓ 日本";

class UniEditTest : public EditorsTest {
 protected:
  // Each Unicode editor, made by the same call, for the behaviours they share.
  struct Kind {
    const char* name;
    std::function<TCustomEdit*(TComponent*)> make;
  };
  static std::vector<Kind> Kinds() {
    return {{"edit", [](TComponent* o) -> TCustomEdit* { return new TAsgUniEdit(o); }},
            {"memo", [](TComponent* o) -> TCustomEdit* { return new TAsgUniMemo(o); }},
            {"edit button", [](TComponent* o) -> TCustomEdit* { return new TAsgUniEditBtn(o); }}};
  }
  static WideString TextOf(TCustomEdit* e) { return GetUniText(e); }
  TCustomEdit* Place(TCustomEdit* e) {
    e->SetParent(form);
    e->SetBounds(10, 10, 220, e->Height());
    Pump();
    return e;
  }
  void Type(const std::string& utf8) { edittest::Play(utf8); }
};

TEST_F(UniEditTest, TextBeyondTheCodePageReadsBackExactly) {
  for (auto& k : Kinds()) {
    SCOPED_TRACE(k.name);
    // Set before the window exists, then shown by it.
    TCustomEdit* e = k.make(form);
    SetUniText(e, kMixed);
    EXPECT_FALSE(e->HandleAllocated());
    EXPECT_EQ(TextOf(e), kMixed);
    Place(e);
    ASSERT_TRUE(IsWindowUnicode(e->Handle()));
    EXPECT_EQ(TextOf(e), kMixed);
    EXPECT_EQ(e->GetText(), WideToAnsi(kMixed));
    // The window's own wide text calls see the same.
    std::vector<char16_t> buf(64);
    EXPECT_EQ(GetWindowTextW(e->Handle(), buf.data(), 64), int(kMixed.size()));
    EXPECT_EQ(WideString(buf.data()), kMixed);
    // The 8-bit text replaces it with its own characters.
    e->SetText("Привет"_a);
    EXPECT_EQ(TextOf(e), u"Привет");
    SetUniText(e, u"日本");
    e->SetText("??");
    EXPECT_EQ(TextOf(e), u"??");
    delete e;
  }
}

TEST_F(UniEditTest, TypedTextAndTheEightBitKeyHandlers) {
  auto* e = static_cast<TAsgUniEdit*>(Place(new TAsgUniEdit(form)));
  e->SetFocus();
  Pump();
  std::vector<unsigned char> seen;
  e->OnKeyPress = [&](TObject*, char& Key) {
    seen.push_back(static_cast<unsigned char>(Key));
    if (Key == 'q') Key = 0;                                 // cleared: stops it
    if (static_cast<unsigned char>(Key) == 255 && seen.size() == 1) Key = 0;  // the first one above U+00FF
    if (Key == 'r') Key = 'R';                               // replaced: the replacement goes in
  };
  Type("ж");
  EXPECT_EQ(TextOf(e), u"");
  Type("Ωq r 日\U0001D11E");
  EXPECT_EQ(TextOf(e), u"Ω R 日\U0001D11E");
  // 255 for every unit above U+00FF, the code for the others.
  std::vector<unsigned char> expected = {255, 255, 'q', ' ', 'r', ' ', 255, 255, 255};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(e->GetText(), "? R ???");
}

TEST_F(UniEditTest, InputMethodResultArrivesAsThatManyCharactersInOrder) {
  auto* e = static_cast<TAsgUniEdit*>(Place(new TAsgUniEdit(form)));
  e->SetFocus();
  Pump();
  int keys = 0;
  e->OnKeyPress = [&](TObject*, char&) { ++keys; };
  winsys::ImeResultEvent("日本語");
  Pump();
  EXPECT_EQ(TextOf(e), u"日本語");
  EXPECT_EQ(keys, 3);
  // An 8-bit window gets the same result converted.
  auto* plain = new TEdit(form);
  plain->SetParent(form);
  plain->SetTop(60);
  plain->SetFocus();
  Pump();
  winsys::ImeResultEvent("ёж");
  Pump();
  EXPECT_EQ(plain->GetText(), "ёж"_a);
}

TEST_F(UniEditTest, InputMethodWindowFollowsTheCaret) {
  auto* e = static_cast<TAsgUniEdit*>(Place(new TAsgUniEdit(form)));
  e->SetFocus();
  Pump();
  Type("日本");
  auto* backend = winsys::Headless();
  EXPECT_EQ(backend->TextInputWindow(), form->Handle());
  // The caret's place in the form's window: behind the second glyph.
  TPoint caret = e->PosFromChar(2);
  POINT p = e->ClientToScreen(caret);
  RECT fr;
  GetWindowRect(form->Handle(), &fr);
  RECT r = backend->TextInputRect();
  EXPECT_EQ(r.left, p.x - fr.left);
  EXPECT_EQ(r.top, p.y - fr.top);
  EXPECT_EQ(r.bottom - r.top, e->LineHeight());
}

TEST_F(UniEditTest, SelectionUndoAndClipboardKeepWideText) {
  auto* e = static_cast<TAsgUniEdit*>(Place(new TAsgUniEdit(form)));
  e->SetUnicodeText(u"αβγδε");
  e->SetSelStart(1);
  e->SetSelLength(2);
  EXPECT_EQ(e->GetUnicodeSelText(), u"βγ");
  e->SetUnicodeSelText(u"Ω");
  EXPECT_EQ(TextOf(e), u"αΩδε");
  EXPECT_FALSE(e->CanUndo());  // the replacement cannot be undone

  e->SetFocus();
  Pump();
  e->SelectAll();
  Type("x");
  EXPECT_EQ(TextOf(e), u"x");
  edittest::Press('Z', false, true);
  EXPECT_EQ(TextOf(e), u"αΩδε");

  e->SetSelStart(1);
  e->SetSelLength(2);
  edittest::Press('C', false, true);
  e->SetSelStart(4);
  edittest::Press('V', false, true);
  EXPECT_EQ(TextOf(e), u"αΩδεΩδ");
  EXPECT_EQ(WideClipboardText(), u"Ωδ");
}

TEST_F(UniEditTest, WideTextOutlivesNewWindows) {
  auto* m = static_cast<TAsgUniMemo*>(Place(new TAsgUniMemo(form)));
  m->SetFocus();
  Pump();
  Type("Ωμέγα 日本");
  HWND first = m->Handle();
  m->SetWordWrap(true);
  Pump();
  EXPECT_NE(m->Handle(), first);
  EXPECT_TRUE(IsWindowUnicode(m->Handle()));
  EXPECT_EQ(TextOf(m), u"Ωμέγα 日本");
  m->SetScrollBars(ssVertical);
  Pump();
  EXPECT_EQ(TextOf(m), u"Ωμέγα 日本");
  // Typing goes on in the new window.
  m->SetFocus();
  m->SetSelStart(int(TextOf(m).size()));
  Type("✓");
  EXPECT_EQ(TextOf(m), u"Ωμέγα 日本✓");
}

TEST_F(UniEditTest, TheTrapSitsOnTheWideClassWindow) {
  auto* e = static_cast<TAsgUniEdit*>(Place(new TAsgUniEdit(form)));
  EXPECT_EQ(UniTrapPropName(), AnsiString("WinControlTrap.UnicodeClass.") + std::to_string(getpid()));
  char cls[64] = {};
  GetClassName(e->Handle(), cls, 64);
  EXPECT_STREQ(cls, "EDIT.UnicodeClass");
  EXPECT_NE(GetProp(e->Handle(), UniTrapPropName().c_str()), nullptr);
  HWND old = e->Handle();
  e->RecreateWnd();
  Pump();
  EXPECT_NE(e->Handle(), old);
  EXPECT_NE(GetProp(e->Handle(), UniTrapPropName().c_str()), nullptr);
  // A text message the library sends itself with an 8-bit buffer is converted on the way.
  SetUniText(e, u"ёлка 日");
  char buf[32] = {};
  e->Perform(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(AnsiString(buf), "ёлка ?"_a);
  e->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ёж"_a.c_str()));
  EXPECT_EQ(TextOf(e), u"Ёж");
}

TEST_F(UniEditTest, WideGlyphsAreMeasuredAsDrawn) {
  auto* e = static_cast<TAsgUniEdit*>(Place(new TAsgUniEdit(form)));
  e->SetUnicodeText(u"日本??");
  // Two CJK glyphs take more room than two question marks.
  int cjk = e->PosFromChar(2).x - e->PosFromChar(0).x;
  int ascii = e->PosFromChar(4).x - e->PosFromChar(2).x;
  EXPECT_GT(cjk, ascii);
  // The caret lands where a click puts it, between the two glyphs.
  EXPECT_EQ(e->CharFromPos(TPoint(e->PosFromChar(1).x + 1, 3)), 1);
}

TEST_F(UniEditTest, MemoAndEditButtonDefaults) {
  auto* m = new TAsgUniMemo(form);
  EXPECT_EQ(m->Width(), 200);
  EXPECT_EQ(m->Height(), 100);
  EXPECT_FALSE(m->GetWordWrap());
  EXPECT_EQ(m->GetScrollBars(), ssNone);
  EXPECT_EQ(m->GetFont()->GetCharset(), 255);
  Place(m);
  LRESULT code = m->Perform(WM_GETDLGCODE);
  EXPECT_FALSE(code & DLGC_WANTTAB);
  EXPECT_FALSE(code & DLGC_WANTALLKEYS);
  // WordWrap is stored only when False, with the wide text.
  RegisterEditorsClasses();
  m->SetName("Memo");
  m->SetUnicodeText(u"Ωμέγα");
  AnsiString text = ComponentToText(m);
  EXPECT_NE(text.find("WordWrap = False"), AnsiString::npos) << text;
  auto* back = new TAsgUniMemo(form);
  TextToComponent(text, back);
  EXPECT_EQ(back->GetUnicodeText(), u"Ωμέγα");
  m->SetWordWrap(true);
  EXPECT_EQ(ComponentToText(m).find("WordWrap"), AnsiString::npos);

  auto* b = new TAsgUniEditBtn(form);
  EXPECT_EQ(b->GetUnicodeText(), u"");
  EXPECT_EQ(b->GetButtonWidth(), 18);
  Place(b);
  std::vector<TObject*> senders;
  b->OnClickBtn = [&](TObject* s) { senders.push_back(s); };
  b->SetFocus();
  Pump();
  Type("日");
  b->SetEditorEnabled(false);
  Type("本");
  edittest::Press(VK_F4);
  EXPECT_EQ(b->GetUnicodeText(), u"日");
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], b);
}

}  // namespace
