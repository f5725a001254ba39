# Makes Dates1904.xls (xlwt, dates_1904) and Dates1904.xlsx (openpyxl, the 1904 epoch): one sheet
# "Их" with the text "Дата" in A1 and the date 15.03.2026 in A2. Run with Debian's python3.
import datetime, xlwt, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = xlwt.Workbook()
wb.dates_1904 = True
ws = wb.add_sheet('Их')
ws.write(0, 0, 'Дата')
ws.write(1, 0, datetime.datetime(2026, 3, 15), xlwt.easyxf(num_format_str='dd.mm.yyyy'))
wb.save('Dates1904.xls')
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws.title = 'Их'
ws['A1'] = 'Дата'
ws['A2'] = datetime.datetime(2026, 3, 15)
ws['A2'].number_format = 'dd.mm.yyyy'
wb.save('Dates1904.xlsx')
