// The one way every report reaches the user: a message box over the editor,
// or in batch mode a plain line between empty lines.
#pragma once

#include <string_view>

#include "console/colors.h"

// The message box laid over the editor, in screen coordinates.
constexpr int MessageBoxLeft = 15;
constexpr int MessageBoxTop = 4;
constexpr int MessageBoxRight = 65;
constexpr int MessageBoxBottom = 8;
constexpr int MessageBoxWidth = MessageBoxRight - MessageBoxLeft + 1;
// A character in the box's last column would wrap the line and push the lines
// after it down, so a line of the box stops one column short.
constexpr int MessageBoxLineMax = MessageBoxWidth - 1;

// The editor's "Press <Enter> key to continue" line of a box.
inline constexpr char BoxContinueText[] = "        Press <Enter> key to continue";

// The box in colors, cleared: an empty line, text (cut at MessageBoxLineMax),
// detail on the next line (cut the same way; may be empty; a longer text
// with no detail goes on there from a blank), then prompt;
// then a line typed at the keyboard and ignored. Leaves the box as the
// window; the caller repaints what it covered.
void ShowMessageBox(std::string_view text, std::string_view detail, std::string_view prompt,
                    const ColorPair& colors);
// Batch mode: an empty line, the text, and an empty line.
void ShowMessageLine(std::string_view text);
