#!/bin/sh
# Makes the workbooks of other spreadsheet programs the office tests read and put sheets into:
# ForeignWorkbooks.py writes the sources with python3-xlsxwriter, then LibreOffice 7.4
# (soffice --headless --convert-to) and gnumeric 1.12 (ssconvert) save them as .xlsx and .xls:
#   LibreOffice.xlsx, LibreOffice.xls, Gnumeric.xlsx, Gnumeric.xls     from Foreign.xlsx
#   Gnumeric1904.xlsx, Gnumeric1904.xls                                 from Foreign1904.xlsx
# Run in this folder.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 ForeignWorkbooks.py "$tmp"
for ext in xlsx xls; do
  soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to "$ext" --outdir "$tmp/lo" "$tmp/Foreign.xlsx" >/dev/null
  cp "$tmp/lo/Foreign.$ext" "LibreOffice.$ext"
  ssconvert "$tmp/Foreign.xlsx" "Gnumeric.$ext" 2>/dev/null
  ssconvert "$tmp/Foreign1904.xlsx" "Gnumeric1904.$ext" 2>/dev/null
done
