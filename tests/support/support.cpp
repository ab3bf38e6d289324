#include "support/support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/state.h"
#include "config/settings.h"
#include "console/screen.h"
#include "load/lines.h"

void ResetProgram(bool batch) {
  if (FirstLine) FreeLines();
  char arg0[] = "zelvora";
  char* argv[] = {arg0, nullptr};
  InitState(1, argv);
  DefaultSettings(Config);
  StartConsole(batch ? ConsolePlain : ConsoleVirtual);
  BatchMode = batch;
  FailLineAllocationAt = 0;
  while (KeysLeft()) ReadKey();
  CapturePlainOutput(true);
}

static std::vector<std::string>& TempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

static void RemoveTempDirs() {
  for (const std::string& d : TempDirs()) {
    std::string cmd = "chmod -R u+w '" + d + "' 2>/dev/null; rm -rf '" + d + "'";
    if (std::system(cmd.c_str()) != 0) {
      // a leftover directory in /tmp is harmless
    }
  }
}

std::string MakeTempDir() {
  char tmpl[] = "/tmp/zelvora-test-XXXXXX";
  char* d = mkdtemp(tmpl);
  if (!d) std::abort();
  if (TempDirs().empty()) std::atexit(RemoveTempDirs);
  TempDirs().push_back(d);
  return d;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

static std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
  return s;
}

RunResult RunZelvora(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& input, long fileSizeLimit) {
  std::string inPath = dir + "/.stdin", outPath = dir + "/.stdout", errPath = dir + "/.stderr";
  WriteFileBytes(inPath, input);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    if (fileSizeLimit >= 0) {
      struct rlimit rl = {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    std::vector<char*> argv;
    std::string bin = ZELVORA_BIN;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  int fo = open(outPath.c_str(), O_RDONLY), fe = open(errPath.c_str(), O_RDONLY);
  r.Out = ReadAll(fo);
  r.Err = ReadAll(fe);
  close(fo);
  close(fe);
  unlink(inPath.c_str());
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

static std::string HexByte(int b) {
  char t[8];
  std::snprintf(t, sizeof t, "%02X", b & 0xFF);
  return t;
}

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual) {
  size_t n = expected.size() < actual.size() ? expected.size() : actual.size();
  for (size_t i = 0; i < n; i++) {
    if (expected[i] != actual[i]) {
      return ::testing::AssertionFailure()
             << "first difference at offset " << i << ": expected " << HexByte(expected[i])
             << ", got " << HexByte(actual[i]) << " (lengths " << expected.size() << " and "
             << actual.size() << ")";
    }
  }
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << "first difference at offset " << n << ": expected "
                                         << expected.size() << " bytes, got " << actual.size();
  }
  return ::testing::AssertionSuccess();
}

std::string Hex(std::string_view spaced) {
  std::string out;
  int nibble = -1;
  for (char c : spaced) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out += char(nibble * 16 + v);
      nibble = -1;
    }
  }
  return out;
}
