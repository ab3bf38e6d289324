// The proposal's one pass over the bytes of each line. The counts of a block
// of lines are kept a byte a column, and a line is read in whole chunks of
// sixteen columns, so that the compiler counts a chunk in one vector. Only
// two counts are kept a column: where a word ends, and which columns join
// their neighbour, follow from how many lines fill a column and how many
// begin a word there.
#include "sheet/proposescan.h"

#include <array>
#include <bit>
#include <cstring>

constexpr int Chunk = 16;
constexpr int PaddedWidthOf = 256;  // a line of 255 and a blank after it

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
  // The blanks at the end of the last word of eight at once: the last byte
  // is its highest (the words are read little-endian).
  if (end >= 8 && std::endian::native == std::endian::little)
    return end - size_t(std::countl_zero(EightBytes(text.data() + end - 8) ^ Blanks)) / 8;
  while (end > 0 && text[end - 1] == ' ') end--;
  return end;
}

// The hash of a line: each byte times a weight of its own column, summed as
// the line is counted (sixteen products at a time); two texts that differ in
// one byte never hash alike. A line is hashed only to find repeats. The
// weights are odd and below 2^14, so that 256 columns of bytes do not
// overflow the sum.
constexpr std::array<int16_t, PaddedWidthOf> HashWeightsOf() {
  std::array<int16_t, PaddedWidthOf> of{};
  uint64_t z = 0x9E3779B97F4A7C15u;
  for (int16_t& weight : of) {
    z += 0x9E3779B97F4A7C15u;
    uint64_t x = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    weight = int16_t(((x ^ (x >> 27)) & 0x3FFF) | 1);
  }
  return of;
}
inline constexpr std::array<int16_t, PaddedWidthOf> HashWeights = HashWeightsOf();

// The sum and the length mixed, so that every bit of the hash depends on
// both.
static uint32_t MixHash(int32_t sum, size_t end) {
  uint64_t h = (uint64_t(uint32_t(sum)) | uint64_t(end) << 32) * 0x9E3779B97F4A7C15u;
  return uint32_t(h >> 32);
}

// The counts of a block of lines, a byte a column; added into the totals
// before a byte could overflow.
constexpr int BlockLines = 255;
constexpr int PaddedWidth = PaddedWidthOf;

struct BlockCounts {
  uint8_t Filled[PaddedWidth];
  uint8_t WordStart[PaddedWidth];
  int Lines;
};

// A line as the loops below read it: At[0] a blank, then the line, then
// blanks to the end of its last chunk.
struct PaddedLine {
  uint8_t At[PaddedWidth + Chunk];
};

// Copied a chunk at a time, the last chunk ending at the line's end (over
// the one before it): a copy of a length not known takes longer than the
// scan of a chunk.
static int PadLine(const char* text, size_t end, PaddedLine& line) {
  line.At[0] = ' ';
  if (end >= size_t(Chunk)) {
    for (size_t k = 0; k + Chunk <= end; k += Chunk) std::memcpy(line.At + 1 + k, text + k, Chunk);
    std::memcpy(line.At + 1 + end - Chunk, text + end - Chunk, Chunk);
  } else {
    for (size_t k = 0; k < end; k++) line.At[1 + k] = uint8_t(text[k]);
  }
  std::memset(line.At + 1 + end, ' ', Chunk);
  return int(end + Chunk - 1) / Chunk;
}

// The columns of a line, the filled ones and the word starts, counted in the
// block; its digits and letters, and the sum of its hash. & rather than &&:
// no branch in the loop; __restrict: the line is not part of the block. The
// width is a whole number of chunks, so that the loop runs in whole vectors.
static void CountLine(const uint8_t* __restrict p, int width, BlockCounts& __restrict block,
                      int& digits, int& letters, int32_t& sum) {
  int32_t s = 0;
  // Bytes: a line holds at most 255 of either, and bytes add sixteen at a time.
  uint8_t d = 0, l = 0;
  for (int c = 0; c < width; c++) {
    uint8_t ch = p[c + 1];
    uint8_t filled = ch != ' ';
    d = uint8_t(d + (uint8_t(ch - '0') < 10));
    l = uint8_t(l + (uint8_t((ch | 0x20) - 'a') < 26));
    block.Filled[c] += filled;
    block.WordStart[c] += filled & (p[c] == ' ');
    s += int32_t(ch) * HashWeights[size_t(c)];
  }
  sum = s;
  digits = d;
  letters = l;
}

static void TakeChunk(const uint8_t* __restrict p, int at, BlockCounts& __restrict block) {
  for (int k = 0; k < Chunk; k++) {
    uint8_t filled = p[at + k + 1] != ' ';
    block.Filled[at + k] += filled;
    block.WordStart[at + k] += filled & (p[at + k] == ' ');
  }
}

static void UncountChunk(const uint8_t* __restrict p, int at, BlockCounts& __restrict block) {
  for (int k = 0; k < Chunk; k++) {
    uint8_t filled = p[at + k + 1] != ' ';
    block.Filled[at + k] = uint8_t(block.Filled[at + k] - filled);
    block.WordStart[at + k] = uint8_t(block.WordStart[at + k] - (filled & (p[at + k] == ' ')));
  }
}

// The block added into counts, or taken out of them.
static void AddBlock(BlockCounts& block, ColumnCounts& counts, int32_t sign) {
  for (int c = 0; c < Columns; c++) {
    counts.Filled[c] += sign * block.Filled[c];
    counts.WordStart[c] += sign * block.WordStart[c];
  }
  std::memset(&block, 0, sizeof block);
}

// A rule's columns joined to the one before; content lines are counted by
// the block, and rules are few.
static void CountRuleJoins(const PaddedLine& line, size_t end, int32_t* joined) {
  for (size_t c = 1; c < end; c++) joined[c] += (line.At[c + 1] != ' ') & (line.At[c] != ' ');
}

// One pass over the bytes of the line: its classes, and the counts of its
// columns in the block (a rule's only in joined).
static void ScanLine(std::string_view text, LineFacts& facts, uint32_t& hash, BlockCounts& block,
                     int32_t* joined) {
  size_t end = TextEnd(text);
  facts = LineFacts{BlankLine, uint8_t(end), 0};
  hash = 0;
  if (end == 0) return;
  PaddedLine padded;
  int chunks = PadLine(text.data(), end, padded);
  int digits, letters;
  int32_t sum;
  CountLine(padded.At, chunks * Chunk, block, digits, letters, sum);
  // A line of dashes, equals signs or box characters holds no value.
  if (!digits && !letters) {
    facts.Kind = RuleLine;
    for (int k = 0; k < chunks; k++) UncountChunk(padded.At, k * Chunk, block);
    CountRuleJoins(padded, end, joined);
    return;
  }
  facts.Kind = ContentLine;
  facts.Flags = uint16_t((digits ? DigitFlag : 0) | (letters ? LetterFlag : 0) |
                         (letters >= 3 * digits ? WordyFlag : 0));
  hash = MixHash(sum, end);
}

long TakeOutLines(const ProposalWork& work, uint16_t any, uint16_t none, ColumnCounts& counts) {
  long taken = 0;
  BlockCounts block;
  std::memset(&block, 0, sizeof block);
  PaddedLine padded;
  for (long i = 0; i < work.Count; i++) {
    const LineFacts& f = work.Facts[size_t(i)];
    if (f.Kind != ContentLine || !(f.Flags & any) || (f.Flags & none)) continue;
    int chunks = PadLine(work.Lines[i].data(), f.End, padded);
    for (int k = 0; k < chunks; k++) TakeChunk(padded.At, k * Chunk, block);
    taken++;
    if (++block.Lines == BlockLines) AddBlock(block, counts, -1);
  }
  AddBlock(block, counts, -1);
  return taken;
}

void ScanReportLines(ProposalWork& work) {
  std::memset(&work.All, 0, sizeof work.All);
  std::memset(work.Joined, 0, sizeof work.Joined);
  work.Hashes.resize(size_t(work.Count));
  BlockCounts block;
  std::memset(&block, 0, sizeof block);
  for (long i = 0; i < work.Count; i++) {
    ScanLine(work.Lines[i], work.Facts[size_t(i)], work.Hashes[size_t(i)], block, work.Joined);
    if (++block.Lines == BlockLines) AddBlock(block, work.All, 1);
  }
  AddBlock(block, work.All, 1);
  // A content line joins a column to the one before where it fills it and
  // no word begins there.
  for (int c = 0; c < Columns; c++) work.Joined[c] += work.All.Filled[c] - work.All.WordStart[c];
}
