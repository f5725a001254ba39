# Makes StylesSpaces.xlsx and StylesBomb.xlsx from LibreOffice.xlsx (Debian's python3, zipfile): every
# part as it was but xl/styles.xml, compressed with bzip2, which packs a run of one byte a
# million-fold. StylesSpaces.xlsx: the styles part followed by 200 MB of spaces after its root
# element (well-formed, though openpyxl's parser gives up on so long a run). StylesBomb.xlsx: a
# styles part whose root element holds 1 GB of spaces. Run in this folder.
import zipfile

src = zipfile.ZipFile('LibreOffice.xlsx')
parts = [(i, src.read(i.filename)) for i in src.infolist()]
styles = dict((i.filename, b) for i, b in parts)['xl/styles.xml']
block = b' ' * (1 << 20)


def write(name, head, megabytes, tail):
    with zipfile.ZipFile(name, 'w', zipfile.ZIP_DEFLATED) as out:
        for info, data in parts:
            if info.filename != 'xl/styles.xml':
                out.writestr(info.filename, data)
                continue
            entry = zipfile.ZipInfo('xl/styles.xml', date_time=info.date_time)
            entry.compress_type = zipfile.ZIP_BZIP2
            with out.open(entry, 'w') as f:
                f.write(head)
                for _ in range(megabytes):
                    f.write(block)
                f.write(tail)


write('StylesSpaces.xlsx', styles, 200, b'')
root = styles.index(b'>', styles.index(b'<styleSheet')) + 1
write('StylesBomb.xlsx', styles[:root], 1024, b'</styleSheet>')
