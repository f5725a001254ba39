#!/bin/sh
# Makes the CSV files of other programs that the encoding tests read: Python's csv module, pandas
# and LibreOffice (soffice --headless, CSV export with its character set: 34 is Windows-1251, 76
# UTF-8, 65535 UTF-16). First each of Python's and LibreOffice's in Windows-1251 and in UTF-8, the
# UTF-8 tables with a row of characters Windows-1251 lacks; then the tables of csv-programs/.
# Run from this folder with Debian's python3 (openpyxl, pandas) and LibreOffice installed.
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

# Tables as an engineer keeps them, written as Python's csv module, pandas and LibreOffice write them
# by default and in their other encodings, into csv-programs/<program>-<table>-<encoding>.csv:
# UTF-8 without a mark (what Python and pandas write by default), Windows-1251, UTF-16 with its mark
# (LibreOffice's "Unicode", Python's and pandas' "utf-16", little-endian; Python's big-endian one
# with the mark written first). "codes" is the table whose Windows-1251 is also valid UTF-8; a
# Windows-1251 table has "м3" for "м³", which that code page lacks.
mkdir -p csv-programs
/usr/bin/python3 - "$work" <<'PY'
import codecs, csv, sys, openpyxl, pandas
work = sys.argv[1]
tables = {
    "tanks": [["Резервуар", "Продукт", "Т, °C", "Объём, м³", "Погрешность", "Статус", "Дата"],
              ["РВС-5000 №1", "АИ-92", "-3,5", "1234,5", "±0,5", "«Норма»", "2026-12-15"],
              ["РВС-700", "ДТ", "12.0", "700", "± 0,25", "«Авария»\nпроверить", "2026-01-02"],
              ["Р1", "АИ-95", "-12,25", "0,5", "±1", "Норма", "2025-06-30"]],
    "codes": [["Channel", "Code"], ["1", "Т°"], ["2", "В±"], ["3", "Р°"], ["4", "Т°C"]],
    "units": [["Tank", "T, °C", "Tolerance", "Status"], ["R1", "-3.5", "±0.5", "«OK»"], ["R2", "15.2", "± 0.25", "OK"]],
    "degrees": [["T, °C"], ["15.2"]],
    "dates": [["Date"], ["2026-12-15"], ["2026-12-16"]],
    "negative": [["T, °C"], ["-3.5"], ["12.0"]],
    "tankcodes": [["Резервуар"], ["РВС-5000"], ["РВС-700"]],
}
def out(program, table, enc):
    return "csv-programs/%s-%s-%s.csv" % (program, table, enc)
def fit(rows, enc):
    return [[t.replace("³", "3") for t in row] for row in rows] if enc == "cp1251" else rows
for table in ("tanks", "codes", "units"):
    for enc, codec in (("utf8", "utf-8"), ("cp1251", "cp1251"), ("utf16le", "utf-16"), ("utf16be", "utf-16-be")):
        with open(out("python", table, enc), "w", newline="", encoding=codec) as f:
            if enc == "utf16be":
                f.write("\ufeff")
            csv.writer(f).writerows(fit(tables[table], enc))
for table in tables:
    for enc, codec in (("utf8", None), ("cp1251", "cp1251"), ("utf16le", "utf-16")):
        rows = fit(tables[table], enc)
        pandas.DataFrame(rows[1:], columns=rows[0], dtype=str).to_csv(out("pandas", table, enc), index=False, encoding=codec)
# pandas' default writes the index as a first column without a header.
pandas.DataFrame(tables["tanks"][1:], columns=tables["tanks"][0], dtype=str).to_csv(out("pandas", "tanks-index", "utf8"))
for table in ("tanks", "codes", "units", "negative"):
    for enc in ("utf8", "cp1251"):
        book = openpyxl.Workbook()
        for row in fit(tables[table], enc):
            book.active.append(row)
        book.save("%s/%s-%s.xlsx" % (work, table, enc))
PY
for table in tanks codes units negative; do
  for pair in cp1251:34 utf8:76 utf16le:65535; do
    rm -rf "$work/out"
    book=$table-utf8
    [ "${pair%:*}" = cp1251 ] && book=$table-cp1251
    soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,${pair#*:},1" --outdir "$work/out" \
      "$work/$book.xlsx" >/dev/null
    cp "$work/out/$book.csv" "csv-programs/libreoffice-$table-${pair%:*}.csv"
  done
done
