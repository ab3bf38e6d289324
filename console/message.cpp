// Message boxes and message lines.
#include "console/message.h"

#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

// A text too long for its line, with no detail under it, goes on on the
// detail line from its last blank that fits, indented as it began.
static void WrapIntoDetail(std::string_view& text, std::string_view& detail, std::string& rest) {
  if (text.size() <= size_t(MessageBoxLineMax) || !detail.empty()) return;
  size_t cut = text.rfind(' ', MessageBoxLineMax);
  size_t indent = text.find_first_not_of(' ');
  if (cut == std::string_view::npos || indent == std::string_view::npos || cut <= indent) return;
  rest.assign(indent, ' ');
  rest.append(text.substr(cut + 1));
  text = text.substr(0, cut);
  detail = rest;
}

void ShowMessageBox(std::string_view text, std::string_view detail, std::string_view prompt,
                    const ColorPair& colors) {
  std::string rest;
  WrapIntoDetail(text, detail, rest);
  SetWindow(MessageBoxLeft, MessageBoxTop, MessageBoxRight, MessageBoxBottom);
  SetColors(colors);
  ClearWindow();
  EndLine();
  WriteText(text.substr(0, MessageBoxLineMax));
  EndLine();
  WriteText(detail.substr(0, MessageBoxLineMax));
  EndLine();
  WriteText(prompt);
  // The echo, too, stops short of the last column: a wrapped echo and the
  // line end of the Enter after it would scroll the box.
  char ignored[MessageBoxLineMax];
  int room = MessageBoxLineMax - int(prompt.size());
  ReadTypedLine(ignored, room > 0 ? room : 0);
}

void ShowMessageLine(std::string_view text) {
  EndLine();
  WriteText(text);
  EndLine();
  EndLine();
}
