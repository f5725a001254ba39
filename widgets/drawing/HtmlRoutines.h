#pragma once
// Routines that work on mini-HTML texts without drawing them: plain text, search highlighting,
// escaping, and the in-text form controls. Nothing is kept between calls and nothing raises.
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// "<BR>" and "<HR>" (any case) as CR LF, then every tag removed; entities stay encoded.
AnsiString HTMLStrip(std::string_view s);
// Every tag removed; a "<" without ">" keeps the rest as it stands.
AnsiString StripTagsOnly(std::string_view s);
// Text position (from 1) of visible character n: the first character, tag or text, after visible
// character n - 1; one past the last visible character gives the length + 1.
int VisibleToTextPos(std::string_view s, int n);
// Wraps every match of search in the visible text as "<tag>match</tag>", tags left intact.
AnsiString HiLight(std::string_view s, std::string_view search, std::string_view tag, bool matchCase);
// Removes "<tag>" and "</tag>" (any case).
AnsiString UnHiLight(std::string_view s, std::string_view tag);
// "&" "&amp;", '"' "&quot;", "<" "&lt;", ">" "&gt;"; a "*amp;" already there becomes "&amp;" too.
AnsiString FixMarkup(std::string_view s);
// Every blank as "&nbsp;".
AnsiString FixNonBreaking(std::string_view s);

bool HasHTMLControl(std::string_view s);
// The text-entry control (not BUTTON, CHECK or RADIO) after the one with this ID, or the first one
// for an empty ID; "" when there is none.
AnsiString GetNextControlID(std::string_view s, std::string_view id);
bool GetControlValue(std::string_view s, std::string_view id, AnsiString& value);
AnsiString GetControlProp(std::string_view s, std::string_view id);
int GetControlMaxLen(std::string_view s, std::string_view id);
// Rewrites the control's tag with the new value (escaped); false and s unchanged for an unknown ID.
bool SetControlValue(AnsiString& s, std::string_view id, std::string_view value);
