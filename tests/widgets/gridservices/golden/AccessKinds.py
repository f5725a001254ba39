#!/usr/bin/env python3
"""Makes two files of what no file here written by Access holds.

AccessKinds.accdb.xz, from calcFieldTestV2010.accdb.xz (Jackcess' test data): the kinds of Access
2016 and decimals of every digit.
- Table1.Salary, a currency column (8 bytes a value), becomes a Large Number column (type 0x13, a
  64-bit integer of the same 8 bytes): 1000000.0000 reads 10000000000.
- Table1.Popularity, decimal(18,6), becomes decimal(28,6), and three of its values take 28 digits:
  1234567890123456789012.345678, -9999999999999999999999.999999 and 0.000001.

KursovoiCyrillic.accdb.xz, from Kursovoi05102011.accdb.xz (a Russian coursework database): its table
Sredstva named in Cyrillic, "Средства" (the catalog keeps the name in UTF-16, eight letters in
either alphabet).

Each patch replaces bytes found exactly once in the file. Run from this folder:
python3 AccessKinds.py
"""
import lzma

data = bytearray(lzma.open("calcFieldTestV2010.accdb.xz").read())


def replace(old, new):
    old, new = bytes.fromhex(old), bytes(new)
    assert data.count(old) == 1 and len(old) == len(new), old.hex()
    at = data.find(old)
    data[at:at + len(old)] = new


def decimal(negative, magnitude):
    # The sign, then the 128-bit magnitude as four little-endian 32-bit words, the highest first.
    words = [(magnitude >> (32 * (3 - i))) & 0xFFFFFFFF for i in range(4)]
    return bytes([0x80 if negative else 0]) + b"".join(w.to_bytes(4, "little") for w in words)


# Column entries: type, ..., flags at 15; a decimal's precision at 11, its scale at 12.
salary = bytes.fromhex("05590600000600050006000904000003000000000004000800")
replace(salary.hex(), b"\x13" + salary[1:])
popularity = bytearray.fromhex("10590600000d000b000d001206030002000000000003000900")
popularity[11] = 28
replace("10590600000d000b000d001206030002000000000003000900", popularity)
replace("0000000000000000000000000008e6ff02", decimal(False, 1234567890123456789012345678))
replace("80000000000000000000000000f8b42802", decimal(True, 10**28 - 1))
replace("0000000000000000001c7c6a01f1f4ede1", decimal(False, 1))

with lzma.open("AccessKinds.accdb.xz", "wb", preset=9) as out:
    out.write(data)

data = bytearray(lzma.open("Kursovoi05102011.accdb.xz").read())
# The catalog row's name, preceded by the end of its fixed columns and followed by its next column.
replace("00000000" + "Sredstva".encode("utf-16-le").hex() + "0ce78c0a",
        bytes.fromhex("00000000") + "Средства".encode("utf-16-le") + bytes.fromhex("0ce78c0a"))
with lzma.open("KursovoiCyrillic.accdb.xz", "wb", preset=9) as out:
    out.write(data)
