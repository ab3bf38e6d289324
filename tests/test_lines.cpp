// The line store: appending, the links both ways, failed allocations and
// freeing.
#include <malloc.h>

#include <string>
#include <vector>

#include "app/state.h"
#include "load/lines.h"
#include "support/support.h"

namespace {

class LinesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgram(); }
  void TearDown() override {
    if (FirstLine) FreeLines();
  }

  // Appends the texts in order; the records that came back, none for a failure.
  std::vector<LineRec*> Append(const std::vector<std::string>& texts) {
    std::vector<LineRec*> made;
    LineRec* last = nullptr;
    int16_t no = 1;
    for (const std::string& t : texts) {
      LineRec* line = AppendLine(t, no, last);
      made.push_back(line);
      if (!line) break;
      last = line;
      no++;
    }
    return made;
  }
};

TEST_F(LinesTest, AppendedLinesAreLinkedBothWaysInOrder) {
  std::vector<LineRec*> made = Append({"first", "", "third"});
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(FirstLine, made[0]);
  EXPECT_EQ(made[0]->Prev, nullptr);
  EXPECT_EQ(made[1]->Prev, made[0]);
  EXPECT_EQ(made[2]->Prev, made[1]);
  EXPECT_EQ(made[2]->Next, nullptr);
  EXPECT_EQ(made[2]->LineNo, 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "", "third"}));
  TopLine = made[1];
  EXPECT_EQ(LineListFault(), nullptr);
}

TEST_F(LinesTest, TextKeepsItsFirst255Characters) {
  std::string long_text(300, 'x');
  long_text[254] = 'y';
  Append({long_text});
  ASSERT_NE(FirstLine, nullptr);
  EXPECT_EQ(FirstLine->Text.Len, 255);
  EXPECT_EQ(FirstLine->Text.Chars[254], 'y');
}

TEST_F(LinesTest, ShortAndLongLinesTakeRecordsOfTheSameSize) {
  std::vector<LineRec*> made = Append({"", std::string(255, 'x')});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_GE(sizeof(LineRec), 2 * sizeof(LineRec*) + sizeof(int16_t) + 256);
  EXPECT_EQ(malloc_usable_size(made[0]), malloc_usable_size(made[1]));
  EXPECT_GE(malloc_usable_size(made[0]), sizeof(LineRec));
}

TEST_F(LinesTest, FailedAllocationLeavesTheListAsItWas) {
  FailLineAllocationAt = 3;
  std::vector<LineRec*> made = Append({"a", "b", "c", "d"});
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[2], nullptr);
  EXPECT_TRUE(OutOfMemory);
  EXPECT_EQ(made[1]->Next, nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LineListFault(), nullptr);
  // The seam fails one allocation only.
  EXPECT_NE(AppendLine("c", 3, made[1]), nullptr);
}

TEST_F(LinesTest, FailedFirstAllocationLeavesNoList) {
  FailLineAllocationAt = 1;
  EXPECT_EQ(AppendLine("a", 1, nullptr), nullptr);
  EXPECT_EQ(FirstLine, nullptr);
  EXPECT_TRUE(OutOfMemory);
}

TEST_F(LinesTest, FreeLinesEmptiesTheList) {
  Append({"a", "b", "c"});
  TopLine = FirstLine->Next;
  FreeLines();
  EXPECT_EQ(FirstLine, nullptr);
  EXPECT_EQ(TopLine, nullptr);
  // A new list starts afresh; the leak checker of the sanitizer build sees
  // whether the old records were released.
  Append({"x"});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"x"}));
}

TEST_F(LinesTest, FaultFinderNamesABrokenList) {
  std::vector<LineRec*> made = Append({"a", "b", "c"});
  made[2]->Prev = made[0];
  EXPECT_NE(LineListFault(), nullptr);
  made[2]->Prev = made[1];
  made[2]->LineNo = 4;
  EXPECT_NE(LineListFault(), nullptr);
  made[2]->LineNo = 3;
  LineRec stranger{};
  TopLine = &stranger;
  EXPECT_NE(LineListFault(), nullptr);
  TopLine = nullptr;
  EXPECT_EQ(LineListFault(), nullptr);
}

}  // namespace
