// The file system, as the program sees it: text files read byte by byte,
// output files written in blocks, and files of fixed-size records. Failures
// come back as DOS error numbers (console/errors.h); 0 means success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int TextBlockSize = 65536;  // bytes a read asks for

struct TextFile {
  int Fd = -1;                  // -1 while closed
  int Pos = 0;                  // next byte in Buf
  int Count = 0;                // bytes in Buf
  int Errno = 0;                // the errno of the last failure
  uint8_t Buf[TextBlockSize];   // the block last read
};

// A directory, or anything else that cannot be read as a file, does not open.
int OpenTextFile(TextFile& file, std::string_view name);
// Standard input as a text file (its descriptor duplicated, so that closing
// the file leaves standard input open).
int OpenStandardInput(TextFile& file);
// Reads the next block into Buf (Pos 0, Count its size): true with at least
// one byte, false at the physical end or on a failure (Errno set then).
bool ReadTextBlock(TextFile& file);
// The next byte; false at the physical end or on a failure (Errno set).
bool ReadTextByte(TextFile& file, uint8_t& byte);
void CloseTextFile(TextFile& file);

struct OutFile {
  int Fd = -1;    // -1 while closed (or when the creation failed)
  int Errno = 0;  // the errno of the last failure
};

// Creates the file, or empties an existing one.
int CreateOutFile(OutFile& file, std::string_view name);
// Writes size bytes and sets stored to how many the file system took. A full
// disk, a quota or a file-size limit is a short count, not an error. Writing
// to a file that is not open is error 103.
int WriteBlock(OutFile& file, const void* data, int size, int& stored);
void CloseOutFile(OutFile& file);

struct RecordFile {
  int Fd = -1;
  int RecordSize = 0;
};

int OpenRecordFile(RecordFile& file, std::string_view name, int recordSize);    // for reading
int CreateRecordFile(RecordFile& file, std::string_view name, int recordSize);  // emptied
// Reads the next record; returns how many of its bytes the file still held.
int ReadRecord(RecordFile& file, void* record);
// Writes one record: 0, the error number, or 101 when it was stored short.
int WriteRecord(RecordFile& file, const void* record);
void CloseRecordFile(RecordFile& file);

int DeleteFile(std::string_view name);

// Writes all of size bytes to a descriptor, going on after interrupted and
// partial writes. 0, or the errno that stopped it.
int WriteAll(int fd, const void* data, size_t size);

// Whether two names reach the same file (same device and inode).
bool SameFile(std::string_view a, std::string_view b);
