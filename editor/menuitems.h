// The items of the menu bar on row 1, as data: the menu and the frame both
// draw them. To add an item: its number in MenuItem, its row in MenuItems,
// and its command in RunMenuItem.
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
