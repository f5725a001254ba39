#pragma once
// TAdvHintInfo: the office-style hint of a control (title, notes, picture, help flag).
//
// Rules a user can rely on:
// - The hint owns its notes list and its picture for its whole life; writing Notes or Picture
//   copies the given object, which stays the caller's.
// - Assign copies another hint whole (its own list and picture, Unicode texts included); any other
//   source, or none, is ignored without an error.
// - Title, Notes, Picture and ShowHelp (only when true) are streamed; the Unicode texts are not.
// - The widget set only stores and copies the hint; nothing draws it.
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/GDIPicture.h"

class TAdvHintInfo : public TPersistent {
  RK4T_CLASS(TAdvHintInfo, TPersistent)
 public:
  TAdvHintInfo();
  ~TAdvHintInfo() override;
  TAdvHintInfo(const TAdvHintInfo&) = delete;
  TAdvHintInfo& operator=(const TAdvHintInfo&) = delete;
  void Assign(const TPersistent* Source) override;

  AnsiString GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  TStrings* GetNotes() const { return FNotes.get(); }
  void SetNotes(TStrings* Value);
  TGDIPPicture* GetPicture() const { return FPicture.get(); }
  void SetPicture(TGDIPPicture* Value);
  bool GetShowHelp() const { return FShowHelp; }
  void SetShowHelp(bool Value) { FShowHelp = Value; }
  WideString GetTitleUnicode() const { return FTitleUnicode; }
  void SetTitleUnicode(const WideString& Value) { FTitleUnicode = Value; }
  WideString GetNotesUnicode() const { return FNotesUnicode; }
  void SetNotesUnicode(const WideString& Value) { FNotesUnicode = Value; }

  RK4T_PROPERTY(Title);
  RK4T_PROPERTY(Notes);
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(ShowHelp).Default(false);

 private:
  std::unique_ptr<TGDIPPicture> FPicture;
  bool FShowHelp = false;
  std::unique_ptr<TStringList> FNotes;
  AnsiString FTitle;
  WideString FTitleUnicode;
  WideString FNotesUnicode;
};
