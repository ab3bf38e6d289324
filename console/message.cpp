// Message boxes and message lines.
#include "console/message.h"

#include "console/keyboard.h"
#include "console/screen.h"

void ShowMessageBox(std::string_view text, std::string_view detail, std::string_view prompt,
                    const ColorPair& colors) {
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
