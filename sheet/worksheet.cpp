// Placeholder until the worksheet writer lands.
#include "sheet/worksheet.h"

OutFile WorksheetFile;
bool WriteFailed = false;

int OpenWorksheet(std::string_view) { return 0; }
void WriteColumnWidth(int16_t, uint8_t) {}
void WriteIntegerCell(int16_t, int16_t, int16_t, uint8_t) {}
void WriteNumberCell(int16_t, int16_t, Float48, uint8_t, uint8_t) {}
void WriteLabelCell(int16_t, int16_t, std::string_view, char) {}
void CloseWorksheet() {}
void EncodeDouble(Float48, uint8_t*) {}
