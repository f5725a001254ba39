#pragma once
// Where dock panels and toolbars keep their positions between runs: the settings store (a key under
// HKEY_CURRENT_USER) or an INI file, one section per panel and one per toolbar.
//
// Rules a user can check:
// - Nothing is read or written unless Enabled is on and Key and Section are both set.
// - A panel writes, when it goes: "ToolBarCount", "RowCount", then "Name1".. with each toolbar's
//   <name>.Row/.Left/.Top/.Width/.Height/.Visible (row toolbars row by row, then hidden ones); it
//   reads them back once loaded. A toolbar named there but docked on another panel of the form moves
//   over; toolbars it does not name get rows of their own at the end.
// - A toolbar writes its floating state (<name>.Name/.State/.FloatingRows/.Left/.Top/.Width/
//   .Height/.Visible) while floating, and <name>.<control> = 1 or 0 for each named control; a
//   toolbar docked since it last floated overwrites its stored state so that it stays docked.
// - Stored values are not trusted: a row count above the number of toolbars is cut to it, a count
//   of toolbars to the names present, sizes to the toolbar's constraints; a row index that does not
//   exist puts the toolbar into a new row; a floating position off every monitor moves into the work
//   area of the nearest one.
#include <functional>
#include <memory>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/IniFiles.h"

namespace advtoolbar {

RK4T_ENUM(TPersistenceLocation, plRegistry, plIniFile)

class TPersistence : public TPersistent {
  RK4T_CLASS(TPersistence, TPersistent)
 public:
  explicit TPersistence(TComponent* AOwner) : FOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;

  TPersistenceLocation GetLocation() const { return FLocation; }
  void SetLocation(TPersistenceLocation Value);
  AnsiString GetKey() const { return FKey; }
  void SetKey(const AnsiString& Value);
  AnsiString GetSection() const { return FSection; }
  void SetSection(const AnsiString& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TComponent* Owner() const { return FOwner; }
  void Change();
  // The store named by Location and Key; none while disabled or without Key or Section.
  std::unique_ptr<TCustomIniFile> Open() const;

  TNotifyEvent OnChange;

  RK4T_PROPERTY(Location).Default(plRegistry);
  RK4T_PROPERTY(Key).Default("");
  RK4T_PROPERTY(Section).Default("");
  RK4T_PROPERTY(Enabled).Default(false);

 private:
  TComponent* FOwner;
  TPersistenceLocation FLocation = plRegistry;
  AnsiString FKey, FSection;
  bool FEnabled = false;
};

}  // namespace advtoolbar
