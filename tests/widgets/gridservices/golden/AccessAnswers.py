#!/usr/bin/env python3
"""Queries on storage-warehouse.mdb (a Russian warehouse database, Jet 4) with the answers Access's rules
give, computed here from the rows the npm package mdb-reader reads: exact numbers with Python's decimal
(half to even where Access rounds), texts compared case-folded (ё after е), dates with datetime. One
query for each kind of function and operator the grid's queries take from Access.

  AccessAnswers.py FILE MDB_READER_SCRIPT   JSON: [[query, [[title...], [cell...]...]]...]

Cells are written as the database tests set the grid's formats: a point before decimals, dates
yyyy-mm-dd (a time hh:nn:ss after a date that has one), numbers without the zeros that end them.
"""
import csv
import datetime
import io
import json
import math
import subprocess
import sys
from decimal import ROUND_HALF_EVEN, Decimal, getcontext

getcontext().prec = 60


def tables(file, script, names):
    out = subprocess.run(['node', script, file] + names, check=True, capture_output=True, text=True).stdout
    result, rows = [], []
    for row in csv.reader(io.StringIO(out)):
        if row == ['\f']:
            result.append([dict(zip(rows[0], r)) for r in rows[1:]])
            rows = []
        else:
            rows.append(row)
    return dict(zip(names, result))


def key(text):
    """Access's order of texts: without letter case, ё just after е."""
    return text.casefold().replace('ё', 'е\U0010FFFF')


def dec(d):
    """A decimal as the grid shows it."""
    s = format(d.normalize() if d != d.to_integral_value() else d.quantize(Decimal(1)), 'f')
    return s


def day(text):
    return datetime.datetime.strptime(text, '%Y-%m-%d %H:%M:%S')


def main():
    file, script = sys.argv[1], sys.argv[2]
    t = tables(file, script, ['Детали на складе', 'Накладная отгрузки', 'Отгрузка'])
    parts, lines, shipments = t['Детали на складе'], t['Накладная отгрузки'], t['Отгрузка']
    name, metal = 'Наименование детали', 'Металл'
    cases = []

    def case(sql, title, rows):
        cases.append([sql, [title] + [[str(c) for c in r] for r in rows]])

    # LIKE with character lists and their negation, without letter case.
    case("SELECT count(*) AS n FROM [Детали на складе] WHERE [Наименование детали] LIKE '[вк]%'", ['n'],
         [[sum(1 for p in parts if p[name][:1].casefold() in 'вк')]])
    case("SELECT count(*) AS n FROM [Детали на складе] WHERE UCase([Наименование детали]) LIKE '[!А-Л]%'", ['n'],
         [[sum(1 for p in parts if not ('а' <= key(p[name][:1]) <= 'л'))]])
    # TOP with the rows tied with the last.
    first = min(key(p[metal]) for p in parts)
    case("SELECT TOP 1 Металл FROM [Детали на складе] ORDER BY Металл", [metal], [[p[metal]] for p in parts if key(p[metal]) == first])
    # Round to even, exactly on currency; Int and Fix; Abs.
    ordered = sorted(lines, key=lambda l: int(l['деталь']) * 100 + int(l['Номер накладной']))
    case("SELECT Round([Цена за еденицу] / 2) AS a, Round([Сумма] / 7, 2) AS b, Int(-[Цена за еденицу] / 3) AS c, "
         "Fix(-[Цена за еденицу] / 3) AS d, Abs(-[Сумма]) AS e FROM [Накладная отгрузки] ORDER BY деталь, [Номер накладной]",
         ['a', 'b', 'c', 'd', 'e'],
         [[dec((Decimal(l['Цена за еденицу']) / 2).quantize(Decimal(1), ROUND_HALF_EVEN)),
           dec((Decimal(l['Сумма']) / 7).quantize(Decimal('0.01'), ROUND_HALF_EVEN)),
           dec((-Decimal(l['Цена за еденицу']) / 3).to_integral_value(rounding='ROUND_FLOOR')),
           dec((-Decimal(l['Цена за еденицу']) / 3).to_integral_value(rounding='ROUND_DOWN')),
           dec(Decimal(l['Сумма']))] for l in ordered])
    # Natural logarithm, hexadecimal, square root.
    by_code = sorted(parts, key=lambda p: int(p['Код_детали']))
    case("SELECT Round(Log([Количество на складе]), 6) AS l, Hex([Количество на складе]) AS h, Sqr(Len([Наименование детали]) * 4) AS s "
         "FROM [Детали на складе] ORDER BY Код_детали", ['l', 'h', 's'],
         [[format(round(math.log(int(p['Количество на складе'])), 6), '.15g'), format(int(p['Количество на складе']), 'X'),
           format(math.sqrt(len(p[name]) * 4), '.15g')] for p in by_code])
    # Texts: Len, Left, Right, Mid, UCase, LCase, InStr without letter case, Replace, StrComp.
    case("SELECT Len([Наименование детали]) AS n, Left([Наименование детали], 3) AS l, Right([Наименование детали], 2) AS r, "
         "Mid([Наименование детали], 2, 4) AS m, UCase(Металл) AS u, LCase(UCase(Металл)) AS w, InStr([Наименование детали], 'ПЛАТА') AS i, "
         "Replace([Наименование детали], '(', ' [') AS p, StrComp(Металл, 'ЖЕЛЕЗО') AS c FROM [Детали на складе] ORDER BY Код_детали",
         ['n', 'l', 'r', 'm', 'u', 'w', 'i', 'p', 'c'],
         [[len(p[name]), p[name][:3], p[name][-2:], p[name][1:5], p[metal].upper(), p[metal].lower(),
           p[name].casefold().find('плата') + 1, p[name].replace('(', ' ['),
           (key(p[metal]) > key('железо')) - (key(p[metal]) < key('железо'))] for p in by_code])
    # Texts the query makes compare without letter case: =, IN, GROUP BY, DISTINCT, UNION, ORDER BY.
    case("SELECT count(*) AS n FROM [Детали на складе] WHERE Trim(Металл) = 'ЖЕЛЕЗО' OR UCase(Металл) IN ('Медь', 'СВИНЕЦ')", ['n'],
         [[sum(1 for p in parts if key(p[metal]) in ('железо', 'медь', 'свинец'))]])
    groups = {}
    for p in parts:
        groups[key(p[metal])] = groups.get(key(p[metal]), 0) + 1
    case("SELECT count(*) AS n FROM [Детали на складе] GROUP BY UCase(Металл) ORDER BY 1 DESC", ['n'],
         [[n] for n in sorted(groups.values(), reverse=True)])
    case("SELECT count(*) AS n FROM (SELECT LCase(Металл) AS m FROM [Детали на складе] UNION SELECT UCase(Металл) FROM [Детали на складе])",
         ['n'], [[len(groups)]])
    case("SELECT count(*) AS n FROM (SELECT DISTINCT Металл & '' AS m FROM [Детали на складе]) AS d "
         "JOIN [Детали на складе] AS p ON d.m = UCase(p.Металл)", ['n'], [[len(parts)]])
    case("SELECT Trim([Наименование детали]) AS n FROM [Детали на складе] ORDER BY UCase(Trim([Наименование детали]))", ['n'],
         [[p[name]] for p in sorted(parts, key=lambda p: key(p[name]))])
    # Dates: Format, Year, Month, Day, DateAdd, DateDiff, DatePart, Weekday.
    years = sorted({day(s['Дата отгрузки']).year for s in shipments})
    case("SELECT DISTINCT Format([Дата отгрузки], 'yyyy') AS y FROM Отгрузка ORDER BY 1", ['y'], [[y] for y in years])
    ships = sorted(shipments, key=lambda s: int(s['Код отгрузки']))

    def month_on(d, n):
        m = d.month - 1 + n
        y, m = d.year + m // 12, m % 12 + 1
        last = (datetime.date(y + (m == 12), m % 12 + 1, 1) - datetime.timedelta(days=1)).day
        return datetime.date(y, m, min(d.day, last))

    case("SELECT Year([Дата отгрузки]) AS y, Month([Дата отгрузки]) AS m, Day([Дата отгрузки]) AS d, "
         "DateAdd('m', 1, [Дата отгрузки]) AS a, DateDiff('d', [Дата отгрузки], #2022-01-01#) AS f, DatePart('q', [Дата отгрузки]) AS q, "
         "Weekday([Дата отгрузки]) AS w, Format([Дата отгрузки], 'dd.mm.yy') AS t FROM Отгрузка ORDER BY [Код отгрузки]",
         ['y', 'm', 'd', 'a', 'f', 'q', 'w', 't'],
         [[day(s['Дата отгрузки']).year, day(s['Дата отгрузки']).month, day(s['Дата отгрузки']).day,
           month_on(day(s['Дата отгрузки']).date(), 1).isoformat(), (datetime.date(2022, 1, 1) - day(s['Дата отгрузки']).date()).days,
           (day(s['Дата отгрузки']).month - 1) // 3 + 1, day(s['Дата отгрузки']).isoweekday() % 7 + 1,
           day(s['Дата отгрузки']).strftime('%d.%m.%y')] for s in ships])
    # Conversions and choices: CInt and CLng half to even, CCur, CStr, Val, IIf, Nz, Switch.
    case("SELECT CInt([Цена за еденицу] / 4000) AS i, CLng([Сумма] / 1000) AS l, CCur([Сумма] / 3) AS c, "
         "IIf(Количество > 10, 'много', 'мало') AS f, Switch(Количество < 5, 'a', Количество < 10, 'b', True, 'c') AS s, "
         "Val(CStr(Количество) & '7 штук') AS v FROM [Накладная отгрузки] ORDER BY деталь, [Номер накладной]",
         ['i', 'l', 'c', 'f', 's', 'v'],
         [[dec((Decimal(l['Цена за еденицу']) / 4000).quantize(Decimal(1), ROUND_HALF_EVEN)),
           dec((Decimal(l['Сумма']) / 1000).quantize(Decimal(1), ROUND_HALF_EVEN)),
           dec((Decimal(l['Сумма']) / 3).quantize(Decimal('0.0001'), ROUND_HALF_EVEN)),
           'много' if int(l['Количество']) > 10 else 'мало',
           'a' if int(l['Количество']) < 5 else 'b' if int(l['Количество']) < 10 else 'c',
           l['Количество'] + '7'] for l in ordered])
    # Access's own operators: Mod and \\ make whole numbers of their operands half to even and keep
    # the dividend's sign; ^ binds before a sign (-2^2 is -4) and runs left to right.
    def even(d):
        return int(Decimal(d).quantize(Decimal(1), ROUND_HALF_EVEN))

    def vb_mod(a, b):
        return abs(a) % abs(b) * (1 if a >= 0 else -1)

    def vb_div(a, b):
        return abs(a) // abs(b) * (1 if (a >= 0) == (b > 0) else -1)

    stock, weight, code = 'Количество на складе', 'Вес', 'Код_детали'
    q = lambda p: int(p[stock])
    case("SELECT [Количество на складе] Mod 7 AS m, -[Количество на складе] Mod 7 AS n, [Количество на складе] \\ 4 AS d, "
         "[Вес] / 7 \\ 2 AS e, [Вес] Mod 6.5 AS r, 2 ^ Код_детали / 4 AS p, -Код_детали ^ 2 AS s, 2 ^ 3 ^ 2 AS t "
         "FROM [Детали на складе] ORDER BY Код_детали", ['m', 'n', 'd', 'e', 'r', 'p', 's', 't'],
         [[vb_mod(q(p), 7), vb_mod(-q(p), 7), vb_div(q(p), 4), vb_div(even(Decimal(p[weight]) / 7), 2), vb_mod(int(p[weight]), even('6.5')),
           format(2.0 ** int(p[code]) / 4, '.15g'), -int(p[code]) ** 2, 64] for p in by_code])
    # A comparison's value is Access's True, -1: shown, added to, summed and sorted as -1.
    many = lambda p: q(p) > 40
    case("SELECT Код_детали, ([Количество на складе] > 40) AS t, ([Количество на складе] > 40) + 1 AS u FROM [Детали на складе] "
         "ORDER BY [Количество на складе] > 40, Код_детали", [code, 't', 'u'],
         [[p[code], -1 if many(p) else 0, 0 if many(p) else 1] for p in sorted(parts, key=lambda p: (0 if many(p) else 1, int(p[code])))])
    case("SELECT sum([Количество на складе] > 40) AS s, sum(Металл = 'ЖЕЛЕЗО') AS i FROM [Детали на складе]", ['s', 'i'],
         [[-sum(1 for p in parts if many(p)), -sum(1 for p in parts if key(p[metal]) == 'железо')]])
    # Not, And, Or, Xor, Eqv and Imp are bitwise on numbers (-1 and 0 for truth values).
    iron = lambda p: key(p[metal]) == 'железо'
    case("SELECT [Количество на складе] And 6 AS a, [Количество на складе] Or 1 AS o, Not Код_детали AS n, Код_детали Xor 3 AS x, "
         "Код_детали Eqv 3 AS e, Код_детали Imp 2 AS i, ([Количество на складе] > 40) Xor (Металл = 'железо') AS l "
         "FROM [Детали на складе] ORDER BY Код_детали", ['a', 'o', 'n', 'x', 'e', 'i', 'l'],
         [[q(p) & 6, q(p) | 1, ~int(p[code]), int(p[code]) ^ 3, ~(int(p[code]) ^ 3), ~int(p[code]) | 2, -1 if many(p) != iron(p) else 0]
          for p in by_code])
    case("SELECT count(*) AS n FROM [Детали на складе] WHERE ([Количество на складе] And 8) AND Not ([Количество на складе] And 2)", ['n'],
         [[sum(1 for p in parts if q(p) & 8 and ~(q(p) & 2))]])
    # + of two texts joins them (Null with anything is Null); of a text and a number it adds.
    case("SELECT Металл + ' ' + [Наименование детали] AS j, Металл + Null AS n, '1' + '2' AS s, '1' + 2 AS a, "
         "(SELECT count(*) FROM [Детали на складе] WHERE Металл + '' = 'ЖЕЛЕЗО') AS i FROM [Детали на складе] ORDER BY Код_детали",
         ['j', 'n', 's', 'a', 'i'], [[p[metal] + ' ' + p[name], '', '12', 3, sum(1 for p in parts if key(p[metal]) == 'железо')] for p in by_code])
    # "..." is a text in Access, never a column.
    case("SELECT \"Металл\" AS t, count(*) AS n FROM [Детали на складе] WHERE Металл = \"ЖЕЛЕЗО\" OR \"Металл\" = Металл", ['t', 'n'],
         [['Металл', sum(1 for p in parts if iron(p))]])
    # BETWEEN takes its bounds either way round.
    case("SELECT count(*) AS n FROM [Детали на складе] WHERE [Количество на складе] BETWEEN 100 AND 30 AND Код_детали NOT BETWEEN [Вес] / 100 AND 2",
         ['n'], [[sum(1 for p in parts if 30 <= q(p) <= 100 and not (min(Decimal(p[weight]) / 100, 2) <= int(p[code]) <= max(Decimal(p[weight]) / 100, 2)))]])
    # Min, Max, Nz and IIf of currency compare as numbers wherever they are compared (HAVING, ORDER BY,
    # WHERE over a derived table, CASE), of texts without letter case.
    total, price = 'Сумма', 'Цена за еденицу'
    part = lambda l: int(l['деталь'])
    top = {}
    for l in lines:
        top[part(l)] = max(top.get(part(l), Decimal(0)), Decimal(l[total]))
    case("SELECT деталь, max(Сумма) AS m FROM [Накладная отгрузки] GROUP BY деталь HAVING max(Сумма) > 50000 ORDER BY max(Сумма)",
         ['деталь', 'm'], [[d, dec(m)] for d, m in sorted(top.items(), key=lambda i: i[1]) if m > 50000])
    low = {}
    for l in lines:
        low[part(l)] = min(low.get(part(l), Decimal(l[price])), Decimal(l[price]))
    case("SELECT d, m FROM (SELECT деталь AS d, min([Цена за еденицу]) AS m FROM [Накладная отгрузки] GROUP BY деталь) WHERE m > 5000 "
         "ORDER BY m DESC, d", ['d', 'm'], [[d, dec(m)] for d, m in sorted(low.items(), key=lambda i: (-i[1], i[0])) if m > 5000])
    case("SELECT деталь, CASE WHEN max(Сумма) >= 100000 THEN 'крупная' ELSE 'мелкая' END AS k FROM [Накладная отгрузки] GROUP BY деталь "
         "ORDER BY деталь", ['деталь', 'k'], [[d, 'крупная' if m >= 100000 else 'мелкая'] for d, m in sorted(top.items())])
    case("SELECT count(*) AS n FROM [Накладная отгрузки] WHERE Nz(Сумма, 0) > 100000 AND IIf(Количество > 5, [Цена за еденицу], 0) < 10000",
         ['n'], [[sum(1 for l in lines if Decimal(l[total]) > 100000 and (Decimal(l[price]) if int(l['Количество']) > 5 else 0) < 10000)]])
    case("SELECT count(*) AS n FROM [Детали на складе] GROUP BY Металл HAVING max(Металл) = 'ЖЕЛЕЗО'", ['n'], [[groups['железо']]])
    print(json.dumps(cases, ensure_ascii=False))


main()
