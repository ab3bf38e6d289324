// The print-file loader: the file-name prompt, reading a print file into the
// line store, the out-of-memory report and the interactive Load command.
#pragma once

#include <string_view>

#include "app/strings.h"
#include "console/files.h"

constexpr int MaxLines = 32767;  // line numbers and worksheet rows are 16-bit

extern TextFile PrintFile;  // open only while a load is under way

// Asks for a file name (message of at most 40 characters, possibly empty).
// Never returns an empty name: an empty answer ends the program.
ShortString<60> AskFileName(std::string_view message);
void OpenPrintFile();
void ReadPrintFile();
void ReportOutOfMemory();
void LoadCommand();
