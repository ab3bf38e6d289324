// The main sequence: first values, Settings, then one of the two modes.
#include "app/start.h"

#include <unistd.h>

#include "app/batch.h"
#include "app/state.h"
#include "config/settings.h"
#include "console/process.h"
#include "console/terminal.h"
#include "editor/keyloop.h"
#include "editor/view.h"
#include "load/loader.h"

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
  KeepScreenAfterExit();
}

void RunProgram(int argc, char** argv, ConsoleMode editorMode) {
  bool batch = argc >= 3;
  StartConsole(batch ? ConsolePlain : editorMode);
  if (!batch && editorMode == ConsoleTerminal && !StartTerminal()) {
    if (write(STDERR_FILENO, NoTerminalText, sizeof NoTerminalText - 1) < 0) {
      // standard error is gone as well: the exit code still tells
    }
    EndProgram(2);
  }
  InitState(argc, argv);
  LoadSettings(DrivePath, Config);
  if (batch) {
    BatchConvert();
    EndProgram(0);
  }
  DrawFrame();
  LoadCommand();
  KeyLoop();
  ClosingScreen();
  EndProgram(0);
}
