#!/usr/bin/env python3
"""Makes the Jet 3 seeds of fuzz_mdb from tests/widgets/gridservices/golden/nwind.mdb (3 MB, past
libFuzzer's 1 MB inputs): the pages a reading of its catalog (MSysObjects) takes, renumbered into a
file of 174 pages, with every pointer to them (the catalog's usage map, the long values of its rows
and their chains) pointing to the new numbers. Writes nwind-catalog.mdb and, as fault inputs had it,
nwind-catalog-page747-inverted.mdb and nwind-catalog-page736-zeroed.mdb (the old page numbers).

  fuzz/gridservices/CompactNwind.py golden/nwind.mdb fuzz/seeds/fuzz_mdb/
"""
import struct
import sys

P = 2048  # Jet 3 pages
KEEP = 23  # pages 0..22 (header, the catalog's definition, its usage map and first data pages) stay


def u16(b, a): return struct.unpack_from('<H', b, a)[0]
def u32(b, a): return struct.unpack_from('<I', b, a)[0]


def rows_of(page):
    """(start, end, flags) of each row of a data page."""
    n = u16(page, 8)
    out = []
    for i in range(n):
        off = u16(page, 10 + 2 * i)
        end = P if i == 0 else u16(page, 10 + 2 * (i - 1)) & 0x1FFF
        out.append((off & 0x1FFF, end, off & 0xE000))
    return out


def var_offsets(row):
    """Jet 3: the offsets of a row's variable columns (one-byte offsets and a jump table)."""
    cols = row[0]
    mask = (cols + 7) // 8
    count_at = len(row) - mask - 1
    nvars = row[count_at]
    jumps = (len(row) - 1) // 256
    table = count_at - jumps - 1
    if (table - nvars) // 256 < jumps:
        jumps -= 1
    used, offs = 0, []
    for i in range(nvars + 1):
        while used < jumps and i == row[count_at - 1 - used]:
            used += 1
        offs.append(row[table - i] + 256 * used)
    return cols, mask, offs


def main(source, out_dir):
    b = bytearray(open(source, 'rb').read())
    page = lambda n: b[n * P:(n + 1) * P]
    d = page(2)
    ncols = u16(d, 25)
    nidx = u32(d, 31)  # real indexes
    at = 43 + nidx * 8
    columns = []
    for i in range(ncols):
        e = d[at + 18 * i: at + 18 * (i + 1)]
        columns.append((e[0], u16(e, 1), u16(e, 3), e[13] & 1))  # type, number, variable index, fixed
    um = u32(d, 35)
    m_page, m_row = um >> 8, um & 0xFF
    ms, me, _ = rows_of(page(m_page))[m_row]
    umap = b[m_page * P + ms: m_page * P + me]
    assert umap[0] == 0
    base = u32(umap, 1)
    data_pages = [base + i * 8 + k for i in range(len(umap) - 5) for k in range(8) if umap[5 + i] >> k & 1]

    # Every long value the catalog's rows name, with the page of each part.
    pointers = []  # (absolute offset of a 4-byte row pointer)
    needed = set(data_pages)
    for p in data_pages:
        pg = page(p)
        for start, end, flags in rows_of(pg):
            if flags & 0x8000:
                continue
            row_at = p * P + start
            if flags & 0x4000:
                # a row moved to another page: its pointer, then the row there
                ptr = u32(b, row_at)
                pointers.append(row_at)
                needed.add(ptr >> 8)
                mp = page(ptr >> 8)
                ms2, me2, _ = rows_of(mp)[ptr & 0xFF]
                row_at, start, end = (ptr >> 8) * P + ms2, ms2, me2
                row = mp[ms2:me2]
            else:
                row = pg[start:end]
            cols, mask, offs = var_offsets(row)
            for typ, num, var, fixed in columns:
                if typ not in (0x0B, 0x0C) or fixed or num >= cols or var + 1 >= len(offs):
                    continue
                if not (row[len(row) - mask + num // 8] >> (num % 8) & 1):
                    continue
                v = row[offs[var]:offs[var + 1]]
                if len(v) < 12 or u32(v, 0) & 0x80000000:
                    continue
                chain = not (u32(v, 0) & 0x40000000)
                ptr_at = row_at + offs[var] + 4
                while True:
                    ptr = u32(b, ptr_at)
                    if ptr == 0:
                        break
                    pointers.append(ptr_at)
                    needed.add(ptr >> 8)
                    if not chain:
                        break
                    lp = page(ptr >> 8)
                    ls, le, _ = rows_of(lp)[ptr & 0xFF]
                    ptr_at = (ptr >> 8) * P + ls
    moved = sorted(x for x in needed if x >= KEEP)
    new = {old: KEEP + i for i, old in enumerate(moved)}
    for a in pointers:
        ptr = u32(b, a)
        if ptr >> 8 in new:
            struct.pack_into('<I', b, a, new[ptr >> 8] << 8 | ptr & 0xFF)
    bits = bytearray(len(umap) - 5)
    for p in data_pages:
        q = new.get(p, p) - base
        bits[q // 8] |= 1 << q % 8
    b[m_page * P + ms + 5: m_page * P + me] = bits
    out = bytearray(b[:KEEP * P])
    for old in moved:
        out += b[old * P:(old + 1) * P]

    def write(name, data):
        open(out_dir.rstrip('/') + '/' + name, 'wb').write(data)

    write('nwind-catalog.mdb', out)
    inverted = bytearray(out)
    at = new[747] * P
    inverted[at:at + P] = bytes(x ^ 0xFF for x in inverted[at:at + P])
    write('nwind-catalog-page747-inverted.mdb', inverted)
    zeroed = bytearray(out)
    at = new[736] * P
    zeroed[at:at + P] = bytes(P)
    write('nwind-catalog-page736-zeroed.mdb', zeroed)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
