// The proposal's one pass over the bytes of each line. The counts of a block
// of lines are kept a byte a column and the loops run over a fixed width, so
// that the compiler counts sixteen columns or more at a time.
#include "sheet/proposescan.h"

#include <cstring>

static uint64_t EightBytes(const void* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Trailing blanks passed over eight at a time: lines are often padded.
static size_t TextEnd(std::string_view text) {
  constexpr uint64_t Blanks = 0x2020202020202020u;
  size_t end = text.size() < size_t(Columns) ? text.size() : size_t(Columns);
  while (end >= 8 && EightBytes(text.data() + end - 8) == Blanks) end -= 8;
  while (end > 0 && text[end - 1] == ' ') end--;
  return end;
}

// Eight bytes a step: a line is hashed once, and only to find repeats.
static uint32_t HashText(const uint8_t* s, size_t n) {
  uint64_t h = n * 0x9E3779B97F4A7C15u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w = EightBytes(s + i);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  std::memcpy(&w, s + i, n - i);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53u;
  return uint32_t(h ^ (h >> 29));
}

// The counts of a block of lines, a byte a column, so that sixteen columns
// are counted at a time; added into the totals before a byte could overflow.
constexpr int BlockLines = 255;
constexpr int PaddedWidth = 256;  // a line of 255 and a blank after it

struct BlockCounts {
  uint8_t Filled[PaddedWidth];
  uint8_t WordStart[PaddedWidth];
  uint8_t WordEnd[PaddedWidth];
  uint8_t Joined[PaddedWidth];
  int Lines;
};

// A line as the loops below read it: At[0] a blank, then the line, then
// blanks to the end. Each loop runs over a fixed 64, 128, 192 or 256 columns
// (the fewest that hold the line), so that it runs in whole vectors.
struct PaddedLine {
  uint8_t At[PaddedWidth + 2];
};

static void PadLine(const char* text, size_t end, PaddedLine& line) {
  line.At[0] = ' ';
  std::memcpy(line.At + 1, text, end);
  std::memset(line.At + 1 + end, ' ', sizeof line.At - 1 - end);
}

template <int N>
static void CountClasses(const uint8_t* __restrict p, int& digits, int& letters) {
  int d = 0, l = 0;
  for (int i = 1; i <= N; i++) {
    d += uint8_t(p[i] - '0') < 10;
    l += uint8_t((p[i] | 0x20) - 'a') < 26;
  }
  digits = d;
  letters = l;
}

// & rather than &&: no branch in the loops; __restrict: the line is not part
// of the block, so no check between them is needed either.
template <int N>
static void CountJoins(const uint8_t* __restrict p, BlockCounts& __restrict block) {
  for (int i = 0; i < N; i++) block.Joined[i] += (p[i + 1] != ' ') & (p[i] != ' ');
}

template <int N>
static void CountFills(const uint8_t* __restrict p, BlockCounts& __restrict block) {
  for (int i = 0; i < N; i++) {
    bool filled = p[i + 1] != ' ';
    block.Filled[i] += filled;
    block.WordStart[i] += filled & (p[i] == ' ');
    block.WordEnd[i] += filled & (p[i + 2] == ' ');
  }
}

template <int N>
static void ScanPadded(const uint8_t* p, LineFacts& facts, BlockCounts& block) {
  int digits, letters;
  CountClasses<N>(p, digits, letters);
  // A line of dashes, equals signs or box characters holds no value.
  facts.Kind = digits || letters ? ContentLine : RuleLine;
  facts.Flags = uint16_t((digits ? DigitFlag : 0) | (letters ? LetterFlag : 0) |
                         (letters >= 3 * digits ? WordyFlag : 0));
  CountJoins<N>(p, block);
  if (facts.Kind == ContentLine) CountFills<N>(p, block);
}

static void CountFills(const PaddedLine& line, size_t end, BlockCounts& block) {
  if (end < 64)
    CountFills<64>(line.At, block);
  else if (end < 128)
    CountFills<128>(line.At, block);
  else if (end < 192)
    CountFills<192>(line.At, block);
  else
    CountFills<PaddedWidth>(line.At, block);
}

// The block added into counts (and joined, when given), or taken out of them.
// inline: without it GCC calls one general copy from the scan; inlined there,
// where joined is given and the sign is 1, it takes fewer instructions.
static inline void AddBlock(BlockCounts& block, ColumnCounts& counts, int32_t* joined,
                            int32_t sign) {
  for (int c = 0; c < Columns; c++) {
    counts.Filled[c] += sign * block.Filled[c];
    counts.WordStart[c] += sign * block.WordStart[c];
    counts.WordEnd[c] += sign * block.WordEnd[c];
    if (joined) joined[c] += sign * block.Joined[c];
  }
  std::memset(&block, 0, sizeof block);
}

// One pass over the bytes of the line: its classes, and the counts of its
// columns in the block.
static void ScanLine(std::string_view text, LineFacts& facts, BlockCounts& block) {
  size_t end = TextEnd(text);
  facts = LineFacts{BlankLine, uint8_t(end), 0, 0, 0};
  if (end == 0) return;
  PaddedLine padded;
  PadLine(text.data(), end, padded);
  if (end < 64)
    ScanPadded<64>(padded.At, facts, block);
  else if (end < 128)
    ScanPadded<128>(padded.At, facts, block);
  else if (end < 192)
    ScanPadded<192>(padded.At, facts, block);
  else
    ScanPadded<PaddedWidth>(padded.At, facts, block);
  if (facts.Kind == ContentLine) facts.Hash = HashText(padded.At + 1, end);
}

void TakeOutLines(const ProposalWork& work, uint16_t any, uint16_t none, ColumnCounts& counts) {
  BlockCounts block;
  std::memset(&block, 0, sizeof block);
  PaddedLine padded;
  for (long i = 0; i < work.Count; i++) {
    const LineFacts& f = work.Facts[size_t(i)];
    if (f.Kind != ContentLine || !(f.Flags & any) || (f.Flags & none)) continue;
    PadLine(work.Lines[i].data(), f.End, padded);
    CountFills(padded, f.End, block);
    if (++block.Lines == BlockLines) AddBlock(block, counts, nullptr, -1);
  }
  AddBlock(block, counts, nullptr, -1);
}

void ScanReportLines(ProposalWork& work) {
  std::memset(&work.All, 0, sizeof work.All);
  std::memset(work.Joined, 0, sizeof work.Joined);
  BlockCounts block;
  std::memset(&block, 0, sizeof block);
  for (long i = 0; i < work.Count; i++) {
    ScanLine(work.Lines[i], work.Facts[size_t(i)], block);
    if (++block.Lines == BlockLines) AddBlock(block, work.All, work.Joined, 1);
  }
  AddBlock(block, work.All, work.Joined, 1);
}
