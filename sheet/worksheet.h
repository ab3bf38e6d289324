// Worksheet records: one operation per kind of record, each built whole and
// handed to the file system in one write of exactly its size.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/files.h"

// 40 significant bits: Bytes[0] the biased exponent e (0 means zero), then the
// 39-bit fraction from its least significant byte on, the sign in the top bit
// of Bytes[5]. Value (-1)^sign * (1 + F / 2^39) * 2^(e - 129).
struct Float48 {
  uint8_t Bytes[6];
};

extern OutFile WorksheetFile;
extern bool WriteFailed;  // the last record was stored short (a full disk)

// Records go here instead of WorksheetFile while it is set, so that cells can
// be typed without file I/O (benchmarks, the fuzz target). A record that does
// not fit in Capacity is stored short, as on a full disk.
struct MemorySinkRec {
  uint8_t* Data;
  int Size;  // bytes stored so far
  int Capacity;
};
extern MemorySinkRec* MemorySink;

// Creates the file and writes the beginning record. Returns 0, or the error
// number when the file could not be created (nothing is written then).
int OpenWorksheet(std::string_view name);
void WriteColumnWidth(int16_t column, uint8_t width);
void WriteIntegerCell(int16_t row, int16_t column, int16_t value, uint8_t format);
// The format byte is displayType with the places in its low four bits; more
// than 15 places are written as 15.
void WriteNumberCell(int16_t row, int16_t column, Float48 value, uint8_t places,
                     uint8_t displayType);
void WriteLabelCell(int16_t row, int16_t column, std::string_view text, char prefix);
// The end record, then the file is closed whether or not the record fitted.
void CloseWorksheet();
void EncodeDouble(Float48 value, uint8_t out[8]);
