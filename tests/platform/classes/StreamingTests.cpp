/*
 * Checks that components survive being written and read in the text and the binary form, and that
 * bad input is refused without leaving traces. MakeForm builds a small form tree and Fill gives
 * its button values away from the defaults; the round trip writes that tree, reads it into a fresh
 * form and compares. Later tests read forms from compiled-in resources along the class chain, and
 * cover sub-components and design positions. A reader starts at the stream's current position, so
 * a stream that was just written has to be rewound first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestComponents.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StrUtils.h"

namespace {

// The reader turns a class name in a stream into a class through this registry, so a class has to
// be registered before a stream may create a child or a root of it. A root passed in by the caller
// needs no entry: TStateProbe and THost are read that way.
struct Registered {
  Registered() { RegisterClasses<TTestWidget, TTestControl, TTestForm>(); }
};
// A namespace-scope object, so its constructor registers the classes before the tests start.
const Registered registered;

// Long enough to be split over several lines of the text form, with quotes and line ends inside.
AnsiString LongHint() {
  AnsiString s;
  // Thirty pieces of five characters make 150. The last character of a piece is a line feed for i
  // = 0, 3, 6 and so on, ten in all, and an x otherwise.
  for (int i = 0; i < 30; ++i) s += "ab'c" + AnsiString(1, static_cast<char>(i % 3 == 0 ? '\n' : 'x'));
  return s;
}

// Sets every property of w away from its default.
void Fill(TTestWidget* w, TTestForm* form) {
  w->SetWidth(-5);
  // Does not fit a signed 32-bit integer, so a form that stored it as one would bring back a
  // negative number.
  w->SetMask(0xFFFFFFF0u);
  // Minus two to the 40th needs more than 32 bits.
  w->SetBig(-(Int64(1) << 40));
  w->SetVisible(false);
  w->SetAlign(taCenter);
  w->SetOptions({toItalic, toShadow});
  w->SetPasswordChar('*');
  w->SetCaption("Порт 'COM1'\r\nзанят"_a);
  // U+0416 and U+2116 need a 16-bit unit, while U+00E9 and U+0088 would fit in eight bits, so both
  // sorts have to survive in one string.
  w->SetWideText(u"Ж\u2116 x\u00E9\u0088");
  w->SetRatio(0.1);
  w->SetStamp(45000.75);
  w->SetColor(static_cast<TColor>(0x00D2BDB6));
  w->SetShortCut(static_cast<TShortCut>(scCtrl + 'S'));
  w->GetFont()->SetName("Segoe UI");
  w->GetFont()->SetSize(11);
  w->GetFont()->SetColor(clInfoText);
  w->GetLines()->Add("first");
  w->GetLines()->Add("");
  w->GetLines()->Add("третья"_a);
  // The length is given because the data begins with a zero byte, at which a plain C string would
  // end.
  w->GetPicture()->Bytes = std::string("\x00\x01\xFEGIF8", 7);
  // The values need 8, more than 16 and more than 32 bits, and one name is empty, so that
  // differently sized numbers and an empty string pass through the custom data.
  w->GetPicture()->Tags = {{"alpha", 1}, {"beta", -70000}, {"", 1ll << 40}};
  auto* i = w->GetItems()->Add();
  i->SetCaption("one");
  w->GetItems()->Add()->SetWidth(12);
  w->SetHint(LongHint());
  // Needs a component named Button1 on the form already. In MakeForm that is w itself, so the
  // reference points back to its own holder until MakeForm replaces it.
  w->SetBuddy(form->Button1);
  // Binding by name keeps the handler's name with the event. A function assigned in code has none
  // and would not be written.
  BindEvent(w, GetPropInfo(w, "OnClick"), form, "Button1Click");
  BindEvent(w, GetPropInfo(w, "OnChanging"), form, "Button1Changing");
}

void ExpectFilled(TTestWidget* w, TTestForm* form) {
  EXPECT_EQ(w->GetWidth(), -5);
  EXPECT_EQ(w->GetMask(), 0xFFFFFFF0u);
  EXPECT_EQ(w->GetBig(), -(Int64(1) << 40));
  EXPECT_FALSE(w->GetVisible());
  EXPECT_EQ(w->GetAlign(), taCenter);
  EXPECT_TRUE(w->GetOptions() == (TTestOptions{toItalic, toShadow}));
  EXPECT_EQ(w->GetPasswordChar(), '*');
  EXPECT_EQ(w->GetCaption(), "Порт 'COM1'\r\nзанят"_a);
  EXPECT_EQ(w->GetWideText(), u"Ж\u2116 x\u00E9\u0088");
  // Compared exactly: 0.1 has no exact binary value, so the text form must carry enough digits to
  // give back the same double.
  EXPECT_EQ(w->GetRatio(), 0.1);
  EXPECT_EQ(w->GetStamp(), 45000.75);
  EXPECT_EQ(w->GetColor(), static_cast<TColor>(0x00D2BDB6));
  EXPECT_EQ(w->GetShortCut(), scCtrl + 'S');
  EXPECT_EQ(w->GetFont()->GetName(), "Segoe UI");
  EXPECT_EQ(w->GetFont()->GetSize(), 11);
  EXPECT_EQ(w->GetFont()->GetColor(), clInfoText);
  ASSERT_EQ(w->GetLines()->Count(), 3);
  EXPECT_EQ(w->GetLines()->Strings(2), "третья"_a);
  EXPECT_EQ(w->GetPicture()->Bytes, std::string("\x00\x01\xFEGIF8", 7));
  EXPECT_EQ(w->GetPicture()->Tags, (std::vector<std::pair<AnsiString, Int64>>{{"alpha", 1}, {"beta", -70000}, {"", 1ll << 40}}));
  ASSERT_EQ(w->GetItems()->Count(), 2);
  EXPECT_EQ(w->GetItems()->Items(0)->GetCaption(), "one");
  EXPECT_EQ(w->GetItems()->Items(1)->GetWidth(), 12);
  EXPECT_EQ(w->GetHint(), LongHint());
  EXPECT_EQ(w->GetBuddy(), form->Button1);
  // The name alone does not prove a working link, so the events are also fired below and the
  // form's own record of calls is compared.
  EXPECT_EQ(GetEventName(w, "OnClick"), "Button1Click");
  ASSERT_TRUE(w->OnClick);
  form->Calls.clear();
  w->OnClick(w);
  // Passed by reference. The bound handler has to set it to false, which shows that the argument
  // reaches the form's method and comes back.
  bool allow = true;
  w->OnChanging(w, 12, allow);
  EXPECT_FALSE(allow);
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"Button1Click " + std::string(w->Name()), "Changing 12"}));
}

// A form with a panel holding a widget, a button and a non-visual component.
std::unique_ptr<TTestForm> MakeForm() {
  // The form owns the three components, which settles their lifetime and makes them findable by
  // name. The parent settles nesting: Button1 is written inside Panel1 although the form owns it.
  auto form = std::make_unique<TTestForm>(nullptr);
  form->SetName("Form1");
  auto* panel = new TTestControl(form.get());
  panel->SetName("Panel1");
  panel->SetParent(form.get());
  auto* button = new TTestControl(form.get());
  button->SetName("Button1");
  button->SetParent(panel);
  auto* timer = new TTestWidget(form.get());
  timer->SetName("Timer1");
  // Runs after SetName, because Fill looks the button up as form->Button1, and before SetBuddy,
  // because Fill sets that reference too.
  Fill(button, form.get());
  // Timer1 does not exist yet when the reader meets this reference, so it has to be remembered and
  // resolved once the tree has been read.
  button->SetBuddy(timer);  // a reference to a component written after this one
  panel->SetCaption("Panel");
  return form;
}

TEST(Streaming, NewComponentsWriteNoDefaults) {
  TTestWidget w(nullptr);
  w.SetName("W");
  EXPECT_EQ(ComponentToText(&w), "object W: TTestWidget\r\nend\r\n");
  w.SetWidth(101);
  w.SetHint("auto");  // not stored
  // Of a nested object only the changed part is written, under a dotted name: Font.Size appears
  // and the rest of the font does not.
  w.GetFont()->SetSize(9);
  EXPECT_EQ(ComponentToText(&w), "object W: TTestWidget\r\n  Width = 101\r\n  Font.Size = 9\r\nend\r\n");
}

TEST(Streaming, TextFormOfEveryKind) {
  TTestForm form(nullptr);
  form.SetName("F");
  auto* w = new TTestWidget(&form);
  w->SetName("W");
  w->SetVisible(false);
  w->SetAlign(taRight);
  // The empty set still appears as [], because it differs from the default.
  w->SetOptions({});
  // The quote is doubled inside the quoted text, while the tab interrupts it and is written as its
  // code: 'a''b'#9'c'.
  w->SetCaption("a'b\tc");
  w->SetColor(clRed);
  w->SetRatio(2);
  w->GetLines()->Add("x");
  w->GetPicture()->Bytes = "\x0A\xFF";
  w->GetItems()->Add()->SetCaption("i");
  BindEvent(w, GetPropInfo(w, "OnClick"), &form, "Button1Click");
  // W never gets a parent and is still nested in F, because F owns it.
  EXPECT_EQ(ComponentToText(&form),
            "object F: TTestForm\r\n"
            "  object W: TTestWidget\r\n"
            "    Visible = False\r\n"
            "    Align = taRight\r\n"
            "    Options = []\r\n"
            "    Caption = 'a''b'#9'c'\r\n"
            "    Ratio = 2.0\r\n"
            "    Color = clRed\r\n"
            "    Lines.Strings = (\r\n"
            "      'x')\r\n"
            "    Picture.Data = {\r\n"
            "      0AFF}\r\n"
            "    Items = <\r\n"
            "      item\r\n"
            "        Caption = 'i'\r\n"
            "      end>\r\n"
            "    OnClick = Button1Click\r\n"
            "  end\r\n"
            "end\r\n");
}

// The parameter picks the form: true for text, false for binary.
class RoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(RoundTrip, EveryPropertyKindComesBackThroughBothForms) {
  bool text = GetParam();
  auto form = MakeForm();
  TMemoryStream stream;
  if (text)
    WriteComponentText(&stream, form.get());
  else
    WriteComponent(&stream, form.get());
  // Writing left the position at the end, where a read would find nothing.
  stream.SetPosition(0);
  TTestForm copy(nullptr);
  if (text)
    ReadComponentText(&stream, &copy);
  else
    ReadComponent(&stream, &copy);
  // The reader must stop exactly at the end of its component. Reading too far would spoil streams
  // that hold several in a row.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Name(), "Form1");
  ASSERT_NE(copy.Button1, nullptr);
  ASSERT_NE(copy.Panel1, nullptr);
  ASSERT_NE(copy.Timer1, nullptr);
  EXPECT_EQ(copy.Button1->ClassName(), "TTestControl");
  // The parent is restored from the nesting in the stream, since no property names it.
  EXPECT_EQ(static_cast<TTestControl*>(copy.Button1)->Parent(), copy.Panel1);
  EXPECT_EQ(copy.Panel1->Parent(), &copy);
  EXPECT_EQ(copy.Panel1->GetCaption(), "Panel");
  EXPECT_EQ(copy.ComponentCount(), 3);
  // The reference set last in MakeForm wins over the one Fill made.
  EXPECT_EQ(copy.Button1->GetBuddy(), copy.Timer1);
  // ExpectFilled wants the reference Fill made, but the stream carried Timer1. The source form
  // gets the same change before the two texts are compared.
  copy.Button1->SetBuddy(copy.Button1);
  ExpectFilled(copy.Button1, &copy);
  // Writing the copy gives the same content.
  form->Button1->SetBuddy(form->Button1);
  copy.Button1->SetBuddy(copy.Button1);
  EXPECT_EQ(ComponentToText(&copy), ComponentToText(form.get()));
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Text" : "Binary"; });

TEST(Streaming, TextAndBinaryConvertIntoEachOtherLosslessly) {
  auto form = MakeForm();
  AnsiString text = ComponentToText(form.get());
  TStringStream in(text), binary;
  // The converted text has to match, byte for byte, what the component writes directly in binary.
  ObjectTextToBinary(&in, &binary);
  TMemoryStream direct;
  WriteComponent(&direct, form.get());
  // Equal sizes are asserted first, so that the memory comparison below cannot run past the end of
  // the shorter buffer.
  ASSERT_EQ(binary.Size(), direct.Size());
  EXPECT_EQ(0, std::memcmp(binary.DataString().data(), direct.Memory(), binary.DataString().size()));
  EXPECT_EQ(binary.DataString().substr(0, 4), "TPF0");
  binary.SetPosition(0);
  TStringStream back;
  ObjectBinaryToText(&binary, &back);
  EXPECT_EQ(back.DataString(), text);
}

TEST(Streaming, RecordsFollowEachOtherInOneStream) {
  // As a cell stream: unnamed records, each read where the previous one ended.
  TMemoryStream stream;
  for (int i = 0; i < 3; ++i) {
    TTestWidget record(nullptr);
    record.SetWidth(i);
    // The middle record has an empty caption and its neighbours 300 characters, more than a
    // one-byte length can count. A wrong length in either would make the next read start in the
    // wrong place.
    record.SetCaption(i == 1 ? AnsiString() : AnsiString(300, static_cast<char>('a' + i)));
    WriteComponent(&stream, &record);
  }
  stream.SetPosition(0);
  for (int i = 0; i < 3; ++i) {
    TTestWidget record(nullptr);
    ReadComponent(&stream, &record);
    EXPECT_EQ(record.GetWidth(), i);
    EXPECT_EQ(record.GetCaption().size(), i == 1 ? 0u : 300u);
  }
  EXPECT_EQ(stream.Position(), stream.Size());
  TTestWidget extra(nullptr);
  // At the end of the stream a further read raises and does not return an empty component.
  EXPECT_THROW(ReadComponent(&stream, &extra), EReadError);
}

TEST(Streaming, LoadedRunsInCreationOrderAfterTheWholeTree) {
  auto form = MakeForm();
  AnsiString text = ComponentToText(form.get());
  TestLog().clear();
  // With no instance passed, the reader creates the root from the class named in the text, and the
  // caller owns the result.
  std::unique_ptr<TComponent> copy(TextToComponent(text, nullptr));
  ASSERT_EQ(copy->ClassName(), "TTestForm");
  // The root comes first, then the components in the order the text creates them: Button1 right
  // after the panel that contains it, and Timer1 last.
  EXPECT_EQ(TestLog(), (std::vector<std::string>{"Loaded Form1", "Loaded Panel1", "Loaded Button1", "Loaded Timer1"}));
  for (int i = 0; i < copy->ComponentCount(); ++i) {
    EXPECT_FALSE(copy->Components(i)->ComponentState().Contains(csLoading));
    EXPECT_FALSE(copy->Components(i)->ComponentState().Contains(csReading));
  }
}

// Sees its state while its properties are read.
class TStateProbe : public TComponent {
  RK4T_CLASS(TStateProbe, TComponent)
 public:
  using TComponent::TComponent;
  int GetValue() const { return value_; }
  void SetValue(int v) {
    value_ = v;
    // Keeps the state of the moment the setter ran. The reader calls the setter, so this shows
    // what a property sees during loading, when its siblings may not have been read yet.
    seen = ComponentState();
  }
  RK4T_PROPERTY(Value).Default(0);
  TComponentState seen;

 private:
  int value_ = 0;
};
RK4T_PUBLISHED(TStateProbe)

TEST(Streaming, AUtf8TextWithByteOrderMarkIsConverted) {
  TTestWidget w(nullptr);
  TextToComponent("\xEF\xBB\xBFobject W: TTestWidget\n  Caption = 'Порт'\nend", &w);
  EXPECT_EQ(w.GetCaption(), "Порт"_a);
  TTestWidget v(nullptr);
  // Without the mark the text is taken to be in the 8-bit code page already, so the caption is
  // spliced in as an _a string.
  TextToComponent("object V: TTestWidget\n  Caption = '" + "Порт"_a + "'\nend", &v);
  EXPECT_EQ(v.GetCaption(), "Порт"_a);
}

TEST(Streaming, ReadingSetsLoadingAndReading) {
  TStateProbe probe(nullptr);
  TextToComponent("object P: TStateProbe\n Value = 3\nend", &probe);
  EXPECT_TRUE(probe.seen.Contains(csLoading));
  EXPECT_TRUE(probe.seen.Contains(csReading));
  // The loading mark must be gone once the read has returned, or the component would go on
  // behaving as if half read.
  EXPECT_FALSE(probe.ComponentState().Contains(csLoading));
  EXPECT_EQ(probe.GetValue(), 3);
}

TEST(Streaming, EventsBindByHandlerNameAndRefuseUnknownOrMismatched) {
  TTestForm form(nullptr);
  // The handler is written in lower case on purpose: it is found without regard to case, and
  // GetEventName below gives the declared spelling.
  TextToComponent(
      "object Form1: TTestForm\n"
      "  object Button1: TTestWidget\n"
      "    OnClick = button1click\n"
      "  end\n"
      "end\n",
      &form);
  ASSERT_NE(form.Button1, nullptr);
  form.Button1->OnClick(form.Button1);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"Button1Click Button1"}));
  EXPECT_EQ(GetEventName(form.Button1, "OnClick"), "Button1Click");
  // Set in code: not a named handler, so not written.
  form.Button1->OnClick = [](TObject*) {};
  EXPECT_EQ(GetEventName(form.Button1, "OnClick"), "");

  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object F: TTestForm\n  OnClick = NoSuchHandler\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n\n  OnClick = Button1Changing\nend", "Invalid property value on line 3"},
      {"object F: TTestForm\n  OnClick = 'Button1Click'\nend", "Invalid property value on line 2"},
  };
  for (const auto& c : cases) {
    TTestForm f(nullptr);
    try {
      TextToComponent(c.text, &f);
      ADD_FAILURE() << c.text;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The event stays unset after a refused binding.
    EXPECT_FALSE(f.OnClick);
  }
}

TEST(Streaming, BadTextIsRefusedWithItsLine) {
  // The cases fall into values of the wrong kind or range, unknown properties and classes, and
  // text that cannot be parsed.
  struct Case {
    // TTestFont is a class of the tests but not a component, so as a child it counts as not found.
    // Panel1 is refused as a TTestWidget because the form's member of that name wants a
    // TTestControl. The names B and b clash because case is ignored.
    const char* text;
    const char* message;
  } cases[] = {
      {"object F: TTestForm\n  Width = 'wide'\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Width = 5000000000\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Align = taNowhere\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Options = [toBold, toNothing]\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Visible = 1\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Ratio = 'x'\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Color = clNoSuch\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Items = 5\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Font = <>\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Picture.Data = 'x'\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Items = <\n    item\n      Colour = 1\n    end>\nend",
       "Property Colour does not exist on line 4"},
      {"object F: TTestForm\n  Font.Weight = 1\nend", "Property Font.Weight does not exist on line 2"},
      {"object F: TTestForm\n  Bogus.Size = 1\nend", "Property Bogus.Size does not exist on line 2"},
      {"object F: TTestForm\n  object B: TNoSuchClass\n  end\nend", "Class TNoSuchClass not found on line 2"},
      {"object F: TTestForm\n  object Button1: TTestFont\n  end\nend", "Class TTestFont not found on line 2"},
      {"object F: TTestForm\n  object Panel1: TTestWidget\n  end\nend",
       "Invalid property value: Panel1 is not a TTestControl on line 2"},
      {"object F: TTestForm\n  Picture.Tags = ((1 'x'))\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Picture.Tags = (('x' 1 2))\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  VisibleCount = 4\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  Left = 70000\nend", "Invalid property value on line 2"},
      {"object F: TTestForm\n  object Timer1: TTestWidget\n    Top = 'x'\n  end\nend",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  object 1B: TTestWidget\n  end\nend", "Invalid stream format on line 2"},
      {"object F: TTestForm\n  object B: TTestWidget\n  end\n  object b: TTestWidget\n  end\nend",
       "A component named b already exists on line 4"},
      {"object F: TTestForm\n  Caption = 'open\nend", "Invalid stream format on line 2"},
      {"object F: TTestForm\n  Width 5\nend", "Invalid stream format on line 2"},
      {"object F: TTestForm\n  Picture.Data = {0A0}\nend", "Invalid stream format on line 2"},
      {"object F: TTestForm\n  Caption = #70000\nend", "Invalid stream format on line 2"},
      {"object F: TTestForm\n  Width = 1\n", "Invalid stream format on line 3"},
      {"", "Invalid stream format on line 1"},
      {"thing F: TTestForm\nend", "Invalid stream format on line 1"},
  };
  for (const auto& c : cases) {
    TTestForm f(nullptr);
    try {
      // The root belongs to the caller. A failed read must leave it alive while undoing the
      // children made under it, which is what the checks below look at.
      TextToComponent(c.text, &f);
      ADD_FAILURE() << c.text;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
    // Nothing half-built stays behind, and no member points at a freed component.
    EXPECT_EQ(f.ComponentCount(), 0) << c.text;
    EXPECT_EQ(f.Button1, nullptr);
    EXPECT_FALSE(f.ComponentState().Contains(csLoading));
  }
}

TEST(Streaming, AFailureLateInTheTreeFreesWhatTheReadMade) {
  TestLog().clear();
  TTestForm f(nullptr);
  // The error sits in the last component, when the panel and the button already exist and the
  // button's Buddy still waits for Timer1. The reader has to free the components it made and drop
  // the waiting reference too.
  const char* text =
      "object F: TTestForm\n"
      "  object Panel1: TTestControl\n"
      "    object Button1: TTestControl\n"
      "      Buddy = Timer1\n"
      "    end\n"
      "  end\n"
      "  object Timer1: TTestWidget\n"
      "    Width = x\n"
      "  end\n"
      "end\n";
  EXPECT_THROW(TextToComponent(text, &f), EReadError);
  EXPECT_EQ(f.ComponentCount(), 0);
  EXPECT_EQ(f.Panel1, nullptr);
  EXPECT_EQ(f.Button1, nullptr);
  EXPECT_EQ(f.Timer1, nullptr);
  // The panel must also be off the form's list of controls, not just off the list of owned
  // components.
  EXPECT_TRUE(f.Controls().empty());
  EXPECT_TRUE(TestLog().empty());  // no Loaded for a failed read
  // A root the reader made itself goes as well (the leak checker watches this).
  EXPECT_THROW(TextToComponent(text, nullptr), EReadError);
}

// Takes the array by reference so that the length comes from its type. Zero bytes inside the data
// are kept.
template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
  // Leaves out the zero that ends the literal.
  return std::string(s, N - 1);
}

TEST(Streaming, AFailedReadIntoExistingComponentsKeepsThemAndClearsTheirState) {
  TTestForm f(nullptr);
  // Made by the test and not by the reader. The inherited entry in the text changes this component
  // and creates no second one, so the failure on Width must not free it.
  auto* panel = new TTestControl(&f);
  panel->SetName("Panel1");
  EXPECT_THROW(TextToComponent("object F: TTestForm\n  inherited Panel1: TTestControl\n    Width = x\n  end\nend", &f),
               EReadError);
  EXPECT_EQ(f.ComponentCount(), 1);
  EXPECT_EQ(f.Panel1, panel);
  // The error left the panel halfway through its properties, so its marks have to be cleared on
  // the way out as well.
  EXPECT_FALSE(panel->ComponentState().Contains(csLoading));
  EXPECT_FALSE(panel->ComponentState().Contains(csReading));
}

TEST(Streaming, BadBinaryIsRefusedAtEveryCut) {
  auto form = MakeForm();
  TMemoryStream full;
  WriteComponent(&full, form.get());
  std::string bytes(static_cast<const char*>(full.Memory()), static_cast<std::size_t>(full.Size()));
  // Cuts the valid stream after each possible number of bytes, from none up to one short of the
  // whole, so the data ends once at each place in the reader.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    TStringStream cut(bytes.substr(0, n));
    TTestForm f(nullptr);
    try {
      ReadComponent(&cut, &f);
      ADD_FAILURE() << n;
    } catch (const EReadError& e) {
      // Either message may come up, depending on what the reader was busy with at the cut.
      EXPECT_TRUE(e.Message() == "Stream read error" || e.Message() == "Invalid stream format") << e.Message();
    }
    EXPECT_EQ(f.ComponentCount(), 0);
  }
  struct Case {
    // Some literals are split, as in "\x01" "F", because a hex escape takes in the hex digits that
    // follow it: written in one piece, the F would become part of the number.
    std::string bytes;
    const char* message;
  } cases[] = {
      {"TPF1", "Invalid stream format"},
      {Bytes("TPF0\x09TTestForm\x01" "F\x05Width\x15"), "Invalid stream format"},
      {Bytes("TPF0\x09TTestForm\x01" "F\x07" "Caption\x0C\xFF\xFF\xFF\x7F"), "Stream read error"},
      {Bytes("TPF0\x09TTestForm\x01" "F\x05Width\x06\x01x\x00\x00"), "Invalid property value"},
      {Bytes("TPF0\x09TTestForm\x01" "F\x04Wide\x02\x01\x00\x00"), "Property Wide does not exist"},
      {Bytes("TPF0\x09TTestForm\x01" "F\x00\x05TNope\x00\x00\x00\x00"), "Class TNope not found"},
  };
  for (const auto& c : cases) {
    TStringStream s(c.bytes);
    TTestForm f(nullptr);
    try {
      ReadComponent(&s, &f);
      ADD_FAILURE() << c.message;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(Streaming, ReferencesToOtherRootsGoThroughTheGlobalFinder) {
  TTestForm other(nullptr);
  other.SetName("Other");
  auto* target = new TTestWidget(&other);
  target->SetName("Target");
  // The finder supplies the root for the part before the dot, and Target is then looked up inside
  // that root. The lambda holds a reference to the local variable other, so it must be
  // unregistered before this test ends.
  int id = RegisterFindGlobalComponentProc(
      [&](const AnsiString& name) -> TComponent* { return SameText(name, "Other") ? &other : nullptr; });
  TTestForm f(nullptr);
  TextToComponent("object F: TTestForm\n  Buddy = Other.Target\nend", &f);
  EXPECT_EQ(f.GetBuddy(), target);
  // The reference is written with the root's name in front, because target does not belong to f.
  EXPECT_EQ(ComponentToText(&f), "object F: TTestForm\r\n  Buddy = Other.Target\r\nend\r\n");
  UnregisterFindGlobalComponentProc(id);
  // The buddy belongs to another root, and its end still has to clear the reference in f.
  delete target;
  EXPECT_EQ(f.GetBuddy(), nullptr);
  // A component of a component of the root.
  TTestForm h(nullptr);
  h.SetName("H");
  auto* holder = new TTestWidget(&h);
  holder->SetName("Holder");
  auto* inner = new TTestWidget(holder);
  inner->SetName("Inner");
  // The first part of the path is a component of the form being read, so this one resolves without
  // a finder, which has been unregistered by now.
  TextToComponent("object H: TTestForm\n  Buddy = Holder.Inner\nend", &h);
  EXPECT_EQ(h.GetBuddy(), inner);
  // An unknown root leaves the reference unassigned.
  TTestForm g(nullptr);
  TextToComponent("object G: TTestForm\n  Buddy = Gone.Target\nend", &g);
  EXPECT_EQ(g.GetBuddy(), nullptr);
}

// A form class with its resource compiled in, found by class name.
class TResForm : public TTestForm {
  RK4T_CLASS(TResForm, TTestForm)
 public:
  using TTestForm::TTestForm;
};
RK4T_PUBLISHED(TResForm)

// As the forms layer does: construct, then read the resources of the class chain.
template <class T>
T* CreateForm(TComponent* owner) {
  auto* form = new T(owner);
  // The second argument ends the walk up the class chain: resources are read for the classes below
  // TTestForm, the ancestor's before the descendant's.
  InitInheritedComponent(form, TTestForm::StaticClass());
  return form;
}
class TResFormChild : public TResForm {
  RK4T_CLASS(TResFormChild, TResForm)
 public:
  using TResForm::TResForm;
};
RK4T_PUBLISHED(TResFormChild)

const char kResForm[] =
    "object ResForm: TResForm\n"
    "  Caption = 'Base'\n"
    "  object Panel1: TTestControl\n"
    "    Width = 300\n"
    "    object Button1: TTestControl\n"
    "      Caption = 'OK'\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "end\n";
// The inherited entries change what the ancestor's resource has already created, while object adds
// something new. Panel1 therefore keeps its Button1 and gets a new width.
const char kResFormChild[] =
    "inherited ResFormChild: TResFormChild\n"
    "  Caption = 'Child'\n"
    "  inherited Panel1: TTestControl\n"
    "    Width = 400\n"
    "  end\n"
    "  object Timer1: TTestWidget\n"
    "  end\n"
    "end\n";
// The size leaves out the terminating zero, so the reader sees the text alone.
RK4T_RESOURCE(kResFormRes, "TResForm", RT_RCDATA, kResForm, sizeof kResForm - 1);
// The name is in capitals here and in mixed case above, and both are found by class name, so the
// lookup ignores case.
RK4T_RESOURCE(kResFormChildRes, "TRESFORMCHILD", RT_RCDATA, kResFormChild, sizeof kResFormChild - 1);

TEST(FormResources, AFormFindsItsResourceByClassNameAndReadsBackEqual) {
  TComponent app(nullptr);
  // The form belongs to app, which frees it, so the test does not.
  auto* form = CreateForm<TResForm>(&app);
  EXPECT_EQ(form->Name(), "ResForm");
  EXPECT_EQ(form->GetCaption(), "Base");
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Button1->GetCaption(), "OK");
  EXPECT_EQ(static_cast<TTestControl*>(form->Button1)->Parent(), form->Panel1);
  form->Button1->OnClick(form->Button1);
  EXPECT_EQ(form->Calls.size(), 1u);
  // Written back, the form is its resource.
  EXPECT_EQ(ComponentToText(form),
            "object ResForm: TResForm\r\n  Caption = 'Base'\r\n  object Panel1: TTestControl\r\n    Width = 300\r\n"
            "    object Button1: TTestControl\r\n      Caption = 'OK'\r\n      OnClick = Button1Click\r\n    end\r\n"
            "  end\r\nend\r\n");
  // A second instance under the same owner gets a fresh name.
  auto* second = CreateForm<TResForm>(&app);
  EXPECT_EQ(second->Name(), "ResForm_1");
}

TEST(FormResources, AnInheritedFormReadsTheAncestorsResourceFirst) {
  // There is no owner here, so the pointer has to free the form.
  std::unique_ptr<TResFormChild> form(CreateForm<TResFormChild>(nullptr));
  EXPECT_EQ(form->Name(), "ResFormChild");
  EXPECT_EQ(form->GetCaption(), "Child");
  ASSERT_NE(form->Panel1, nullptr);
  // The ancestor's 300 was read first and then replaced by the descendant's 400.
  EXPECT_EQ(form->Panel1->GetWidth(), 400);
  EXPECT_NE(form->Timer1, nullptr);
  // Panel1, Button1 and Timer1. A fourth would mean that the inherited entry had created a second
  // panel.
  EXPECT_EQ(form->ComponentCount(), 3);
  EXPECT_THROW(ReadComponentRes("TNoSuchForm", nullptr), EResNotFound);
}

// Publishes an owned sub-component.
class THost : public TComponent {
  RK4T_CLASS(THost, TComponent)
 public:
  // The host owns the inner widget, so it is freed together with the host.
  explicit THost(TComponent* o) : TComponent(o), inner_(new TTestWidget(this)) {
    inner_->SetName("Inner");
    // Marks the widget as part of its host. Its properties are then written under the host as
    // Inner.Width, where an ordinary component property would be written as a reference by name.
    inner_->SetSubComponent(true);
  }
  TTestWidget* GetInner() const { return inner_; }
  // Ignores the value, because the host keeps the widget it made for its whole life. Reading
  // changes that widget's properties through GetInner and does not replace it.
  void SetInner(TTestWidget*) {}
  RK4T_PROPERTY(Inner);

 private:
  TTestWidget* inner_;
};
RK4T_PUBLISHED(THost)

TEST(Streaming, SubComponentsAreWrittenInPlace) {
  THost h(nullptr);
  h.SetName("H");
  h.GetInner()->SetWidth(7);
  AnsiString text = ComponentToText(&h);
  EXPECT_NE(text.find("Inner.Width = 7"), AnsiString::npos) << text;
  THost copy(nullptr);
  // The copy already has an inner widget from its constructor, and the 7 is read into that one.
  TextToComponent(text, &copy);
  EXPECT_EQ(copy.GetInner()->GetWidth(), 7);
}

// A component with a position of its own: "Left" and "Top" are its published properties.
class TPlaced : public TTestWidget {
  RK4T_CLASS(TPlaced, TTestWidget)
 public:
  using TTestWidget::TTestWidget;
  int GetLeft() const { return left_; }
  void SetLeft(int v) { left_ = v; }
  int GetTop() const { return top_; }
  void SetTop(int v) { top_ = v; }
  RK4T_PROPERTY(Left).Default(0);
  RK4T_PROPERTY(Top).Default(0);

 private:
  int left_ = 0, top_ = 0;
};
RK4T_PUBLISHED(TPlaced)

TEST(Streaming, DesignPositionOfNonVisualComponentsComesBackThroughBothForms) {
  // The text below creates a TPlaced by name, so the class is registered for this test and removed
  // again at its end.
  RegisterClass(TPlaced::StaticClass());
  const char* text =
      "object Form1: TTestForm\r\n"
      "  object Timer1: TTestWidget\r\n"
      "    Left = 24\r\n"
      "    Top = 65520\r\n"
      "  end\r\n"
      "  object Button1: TTestWidget\r\n"
      "    Top = 8\r\n"
      "  end\r\n"
      "  object Placed: TPlaced\r\n"
      "    Left = 300\r\n"
      "    Top = 7\r\n"
      "  end\r\n"
      "end\r\n";
  TTestForm form(nullptr);
  TextToComponent(text, &form);
  ASSERT_NE(form.Timer1, nullptr);
  EXPECT_EQ(form.Timer1->DesignLeft(), 24);
  // The coordinate is read as an unsigned 16-bit number: 65520 is 0xFFF0 and must not come back as
  // -16.
  EXPECT_EQ(form.Timer1->DesignTop(), 65520);
  // Both coordinates share one integer, Top in the upper 16 bits and Left in the lower: 65520 is
  // 0xFFF0 and 24 is 0x0018, together 0xFFF00018.
  EXPECT_EQ(form.Timer1->GetDesignInfo(), static_cast<Integer>(0xFFF00018u));
  // The text gives Button1 no Left, so it reads as 0, and it is left out again when written.
  EXPECT_EQ(form.Button1->DesignLeft(), 0);
  EXPECT_EQ(form.Button1->DesignTop(), 8);
  // A component that publishes Left and Top gets them as properties, not as its design place.
  auto* placed = static_cast<TPlaced*>(form.FindComponent("Placed"));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetLeft(), 300);
  EXPECT_EQ(placed->GetTop(), 7);
  // Zero shows that 300 and 7 went into the properties and were not stored a second time as the
  // design place.
  EXPECT_EQ(placed->GetDesignInfo(), 0);
  // Written back unchanged, each property once, and read back through the binary form too.
  EXPECT_EQ(ComponentToText(&form), text);
  TMemoryStream binary;
  WriteComponent(&binary, &form);
  binary.SetPosition(0);
  TTestForm copy(nullptr);
  ReadComponent(&binary, &copy);
  EXPECT_EQ(ComponentToText(&copy), text);
  // Set in code, the place is written as well.
  TTestWidget w(nullptr);
  w.SetName("W");
  // Packs Top 5 and Left 9. The text names Left first although it sits in the lower half.
  w.SetDesignInfo(static_cast<Integer>((5u << 16) | 9u));
  EXPECT_EQ(ComponentToText(&w), "object W: TTestWidget\r\n  Left = 9\r\n  Top = 5\r\nend\r\n");
  UnRegisterClass(TPlaced::StaticClass());
}

}  // namespace
