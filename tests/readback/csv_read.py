"""Reads a csv file back for the csv form tests; one line per record, tab-separated.

  csv_read.py csv FILE      record COUNT HEX... (Python's csv module)
  csv_read.py frame FILE    shape ROWS COLS, then record COUNT HEX... (pandas, every field text)
Exits with 77 when a module is missing.
"""
import csv
import sys

try:
    if sys.argv[1] == "frame":
        import pandas
except ImportError as e:
    print(e)
    sys.exit(77)


def show(fields):
    print("\t".join(["record", str(len(fields))] + [f.encode("utf-8").hex() for f in fields]))


if sys.argv[1] == "csv":
    with open(sys.argv[2], newline="", encoding="utf-8") as f:
        for fields in csv.reader(f, strict=True):
            show(fields)
else:
    df = pandas.read_csv(sys.argv[2], header=None, dtype=str, keep_default_na=False,
                         encoding="utf-8")
    print("shape\t%d\t%d" % df.shape)
    for r in range(df.shape[0]):
        show([df.iat[r, c] for c in range(df.shape[1])])
