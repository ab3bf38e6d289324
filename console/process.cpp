// Ending the program, and the mapping of operating-system errors to the DOS
// error numbers the program reports.
#include "console/process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console/screen.h"
#include "console/terminal.h"

struct ErrnoRow {
  int Errno;
  int Dos;
};

// Anything not listed is a general failure of the device: 162.
static const ErrnoRow ErrnoTable[] = {
    {ENOENT, ErrFileNotFound},  {ENOTDIR, ErrPathNotFound},  {ENAMETOOLONG, ErrPathNotFound},
    {ELOOP, ErrPathNotFound},   {EMFILE, ErrTooManyFiles},   {ENFILE, ErrTooManyFiles},
    {EACCES, ErrAccessDenied},  {EPERM, ErrAccessDenied},    {EISDIR, ErrAccessDenied},
    {EEXIST, ErrAccessDenied},  {ETXTBSY, ErrAccessDenied},  {EBADF, ErrInvalidHandle},
    {ENOMEM, ErrNotEnoughMemory}, {EINVAL, ErrInvalidData},  {EROFS, ErrWriteProtected},
    {ENOSPC, ErrDiskWrite},      {EDQUOT, ErrDiskWrite},       {EFBIG, ErrDiskWrite},
    {EIO, ErrHardwareFailure},  {ENXIO, ErrDriveNotReady},   {ENODEV, ErrDriveNotReady},
};

int DosErrorFromErrno(int err) {
  for (const ErrnoRow& row : ErrnoTable)
    if (row.Errno == err) return row.Dos;
  return ErrHardwareFailure;
}

void EndProgram(int code) {
  FlushPlainOutput();
  StopTerminal();
  std::exit(code);
}

void RunTimeError(int code) {
  FlushPlainOutput();
  StopTerminal();  // the report must land on the normal screen, after the terminal is restored
  char line[48];
  int n = std::snprintf(line, sizeof line, "Runtime error %d\n", code);
  if (write(STDERR_FILENO, line, size_t(n)) < 0) {
    // nothing more can be reported
  }
  std::_Exit(code);
}
