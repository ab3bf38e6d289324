// The worksheet writer. Each record is packed byte by byte, little-endian,
// into one buffer and stored with a single write of its exact size.
#include "sheet/worksheet.h"

#include <cstring>

#include "console/process.h"
#include "sheet/records.h"

OutFile WorksheetFile;
bool WriteFailed = false;
MemorySinkRec* MemorySink = nullptr;

static void PutWord(uint8_t* at, uint16_t word) {
  at[0] = uint8_t(word);
  at[1] = uint8_t(word >> 8);
}

// The header of a record of the given kind whose body carries extra bytes
// beyond its fixed length; returns the size of the whole record.
static int PutHeader(uint8_t* record, RecordKind kind, int extra) {
  const RecordLayout& layout = RecordLayouts[kind];
  int body = layout.BodyLength + extra;
  PutWord(record, layout.Type);
  PutWord(record + 2, uint16_t(body));
  return RecordHeaderSize + body;
}

// Cell bodies hold the column before the row.
static void PutCellAddress(uint8_t* record, uint8_t format, int16_t row, int16_t column) {
  record[CellFormatAt] = format;
  PutWord(record + CellColumnAt, uint16_t(column));
  PutWord(record + CellRowAt, uint16_t(row));
}

static void StoreRecord(const uint8_t* record, int size) {
  int stored = 0;
  if (MemorySink) {
    int room = MemorySink->Capacity - MemorySink->Size;
    stored = size < room ? size : room;
    std::memcpy(MemorySink->Data + MemorySink->Size, record, size_t(stored));
    MemorySink->Size += stored;
  } else {
    int err = WriteBlock(WorksheetFile, record, size, stored);
    if (err) RunTimeError(err);
  }
  WriteFailed = stored != size;
}

// The third character of the extension of the file-name part (after the last
// '/') chooses the form: '1' the .wk1 form, anything else the .wks form. A
// name without an extension, or with a shorter one, gets the default form.
static uint16_t VersionForName(std::string_view name) {
  size_t slash = name.rfind('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot == std::string_view::npos || base.size() - dot <= 3) return VersionWk1;
  return base[dot + 3] == '1' ? VersionWk1 : VersionWks;
}

int OpenWorksheet(std::string_view name) {
  WriteFailed = false;
  int err = CreateOutFile(WorksheetFile, name);
  if (err) return err;
  uint8_t record[RecordSize(BeginningRecord)];
  int size = PutHeader(record, BeginningRecord, 0);
  PutWord(record + BodyAt, VersionForName(name));
  StoreRecord(record, size);
  return 0;
}

void WriteColumnWidth(int16_t column, uint8_t width) {
  uint8_t record[RecordSize(ColumnWidthRecord)];
  int size = PutHeader(record, ColumnWidthRecord, 0);
  PutWord(record + BodyAt, uint16_t(column));
  record[BodyAt + 2] = width;
  StoreRecord(record, size);
}

void WriteIntegerCell(int16_t row, int16_t column, int16_t value, uint8_t format) {
  uint8_t record[RecordSize(IntegerCellRecord)];
  int size = PutHeader(record, IntegerCellRecord, 0);
  PutCellAddress(record, format, row, column);
  PutWord(record + CellValueAt, uint16_t(value));
  StoreRecord(record, size);
}

void WriteNumberCell(int16_t row, int16_t column, Float48 value, uint8_t places,
                     uint8_t displayType) {
  // Places above 15 would spill into the display-type bits.
  uint8_t format = uint8_t(displayType | (places < 15 ? places : 15));
  uint8_t record[RecordSize(NumberCellRecord)];
  int size = PutHeader(record, NumberCellRecord, 0);
  PutCellAddress(record, format, row, column);
  EncodeDouble(value, record + CellValueAt);
  StoreRecord(record, size);
}

void WriteLabelCell(int16_t row, int16_t column, std::string_view text, char prefix) {
  size_t first = 0, end = text.size();
  while (first < end && text[first] == ' ') first++;
  while (end > first && text[end - 1] == ' ') end--;
  int length = int(end - first);
  if (length > LabelTextMax) length = LabelTextMax;

  uint8_t record[LargestRecordSize];
  int size = PutHeader(record, LabelCellRecord, length);
  PutCellAddress(record, 0x00, row, column);
  record[CellValueAt] = uint8_t(prefix);
  std::memcpy(record + LabelTextAt, text.data() + first, size_t(length));
  record[LabelTextAt + length] = 0x00;
  StoreRecord(record, size);
}

void CloseWorksheet() {
  uint8_t record[RecordSize(EndRecord)];
  int size = PutHeader(record, EndRecord, 0);
  record[BodyAt] = EndMark;
  StoreRecord(record, size);
  CloseOutFile(WorksheetFile);
}

// Double: sign bit 63, exponent field e + 894 (e - 129 + 1023) in bits 62..52,
// the 39 fraction bits in 51..13, bits 12..0 zero; least significant byte
// first. Exact, and always a normal double for e = 1..255.
void EncodeDouble(Float48 value, uint8_t out[8]) {
  const uint8_t* b = value.Bytes;
  uint64_t fraction = uint64_t(b[1]) | uint64_t(b[2]) << 8 | uint64_t(b[3]) << 16 |
                      uint64_t(b[4]) << 24 | uint64_t(b[5] & 0x7F) << 32;
  uint64_t bits = uint64_t(b[5] >> 7) << 63 | uint64_t(b[0] + 894) << 52 | fraction << 13;
  for (int i = 0; i < 8; i++) out[i] = uint8_t(bits >> (8 * i));
}
