# Makes EmbeddedChart.xls with xlwt (Debian's python3-xlwt 1.3). Sheet "График": five labels with their
# values, "объединено" merged over A7:B8, and a chart embedded in it, which a worksheet keeps as a
# substream of its own (BOF of type 0x0020, CHART, EOF) inside its records, here before its merged
# range, its window and its EOF. Sheet "После": two texts, the second merged over A2:C3. xlwt writes no
# charts: the substream is put into the workbook stream xlwt made (the second sheet's position moved
# with it), which xlwt's own compound file writer then saves. Run with Debian's python3 in this folder.
import struct, xlwt
from xlwt.CompoundDoc import XlsDoc

wb = xlwt.Workbook(encoding='utf-8')
a = wb.add_sheet('График')
for i in range(5):
    a.write(i, 0, 'метка %d' % i)
    a.write(i, 1, i * 10)
a.write_merge(6, 7, 0, 1, 'объединено')
b = wb.add_sheet('После')
b.write(0, 0, 'лист после графика')
b.write_merge(1, 2, 0, 2, 'и его объединение')
stream = bytearray(wb.get_biff_data())

def records(s):
    at = 0
    while at + 4 <= len(s):
        t, n = struct.unpack_from('<HH', s, at)
        yield at, t, n
        at += 4 + n

bofs = [at for at, t, n in records(stream) if t == 0x0809]
merge = next(at for at, t, n in records(stream) if t == 0x00E5 and bofs[1] < at)
chart = (struct.pack('<HH', 0x0809, 16) + struct.pack('<HHHHII', 0x0600, 0x0020, 0x0DBB, 0x07CC, 0, 6) +
         struct.pack('<HH', 0x1002, 16) + bytes(16) + struct.pack('<HH', 0x000A, 0))
for at, t, n in list(records(stream)):
    if t == 0x0085:
        pos = struct.unpack_from('<I', stream, at + 4)[0]
        if pos > merge:
            struct.pack_into('<I', stream, at + 4, pos + len(chart))
stream[merge:merge] = chart
XlsDoc().save('EmbeddedChart.xls', bytes(stream))
