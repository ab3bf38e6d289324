// The Go command: the whole loaded file written as one worksheet.
#pragma once

#include "app/strings.h"

// FileName with the extension of the configured form; room for ".wk1" after
// a name of 60 characters, so the name is never cut.
extern ShortString<64> WorksheetName;

void FormWorksheetName();
// True when the worksheet was written in full.
bool ConvertRun();
void ReportDiskFull();
