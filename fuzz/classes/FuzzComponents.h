/*
 * Declares a small family of streamable classes that a form resource can fill with ordinals,
 * strings, nested objects, a collection, a component reference and an event. TFuzzForm adds a
 * named child field and a click handler to everything TFuzzWidget publishes, so it can serve as
 * the root of a resource. Simple values land in plain fields through the setters, while nested
 * objects are reached through the getters and stay the same instances. FuzzRead is the way in from
 * a fuzz target.
 */
#pragma once
// Components with one property of every kind, for the reader fuzz targets.
#include "platform/classes/Filer.h"
#include "platform/rtl/StringList.h"

RK4T_ENUM(TFuzzKind, fkOne, fkTwo, fkThree)
using TFuzzKinds = Set<TFuzzKind, 8>;

class TFuzzFont : public TPersistent {
  RK4T_CLASS(TFuzzFont, TPersistent)
 public:
  AnsiString GetName() const { return name_; }
  void SetName(const AnsiString& v) { name_ = v; }
  TColor GetColor() const { return color_; }
  void SetColor(TColor v) { color_ = v; }
  RK4T_PROPERTY(Name);
  // The declared default repeats the initialiser of color_. Change both together, or a new font no
  // longer starts at its declared default.
  RK4T_PROPERTY(Color).Default(clWindowText);

 private:
  AnsiString name_;
  TColor color_ = clWindowText;
};

class TFuzzBytes : public TPersistent {
  RK4T_CLASS(TFuzzBytes, TPersistent)
 public:
  // Not declared as a property: the class overrides DefineProperties to handle its own data. A
  // std::string can hold zero bytes, so the length must come from size().
  std::string Bytes;
  void DefineProperties(TFiler* Filer) override;
};

class TFuzzItem : public TCollectionItem {
  RK4T_CLASS(TFuzzItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  int GetValue() const { return value_; }
  void SetValue(int v) { value_ = v; }
  RK4T_PROPERTY(Value).Default(0);

 private:
  int value_ = 0;
};

class TFuzzWidget : public TComponent {
  RK4T_CLASS(TFuzzWidget, TComponent)
 public:
  explicit TFuzzWidget(TComponent* AOwner);
  ~TFuzzWidget() override;
  int GetNumber() const { return number_; }
  void SetNumber(int v) { number_ = v; }
  Int64 GetBig() const { return big_; }
  void SetBig(Int64 v) { big_ = v; }
  bool GetFlag() const { return flag_; }
  void SetFlag(bool v) { flag_ = v; }
  TFuzzKind GetKind() const { return kind_; }
  void SetKind(TFuzzKind v) { kind_ = v; }
  TFuzzKinds GetKinds() const { return kinds_; }
  void SetKinds(TFuzzKinds v) { kinds_ = v; }
  char GetLetter() const { return letter_; }
  void SetLetter(char v) { letter_ = v; }
  AnsiString GetText() const { return text_; }
  void SetText(const AnsiString& v) { text_ = v; }
  WideString GetWide() const { return wide_; }
  void SetWide(const WideString& v) { wide_ = v; }
  double GetRatio() const { return ratio_; }
  void SetRatio(double v) { ratio_ = v; }
  TFuzzFont* GetFont() const { return font_; }
  // Ignores its argument, so font_ keeps pointing at the same object; a font is changed through
  // the pointer GetFont returns.
  void SetFont(TFuzzFont*) {}
  TStringList* GetLines() const { return lines_; }
  // Copies the contents into the existing list instead of taking over the pointer, so lines_ must
  // already be set.
  void SetLines(TStringList* v) { lines_->Assign(v); }
  TFuzzBytes* GetData() const { return data_; }
  void SetData(TFuzzBytes*) {}
  TOwnedCollection* GetItems() const { return items_; }
  void SetItems(TOwnedCollection* v) { items_->Assign(v); }
  TFuzzWidget* GetPeer() const { return peer_; }
  void SetPeer(TFuzzWidget* v);

  RK4T_PROPERTY(Number).Default(0);
  RK4T_PROPERTY(Big).Default(0);
  RK4T_PROPERTY(Flag).Default(false);
  RK4T_PROPERTY(Kind).Default(fkOne);
  RK4T_PROPERTY(Kinds).Default(TFuzzKinds{});
  RK4T_PROPERTY(Letter).Default('\0');
  RK4T_PROPERTY(Text);
  RK4T_PROPERTY(Wide);
  RK4T_PROPERTY(Ratio);
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(Lines);
  RK4T_PROPERTY(Data);
  RK4T_PROPERTY(Items);
  RK4T_PROPERTY(Peer);
  TNotifyEvent OnClick;
  RK4T_EVENT(OnClick);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int number_ = 0;
  Int64 big_ = 0;
  bool flag_ = false;
  TFuzzKind kind_ = fkOne;
  TFuzzKinds kinds_;
  char letter_ = 0;
  AnsiString text_;
  WideString wide_;
  double ratio_ = 0;
  // This pointer and the next three have no initialiser, so the constructor has to set them before
  // a getter or SetLines or SetItems runs.
  TFuzzFont* font_;
  TStringList* lines_;
  TFuzzBytes* data_;
  TOwnedCollection* items_;
  // Starts null, so callers of GetPeer must expect a widget without a peer.
  TFuzzWidget* peer_ = nullptr;
};

class TFuzzForm : public TFuzzWidget {
  RK4T_CLASS(TFuzzForm, TFuzzWidget)
 public:
  using TFuzzWidget::TFuzzWidget;
  TFuzzWidget* Button1 = nullptr;
  // Takes a TObject* like a notify event's sender, and does nothing, so firing it leaves the form
  // unchanged.
  void Button1Click(TObject*) {}
  RK4T_FIELD(Button1);
  RK4T_HANDLER(Button1Click);
};

// Reads Data (text or binary) into a new form and writes the result back in both forms.
void FuzzRead(const uint8_t* Data, size_t Size, bool Text);
