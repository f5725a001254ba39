#!/bin/sh
# Makes the CSV files of other programs that the encoding tests read: Python's csv module and
# LibreOffice (soffice --headless, CSV export with its character set: 34 is Windows-1251, 76 UTF-8),
# each in Windows-1251 and in UTF-8; the UTF-8 tables have a row of characters Windows-1251 lacks.
# Run from this folder with Debian's python3 (openpyxl) and LibreOffice installed.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" <<'PY'
import csv, sys, openpyxl
work = sys.argv[1]
table = [["Резервуар", "Т, °C", "Уровень, мм", "Примечание"],
         ["Р1", "12,5", "3400", "Ёмкость «А» ± 2 мм"],
         ["Р2", "-3,5", "", "строка 1\nстрока \"2\""]]
wide = [["Р3", "V, м³", "中文 😀", "|\\0041"]]
for name, enc, rows in (("csv-python-cp1251.csv", "cp1251", table), ("csv-python-utf8.csv", "utf-8", table + wide),
                        ("csv-python-utf8-sig.csv", "utf-8-sig", table + wide)):
    with open(name, "w", newline="", encoding=enc) as f:
        csv.writer(f).writerows(rows)
# A short UTF-8 file whose only non-ASCII text is a header over numbers.
with open("csv-python-utf8-Tdeg.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f).writerows([["Tank", "Т, °C"], ["R1", "12.5"]])
for name, rows in (("cp1251", table), ("utf8", table + wide)):
    book = openpyxl.Workbook()
    for row in rows:
        book.active.append(row)
    book.save("%s/%s.xlsx" % (work, name))
PY
for pair in cp1251:34 utf8:76; do
  name=${pair%:*}
  soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,${pair#*:},1" --outdir "$work" \
    "$work/$name.xlsx" >/dev/null
  cp "$work/$name.csv" "csv-libreoffice-$name.csv"
done
