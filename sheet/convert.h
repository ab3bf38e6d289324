// The Go command: the whole loaded file written as one worksheet.
#pragma once

#include "app/strings.h"

// FileName with the extension of the configured form; room for ".wk1" after
// a name of 60 characters, so the name is never cut.
extern ShortString<64> WorksheetName;

// Sets WorksheetName from FileName and the configured Form. The extension
// is looked for only in the file-name part, after the last "/".
void FormWorksheetName();
// True when the worksheet was written in full. In batch mode every failure
// but an empty LineList ends the program with exit code 1.
bool ConvertRun();
// A record was stored short. Batch mode: the message lines, then the end of
// the program. Interactive: the message box, the screen repainted and the
// worksheet closed.
void ReportDiskFull();
