#!/bin/sh
# Makes the workbooks of formulas with text results the office tests read, from FormulaTexts.fods
# and FormulaTable.fods (which say what they hold), with LibreOffice 7.4 (soffice --headless
# --convert-to, recalculating on load) and gnumeric 1.12 (ssconvert):
#   FormulaTextsLibreOffice.xls  long texts in CONTINUE records that begin with an option byte, a
#                                shared formula (SHRFMLA, then STRING); its array formula keeps no text
#   FormulaTextsGnumeric.xls     from LibreOffice's .xlsx: long texts whose bytes run on into
#                                CONTINUE records without one (wide ones split in mid-character),
#                                an array formula (ARRAY, then STRING)
#   FormulaTableLibreOffice.xls  the table of multiple operations (TABLE, then STRING)
#   FormulaTableGnumeric.xls     the same, from LibreOffice's .xls
# Run in this folder.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/profile/user"
cat > "$tmp/profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
soffice() { command soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to "$1" --outdir "$tmp" "$2" >/dev/null 2>&1; }
soffice xls FormulaTexts.fods
soffice xlsx FormulaTexts.fods
soffice xls FormulaTable.fods
cp "$tmp/FormulaTexts.xls" FormulaTextsLibreOffice.xls
cp "$tmp/FormulaTable.xls" FormulaTableLibreOffice.xls
ssconvert "$tmp/FormulaTexts.xlsx" FormulaTextsGnumeric.xls 2>/dev/null
ssconvert "$tmp/FormulaTable.xls" FormulaTableGnumeric.xls 2>/dev/null
