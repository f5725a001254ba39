/*
 * Declares components whose properties cover integers, enumerations, sets, text, floats, owned
 * objects, a component reference and events. The property lines publish the getters and setters by
 * name, so a test can reach the same field directly or through the registry. The widget owns its
 * font, lines, picture and items, while buddies, parents and form members are plain references.
 * Items, forms and the global log record calls as text for tests to compare.
 */
#pragma once
// Small components for the streaming and ownership tests, one of every property kind.
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/StringList.h"

// The names take ordinals from 0 in this order, so taCenter is 2. In the option set below the
// ordinal is the bit number: toItalic with toShadow is binary 1010.
RK4T_ENUM(TTestAlign, taLeft, taRight, taCenter)
RK4T_ENUM(TTestOption, toBold, toItalic, toFramed, toShadow)
using TTestOptions = Set<TTestOption, 8>;

// A global log of Loaded calls and notifications, in order.
std::vector<std::string>& TestLog();

// An owned property group written in place ("Font.Name").
class TTestFont : public TPersistent {
  RK4T_CLASS(TTestFont, TPersistent)
 public:
  AnsiString GetName() const { return name_; }
  // Changed runs on each call, even when the new value equals the old one.
  void SetName(const AnsiString& v) { name_ = v; Changed(); }
  int GetSize() const { return size_; }
  void SetSize(int v) { size_ = v; Changed(); }
  TColor GetColor() const { return color_; }
  void SetColor(TColor v) { color_ = v; Changed(); }
  void Assign(const TPersistent* Source) override;

  // Default only declares a value and assigns nothing. The initialisers of the fields below must
  // agree with it, or a fresh font would not count as being at its defaults.
  RK4T_PROPERTY(Name).Default("Tahoma");
  RK4T_PROPERTY(Size).Default(8);
  RK4T_PROPERTY(Color).Default(clWindowText);

  TNotifyEvent OnChange;

 private:
  void Changed() { if (OnChange) OnChange(this); }
  AnsiString name_ = "Tahoma";
  int size_ = 8;
  TColor color_ = clWindowText;
};

// A persistent with bytes of its own, streamed through DefineBinaryProperty as "Data".
// Also a list-valued "Tags" through DefineProperty and the reader's and writer's value calls.
class TTestPicture : public TPersistent {
  RK4T_CLASS(TTestPicture, TPersistent)
 public:
  // Used as a byte buffer, so it may hold zero bytes; its size gives the length, not a terminator.
  std::string Bytes;
  std::vector<std::pair<AnsiString, Int64>> Tags;
  void DefineProperties(TFiler* Filer) override;
};

// An item whose setters store the value first and then report the change, so that the collection's
// Update already sees the new caption.
class TTestItem : public TCollectionItem {
  RK4T_CLASS(TTestItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  AnsiString GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& v) { caption_ = v; Changed(false); }
  int GetWidth() const { return width_; }
  void SetWidth(int v) { width_ = v; Changed(false); }
  AnsiString GetDisplayName() const override { return caption_.empty() ? TCollectionItem::GetDisplayName() : caption_; }
  void Assign(const TPersistent* Source) override;

  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(Width).Default(64);

 private:
  AnsiString caption_;
  int width_ = 64;
};

class TTestItems : public TOwnedCollection {
  RK4T_CLASS(TTestItems, TOwnedCollection)
 public:
  // Passing the item class here is what makes the static_casts in Add and Items valid.
  explicit TTestItems(TPersistent* Owner) : TOwnedCollection(Owner, TTestItem::StaticClass()) {}
  TTestItem* Add() { return static_cast<TTestItem*>(TCollection::Add()); }
  TTestItem* Items(int i) const { return static_cast<TTestItem*>(TCollection::Items(i)); }
  std::vector<std::string> Updates;  // "all" or the caption of the updated item
  std::vector<std::string> Notes;
  std::vector<std::string> Seen;  // the class of each item Notify(cnAdded) and Update see

 protected:
  // A null Item means the collection as a whole and is logged as "all". Each call also adds the
  // class name of every item present, so with three items one update puts three entries into Seen.
  void Update(TCollectionItem* Item) override {
    for (int i = 0; i < Count(); ++i) Seen.push_back(TCollection::Items(i)->ClassName());
    Updates.push_back(Item ? static_cast<TTestItem*>(Item)->GetCaption() : std::string("all"));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    if (Action == cnAdded) Seen.push_back(Item->ClassName());
    // Any action other than cnAdded and cnExtracting is logged as "deleting". An added item with
    // ID 3 gives "added 3".
    Notes.push_back((Action == cnAdded ? "added " : Action == cnExtracting ? "extracting " : "deleting ") +
                    std::to_string(Item->ID()));
  }
};

// Every property kind: the widget of the tests.
class TTestWidget : public TComponent {
  RK4T_CLASS(TTestWidget, TComponent)
 public:
  explicit TTestWidget(TComponent* AOwner);
  ~TTestWidget() override;

  int GetWidth() const { return width_; }
  void SetWidth(int v) { width_ = v; }
  Cardinal GetMask() const { return mask_; }
  void SetMask(Cardinal v) { mask_ = v; }
  Int64 GetBig() const { return big_; }
  void SetBig(Int64 v) { big_ = v; }
  bool GetVisible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  TTestAlign GetAlign() const { return align_; }
  void SetAlign(TTestAlign v) { align_ = v; }
  TTestOptions GetOptions() const { return options_; }
  void SetOptions(TTestOptions v) { options_ = v; }
  char GetPasswordChar() const { return password_; }
  void SetPasswordChar(char v) { password_ = v; }
  AnsiString GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& v) { caption_ = v; }
  WideString GetWideText() const { return wide_; }
  void SetWideText(const WideString& v) { wide_ = v; }
  double GetRatio() const { return ratio_; }
  void SetRatio(double v) { ratio_ = v; }
  double GetStamp() const { return stamp_; }
  void SetStamp(double v) { stamp_ = v; }
  TColor GetColor() const { return color_; }
  void SetColor(TColor v) { color_ = v; }
  TShortCut GetShortCut() const { return shortcut_; }
  void SetShortCut(TShortCut v) { shortcut_ = v; }
  TTestFont* GetFont() const { return font_; }
  // Setters of owned objects copy the content and keep the object, so a pointer from GetFont stays
  // good for as long as the widget lives.
  void SetFont(TTestFont* v) { font_->Assign(v); }
  TStringList* GetLines() const { return lines_; }
  void SetLines(TStringList* v) { lines_->Assign(v); }
  TTestPicture* GetPicture() const { return picture_; }
  void SetPicture(TTestPicture* v) {
    // A null source empties the picture. The decltype operand is not evaluated, so v is not
    // dereferenced there.
    picture_->Bytes = v ? v->Bytes : std::string();
    picture_->Tags = v ? v->Tags : decltype(v->Tags)();
  }
  int GetVisibleCount() const { return 3; }
  TTestItems* GetItems() const { return items_; }
  void SetItems(TTestItems* v) { items_->Assign(v); }
  TTestWidget* GetBuddy() const { return buddy_; }
  void SetBuddy(TTestWidget* v);
  AnsiString GetHint() const { return hint_; }
  void SetHint(const AnsiString& v) { hint_ = v; }
  // Only the text "auto" is held back. An empty hint still counts as stored.
  bool IsHintStored() const { return hint_ != "auto"; }

  // The order of these lines is the order in which the properties are listed. A new line also
  // needs its place in the name list that the registry test expects, and a default must match the
  // field's initial value.
  RK4T_PROPERTY(Width).Default(100);
  RK4T_PROPERTY(Mask).Default(0u);
  RK4T_PROPERTY(Big).Default(0);
  RK4T_PROPERTY(Visible).Default(true);
  RK4T_PROPERTY(Align).Default(taLeft);
  RK4T_PROPERTY(Options).Default(TTestOptions{toBold});
  RK4T_PROPERTY(PasswordChar).Default('\0');
  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(WideText);
  RK4T_PROPERTY(Ratio);
  // The getter returns a plain double, so the type is given explicitly; otherwise the property
  // would be listed as Double, like Ratio, and not as TDateTime.
  RK4T_PROPERTY(Stamp).Type(TypeInfoDateTime());
  RK4T_PROPERTY(Color).Default(clBtnFace);
  RK4T_PROPERTY(ShortCut).Default(scNone);
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(Lines);
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(Items);
  RK4T_PROPERTY(Buddy);
  RK4T_PROPERTY(Hint).Stored(&TTestWidget::IsHintStored);
  RK4T_PROPERTY_READONLY(VisibleCount, GetVisibleCount);
  TNotifyEvent OnClick;
  std::function<void(TObject* Sender, int NewValue, bool& Allow)> OnChanging;
  RK4T_EVENT(OnClick);
  RK4T_EVENT(OnChanging);

  void Loaded() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int width_ = 100;
  Cardinal mask_ = 0;
  Int64 big_ = 0;
  bool visible_ = true;
  TTestAlign align_ = taLeft;
  TTestOptions options_{toBold};
  char password_ = 0;
  AnsiString caption_;
  WideString wide_;
  double ratio_ = 0;
  double stamp_ = 0;
  TColor color_ = clBtnFace;
  TShortCut shortcut_ = scNone;
  // These four are created in the constructor, deleted in the destructor and never replaced in
  // between, so they are not null during the widget's life.
  TTestFont* font_;
  TStringList* lines_;
  TTestPicture* picture_;
  TTestItems* items_;
  // Not owned. It is changed through SetBuddy so that a free notification goes with it.
  TTestWidget* buddy_ = nullptr;
  AnsiString hint_;
};

// A control-to-be: children are placed in a parent, which the reader supplies.
class TTestControl : public TTestWidget {
  RK4T_CLASS(TTestControl, TTestWidget)
 public:
  using TTestWidget::TTestWidget;
  ~TTestControl() override;
  TTestControl* Parent() const { return parent_; }
  // Moves the control from the old parent's list to the new one; null takes it out of any parent.
  // Setting the same parent again returns early and keeps its position among the children.
  void SetParent(TTestControl* p);
  const std::vector<TTestControl*>& Controls() const { return controls_; }

  bool HasParent() const override { return parent_ != nullptr; }
  TComponent* GetParentComponent() const override { return parent_; }
  // A component that is not a TTestControl fails the cast and leaves the control without a parent.
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

 private:
  // SetParent is the one place that writes either side of this link, so a control stands in
  // controls_ of exactly the parent it points to.
  TTestControl* parent_ = nullptr;
  std::vector<TTestControl*> controls_;
};

// A root whose members are bound by component name and whose handlers events may name.
class TTestForm : public TTestControl {
  RK4T_CLASS(TTestForm, TTestControl)
 public:
  using TTestControl::TTestControl;
  // These stay null until something binds them, and the form's destructor does not delete through
  // them.
  TTestControl* Panel1 = nullptr;
  TTestWidget* Button1 = nullptr;
  TTestWidget* Timer1 = nullptr;
  std::vector<std::string> Calls;

  // The cast is unchecked, so Sender must be a TComponent.
  void Button1Click(TObject* Sender) { Calls.push_back("Button1Click " + static_cast<TComponent*>(Sender)->Name()); }
  void Button1Changing(TObject*, int NewValue, bool& Allow) {
    Calls.push_back("Changing " + std::to_string(NewValue));
    // Gives the event both outcomes: 9 is allowed, 10 is not.
    Allow = NewValue < 10;
  }

  RK4T_FIELD(Panel1);
  RK4T_FIELD(Button1);
  RK4T_FIELD(Timer1);
  RK4T_HANDLER(Button1Click);
  RK4T_HANDLER(Button1Changing);
};
