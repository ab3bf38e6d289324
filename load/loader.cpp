// The print-file loader.
#include "load/loader.h"

#include <cstdint>
#include <cstring>

#include "app/state.h"
#include "config/settings.h"
#include "console/process.h"
#include "console/screen.h"
#include "editor/menu.h"
#include "editor/view.h"
#include "load/lines.h"

TextFile PrintFile;

// The loader's texts, blanks included.
static const char FileNamePrompt[] = "  File Name : ";
static const char NotFoundText[] = " file was not found";
static const char DefaultExtension[] = ".prn";
static const char LoadingText[] = "Loading";
static const char LoadingLineText[] = "Loading Line ";
static const char PressEnterText[] = "         Press <Enter> key to continue";
static const char OutOfMemoryBoxText[] = "     File Cannot be loaded - Out of memory";
static const char OutOfMemoryLineText[] = "File cannot be loaded - Out of memory";
static const char TooManyLinesBoxText[] = "     File Cannot be loaded - more than 32767 lines";
static const char TooManyLinesLineText[] = "File cannot be loaded - more than 32767 lines";

// The file-name prompt's window over the editor screen, in screen coordinates.
struct WindowRect {
  int Left, Top, Right, Bottom;
};
constexpr WindowRect PromptWindow = {1, 2, 59, 6};

constexpr int PromptMessageMax = 40;
constexpr int FileNameCol = 55;  // row 1: the name right-aligned in 24 columns
constexpr int FileNameWidth = 24;
constexpr int BatchFailureCode = 1;

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CtrlZ = 26;

static void UseWindow(const WindowRect& w) {
  SetWindow(w.Left, w.Top, w.Right, w.Bottom);
}

ShortString<FileNameMax> AskFileName(std::string_view message) {
  if (!BatchMode) {
    UseWindow(PromptWindow);
    SetColors(Config.Message);
    ClearWindow();
  }
  if (!message.empty()) {
    EndLine();
    WriteText(message.substr(0, PromptMessageMax));
    EndLine();
  }
  EndLine();
  WriteText(FileNamePrompt);
  char typed[FileNameMax];
  int typedLen = ReadTypedLine(typed, FileNameMax);
  if (!BatchMode) {
    SetColors(Config.Standard);
    UseWholeScreen();
  }
  if (typedLen == 0) {
    if (BatchMode) EndProgram(BatchFailureCode);
    ClearWindow();
    EndProgram(0);
  }
  ShortString<FileNameMax> answer;
  Assign(answer, std::string_view(typed, size_t(typedLen)));
  return answer;
}

void OpenPrintFile() {
  for (;;) {
    if (View(FileName).find('.') == std::string_view::npos) Append(FileName, DefaultExtension);
    if (OpenTextFile(PrintFile, View(FileName)) == 0) return;
    ShortString<PromptMessageMax> message;
    Assign(message, View(FileName));
    Append(message, NotFoundText);
    FileName = AskFileName(View(message));
  }
}

/* ------------------------------------------------------------- reading -- */

// One byte of look-ahead over PrintFile: a carriage return must see whether a
// line feed follows, and the end of the file is a Ctrl-Z that is never read.
static bool AheadHeld = false;
static uint8_t AheadByte = 0;

static bool PeekByte(uint8_t& byte) {
  if (!AheadHeld) {
    if (!ReadTextByte(PrintFile, AheadByte)) return false;
    AheadHeld = true;
  }
  byte = AheadByte;
  return true;
}

static bool AtEndOfFile() {
  uint8_t byte;
  return !PeekByte(byte) || byte == CtrlZ;
}

// One line without its line end. Past 255 characters the rest of the line is
// skipped. A carriage return ends a line and takes a line feed after it with
// it; a line feed on its own ends a line as well.
static void ReadLine(ShortString<MaxLineLen>& line) {
  line.Len = 0;
  uint8_t byte;
  while (PeekByte(byte) && byte != CtrlZ) {
    AheadHeld = false;
    if (byte == LineFeed) return;
    if (byte == CarriageReturn) {
      if (PeekByte(byte) && byte == LineFeed) AheadHeld = false;
      return;
    }
    AppendChar(line, char(byte));
  }
}

// "Loading Line " and the counter, at column 5 of the status row, in one write.
static void ShowLoadingLine(int counter) {
  constexpr size_t prefixLen = sizeof LoadingLineText - 1;
  char text[prefixLen + 5];
  std::memcpy(text, LoadingLineText, prefixLen);
  char digits[5];
  int count = 0;
  do {
    digits[count++] = char('0' + counter % 10);
    counter /= 10;
  } while (counter > 0);
  for (int i = 0; i < count; i++) text[prefixLen + size_t(i)] = digits[count - 1 - i];
  SetColors(Config.Message);
  MoveCursor(StatusCol, StatusRow);
  WriteText(std::string_view(text, prefixLen + size_t(count)));
}

void ReadPrintFile() {
  OutOfMemory = false;
  FirstLine = nullptr;
  LongestLine = 0;
  CursorCol = 1;
  CursorRow = RulerRow;
  ScrollOffset = 0;
  AheadHeld = false;
  int counter = 0;
  LineRec* previous = nullptr;
  ShortString<MaxLineLen> line;
  do {
    if (counter == MaxLines) {
      ReportTooManyLines();
      return;
    }
    counter++;
    ReadLine(line);
    if (!BatchMode) ShowLoadingLine(counter);
    if (line.Len > LongestLine) LongestLine = line.Len;
    previous = AppendLine(View(line), int16_t(counter), previous);
    if (!previous) {
      ReportOutOfMemory();
      return;
    }
  } while (!AtEndOfFile());
  ClearBorderRow();
}

/* ------------------------------------------------------------ failures -- */

// Batch mode: the line between empty lines and the end of the program.
// Interactive: a box that waits for Enter, then a fresh frame (DrawFrame sets
// the Standard pair and clears the whole screen).
static void ReportLoadFailure(const char* boxText, const char* lineText) {
  if (BatchMode) {
    EndLine();
    WriteText(lineText);
    EndLine();
    EndLine();
    EndProgram(BatchFailureCode);
  }
  ShowMessageBox(boxText, PressEnterText, Config.Message);
  UseWholeScreen();
  DrawFrame();
}

void ReportOutOfMemory() {
  ReportLoadFailure(OutOfMemoryBoxText, OutOfMemoryLineText);
}

void ReportTooManyLines() {
  ReportLoadFailure(TooManyLinesBoxText, TooManyLinesLineText);
}

/* ---------------------------------------------------------------- Load -- */

void LoadCommand() {
  HighlightMenu(MenuLoad, MenuNone);
  if (FileName.Len == 0 || FirstLine) FileName = AskFileName("");
  SetColors(Config.Message);
  MoveCursor(StatusCol, StatusRow);
  WriteText(LoadingText);
  if (FirstLine) FreeLines();
  SetColors(Config.Standard);
  MoveCursor(FileNameCol, 1);
  for (int pad = FileNameWidth - FileName.Len; pad > 0; pad--) WriteChar(' ');
  WriteText(View(FileName));
  // A longer name shown before may have reached columns 79 and 80.
  if (CursorY() == 1) ClearToEndOfRow();
  OpenPrintFile();
  ReadPrintFile();
  TopLine = FirstLine;
  RedrawView(TopLine);
  CloseTextFile(PrintFile);
  HighlightMenu(MenuNone, MenuLoad);
  MoveCursor(1, StatusRow);
  ClearToEndOfRow();
  PlaceCursor();
}
