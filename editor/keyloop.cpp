// The editor's key loop: one key at a time, looked up in the key table.
#include "editor/keyloop.h"

#include <cstdint>

#include "console/screen.h"
#include "editor/menu.h"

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
  DoMenuItem,  // the command of a menu item, as the menu runs it
};

struct KeyBinding {
  KeyKind Kind;
  uint8_t Code;  // the character, or the scan code of an extended key
  EditorAction Action;
  MenuItem Item;  // for DoMenuItem
};

// A plain character and a scan code of the same number are different keys
// (K is 75, and so is Left).
static const KeyBinding KeyTable[] = {
    {ExtendedKey, ScanLeft, DoCursorLeft, MenuNone},
    {PlainKey, KeyBackspace, DoCursorLeft, MenuNone},
    {ExtendedKey, ScanRight, DoCursorRight, MenuNone},
    {ExtendedKey, ScanHome, DoCursorHome, MenuNone},
    {ExtendedKey, ScanEnd, DoCursorEnd, MenuNone},
    {PlainKey, KeyTab, DoPageRight, MenuNone},
    {ExtendedKey, ScanShiftTab, DoPageLeft, MenuNone},
    {ExtendedKey, ScanUp, DoLineUp, MenuNone},
    {ExtendedKey, ScanDown, DoLineDown, MenuNone},
    {ExtendedKey, ScanPgUp, DoPageUp, MenuNone},
    {ExtendedKey, ScanPgDn, DoPageDown, MenuNone},
    {PlainKey, KeyEnter, DoToggleBorder, MenuNone},
    {PlainKey, '/', DoMenu, MenuNone},
    {ExtendedKey, ScanF1, DoMenuItem, MenuHelp},
    {ExtendedKey, ScanAltH, DoMenuItem, MenuHelp},
    {ExtendedKey, ScanAltL, DoMenuItem, MenuLoad},
    {ExtendedKey, ScanAltG, DoMenuItem, MenuGo},
    {ExtendedKey, ScanAltC, DoMenuItem, MenuConf},
    {ExtendedKey, ScanAltQ, DoMenuItem, MenuQuit},
};

static void RunAction(const KeyBinding& binding, bool& quit) {
  switch (binding.Action) {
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
    case DoMenuItem:
      RunMenuItem(binding.Item, quit);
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
        RunAction(binding, quit);
        break;
      }
    }
  } while (!quit);
  RestoreStartColors();
  UseWholeScreen();
  ClearWindow();
}
