/*
 * Saves a toolbar styler's properties as text lines and loads them back. One table, built on first
 * use, ties each key to a value form and to closures that read and write the property on a given
 * styler. Saving walks the table and writes a line per row; loading walks it in the same order, so
 * a row's position is part of the file format. Loading runs in two phases: the lines are parsed
 * into a TStyleBlock, then the values go through the setters, so a line that fails to parse stops
 * the load before a setter has run.
 */
#include "widgets/toolbar/styling/ToolBarStyleFile.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

using S = TCustomAdvToolBarStyler;
using namespace advtoolbar;

// ---- reading lines and comma text ------------------------------------------------------------------

AnsiString TStyleFileReader::ReadLine() {
  // The LF is consumed but not returned, so "a", CR LF, CR LF, "b" reads as "a", an empty line and
  // "b". A last line without an LF is returned as it stands.
  AnsiString line;
  while (FPos < FText.size()) {
    char c = FText[FPos++];
    if (c == '\n') break;
    if (c == '\r') continue;  // before LF it is the line end, elsewhere it is dropped
    line += c;
  }
  return line;
}

namespace stylefile {

namespace {
// NUL does not count as blank and stays part of an item. The cast keeps bytes 128 to 255 from
// comparing as negative numbers, which would make them blanks where char is signed.
bool Blank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 32; }

}  // namespace

// The whole text has to be the number: surrounding blanks, an empty text or a trailing letter give
// nullopt. A sign is accepted in the decimal form only, so "-5" parses and "-$5" does not.
std::optional<Integer> ParseInteger(std::string_view t) {
  std::string_view hex;
  if (!t.empty() && t[0] == '$') hex = t.substr(1);
  else if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) hex = t.substr(2);
  // The data pointer, not emptiness, tells whether a prefix was seen. A lone "$" leaves an empty
  // view with a non-null pointer, so it is refused below instead of falling through to the decimal
  // branch.
  if (hex.data()) {
    if (hex.empty() || hex.size() > 8) return std::nullopt;
    Cardinal v = 0;
    for (char c : hex) {
      int d = HexDigitValue(c);
      if (d < 0) return std::nullopt;
      // Each digit adds four bits, so the limit of eight digits keeps bits from being shifted out
      // of the 32-bit value. "$1F" goes from 1 to 1 * 16 + 15 = 31.
      v = v << 4 | Cardinal(d);
    }
    // The bit pattern is kept, so "$FFFFFFFF" becomes -1 and eight-digit colours with the top bit
    // set survive a round trip.
    return static_cast<Integer>(v);
  }
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i == t.size()) return std::nullopt;
  Int64 v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
    // Tested after each digit, so a text of any length stops before the Int64 can overflow.
    // 2147483648 itself passes here because its negative is valid; the range check below refuses
    // it without the minus sign.
    if (v > Int64(2147483648LL)) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<Integer>(v);
}

// Blanks separate items just as commas do, and a quoted part may hold both: the text a b,"c ""d"""
// gives the items a, b and c "d". Text right after a closing quote starts a new item.
std::vector<AnsiString> ParseCommaText(std::string_view s) {
  std::vector<AnsiString> items;
  size_t i = 0;
  while (i < s.size() && Blank(s[i])) ++i;
  while (i < s.size()) {
    AnsiString item;
    if (s[i] == '"') {
      ++i;
      while (i < s.size()) {
        if (s[i] == '"') {
          // A doubled quote inside a quoted item stands for one quote character; a single one
          // closes the item. If no closing quote comes, the item runs to the end of the text.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += s[i++];
      }
    } else {
      while (i < s.size() && !Blank(s[i]) && s[i] != ',') item += s[i++];
    }
    // Pushed even when empty, so ",a" gives an empty item and then "a". The comma that stopped the
    // item is consumed below, which is what moves the loop forward in that case.
    items.push_back(item);
    while (i < s.size() && Blank(s[i])) ++i;
    if (i < s.size() && s[i] == ',') {
      // One comma is taken per item, so "a,,b" keeps an empty item in the middle.
      ++i;
      while (i < s.size() && Blank(s[i])) ++i;
      if (i == s.size()) items.emplace_back();  // a trailing comma ends with an empty item
    }
  }
  return items;
}

// The counterpart of ParseCommaText for a single item: a"b is written as "a""b" and reads back as
// one item. An empty item comes back unquoted, as an empty text.
AnsiString QuoteCommaText(const AnsiString& Item) {
  const bool quote = std::any_of(Item.begin(), Item.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 1 && u <= 32) || c == '"' || c == ',';
  });
  if (!quote) return Item;
  AnsiString out = "\"";
  for (char c : Item) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace stylefile

// ---- the line table --------------------------------------------------------------------------------

namespace {

// Selects how Write spells a value and how Parse reads it. FontName travels as text, the other
// forms as an Int64. Colour, Integer and FontSize are the forms whose bad input fails the whole
// block.
enum class Form { Colour, Integer, Boolean, Direction, Gradient, Grip, FontStyle, FontSize, FontName };

// One row of the table. A row has either Get and Set or, for FontName, GetText and SetText; the
// other pair stays empty, so a caller must choose by Kind before calling. The closures receive the
// styler as an argument, which lets one shared table serve any number of stylers.
struct Line {
  Line(AnsiString key, Form kind, bool quoted = false) : Key(std::move(key)), Kind(kind), Quoted(quoted) {}
  AnsiString Key;
  Form Kind;
  // When set, Write passes the whole "key=value" text through QuoteCommaText and writes an empty
  // line for an empty value.
  bool Quoted = false;
  // Parse applies the limits to Integer and FontSize rows; colours are not clamped, and neither
  // are values being written.
  int Min = INT32_MIN, Max = INT32_MAX;  // read values are clamped to this range
  std::function<Int64(S&)> Get;
  std::function<void(S&, Int64)> Set;
  std::function<AnsiString(S&)> GetText;  // font names
  std::function<void(S&, const AnsiString&)> SetText;
};

// Finds the object that owns a property, starting from the styler. It runs anew on every read or
// write, so a row does not hold a pointer into a particular styler.
template <class T>
using ObjOf = std::function<T*(S&)>;

// Collects the rows. Each method appends at the end, so the order of calls is the order of lines
// in the file. Limits and quoting are patched through Lines.back() right after a row is added, so
// no other row may be added in between.
class Table {
 public:
  std::vector<Line> Lines;

  // Wraps a getter and setter pair of T as a row. The value is widened to Int64 on the way out and
  // cast back to V on the way in, which lets colours, enumerations, integers and booleans share
  // one closure type.
  template <class T, class V>
  void Add(const AnsiString& Key, Form Kind, ObjOf<T> Obj, V (T::*Get)() const, void (T::*Set)(V)) {
    Line l{Key, Kind};
    l.Get = [Obj, Get](S& s) { return static_cast<Int64>((Obj(s)->*Get)()); };
    l.Set = [Obj, Set](S& s, Int64 v) { (Obj(s)->*Set)(static_cast<V>(v)); };
    Lines.push_back(std::move(l));
  }
  // Adds colour, style, size and, unless WithName is false, the name. Leaving the name out
  // shortens the group to three lines, so changing that argument for a group shifts the lines
  // after it.
  void Font(const AnsiString& Prefix, ObjOf<TFont> F, bool WithName = true) {
    Line colour{Prefix + ".Color", Form::Colour};
    colour.Get = [F](S& s) { return Int64(F(s)->GetColor()); };
    colour.Set = [F](S& s, Int64 v) { F(s)->SetColor(TColor(v)); };
    Lines.push_back(std::move(colour));
    Line style{Prefix + ".Style", Form::FontStyle};
    // The style set travels as a bit mask in which Write and Parse take bit i as kFontStyles[i].
    // The value 5, bits 0 and 2, is written as "fsBold,fsUnderline".
    style.Get = [F](S& s) { return Int64(F(s)->GetStyle().ToBits()); };
    style.Set = [F](S& s, Int64 v) { F(s)->SetStyle(TFontStyles::FromBits((unsigned long long)v)); };
    Lines.push_back(std::move(style));
    Line size{Prefix + ".Size", Form::FontSize};
    size.Min = 1;
    size.Max = 200;
    size.Get = [F](S& s) { return Int64(F(s)->GetSize()); };
    size.Set = [F](S& s, Int64 v) { F(s)->SetSize(int(v)); };
    Lines.push_back(std::move(size));
    if (!WithName) return;
    // The third argument marks the row as quoted, because a font name may contain blanks:
    // "Font.Name=Segoe UI" has to come back as one item.
    Line n{Prefix + ".Name", Form::FontName, true};
    n.GetText = [F](S& s) { return F(s)->GetName(); };
    n.SetText = [F](S& s, const AnsiString& v) { F(s)->SetName(v); };
    Lines.push_back(std::move(n));
  }
  // Four rows for a two-colour background: both colours, the direction and the number of steps.
  void Gradient(const AnsiString& Prefix, ObjOf<TGradientBackground> G) {
    using T = TGradientBackground;
    Add<T, TColor>(Prefix + ".Color", Form::Colour, G, &T::GetColor, &T::SetColor);
    Add<T, TColor>(Prefix + ".ColorTo", Form::Colour, G, &T::GetColorTo, &T::SetColorTo);
    Add<T, TGradientDirection>(Prefix + ".Direction", Form::Direction, G, &T::GetDirection, &T::SetDirection);
    Add<T, int>(Prefix + ".Steps", Form::Integer, G, &T::GetSteps, &T::SetSteps);
    // The limits belong to the Steps row and hold only while it is the last one added.
    Lines.back().Min = 1;
    Lines.back().Max = 256;
  }
  void Caption(const AnsiString& Prefix, ObjOf<TCaptionAppearance> C) {
    using T = TCaptionAppearance;
// The key text and the accessor names come from the same token, so renaming a property also
// renames its key in the file. A file with the old key would then give an empty value on that
// line.
#define RK4T_LINE(Name) Add<T, TColor>(Prefix + "." #Name, Form::Colour, C, &T::Get##Name, &T::Set##Name);
    RK4T_LINE(CaptionColor) RK4T_LINE(CaptionColorTo) RK4T_LINE(CaptionTextColor) RK4T_LINE(CaptionBorderColor)
    RK4T_LINE(CaptionColorHot) RK4T_LINE(CaptionColorHotTo) RK4T_LINE(CaptionTextColorHot)
    RK4T_LINE(CaptionBorderColorHot)
#undef RK4T_LINE
  }
  void Glow(const AnsiString& Prefix, ObjOf<TGlowButtonAppearance> W) {
    using T = TGlowButtonAppearance;
// The field list macro supplies the rows, so its order is the order of the lines. A field of type
// TColor is written as a colour and a field of another type as a gradient name, so a new kind of
// field needs its own form here.
#define RK4T_LINE(Type, Name, Init)                                                                     \
  Add<T, Type>(Prefix + "." #Name, std::is_same_v<Type, TColor> ? Form::Colour : Form::Gradient, W, &T::Get##Name, \
               &T::Set##Name);
    RK4T_GLOW_APPEARANCE_FIELDS(RK4T_LINE)
#undef RK4T_LINE
  }
  // T is passed explicitly so that the accessors are looked up on the class the caller names; the
  // same eight rows then serve both plain and text backgrounds.
  template <class T>
  void Page(const AnsiString& Prefix, ObjOf<T> P) {
#define RK4T_LINE(Type, Name, Kind) Add<T, Type>(Prefix + "." #Name, Kind, P, &T::Get##Name, &T::Set##Name);
    RK4T_LINE(TColor, BorderColor, Form::Colour) RK4T_LINE(TColor, Color, Form::Colour)
    RK4T_LINE(TColor, ColorTo, Form::Colour) RK4T_LINE(TColor, ColorMirror, Form::Colour)
    RK4T_LINE(TColor, ColorMirrorTo, Form::Colour) RK4T_LINE(TGDIPGradient, Gradient, Form::Gradient)
    RK4T_LINE(TGDIPGradient, GradientMirror, Form::Gradient) RK4T_LINE(int, Steps, Form::Integer)
#undef RK4T_LINE
    Lines.back().Min = 1;
    // Still the Steps row, the last one in the list above.
    Lines.back().Max = 256;
  }
  // Adds the rows of a tab look: face colours first, then four font rows, then gradients, then
  // text colours.
  template <class T>
  void Tab(const AnsiString& Prefix, ObjOf<T> A) {
#define RK4T_C(Name) Add<T, TColor>(Prefix + "." #Name, Form::Colour, A, &T::Get##Name, &T::Set##Name);
#define RK4T_G(Name) Add<T, TGDIPGradient>(Prefix + "." #Name, Form::Gradient, A, &T::Get##Name, &T::Set##Name);
    RK4T_C(BorderColor) RK4T_C(BorderColorHot) RK4T_C(BorderColorSelected) RK4T_C(BorderColorSelectedHot)
    RK4T_C(BorderColorDown) RK4T_C(BorderColorDisabled) RK4T_C(Color) RK4T_C(ColorTo) RK4T_C(ColorSelected)
    RK4T_C(ColorSelectedTo) RK4T_C(ColorDisabled) RK4T_C(ColorDisabledTo) RK4T_C(ColorHot) RK4T_C(ColorHotTo)
    RK4T_C(ColorMirror) RK4T_C(ColorMirrorTo) RK4T_C(ColorMirrorHot) RK4T_C(ColorMirrorHotTo)
    RK4T_C(ColorMirrorSelected) RK4T_C(ColorMirrorSelectedTo) RK4T_C(ColorMirrorDisabled)
    RK4T_C(ColorMirrorDisabledTo)
    Font(Prefix + ".Font", [A](S& s) { return A(s)->GetFont(); });
    // These follow the font rows because rows are appended in call order; moving the Font call
    // would change the line positions.
    RK4T_G(Gradient) RK4T_G(GradientMirror) RK4T_G(GradientHot) RK4T_G(GradientMirrorHot) RK4T_G(GradientSelected)
    RK4T_G(GradientMirrorSelected) RK4T_G(GradientDisabled) RK4T_G(GradientMirrorDisabled)
    RK4T_C(TextColor) RK4T_C(TextColorHot) RK4T_C(TextColorSelected) RK4T_C(TextColorDisabled)
#undef RK4T_C
#undef RK4T_G
  }
  void StylerColour(const AnsiString& Key, TColor (S::*Get)() const, void (S::*Set)(TColor)) {
    Add<S, TColor>(Key, Form::Colour, [](S& s) { return &s; }, Get, Set);
  }
};

// A function-local static, so the table is built on the first call and is read-only afterwards.
// Inserting, removing or moving a row shifts each later line, and files written with the earlier
// order would then be read against the wrong keys.
const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = [] {
    Table t;
    ObjOf<S> self = [](S& s) { return &s; };
    {
      // Built by hand because Add makes unquoted rows. Neither "True" nor "False" needs quotes, so
      // the written line still looks plain.
      Line a{"AutoThemeAdapt", Form::Boolean, true};
      a.Get = [](S& s) { return Int64(s.GetAutoThemeAdapt()); };
      a.Set = [](S& s, Int64 v) { s.SetAutoThemeAdapt(v != 0); };
      t.Lines.push_back(std::move(a));
    }
    {
      using T = TButtonAppearance;
      ObjOf<T> b = [](S& s) { return s.GetButtonAppearance(); };
// The macro joins string literals, giving keys such as "ButtonAppearance.ColorTo".
#define RK4T_C(Name) t.Add<T, TColor>("ButtonAppearance." #Name, Form::Colour, b, &T::Get##Name, &T::Set##Name);
#define RK4T_D(Name) \
  t.Add<T, TGradientDirection>("ButtonAppearance." #Name, Form::Direction, b, &T::Get##Name, &T::Set##Name);
      RK4T_C(Color) RK4T_C(ColorTo) RK4T_C(ColorChecked) RK4T_C(ColorCheckedTo) RK4T_C(ColorDown) RK4T_C(ColorDownTo)
      RK4T_C(ColorHot) RK4T_C(ColorHotTo) RK4T_C(CaptionTextColor) RK4T_C(CaptionTextColorHot)
      RK4T_C(CaptionTextColorDown) RK4T_C(CaptionTextColorChecked)
      RK4T_D(GradientDirection) RK4T_D(GradientDirectionHot) RK4T_D(GradientDirectionDown)
      RK4T_D(GradientDirectionChecked)
      RK4T_C(BorderColor) RK4T_C(BorderDownColor) RK4T_C(BorderHotColor) RK4T_C(BorderCheckedColor)
#undef RK4T_C
#undef RK4T_D
      t.Font("ButtonAppearance.CaptionFont", [](S& s) { return s.GetButtonAppearance()->GetCaptionFont(); });
    }
    t.Gradient("Color", [](S& s) { return s.GetColor(); });
    t.Gradient("DockColor", [](S& s) { return s.GetDockColor(); });
    t.Font("Font", [](S& s) { return s.GetFont(); });
    t.Add<S, TDragGripStyle>("DragGripStyle", Form::Grip, self, &S::GetDragGripStyle, &S::SetDragGripStyle);
    t.StylerColour("RightHandleColor", &S::GetRightHandleColor, &S::SetRightHandleColor);
    t.StylerColour("RightHandleColorHot", &S::GetRightHandleColorHot, &S::SetRightHandleColorHot);
    t.StylerColour("RightHandleColorTo", &S::GetRightHandleColorTo, &S::SetRightHandleColorTo);
    t.StylerColour("RightHandleColorHotTo", &S::GetRightHandleColorHotTo, &S::SetRightHandleColorHotTo);
    t.StylerColour("RightHandleColorDown", &S::GetRightHandleColorDown, &S::SetRightHandleColorDown);
    t.StylerColour("RightHandleColorDownTo", &S::GetRightHandleColorDownTo, &S::SetRightHandleColorDownTo);
    t.StylerColour("FloatingWindowBorderColor", &S::GetFloatingWindowBorderColor, &S::SetFloatingWindowBorderColor);
    t.Add<S, int>("FloatingWindowBorderWidth", Form::Integer, self, &S::GetFloatingWindowBorderWidth,
                  &S::SetFloatingWindowBorderWidth);
    // Applies to the border width row just added: a read value of 50 becomes 32 and -1 becomes 0.
    t.Lines.back().Min = 0;
    t.Lines.back().Max = 32;
    t.Caption("CaptionAppearance", [](S& s) { return s.GetCaptionAppearance(); });
    t.StylerColour("BorderColor", &S::GetBorderColor, &S::SetBorderColor);
    t.StylerColour("BorderColorHot", &S::GetBorderColorHot, &S::SetBorderColorHot);
    t.Gradient("ColorHot", [](S& s) { return s.GetColorHot(); });
    // This group has no name row, so it takes three lines.
    t.Font("CaptionFont", [](S& s) { return s.GetCaptionFont(); }, false);
    {
      using T = TContainerAppearance;
      ObjOf<T> c = [](S& s) { return s.GetContainerAppearance(); };
      t.Add<T, TColor>("ContainerAppearance.LineColor", Form::Colour, c, &T::GetLineColor, &T::SetLineColor);
      t.Add<T, bool>("ContainerAppearance.Line3D", Form::Boolean, c, &T::GetLine3D, &T::SetLine3D);
      // Add makes an unquoted row, so the flag is set afterwards, while Line3D is still the last
      // row.
      t.Lines.back().Quoted = true;
    }
    t.Glow("GlowButtonAppearance", [](S& s) { return s.GetGlowButtonAppearance(); });
    // The caption background is spread over three calls: the shared page rows, then its text
    // colour, then its font.
    t.Page<TVistaTextBackground>("PagerCaption", [](S& s) { return s.GetPagerCaption(); });
    {
      using T = TVistaTextBackground;
      t.Add<T, TColor>("PagerCaption.TextColor", Form::Colour, ObjOf<T>([](S& s) { return s.GetPagerCaption(); }),
                       &T::GetTextColor, &T::SetTextColor);
    }
    t.Font("PagerCaption.Font", [](S& s) { return s.GetPagerCaption()->GetFont(); });
    // The tab background's gradient comes before the other tab rows, although both read from the
    // same object.
    t.Gradient("TabAppearance.BackGround", [](S& s) { return s.GetTabAppearance()->GetBackGround(); });
    t.Tab<TCustomTabAppearance>("TabAppearance", [](S& s) { return s.GetTabAppearance(); });
    t.Page<TVistaBackground>("PageAppearance", [](S& s) { return s.GetPageAppearance(); });
    {
      using T = TGroupAppearance;
      ObjOf<T> g = [](S& s) { return s.GetGroupAppearance(); };
      t.Add<T, TColor>("GroupAppearance.BorderColor", Form::Colour, g, &T::GetBorderColor, &T::SetBorderColor);
      t.Add<T, TColor>("GroupAppearance.Color", Form::Colour, g, &T::GetColor, &T::SetColor);
      t.Add<T, TColor>("GroupAppearance.ColorTo", Form::Colour, g, &T::GetColorTo, &T::SetColorTo);
      t.Add<T, TColor>("GroupAppearance.ColorMirror", Form::Colour, g, &T::GetColorMirror, &T::SetColorMirror);
      t.Add<T, TColor>("GroupAppearance.ColorMirrorTo", Form::Colour, g, &T::GetColorMirrorTo, &T::SetColorMirrorTo);
      t.Font("GroupAppearance.Font", [](S& s) { return s.GetGroupAppearance()->GetFont(); });
      t.Add<T, TGDIPGradient>("GroupAppearance.Gradient", Form::Gradient, g, &T::GetGradient, &T::SetGradient);
      t.Add<T, TGDIPGradient>("GroupAppearance.GradientMirror", Form::Gradient, g, &T::GetGradientMirror,
                              &T::SetGradientMirror);
      t.Add<T, TColor>("GroupAppearance.TextColor", Form::Colour, g, &T::GetTextColor, &T::SetTextColor);
      t.Caption("GroupAppearance.CaptionAppearance",
                [](S& s) { return s.GetGroupAppearance()->GetCaptionAppearance(); });
      t.Page<TVistaBackground>("GroupAppearance.PageAppearance",
                               [](S& s) { return s.GetGroupAppearance()->GetPageAppearance(); });
      // The group has its own tab look, written with the same rows as the styler's but under a
      // longer prefix.
      t.Tab<TCustomTabAppearance>("GroupAppearance.TabAppearance",
                                  [](S& s) { return s.GetGroupAppearance()->GetTabAppearance(); });
      using B = TToolBarAppearance;
      ObjOf<B> tb = [](S& s) { return s.GetGroupAppearance()->GetToolBarAppearance(); };
      t.Add<B, TColor>("GroupAppearance.ToolBarAppearance.BorderColor", Form::Colour, tb, &B::GetBorderColor,
                       &B::SetBorderColor);
      t.Add<B, TColor>("GroupAppearance.ToolBarAppearance.BorderColorHot", Form::Colour, tb, &B::GetBorderColorHot,
                       &B::SetBorderColorHot);
      t.Gradient("GroupAppearance.ToolBarAppearance.Color",
                 [](S& s) { return s.GetGroupAppearance()->GetToolBarAppearance()->GetColor(); });
      t.Gradient("GroupAppearance.ToolBarAppearance.ColorHot",
                 [](S& s) { return s.GetGroupAppearance()->GetToolBarAppearance()->GetColorHot(); });
    }
    t.Glow("CompactGlowButtonAppearance", [](S& s) { return s.GetCompactGlowButtonAppearance(); });
    return std::move(t.Lines);
  }();
  return lines;
}

// In these arrays the index is the number the getters return for the name, so the names have to
// stay in the order of the enumerators.
const char* const kDirections[] = {"gdHorizontal", "gdVertical"};
const char* const kGradients[] = {"ggRadial", "ggVertical", "ggDiagonalForward", "ggDiagonalBackward"};
const char* const kGrips[] = {"dsDots", "dsSingleLine", "dsDoubleLine", "dsFlatDots", "dsNone"};
const char* const kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// The array length N is deduced, so a name added to an array is searched without a change here.
// Returns -1 when no name matches.
template <size_t N>
int IndexOfName(const char* const (&Names)[N], const AnsiString& Text) {
  for (size_t i = 0; i < N; ++i)
    if (SameText(Text, Names[i])) return int(i);
  return -1;
}

// Produces one line without its line end. The text depends on the row's form, not on the type
// behind the getter.
AnsiString Write(const Line& l, S& s) {
  // Font-name rows have no Get, so it is tested before the call; their text is fetched in the
  // switch.
  const Int64 v = l.Get ? l.Get(s) : 0;
  AnsiString value;
  switch (l.Kind) {
    case Form::Colour: value = ColorToString(TColor(v)); break;
    case Form::Integer:
    case Form::FontSize: value = std::to_string(v); break;
    case Form::Boolean: value = v ? "True" : "False"; break;
    // Any value other than 0 is written as gdVertical.
    case Form::Direction: value = kDirections[v == 0 ? 0 : 1]; break;
    // The clamp keeps the index inside the array: an out-of-range value such as 7 is written as
    // the last name.
    case Form::Gradient: value = kGradients[std::clamp<Int64>(v, 0, 3)]; break;
    case Form::Grip: value = kGrips[std::clamp<Int64>(v, 0, 4)]; break;
    // Names are joined by commas from bit 0 up; an empty set writes nothing after the "=".
    case Form::FontStyle:
      for (int i = 0; i < 4; ++i)
        if (v >> i & 1) value += (value.empty() ? "" : ",") + AnsiString(kFontStyles[i]);
      break;
    case Form::FontName: value = l.GetText(s); break;
  }
  // Unquoted rows are returned as they are, even a style list with commas in it. Parse allows for
  // that by cutting such a line at the "=" before splitting it.
  if (!l.Quoted) return l.Key + "=" + value;
  // An empty value leaves the list empty, and so the line.
  return value.empty() ? AnsiString() : stylefile::QuoteCommaText(l.Key + "=" + value);
}

// The value of a keyed line: after the first "=" of the first item named by the key.
AnsiString ValueOf(const std::vector<AnsiString>& Items, const AnsiString& Key) {
  for (const AnsiString& item : Items) {
    // Cutting at the first "=" lets the value itself contain one: "Font.Name=a=b" gives "a=b".
    // Items without an "=" are passed over.
    size_t eq = item.find('=');
    if (eq != AnsiString::npos && SameText(item.substr(0, eq), Key)) return item.substr(eq + 1);
  }
  // A missing key and a present key with nothing after it look the same to the caller.
  return AnsiString();
}

// Carries no data. Parse throws it, and the TStyleBlock constructor turns it into the exception
// callers see.
struct CorruptLine {};

using Parsed = TStyleBlock::TValue;

// A value that ApplyTo will write; its text part stays empty.
Parsed Value(Int64 N) { return Parsed{true, N, AnsiString()}; }

// Turns one raw line into a value without touching a styler. What happens to unusable text depends
// on the form: numbers and colours throw, gradients and grips return an unset value, and the other
// forms fall back to a default or take the text as it is.
Parsed Parse(const Line& l, const AnsiString& Raw) {
  if (l.Kind == Form::FontStyle) {
    // A style line is not quoted, so splitting the whole line would tear its list apart. The part
    // after the first "=" is split instead, without comparing the key; a line with no "=" gives an
    // empty style set.
    size_t eq = Raw.find('=');
    const std::vector<AnsiString> names =
        stylefile::ParseCommaText(eq == AnsiString::npos ? std::string_view() : std::string_view(Raw).substr(eq + 1));
    // Bits are collected with OR, so repeated names do no harm and unknown names add nothing.
    // "fsItalic,fsBold" gives 2 + 1 = 3.
    Int64 bits = 0;
    for (int i = 0; i < 4; ++i)
      if (std::any_of(names.begin(), names.end(), [&](const AnsiString& n) { return SameText(n, kFontStyles[i]); }))
        bits |= Int64(1) << i;
    return Value(bits);
  }
  const std::vector<AnsiString> items = stylefile::ParseCommaText(Raw);
  const AnsiString value = ValueOf(items, l.Key);
  switch (l.Kind) {
    case Form::Colour:
    case Form::Integer:
    case Form::FontSize: {
      // A broken byte inside a number splits the line into items; reading the first part alone
      // would take a wrong value silently.
      if (items.size() != 1) throw CorruptLine{};
      Integer n;
      // Colour names are tried first; text that is not a name has to parse as a number.
      if (l.Kind == Form::Colour && IdentToColor(value, n)) return Value(n);
      std::optional<Integer> parsed = stylefile::ParseInteger(value);
      if (!parsed) throw CorruptLine{};
      // Colours keep their full 32-bit value, while counts and sizes are pulled into the row's
      // range: for a Steps row, 0 becomes 1 and 300 becomes 256.
      return Value(l.Kind == Form::Colour ? *parsed : std::clamp(*parsed, l.Min, l.Max));
    }
    case Form::Boolean: return Value(SameText(value, "TRUE") ? 1 : 0);
    case Form::Direction: return Value(SameText(value, "gdHorizontal") ? gdHorizontal : gdVertical);
    case Form::Gradient:
      if (int i = IndexOfName(kGradients, value); i >= 0) return Value(i);
      // An unset value makes ApplyTo skip the property.
      return Parsed{};
    case Form::Grip:
      if (int i = IndexOfName(kGrips, value); i >= 0) return Value(i);
      return Parsed{};
    case Form::FontName: return Parsed{true, 0, value};
    // Handled at the top of the function; the case is listed so that the switch names every form.
    case Form::FontStyle: break;
  }
  return Parsed{};
}

}  // namespace

int stylefile::BlockLineCount() { return int(Lines().size()); }

// ---- the styler's two operations -------------------------------------------------------------------

void TCustomAdvToolBarStyler::SavePropToFile(AnsiString& Text) {
  // The text is appended to, not replaced, so a caller can put other lines first. The CR LF is
  // written even for an empty line, because a skipped line would move the ones after it.
  for (const Line& l : Lines()) Text += Write(l, *this) + "\r\n";
}

// Takes one line per table row, also past the end of the text, so FValues[i] belongs to row i. The
// reader is left just after the block.
TStyleBlock::TStyleBlock(TStyleFileReader& Reader) {
  try {
    for (const Line& l : Lines()) FValues.push_back(Parse(l, Reader.ReadLine()));
  } catch (...) {
    // Any exception raised while reading or parsing ends up as this one. The block is not
    // constructed, and the reader stays where it stopped.
    throw Exception("Corrupt file");
  }
}

// Pairs values and rows by index. The setters run in table order, so a later row is applied on top
// of any effect an earlier setter had.
void TStyleBlock::ApplyTo(TCustomAdvToolBarStyler& Styler) const {
  const std::vector<Line>& lines = Lines();
  for (size_t i = 0; i < lines.size() && i < FValues.size(); ++i) {
    if (!FValues[i].Set) continue;
    // Font names go through the text setter because such rows have no numeric one.
    if (lines[i].Kind == Form::FontName) lines[i].SetText(Styler, FValues[i].Text);
    else lines[i].Set(Styler, FValues[i].Number);
  }
}

void TCustomAdvToolBarStyler::LoadPropFromFile(TStyleFileReader& Reader) {
  const TStyleBlock block(Reader);  // a corrupt block raises before anything changes
  // Created after the block has been parsed and destroyed when the function returns, so it spans
  // all the setter calls and a failed parse never opens it.
  TStylerUpdate batch(this);
  block.ApplyTo(*this);
}
