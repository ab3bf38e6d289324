// The file and process layer: short writes, unreadable files, the run-time error.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/files.h"
#include "console/process.h"
#include "support/support.h"

namespace {

TEST(Files, AFileSizeLimitIsAShortWriteNotAnError) {
  std::string path = MakeTempDir() + "/out";
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit rl = {10, 10};
    setrlimit(RLIMIT_FSIZE, &rl);
    OutFile f;
    if (CreateOutFile(f, path) != 0) _exit(1);
    int stored = -1;
    if (WriteBlock(f, "123456", 6, stored) != 0 || stored != 6) _exit(2);
    if (WriteBlock(f, "abcdefgh", 8, stored) != 0 || stored != 4) _exit(3);
    if (WriteBlock(f, "z", 1, stored) != 0 || stored != 0) _exit(4);
    CloseOutFile(f);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(path), "123456abcd");
}

TEST(Files, OpeningAndReading) {
  std::string dir = MakeTempDir();
  TextFile t;
  EXPECT_EQ(OpenTextFile(t, dir + "/none"), ErrFileNotFound);
  EXPECT_EQ(OpenTextFile(t, dir + "/none/x"), ErrFileNotFound);
  WriteFileBytes(dir + "/plain", "x");
  EXPECT_EQ(OpenTextFile(t, dir + "/plain/x"), ErrPathNotFound);
  EXPECT_NE(OpenTextFile(t, dir), 0) << "a directory is not a readable file";
  EXPECT_EQ(t.Fd, -1);

  WriteFileBytes(dir + "/f", std::string("a\0b", 3));
  ASSERT_EQ(OpenTextFile(t, dir + "/f"), 0);
  std::string got;
  uint8_t b;
  while (ReadTextByte(t, b)) got += char(b);
  CloseTextFile(t);
  EXPECT_EQ(got, std::string("a\0b", 3));

  OutFile never;
  int stored = 5;
  EXPECT_EQ(WriteBlock(never, "x", 1, stored), ErrFileNotOpen);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(CreateOutFile(never, dir + "/missing/out"), ErrPathNotFound);
}

TEST(Files, ErrnoMapsToDosNumbers) {
  EXPECT_EQ(DosErrorFromErrno(ENOENT), 2);
  EXPECT_EQ(DosErrorFromErrno(ENOTDIR), 3);
  EXPECT_EQ(DosErrorFromErrno(EACCES), 5);
  EXPECT_EQ(DosErrorFromErrno(ENOSPC), 101);
  EXPECT_EQ(DosErrorFromErrno(EIO), 162);
}

TEST(Process, RunTimeErrorReportsAndExitsWithItsNumber) {
  EXPECT_EXIT(RunTimeError(103), ::testing::ExitedWithCode(103), "^Runtime error 103\n$");
  EXPECT_EXIT(RunTimeError(101), ::testing::ExitedWithCode(101), "^Runtime error 101\n$");
}

}  // namespace
