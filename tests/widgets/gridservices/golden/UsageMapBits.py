#!/usr/bin/env python3
"""Usage maps of an Access file's tables (Jet 3: 2 KB pages, Jet 4 and later: 4 KB; unencoded files),
read and damaged as the database tests need:

  UsageMapBits.py list FILE                   each table's definition page and the data pages its
                                              usage map lists that hold a row not deleted, a line
                                              each: PAGE LISTED...
  UsageMapBits.py clear FILE TABLE PAGE OUT   FILE with the bit of PAGE cleared in the usage map of
                                              the table defined on page TABLE, written to OUT
"""
import struct
import sys


def u16(b, a): return struct.unpack_from('<H', b, a)[0]
def u32(b, a): return struct.unpack_from('<I', b, a)[0]


class File:
    def __init__(self, data):
        self.data = bytearray(data)
        self.jet4 = data[0x14] != 0
        self.size = 4096 if self.jet4 else 2048
        self.rows_at = 12 if self.jet4 else 8
        self.map_at = 55 if self.jet4 else 35

    def page(self, n):
        return memoryview(self.data)[n * self.size:(n + 1) * self.size]

    def row(self, pointer):
        """The page, start and end of the row a row pointer names."""
        n, r = pointer >> 8, pointer & 0xFF
        p = self.page(n)
        start = u16(p, self.rows_at + 2 + 2 * r) & 0x1FFF
        end = self.size if r == 0 else u16(p, self.rows_at + 2 * r) & 0x1FFF
        return n, start, end

    def map_bits(self, table):
        """(byte offset in the file, bit, page) of every page the usage map can name."""
        n, start, end = self.row(u32(self.page(table), self.map_at))
        base = n * self.size + start
        kind = self.data[base]
        if kind == 0:
            first = u32(self.data, base + 1)
            for i in range(base + 5, n * self.size + end):
                for b in range(8):
                    yield i, b, first + (i - base - 5) * 8 + b
        elif kind == 1:
            per_page = (self.size - 4) * 8
            for k in range((end - start - 1) // 4):
                m = u32(self.data, base + 1 + 4 * k)
                if m == 0:
                    continue
                for i in range(self.size - 4):
                    for b in range(8):
                        yield m * self.size + 4 + i, b, k * per_page + i * 8 + b

    def live(self, n):
        p = self.page(n)
        return p[0] == 1 and any(not u16(p, self.rows_at + 2 + 2 * r) & 0x4000 for r in range(u16(p, self.rows_at)))


def main():
    f = File(open(sys.argv[2], 'rb').read())
    if sys.argv[1] == 'list':
        for t in range(len(f.data) // f.size):
            if f.page(t)[0] != 2 or (f.jet4 and f.page(t)[1] != 1) or u32(f.page(t), 4) != 0 and False:
                continue
            try:
                pages = [p for i, b, p in f.map_bits(t) if f.data[i] >> b & 1 and p < len(f.data) // f.size
                         and f.live(p) and u32(f.page(p), 4) == t]
            except (struct.error, IndexError):
                continue
            if pages:
                print(t, *pages)
    else:
        table, page = int(sys.argv[3]), int(sys.argv[4])
        for i, b, p in f.map_bits(table):
            if p == page:
                f.data[i] &= ~(1 << b) & 0xFF
        open(sys.argv[5], 'wb').write(f.data)


main()
