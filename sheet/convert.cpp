// The conversion run: the worksheet's records in file order.
#include "sheet/convert.h"

#include <cerrno>

#include "console/files.h"
#include "sheet/cells.h"
#include "sheet/worksheet.h"

// The field borders of the run in increasing order: positions 2 to 254, as
// positions 1 and 255 are blanked first.
struct BorderListRec {
  int Count;
  uint8_t Pos[BorderCount];
};

static void BlankOuterBorders(BorderRowRec& row) {
  // Column 1 always begins the first field, and no field begins at 255.
  row.At[1] = ' ';
  row.At[BorderCount] = ' ';
}

static void ListBorders(const BorderRowRec& row, BorderListRec& borders) {
  borders.Count = 0;
  for (int i = 2; i < BorderCount; i++)
    if (IsBorder(row, i)) borders.Pos[borders.Count++] = uint8_t(i);
}

// The same name, or another name of the same file.
static bool NamesPrintFile(const ConvertJob& job) {
  return job.SheetName == job.PrintName || SameFile(job.SheetName, job.PrintName);
}

// One record per field that ends at a border; the last field keeps the
// worksheet program's default width.
static void WriteColumnWidths(SheetOut& out, const BorderListRec& borders, char comma) {
  int start = 1;
  for (int k = 0; k < borders.Count; k++) {
    int width = borders.Pos[k] - start + 1;  // the field's characters and one blank
    if (comma == 'Y' && width < 6) width = width + 1 + width / 3;  // room for separators
    WriteColumnWidth(out, int16_t(k), uint8_t(width));
    start = borders.Pos[k];
  }
}

// Cuts the line at every border within it: a border at position p begins a
// field with character p. A line that ends before a border has fewer cells.
static void WriteLineCells(const ConvertJob& job, const CellStyle& style, int16_t row,
                           std::string_view text, const BorderListRec& borders) {
  size_t start = 0;
  int16_t column = 0;
  for (int k = 0; k < borders.Count && borders.Pos[k] <= text.size(); k++) {
    size_t end = size_t(borders.Pos[k]) - 1;
    if (job.Progress) job.Progress(row, column);
    WriteCell(*job.Out, row, column, text.substr(start, end - start), style);
    start = end;
    column++;
  }
  WriteCell(*job.Out, row, column, text.substr(start), style);
}

static Result OutcomeOf(const SheetOut& out) {
  if (out.Errno) return Result{ResultIoError, out.Errno};
  if (out.Full) return Result{ResultDiskFull, 0};
  return DoneResult;
}

static SaveFile Save;

Result ConvertLines(const ConvertJob& job) {
  if (job.StreamFd < 0 && NamesPrintFile(job)) return Result{ResultOverPrintFile, 0};
  SheetOut& out = *job.Out;
  out.Used = out.MemorySize = 0;
  out.Full = false;
  out.Errno = 0;
  if (job.StreamFd >= 0) {
    out.Fd = job.StreamFd;
  } else {
    if (BeginSave(Save, job.SheetName) != 0) return Result{ResultCannotCreate, Save.Errno};
    out.Fd = Save.Fd;
  }
  WriteBeginning(out, job.Form);
  BlankOuterBorders(*job.Borders);
  BorderListRec borders;
  ListBorders(*job.Borders, borders);
  WriteColumnWidths(out, borders, job.Comma);
  CellStyle style = StyleOfSettings(job.TextAlign, job.Comma);
  int16_t row = 0;
  for (const LineRec* line = job.Lines->First; line && !SheetFailed(out); line = line->Next) {
    WriteLineCells(job, style, row, LineText(line), borders);
    row++;
  }
  WriteEnd(out);
  FlushSheet(out);
  out.Fd = -1;
  Result r = OutcomeOf(out);
  if (job.StreamFd >= 0) return r;
  if (r.Code != ResultDone) {
    AbandonSave(Save);
    return r;
  }
  if (CommitSave(Save) != 0) {
    bool full = Save.Errno == ENOSPC || Save.Errno == EDQUOT || Save.Errno == EFBIG;
    return Result{full ? ResultDiskFull : ResultIoError, full ? 0 : Save.Errno};
  }
  return DoneResult;
}
