// Batch conversion from the command line: zelvora <file> /c=<col>,<col>,...
#pragma once

#include <string_view>

// Marks the BorderRow from the column list; 0 when the whole list was read.
int ParseColumnList(std::string_view argument);
void BatchConvert();
