// The virtual 80 x 25 screen and the console operations on it.
#include "console/screen.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/process.h"
#include "console/terminal.h"

ConsoleState Screen;

/* ---------------------------------------------------------------- state -- */

static int PendingScan = -1;     // second byte of an extended key, when due
static std::string PlainBuffer;  // plain mode: output not yet written or captured

// Set by tests: the key script of virtual mode, what happens when it runs
// out, and plain mode's captured output and scripted input.
static std::string KeyScript;  // the keys still to be read
static size_t KeyScriptPos = 0;
int ScriptEndCellsFd = -1;
static bool PlainCaptured = false;
static bool PlainInputScripted = false;
static std::string PlainInputText;
static size_t PlainInputPos = 0;

static void Touch() {
  Screen.Generation++;
  if (Screen.Mode == ConsoleTerminal) PresentFrameIfDue();
}

void StartConsole(ConsoleMode mode) {
  Screen.Mode = mode;
  Screen.Attr = AttrStartup;
  for (auto& row : Screen.Cells)
    for (auto& c : row) c = Cell{' ', AttrStartup};
  Screen.WinLeft = 1;
  Screen.WinTop = 1;
  Screen.WinRight = ScreenCols;
  Screen.WinBottom = ScreenRows;
  Screen.CurCol = 1;
  Screen.CurRow = 1;
  PendingScan = -1;
  Screen.Generation++;
}

/* -------------------------------------------------------------- windows -- */

static int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

void SetWindow(int left, int top, int right, int bottom) {
  if (Screen.Mode == ConsolePlain) return;
  left = Clamp(left, 1, ScreenCols);
  right = Clamp(right, left, ScreenCols);
  top = Clamp(top, 1, ScreenRows);
  bottom = Clamp(bottom, top, ScreenRows);
  Screen.WinLeft = left;
  Screen.WinTop = top;
  Screen.WinRight = right;
  Screen.WinBottom = bottom;
  Screen.CurCol = left;
  Screen.CurRow = top;
  Touch();
}

void UseWholeScreen() {
  SetWindow(1, 1, ScreenCols, ScreenRows);
}

// The blank a clear leaves: the current background, the foreground kept.
static Cell BlankCell() {
  return Cell{' ', Screen.Attr};
}

void ClearWindow() {
  if (Screen.Mode == ConsolePlain) return;
  for (int r = Screen.WinTop; r <= Screen.WinBottom; r++)
    for (int c = Screen.WinLeft; c <= Screen.WinRight; c++)
      Screen.Cells[r - 1][c - 1] = BlankCell();
  Screen.CurCol = Screen.WinLeft;
  Screen.CurRow = Screen.WinTop;
  Touch();
}

void ClearToEndOfRow() {
  if (Screen.Mode == ConsolePlain) return;
  for (int c = Screen.CurCol; c <= Screen.WinRight; c++)
    Screen.Cells[Screen.CurRow - 1][c - 1] = BlankCell();
  Touch();
}

void MoveCursor(int col, int row) {
  if (Screen.Mode == ConsolePlain) return;
  int c = Screen.WinLeft + col - 1;
  int r = Screen.WinTop + row - 1;
  // A position outside the window is ignored, as on the PC console.
  if (c < Screen.WinLeft || c > Screen.WinRight || r < Screen.WinTop || r > Screen.WinBottom)
    return;
  Screen.CurCol = c;
  Screen.CurRow = r;
  Touch();
}

int CursorX() {
  return Screen.CurCol - Screen.WinLeft + 1;
}
int CursorY() {
  return Screen.CurRow - Screen.WinTop + 1;
}

/* -------------------------------------------------------------- colours -- */

void SetForeground(int color) {
  uint16_t a = Screen.Attr & ~(AttrFgMask | AttrBlink | AttrDefaultFg);
  a |= uint16_t(color & 0x0F);
  if (color > 15) a |= AttrBlink;
  Screen.Attr = a;
}

void SetBackground(int color) {
  uint16_t a = Screen.Attr & ~(AttrBgMask | AttrDefaultBg);
  Screen.Attr = a | uint16_t((color & 0x07) << 4);
}

void RestoreStartColors() {
  Screen.Attr = AttrStartup;
}

/* --------------------------------------------------------------- output -- */

static void ScrollWindowUp() {
  for (int r = Screen.WinTop; r < Screen.WinBottom; r++)
    for (int c = Screen.WinLeft; c <= Screen.WinRight; c++)
      Screen.Cells[r - 1][c - 1] = Screen.Cells[r][c - 1];
  for (int c = Screen.WinLeft; c <= Screen.WinRight; c++)
    Screen.Cells[Screen.WinBottom - 1][c - 1] = BlankCell();
}

static void NextRow() {
  Screen.CurCol = Screen.WinLeft;
  if (Screen.CurRow < Screen.WinBottom) {
    Screen.CurRow++;
  } else {
    ScrollWindowUp();
  }
}

static void PutCell(uint8_t ch) {
  Screen.Cells[Screen.CurRow - 1][Screen.CurCol - 1] = Cell{ch, Screen.Attr};
  if (Screen.CurCol < Screen.WinRight) {
    Screen.CurCol++;
  } else {
    NextRow();
  }
}

static void PlainWrite(std::string_view text) {
  PlainBuffer.append(text);
  if (!PlainCaptured && PlainBuffer.size() >= 4096) FlushPlainOutput();
}

void WriteText(std::string_view text) {
  if (Screen.Mode == ConsolePlain) {
    PlainWrite(text);
    return;
  }
  for (unsigned char ch : text) PutCell(ch);
  Touch();
}

void WriteChar(uint8_t ch) {
  WriteText(std::string_view(reinterpret_cast<char*>(&ch), 1));
}

void WriteNumber(long value, int width) {
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%ld", value);
  char out[64];
  int pad = width > n ? width - n : 0;
  if (pad > 32) pad = 32;
  std::memset(out, ' ', size_t(pad));
  std::memcpy(out + pad, digits, size_t(n));
  WriteText(std::string_view(out, size_t(pad + n)));
}

void EndLine() {
  if (Screen.Mode == ConsolePlain) {
    PlainWrite("\n");
    if (!PlainCaptured) FlushPlainOutput();
    return;
  }
  NextRow();
  Touch();
}

void KeepScreenAfterExit() {
  if (Screen.Mode == ConsoleTerminal) SetKeepScreen(true);
}

/* ---------------------------------------------------------------- input -- */

uint8_t ReadKey() {
  if (PendingScan >= 0) {
    uint8_t scan = uint8_t(PendingScan);
    PendingScan = -1;
    return scan;
  }
  int key;
  if (Screen.Mode == ConsoleTerminal) {
    key = ReadTerminalKey();
  } else {
    if (KeyScriptPos >= KeyScript.size()) {
      if (ScriptEndCellsFd >= 0) {
        const char* cells = reinterpret_cast<const char*>(Screen.Cells);
        size_t done = 0;
        while (done < sizeof Screen.Cells) {
          ssize_t n = write(ScriptEndCellsFd, cells + done, sizeof Screen.Cells - done);
          if (n <= 0) break;
          done += size_t(n);
        }
        _exit(0);
      }
      std::fprintf(stderr, "key script exhausted; screen:\n%s", ScreenDump().c_str());
      std::abort();
    }
    key = uint8_t(KeyScript[KeyScriptPos++]);
    if (key == 0 && KeyScriptPos < KeyScript.size()) key = 256 + uint8_t(KeyScript[KeyScriptPos++]);
  }
  if (key >= 256) {
    PendingScan = key - 256;
    return 0;
  }
  return uint8_t(key);
}

static int ReadPlainLine(char* buf, int maxLen) {
  FlushPlainOutput();
  int n = 0;
  for (;;) {
    int ch;
    if (PlainInputScripted) {
      if (PlainInputPos >= PlainInputText.size()) break;
      ch = uint8_t(PlainInputText[PlainInputPos++]);
    } else {
      unsigned char b;
      ssize_t got = read(STDIN_FILENO, &b, 1);
      if (got <= 0) break;  // end of input counts as the end of an empty answer
      ch = b;
    }
    if (ch == '\n') break;
    if (n < maxLen) buf[n++] = char(ch);
  }
  if (n > 0 && buf[n - 1] == '\r') n--;
  // A terminal echoes the Enter that ends the answer; answers from a pipe or
  // a file are not echoed, so the line is ended here, or the next report
  // line would run on after the prompt.
  if (PlainInputScripted || !isatty(STDIN_FILENO)) PlainWrite("\n");
  return n;
}

int ReadTypedLine(char* buf, int maxLen) {
  if (Screen.Mode == ConsolePlain) return ReadPlainLine(buf, maxLen);
  int n = 0;
  for (;;) {
    uint8_t ch = ReadKey();
    if (ch == 0) {
      ReadKey();  // an extended key has no place in a typed line
      continue;
    }
    if (ch == KeyEnter) break;
    if (ch == KeyBackspace) {
      if (n == 0) continue;
      n--;
      if (Screen.CurCol > Screen.WinLeft) {
        Screen.CurCol--;
      } else if (Screen.CurRow > Screen.WinTop) {
        Screen.CurRow--;
        Screen.CurCol = Screen.WinRight;
      }
      Screen.Cells[Screen.CurRow - 1][Screen.CurCol - 1] = BlankCell();
      Touch();
      continue;
    }
    if (ch < 32 || ch == 127) continue;
    if (n >= maxLen) continue;
    buf[n++] = char(ch);
    WriteChar(ch);
  }
  EndLine();
  return n;
}

/* ------------------------------------------------------------ for tests -- */

void ScriptKeys(std::string_view bytes) {
  KeyScript.erase(0, KeyScriptPos);
  KeyScriptPos = 0;
  KeyScript.append(bytes);
}

std::string ExtKey(uint8_t scan) {
  return std::string(1, '\0') + char(scan);
}

bool KeysLeft() {
  return KeyScriptPos < KeyScript.size() || PendingScan >= 0;
}

Cell CellAt(int col, int row) {
  return Screen.Cells[row - 1][col - 1];
}

std::string RowText(int row) {
  std::string s(ScreenCols, ' ');
  for (int c = 1; c <= ScreenCols; c++) s[size_t(c - 1)] = char(Screen.Cells[row - 1][c - 1].Ch);
  return s;
}

std::string ScreenDump() {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "text:\n";
  for (int r = 1; r <= ScreenRows; r++) {
    std::string t = RowText(r);
    for (char& ch : t)
      if (uint8_t(ch) < 32 || uint8_t(ch) > 126) ch = '?';
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num + t + "|\n";
  }
  out += "colours (foreground/background digit per cell, '.' = terminal default):\n";
  for (int r = 1; r <= ScreenRows; r++) {
    std::string fg, bg;
    for (int c = 1; c <= ScreenCols; c++) {
      uint16_t a = Screen.Cells[r - 1][c - 1].Attr;
      fg += (a & AttrDefaultFg) ? '.' : hex[a & AttrFgMask];
      bg += (a & AttrDefaultBg) ? '.' : hex[(a & AttrBgMask) >> 4];
    }
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num + fg + "|" + bg + "|\n";
  }
  return out;
}

void CapturePlainOutput(bool on) {
  PlainCaptured = on;
  PlainBuffer.clear();
}

std::string& PlainOutput() {
  return PlainBuffer;
}

void ScriptPlainInput(std::string_view text) {
  PlainInputScripted = true;
  PlainInputText.assign(text);
  PlainInputPos = 0;
}

void FlushPlainOutput() {
  if (PlainCaptured) return;
  size_t done = 0;
  while (done < PlainBuffer.size()) {
    ssize_t n = write(STDOUT_FILENO, PlainBuffer.data() + done, PlainBuffer.size() - done);
    if (n <= 0) break;  // nobody reads standard output any more: nothing to do
    done += size_t(n);
  }
  PlainBuffer.clear();
}
