// Placeholder until the loader lands.
#include "load/loader.h"

TextFile PrintFile;

ShortString<60> AskFileName(std::string_view) { return {}; }
void OpenPrintFile() {}
void ReadPrintFile() {}
void ReportOutOfMemory() {}
void LoadCommand() {}
