// Placeholder until the conversion run lands.
#include "sheet/convert.h"

ShortString<64> WorksheetName;

void FormWorksheetName() {}
bool ConvertRun() { return false; }
void ReportDiskFull() {}
