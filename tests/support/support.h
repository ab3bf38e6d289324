// Shared helpers for the tests: a fresh program state, temporary directories,
// running the built program, and byte comparisons that name the first
// differing offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// Program-wide state as start-up leaves it, the default Settings, and a blank
// virtual screen with an empty key script.
void ResetProgram(bool batch = false);

// A fresh empty directory under /tmp; removed with its contents at exit.
std::string MakeTempDir();
void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

struct RunResult {
  int ExitCode;     // exit status, or 128 + signal
  std::string Out;  // standard output
  std::string Err;  // standard error
};
// Runs the built program with args in dir, stdin fed from input.
RunResult RunZelvora(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& input = "", long fileSizeLimit = -1);

// Success, or a message naming the first differing offset and both bytes.
::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);
// "0E 00 0D ..." into bytes.
std::string Hex(std::string_view spaced);
