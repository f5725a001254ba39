#pragma once
// Line-break codecs: the forms in which multi-line cell texts travel through the grid's native
// text file, CSV, script strings, spreadsheet cells and the print settings; and CSV quoting.
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// Native text file: CR -> TAB, LF -> BS, only for texts holding a CR.
AnsiString LfToFile(std::string_view s);
// Back from the file form (only when a BS marks it); without multiline only the first line.
AnsiString FileToLf(std::string_view s, bool multiline);
// Takes the first line off s (CR ends it, one LF after it is dropped); without multiline s is emptied.
AnsiString GetNextLine(AnsiString& s, bool multiline);
int LinesInText(std::string_view s, bool multiline);
AnsiString CLFToLF(std::string_view s);     // "\n" (backslash, n) -> CR
AnsiString LFToCLF(std::string_view s);     // CR -> "\n", LF dropped
AnsiString LineFeedsToXLS(std::string_view s);  // CR dropped
AnsiString CRToLF(std::string_view s);          // CR dropped
void LineFeedsToJava(AnsiString& s);        // CR -> "~", LF dropped
void JavaToLineFeeds(AnsiString& s);        // "~" -> CR LF; "^" alone -> ""

// CSV.
AnsiString CSVQuotes(std::string_view s);   // doubles each double quote
// Doubled ch -> one ch, a lone ch dropped.
AnsiString DoubleToSingleChar(char ch, std::string_view s);
void LineFeedsToCSV(AnsiString& s);         // CR LF -> VT, then enclosed in double quotes
void LineFeedsToCSVNQ(AnsiString& s);       // CR LF -> LF
void CSVToLineFeeds(AnsiString& s);         // VT -> CR LF
