"""End-to-end checks of the .xlsx and .csv forms: the built program converts
small print files, and real readers (openpyxl, pandas, Python's csv module,
Gnumeric's ssconvert) read the results back.

  forms_check.py ZELVORA WORKDIR
Prints one line per failed check and exits 1 on any; 77 when a module is missing.
"""
import csv
import math
import os
import shutil
import subprocess
import sys

try:
    import openpyxl
    import pandas
except ImportError as e:
    print(e)
    sys.exit(77)

ZELVORA, WORK = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(args, cwd, settings=None):
    if settings is not None:
        with open(os.path.join(cwd, "zelvora.cnf"), "wb") as f:
            f.write(settings)
    return subprocess.run([ZELVORA] + args, cwd=cwd, capture_output=True, timeout=120,
                          stdin=subprocess.DEVNULL)


def settings(form, align=b"L", comma=b"Y"):
    return bytes([15, 0, 0, 15, 0, 15, len(form)]) + form.ljust(4, b"\0") + align + comma


# The report: a heading, amounts in the ways reports print them, a label
# with a character beyond ASCII, a label a csv field must quote, a short line.
LINES = [
    "Region     Net sales   Returns   Rate  Note",
    "North      12,450.00   (85.50)   0.1   caf\u00e9",
    "South       1,204.10    12.00-   0.00  \"quoted\", x",
    "East         0.00000009 310.00 CR",
    "West",
]
COLUMNS = "/c=1,12,24,34,40"
# The cells each line gives: a number as (value, places), a label as text.
CELLS = [
    ["Region", "Net sales", "Returns", "Rate", "Note"],
    ["North", (12450.0, 2), (-85.5, 2), (0.1, 1), "caf\u00e9"],
    ["South", (1204.1, 2), (-12.0, 2), (0.0, 2), "\"quoted\", x"],
    ["East", (0.00000009, 8), (-310.0, 2)],
    ["West"],
]
CSV_TEXT = ("Region,Net sales,Returns,Rate,Note\r\n"
            "North,12450.00,-85.50,0.1,caf\u00e9\r\n"
            "South,1204.10,-12.00,0.00,\"\"\"quoted\"\", x\"\r\n"
            "East,0.00000009,-310.00,,\r\n"
            "West,,,,\r\n")


def make_dir(name, encoding):
    d = os.path.join(WORK, name)
    os.makedirs(d, exist_ok=True)
    text = "\r\n".join(LINES) + "\r\n"
    with open(os.path.join(d, "SALES.PRN"), "wb") as f:
        f.write(text.encode(encoding))
    return d


def number_format(places, comma=True):
    return ("#,##0" if comma else "0") + ("." + "0" * min(places, 15) if places else "")


def check_xlsx(path, align, comma, where):
    ws = openpyxl.load_workbook(path).active
    for r, row in enumerate(CELLS):
        for c, want in enumerate(row):
            cell = ws.cell(r + 1, c + 1)
            if isinstance(want, tuple):
                check(isinstance(cell.value, (int, float)) and cell.value == want[0],
                      f"{where}: cell {r},{c} is {cell.value!r}, not {want[0]!r}")
                check(cell.number_format == number_format(want[1], comma),
                      f"{where}: cell {r},{c} format {cell.number_format!r}")
            else:
                check(cell.value == want, f"{where}: cell {r},{c} is {cell.value!r}, not {want!r}")
                check(cell.alignment.horizontal == align,
                      f"{where}: cell {r},{c} aligned {cell.alignment.horizontal!r}")
        check(ws.cell(r + 1, len(row) + 1).value is None, f"{where}: row {r} runs on")
    # Widths from the borders: 12, 13, 11 and 7 characters; the last field the default.
    for letter, width in zip("ABCD", [12, 13, 11, 7]):
        shown = ws.column_dimensions[letter].width
        check(shown is not None and abs(shown - width) <= 1, f"{where}: width {letter} {shown}")
    frame = pandas.read_excel(path, header=None)
    check(frame.shape == (5, 5), f"{where}: pandas reads {frame.shape}")
    check(frame.iat[1, 1] == 12450.0 and frame.iat[3, 1] == 0.00000009,
          f"{where}: pandas values {frame.iat[1, 1]!r} {frame.iat[3, 1]!r}")


def check_csv(path, where):
    raw = open(path, "rb").read()
    check(raw == CSV_TEXT.encode("utf-8"), f"{where}: csv bytes {raw!r}")
    with open(path, newline="", encoding="utf-8") as f:
        records = list(csv.reader(f, strict=True))
    check(all(len(r) == 5 for r in records), f"{where}: records {records!r}")
    frame = pandas.read_csv(path, header=None)
    check(frame.shape == (5, 5), f"{where}: pandas reads {frame.shape}")
    # The heading row makes every column text; the figures read as numbers.
    check(float(frame.iat[1, 1]) == 12450.0 and float(frame.iat[2, 2]) == -12.0,
          f"{where}: pandas values {frame.iat[1, 1]!r} {frame.iat[2, 2]!r}")


def ssconvert_reads(path, where):
    if not shutil.which("ssconvert"):
        return
    out = path + ".check.csv"
    r = subprocess.run(["ssconvert", path, out], capture_output=True, timeout=120)
    check(r.returncode == 0 and os.path.exists(out), f"{where}: ssconvert cannot read it")
    if os.path.exists(out):
        text = open(out, encoding="utf-8").read()
        check("caf\u00e9" in text and "12450" in text, f"{where}: ssconvert shows {text!r}")


# UTF-8 and code page 437 print files give the same labels; the option and
# the Settings choose the form alike.
for name, encoding in [("utf8", "utf-8"), ("cp437", "cp437")]:
    d = make_dir(name, encoding)
    r = run(["SALES.PRN", COLUMNS, "--form=xlsx"], d)
    check(r.returncode == 0, f"{name}: xlsx run: {r.stdout!r}")
    check(b"  SALES.xlsx file written" in r.stdout, f"{name}: {r.stdout!r}")
    check_xlsx(os.path.join(d, "SALES.xlsx"), "left", True, name + ".xlsx")
    ssconvert_reads(os.path.join(d, "SALES.xlsx"), name + ".xlsx")
    r = run(["SALES.PRN", COLUMNS], d, settings(b"Csv"))
    check(r.returncode == 0, f"{name}: csv run: {r.stdout!r}")
    check_csv(os.path.join(d, "SALES.csv"), name + ".csv")
    ssconvert_reads(os.path.join(d, "SALES.csv"), name + ".csv")

# Right-aligned labels and no thousands separators, from the Settings; -o.
d = make_dir("right", "utf-8")
r = run(["SALES.PRN", COLUMNS, "-o", "book.XLSX"], d, settings(b"Xlsx", b"R", b"N"))
check(r.returncode == 0, f"right: {r.stdout!r}")
check_xlsx(os.path.join(d, "book.XLSX"), "right", False, "right")

# To standard output, the report on standard error.
for form in ["csv", "xlsx"]:
    d = make_dir("stdout-" + form, "utf-8")
    r = run(["SALES.PRN", COLUMNS, "-o", "-", "--form=" + form], d)
    check(r.returncode == 0 and b"file written" in r.stderr, f"stdout {form}: {r.stderr!r}")
    path = os.path.join(d, "piped." + form)
    open(path, "wb").write(r.stdout)
    if form == "csv":
        check_csv(path, "stdout csv")
    else:
        check_xlsx(path, "left", True, "stdout xlsx")
    check(sorted(os.listdir(d)) == ["SALES.PRN", "piped." + form], f"stdout {form}: {os.listdir(d)}")

# 100,000 lines in both forms; a .wk1 of 40,000 lines is refused.
d = os.path.join(WORK, "big")
os.makedirs(d, exist_ok=True)
with open(os.path.join(d, "BIG.PRN"), "w") as f:
    for n in range(100000):
        f.write(f"Item {n:06d}  {n * 3 % 100000:>9,}.{n % 100:02d}\r\n")
for form in ["csv", "xlsx"]:
    r = run(["BIG.PRN", "/c=1,13", "--form=" + form], d)
    check(r.returncode == 0, f"big {form}: {r.stdout!r}")
frame = pandas.read_csv(os.path.join(d, "BIG.csv"), header=None)
check(frame.shape == (100000, 2) and frame.iat[99999, 1] == 99997.99,
      f"big csv: {frame.shape} {frame.iat[99999, 1]!r}")
ws = openpyxl.load_workbook(os.path.join(d, "BIG.xlsx"), read_only=True).active
rows = list(ws.iter_rows(values_only=True))
check(len(rows) == 100000 and rows[-1] == ("Item 099999", 99997.99), f"big xlsx: {rows[-1]!r}")
with open(os.path.join(d, "WIDE.PRN"), "w") as f:
    f.write("x\r\n" * 40000)
r = run(["WIDE.PRN", "/c=1,5"], d)
check(r.returncode == 1, f"40000-line wk1 exit {r.returncode}")
check(r.stdout.endswith(b"  Loading file WIDE.PRN\n\n\nWk1 and Wks hold 32767 lines - use Xlsx or Csv\n\n"),
      f"40000-line wk1: {r.stdout[-120:]!r}")
check(not os.path.exists(os.path.join(d, "WIDE.wk1")), "40000-line wk1 was written")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
