#pragma once
// The grid's clipboard: CopyToClipBoard, CopySelectionToClipboard, CutToClipboard,
// CutSelectionToClipboard, CopyToClipBoardAsHTML, PasteFromClipboard, PasteSelectionFromClipboard,
// PasteFunc, PasteText, PasteSize and the smart fill (TAdvStringGrid's).
//
// Rules a user can check:
// - The copied text (CF_TEXT) joins the cells of a row with TAB; with more than one row every row
//   ends with CR LF, a one-row copy has no line break. Rows (columns) left out by disjunct row
//   (column) selection leave no empty field.
// - The text goes twice: in the 8-bit code page (CF_TEXT), a wide cell with "?" for each character
//   Windows-1251 lacks, and as the Unicode text (CF_UNICODETEXT; UTF-8 for other programs) with every
//   character of every cell.
// - A cell holding a TAB, CR, LF or double quote is copied in double quotes with its double quotes
//   doubled (as spreadsheet programs copy such cells); its text is otherwise kept byte for byte, but
//   for NUL, at which the copied text would end: it is dropped (gridfile::CarriedText). With
//   CopyHTMLTagsToClipboard off a text with "</", "<B" or "<I" is copied without its markup; a rich
//   text as its plain text. With ClipboardCSVLineBreaks a text of several lines goes with character
//   11 for each CR LF, quoted, and a paste turns 11 in a quoted field back into CR LF.
// - With AllowRTFClipboard the top-left cell's rich text is added as "Rich Text Format"; with
//   AllowFmtClipboard the rectangle as "TAdvStringGrid Cells" (the binary cell stream), both without
//   emptying the clipboard; a rectangle past what the stream holds (indices 0 to 65,535) goes as text
//   alone, without a word. The selection first grows to whole merged cells.
// - Cut empties the copied cells that are editable (fixed cells are not; all of them with
//   AllowClipboardAlways); paste and smart fill write only into editable cells likewise; with
//   disjunct selection it clears the selected rows or columns.
// - CopyToClipBoardAsHTML puts the grid's HTML (UTF-8) as "HTML Format" with byte offsets, and the
//   same fragment as text: in the 8-bit code page as CF_TEXT, whole as the Unicode text.
// - Paste takes the private format (when allowed and present), else rich text into one cell, else
//   text: lines end with CR, CR LF or LF, fields with TAB. A field that starts with a double quote
//   runs to its closing quote over TABs and line ends, doubled quotes becoming one; one whose quote
//   never closes is taken as it stands. Where the Unicode text offered along (by another program, or
//   ours) holds a character Windows-1251 lacks, the fields come from it: each field with such a
//   character is stored as a wide cell (as a workbook load stores it; OnClipboardBeforePasteWideCell
//   hears it), the others as 8-bit text; a text the code page holds is pasted from CF_TEXT. A field
//   that starts with "|\" is its characters too, a wide cell of them (CellText.h), never taken for
//   a wide cell's stored form; the copy writes every cell's characters. The grid gains columns and rows
//   as allowed (AllowClipboardColGrow / RowGrow); fields outside the grid or on read-only cells are
//   counted, not stored. A text that would grow the grid past the native file's bounds
//   (gridfile::FitsFileBounds) is refused before anything changes: "Clipboard text too large: a table
//   of <cols> x <rows> cells is more than a grid holds". Under a shown floating footer the rows go in before it and nothing
//   is pasted over it, in both formats; after a paste of either format the footer calculates again.
// - A private-format block is read whole and checked before the grid changes: one that would grow
//   the grid past the native file's bounds (65,536 columns, 10,000,000 rows, 20,000,000 cells) is
//   refused with "Clipboard block too large: <cols> x <rows> cells".
// - Smart fill (AllowSmartClipboard), visiting column by column: one value fills the selection; two
//   values in one row or column start a date/time, integer or floating-point series (FloatFormat),
//   or the pasted block is repeated. A conversion error ends a series where it is.
// - The clipboard cannot be opened: Exception "Cannot open clipboard". The program holding it does
//   not answer (for 2 s after our last request or its last answer): Exception "Cannot read the
//   clipboard: the program holding it does not answer", and nothing is pasted.
