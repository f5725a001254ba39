# The workbooks ForeignWorkbooks.sh hands to LibreOffice and gnumeric, made with Debian's
# python3-xlsxwriter: Foreign.xlsx and Foreign1904.xlsx, written into the folder given.
# Foreign.xlsx: "Данные" (names, levels, money in '#,##0.00 "₽"', dates in dd.mm.yyyy; a print area,
# print titles and a filter over A1:D60), "Заменяемый" (a note on A1, a link in B1, a table over
# D1:E4, a picture at G2, its own print area and titles, a local name "Локальное"), the global name
# "Итог", and sheets named "Σ日本" and "Ωmega" (letters Windows-1251 lacks). Foreign1904.xlsx: one
# sheet "Даты1904" of money and a date in a workbook counting from 1904.
import datetime, os, struct, sys, zlib
import xlsxwriter

out = sys.argv[1]


def png(w, h):
    raw = b''.join(b'\x00' + b'\xff\x00\x00' * w for _ in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


picture = os.path.join(out, 'red.png')
with open(picture, 'wb') as f:
    f.write(png(4, 4))

wb = xlsxwriter.Workbook(os.path.join(out, 'Foreign.xlsx'))
money = wb.add_format({'num_format': '#,##0.00 "₽"'})
date = wb.add_format({'num_format': 'dd.mm.yyyy'})
d = wb.add_worksheet('Данные')
d.write_row(0, 0, ['Резервуар', 'Уровень', 'Сумма', 'Дата'])
for r in range(1, 60):
    d.write_row(r, 0, ['Р%d' % r, r * 10])
    d.write_number(r, 2, r * 100.25 - 87.5, money)
    d.write_datetime(r, 3, datetime.datetime(2024, 2, 2) + datetime.timedelta(days=r), date)
d.print_area('A1:D60')
d.repeat_rows(0)
d.autofilter('A1:D60')
z = wb.add_worksheet('Заменяемый')
z.write_row(0, 0, ['Имя', 'Значение'])
for r in range(1, 11):
    z.write_row(r, 0, ['строка %d' % r, r])
z.write_comment('A1', 'Заметка старого листа')
z.write_url('B1', 'https://example.org/old', string='ссылка')
z.add_table('D1:E4', {'name': 'СтараяТаблица', 'columns': [{'header': 'Ключ'}, {'header': 'Вес'}]})
z.print_area('A1:B11')
z.repeat_rows(0)
z.insert_image('G2', picture)
wb.define_name('Итог', "=SUM('Заменяемый'!$B$2:$B$11)")
wb.define_name("'Заменяемый'!Локальное", "='Заменяемый'!$A$1:$B$11")
wb.add_worksheet('Σ日本').write('A1', 'широкое имя')
wb.add_worksheet('Ωmega').write('A1', 'омега')
wb.close()

wb = xlsxwriter.Workbook(os.path.join(out, 'Foreign1904.xlsx'), {'date_1904': True})
money = wb.add_format({'num_format': '#,##0.00 "₽"'})
date = wb.add_format({'num_format': 'dd.mm.yyyy'})
d = wb.add_worksheet('Даты1904')
d.write_row(0, 0, ['Сумма', 'Дата'])
d.write_number(1, 0, -87.5, money)
d.write_datetime(1, 1, datetime.datetime(2024, 2, 2), date)
wb.close()
os.remove(picture)
