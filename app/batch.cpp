// Placeholder until batch conversion lands.
#include "app/batch.h"

int ParseColumnList(std::string_view) { return 1; }
void BatchConvert() {}
