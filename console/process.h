// The process: the one way the program ends, and the run-time error.
#pragma once

#include <string_view>

// Run-time error numbers, in the DOS numbering the program reports.
constexpr int ErrFileNotFound = 2;
constexpr int ErrPathNotFound = 3;
constexpr int ErrTooManyFiles = 4;
constexpr int ErrAccessDenied = 5;
constexpr int ErrInvalidHandle = 6;
constexpr int ErrNotEnoughMemory = 8;
constexpr int ErrInvalidData = 13;
constexpr int ErrDiskRead = 100;
constexpr int ErrDiskWrite = 101;
constexpr int ErrFileNotOpen = 103;
constexpr int ErrWriteProtected = 150;
constexpr int ErrDriveNotReady = 152;
constexpr int ErrHardwareFailure = 162;

// The DOS error number for an errno value.
int DosErrorFromErrno(int err);

// Every end of the program passes here: the console is put back as it was
// found, pending output is written, and the process exits with code.
[[noreturn]] void EndProgram(int code);

// Ends the program at once: "Runtime error N" on standard error, exit code N.
[[noreturn]] void RunTimeError(int code);
