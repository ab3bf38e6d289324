#include "app/start.h"

int main(int argc, char** argv) { RunProgram(argc, argv, ConsoleTerminal); }
