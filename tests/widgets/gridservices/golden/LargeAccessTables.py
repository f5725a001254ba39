#!/usr/bin/env python3
"""Writes large Access tables into the third-party writer's file flat-rows-120000.mdb.xz (Jet 4),
whose header, catalog and table entry "Замеры" (definition page 50) are kept; the table's definition
and pages are written anew, in the layout that file's writer uses (column entries copied from its
definition, rows of two-byte offsets and a null mask at the end, UTF-16 texts, a usage map row of
kind 0 on a page of its own):

  LargeAccessTables.py rows N OUT.mdb   "Замеры" of N rows x 21 columns (long, texts, double,
                                        currency, decimal, date, Yes/No, byte, integer, single,
                                        memo), each row's values made from its number Код (1..N)
  LargeAccessTables.py memo N OUT.mdb   "Замеры" of one row: Код 1 and a memo Текст of N characters
                                        ("слово1 слово2 ..." cut at N), its pages a chain of long
                                        value rows

The values, for tests that check them: see row_values() and memo_text(). mdb-export and mdb-reader
read the results.
"""
import lzma
import os
import struct
import sys

P = 4096
TABLE = 50  # the definition page of "Замеры"


def u16(b, a): return struct.unpack_from('<H', b, a)[0]
def u32(b, a): return struct.unpack_from('<I', b, a)[0]


def base_pages():
    raw = lzma.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'flat-rows-120000.mdb.xz')).read()
    pages = [bytearray(raw[i:i + P]) for i in range(0, len(raw), P)]
    # The table's pages (data and long values) go; the file keeps what comes before them.
    data = {i for i, p in enumerate(pages) if p[0] == 1 and u32(p, 4) == TABLE}
    tail = max(set(range(len(pages))) - data) + 1
    kept = pages[:tail]
    for i in data:
        if i < tail:
            kept[i] = bytearray(P)
    return kept, pages[TABLE]


# Column entry templates of the writer's definition, by type.
def templates(tdef):
    out = {}
    at = 63 + u32(tdef, 51) * 12
    for _ in range(u16(tdef, 45)):
        out.setdefault(tdef[at], bytes(tdef[at:at + 25]))
        at += 25
    return out


FIXED = {1: 0, 2: 1, 3: 2, 4: 4, 5: 8, 6: 4, 7: 8, 8: 8}


def definition(tdef, columns, rows, map_pointer, free_pointer):
    """columns: (name, type[, scale]); returns the new definition page and each column's place."""
    t = templates(tdef)
    page = bytearray(P)
    page[0:63] = tdef[0:63]
    struct.pack_into('<I', page, 4, 0)
    struct.pack_into('<I', page, 16, rows)
    struct.pack_into('<I', page, 20, rows + 1)
    variable = [c for c in columns if c[1] not in FIXED]
    struct.pack_into('<HHH', page, 41, len(columns), len(variable), len(columns))
    struct.pack_into('<II', page, 47, 0, 0)
    struct.pack_into('<II', page, 55, map_pointer, free_pointer)
    at, fixed, var, places = 63, 0, 0, []
    for number, c in enumerate(columns):
        kind = c[1]
        proto = t.get(kind) or t[4 if kind in FIXED else 10]
        e = bytearray(proto)
        e[0] = kind
        struct.pack_into('<HHH', e, 5, number, var if kind not in FIXED else 0, number)
        if kind in FIXED:
            e[15] = 0x03
            struct.pack_into('<HH', e, 21, fixed, FIXED[kind])
            places.append(('fixed', fixed))
            fixed += FIXED[kind]
        else:
            e[15] = 0x02
            struct.pack_into('<H', e, 7, var)
            struct.pack_into('<H', e, 21, 0)
            if kind == 0x10:
                e[11], e[12] = 28, c[2]
            places.append(('var', var))
            var += 1
        page[at:at + 25] = e
        at += 25
    for c in columns:
        name = c[0].encode('utf-16le')
        struct.pack_into('<H', page, at, len(name))
        page[at + 2:at + 2 + len(name)] = name
        at += 2 + len(name)
    page[at:at + 2] = b'\xff\xff'
    struct.pack_into('<I', page, 8, at + 2 - 8)
    return page, places, fixed


def row_bytes(columns, places, fixed_size, values):
    """values: bytes of each column (None: NULL; a Yes/No: True or False)."""
    n = len(columns)
    fixed = bytearray(fixed_size)
    mask = bytearray((n + 7) // 8)
    var_data = []
    for i, (c, (where, place), v) in enumerate(zip(columns, places, values)):
        if c[1] == 1:
            if v:
                mask[i // 8] |= 1 << (i % 8)
            continue
        if v is not None:
            mask[i // 8] |= 1 << (i % 8)
        if where == 'fixed':
            if v is not None:
                fixed[place:place + len(v)] = v
        else:
            var_data.append(v or b'')
    body = bytearray(struct.pack('<H', n)) + fixed
    offsets = []
    for v in var_data:
        offsets.append(len(body))
        body += v
    offsets.append(len(body))
    for o in reversed(offsets):
        body += struct.pack('<H', o)
    body += struct.pack('<H', len(var_data)) + mask
    return bytes(body)


def data_page(rows, tdef_page=TABLE):
    page = bytearray(P)
    page[0], page[1] = 1, 1
    struct.pack_into('<I', page, 4, tdef_page)
    struct.pack_into('<H', page, 12, len(rows))
    end = P
    for k, r in enumerate(rows):
        end -= len(r)
        page[end:end + len(r)] = r
        struct.pack_into('<H', page, 14 + 2 * k, end)
    struct.pack_into('<H', page, 2, end - 14 - 2 * len(rows))
    return page


def fits(rows, extra):
    return 14 + 2 * (len(rows) + 1) + sum(len(r) for r in rows) + extra <= P


def usage_map_pages(at, first, count):
    """The page at At holding the usage map of the pages First to First + Count - 1 and an empty
    free-space map: a bitmap in the row (kind 0) where it fits, else (kind 1) the numbers of bitmap
    pages (type 5) that follow it, each naming (P - 4) * 8 pages from its place in the list on."""
    free = bytes([0]) + struct.pack('<I', first) + bytes(1)
    if (count + 7) // 8 + 5 + len(free) + 20 < P:
        bitmap = bytearray((count + 7) // 8)
        for i in range(count):
            bitmap[i // 8] |= 1 << (i % 8)
        return [data_page([bytes([0]) + struct.pack('<I', first) + bytes(bitmap), free], 0)]
    per = (P - 4) * 8
    last = first + count - 1
    n = last // per + 1
    assert first >= at + 1 + n, 'the data pages must follow the bitmap pages'
    bitmaps = [bytearray(P) for _ in range(n)]
    for b in bitmaps:
        b[0], b[1] = 5, 1
    for page in range(first, first + count):
        b = bitmaps[page // per]
        i = page % per
        b[4 + i // 8] |= 1 << (i % 8)
    used = bytes([1]) + b''.join(struct.pack('<I', at + 1 + k) for k in range(n))
    return [data_page([used, free], 0)] + bitmaps


def map_size(count, first_guess):
    """How many pages the usage map takes before data pages that start near first_guess."""
    per = (P - 4) * 8
    if (count + 7) // 8 + 5 + 6 + 20 < P:
        return 1
    return 1 + (first_guess + count + 64) // per + 1


COLUMNS = [('Код', 4), ('Резервуар', 10), ('Уровень', 7), ('Цена', 5), ('Масса', 0x10, 4), ('Время', 8), ('Годен', 1),
           ('Смена', 2), ('Канал', 3), ('Плотность', 6), ('Оператор', 10), ('Пол', 10), ('Проверен', 1), ('Сумма', 5),
           ('Объём', 4), ('Статус', 10), ('Примечание', 12), ('Давление', 3), ('Архив', 1), ('Партия', 4), ('Город', 10)]
OPERATORS = ['Иванов', 'Петров', 'Сидорова', 'Семёнов', 'Ёлкин', 'иванов']
CITIES = ['Москва', 'МОСКВА', 'Тверь', 'Орёл', 'Омск']


def row_values(k):
    """The values of row k (1..N), as the tests read them: currency and decimals as their digits."""
    return {
        'Код': k, 'Резервуар': 'Резервуар %d' % (k % 8), 'Уровень': k / 4, 'Цена': '%d.%02d' % (k % 10000 // 100, k % 100),
        'Масса': '%d.%04d' % (k // 10000, k % 10000) if k % 10 == 0 else None, 'Время': 44000 + k / 1440,
        'Годен': k % 3 == 0, 'Смена': k % 3 + 1, 'Канал': k % 8 + 1, 'Плотность': 0.75, 'Оператор': OPERATORS[k % 6],
        'Пол': 'М' if k % 5 == 0 else 'м' if k % 5 == 1 else 'Ж', 'Проверен': k % 2 == 0,
        'Сумма': '%d.%04d' % (k // 7, k % 7 * 1429 % 10000), 'Объём': k * 3, 'Статус': 'ok' if k % 4 else 'OK',
        'Примечание': None, 'Давление': k % 1000, 'Архив': False, 'Партия': k // 1000, 'Город': CITIES[k % 5],
    }


def encoded(kind, v, scale=4):
    if v is None or kind == 1:
        return v
    if kind in (4,):
        return struct.pack('<i', v)
    if kind == 2:
        return struct.pack('<B', v)
    if kind == 3:
        return struct.pack('<h', v)
    if kind in (7, 8):
        return struct.pack('<d', v)
    if kind == 6:
        return struct.pack('<f', v)
    if kind == 5:
        whole, frac = v.split('.')
        return struct.pack('<q', int(whole) * 10000 + int(frac.ljust(4, '0')))
    if kind == 0x10:
        whole, frac = v.split('.')
        m = int(whole) * 10 ** scale + int(frac.ljust(scale, '0'))
        words = [(m >> (32 * i)) & 0xFFFFFFFF for i in (3, 2, 1, 0)]
        return bytes([0]) + b''.join(struct.pack('<I', w) for w in words)
    if kind in (10, 12):
        return v.encode('utf-16le')
    raise ValueError(kind)


def write(out, kept, tdef, columns, rows, data_pages, after=()):
    """The file: the kept pages, the usage map, the data pages, then the pages after (long values)."""
    at = len(kept)
    first = at + map_size(len(data_pages), at)
    maps = usage_map_pages(at, first, len(data_pages))
    maps += [bytearray(P)] * (first - at - len(maps))
    page, _, _ = definition(tdef, columns, rows, at << 8, at << 8 | 1)
    kept[TABLE] = page
    with open(out, 'wb') as f:
        for p in kept + maps + data_pages:
            f.write(p)
        for p in after:
            f.write(p)


def rows_table(n, out):
    kept, tdef = base_pages()
    _, places, fixed = definition(tdef, COLUMNS, n, 0, 0)
    pages, current = [], []
    for k in range(1, n + 1):
        v = row_values(k)
        r = row_bytes(COLUMNS, places, fixed, [encoded(c[1], v[c[0]], c[2] if len(c) > 2 else 4) for c in COLUMNS])
        if not fits(current, len(r)):
            pages.append(data_page(current))
            current = []
        current.append(r)
    if current:
        pages.append(data_page(current))
    write(out, kept, tdef, COLUMNS, n, pages)


def memo_text(n):
    """The first n characters of "слово1 слово2 ..."."""
    parts, size, k = [], 0, 1
    while size < n:
        w = 'слово%d ' % k
        parts.append(w)
        size += len(w)
        k += 1
    return ''.join(parts)[:n]


def memo_table(n, out):
    kept, tdef = base_pages()
    columns = [('Код', 4), ('Текст', 12)]
    _, places, fixed = definition(tdef, columns, 1, 0, 0)
    text = memo_text(n).encode('utf-16le')
    # The long value's rows, one a page after the map page and the data page: each its next row's
    # pointer (page << 8 | row 0; 0 for the last) and its part of the text.
    chunk = P - 14 - 2 - 4
    parts = [text[i:i + chunk] for i in range(0, len(text), chunk)]
    first_lval = len(kept) + map_size(1, len(kept)) + 1
    lval = []
    for i, part in enumerate(parts):
        nxt = (first_lval + i + 1) << 8 if i + 1 < len(parts) else 0
        lval.append(data_page([struct.pack('<I', nxt) + part]))
    header = struct.pack('<III', len(text), first_lval << 8, 0)
    row = row_bytes(columns, places, fixed, [struct.pack('<i', 1), header])
    write(out, kept, tdef, columns, 1, [data_page([row])], lval)


def main():
    what, n, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    (rows_table if what == 'rows' else memo_table)(n, out)


if __name__ == '__main__':
    main()
