// The print-file loader: the file-name prompt, reading a print file into the
// line store, the out-of-memory report and the interactive Load command.
#pragma once

#include <string_view>

#include "app/state.h"
#include "app/strings.h"
#include "console/files.h"

constexpr int MaxLines = 32767;  // line numbers and worksheet rows are 16-bit

extern TextFile PrintFile;  // open only while a load is under way

// Asks for a file name (message of at most 40 characters, possibly empty).
// Never returns an empty name: an empty answer ends the program.
ShortString<FileNameMax> AskFileName(std::string_view message);
// Opens FileName (".prn" added to a name without a full stop) as PrintFile,
// asking for another name until one opens.
void OpenPrintFile();
// Reads the open PrintFile into a new list; the caller has freed the old one
// and closes PrintFile afterwards.
void ReadPrintFile();
// A line record could not be allocated: a message box in the editor; in
// batch mode a message line and the end of the program.
void ReportOutOfMemory();
// The file has more lines than a line number can count: reported like a
// failed allocation, in words of its own.
void ReportTooManyLines();
// The editor's Load: the prompt when a name is needed, the load, the redraw.
void LoadCommand();
