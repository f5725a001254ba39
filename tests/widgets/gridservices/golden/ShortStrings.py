# Makes ShortStrings.xls with xlwt (Debian's python3-xlwt 1.3): sheet "Первый" holds "первый" (shared
# string 0), sheet "Другой" holds "другой" (shared string 1); then the list of shared strings is cut to
# its first string (counts and record made anew, the sheets' positions moved with it), so that
# "Другой" names a string the list does not have, and xlwt's own compound file writer saves the
# stream. Run with Debian's python3 in this folder.
import struct, xlwt
from xlwt.CompoundDoc import XlsDoc

wb = xlwt.Workbook(encoding='utf-8')
wb.add_sheet('Первый').write(0, 0, 'первый')
wb.add_sheet('Другой').write(0, 0, 'другой')
stream = bytearray(wb.get_biff_data())

def records(s):
    at = 0
    while at + 4 <= len(s):
        t, n = struct.unpack_from('<HH', s, at)
        yield at, t, n
        at += 4 + n

sst, _, size = next(r for r in records(stream) if r[1] == 0x00FC)
first = 'первый'.encode('utf-16-le')
data = struct.pack('<IIHB', 1, 1, len('первый'), 1) + first
record = struct.pack('<HH', 0x00FC, len(data)) + data
delta = len(record) - (4 + size)
for at, t, n in list(records(stream)):
    if t == 0x0085:
        pos = struct.unpack_from('<I', stream, at + 4)[0]
        struct.pack_into('<I', stream, at + 4, pos + delta)
stream[sst:sst + 4 + size] = record
XlsDoc().save('ShortStrings.xls', bytes(stream))
