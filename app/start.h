// Start-up, the choice of mode and the closing screen.
#pragma once

#include "console/screen.h"

// The main sequence. Two or more arguments: batch mode; otherwise the editor,
// shown in the given console mode. Never returns: the program ends in it.
[[noreturn]] void RunProgram(int argc, char** argv, ConsoleMode editorMode);
