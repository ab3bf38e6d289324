// One line's fields as one row of each output form. A field is a number in
// every form exactly when it is one in the Lotus forms.
#pragma once

#include <cstdint>

#include "sheet/cells.h"
#include "sheet/csvform.h"
#include "sheet/fields.h"
#include "sheet/output.h"
#include "sheet/xlsxform.h"

void WriteLotusRow(SheetOut& out, int16_t row, const LineFields& fields, const CellStyle& style);
// The record padded to fieldCount fields, into the output buffer.
void WriteCsvRow(SheetOut& out, const LineFields& fields, int fieldCount, bool utf8);
void WriteXlsxRow(XlsxOut& out, uint32_t row, const LineFields& fields, bool utf8);
