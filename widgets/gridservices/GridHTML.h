#pragma once
// HTML export of the grid: SaveToHTMLString, OutputToHTML, SaveToHTML and AppendToHTML
// (TAdvStringGrid's, settings in HTMLSettings).
//
// Rules a user can check:
// - The text is a style block (".c0 {...}" for each distinct look, in order of first use) and then
//   the lines of the table, joined by CR LF. With SaveFixedCells and fixed rows, row 0 is a header
//   row (its colour FixedColor); the body follows.
// - A merged range is written once at its base cell with colspan and rowspan. A cell that does not
//   wrap gets nowrap; an empty cell "<br>" ("<br/>" in normal rows with XHTML). CR becomes "<br>".
//   ConvertSpecialChars escapes &, ", <, >; NonBreakingText makes every blank "&nbsp;" (normal rows),
//   in wide cells too. The control characters but TAB, LF and CR, which HTML forbids and XHTML cannot
//   hold, and 0x98, no character of Windows-1251, are dropped (gridfile::CarriedText), from wide cells
//   too.
// - With URLShow a text holding "://" or "mailto:" (and no "</") becomes a link; its href is quoted
//   and escaped, its label is the text after the scheme unless URLFull.
// - With XHTML the file starts with the XML prolog, the XHTML 1.0 Strict DOCTYPE and namespace, and
//   is written in UTF-8 (the style block after the html tag, line breaks as "<br/>"; the cells
//   converted, wide cells decoded). Without it the file keeps the 8-bit bytes and declares
//   <meta charset="windows-1251"> before the style block; a wide cell's characters but ASCII are
//   written as character references, one for each character (a character above U+FFFF is one
//   reference, not two for its surrogates; a lone surrogate is U+FFFD). SaveToHTMLString itself
//   returns the 8-bit text, wide cells as character references too.
// - HeaderFile and FooterFile are copied before and after (skipped when they cannot be read).
//   AutoPreview, or Show of SaveToHTML, opens the written file in the desktop's program.
// - "Cannot Create file " + name (EAdvGridError); a new file replaces the old one only when whole.
