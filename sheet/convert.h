// The Go command: the whole loaded file written as one worksheet.
#pragma once

#include "app/state.h"
#include "app/strings.h"

// Room for ".wk1" after the longest FileName, so the name is never cut.
constexpr int WorksheetNameMax = FileNameMax + 4;

// FileName with the extension of the configured form.
extern ShortString<WorksheetNameMax> WorksheetName;

// Sets WorksheetName from FileName and the configured Form. The extension
// is looked for only in the file-name part, after the last "/".
void FormWorksheetName();
// True when the worksheet was written in full. In batch mode every failure
// but an empty LineList ends the program with exit code 1.
bool ConvertRun();
