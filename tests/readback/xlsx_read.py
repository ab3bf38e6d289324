"""Reads a workbook back for the xlsx form tests; one line per item, tab-separated.

  xlsx_read.py cells FILE    cell ROW COL n REPR FORMAT ALIGN | cell ROW COL s HEX FORMAT ALIGN
                             width LETTER WIDTH   (openpyxl; rows and columns from 0)
  xlsx_read.py frame FILE    shape ROWS COLS, then cell ROW COL n REPR | cell ROW COL s HEX (pandas)
  xlsx_read.py rows FILE     rows COUNT, then the last row as cells (openpyxl read-only)
  xlsx_read.py styles FILE   xfs COUNT, numfmt CODE for each format made (the styles part)
  xlsx_read.py parts FILE    part NAME SIZE for each part of the zip; dimension REF of the sheet
Exits with 77 when a module is missing.
"""
import math
import re
import sys
import zipfile

try:
    import openpyxl
    if sys.argv[1] == "frame":
        import pandas
except ImportError as e:
    print(e)
    sys.exit(77)


def value_text(v):
    if isinstance(v, str):
        return "s\t" + v.encode("utf-8").hex()
    return "n\t" + repr(float(v))


def cells(path):
    ws = openpyxl.load_workbook(path).active
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            print("cell\t%d\t%d\t%s\t%s\t%s" % (c.row - 1, c.column - 1, value_text(c.value),
                                                c.number_format, c.alignment.horizontal))
    for letter, dim in sorted(ws.column_dimensions.items()):
        if dim.width:
            print("width\t%s\t%r" % (letter, dim.width))


def frame(path):
    df = pandas.read_excel(path, header=None)
    print("shape\t%d\t%d" % df.shape)
    for r in range(df.shape[0]):
        for c in range(df.shape[1]):
            v = df.iat[r, c]
            if isinstance(v, float) and math.isnan(v):
                continue
            print("cell\t%d\t%d\t%s" % (r, c, value_text(v)))


def rows(path):
    ws = openpyxl.load_workbook(path, read_only=True).active
    count, last = 0, None
    for row in ws.iter_rows(values_only=True):
        count += 1
        last = row
    print("rows\t%d" % count)
    for c, v in enumerate(last or ()):
        if v is not None:
            print("cell\t%d\t%d\t%s" % (count - 1, c, value_text(v)))


def styles(path):
    xml = zipfile.ZipFile(path).read("xl/styles.xml").decode("utf-8")
    xfs = re.search(r'<cellXfs count="(\d+)"', xml)
    print("xfs\t%s" % (xfs.group(1) if xfs else "?"))
    for code in re.findall(r'<numFmt [^>]*formatCode="([^"]*)"', xml):
        print("numfmt\t%s" % code)


def parts(path):
    z = zipfile.ZipFile(path)
    for info in z.infolist():
        print("part\t%s\t%d" % (info.filename, info.file_size))
    sheet = z.read("xl/worksheets/sheet1.xml")[:4096].decode("utf-8", "replace")
    ref = re.search(r'<dimension ref="([^"]*)"', sheet)
    print("dimension\t%s" % (ref.group(1) if ref else "?"))


{"cells": cells, "frame": frame, "rows": rows, "styles": styles,
 "parts": parts}[sys.argv[1]](sys.argv[2])
