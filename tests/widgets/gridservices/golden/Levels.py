# Makes Levels.xls with xlwt (Debian's python3-xlwt 1.3): two sheets. "Уровни": a header row, a text,
# a number and a date (DD.MM.YYYY), a rich text (a bold middle part), 9,000 "ж" and 9,000 "x" (shared
# strings that run on into CONTINUE records, in UTF-16 and in one byte a character); "Журнал": a text
# the first sheet has too and one of its own. Run with Debian's python3 in this folder.
import datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
a = wb.add_sheet('Уровни')
a.write(0, 0, 'Канал'); a.write(0, 1, 'Уровень, мм'); a.write(0, 2, 'Дата')
a.write(1, 0, 'Р-1'); a.write(1, 1, 1234.5)
a.write(1, 2, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str='DD.MM.YYYY'))
bold = xlwt.Font()
bold.bold = True
a.write_rich_text(2, 0, ['обычный ', ('жирный', bold), ' снова'])
a.write(3, 0, 'ж' * 9000)
a.write(4, 0, 'x' * 9000)
b = wb.add_sheet('Журнал')
b.write(0, 0, 'Канал'); b.write(1, 1, 'событие')
wb.save('Levels.xls')
