#!/usr/bin/env python3
"""Renames a table in the catalog of an Access file of Jet 4 or later (unencoded): its row in
MSysObjects gets the new name (UTF-16), the rows of that catalog page packed anew at the page's end.

  RenameTable.py FILE OLD NEW OUT [NEW OUT]...   a copy for each new name
"""
import struct
import sys

P = 4096


def u16(b, a): return struct.unpack_from('<H', b, a)[0]
def u32(b, a): return struct.unpack_from('<I', b, a)[0]


def rename(original, old, new, out):
    data = bytearray(original)
    for n in range(len(data) // P):
        page = data[n * P:(n + 1) * P]
        if page[0] != 1 or u32(page, 4) != 2:  # a data page of the catalog
            continue
        count = u16(page, 12)
        offsets = [u16(page, 14 + 2 * r) for r in range(count)]
        rows = []
        for r, o in enumerate(offsets):
            end = P if r == 0 else offsets[r - 1] & 0x1FFF
            rows.append(bytearray(page[o & 0x1FFF:end]))
        for r, row in enumerate(rows):
            if offsets[r] & 0x4000:
                continue
            columns = u16(row, 0)
            mask = (columns + 7) // 8
            at = len(row) - mask - 2
            variables = u16(row, at)
            starts = [u16(row, at - 2 - 2 * i) for i in range(variables + 1)]
            for i in range(variables):
                if bytes(row[starts[i]:starts[i + 1]]) != old:
                    continue
                delta = len(new) - len(old)
                body = row[:starts[i]] + new + row[starts[i + 1]:at - 2 * (variables + 1)]
                table = b''.join(struct.pack('<H', s + (delta if k > i else 0)) for k, s in reversed(list(enumerate(starts))))
                rows[r] = body + table + row[at:]
                # The page's rows packed anew from its end, their flags kept.
                end = P
                for k, x in enumerate(rows):
                    end -= len(x)
                    page[end:end + len(x)] = x
                    struct.pack_into('<H', page, 14 + 2 * k, end | (offsets[k] & 0xE000))
                struct.pack_into('<H', page, 2, end - (14 + 2 * count))
                data[n * P:(n + 1) * P] = page
                open(out, 'wb').write(data)
                return
    sys.exit('no table ' + old.decode('utf-16-le'))


def main():
    original = open(sys.argv[1], 'rb').read()
    for k in range(3, len(sys.argv) - 1, 2):
        rename(original, sys.argv[2].encode('utf-16-le'), sys.argv[k].encode('utf-16-le'), sys.argv[k + 1])


main()
