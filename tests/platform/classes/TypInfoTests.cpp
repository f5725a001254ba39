/*
 * Checks the run-time type information of the test components: which properties a class lists,
 * their kinds, and reading and writing them by name as ordinals, text or variants. It also covers
 * the class registry and the conversion of colours to and from text. Most tests build an unowned
 * widget, change it through one route and read it back through the other, so registry and
 * accessors check each other. Refused writes are followed in places by a check that the old value
 * is still there.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/classes/ColorNames.h"

namespace {

// Reduces a property list to its names, keeping the order, so that one comparison covers both
// content and sequence.
std::vector<std::string> Names(const TPropList& list) {
  std::vector<std::string> out;
  for (PPropInfo p : list) out.push_back(p->Name);
  return out;
}

TEST(PropertyRegistry, DeclarationOrderWithTheBaseClassFirst) {
  auto names = Names(GetPropList(TTestWidget::StaticClass()));
  // Name and Tag come from TComponent, and the rest follows the order of the property lines in
  // TTestWidget. Events are listed as properties too.
  std::vector<std::string> expected = {"Name", "Tag", "Width", "Mask", "Big", "Visible", "Align", "Options",
                                       "PasswordChar", "Caption", "WideText", "Ratio", "Stamp", "Color",
                                       "ShortCut", "Font", "Lines", "Picture", "Items", "Buddy", "Hint",
                                       "VisibleCount", "OnClick", "OnChanging"};
  EXPECT_EQ(names, expected);
  // TTestControl declares no property of its own, so its list equals the inherited one.
  EXPECT_EQ(Names(GetPropList(TTestControl::StaticClass())), expected);
  EXPECT_EQ(Names(GetPropList(TComponent::StaticClass())), (std::vector<std::string>{"Name", "Tag"}));
}

// The lines of a class register while the program starts, in no fixed order: each keeps the place of
// its line, and a name declared twice takes the later line's declaration in the earlier line's place.
TEST(PropertyRegistry, LinesRegisteredInAnyOrderKeepTheirPlaces) {
  // Static, so the address the properties are registered under stays valid after the test returns.
  static const TClassInfo cls{"TOrderProbe", TComponent::StaticClass()};
  PTypeInfo integer = TypeInfo<Integer>();
  rk4t::AddProp(&cls, integer, "Third", 30);
  rk4t::AddProp(&cls, integer, "First", 10);
  TPropInfo* later = rk4t::AddProp(&cls, integer, "Twice", 40);
  rk4t::AddProp(&cls, integer, "Second", 20);
  rk4t::AddProp(&cls, integer, "Twice", 15);
  EXPECT_EQ(Names(GetPropList(&cls)),
            (std::vector<std::string>{"Name", "Tag", "First", "Twice", "Second", "Third"}));
  EXPECT_EQ(GetPropInfo(&cls, "Twice"), later);
}

TEST(PropertyRegistry, KindsOfEveryDeclaredType) {
  // The kind tells how a value is handled, the name which type was declared. Integer, Cardinal,
  // TColor and TShortCut share tkInteger and differ only by name, as Double and TDateTime do under
  // tkFloat.
  struct Case {
    const char* prop;
    TTypeKind kind;
    const char* typeName;
  } cases[] = {
      {"Width", tkInteger, "Integer"},   {"Mask", tkInteger, "Cardinal"},   {"Big", tkInt64, "Int64"},
      {"Visible", tkEnumeration, "Boolean"}, {"Align", tkEnumeration, "TTestAlign"},
      {"Options", tkSet, "set of TTestOption"}, {"PasswordChar", tkChar, "Char"},
      {"Caption", tkLString, "AnsiString"}, {"WideText", tkWString, "WideString"},
      {"Ratio", tkFloat, "Double"},      {"Stamp", tkFloat, "TDateTime"},   {"Color", tkInteger, "TColor"},
      {"ShortCut", tkInteger, "TShortCut"}, {"Font", tkClass, "TTestFont"}, {"Lines", tkClass, "TStringList"},
      {"Items", tkClass, "TTestItems"},  {"Buddy", tkClass, "TTestWidget"}, {"OnClick", tkMethod, "TMethod"},
  };
  for (const auto& c : cases) {
    PPropInfo p = GetPropInfo(TTestWidget::StaticClass(), c.prop);
    // An assertion, not an expectation, because the lines after it dereference p.
    ASSERT_NE(p, nullptr) << c.prop;
    EXPECT_EQ(p->PropType->Kind, c.kind) << c.prop;
    EXPECT_EQ(p->PropType->Name, c.typeName) << c.prop;
  }
  // One event signature, one type record: OnClick and OnChanging differ.
  EXPECT_NE(GetPropInfo(TTestWidget::StaticClass(), "OnClick")->PropType,
            GetPropInfo(TTestWidget::StaticClass(), "OnChanging")->PropType);
  EXPECT_EQ(GetPropInfo(TTestWidget::StaticClass(), "Font")->PropType->ClassType, TTestFont::StaticClass());
}

TEST(PropertyRegistry, AccessByNameWithoutRegardToCase) {
  TTestWidget w(nullptr);
  EXPECT_TRUE(IsPublishedProp(&w, "caption"));
  EXPECT_FALSE(IsPublishedProp(&w, "Nothing"));
  // Names match without regard to case, and so do the enumeration names given as values further
  // down. What is read back has the declared spelling.
  SetOrdProp(&w, "WIDTH", 42);
  EXPECT_EQ(w.GetWidth(), 42);
  EXPECT_EQ(GetOrdProp(&w, "Width"), 42);
  SetStrProp(&w, "Caption", "Hello");
  EXPECT_EQ(GetStrProp(&w, "caption"), "Hello");
  SetStrProp(&w, "WideText", "abc");
  EXPECT_EQ(w.GetWideText(), u"abc");
  SetEnumProp(&w, "Align", "TACENTER");
  EXPECT_EQ(w.GetAlign(), taCenter);
  EXPECT_EQ(GetEnumProp(&w, "Align"), "taCenter");
  SetSetProp(&w, "Options", "[toItalic, toShadow]");
  EXPECT_EQ(GetSetProp(&w, "Options", true), "[toItalic,toShadow]");
  SetFloatProp(&w, "Ratio", 0.25);
  EXPECT_EQ(w.GetRatio(), 0.25);
  EXPECT_EQ(GetObjectProp(&w, "Font"), w.GetFont());
  // The third argument is the class the caller requires. A font is not a TComponent, so the result
  // is null and no exception is raised.
  EXPECT_EQ(GetObjectProp(&w, "Font", TComponent::StaticClass()), nullptr);
  SetOrdProp(&w, "Visible", 0);
  EXPECT_FALSE(w.GetVisible());
  SetOrdProp(&w, "Color", clRed);
  EXPECT_EQ(w.GetColor(), clRed);
}

TEST(PropertyRegistry, RunTimeAccessRefusesWhatDoesNotFit) {
  TTestWidget w(nullptr);
  // Caught by hand because the message is checked as well as the type. FAIL covers the case where
  // nothing is thrown.
  try {
    GetOrdProp(&w, "Missing");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Property Missing does not exist");
  }
  // The property exists but holds an integer, so this is a conversion error and not the
  // missing-property error above.
  EXPECT_THROW(GetStrProp(&w, "Width"), EPropertyConvertError);
  EXPECT_THROW(SetEnumProp(&w, "Align", "taNowhere"), EPropertyConvertError);
  EXPECT_THROW(SetSetProp(&w, "Options", "toBold,toUnknown"), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(&w, "Align", 7), EPropertyConvertError);  // no name for 7
  // Still the initial value, so neither the unknown name nor the ordinal 7 got through.
  EXPECT_EQ(w.GetAlign(), taLeft);
  TTestFont font;
  // Buddy takes a TTestWidget and a font is none. The last line of the test confirms that the
  // reference stayed null.
  EXPECT_THROW(SetObjectProp(&w, "Buddy", &font), EPropertyConvertError);
  // Read-only: listed and readable, never written.
  PPropInfo ro = GetPropInfo(&w, "VisibleCount");
  EXPECT_TRUE(ro->CanRead());
  EXPECT_FALSE(ro->CanWrite());
  EXPECT_EQ(GetOrdProp(&w, "VisibleCount"), 3);
  EXPECT_THROW(SetOrdProp(&w, "VisibleCount", 4), EPropertyConvertError);
  EXPECT_EQ(w.GetBuddy(), nullptr);
}

TEST(PropertyRegistry, EnumNamesAndValues) {
  PTypeInfo t = TypeInfo<TTestAlign>();
  EXPECT_EQ(GetEnumName(t, 2), "taCenter");
  // The ordinals run from 0 to 2, so 3 is the first one past the end. Outside the range the name
  // is empty and nothing is thrown.
  EXPECT_EQ(GetEnumName(t, 3), "");
  EXPECT_EQ(GetEnumName(t, -1), "");
  EXPECT_EQ(GetEnumValue(t, "taright"), 1);
  // The whole name must match; beginning with taRight is not enough.
  EXPECT_EQ(GetEnumValue(t, "taRightish"), -1);
  EXPECT_EQ(GetEnumValue(TypeInfo<bool>(), "TRUE"), 1);
  PTypeInfo s = TypeInfo<TTestOptions>();
  // Bits 1 and 3 are set, which are toItalic and toShadow. The last argument asks for the
  // brackets.
  EXPECT_EQ(SetToString(s, 0b1010, true), "[toItalic,toShadow]");
  // Spaces around the names are ignored and brackets are optional. toBold is bit 0 and toFramed
  // bit 2, which gives binary 0101.
  EXPECT_EQ(StringToSet(s, " toBold , toFramed "), 0b0101);
  EXPECT_EQ(StringToSet(s, "[]"), 0);
}

TEST(PropertyRegistry, DefaultsAndStoredRules) {
  TTestWidget w(nullptr);
  auto def = [&](const char* n) { return IsDefaultPropValue(&w, GetPropInfo(&w, n)); };
  EXPECT_TRUE(def("Width"));
  EXPECT_TRUE(def("Options"));
  // Caption and Ratio declare no default, yet an empty string and zero count as one.
  EXPECT_TRUE(def("Caption"));
  EXPECT_TRUE(def("Ratio"));
  EXPECT_TRUE(def("Color"));
  w.SetWidth(101);
  // The declared default is toBold alone, so the empty set differs from it and is not a default
  // value.
  w.SetOptions({});
  w.SetColor(clNone);
  EXPECT_FALSE(def("Width"));
  EXPECT_FALSE(def("Options"));
  EXPECT_FALSE(def("Color"));
  PPropInfo hint = GetPropInfo(&w, "Hint");
  // The hint is still empty here, and the stored rule refuses only "auto".
  EXPECT_TRUE(IsStoredProp(&w, hint));
  w.SetHint("auto");
  EXPECT_FALSE(IsStoredProp(&w, hint));
  EXPECT_FALSE(IsStoredProp(&w, GetPropInfo(&w, "Name")));
}

TEST(ClassRegistry, RegisterFindAndRefuseDuplicates) {
  // Registration is shared by the whole process, so the test must leave it usable for others. That
  // is why TTestControl is registered again after its removal below.
  RegisterClasses<TTestWidget, TTestControl>();
  RegisterClass(TTestWidget::StaticClass());  // again: harmless
  EXPECT_EQ(GetClass("ttestwidget"), TTestWidget::StaticClass());
  EXPECT_EQ(FindClass("TTestControl"), TTestControl::StaticClass());
  EXPECT_EQ(GetClass("TNothing"), nullptr);
  try {
    FindClass("TNothing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNothing not found");
  }
  // A different class under a registered name.
  static TClassInfo impostor{"TTestWidget", TComponent::StaticClass()};
  try {
    RegisterClass(&impostor);
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), "A class named TTestWidget already exists");
  }
  UnRegisterClass(TTestControl::StaticClass());
  EXPECT_EQ(GetClass("TTestControl"), nullptr);
  RegisterClass(TTestControl::StaticClass());
  // Classes know how to make instances of themselves.
  TComponent owner(nullptr);
  // The owner is a local declared before this object and deletes it when the test ends, so there
  // is no delete here.
  TComponent* made = TTestControl::StaticClass()->NewComponent(&owner);
  EXPECT_EQ(made->ClassName(), "TTestControl");
  EXPECT_EQ(made->Owner(), &owner);
  // A class that is not a component has no such function, so a caller must test for null before
  // using it.
  EXPECT_EQ(TPersistent::StaticClass()->NewComponent, nullptr);
}

TEST(Colors, NamesValuesAndText) {
  // Each pair is checked in both directions. A value without a name becomes a dollar sign and
  // eight hexadecimal digits, with leading zeros kept, as in $00D2BDB6.
  struct Case {
    TColor color;
    const char* text;
  } cases[] = {{clRed, "clRed"},         {clNone, "clNone"},       {clBtnFace, "clBtnFace"},
               {clDefault, "clDefault"}, {clMenuBar, "clMenuBar"}, {static_cast<TColor>(0x00D2BDB6), "$00D2BDB6"},
               {static_cast<TColor>(static_cast<Integer>(0x80000019u)), "$80000019"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.color), c.text);
    EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  }
  EXPECT_EQ(StringToColor("CLBTNFACE"), clBtnFace);
  // Red is the low byte of a colour, so decimal 255 and 0xFF both mean clRed.
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("0xFF"), clRed);
  EXPECT_THROW(StringToColor("clNoSuch"), EConvertError);
  EXPECT_THROW(StringToColor(""), EConvertError);
  int n = 0;
  ColorIdents(n);
  // A fixed count, so adding or removing a colour name means changing this number too.
  EXPECT_EQ(n, 52);
  // System colours have the top bit set, so the comparison is made on the unsigned value.
  EXPECT_EQ(static_cast<unsigned>(clBtnFace), 0x8000000Fu);
  EXPECT_EQ(clNone, 0x1FFFFFFF);
}

}  // namespace

namespace {

TEST(PropertyValues, VariantsCarryEveryScalarKind) {
  TTestWidget w(nullptr);
  w.SetAlign(taRight);
  w.SetOptions({toBold, toFramed});
  w.SetStamp(45000.5);
  w.SetCaption("c");
  w.SetWideText(u"\u0416");
  EXPECT_EQ(GetPropValue(&w, "Width"), Variant(100));
  // Enumerations and sets come out as text by default. Passing false asks for the ordinal instead,
  // which is 1 for taRight.
  EXPECT_EQ(GetPropValue(&w, "Align"), Variant("taRight"));
  EXPECT_EQ(GetPropValue(&w, "Align", false), Variant(1));
  EXPECT_EQ(GetPropValue(&w, "Options"), Variant("toBold,toFramed"));
  EXPECT_EQ(GetPropValue(&w, "Visible"), Variant(true));
  // Stamp is stored as a double like Ratio, but its declared type makes the variant a date.
  EXPECT_EQ(GetPropValue(&w, "Stamp").VarType(), varDate);
  EXPECT_EQ(GetPropValue(&w, "Caption"), Variant("c"));
  EXPECT_EQ(GetPropValue(&w, "WideText"), Variant(WideString(u"\u0416")));
  // An object property has no variant form, so reading one is refused.
  EXPECT_THROW(GetPropValue(&w, "Font"), EPropertyConvertError);

  // Text is converted to the kind of the property: digits for an integer, a colour name for Color,
  // and one character for PasswordChar below.
  SetPropValue(&w, "Width", "250");
  EXPECT_EQ(w.GetWidth(), 250);
  SetPropValue(&w, "Color", "clInfoBk");
  EXPECT_EQ(w.GetColor(), clInfoBk);
  SetPropValue(&w, "Color", "$80000005");  // a 32-bit pattern, the system window colour
  EXPECT_EQ(w.GetColor(), clWindow);
  SetPropValue(&w, "Align", "TACENTER");
  EXPECT_EQ(w.GetAlign(), taCenter);
  SetPropValue(&w, "Options", "toShadow");
  EXPECT_TRUE(w.GetOptions() == TTestOptions{toShadow});
  SetPropValue(&w, "Visible", false);
  EXPECT_FALSE(w.GetVisible());
  SetPropValue(&w, "Ratio", 1.25);
  EXPECT_EQ(w.GetRatio(), 1.25);
  SetPropValue(&w, "PasswordChar", "#");
  EXPECT_EQ(w.GetPasswordChar(), '#');
  EXPECT_THROW(SetPropValue(&w, "Width", "wide"), EPropertyConvertError);
  // Five thousand million does not fit in 32 bits. It has to be refused, not cut down to its low
  // bits.
  EXPECT_THROW(SetPropValue(&w, "Width", 5000000000LL), EPropertyConvertError);
  EXPECT_THROW(SetPropValue(&w, "Align", "taNowhere"), EPropertyConvertError);
  // The last accepted values are still in place after the three refusals.
  EXPECT_EQ(w.GetWidth(), 250);
  EXPECT_EQ(w.GetAlign(), taCenter);
}

TEST(PropertyValues, PathsReachOwnedObjects) {
  TTestWidget w(nullptr);
  TObject* target = nullptr;
  // The part before the dot is followed to the object it holds, and target receives that object.
  // The property returned belongs to the font's class, so it must be used with target and not with
  // the widget.
  PPropInfo p = FindPropPath(&w, "font.color", target);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(target, w.GetFont());
  SetPropValue(target, p->Name, "clRed");
  EXPECT_EQ(w.GetFont()->GetColor(), clRed);
  // Three ways a path can end in null: the last name does not exist, the first part is not an
  // object, or the object it refers to is not set.
  EXPECT_EQ(FindPropPath(&w, "Font.Weight", target), nullptr);
  EXPECT_EQ(FindPropPath(&w, "Width.Color", target), nullptr);
  EXPECT_EQ(FindPropPath(&w, "Buddy.Width", target), nullptr);  // no buddy assigned
}

}  // namespace
