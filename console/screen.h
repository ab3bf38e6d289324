// The text console: one virtual 80 x 25 screen of cells that every part of the
// program draws on. Coordinates are column, row, counted from 1. A window is a
// sub-rectangle of the screen; cursor positions given to MoveCursor are
// relative to it, and output wraps at its right edge and scrolls it up past
// its bottom row.
//
// Three modes:
//   ConsoleVirtual  - the screen only, keys from a script (tests);
//   ConsoleTerminal - the screen, shown on a real terminal by terminal.cpp;
//   ConsolePlain    - batch mode: text goes to standard output as plain lines,
//                     typed lines come from standard input; no screen at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;

// Attribute of a cell: bits 0-3 foreground, 4-6 background, 7 blink (the PC
// colour numbering), and two flags for "the terminal's own default colour".
constexpr uint16_t AttrFgMask = 0x0F;
constexpr uint16_t AttrBgMask = 0x70;
constexpr uint16_t AttrBlink = 0x80;
constexpr uint16_t AttrDefaultFg = 0x100;
constexpr uint16_t AttrDefaultBg = 0x200;
constexpr uint16_t AttrStartup = AttrDefaultFg | AttrDefaultBg;

struct Cell {
  uint8_t Ch;     // byte of the PC character set, shown as its glyph
  uint16_t Attr;  // colours, as above
};

enum ConsoleMode : uint8_t { ConsoleVirtual, ConsoleTerminal, ConsolePlain };

struct ConsoleState {
  Cell Cells[ScreenRows][ScreenCols];        // [row - 1][col - 1]
  int WinLeft, WinTop, WinRight, WinBottom;  // window, in screen coordinates
  int CurCol, CurRow;                        // cursor, in screen coordinates
  uint16_t Attr;                             // colours of the next output
  ConsoleMode Mode;
  uint64_t Generation;  // bumped by every change of a cell or the cursor
};

extern ConsoleState Screen;

// Start-up: a blank screen in the start-up colours, the whole screen as the
// window, the cursor at the top-left.
void StartConsole(ConsoleMode mode);

void SetWindow(int left, int top, int right, int bottom);
void UseWholeScreen();              // the window: columns 1 to 80 of rows 1 to 25
void ClearWindow();                 // to the current background; cursor to the window's corner
void ClearToEndOfRow();             // from the cursor to the window's right edge
void MoveCursor(int col, int row);  // relative to the window
int CursorX();                      // relative to the window
int CursorY();

void SetForeground(int color);  // 0-15; above 15 its low four bits, blinking
void SetBackground(int color);  // only the low three bits count
void RestoreStartColors();      // the colours in force when the program started

void WriteText(std::string_view text);  // every byte one cell: nothing is interpreted
void WriteChar(uint8_t ch);
void WriteNumber(long value, int width = 0);  // right-aligned in at least width columns
void EndLine();

// Reads a line typed with echo in the current colours: printable characters
// are echoed, Backspace edits, Enter ends (and ends the line on screen).
// Keeps at most maxLen characters; returns the count stored in buf.
int ReadTypedLine(char* buf, int maxLen);

// One key: a character, or 0 and then, on the next call, the scan code of an
// extended key.
uint8_t ReadKey();

// The characters of the keys with a name.
constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyTab = 9;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;

// Scan codes of the extended keys, in the PC numbering.
constexpr uint8_t ScanCtrlAt = 3;  // Ctrl-@ (the NUL byte), as the PC reports it
constexpr uint8_t ScanShiftTab = 15;
constexpr uint8_t ScanAltQ = 16;
constexpr uint8_t ScanAltG = 34;
constexpr uint8_t ScanAltH = 35;
constexpr uint8_t ScanAltL = 38;
constexpr uint8_t ScanAltC = 46;
constexpr uint8_t ScanF1 = 59;
constexpr uint8_t ScanF2 = 60;
constexpr uint8_t ScanF3 = 61;
constexpr uint8_t ScanF4 = 62;
constexpr uint8_t ScanF5 = 63;
constexpr uint8_t ScanF6 = 64;
constexpr uint8_t ScanF7 = 65;
constexpr uint8_t ScanF8 = 66;
constexpr uint8_t ScanF9 = 67;
constexpr uint8_t ScanF10 = 68;
constexpr uint8_t ScanHome = 71;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanPgUp = 73;
constexpr uint8_t ScanLeft = 75;
constexpr uint8_t ScanRight = 77;
constexpr uint8_t ScanEnd = 79;
constexpr uint8_t ScanDown = 80;
constexpr uint8_t ScanPgDn = 81;
constexpr uint8_t ScanInsert = 82;
constexpr uint8_t ScanDelete = 83;
constexpr uint8_t ScanF11 = 133;
constexpr uint8_t ScanF12 = 134;

// Makes the terminal leave the final screen visible after the program ends.
void KeepScreenAfterExit();

// ---- For tests: the key script, the cells, plain output ----------------
void ScriptKeys(std::string_view bytes);  // appended to the keys still unread
std::string ExtKey(uint8_t scan);         // the two bytes of an extended key
bool KeysLeft();
// When not -1, a key script that runs out writes Screen.Cells, raw, to this
// descriptor and ends the process with exit code 0 instead of aborting: a
// test can look at a screen while it waits for a key.
extern int ScriptEndCellsFd;
Cell CellAt(int col, int row);  // screen coordinates
std::string RowText(int row);   // the 80 bytes of a row
std::string ScreenDump();       // text rows and a colour map, for failure messages
// Plain mode: output is captured instead of written, input read from a script.
void CapturePlainOutput(bool on);
std::string& PlainOutput();
void ScriptPlainInput(std::string_view text);
void FlushPlainOutput();
