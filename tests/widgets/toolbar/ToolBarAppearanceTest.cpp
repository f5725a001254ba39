// The appearance sets: which writes notify, what Assign copies, the font rule.
#include <functional>
#include <map>
#include <set>

#include "ToolBarFixture.h"
#include "widgets/toolbar/styling/ToolBarAppearance.h"

using namespace advtoolbar;

namespace {

// OnChange means one notification when the value differs and none when it is the same; Always
// means one for each write, even of the same value; Never means the value is stored silently.
enum class Policy { OnChange, Always, Never };

// The handler captures the counter's address, so a counter must stay where it is, neither moved
// nor destroyed, while a set can still call it.
struct Counter {
  int n = 0;
  TNotifyEvent Handler() {
    return [this](TObject*) { ++n; };
  }
};

// One set under test: how to make it, how to hook its OnChange, and the setters that depart from the
// set's usual policy.
struct BagCase {
  const char* Name;
  std::function<TPersistent*()> Make;
  std::function<void(TPersistent*, TNotifyEvent)> Hook;
  Policy Usual;
  // Keyed by the published property name. A misspelt key matches nothing, and that property is
  // then held to the usual policy.
  std::map<std::string, Policy> Exceptions;
};

// OnChange is reached through a cast back to T, which holds because Make in the same case creates
// a T. Hooking an object made by another case would break this.
template <class T>
BagCase Bag(const char* name, Policy usual, std::map<std::string, Policy> exceptions = {}) {
  return BagCase{name, [] { return new T(); }, [](TPersistent* p, TNotifyEvent e) { static_cast<T*>(p)->OnChange = e; },
                 usual, std::move(exceptions)};
}

std::vector<BagCase> Bags() {
  return {
      Bag<TButtonAppearance>("TButtonAppearance", Policy::OnChange,
                             {{"GradientDirectionHot", Policy::Never},
                              {"GradientDirectionDown", Policy::Never},
                              {"GradientDirectionChecked", Policy::Never},
                              {"BorderDownColor", Policy::Never},
                              {"BorderHotColor", Policy::Never},
                              {"SystemFont", Policy::Never}}),
      Bag<TGradientBackground>("TGradientBackground", Policy::Always),
      Bag<TContainerAppearance>("TContainerAppearance", Policy::OnChange),
      Bag<TCaptionAppearance>("TCaptionAppearance", Policy::OnChange),
      Bag<TCustomTabAppearance>("TCustomTabAppearance", Policy::OnChange,
                                {{"BorderColorHot", Policy::Never}, {"SystemFont", Policy::Never}}),
      Bag<TTabAppearance>("TTabAppearance", Policy::OnChange,
                          {{"BorderColorHot", Policy::Never}, {"SystemFont", Policy::Never}}),
      Bag<TVistaBackground>("TVistaBackground", Policy::OnChange),
      Bag<TVistaTextBackground>("TVistaTextBackground", Policy::OnChange, {{"SystemFont", Policy::Never}}),
      Bag<TToolBarAppearance>("TToolBarAppearance", Policy::OnChange),
      Bag<TGroupAppearance>("TGroupAppearance", Policy::OnChange, {{"SystemFont", Policy::Never}}),
      Bag<TQATAppearance>("TQATAppearance", Policy::OnChange),
  };
}

// A value of the property's type other than the current one.
Int64 Other(PPropInfo p, Int64 current) {
  // Steps to the next enum value and wraps at the end: with two names, 1 becomes (1 + 1) % 2 = 0.
  // An enum with a single name has no other value, so the current one comes back.
  if (p->PropType->Kind == tkEnumeration) {
    const Int64 count = Int64(p->PropType->EnumNames.size());
    return count > 1 ? (current + 1) % count : current;
  }
  // Gives 5, or 6 when the value is already 5, so the second write is a real change.
  return current == 5 ? 6 : 5;
}

}  // namespace

// Every published ordinal property of every set, written once with its own value and once with
// another: notifications counted against the set's policy table.
TEST(ToolBarAppearance, EverySetterNotifiesAsItsSetDecides) {
  for (const BagCase& bag : Bags()) {
    std::unique_ptr<TPersistent> set(bag.Make());
    Counter changes;
    bag.Hook(set.get(), changes.Handler());
    int checked = 0;
    // Only integer and enum properties are listed; fonts and nested sets have tests of their own
    // below.
    for (PPropInfo p : GetPropList(set.get(), TTypeKinds{tkInteger, tkEnumeration})) {
      // Properties that cannot be written, and event slots, are left out.
      if (!p->SetOrd || p->EventSlot) continue;
      auto ex = bag.Exceptions.find(std::string(p->Name));
      const Policy policy = ex == bag.Exceptions.end() ? bag.Usual : ex->second;
      const Int64 now = GetOrdProp(set.get(), p);
      changes.n = 0;
      // Writing back the value just read shows whether a setter compares before it notifies; only
      // the Always policy may count here.
      SetOrdProp(set.get(), p, now);
      EXPECT_EQ(changes.n, policy == Policy::Always ? 1 : 0) << bag.Name << "." << p->Name << " written unchanged";
      changes.n = 0;
      const Int64 other = Other(p, now);
      SetOrdProp(set.get(), p, other);
      // Checked under the Never policy too: a silent setter must still store its value.
      EXPECT_EQ(GetOrdProp(set.get(), p), other) << bag.Name << "." << p->Name << " stores";
      EXPECT_EQ(changes.n, policy == Policy::Never ? 0 : 1) << bag.Name << "." << p->Name << " written changed";
      ++checked;
    }
    // Without this, a set with an empty property list would pass with nothing checked.
    EXPECT_GT(checked, 1) << bag.Name;
  }
}

TEST(ToolBarAppearance, UnpublishedSettersAndFontsFollowTheirRules) {
  TButtonAppearance b;
  Counter bc;
  b.OnChange = bc.Handler();
  b.SetGlyphPosition(gpTop);
  b.SetGlyphPosition(gpTop);
  EXPECT_EQ(bc.n, 1);
  TFont f;
  f.SetSize(14);
  b.SetCaptionFont(&f);
  b.SetCaptionFont(&f);  // a font write always notifies on the button face
  // One from the glyph position and two from the font writes, although the second write brought
  // the same font.
  EXPECT_EQ(bc.n, 3);
  EXPECT_EQ(b.GetCaptionFont()->GetSize(), 14);

  TCustomTabAppearance t;
  Counter tc;
  t.OnChange = tc.Handler();
  t.SetFont(&f);
  EXPECT_EQ(tc.n, 0) << "the tab set's font never notifies";

  TGroupAppearance g;
  Counter gc;
  g.OnChange = gc.Handler();
  g.SetSteps(64);
  g.SetSteps(10);
  // Two writes but one notification: 64 is the value the set starts with, so only the change to 10
  // counts.
  EXPECT_EQ(gc.n, 1);
}

TEST(ToolBarAppearance, SubSetsReachTheirOwnerOrNobody) {
  TTabAppearance tab;
  Counter tc;
  tab.OnChange = tc.Handler();
  tab.GetBackGround()->SetSteps(10);
  EXPECT_EQ(tc.n, 1) << "a tab set hears its background";

  TToolBarAppearance bar;
  Counter bc;
  bar.OnChange = bc.Handler();
  bar.GetColor()->SetSteps(10);
  bar.GetColorHot()->SetColor(clRed);
  EXPECT_EQ(bc.n, 0) << "a toolbar set's backgrounds tell nobody";

  TGroupAppearance group;
  Counter gc;
  group.OnChange = gc.Handler();
  group.GetCaptionAppearance()->SetCaptionColor(clRed);
  EXPECT_EQ(gc.n, 1);
  group.GetPageAppearance()->SetColor(clRed);
  group.GetToolBarAppearance()->SetBorderColor(clRed);
  group.GetTabAppearance()->SetTextColor(clRed);
  // This change travels two levels, from the background to the tab set and from there to the
  // group. With the caption's one and the three writes above it makes five.
  group.GetTabAppearance()->GetBackGround()->SetSteps(3);
  EXPECT_EQ(gc.n, 5) << "caption, page, toolbar and tab sets all reach the group";
}

TEST(ToolBarAppearance, AssignCopiesWhatItsClassListsAndNothingElse) {
  {  // group: everything but the toolbar set and SystemFont; two setters may notify
    TGroupAppearance src, dst;
    src.SetColor(clRed);
    src.SetSteps(12);
    src.SetGradient(advglowbutton::ggRadial);
    src.GetCaptionAppearance()->SetCaptionColor(clGreen);
    src.GetTabAppearance()->SetColorHot(clBlue);
    src.GetToolBarAppearance()->SetBorderColor(clRed);
    // Switched off in the source only, so the check below can tell a copied switch from the
    // target's own, which stays on.
    src.SetSystemFont(false);
    src.GetFont()->SetName("Arial");
    Counter c;
    dst.OnChange = c.Handler();
    dst.Assign(&src);
    EXPECT_EQ(dst.GetColor(), clRed);
    EXPECT_EQ(dst.GetSteps(), 12);
    EXPECT_EQ(dst.GetGradient(), advglowbutton::ggRadial);
    EXPECT_EQ(dst.GetCaptionAppearance()->GetCaptionColor(), clGreen);
    EXPECT_EQ(dst.GetTabAppearance()->GetColorHot(), clBlue);
    EXPECT_EQ(dst.GetFont()->GetName(), "Arial");
    EXPECT_EQ(dst.GetToolBarAppearance()->GetBorderColor(), clNone) << "the toolbar set is left";
    EXPECT_TRUE(dst.GetSystemFont()) << "SystemFont is left";
    // A lower bound only: at least one setter must notify, and the exact number is left open.
    EXPECT_GE(c.n, 1);
  }
  {  // button face: colours without notification; font, state gradients and SystemFont left
    TButtonAppearance src, dst;
    src.SetColor(clRed);
    src.SetBorderHotColor(clGreen);
    src.SetGradientDirectionHot(gdHorizontal);
    src.GetCaptionFont()->SetSize(20);
    Counter c;
    dst.OnChange = c.Handler();
    dst.Assign(&src);
    EXPECT_EQ(dst.GetColor(), clRed);
    EXPECT_EQ(dst.GetBorderHotColor(), clGreen);
    // The source was set to horizontal, so vertical here shows that the target kept its own
    // direction.
    EXPECT_EQ(dst.GetGradientDirectionHot(), gdVertical);
    EXPECT_NE(dst.GetCaptionFont()->GetSize(), 20);
    EXPECT_EQ(c.n, 0);
  }
  {  // quick access toolbar: Steps left, FullSizeColorTo through its setter
    TQATAppearance src, dst;
    src.SetSteps(5);
    src.SetFullSizeColorTo(clRed);
    src.SetBorderColor(clGreen);
    Counter c;
    dst.OnChange = c.Handler();
    dst.Assign(&src);
    EXPECT_EQ(dst.GetSteps(), 64);
    EXPECT_EQ(dst.GetFullSizeColorTo(), clRed);
    EXPECT_EQ(dst.GetBorderColor(), clGreen);
    // Three values differ in the source, yet only FullSizeColorTo notifies: the border colour is
    // copied silently and Steps is not copied.
    EXPECT_EQ(c.n, 1);
  }
  {  // a plain Vista face into a text face: colours, gradients, steps; text colour and font stay
    TVistaBackground src;
    src.SetColor(clRed);
    src.SetSteps(9);
    TVistaTextBackground dst;
    dst.SetTextColor(clGreen);
    dst.GetFont()->SetSize(15);
    dst.Assign(&src);
    EXPECT_EQ(dst.GetColor(), clRed);
    EXPECT_EQ(dst.GetSteps(), 9);
    EXPECT_EQ(dst.GetTextColor(), clGreen);
    EXPECT_EQ(dst.GetFont()->GetSize(), 15);
  }
}

// Two behaviours side by side: the button face and the gradient background ignore a source they do
// not know, while the Vista background and the caption set raise EConvertError. The red in the
// source would show up if anything were copied.
TEST(ToolBarAppearance, ForeignSourcesAreIgnoredOrRefused) {
  TGradientBackground g;
  g.SetColor(clRed);
  TButtonAppearance b;
  EXPECT_NO_THROW(b.Assign(&g));
  EXPECT_EQ(b.GetColor(), clNone);
  EXPECT_NO_THROW(b.Assign(nullptr));
  TGradientBackground g2;
  EXPECT_NO_THROW(g2.Assign(&b));
  EXPECT_EQ(g2.GetColor(), clWhite);

  TVistaBackground v;
  try {
    v.Assign(&g);
    // FAIL leaves the test function at once and is not an exception, so the handler below does not
    // swallow it.
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TGradientBackground to a TVistaBackground");
  }
  // The refusal comes before any copying: the red of the source has not reached the target.
  EXPECT_EQ(v.GetColor(), clWhite);
  try {
    TCaptionAppearance c;
    c.Assign(nullptr);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // A null source is reported as "nil" in the place of the class name.
    EXPECT_STREQ(e.what(), "Cannot assign a nil to a TCaptionAppearance");
  }
}

TEST(ToolBarAppearance, FontsFollowTheSystemFontRule) {
  TGroupAppearance g;
  EXPECT_EQ(g.GetFont()->GetName(), SystemFontName());
  EXPECT_EQ(g.GetFont()->GetSize(), 8);
  g.GetFont()->SetName("Arial");
  g.GetFont()->SetSize(11);
  EXPECT_TRUE(g.GetSystemFont()) << "writing the font leaves the switch";
  g.SetSystemFont(false);
  EXPECT_EQ(g.GetFont()->GetName(), "Arial");
  // Switching the rule on replaces the face name only: Arial gives way to the system face, while
  // size 11 survives.
  g.SetSystemFont(true);
  EXPECT_EQ(g.GetFont()->GetName(), SystemFontName());
  EXPECT_EQ(g.GetFont()->GetSize(), 11) << "size stays";
  // Ties the test to a system where the rule picks Segoe UI; the checks above compare with
  // SystemFontName() and hold for either face.
  EXPECT_EQ(SystemFontName(), "Segoe UI") << "the newer face on this system";
}

TEST(ToolBarAppearance, DefaultsOfTheSetsThatDiffer) {
  TToolBarAppearance bar;
  EXPECT_EQ(bar.GetColorHot()->GetColor(), clNone);
  EXPECT_EQ(bar.GetColorHot()->GetColorTo(), clNone);
  EXPECT_EQ(bar.GetColor()->GetColor(), clWhite);
  EXPECT_EQ(bar.GetColor()->GetColorTo(), clBtnFace);
  TQATAppearance q;
  // A TColor holds blue, green and red from the high byte down, so this is red 8D, green B2, blue
  // E3.
  EXPECT_EQ(q.GetFullSizeColor(), TColor(0xE3B28D));
  EXPECT_EQ(q.GetFullSizeColorTo(), TColor(0xE3B28D));
  EXPECT_EQ(q.GetFullSizeBorderColor(), TColor(0xC59F81));
  TGradientBackground g;
  EXPECT_EQ(g.GetSteps(), 64);
  EXPECT_EQ(g.GetDirection(), gdHorizontal);
  g.SetSteps(-3);
  // The setter stores a negative count as it is, so code that reads Steps cannot take a positive
  // number for granted.
  EXPECT_EQ(g.GetSteps(), -3) << "no range check";
}
