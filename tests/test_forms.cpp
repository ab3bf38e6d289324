// The .xlsx and .csv forms as users' tools read them: the program converts
// print files and tests/readback/forms_check.py reads the results back with
// openpyxl, pandas, Python's csv module and ssconvert.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/support.h"

namespace {

TEST(Forms, ReadersSeeTheCellsOfTheReport) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl, pandas' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 with openpyxl and pandas is not installed";
  std::string command = std::string("/usr/bin/python3 '") + ZELVORA_SOURCE_DIR +
                        "/tests/readback/forms_check.py' '" + ZELVORA_BIN + "' '" + MakeTempDir() +
                        "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

}  // namespace
