#pragma once
// What the grid's editors let through of typed characters and pasted text, per editor kind; shared
// by the default in-place editor and the edit-with-button editors.
#include <string_view>

#include "platform/rtl/RtlTypes.h"
#include "widgets/grid/GridTypes.h"

enum class TCharVerdict { Accept, Beep, Drop };

// A character typed into Text with the selection [SelStart, SelStart + SelLength): the numeric and
// float kinds filter (edNumeric, edPositiveNumeric, edFloat and their edit-button kinds); every other
// kind accepts. Ctrl held lets a float editor's other characters through (the clipboard keys).
// A float kind takes a point or a comma (unless it is the thousand separator) as the decimal
// separator: Ch becomes it, and a second one of either kind is dropped ("1.2.3" types "1,23").
// A number keeps no more digits than a double holds exactly (15, as the stand-alone edits): a
// further digit beeps.
TCharVerdict FilterTypedChar(TEditorType Kind, char& Ch, std::string_view Text, int SelStart, int SelLength, bool Ctrl);

// The text a paste makes of Text: the selection replaced by Value (or Value inserted at the caret).
// False when Value or the result is longer than Limit (> 0) or the kind refuses the result (the
// numeric kinds take integers, the float kinds integers and floats); the case kinds convert it.
// A number kind drops blanks around Value and thousand separators in it, and a float kind takes a
// point as the decimal separator: " 1 234.5 " pastes as "1234,5" under Russian settings. A result
// with more digits than a double holds exactly is refused.
bool PastedText(TEditorType Kind, std::string_view Text, int SelStart, int SelLength, std::string_view Value,
                int Limit, AnsiString& Result);

// What a number kind's edit stores of Text, as the stand-alone edits keep their values: a sign alone
// is no value (the empty text), and an integer kind's value beyond the 32-bit range is the end it
// passed. Every other kind, and any other text, stores Text as it is.
AnsiString CommittedText(TEditorType Kind, const AnsiString& Text);
