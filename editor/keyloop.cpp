// The editor's key loop: one key at a time, looked up in the key table.
#include "editor/keyloop.h"

#include <cstdint>

#include "config/confscreen.h"
#include "console/screen.h"
#include "editor/menu.h"
#include "load/loader.h"
#include "sheet/convert.h"

enum KeyKind : uint8_t { PlainKey, ExtendedKey };

enum EditorAction : uint8_t {
  DoCursorLeft,
  DoCursorRight,
  DoCursorHome,
  DoCursorEnd,
  DoPageRight,
  DoPageLeft,
  DoLineUp,
  DoLineDown,
  DoPageUp,
  DoPageDown,
  DoToggleBorder,
  DoMenu,
  DoHelp,
  DoLoad,
  DoGo,
  DoConf,
  DoQuit,
};

struct KeyBinding {
  KeyKind Kind;
  uint8_t Code;  // the character, or the scan code of an extended key
  EditorAction Action;
};

// A plain character and a scan code of the same number are different keys
// (K is 75, and so is Left).
static const KeyBinding KeyTable[] = {
    {ExtendedKey, 75, DoCursorLeft},   // Left
    {PlainKey, 8, DoCursorLeft},       // Backspace
    {ExtendedKey, 77, DoCursorRight},  // Right
    {ExtendedKey, 71, DoCursorHome},   // Home
    {ExtendedKey, 79, DoCursorEnd},    // End
    {PlainKey, 9, DoPageRight},        // Tab
    {ExtendedKey, 15, DoPageLeft},     // Shift-Tab
    {ExtendedKey, 72, DoLineUp},       // Up
    {ExtendedKey, 80, DoLineDown},     // Down
    {ExtendedKey, 73, DoPageUp},       // PgUp
    {ExtendedKey, 81, DoPageDown},     // PgDn
    {PlainKey, 13, DoToggleBorder},    // Enter
    {PlainKey, '/', DoMenu},           // the menu bar
    {ExtendedKey, 59, DoHelp},         // F1
    {ExtendedKey, 35, DoHelp},         // Alt-H
    {ExtendedKey, 38, DoLoad},         // Alt-L
    {ExtendedKey, 34, DoGo},           // Alt-G
    {ExtendedKey, 46, DoConf},         // Alt-C
    {ExtendedKey, 16, DoQuit},         // Alt-Q
};

static void RunAction(EditorAction action, bool& quit) {
  switch (action) {
    case DoCursorLeft:
      CursorLeft();
      break;
    case DoCursorRight:
      CursorRight();
      break;
    case DoCursorHome:
      CursorHome();
      break;
    case DoCursorEnd:
      CursorEnd();
      break;
    case DoPageRight:
      PageRight();
      break;
    case DoPageLeft:
      PageLeft();
      break;
    case DoLineUp:
      LineUp();
      break;
    case DoLineDown:
      LineDown();
      break;
    case DoPageUp:
      PageUp();
      break;
    case DoPageDown:
      PageDown();
      break;
    case DoToggleBorder:
      ToggleBorder();
      break;
    case DoMenu:
      MenuLoop(quit);
      break;
    case DoHelp:
      ShowHelp();
      break;
    case DoLoad:
      LoadCommand();
      break;
    case DoGo:
      ConvertRun();
      break;
    case DoConf:
      ConfCommand();
      break;
    case DoQuit:
      quit = true;
      break;
  }
}

void KeyLoop() {
  bool quit = false;
  do {
    uint8_t code = ReadKey();
    KeyKind kind = PlainKey;
    if (code == 0) {
      kind = ExtendedKey;
      code = ReadKey();
    }
    for (const KeyBinding& binding : KeyTable) {
      if (binding.Kind == kind && binding.Code == code) {
        RunAction(binding.Action, quit);
        break;
      }
    }
  } while (!quit);
  RestoreStartColors();
  SetWindow(1, 1, ScreenCols, ScreenRows);
  ClearWindow();
}
