// The least a safe conversion must do, as a yardstick for the program: read
// the whole print file, then put the worksheet bytes (a reference the program
// made before the timing) into a temporary file beside the target in 64 KiB
// blocks, fsync it and rename it over the target, so the old worksheet stays
// whole until the new one is on the disk.
//
//   floor PRINTFILE REFERENCE TARGET
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t BlockSize = 64 * 1024;

// Every byte of the file into bytes; false on any failure.
bool ReadWhole(const char* path, std::vector<char>& bytes) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return false;
  }
  bytes.resize(size_t(info.st_size));
  size_t have = 0;
  while (have < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + have, std::min(BlockSize, bytes.size() - have));
    if (n <= 0) break;
    have += size_t(n);
  }
  close(fd);
  return have == bytes.size();
}

bool WriteBlocks(int fd, const std::vector<char>& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + at, std::min(BlockSize, bytes.size() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "floor: %s %s: %s\n", what, path, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor PRINTFILE REFERENCE TARGET\n");
    return 2;
  }
  const char* target = argv[3];
  // The print file is read as the program reads it, into memory, then left.
  std::vector<char> printFile, sheet;
  if (!ReadWhole(argv[1], printFile)) return Fail("cannot read", argv[1]);
  if (!ReadWhole(argv[2], sheet)) return Fail("cannot read", argv[2]);
  char temporary[4096];
  std::snprintf(temporary, sizeof temporary, "%s.%ld.tmp", target, long(getpid()));
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return Fail("cannot create", temporary);
  if (!WriteBlocks(fd, sheet) || fsync(fd) != 0) {
    close(fd);
    unlink(temporary);
    return Fail("cannot write", temporary);
  }
  if (close(fd) != 0 || rename(temporary, target) != 0) {
    unlink(temporary);
    return Fail("cannot rename over", target);
  }
  return 0;
}
