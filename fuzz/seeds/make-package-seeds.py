#!/usr/bin/env python3
"""Writes the seeds of the spreadsheet targets that mutate a workbook's package, from workbooks of
other programs (tests/widgets/gridservices/golden): each target puts a sheet into every input, so each
class is also a put.

fuzz_xlsx/package-*: LibreOffice.xlsx (raw, after the 'P' that asks the target for a file as found)
  - twice-*: a part stored a second time: the workbook's relationships as they are, the workbook
    listing one sheet, the workbook under a name that differs in letter case only;
  - missing-*: a part taken out: the content types, the package's and the workbook's relationships,
    the workbook, the styles, the shared strings, a sheet, its relationships, a drawing it names;
  - bomb-*: every part in turn followed by 2 MB of spaces (past the target's 1 MB bound on a part);
  - format-id-with-a-blank: the styles list the date and time format of ours under the id " 170",
    which our reader takes as no id (the put once took it, and refused its own date).
fuzz_xls/package-*: Gnumeric.xls with its workbook stream stored twice (its document summary renamed
  "Workbook") and with none (the workbook stream renamed).

Run from anywhere: python3 fuzz/seeds/make-package-seeds.py"""
import io
import os
import re
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "..", "tests", "widgets", "gridservices", "golden")
warnings.simplefilter("ignore")  # zipfile warns of a name stored twice, and writes it


def package(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            z.writestr(name, data)
    return b"P" + out.getvalue()


def seed(folder, name, data):
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


with zipfile.ZipFile(os.path.join(GOLDEN, "LibreOffice.xlsx")) as z:
    parts = [(n, z.read(n)) for n in z.namelist()]
data = dict(parts)

one_sheet = re.sub(rb"(<sheet [^>]*>).*</sheets>", rb"\1</sheets>", data["xl/workbook.xml"])
seed("fuzz_xlsx", "package-twice-workbook-rels", package(parts + [("xl/_rels/workbook.xml.rels", data["xl/_rels/workbook.xml.rels"])]))
seed("fuzz_xlsx", "package-twice-workbook", package(parts + [("xl/workbook.xml", one_sheet)]))
seed("fuzz_xlsx", "package-twice-letter-case", package(parts + [("XL/Workbook.xml", one_sheet)]))

for missing in ["[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/styles.xml",
                "xl/sharedStrings.xml", "xl/worksheets/sheet2.xml", "xl/worksheets/_rels/sheet2.xml.rels",
                "xl/drawings/drawing2.xml"]:
    name = re.sub(r"[^A-Za-z0-9]+", "-", missing).strip("-").lower()
    seed("fuzz_xlsx", "package-missing-" + name, package([(n, b) for n, b in parts if n != missing]))

for bombed, _ in parts:
    name = re.sub(r"[^A-Za-z0-9]+", "-", bombed).strip("-").lower()
    seed("fuzz_xlsx", "package-bomb-" + name,
         package([(n, b + b" " * (2 << 20) if n == bombed else b) for n, b in parts]))

spaced = re.sub(rb'(<numFmts count="\d+">)', rb'\1<numFmt numFmtId=" 170" formatCode="dd.mm.yyyy h:mm:ss"/>',
                data["xl/styles.xml"], count=1)
assert spaced != data["xl/styles.xml"]
seed("fuzz_xlsx", "package-format-id-with-a-blank", package([(n, spaced if n == "xl/styles.xml" else b) for n, b in parts]))

xls = open(os.path.join(GOLDEN, "Gnumeric.xls"), "rb").read()


def renamed(data, old, new):
    """The compound file with a directory entry's name changed (the name's 64 bytes and its length)."""
    at = data.index(old.encode("utf-16-le") + b"\0\0")
    name = (new.encode("utf-16-le") + b"\0\0").ljust(64, b"\0")
    return data[:at] + name + (len(new) * 2 + 2).to_bytes(2, "little") + data[at + 66:]


seed("fuzz_xls", "package-twice-workbook", renamed(xls, "\x05DocumentSummaryInformation", "Workbook"))
seed("fuzz_xls", "package-missing-workbook", renamed(xls, "Workbook", "Workbooq"))
