#!/bin/sh
# The console's service files as two other programs write them (python3, and iconv or awk), and
# what python3's own readers take from each (expected.txt, one line a file: its name, then its
# values, TAB between): the fixtures of OtherProgramsFilesTest. Run it here to make them again.
set -eu
cd "$(dirname "$0")"

python3 - <<'PY'
import csv

# The relay table as the grid writes it on Windows (Windows-1251, CR LF), outputs 1, 3 and 6 used.
uses = ['Канал 1 "Авар. максимум"', "Не используется.", 'Канал 3 "Пар"', "Не используется.",
        "Не используется.", 'Канал 8 "Минимум"', "Не используется.", "Не используется."]
lines = ["4,9", "cw 0,64", "cw 1,67", "cw 2,192", "cw 3,128", "0,0,РЕЛЕ", "1,0,Описание", "2,0,Назанчение",
         "3,0,Активное состояние"]
for r in range(1, 9):
    lines += [f"0,{r},#{r}", f"1,{r},X4 pin {r + 1}", f"2,{r},{uses[r - 1]}", f"3,{r},Лог {r % 2}"]
with open("relay-cp1251.tmp", "w", encoding="cp1251", newline="\r\n") as f:
    f.write("\n".join(lines) + "\n")
# A Linux editor's: UTF-8, LF; and the same saved "UTF-8 with BOM".
with open("relay-python.tbl", "w", encoding="utf-8", newline="\n") as f:
    f.write("\n".join(lines) + "\n")
with open("relay-python-bom.tbl", "w", encoding="utf-8-sig", newline="\r\n") as f:
    f.write("\n".join(lines) + "\n")

# A connection table saved "UTF-8 with BOM", LF line ends, no line end after the last line.
with open("connection-python-bom-lf.txt", "w", encoding="utf-8-sig", newline="\n") as f:
    f.write("\n".join(f"{10 + k}; {k};" for k in range(1, 9)))

# Sensor constants of an install with the point as its decimal separator.
values = [17, 0, 0, 0, 2.78, 0.05, 1.0023, 0.95, 7.23, 3701, 3865, 3676, 215.8, 224.7, 223.8, 2040, 1508, 929,
          0.2, 1.8, 0.002, 0.03, 73, 5.0, 0.018, 0.74, 200, 5]
with open("sensor-python-point.txt", "w", encoding="ascii", newline="\r\n") as f:
    f.write("".join(f"{v};\n" for v in values))

# Today's archive of an install with the point: Windows-1251, TAB after every cell, CR LF.
titles = ["Время", "Адрес датчика", "Уровень S1", "Уровень S2", "Уровень S3", "V жидк.", "m жидк.", "m пара",
          "Плотность жидк", "Плотность пара", "E жидк", "E пара", "T1", "T2", "T3", "T4", "T5", "период 1",
          "период 2", "период 3", "СS1", "СS2", "СS3"]
rows = [[f"{h:02}:00:00", "17", f"{1000 + 100 * h + 0.5}", "0", "0", "1.234", f"{50 + h}.25"] + ["0"] * 16
        for h in range(6, 9)]
with open("archive-python-point.mes", "w", encoding="cp1251", newline="") as f:
    w = csv.writer(f, delimiter="\t", lineterminator="\r\n")
    for row in [titles] + rows:
        w.writerow(row + [""])
PY

iconv -f cp1251 -t utf-8 relay-cp1251.tmp > relay-iconv.tbl
rm relay-cp1251.tmp
awk 'BEGIN { for (k = 1; k <= 8; k++) printf "%d; %d;\n", 20 + k, k }' > connection-awk-lf.txt
awk 'BEGIN { split("17 0 0 0 2,78 0,05 1,0023 0,95 7,23 3701 3865 3676 215,8 224,7 223,8 2040 1508 929 0,2 1,8 0,002 0,03 73 5,0 0,018 0,74 200 5", v, " ");
             for (k = 1; k <= 28; k++) printf "%s;\n", v[k] }' > sensor-awk-comma-lf.txt
# The archive through awk: LF line ends, decimal points.
awk 'BEGIN { OFS = "\t"; printf "%s\t\n", "titles";
             for (h = 9; h <= 11; h++) { printf "%02d:00:00\t17\t%.1f\t0\t0\t1.234\t%.2f", h, 1000 + 100 * h + 0.5, 50 + h + 0.25;
                                        for (c = 7; c < 23; c++) printf "\t0"; printf "\t\n" } }' > archive-awk-point-lf.mes

# What python3's readers take: the relay table's texts of columns 1 to 3 by rows, the first number
# of each constants line, the level and the mass of each archive row.
python3 - <<'PY'
import csv, io

out = []
for name in ["relay-python.tbl", "relay-iconv.tbl"]:
    cells = {}
    for line in open(name, encoding="utf-8").read().splitlines()[1:]:
        if line.startswith("cw"):
            continue
        c, r, text = line.split(",", 2)
        cells[(int(c), int(r))] = text
    out.append([name] + [cells.get((c, r), "") for r in range(1, 9) for c in range(1, 4)])
for name in ["connection-python-bom-lf.txt", "connection-awk-lf.txt"]:
    out.append([name] + [str(int(l.split(";")[0])) for l in open(name, encoding="utf-8-sig").read().splitlines()])
for name in ["sensor-python-point.txt", "sensor-awk-comma-lf.txt"]:
    out.append([name] + [repr(float(l.split(";")[0].replace(",", "."))) for l in open(name).read().splitlines()])
for name, encoding in [("archive-python-point.mes", "cp1251"), ("archive-awk-point-lf.mes", "ascii")]:
    rows = list(csv.reader(io.StringIO(open(name, encoding=encoding, newline="").read()), delimiter="\t"))[1:]
    out.append([name] + [repr(float(row[col])) for row in rows for col in (2, 6)])
with open("expected.txt", "w", encoding="utf-8", newline="\n") as f:
    for line in out:
        f.write("\t".join(line) + "\n")
PY
