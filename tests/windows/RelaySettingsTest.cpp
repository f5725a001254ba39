// The relay outputs window: the signal names and the codes both ways, the table file as the grid
// writes it, the requests as exact bytes, the refusals that send nothing, the answers, the port
// timers around the file, the combo-list editors and the menu's opening sequence.
#include <deque>
#include <fstream>

#include "WindowsFixture.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/GridEditors.h"
#include "windows/RelaySettings.h"

namespace {

// The literals here are UTF-8 while the window's texts are in the ANSI code page, so expected
// texts pass through this before they are compared.
AnsiString A(const char* utf8) { return Utf8ToAnsi(utf8); }

TEST(RelayCodes, TheSignalNamesAndTheirCodes) {
  const auto& names = RelaySignalNames();
  EXPECT_EQ(names[0], A("Не используется."));
  struct Entry {
    int index;
    const char* text;
    Byte code;
  };
  // Above index 0 the list runs through four types for one channel, then goes on to the next. The
  // code has the type in the high digit and the channel in the low one. Index 18: (18 - 1) / 4 = 4
  // gives channel 5, the remainder 1 gives type 2, so 0x25.
  const Entry entries[] = {
      {0, "Не используется.", 0x00},          {1, "Канал 1 \"Авар. максимум\"", 0x11},
      {2, "Канал 1 \"Максимум\"", 0x21},        {3, "Канал 1 \"Минимум\"", 0x31},
      {4, "Канал 1 \"Пар\"", 0x41},             {5, "Канал 2 \"Авар. максимум\"", 0x12},
      {18, "Канал 5 \"Максимум\"", 0x25},       {31, "Канал 8 \"Минимум\"", 0x38},
      {32, "Канал 8 \"Пар\"", 0x48},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(names[static_cast<std::size_t>(e.index)], A(e.text)) << e.index;
    EXPECT_EQ(RelaySignalCode(e.index), e.code) << e.index;
  }
  // Every code of the unit shows as a text that goes back as the same code; type 0 is "not used"
  // whatever its channel bits say.
  for (int code = 0; code < 256; ++code) {
    const Byte b = static_cast<Byte>(code);
    const AnsiString signal = RelayCodeSignalText(b), state = RelayCodeStateText(b);
    // Bits 4 to 6 are the type, the low four bits the channel, and bit 7 the active state. 0x91 is
    // type 1, channel 1, state 1; 0x49 has type 4 but channel 9, so it has no name.
    const int t = (code >> 4) & 7, c = code & 15;
    const bool named = t == 0 || (t <= 4 && c >= 1 && c <= 8);
    if (!named) {
      // The hex text carries the whole byte, state bit included: 0xF3 shows as "Код 0xF3" beside
      // "Лог 1", not as 0x73.
      EXPECT_EQ(signal, "Код 0x"_a + IntToHex(code, 2)) << code;
    }
    EXPECT_EQ(state, A(code & 0x80 ? "Лог 1" : "Лог 0")) << code;
    // Type 0 loses its channel bits on the way back, as its text does not show them: 0x85 returns
    // as 0x80 and 0x05 as 0x00. The other codes must return unchanged.
    EXPECT_EQ(RelayCodeOfTexts(signal, state), t == 0 ? Byte(code & 0x80) : b) << code;
  }
  struct Shown {
    Byte code;
    const char* signal;
    const char* state;
  };
  // Samples from both sides of the rule: 0x51 has a type above 4, 0x10 has channel 0, 0x49 has
  // channel 9, while 0x85 counts as not used in spite of its channel bits.
  const Shown shown[] = {{0x91, "Канал 1 \"Авар. максимум\"", "Лог 1"}, {0x80, "Не используется.", "Лог 1"},
                         {0x00, "Не используется.", "Лог 0"},          {0x51, "Код 0x51", "Лог 0"},
                         {0xF3, "Код 0xF3", "Лог 1"},                  {0x10, "Код 0x10", "Лог 0"},
                         {0x49, "Код 0x49", "Лог 0"},                  {0x85, "Не используется.", "Лог 1"}};
  for (const Shown& s : shown) {
    EXPECT_EQ(RelayCodeSignalText(s.code), A(s.signal)) << int(s.code);
    EXPECT_EQ(RelayCodeStateText(s.code), A(s.state)) << int(s.code);
  }
  // Texts the window does not offer have no code.
  const std::pair<const char*, const char*> unknown[] = {
      {"", "Лог 1"}, {"Канал 9 \"Пар\"", "Лог 1"}, {"Код 0x5", "Лог 1"}, {"Код 0x5g", "Лог 1"},
      {"Канал 1 \"Пар\"", ""}, {"Канал 1 \"Пар\"", "Лог 2"}, {"код 0x51", "Лог 0"},
      // code texts the window never shows: type 0 is "not used", a named entry shows its name
      {"Код 0x0F", "Лог 0"}, {"Код 0x85", "Лог 1"}, {"Код 0x91", "Лог 1"}};
  // The result is empty and not 0, since 0x00 is a real code: not used, state 0. The match is
  // exact, so a small first letter, a missing hex digit or a state that contradicts nothing but is
  // unknown, such as "Лог 2", all fail.
  for (const auto& [signal, state] : unknown) EXPECT_EQ(RelayCodeOfTexts(A(signal), A(state)), std::nullopt) << signal;
}

class RelayWindow : public WindowsTest {
 protected:
  std::string Folder() const { return work_ + "/Служебные/Константы БО"; }
  std::string Path() const { return Folder() + "/RelaySettings.tbl"; }
  // Takes the bytes as they are to lie on disk, so callers convert UTF-8 text to ANSI first.
  void Write(const std::string& bytes) {
    std::filesystem::create_directories(Folder());
    std::ofstream(Path(), std::ios::binary) << bytes;
  }
  // Gives an empty string when the file does not exist.
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The window opened through the menu on the default file.
  void OpenWithDefaults() {
    // The file has to be in place before the click, or the menu would ask about default values
    // first.
    Write(Utf8ToAnsi(kRelayDefaultFile));
    MainForm->MMRelaySettings->Click();
    Pump();
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(RelaySettingsForm->Visible());
    // Tests count messages from zero after this call.
    messages.clear();
  }
  TAdvStringGrid* Grid() const { return RelaySettingsForm->RelaySettingsGrid; }
  // Four columns, from the output's label in column 0 to its active state in column 3.
  std::vector<AnsiString> Row(int row) const {
    std::vector<AnsiString> out;
    for (int col = 0; col < 4; ++col) out.push_back(Grid()->Cells(col, row));
    return out;
  }
  static std::vector<AnsiString> Texts(std::initializer_list<const char*> texts) {
    std::vector<AnsiString> out;
    for (const char* t : texts) out.push_back(A(t));
    return out;
  }
};

TEST_F(RelayWindow, AMissingFileAcceptedAsDefaultIsWrittenAsOnWindows) {
  StartConsole({{"AdrBO", "100"}});
  std::filesystem::create_directories(Folder());
  answers = {MsgResultYes};
  // While the file loads: the caption says so, the hourglass is on the window and the grid, and
  // the grid does not edit.
  AnsiString caption;
  // These start as the opposite of what is expected during the load, so the checks below fail if
  // the hook never runs.
  TCursor formCursor = crDefault, gridCursor = crDefault;
  bool editing = true;
  // The question comes up in the middle of the load, which makes the hook the place to catch the
  // window's passing state. It stores the values and leaves the checks for later, and it keeps the
  // message in the list, as the test counts it afterwards.
  MessageDialogHook = [&](const AnsiString& text, const AnsiString& cap, int kind) -> int {
    messages.push_back({text, cap, kind});
    caption = RelaySettingsForm->Caption();
    formCursor = RelaySettingsForm->GetCursor();
    gridCursor = Grid()->GetCursorEx();
    editing = Grid()->Options().Contains(goEditing);
    return MsgResultYes;
  };
  MainForm->MMRelaySettings->Click();
  Pump();
  EXPECT_EQ(caption, A("Настройка РЕЛЕ загрузка данных..."));
  EXPECT_EQ(formCursor, crHourGlass);
  EXPECT_EQ(gridCursor, crHourGlass);
  EXPECT_FALSE(editing);
  // The hourglass must be gone once the load is over.
  EXPECT_EQ(RelaySettingsForm->GetCursor(), crDefault);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, A("Файл настроек RelaySettings.tbl не найден. Загрузить значения по умолчанию?"));
  EXPECT_EQ(messages[0].caption, A("Диалог системы"));
  EXPECT_EQ(Read(), Utf8ToAnsi(kRelayDefaultFile));
  EXPECT_TRUE(RelaySettingsForm->Visible());
  EXPECT_EQ(RelaySettingsForm->Caption(), A("Настройка РЕЛЕ"));
  EXPECT_TRUE(Grid()->Options().Contains(goEditing));
  EXPECT_EQ(Grid()->GetCursorEx(), crDefault);
  EXPECT_EQ(Row(3), Texts({"#3", "X4 pin 3", "Не используется.", "Лог 1"}));
  EXPECT_TRUE(RelaySettingsForm->CalcRelaySettingsSignature());
  // Every default row reads "Не используется." with "Лог 1": type 0 plus the state bit, so 0x80
  // eight times.
  const Byte codes[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  // The signature is the CRC of the eight code bytes in row order, not of the texts or the file.
  EXPECT_EQ(RelaySettingsForm->RelaySignature, Crc16(codes, 8));
}

TEST_F(RelayWindow, DecliningTheDefaultClosesTheWindowAndTheTimersKeepTheirStates) {
  StartOnPty();
  struct Case {
    bool reader, assembler;
  };
  // The four on and off pairs tell a load that restores the timers from one that merely switches
  // both on or both off. No file is written before this loop, so each opening meets the question
  // again.
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    MainForm->RSTimer->SetEnabled(c.reader);
    MainForm->GetRSListTimer->SetEnabled(c.assembler);
    messages.clear();
    MainForm->MMRelaySettings->Click();
    Pump();
    EXPECT_FALSE(RelaySettingsForm->Visible());
    // First the question about the default values, then the warning checked below.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, A("Место хранения констнат не определено. Работа с константами не возможна"));
    EXPECT_EQ(messages[1].kind, MsgKindWarning);
    EXPECT_EQ(MainForm->RSTimer->GetEnabled(), c.reader);
    EXPECT_EQ(MainForm->GetRSListTimer->GetEnabled(), c.assembler);
  }
  // A load of a good file gives each its state back too; a save leaves both on.
  Write(Utf8ToAnsi(kRelayDefaultFile));
  // Opposite states, so that giving one timer the other's state would show.
  MainForm->RSTimer->SetEnabled(false);
  MainForm->GetRSListTimer->SetEnabled(true);
  EXPECT_TRUE(RelaySettingsForm->LoadRelaySettings());
  EXPECT_FALSE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
  // With this, both timers are off before the save, so finding them on afterwards is the save's
  // doing.
  MainForm->GetRSListTimer->SetEnabled(false);
  EXPECT_TRUE(RelaySettingsForm->SaveRelaySettings());
  EXPECT_TRUE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
}

// The table is read whole or not at all: a hand-edited file that leaves an output without its
// texts is named and the window shows nothing of it; one that leaves out only descriptions (the
// grid writes no empty cell) reads.
TEST_F(RelayWindow, AHandEditedFileIsReadWholeOrNamed) {
  StartConsole({{"AdrBO", "100"}});
  OpenWithDefaults();
  // An edit that must also vanish when the load fails, along with the texts the file did hold.
  Grid()->SetCells(2, 5, A("Канал 3 \"Пар\""));
  // After the line with the grid's size, each line is column, row, text. Output 1 has a
  // description here but no signal, and it is the first gap found. The size says 5 rows, yet the
  // grid must keep its 9.
  Write(Utf8ToAnsi("4,5\r\n2,2,Канал 2 \"Минимум\"\r\n1,1,X9\r\n3,8,Лог 0\r\n"));
  EXPECT_FALSE(RelaySettingsForm->LoadRelaySettings());
  ASSERT_EQ(messages.size(), 2u);
  const std::string named = "Файл RelaySettings.tbl поврежден: РЕЛЕ #1, Назанчение: значение не задано.\n";
  // Only the start is compared, as the message goes on after the line break.
  EXPECT_EQ(AnsiToUtf8(messages[0].text).substr(0, named.size()), named);
  EXPECT_EQ(Grid()->ColCount(), 4);
  EXPECT_EQ(Grid()->RowCount(), 9);
  EXPECT_EQ(Row(0), Texts({"РЕЛЕ", "Описание", "Назанчение", "Активное состояние"}));
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(Row(row), Texts({("#" + std::to_string(row)).c_str(), "", "", ""}));
  messages.clear();

  // Gives columns 2 and 3 for the eight outputs and no column 1 line at all, which is the allowed
  // gap.
  std::string whole = "4,9\r\n";
  for (int row = 1; row <= 8; ++row)
    whole += "2," + std::to_string(row) + ",Канал " + std::to_string(row) + " \"Максимум\"\r\n3," + std::to_string(row) +
             ",Лог 0\r\n";
  Write(Utf8ToAnsi(whole));
  EXPECT_TRUE(RelaySettingsForm->LoadRelaySettings());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Row(1), Texts({"#1", "", "Канал 1 \"Максимум\"", "Лог 0"}));
  EXPECT_EQ(Row(8), Texts({"#8", "", "Канал 8 \"Максимум\"", "Лог 0"}));
}

TEST_F(RelayWindow, RequestsGoOutAsExactBytesAfterTheirQuestions) {
  StartOnPty();
  OpenWithDefaults();
  // With the default "Лог 1" still in row 1, the edits give 0xF3 for output 1 and 0x48 for output
  // 3; the other six stay at 0x80.
  Grid()->SetCells(2, 3, A("Канал 8 \"Пар\""));
  Grid()->SetCells(3, 3, A("Лог 0"));
  Grid()->SetCells(2, 1, A("Код 0xF3"));
  struct Case {
    // A pointer to member, so that the table names the button and the window is supplied at the
    // click.
    TAdvGlowButton* TRelaySettingsForm::*button;
    const char* question;
    std::string frame;
  };
  using F = TRelaySettingsForm;
  // The two short frames are spelled out: ":644557" is address 0x64 (100), code 0x45 (69) and the
  // LRC 0x57, which brings the sum to zero: 0x64 + 0x45 + 0x57 = 0x100.
  const Case cases[] = {
      {&F::btnWriteRelaySettings, "Записать настройки РЕЛЕ в БО?",
       Frame({100, 68, 0xF3, 0x80, 0x48, 0x80, 0x80, 0x80, 0x80, 0x80})},
      {&F::btnReadRelaySettings, "Прочитать настройки РЕЛЕ из БО?", ":644557\r\n"},
      {&F::btnReadSignaturesRelaySettings, nullptr, ":644656\r\n"},
  };
  for (const Case& c : cases) {
    // A button with a question is clicked twice. The first time no "Да" is queued and nothing may
    // go out; the second time the answer is ready and the frame must follow.
    if (c.question) {
      Click(RelaySettingsForm->*c.button);
      EXPECT_EQ(Sent(), "") << c.frame;
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, A(c.question));
      messages.clear();
      answers = {MsgResultYes};
    }
    Click(RelaySettingsForm->*c.button);
    EXPECT_EQ(Sent(), c.frame);
    messages.clear();
  }
  // The write button also saves the grid, so the two edits to row 3 must be in the file.
  EXPECT_NE(Read().find(Utf8ToAnsi("2,3,Канал 8 \"Пар\"\r\n3,3,Лог 0\r\n")), std::string::npos);
  const Byte codes[8] = {0xF3, 0x80, 0x48, 0x80, 0x80, 0x80, 0x80, 0x80};
  EXPECT_EQ(RelaySettingsForm->RelaySignature, Crc16(codes, 8));
  EXPECT_TRUE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
}

TEST_F(RelayWindow, ATextWithoutACodeIsNamedAndNothingIsSavedSentOrSigned) {
  StartOnPty();
  OpenWithDefaults();
  struct Case {
    int col, row;
    const char* text;
    const char* warning;
  };
  // Each case spoils one cell: a channel out of range, an empty signal, a state cut short. The
  // warning names the output and the column, and quotes the text as it stands, inner quotes
  // included.
  const Case cases[] = {
      {2, 4, "Канал 9 \"Пар\"", "РЕЛЕ #4, Назанчение: значение \"Канал 9 \"Пар\"\" не распознано."},
      {2, 8, "", "РЕЛЕ #8, Назанчение: значение \"\" не распознано."},
      {3, 1, "Лог", "РЕЛЕ #1, Активное состояние: значение \"Лог\" не распознано."},
  };
  for (const Case& c : cases) {
    Grid()->SetCells(c.col, c.row, A(c.text));
    // The write is confirmed, so what stops it is the text and not the answer; the warning is
    // therefore the second message.
    answers = {MsgResultYes};
    Click(RelaySettingsForm->btnWriteRelaySettings);
    ASSERT_EQ(messages.size(), 2u) << c.text;
    EXPECT_EQ(messages[1].text, A(c.warning) + " Запись отменена."_a);
    EXPECT_EQ(messages[1].kind, MsgKindWarning);
    messages.clear();
    // Taken before the signature request, to show that a refused request leaves the old value in
    // place.
    const int signature = RelaySettingsForm->RelaySignature;
    Click(RelaySettingsForm->btnReadSignaturesRelaySettings);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, A(c.warning) + " Чтение сигнатуры отменено."_a);
    EXPECT_EQ(RelaySettingsForm->RelaySignature, signature);
    messages.clear();
    EXPECT_EQ(Sent(), "") << c.text;
    // The codes are checked before anything is saved, so the file must still equal the default
    // after a refused write.
    EXPECT_EQ(Read(), Utf8ToAnsi(kRelayDefaultFile)) << c.text;
    // Puts the default text back, since otherwise the next case would start with two bad cells and
    // the warning could name the wrong one.
    Grid()->SetCells(c.col, c.row, A(c.col == 2 ? "Не используется." : "Лог 1"));
  }
}

TEST_F(RelayWindow, AFileThatCannotBeWrittenIsReportedAndNothingIsSent) {
  StartOnPty();
  OpenWithDefaults();
  std::filesystem::remove_all(Folder());  // the file's folder went away
  // Switched off beforehand, so that finding it on after the failed save shows that the failure
  // path also turns the timers on.
  MainForm->GetRSListTimer->SetEnabled(false);
  answers = {MsgResultYes};
  Click(RelaySettingsForm->btnWriteRelaySettings);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "Cannot Create "_a + Utf8ToAnsi(Path()));
  EXPECT_EQ(messages[1].kind, MsgKindError);
  // The save comes before the request: when the file cannot be written, the unit must not receive
  // settings that the file lacks.
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
  // The failed save must not bring the folder back either.
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(RelayWindow, AnswersFillTheGridAndOfferTheFile) {
  StartOnPty();
  OpenWithDefaults();
  // A read asked for with "Да": its answer is awaited.
  auto requestRead = [&] {
    // Put in front, so that answers a test has already queued stay behind it for the questions
    // that follow.
    answers.push_front(MsgResultYes);
    Click(RelaySettingsForm->btnReadRelaySettings);
    EXPECT_EQ(Sent(), Frame({100, 69}));
    EXPECT_EQ(Shown(), Texts({"Прочитать настройки РЕЛЕ из БО?"}));
  };
  // The eight codes cover the display rules: 0x91 a named signal with state 1, 0x00 not used with
  // state 0, 0x48 and 0xC8 the same signal in both states, 0x51 and 0x10 without a name, 0x37
  // channel 7 with type 3.
  const std::string block = Frame({100, 69, 0x91, 0x80, 0x00, 0x48, 0xC8, 0x51, 0x10, 0x37});
  requestRead();
  FromUnit(block);
  EXPECT_EQ(Shown(), Texts({"Настройки выходов РЕЛЕ прочитаны из БО", "Сохранить настройки в файле?"}));
  // "Нет": the file comes back over the unit's copy.
  EXPECT_EQ(Row(1), Texts({"#1", "X4 pin 2", "Не используется.", "Лог 1"}));
  // The same block again, unasked: nothing happens.
  FromUnit(block);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Row(1), Texts({"#1", "X4 pin 2", "Не используется.", "Лог 1"}));
  requestRead();
  // This "Да" is for saving to the file, as requestRead has used up its own.
  answers = {MsgResultYes};
  FromUnit(block);
  // Called to empty the list of messages, so that the later comparison starts afresh.
  Shown();
  EXPECT_EQ(Row(1), Texts({"#1", "X4 pin 2", "Канал 1 \"Авар. максимум\"", "Лог 1"}));
  EXPECT_EQ(Row(3), Texts({"#3", "X4 pin 3", "Не используется.", "Лог 0"}));
  EXPECT_EQ(Row(4), Texts({"#4", "X4 pin 8", "Канал 8 \"Пар\"", "Лог 0"}));
  EXPECT_EQ(Row(5), Texts({"#5", "X4 pin 4", "Канал 8 \"Пар\"", "Лог 1"}));
  EXPECT_EQ(Row(6), Texts({"#6", "X4 pin 5", "Код 0x51", "Лог 0"}));
  EXPECT_EQ(Row(7), Texts({"#7", "X4 pin 6", "Код 0x10", "Лог 0"}));
  EXPECT_EQ(Row(8), Texts({"#8", "X4 pin 9", "Канал 7 \"Минимум\"", "Лог 0"}));
  EXPECT_NE(Read().find(Utf8ToAnsi("2,6,Код 0x51\r\n")), std::string::npos);
  // Read back, signed: the codes as the unit holds them.
  Click(RelaySettingsForm->btnReadSignaturesRelaySettings);
  Sent();
  const Byte codes[8] = {0x91, 0x80, 0x00, 0x48, 0xC8, 0x51, 0x10, 0x37};
  const int crc = Crc16(codes, 8);
  EXPECT_EQ(RelaySettingsForm->RelaySignature, crc);
  // The high byte of the CRC goes first. Unlike the block 69, an answer 70 is compared every time
  // it arrives, so one request followed by three answers gives three messages.
  FromUnit(Frame({100, 70, Byte(crc >> 8), Byte(crc & 0xFF)}));
  FromUnit(Frame({100, 70, Byte(crc >> 8), Byte(crc & 0xFF)}));
  // Flipping the lowest bit makes the value differ whatever the CRC is.
  FromUnit(Frame({100, 70, Byte(crc >> 8), Byte((crc & 0xFF) ^ 1)}));
  FromUnit(Frame({100, 68}));
  EXPECT_EQ(Shown(), Texts({"Сигнатура совпадает", "Сигнатура совпадает", "Сигнатура не совпадает",
                            "Настройки выходов РЕЛЕ записаны в БО"}));
  // Faulty answers 69 change nothing, also while a read waits.
  requestRead();
  std::string badLrc = Frame({100, 69, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11});
  // The frame ends in CR LF, so the third character from the end is the last hex digit of the LRC.
  // The swap between '0' and '1' changes it in either case.
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = Frame({100, 69, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11});
  // Position 0 is ':' and 1 to 4 hold the address and the code, so this drops the first digit of
  // the data and leaves an odd number of hex digits.
  odd.erase(5, 1);
  // One code too few, a wrong LRC, an odd digit count, and a signature answer with one byte where
  // two are needed.
  const std::string faulty[] = {Frame({100, 69, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}), badLrc, odd,
                                Frame({100, 70, 1})};
  for (const std::string& f : faulty) {
    FromUnit(f);
    EXPECT_TRUE(Shown().empty()) << f;
    // Had a faulty block been taken, its 0x11 would show here as "Лог 0" with the same signal, so
    // the state column is what gives it away.
    EXPECT_EQ(Row(1), Texts({"#1", "X4 pin 2", "Канал 1 \"Авар. максимум\"", "Лог 1"})) << f;
  }
}

TEST_F(RelayWindow, AnAnswerLongerThanEightCodesIsTakenAndAReadEndsAtTheTimeOut) {
  StartOnPty();
  OpenWithDefaults();
  auto requestRead = [&] {
    // Declining to save brings the file's texts back, so each round and the last check start from
    // the default rows.
    answers = {MsgResultYes, MsgResultNo};  // read it; do not keep it in the file
    Click(RelaySettingsForm->btnReadRelaySettings);
    EXPECT_EQ(Sent(), Frame({100, 69}));
  };
  // Bytes past the eight codes are ignored, however many.
  const std::vector<Byte> extras[] = {{0x12}, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3}};
  for (const std::vector<Byte>& extra : extras) {
    requestRead();
    Shown();
    std::vector<Byte> raw{100, 69, 0x91, 0x80, 0x00, 0x48, 0xC8, 0x51, 0x10, 0x37};
    raw.insert(raw.end(), extra.begin(), extra.end());
    FromUnit(Frame(raw));
    EXPECT_EQ(Shown(), Texts({"Настройки выходов РЕЛЕ прочитаны из БО", "Сохранить настройки в файле?"}))
        << extra.size();
  }
  // No answer within the time-out: the late one is not taken.
  requestRead();
  Shown();
  // Carries the test's clock past the answer time-out with no frame from the unit.
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Чтение настроек выходов РЕЛЕ из БО прервано: настройки в окне не изменены."}));
  // A complete and correct block: it is refused because no read is waiting any more.
  FromUnit(Frame({100, 69, 0x91, 0x80, 0x00, 0x48, 0xC8, 0x51, 0x10, 0x37}));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Row(1), Texts({"#1", "X4 pin 2", "Не используется.", "Лог 1"}));
}

TEST_F(RelayWindow, TheCombosOfferTheirListsAndEscClosesTheWindow) {
  StartConsole({{"AdrBO", "100"}});
  OpenWithDefaults();
  struct Case {
    int col;
    std::vector<AnsiString> items;
    TEditorType editor;
  };
  std::vector<AnsiString> names(RelaySignalNames().begin(), RelaySignalNames().end());
  // The order matters. Column 1 comes after column 3 and expects the list still filled with the
  // states, since for a plain text column the handler sets no new items.
  const Case cases[] = {{2, names, edComboList}, {3, Texts({"Лог 0", "Лог 1"}), edComboList},
                        {1, Texts({"Лог 0", "Лог 1"}), edNormal}};
  for (const Case& c : cases) {
    // Reset for every case, so for columns 2 and 3 the handler itself must have set the combo
    // list.
    TEditorType editor = edNormal;
    RelaySettingsForm->RelaySettingsGridGetEditorType(Grid(), c.col, 2, editor);
    EXPECT_EQ(editor, c.editor) << c.col;
    std::vector<AnsiString> items;
    for (int i = 0; i < Grid()->ComboItems()->Count(); ++i) items.push_back(Grid()->ComboItems()->Strings(i));
    EXPECT_EQ(items, c.items) << c.col;
  }
  // The editor opened on column 2, its list dropped; a click on the window turns it off.
  Grid()->SetFocus();
  Pump();
  // The cell is chosen first and F2 then opens its editor; Pump between the steps lets the window
  // handle one before the next depends on it.
  Grid()->FocusCell(2, 4);
  Pump();
  Key(VK_F2);
  Pump();
  TGridCombo* combo = Grid()->GridCombo();
  // GridCombo can only be used further down if there is one, hence ASSERT.
  ASSERT_TRUE(combo);
  ASSERT_TRUE(combo->Visible());
  EXPECT_EQ(combo->Items()->Count(), kRelaySignalCount);
  combo->SetDroppedDown(true);
  Pump();
  // Calls the handler directly instead of sending a mouse click, so no focus change has a part in
  // closing the list.
  RelaySettingsForm->FormClick(RelaySettingsForm);
  EXPECT_FALSE(combo->Enabled());
  EXPECT_FALSE(combo->DroppedDown());
  // Esc presses "Закрыть": the grid empties and the window goes.
  RelaySettingsForm->SetFocus();
  Pump();
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(RelaySettingsForm->Visible());
  // The headings go too, not just the values: column 0 of row 0 is blank after closing.
  EXPECT_EQ(Grid()->Cells(0, 0), "");
  EXPECT_EQ(Grid()->Cells(2, 1), "");
}

}  // namespace
