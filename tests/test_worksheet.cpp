// The worksheet records byte by byte, as a reader of the file sees them.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "console/process.h"
#include "sheet/float48.h"
#include "sheet/worksheet.h"
#include "support/support.h"

namespace {

const char* const Wk1Beginning = "00 00 02 00 06 04";
const char* const EndRecordBytes = "01 00 01 00 1A";

Float48 F48(const char* hex) {
  std::string b = Hex(hex);
  Float48 v;
  std::memcpy(v.Bytes, b.data(), 6);
  return v;
}

Float48 Decimal(const char* digits, int places, bool negative = false) {
  Float48 v;
  EXPECT_EQ(DecimalToFloat48(digits, places, negative, v), DecimalInRange) << digits;
  return v;
}

class Worksheet : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgram();
    MemorySink = nullptr;
    dir = MakeTempDir();
  }
  std::string dir;
};

// One record between the beginning and the end record of a .wk1 file.
struct RecordCase {
  const char* Name;
  void (*Write)();
  const char* Bytes;
};

const RecordCase RecordCases[] = {
    {"column width, column 2, width 11", [] { WriteColumnWidth(2, 11); }, "08 00 03 00 02 00 0B"},
    {"column width 0 and a column above 255", [] { WriteColumnWidth(300, 0); },
     "08 00 03 00 2C 01 00"},
    {"integer 0, column 0, row 3, format 0x40", [] { WriteIntegerCell(3, 0, 0, 0x40); },
     "0D 00 07 00 40 00 00 03 00 00 00"},
    {"integer -2, row before column in the arguments, column before row in the body",
     [] { WriteIntegerCell(300, 258, -2, 0x00); }, "0D 00 07 00 00 02 01 2C 01 FE FF"},
    {"number 1.5, column 2, row 0, one place, comma",
     [] { WriteNumberCell(0, 2, Decimal("15", 1), 1, 0x40); },
     "0E 00 0D 00 41 02 00 00 00 00 00 00 00 00 00 F8 3F"},
    {"number -12", [] { WriteNumberCell(1, 0, Decimal("12", 0, true), 0, 0x00); },
     "0E 00 0D 00 00 00 00 01 00 00 00 00 00 00 00 28 C0"},
    {"number one tenth cut to 40 bits",
     [] { WriteNumberCell(0, 0, F48("7D CC CC CC CC 4C"), 1, 0x00); },
     "0E 00 0D 00 01 00 00 00 00 00 80 99 99 99 99 B9 3F"},
    {"more than 15 places keep the display type",
     [] { WriteNumberCell(0, 0, F48("81 00 00 00 00 00"), 20, 0x40); },
     "0E 00 0D 00 4F 00 00 00 00 00 00 00 00 00 00 F0 3F"},
    {"label of blanks only, left, column 1, row 0", [] { WriteLabelCell(0, 1, "     ", '\''); },
     "0F 00 07 00 00 01 00 00 00 27 00"},
    {"empty label, centre", [] { WriteLabelCell(0, 0, "", '^'); },
     "0F 00 07 00 00 00 00 00 00 5E 00"},
    {"label trimmed of outer blanks only", [] { WriteLabelCell(2, 0, "  Net  sales  ", '\''); },
     "0F 00 11 00 00 00 00 02 00 27 4E 65 74 20 20 73 61 6C 65 73 00"},
    {"a tab is not a blank; other bytes unchanged", [] { WriteLabelCell(0, 0, "\t\x82x\t ", '"'); },
     "0F 00 0B 00 00 00 00 00 00 22 09 82 78 09 00"},
};

TEST_F(Worksheet, EachRecordKindByteForByte) {
  for (const RecordCase& c : RecordCases) {
    SCOPED_TRACE(c.Name);
    std::string path = dir + "/t.wk1";
    ASSERT_EQ(OpenWorksheet(path), 0);
    EXPECT_FALSE(WriteFailed);
    c.Write();
    EXPECT_FALSE(WriteFailed);
    CloseWorksheet();
    EXPECT_FALSE(WriteFailed);
    EXPECT_EQ(WorksheetFile.Fd, -1);
    std::string expected = Hex(Wk1Beginning) + Hex(c.Bytes) + Hex(EndRecordBytes);
    EXPECT_TRUE(SameBytes(expected, ReadFileBytes(path)));
  }
}

TEST_F(Worksheet, LongestLabelIs266Bytes) {
  std::string text(255, 'x');
  std::string path = dir + "/long.wk1";
  ASSERT_EQ(OpenWorksheet(path), 0);
  WriteLabelCell(0, 0, text, '\'');
  CloseWorksheet();
  std::string expected = Hex(Wk1Beginning) + Hex("0F 00 06 01 00 00 00 00 00 27") + text +
                         std::string(1, '\0') + Hex(EndRecordBytes);
  EXPECT_TRUE(SameBytes(expected, ReadFileBytes(path)));
}

TEST_F(Worksheet, VersionFollowsTheThirdCharacterOfTheExtension) {
  struct {
    const char* Name;
    const char* Beginning;
  } const cases[] = {
      {"SALES.wk1", Wk1Beginning},          {"SALES.wks", "00 00 02 00 04 04"},
      {"SALES.WK1", Wk1Beginning},          {"SALES.xy1", Wk1Beginning},
      {"SALES.WKS", "00 00 02 00 04 04"},   {"SALES", Wk1Beginning},
      {"SALES.wks.1", "00 00 02 00 04 04"}, {"A.wk", Wk1Beginning},
      {"d.x/R.wks", "00 00 02 00 04 04"},   {"d.x/R", Wk1Beginning},
  };
  ASSERT_EQ(mkdir((dir + "/d.x").c_str(), 0755), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path = dir + "/" + c.Name;
    ASSERT_EQ(OpenWorksheet(path), 0);
    CloseWorksheet();
    EXPECT_TRUE(SameBytes(Hex(c.Beginning) + Hex(EndRecordBytes), ReadFileBytes(path)));
  }
}

TEST_F(Worksheet, AnExistingFileIsReplaced) {
  std::string path = dir + "/old.wk1";
  WriteFileBytes(path, std::string(100, 'z'));
  ASSERT_EQ(OpenWorksheet(path), 0);
  CloseWorksheet();
  EXPECT_TRUE(SameBytes(Hex(Wk1Beginning) + Hex(EndRecordBytes), ReadFileBytes(path)));
}

TEST_F(Worksheet, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  EXPECT_EQ(OpenWorksheet(dir + "/missing/t.wk1"), ErrPathNotFound);
  EXPECT_FALSE(WriteFailed);
  EXPECT_EQ(WorksheetFile.Fd, -1);
  EXPECT_NE(OpenWorksheet(dir), 0) << "a directory";
  EXPECT_FALSE(FileExists(dir + "/missing"));
}

// Full disk: a file-size limit, set in the child process of a death test.
void LimitFileSize(rlim_t bytes) {
  struct rlimit rl = {bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &rl);
}

// The limit lets through the beginning record and three bytes of the next.
[[noreturn]] void WriteNumberOnFullDisk(const std::string& path) {
  LimitFileSize(9);
  if (OpenWorksheet(path) != 0 || WriteFailed) _exit(1);
  WriteNumberCell(0, 0, F48("81 00 00 00 00 00"), 0, 0);
  if (!WriteFailed || WorksheetFile.Fd < 0) _exit(2);
  CloseWorksheet();
  _exit(WriteFailed && WorksheetFile.Fd < 0 ? 0 : 3);
}

[[noreturn]] void CloseOnFullDisk(const std::string& path) {
  LimitFileSize(8);
  if (OpenWorksheet(path) != 0) _exit(1);
  CloseWorksheet();
  _exit(WriteFailed && WorksheetFile.Fd < 0 ? 0 : 2);
}

TEST_F(Worksheet, AShortWriteKeepsThePartialRecordAndSetsWriteFailed) {
  std::string path = dir + "/full.wk1";
  EXPECT_EXIT(WriteNumberOnFullDisk(path), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(SameBytes(Hex(Wk1Beginning) + Hex("0E 00 0D"), ReadFileBytes(path)));
}

TEST_F(Worksheet, AShortEndRecordStillClosesTheFile) {
  std::string path = dir + "/end.wk1";
  EXPECT_EXIT(CloseOnFullDisk(path), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(SameBytes(Hex(Wk1Beginning) + Hex("01 00"), ReadFileBytes(path)));
}

TEST_F(Worksheet, AWriteErrorEndsTheProgramWithItsNumber) {
  std::string path = dir + "/ro";
  WriteFileBytes(path, "");
  EXPECT_EXIT(
      {
        WorksheetFile.Fd = open(path.c_str(), O_RDONLY);  // every write fails with EBADF
        WriteColumnWidth(0, 8);
      },
      ::testing::ExitedWithCode(ErrInvalidHandle), "Runtime error 6");
  EXPECT_EXIT(CloseWorksheet(), ::testing::ExitedWithCode(ErrFileNotOpen), "Runtime error 103");
}

TEST(EncodeDouble, ExactBitForBit) {
  struct {
    const char* Float48;
    const char* Double;
  } const cases[] = {
      {"81 00 00 00 00 00", "00 00 00 00 00 00 F0 3F"},  // 1
      {"84 00 00 00 00 C0", "00 00 00 00 00 00 28 C0"},  // -12
      {"7D CC CC CC CC 4C", "00 80 99 99 99 99 B9 3F"},  // 0.1 cut, not the double nearest 0.1
      {"69 E5 D5 94 BF 56", "00 A0 BC 9A F2 D7 7A 3E"},  // 1.0E-7 cut
      {"01 00 00 00 00 00", "00 00 00 00 00 00 F0 37"},  // 2^-128, the smallest
      {"FF FF FF FF FF 7F", "00 E0 FF FF FF FF DF 47"},  // just below 2^127, the largest
      {"FF FF FF FF FF FF", "00 E0 FF FF FF FF DF C7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Float48);
    uint8_t out[8];
    EncodeDouble(F48(c.Float48), out);
    EXPECT_TRUE(SameBytes(Hex(c.Double), std::string_view(reinterpret_cast<char*>(out), 8)));
  }
}

}  // namespace
