// The main sequence: first values, Settings, then one of the two modes.
#include "app/start.h"

#include <unistd.h>

#include "app/batch.h"
#include "app/state.h"
#include "config/settings.h"
#include "console/files.h"
#include "console/process.h"
#include "console/terminal.h"
#include "editor/keyloop.h"
#include "editor/menu.h"
#include "editor/view.h"

static const char NoTerminalText[] =
    "zelvora: the column editor needs a terminal, and none is attached.\n"
    "To convert without the editor: zelvora <file> /c=<col>,<col>,...\n";

// The closing screen, line by line from the top-left corner.
static const char* const ClosingText[] = {
    "             Zelvora - Print to Worksheet",
    "",
    "  Your print file is unchanged; each Go wrote its worksheet beside it.",
    "",
    "  The same conversion without the editor:  zelvora <file> /c=<col>,<col>,...",
    "",
};

static void ClosingScreen() {
  for (const char* line : ClosingText) {
    WriteText(line);
    EndLine();
  }
  SetKeepScreen(true);
}

void RunProgram(int argc, char** argv, ConsoleMode editorMode) {
  bool batch = argc >= 3;
  StartConsole(batch ? ConsolePlain : editorMode);
  if (!batch && editorMode == ConsoleTerminal && !StartTerminal()) {
    // If standard error is gone as well, the exit code still tells.
    WriteAll(STDERR_FILENO, NoTerminalText, sizeof NoTerminalText - 1);
    EndProgram(2);
  }
  InitState(argc, argv);
  LoadSettings(DrivePath, Config);
  if (batch) {
    BatchConvert(argv[2]);
    EndProgram(0);
  }
  DrawFrame();
  bool quit = false;
  RunMenuItem(MenuLoad, quit);
  KeyLoop();
  ClosingScreen();
  EndProgram(0);
}
