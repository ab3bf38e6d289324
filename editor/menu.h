// The menu bar on row 1 and the Help window.
#pragma once

// Item numbers of the menu bar; 0 stands for no item.
enum MenuItem : int { MenuNone = 0, MenuLoad, MenuGo, MenuConf, MenuHelp, MenuQuit };
constexpr int MenuItemCount = 5;

// Every label is seven characters wide; a highlight covers the first six, so
// two neighbouring highlights never touch.
constexpr int MenuLabelWidth = 7;
constexpr int MenuHighlightWidth = 6;

struct MenuItemRec {
  const char* Label;  // exactly MenuLabelWidth characters
  char Letter;        // upper case; the lower-case letter chooses the item as well
};

// Indexed by item number; entry 0 is the empty item.
inline constexpr MenuItemRec MenuItems[MenuItemCount + 1] = {
    {"       ", 0},   {"Load   ", 'L'}, {"Go     ", 'G'},
    {"Conf   ", 'C'}, {"Help   ", 'H'}, {"Quit   ", 'Q'},
};

// Screen column of an item's first character on row 1.
constexpr int MenuItemColumn(int item) {
  return MenuLabelWidth * (item - 1) + 1;
}

// Draws item previous in the Standard pair, then item selected reversed;
// either may be MenuNone.
void HighlightMenu(int selected, int previous);
// Runs the menu bar until Enter, Esc or an item's letter; sets quit when
// Quit is chosen and never clears it.
void MenuLoop(bool& quit);
// The command of an item: Load, Go, Conf or Help run to completion with the
// item highlighted; Quit sets quit; MenuNone does nothing.
void RunMenuItem(int item, bool& quit);
void ShowHelp();
