// The command line as a user types it: options anywhere, their errors, the
// files they name, and the faults of whole paths and the column list.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

const char Report[] = "Region   Units\r\nNorth      120\r\nSouth       98\r\n";
const char Try[] = " (try 'zelvora --help')\n";

struct CommandCase {
  const char* Name;
  std::vector<std::string> Args;
  int ExitCode;
  std::string Out;      // standard output begins with this ("" for no check)
  std::string Err;      // standard error is exactly this
  const char* Written;  // the worksheet the run leaves, or nullptr for none
};

TEST(Options, EveryFormOfTheCommandLine) {
  const CommandCase cases[] = {
      {"help", {"--help"}, 0, "Usage: zelvora [OPTION]... [FILE]\n", "", nullptr},
      {"short help", {"-h"}, 0, "Usage: zelvora [OPTION]... [FILE]\n", "", nullptr},
      {"help anywhere", {"sales", "/c=1", "--help"}, 0, "Usage:", "", nullptr},
      {"version", {"--version"}, 0, "zelvora 1.1.0\n", "", nullptr},
      {"unknown", {"--frobnicate"}, 2, "", std::string("zelvora: unknown option '--frobnicate'") + Try, nullptr},
      {"unknown with a value", {"--colour=red"}, 2, "", std::string("zelvora: unknown option '--colour'") + Try, nullptr},
      {"bad form", {"sales", "/c=1", "--form=pdf"}, 2, "", std::string("zelvora: bad value for --form: 'pdf'") + Try, nullptr},
      {"value where none belongs", {"--help=yes"}, 2, "", std::string("zelvora: bad value for --help: 'yes'") + Try, nullptr},
      {"missing value", {"sales", "/c=1", "-o"}, 2, "", std::string("zelvora: missing value for -o") + Try, nullptr},
      {"output of no form", {"sales", "/c=1", "-o", "out.xls"}, 2, "", std::string("zelvora: bad value for -o: 'out.xls'") + Try, nullptr},
      {"output and form disagree", {"sales", "/c=1", "-o", "o.wks", "--form=wk1"}, 2, "",
       std::string("zelvora: -o 'o.wks' and --form name different forms") + Try, nullptr},
      {"standard input needs -o", {"-", "/c=1"}, 2, "",
       std::string("zelvora: '-' reads standard input only in a conversion with -o FILE") + Try, nullptr},
      {"form before the file", {"--form=wks", "sales", "/c=1,7"}, 0, "", "", "sales.wks"},
      {"form between the arguments", {"sales", "--form", "WKS", "/c=1,7"}, 0, "", "", "sales.wks"},
      {"output", {"sales", "/c=1,7", "--output=book.WK1"}, 0, "", "", "book.WK1"},
      {"output with its own value", {"-o", "sub/b.wks", "sales", "/c=1,7"}, 0, "", "", "sub/b.wks"},
      {"a file named like an option", {"--", "--help", "/c=1"}, 0, "", "", "--help.wk1"},
      {"-c= is a column list", {"sales", "-c=1,7"}, 0, "", "", "sales.wk1"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/sales.prn", Report);
    WriteFileBytes(dir + "/--help.prn", Report);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    RunResult r = RunZelvora(c.Args, dir);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Out << r.Err;
    EXPECT_EQ(r.Out.substr(0, c.Out.size()), c.Out);
    EXPECT_EQ(r.Err, c.Err);
    if (c.Written) {
      EXPECT_TRUE(FileExists(dir + "/" + c.Written));
      EXPECT_NE(r.Out.find(std::string("  ") + c.Written + " file written"), std::string::npos)
          << r.Out;
    } else {
      EXPECT_FALSE(FileExists(dir + "/sales.wk1"));
    }
  }
}

TEST(Options, HelpNamesEveryOptionAndTheSettingsFile) {
  RunResult r = RunZelvora({"--help"}, MakeTempDir());
  for (const char* text : {"--output", "--form", "--help", "--version", "/c=", "zelvora.cnf"})
    EXPECT_NE(r.Out.find(text), std::string::npos) << text;
}

// A name longer than 60 characters is opened whole: a file named by its
// first 60 characters is another file.
TEST(Options, APathOfAnyLengthOpensThatFile) {
  std::string dir = MakeTempDir();
  std::string deep = "reports-2024/quarterly/region-north";
  ASSERT_EQ(system(("mkdir -p '" + dir + "/" + deep + "'").c_str()), 0);
  std::string name = deep + "/summary-final-2024.prn";  // 58 characters here
  std::string path = dir + "/" + name;
  ASSERT_GT(path.size(), 60u);
  WriteFileBytes(path, Report);
  WriteFileBytes(path.substr(0, 60), "the wrong file\r\n");
  RunResult r = RunZelvora({path, "/c=1,6"}, dir);
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  std::string sheet = ReadFileBytes(dir + "/" + deep + "/summary-final-2024.wk1");
  EXPECT_NE(sheet.find("North"), std::string::npos);
  EXPECT_EQ(sheet.find("wrong"), std::string::npos);
}

// A forgotten "/c=" is an error, not a list that silently loses its first border.
TEST(Options, AColumnListWithoutItsPrefixIsAnError) {
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/sales.prn", Report);
  RunResult r = RunZelvora({"sales.prn", "12,29"}, dir);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Out.find("Error found in Command Line : 12,29\n"), std::string::npos) << r.Out;
  EXPECT_FALSE(FileExists(dir + "/sales.wk1"));
}

// DOS print files keep upper-case names; an extensionless file opens as it is.
TEST(Options, TheDefaultExtensionInEitherCaseThenTheNameAsGiven) {
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/SALES.PRN", Report);
  WriteFileBytes(dir + "/plain", Report);
  ASSERT_EQ(mkdir((dir + "/v1.0").c_str(), 0755), 0);
  WriteFileBytes(dir + "/v1.0/sales.prn", Report);
  EXPECT_EQ(RunZelvora({"SALES", "/c=1,6"}, dir).ExitCode, 0);
  EXPECT_TRUE(FileExists(dir + "/SALES.wk1"));
  EXPECT_EQ(RunZelvora({"plain", "/c=1,6"}, dir).ExitCode, 0);
  EXPECT_TRUE(FileExists(dir + "/plain.wk1"));
  EXPECT_EQ(RunZelvora({"v1.0/sales", "/c=1,6"}, dir).ExitCode, 0);
  EXPECT_TRUE(FileExists(dir + "/v1.0/sales.wk1"));
  RunResult r = RunZelvora({"nothing", "/c=1,6"}, dir);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Out.find("\nnothing.prn file was not found\n"), std::string::npos) << r.Out;
}

TEST(Options, StandardInputIsAPrintFile) {
  std::string dir = MakeTempDir();
  RunResult r = RunZelvora({"-", "-o", "piped.wk1", "/c=1,6"}, dir, Report);
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_NE(ReadFileBytes(dir + "/piped.wk1").find("North"), std::string::npos);
  EXPECT_EQ(RunZelvora({"-"}, dir, Report).ExitCode, 2);
}

// The proposal on the command line: printed whole as a command, or used.
TEST(Options, GuessAndAutoUseTheProposedBorders) {
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/SALES.PRN",
                 ReadFileBytes(std::string(ZELVORA_SOURCE_DIR) + "/examples/SALES.PRN"));
  WriteFileBytes(dir + "/my sales.prn", ReadFileBytes(dir + "/SALES.PRN"));
  RunResult guess = RunZelvora({"SALES.PRN", "--guess"}, dir);
  EXPECT_EQ(guess.ExitCode, 0);
  EXPECT_EQ(guess.Out, "zelvora SALES.PRN /c=1,12,29,36,51,63\n");
  EXPECT_EQ(RunZelvora({"--guess", "my sales"}, dir).Out,
            "zelvora 'my sales.prn' /c=1,12,29,36,51,63\n");
  EXPECT_EQ(RunZelvora({"nothing", "--guess"}, dir).ExitCode, 1);
  RunResult none = RunZelvora({"--guess"}, dir);
  EXPECT_EQ(none.ExitCode, 2);
  EXPECT_EQ(none.Err, "zelvora: --guess needs a FILE (try 'zelvora --help')\n");

  RunResult automatic = RunZelvora({"SALES.PRN", "/c=auto"}, dir);
  EXPECT_EQ(automatic.ExitCode, 0);
  EXPECT_NE(automatic.Out.find("  Loading file SALES.PRN\n\n  Column list /c=1,12,29,36,51,63\n\n"
                               "  Writing Spreadsheet\n"),
            std::string::npos)
      << automatic.Out;
  std::string bySheet = ReadFileBytes(dir + "/SALES.wk1");
  ASSERT_EQ(RunZelvora({"SALES.PRN", "/c=1,12,29,36,51,63"}, dir).ExitCode, 0);
  EXPECT_TRUE(SameBytes(ReadFileBytes(dir + "/SALES.wk1"), bySheet));
}

}  // namespace
