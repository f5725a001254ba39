#pragma once
// The sensor-constant cache and the constants files that feed it.
//
// Rules a user can check:
// - SensorConstCache holds 45 cells of four bytes, all zero at start: cells 0-8 the channel
//   constants of the channel-constants file read last, cells 9-16 the PollTable (sensor address of
//   channels 1-8, 0 = no sensor), cells 17-44 the sensor constants (single-precision floats) of the
//   sensor-constants file read last.
// - Files lie below the working folder, in "Служебные": "Константы БО/ConnectionTable.txt" (8
//   lines of "<address>; <table>;"), "Константы датчиков/ChannelConst_<address>.txt" (9 lines of an
//   integer) and ".../SensorConst_<address>.txt" (28 lines of a decimal number, "," or "." as its
//   separator), each name found in any letter case. How their lines are read (a byte-order mark,
//   any line end, what is damage): windows/ConstFileText.h.
// - A reader takes a file whole or not at all: every cell of its range from the file, or none
//   changed. So a range always holds one whole file, never some cells of one and some of another.
//   A value the unit cannot hold in its field is damage, named with its line and never taken: a
//   sensor address 0..255 (so the poll table never holds one that would go as its low byte), a
//   channel constant 0..65535 (row 4: 0..16777215), a sensor constant as the window shows it,
//   times its row's scale, 0..65535.
// - The silent readers ask nothing: a missing folder or file gives false; a file that is there but
//   cannot be read or is damaged gives false too, with a text naming the file and why (the main
//   window shows it). The interactive readers offer to create a missing folder or file (with
//   default contents) and report a refusal; only "Да" counts as consent. A damaged file (empty, a
//   control byte, a line that does not read, fewer lines than its format's; lines past them are
//   not read) is named with the reason and offered to be replaced by the defaults, kept aside
//   first; one that cannot be read is named with the reason (windows/DamagedFiles.h).
// - The writers replace the file with each text followed by ";" and CR LF. A file that cannot be
//   created or written gives the warning "Невозможно создать файл <name>. Работа с константами не
//   возможна" and false; without "Служебные" nothing is written anywhere.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/forms/Controls.h"
#include "platform/rtl/RtlTypes.h"
#include "windows/ConstFileText.h"

inline constexpr int kSensorConstCacheCells = 45;
inline constexpr int kChannelConstRows = 9;
inline constexpr int kPollTableFirstCell = 9;
inline constexpr int kPollTableEntries = 8;
inline constexpr int kSensorConstFirstCell = 17;
inline constexpr int kSensorConstRows = 28;
inline constexpr char kConnectionTableFile[] = "ConnectionTable.txt";

class TSensorConstCache {
 public:
  std::int32_t Int(int Cell) const { return static_cast<std::int32_t>(FCells.at(static_cast<std::size_t>(Cell))); }
  void SetInt(int Cell, std::int32_t Value) { FCells.at(static_cast<std::size_t>(Cell)) = static_cast<std::uint32_t>(Value); }
  float Float(int Cell) const;
  void SetFloat(int Cell, float Value);
  // PollTable entry k (channel k + 1).
  std::int32_t PollEntry(int K) const { return Int(kPollTableFirstCell + K); }
  void Clear() { FCells.fill(0); }

 private:
  std::array<std::uint32_t, kSensorConstCacheCells> FCells{};
};

extern TSensorConstCache SensorConstCache;

// ---- the files' formats and parser ----------------------------------------------------------------
extern const TValueFormat kConnectionTableFormat;
extern const TValueFormat kChannelConstFormat;
extern const TValueFormat kSensorConstFormat;
// Parses a file's bytes into the cache: the first number of line k into cell FirstCell + k, an
// integer or, for decimal numbers, a float. Returns the damage and changes nothing when there is one.
AnsiString ParseConstFile(std::string_view Bytes, const TValueFormat& Format, int FirstCell, TSensorConstCache& Cache);

// ---- names ---------------------------------------------------------------------------------------
// "ChannelConst_<address>.txt" and "SensorConst_<address>.txt".
AnsiString ChannelConstFileName(int Address);
AnsiString SensorConstFileName(int Address);
// The default contents of the three kinds of files, as written on creation.
AnsiString DefaultConnectionTableText();
AnsiString DefaultChannelConstText();
AnsiString DefaultSensorConstText();

// ---- silent readers ------------------------------------------------------------------------------
// Problem, when given, receives the text naming a file that is there but could not be taken (else
// it is left empty).
bool ReadConnectionTable(AnsiString* Problem = nullptr);
// 1 after reading ChannelConst_<address>.txt into cells 0-8, 0 when the folder or file is missing
// or the file cannot be taken.
int ReadChannelConst(int Address, AnsiString* Problem = nullptr);

// ---- interactive readers: their messages have the main window as owner and CallingWindow (the
// constants window) blocked too -------------------------------------------------------------------
bool LoadConnectionTable(TWinControl* CallingWindow = nullptr);
bool LoadChannelConst(int Address, TWinControl* CallingWindow = nullptr);
bool LoadSensorConst(int Address, TWinControl* CallingWindow = nullptr);

// ---- writers -------------------------------------------------------------------------------------
bool SaveChannelConst(int Address, const std::array<AnsiString, kChannelConstRows>& Texts,
                      TWinControl* CallingWindow = nullptr);
bool SaveSensorConst(int Address, const std::array<AnsiString, kSensorConstRows>& Texts,
                     TWinControl* CallingWindow = nullptr);

// ---- the unit constants' folder "Служебные/Константы БО" -----------------------------------------
// The two folders, each offered for creation when missing; false after the refusal's warning. The
// warnings are the unit constants window's own (a warning where the poll table's reader informs).
bool EnsureUnitConstFolder(TWinControl* CallingWindow);
// A file of the folder for an interactive reader (windows/DamagedFiles.h): a missing, empty or
// damaged one is replaced with Defaults on consent; Bytes gets what to read. False after the
// refusal's or the failure's warning.
bool TakeUnitConstFile(const AnsiString& Name, const AnsiString& Defaults, std::function<AnsiString(std::string_view)> Damage,
                       TWinControl* CallingWindow, AnsiString& Bytes);
// Why "ConnectionTable.txt"'s bytes cannot be taken; empty when they can.
AnsiString ConnectionTableDamage(std::string_view Bytes);
// A file of "Служебные/Константы БО" and of "Служебные/Константы датчиков", found in any letter case.
AnsiString UnitConstFilePath(const AnsiString& Name);
AnsiString SensorConstFilePath(const AnsiString& Name);
// Replaces the file with Bytes; the warning and false when it cannot (or without "Служебные").
bool SaveUnitConstFile(const AnsiString& Name, const AnsiString& Bytes, TWinControl* CallingWindow);
