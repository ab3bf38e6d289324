// Placeholder until the terminal renderer lands: no terminal is ever found.
#include "console/terminal.h"

bool StartTerminal() { return false; }
void StopTerminal() {}
void PresentFrame() {}
void PresentFrameIfDue() {}
int ReadTerminalKey() { return 13; }
void SetKeepScreen(bool) {}
