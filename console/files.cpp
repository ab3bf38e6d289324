// The file system layer over POSIX.
#include "console/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/errors.h"

// Names reach the operating system as C strings, of at most PATH_MAX bytes.
struct PathBuf {
  char Text[PATH_MAX];
};

static bool MakePath(std::string_view name, PathBuf& out) {
  if (name.empty() || name.size() >= sizeof out.Text) return false;
  if (std::memchr(name.data(), '\0', name.size())) return false;
  std::memcpy(out.Text, name.data(), name.size());
  out.Text[name.size()] = '\0';
  return true;
}

static int OpenForReading(std::string_view name, int& fd) {
  PathBuf path;
  if (!MakePath(name, path)) return ErrFileNotFound;
  fd = open(path.Text, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    fd = -1;
    return ErrAccessDenied;
  }
  return 0;
}

static int CreateForWriting(std::string_view name, int& fd) {
  // A file-size limit must show as a short write, not end the process.
  signal(SIGXFSZ, SIG_IGN);
  PathBuf path;
  if (!MakePath(name, path)) return ErrPathNotFound;
  fd = open(path.Text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Creating, a missing name can only be a missing directory.
    return errno == ENOENT ? ErrPathNotFound : DosErrorFromErrno(errno);
  }
  return 0;
}

/* ----------------------------------------------------------- text files -- */

int OpenTextFile(TextFile& file, std::string_view name) {
  file.Pos = file.Count = file.Errno = 0;
  return OpenForReading(name, file.Fd);
}

int OpenStandardInput(TextFile& file) {
  file.Pos = file.Count = file.Errno = 0;
  file.Fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (file.Fd < 0) {
    file.Errno = errno;
    return DosErrorFromErrno(errno);
  }
  return 0;
}

bool ReadTextBlock(TextFile& file) {
  file.Pos = file.Count = 0;
  if (file.Fd < 0) {
    file.Errno = EBADF;
    return false;
  }
  ssize_t n;
  do {
    n = read(file.Fd, file.Buf, sizeof file.Buf);
  } while (n < 0 && errno == EINTR);
  if (n < 0) file.Errno = errno;
  if (n <= 0) return false;
  file.Count = int(n);
  return true;
}

bool ReadTextByte(TextFile& file, uint8_t& byte) {
  if (file.Pos >= file.Count && !ReadTextBlock(file)) return false;
  byte = file.Buf[file.Pos++];
  return true;
}

void CloseTextFile(TextFile& file) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = -1;
  file.Pos = file.Count = 0;
}

/* --------------------------------------------------------- output files -- */

int CreateOutFile(OutFile& file, std::string_view name) {
  errno = ENAMETOOLONG;  // what a name that cannot be a path stands for
  int err = CreateForWriting(name, file.Fd);
  file.Errno = err ? errno : 0;
  return err;
}

int WriteBlock(OutFile& file, const void* data, int size, int& stored) {
  stored = 0;
  if (file.Fd < 0) return ErrFileNotOpen;
  const char* p = static_cast<const char*>(data);
  while (stored < size) {
    ssize_t n = write(file.Fd, p + stored, size_t(size - stored));
    if (n > 0) {
      stored += int(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return 0;  // disk full
    file.Errno = errno;
    return DosErrorFromErrno(errno);
  }
  return 0;
}

void CloseOutFile(OutFile& file) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = -1;
}

/* --------------------------------------------------------- record files -- */

int OpenRecordFile(RecordFile& file, std::string_view name, int recordSize) {
  file.RecordSize = recordSize;
  return OpenForReading(name, file.Fd);
}

int CreateRecordFile(RecordFile& file, std::string_view name, int recordSize) {
  file.RecordSize = recordSize;
  return CreateForWriting(name, file.Fd);
}

int ReadRecord(RecordFile& file, void* record) {
  if (file.Fd < 0) return 0;
  int got = 0;
  char* p = static_cast<char*>(record);
  while (got < file.RecordSize) {
    ssize_t n = read(file.Fd, p + got, size_t(file.RecordSize - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a failing read is read as a short record
    got += int(n);
  }
  return got;
}

int WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? errno : ENOSPC;
  }
  return 0;
}

int WriteRecord(RecordFile& file, const void* record) {
  OutFile out{file.Fd};
  int stored = 0;
  int err = WriteBlock(out, record, file.RecordSize, stored);
  if (err) return err;
  return stored == file.RecordSize ? 0 : ErrDiskWrite;
}

void CloseRecordFile(RecordFile& file) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = -1;
}

int DeleteFile(std::string_view name) {
  PathBuf path;
  if (!MakePath(name, path)) return ErrFileNotFound;
  if (unlink(path.Text) != 0) return DosErrorFromErrno(errno);
  return 0;
}

bool SameFile(std::string_view a, std::string_view b) {
  PathBuf pa, pb;
  if (!MakePath(a, pa) || !MakePath(b, pb)) return false;
  struct stat sa, sb;
  if (stat(pa.Text, &sa) != 0 || stat(pb.Text, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
