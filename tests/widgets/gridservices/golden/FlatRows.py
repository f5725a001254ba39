#!/usr/bin/env python3
"""Writes a table of any number of rows as a third-party Access writer wrote flat-rows-120000.mdb.xz
(Jet 4: one table "Замеры" of 120,000 rows x 10 columns, Cyrillic names and texts, decimal(28,4),
GUID, memo; 33 rows a data page). Its data pages are kept or copied as they are, each copy's rows
numbered on in their first column (Код); the table's usage map names the pages, the rows past the
count asked for are marked deleted (as Access marks them), and the definition counts the rows. mdb-export
and mdb-reader read the result whole.

  FlatRows.py ROWS OUT.mdb
"""
import lzma
import os
import struct
import sys

P = 4096
TABLE = 50  # the definition page of "Замеры"
DELETED = 0xC000  # as Access marks a deleted row


def u16(b, a): return struct.unpack_from('<H', b, a)[0]
def u32(b, a): return struct.unpack_from('<I', b, a)[0]


def main():
    rows, out = int(sys.argv[1]), sys.argv[2]
    base = lzma.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'flat-rows-120000.mdb.xz')).read()
    pages = [bytearray(base[i:i + P]) for i in range(0, len(base), P)]
    data = [i for i, p in enumerate(pages) if p[0] == 1 and u32(p, 4) == TABLE]
    tdef = pages[TABLE]
    # The usage map: a reference map (kind 1) in a row of its own page, naming one bitmap page.
    mp, mr = u32(tdef, 55) >> 8, u32(tdef, 55) & 0xFF
    start = u16(pages[mp], 14 + 2 * mr) & 0x1FFF
    assert pages[mp][start] == 1
    bitmap = pages[u32(pages[mp], start + 1)]
    assert bitmap[0] == 5

    # The table's pages among the others stay; the run of them at the file's end is written anew:
    # the pages in order, then copies of them, until the rows asked for are there.
    tail = max(set(range(len(pages))) - set(data)) + 1
    templates = [bytes(pages[i]) for i in data]
    kept = pages[:tail]
    number = 0
    used = []

    def fill(page):
        nonlocal number
        for r in range(u16(page, 12)):
            at = u16(page, 14 + 2 * r)
            if number < rows:
                number += 1
                struct.pack_into('<I', page, (at & 0x1FFF) + 2, number)
            else:
                struct.pack_into('<H', page, 14 + 2 * r, at | DELETED)

    for i in data:
        if i < tail:
            fill(pages[i])
            used.append(i)
    t = len(used)
    while number < rows:
        page = bytearray(templates[t % len(templates)])
        t += 1
        fill(page)
        used.append(len(kept))
        kept.append(page)
    for i in data:
        bitmap[4 + i // 8] &= ~(1 << (i % 8)) & 0xFF
    for i in used:
        assert 4 + i // 8 < P, 'more pages than one map page names'
        bitmap[4 + i // 8] |= 1 << (i % 8)
    struct.pack_into('<I', tdef, 16, rows)
    with open(out, 'wb') as f:
        for p in kept:
            f.write(p)


main()
