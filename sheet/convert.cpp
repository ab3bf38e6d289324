// The conversion run: the worksheet's name, its records in file order, the
// progress shown on the editor screen while they are written, and the
// reports of what stops a run.
#include "sheet/convert.h"

#include <cstdint>
#include <string_view>

#include "app/state.h"
#include "config/settings.h"
#include "console/files.h"
#include "console/process.h"
#include "console/screen.h"
#include "editor/menu.h"
#include "editor/view.h"
#include "load/lines.h"
#include "load/loader.h"
#include "sheet/cells.h"
#include "sheet/worksheet.h"

ShortString<WorksheetNameMax> WorksheetName;

// Row numbers are 16-bit; the loader keeps no more lines than they can count.
static_assert(MaxLines <= INT16_MAX + 1, "a row number for every line");

// What a run shows on the status row of the editor screen.
static const char StartText[] = "Writing Spreadsheet";
static const char CellText[] = "Writing Worksheet Cell ";
// Longer than any progress text: "Writing Worksheet Cell 32766,253" is 32.
static const char ProgressBlank[] = "                                ";

enum RunStop : uint8_t { StopDiskFull, StopCannotCreate, StopOverPrintFile };

// Why a run stopped, as batch mode prints it; the box indents the same text.
// The cannot-create text is followed by WorksheetName.
static const char* const StopText[] = {
    "Cannot write Worksheet - Disk is full",
    "Cannot create Worksheet ",
    "Cannot write Worksheet over the print file",
};
static const char BoxIndent[] = "    ";
static const char BoxContinueText[] = "        Press <Enter> key to continue";

// The field borders of the run in increasing order: positions 2 to 254, as
// positions 1 and 255 are blanked first.
struct BorderListRec {
  int Count;
  uint8_t Pos[BorderCount];
};

/* ---------------------------------------------------------------- name -- */

void FormWorksheetName() {
  std::string_view letters = View(Config.Form) == "Wks" ? "wks" : "wk1";
  Assign(WorksheetName, View(FileName));
  std::string_view name = View(WorksheetName);
  size_t slash = name.rfind('/');
  size_t dot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  if (dot == std::string_view::npos) {
    AppendChar(WorksheetName, '.');
    Append(WorksheetName, letters);
    return;
  }
  // The three characters after the full stop are replaced, or added where the
  // name ends sooner; anything after the third stays.
  for (size_t k = 0; k < letters.size(); k++) {
    size_t at = dot + 1 + k;
    if (at < WorksheetName.Len) {
      WorksheetName.Chars[at] = letters[k];
    } else {
      AppendChar(WorksheetName, letters[k]);
    }
  }
}

// The same name, or another name of the same file.
static bool NamesPrintFile() {
  return View(WorksheetName) == View(FileName) || SameFile(View(WorksheetName), View(FileName));
}

/* ------------------------------------------------------------- reports -- */

static void ReportStop(RunStop stop) {
  if (BatchMode) {
    EndLine();
    WriteText(StopText[stop]);
    if (stop == StopCannotCreate) WriteText(View(WorksheetName));
    EndLine();
    EndLine();
    CloseOutFile(WorksheetFile);  // unfinished: no end record
    EndProgram(1);
  }
  ShortString<MessageBoxLineMax> line;
  Assign(line, BoxIndent);
  Append(line, StopText[stop]);
  if (stop == StopCannotCreate) Append(line, View(WorksheetName));
  ShowMessageBox(View(line), BoxContinueText, Config.Message);
  RestoreScreen();
}

// A record was stored short. Batch mode: the message lines, then the end of
// the program. Interactive: the message box, the screen repainted and the
// worksheet closed.
static void ReportDiskFull() {
  ReportStop(StopDiskFull);
  if (WorksheetFile.Fd >= 0) CloseWorksheet();  // the end record, if it still fits
}

static bool StopDiskFullRun() {
  ReportDiskFull();
  return false;
}

/* ------------------------------------------------------------ progress -- */

static void ShowRunStart() {
  HighlightMenu(MenuGo, MenuNone);
  SetColors(Config.Message);  // stays set for every cell's progress text
  MoveCursor(StatusCol, StatusRow);
  WriteText(StartText);
}

// Written over the previous text without clearing it: a shorter text leaves
// the end of the longer one before it standing.
static void ShowCellProgress(int16_t row, int16_t column) {
  MoveCursor(StatusCol, StatusRow);
  WriteText(CellText);
  WriteNumber(row);
  WriteChar(',');
  WriteNumber(column);
}

static void ShowRunEnd() {
  SetColors(Config.Standard);
  MoveCursor(StatusCol, StatusRow);
  WriteText(ProgressBlank);
  HighlightMenu(MenuNone, MenuGo);
  PlaceCursor();
}

/* ------------------------------------------------------------- records -- */

static void ListBorders(BorderListRec& borders) {
  // Column 1 always begins the first field, and no field begins at 255.
  BorderRow.At[1] = ' ';
  BorderRow.At[BorderCount] = ' ';
  borders.Count = 0;
  for (int i = 2; i < BorderCount; i++)
    if (IsBorder(BorderRow, i)) borders.Pos[borders.Count++] = uint8_t(i);
}

// One record per field that ends at a border; the last field keeps the
// worksheet program's default width.
static bool WriteColumnWidths(const BorderListRec& borders) {
  int start = 1;
  for (int k = 0; k < borders.Count; k++) {
    int width = borders.Pos[k] - start + 1;  // the field's characters and one blank
    if (Config.Comma == 'Y' && width < 6) width = width + 1 + width / 3;  // room for separators
    WriteColumnWidth(int16_t(k), uint8_t(width));
    if (WriteFailed) return false;
    start = borders.Pos[k];
  }
  return true;
}

// Cuts the line at every border within it: a border at position p begins a
// field with character p. A line that ends before a border has fewer cells.
static bool WriteLineCells(int16_t row, std::string_view text, const BorderListRec& borders) {
  size_t start = 0;
  int16_t column = 0;
  for (int k = 0; k < borders.Count && borders.Pos[k] <= text.size(); k++) {
    size_t end = size_t(borders.Pos[k]) - 1;
    if (!BatchMode) ShowCellProgress(row, column);
    WriteCell(row, column, text.substr(start, end - start));
    if (WriteFailed) return false;
    start = end;
    column++;
  }
  WriteCell(row, column, text.substr(start));
  return !WriteFailed;
}

bool ConvertRun() {
  if (!FirstLine) return false;  // a load that failed at its first line: nothing to write
  if (!BatchMode) ShowRunStart();
  FormWorksheetName();
  if (NamesPrintFile()) {
    ReportStop(StopOverPrintFile);
    return false;
  }
  if (OpenWorksheet(View(WorksheetName)) != 0) {
    ReportStop(StopCannotCreate);
    return false;
  }
  if (WriteFailed) return StopDiskFullRun();
  BorderListRec borders;
  ListBorders(borders);
  if (!WriteColumnWidths(borders)) return StopDiskFullRun();
  int row = 0;
  for (const LineRec* line = FirstLine; line; line = line->Next) {
    if (!WriteLineCells(int16_t(row), View(line->Text), borders)) return StopDiskFullRun();
    row++;
  }
  CloseWorksheet();
  if (WriteFailed) return StopDiskFullRun();
  if (!BatchMode) ShowRunEnd();
  return true;
}
