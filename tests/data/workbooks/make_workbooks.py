#!/usr/bin/python3
"""Writes the workbook fixtures of the article workbook tests into this folder.

The .xlsx files are written part by part with the standard library, the way another program's writer would
lay them out (a chart sheet before the first worksheet, sheet parts not in sheet order, prefixed element
names, shared and inline strings, numbers in exponent form). The .xls file is written with xlwt
(Debian package python3-xlwt). Run it again only to change the fixtures: the tests read the committed files.
"""

import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
</Types>"""

ROOT_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG_REL_NS}">
<Relationship Id="rId1" Type="{REL_NS}/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""


def workbook(sheets):
    """sheets: (name, relationship id[, state]) in the workbook's order."""
    items = "".join(
        f'<sheet name="{s[0]}" sheetId="{i + 1}"' + (f' state="{s[2]}"' if len(s) > 2 else "") + f' r:id="{s[1]}"/>'
        for i, s in enumerate(sheets)
    )
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}"><sheets>{items}</sheets></workbook>"""


def workbook_rels(rels):
    """rels: (id, type, target)."""
    items = "".join(f'<Relationship Id="{i}" Type="{REL_NS}/{t}" Target="{target}"/>' for i, t, target in rels)
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG_REL_NS}">{items}</Relationships>"""


def shared_strings(items):
    body = "".join(f"<si>{i}</si>" for i in items)
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="{MAIN_NS}" count="{len(items)}" uniqueCount="{len(items)}">{body}</sst>"""


def sheet(rows, prefix=""):
    p = prefix + ":" if prefix else ""
    ns = f'xmlns:{prefix}="{MAIN_NS}"' if prefix else f'xmlns="{MAIN_NS}"'
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<{p}worksheet {ns}><{p}sheetData>{rows.replace("<", "<" + p).replace("<" + p + "/", "</" + p)}</{p}sheetData></{p}worksheet>"""


def write_zip(name, parts, sizes=None):
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for part, text in parts.items():
            # A fixed time keeps the files the same from run to run.
            info = zipfile.ZipInfo(part, date_time=(2025, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8") if isinstance(text, str) else text, compresslevel=9)
    if sizes:
        lie_about_sizes(path, sizes)


def lie_about_sizes(path, sizes):
    """Writes a false unpacked size for the named entries into their local and central headers."""
    data = bytearray(open(path, "rb").read())
    pos = 0
    while True:
        pos = data.find(b"PK\x01\x02", pos)
        if pos < 0:
            break
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, pos + 28)
        local = struct.unpack_from("<I", data, pos + 42)[0]
        name = data[pos + 46 : pos + 46 + name_len].decode()
        if name in sizes:
            struct.pack_into("<I", data, pos + 24, sizes[name])
            struct.pack_into("<I", data, local + 22, sizes[name])
        pos += 46 + name_len + extra_len + comment_len
    open(path, "wb").write(data)


def minimal(name, sheet_xml, strings=None, sizes=None):
    rels = [("rId1", "worksheet", "worksheets/sheet1.xml")]
    parts = {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": workbook([("Лист1", "rId1")]),
        "xl/worksheets/sheet1.xml": sheet_xml,
    }
    if strings is not None:
        rels.append(("rId2", "sharedStrings", "sharedStrings.xml"))
        parts["xl/sharedStrings.xml"] = shared_strings(strings)
    parts["xl/_rels/workbook.xml.rels"] = workbook_rels(rels)
    write_zip(name, parts, sizes)


def other_writer():
    strings = [
        "<t>Код</t>",
        "<t>УКТЗЕД</t>",
        "<t>Назва</t>",
        "<t>Ціна</t>",
        "<t>2202100000 #  Вода мінеральна</t>",
        # rich text in runs, with a phonetic run that is not part of the text
        '<r><rPr><b/></rPr><t>Сік </t></r><r><t xml:space="preserve">"Сад"</t></r><rPh sb="0" eb="1"><t>x</t></rPh>',
        "<t>a_x000D_b</t>",
    ]
    rows = (
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>'
        '<c r="D1" t="s"><v>3</v></c></row>'
        # a "#" row: code and name split, the rest one column further right
        '<row r="2"><c r="A2"><v>7</v></c><c r="B2" t="s"><v>4</v></c><c r="C2"><v>1.5E1</v></c>'
        '<c r="D2" t="b"><v>1</v></c></row>'
        # cells without references, an inline string, a styled empty cell, exponent numbers, a cached formula
        '<row><c><v>5</v></c><c s="1"/><c t="s"><v>5</v></c><c><v>12.5</v></c><c><v>4.82E12</v></c>'
        '<c t="inlineStr"><is><t>Хліб</t></is></c><c t="str"><f>A3*2</f><v>10</v></c>'
        '<c><v>0.30000000000000004</v></c><c><v>1E-5</v></c></row>'
        # a gap: row 4 is missing
        '<row r="5"><c r="A5"><v>3</v></c><c r="C5" t="s"><v>6</v></c><c r="E5" t="inlineStr"><is><r><t>Сир</t></r>'
        '<r><t xml:space="preserve"> твердий</t></r></is></c></row>'
    )
    parts = {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": workbook([("Діаграма", "rId3"), ("Товари", "rId2"), ("Інше", "rId1")]),
        "xl/_rels/workbook.xml.rels": workbook_rels(
            [
                ("rId1", "worksheet", "worksheets/sheet1.xml"),
                ("rId2", "worksheet", "/xl/worksheets/sheet2.xml"),
                ("rId3", "chartsheet", "chartsheets/sheet1.xml"),
                ("rId4", "sharedStrings", "sharedStrings.xml"),
            ]
        ),
        "xl/chartsheets/sheet1.xml": f'<chartsheet xmlns="{MAIN_NS}"/>',
        "xl/worksheets/sheet1.xml": sheet('<row r="1"><c r="A1"><v>999</v></c></row>'),
        "xl/worksheets/sheet2.xml": sheet(rows, prefix="x"),
        "xl/sharedStrings.xml": shared_strings(strings),
    }
    write_zip("other_writer.xlsx", parts)


def bad_inputs():
    one_row = '<row r="1"><c r="A1" t="inlineStr"><is><t>Код</t></is></c><c r="B1"><v>1</v></c></row>'
    minimal("one_row.xlsx", sheet(one_row))
    # Excel's last row holds a value: more rows than any grid takes.
    huge = '<row r="2"><c r="A2"><v>1</v></c></row><row r="1048576"><c r="A1048576"><v>2</v></c></row>'
    minimal("million_rows.xlsx", sheet(huge))
    minimal("malformed.xlsx", sheet('<row r="1"><c r="A1"><v>1</v></row>'))
    minimal(
        "bad_string_index.xlsx",
        sheet('<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>99</v></c></row>'),
        strings=["<t>Код</t>", "<t>1</t>"],
    )
    # 200 MB of blanks packed into a few hundred kilobytes; the second file also claims a small unpacked size.
    blanks = " " * (200 * 1024 * 1024)
    bomb = sheet('<row r="1"><c r="A1"><v>1</v></c></row>').replace("</sheetData>", blanks + "</sheetData>")
    minimal("bomb.xlsx", bomb)
    minimal("bomb_small_size.xlsx", bomb, sizes={"xl/worksheets/sheet1.xml": 4096})
    # Entities that expand a thousand times at every level.
    laughs = '<!DOCTYPE worksheet [<!ENTITY a "' + "x" * 1000 + '">'
    for level in "bcdefg":
        laughs += f'<!ENTITY {level} "' + f"&{chr(ord(level) - 1)};" * 1000 + '">'
    laughs += "]>"
    minimal("entities.xlsx", sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>&g;</t></is></c></row>').replace(
        "?>\n", "?>\n" + laughs + "\n", 1))
    # Files named like old workbooks that are none.
    open(os.path.join(HERE, "text.xls"), "wb").write("Код;Назва\r\n1;Хліб\r\n".encode("cp1251"))
    header = bytes.fromhex("D0CF11E0A1B11AE1") + bytes(range(256)) * 8
    open(os.path.join(HERE, "broken.xls"), "wb").write(header)


def hostile_cells():
    title = (
        '<row r="1"><c r="A1" t="inlineStr"><is><t>Код</t></is></c><c r="D1" t="inlineStr"><is><t>Ціна</t></is></c>'
        '<c r="H1" t="inlineStr"><is><t>Кількість</t></is></c></row>'
    )

    def article(row, price, quantity="1", style=""):
        s = f' s="{style}"' if style else ""
        return (
            f'<row r="{row}"><c r="A{row}"><v>{row}</v></c><c r="D{row}"{s}><v>{price}</v></c>'
            f'<c r="H{row}"><v>{quantity}</v></c></row>'
        )

    # The first sheet is hidden: the visible one after it holds the articles.
    parts = {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": workbook([("Старі", "rId1", "hidden"), ("Товари", "rId2"), ("Ще", "rId3", "veryHidden")]),
        "xl/_rels/workbook.xml.rels": workbook_rels(
            [
                ("rId1", "worksheet", "worksheets/sheet1.xml"),
                ("rId2", "worksheet", "worksheets/sheet2.xml"),
                ("rId3", "worksheet", "worksheets/sheet3.xml"),
            ]
        ),
        "xl/worksheets/sheet1.xml": sheet(title + article(2, "99")),
        "xl/worksheets/sheet2.xml": sheet(title + article(2, "12.5") + article(3, "7")),
        "xl/worksheets/sheet3.xml": sheet(title + article(2, "1")),
    }
    write_zip("hidden_first_sheet.xlsx", parts)
    minimal("negative_price.xlsx", sheet(title + article(2, "10") + article(3, "-5")))
    minimal("price_decimals.xlsx", sheet(title + article(2, "10") + article(3, "12.505")))
    minimal("quantity_decimals.xlsx", sheet(title + article(2, "10", "1.2345")))
    minimal("duplicate_cell.xlsx", sheet(title + article(2, "10") + '<row r="2"><c r="D2"><v>20</v></c></row>'))
    # Cell format 1 shows a date (built-in number format 14): 45000.5 is 15 March 2023, noon.
    styles = (
        f'<styleSheet xmlns="{MAIN_NS}"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>'
        '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>'
    )
    parts = {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": workbook([("Лист1", "rId1")]),
        "xl/_rels/workbook.xml.rels": workbook_rels(
            [("rId1", "worksheet", "worksheets/sheet1.xml"), ("rId2", "styles", "styles.xml")]
        ),
        "xl/worksheets/sheet1.xml": sheet(title + article(2, "10.5", style="2") + article(3, "45000.5", style="1")),
        "xl/styles.xml": styles,
    }
    write_zip("date_price.xlsx", parts)


def legacy_xls():
    import xlwt  # python3-xlwt

    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("Товари")
    rows = [
        ["Код", "УКТЗЕД", "Назва", "Ціна", "Відділ"],
        [5, "", "Хліб", 12.5, 1],
        [7, "2202100000 # Вода", 15, None, None],
        [10, "0401201100", "Молоко \"Ферма\"", 4820000000000, 2],
    ]
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None and value != "":
                s.write(r, c, value)
    book.add_sheet("Інше").write(0, 0, "не читається")
    book.save(os.path.join(HERE, "legacy.xls"))

    # A few kilobytes whose first sheet claims the format's full 65536 rows by 256 columns.
    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("Товари")
    s.write(0, 0, "Код")
    s.write(1, 0, 1)
    s.write(65535, 255, "x")
    book.save(os.path.join(HERE, "huge.xls"))


if __name__ == "__main__":
    other_writer()
    bad_inputs()
    hostile_cells()
    legacy_xls()
