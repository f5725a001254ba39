# Makes TankVolume.xlsx with openpyxl (Debian's python3-openpyxl): one sheet, the header row "Tank",
# "V, m³", "T" ("³" is no character of Windows-1251) over a row of numbers. Run with Debian's python3
# in this folder.
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['Tank', 'V, m³', 'T'])
ws.append([1, 2.5, 15])
wb.save('TankVolume.xlsx')
