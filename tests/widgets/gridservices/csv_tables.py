"""Writes random tables as a tank engineer keeps them, each as CSV in UTF-8 without a mark and in
Windows-1251, the way Python's csv module (CR LF) and pandas (LF) write them by default.

    csv_tables.py FOLDER COUNT [SEED]

Russian or English headers; 1 to 7 columns of tank names, products, temperatures (negative ones,
decimal comma or point, with or without "°C"), levels, volumes in "м³", densities, tolerances
("±0,5"), statuses ("«Норма»"), one-letter codes ("Т°", "В±", "Р°", "Т°1"), ISO dates, masses and
notes; 1 to 60 rows, every 200th table 2,000 to 5,000 (the second such an English one of codes
without signs). An English table has ASCII texts but where
the column's kind needs a sign or a code; half of them write no signs either, headers included
(a code column then stands alone), so that many of their Windows-1251 files are valid UTF-8 as well. Windows-1251
lacks "³": there it is "3". Files are FOLDER/<n>-utf8.csv and FOLDER/<n>-cp1251.csv; the same seed
gives the same files.
"""
import csv
import os
import random
import sys

rnd = random.Random(17)
signs = True  # whether the table being made writes signs and units


def number(lo, hi, digits):
    text = "%.*f" % (digits, rnd.uniform(lo, hi))
    return text.replace(".", ",") if rnd.random() < 0.5 else text


def temperature(ru):
    t = number(-40, 60, rnd.choice((0, 1, 2)))
    return rnd.choice((t, t, t + " °C", t + "°C", t + "°")) if signs else t


def tolerance(ru):
    if not signs:
        return rnd.choice(("0.5", "+/-0.25", "1 mm"))
    return rnd.choice(("±0,5", "± 0.25", "±1", "±0,5 °C", "±2 мм" if ru else "±2 mm", "±0.1%"))


def code(ru):
    return rnd.choice(("Т°", "В±", "Р°", "Т°C", "Т°", "В±", "Т°1", "Т°2"))


def status(ru):
    if not signs:
        return rnd.choice(("OK", "Alarm", "Empty"))
    if ru:
        return rnd.choice(("«Норма»", "«Авария»", "Норма", "Авария", "«Пуст»"))
    return rnd.choice(("«OK»", "OK", "Alarm", "«Alarm»", "Empty"))


def volume(ru):
    v = number(0, 50000, 1)
    return rnd.choice((v, v, v + (" м³" if ru else " m³"))) if signs else v


def note(ru):
    if ru:
        return rnd.choice(("", "проверить датчик", "уровень ниже нормы", "Т1 ±0,5 °C", "замена 2026-01-05",
                           "строка 1\nстрока 2", "сказал \"да\""))
    return rnd.choice(("", "check sensor", "level low", "T1 ±0.5 °C" if signs else "T1", "replaced 2026-01-05", "a, b"))


CODES = ("Код", "Code", code)
KINDS = [
    ("Резервуар", "Tank",
     lambda ru: rnd.choice(("Р1", "Р2", "РВС-5000", "РВС-700 №3", "Е-12")) if ru else rnd.choice(("R1", "T-12", "Tank 4"))),
    ("Продукт", "Product",
     lambda ru: rnd.choice(("АИ-92", "АИ-95", "ДТ", "Нефть", "ТС-1")) if ru else rnd.choice(("Diesel", "Jet A-1", "Crude"))),
    ("Т, °C", "T, °C", temperature),
    ("Уровень, мм", "Level, mm", lambda ru: str(rnd.randint(0, 12000))),
    ("Объём, м³", "Volume, m³", volume),
    ("Плотность, кг/м³", "Density, kg/m³", lambda ru: number(0.7, 1.0, 4)),
    ("Погрешность", "Tolerance", tolerance),
    ("Статус", "Status", status),
    CODES,
    ("Дата", "Date", lambda ru: "2026-%02d-%02d" % (rnd.randint(1, 12), rnd.randint(1, 28)) +
     rnd.choice(("", "", " 08:30"))),
    ("Масса, т", "Mass, t", lambda ru: number(0, 900, 2) + rnd.choice(("", " т" if ru else " t"))),
    ("Примечание", "Note", note),
]


def table(big, codes):
    global signs
    ru = not codes and rnd.random() < 0.5
    signs = ru or (not codes and rnd.random() < 0.5)
    kinds = rnd.sample(KINDS, rnd.choice((1, 2, 3, 4, 5, 6, 7)))
    if not signs and (codes or rnd.random() < 0.7) and CODES not in kinds:
        kinds[rnd.randrange(len(kinds))] = CODES
    rows = [[k[0] if ru else k[1] if signs else k[1].replace("³", "3").replace("°", "") for k in kinds]]
    for _ in range(rnd.randint(2000, 5000) if big else rnd.randint(1, 60)):
        rows.append([k[2](ru) for k in kinds])
    return rows


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    rnd.seed(int(sys.argv[3]) if len(sys.argv) > 3 else 17)
    for n in range(count):
        rows = table(n % 200 == 199, n % 400 == 399)
        ending = rnd.choice(("\r\n", "\n"))
        for enc, codec in (("utf8", "utf-8"), ("cp1251", "cp1251")):
            texts = [[t.replace("³", "3") for t in row] for row in rows] if enc == "cp1251" else rows
            with open(os.path.join(folder, "%d-%s.csv" % (n, enc)), "w", newline="", encoding=codec) as f:
                csv.writer(f, lineterminator=ending).writerows(texts)


main()
