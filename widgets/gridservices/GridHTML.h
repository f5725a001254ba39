#pragma once
// HTML export of the grid: SaveToHTMLString, OutputToHTML, SaveToHTML and AppendToHTML
// (TAdvStringGrid's, settings in HTMLSettings).
//
// Rules a user can check:
// - The text is a style block (".c0 {...}" for each distinct look, in order of first use) and then
//   the lines of the table, joined by CR LF. With SaveFixedCells and fixed rows, row 0 is a header
//   row (its colour FixedColor); the body follows.
// - A merged range is written once at its base cell with colspan and rowspan. A cell that does not
//   wrap gets nowrap; an empty cell "<br>" ("<br/>" with XHTML). CR becomes "<br>".
//   ConvertSpecialChars escapes &, ", <, > in normal rows; NonBreakingText makes every blank "&nbsp;"
//   ("&#160;" in XHTML, which knows no other entity) in normal rows, in wide cells too. The control
//   characters but TAB, LF and CR (C1 ones too, whose references read as Windows-1252 signs), which
//   HTML forbids and XHTML cannot hold, U+FFFE, U+FFFF and 0x98, no character of Windows-1251, are
//   dropped (gridfile::CarriedText), from wide cells too.
// - Header cells, and normal ones without ConvertSpecialChars, go as they stand, markup and all, but
//   only where the markup stays in its cell: with XHTML it must be well-formed there, in HTML no tag
//   of it may end the cell, its row or table (a tag of a table part or of the document, or one whose
//   content runs raw to its own end: script, style, textarea...), none may be left open into the
//   cell's end, and a comment must close. Otherwise the text goes escaped, as ConvertSpecialChars
//   writes it.
// - With URLShow a text holding "://" or "mailto:" (and no "</") becomes a link; its href is quoted
//   and escaped, its label is the text after the scheme (its first 255 characters) unless URLFull.
// - With XHTML the file starts with the XML prolog, the XHTML 1.0 Strict DOCTYPE and namespace, and
//   is written in UTF-8, declared also as HTML parsers read it (<meta http-equiv="Content-Type"
//   content="text/html; charset=utf-8"/> after the html tag, as in the clipboard's HTML); the style
//   block follows it, line breaks are "<br/>", the cells converted, wide cells decoded. Without it the file keeps the 8-bit bytes and declares
//   <meta charset="windows-1251"> before the style block; a wide cell's characters but ASCII are
//   written as character references, one for each character (a character above U+FFFF is one
//   reference, not two for its surrogates; a lone surrogate is U+FFFD). SaveToHTMLString itself
//   returns the 8-bit text, wide cells as character references too.
// - HeaderFile and FooterFile are copied before and after (skipped when they cannot be read).
//   AutoPreview, or Show of SaveToHTML, opens the written file in the desktop's program.
// - "Cannot Create file " + name (EAdvGridError); a new file replaces the old one only when whole.
