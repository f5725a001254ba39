#pragma once
// The multi-line edit: TCustomMemo with its Lines, scroll bars, WantReturns and WantTabs.
#include "platform/forms/StdEdits.h"

class TCustomMemo;

// The memo's lines: a view of the edit's own buffer, so adding a line costs the line, not the text.
class TMemoStrings : public TStrings {
  RK4T_CLASS(TMemoStrings, TStrings)
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  AnsiString Get(int Index) const override;
  int GetCount() const override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Put(int Index, const AnsiString& S) override;
  AnsiString GetTextStr() const override;
  void SetTextStr(std::string_view Value) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
  RK4T_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* GetLines() const { return FLines.get(); }
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  // The caret as line and column.
  TPoint GetCaretPos() const;
  void SetCaretPos(const TPoint& Value);

 protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void EditChar(char Ch) override;
  // A line-list change: the caret follows it, the view scrolls to it, EN_CHANGE goes out.
  void LinesChanged(int FirstLine, int Caret);

  std::unique_ptr<TMemoStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  int FUpdating = 0;

 public:
  RK4T_PROPERTY(Lines);
  RK4T_PROPERTY(ScrollBars).Default(ssNone);
  RK4T_PROPERTY(WantReturns).Default(true);
  RK4T_PROPERTY(WantTabs).Default(false);
  RK4T_PROPERTY(WordWrap).Default(true);
  RK4T_PROPERTY(AutoSize).Default(false);
};

class TMemo : public TCustomMemo {
  RK4T_CLASS(TMemo, TCustomMemo)
 public:
  using TCustomMemo::TCustomMemo;
};
