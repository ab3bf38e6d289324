// Proposed field borders. The columns blank in every detail line separate the
// fields; which lines are detail lines shows in where the others stand: page
// headers repeat, titles and dates stand above the heading, totals stand under
// a rule or name themselves, group labels without digits stand at the ends of
// runs. Those lines are weighed down to nothing. A border goes where it splits
// the fewest words of them; a heading standing clear in a blank stretch names
// an empty column there. A narrow CR, DR or minus after figures is their sign,
// and single blanks inside texts do not part them.
#include "sheet/propose.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

constexpr int Columns = BorderCount;  // text column c is index c - 1 here
constexpr char ProposedMark = '|';
constexpr int MaxHeadingLines = 3;
constexpr long MaxPageTop = 4;  // lines of a page header above its first repeated line
// A column filled in at most this share of the lines (in percent) is a rare
// one; a line with a character there is not taken as a sure body line.
constexpr int RarePercent = 10;
constexpr int MaxTotalRun = 2;  // a total stands alone, or with one more line
constexpr int MaxSuffixWidth = 2;
constexpr int MaxSuffixGap = 2;
constexpr int MaxSignRoom = 3;  // " CR" after a figure

enum LineKind : uint8_t { BlankLine, RuleLine, ContentLine };

enum LineFlag : uint16_t {
  DigitFlag = 1 << 0,
  LetterFlag = 1 << 1,
  RepeatedFlag = 1 << 2,  // the same text stands elsewhere: a page header or footer
  RareKnownFlag = 1 << 3,
  RareFlag = 1 << 4,   // a character in a rare column
  ZoneFlag = 1 << 5,   // between a page header and the body, or after the body
  AheadFlag = 1 << 6,  // passed by a walk forward from a header
  BackFlag = 1 << 7,   // passed by a walk back
  TotalFlag = 1 << 8,
  PageTopFlag = 1 << 9,  // where the first page has its lines above the first repeat
  WordyFlag = 1 << 10,   // three letters or more to each digit, as headings have
  ValuesKnownFlag = 1 << 11,
  ValuesFlag = 1 << 12,  // the line holds values (HoldsValues)
};
// What each round of weighing lines finds afresh.
constexpr uint16_t RoundFlags =
    RareKnownFlag | RareFlag | ZoneFlag | AheadFlag | BackFlag | TotalFlag | PageTopFlag;

struct LineFacts {
  uint8_t Kind;
  uint8_t End;  // the length without trailing blanks
  uint16_t Flags;
  uint32_t Hash;  // of the text up to End
  uint32_t Slot;  // its entry in the table of texts
};

struct TextSlot {
  int32_t Line;  // the first line of this text; -1 for an empty entry
  int32_t Count;
};

struct Segment {
  int Start, End;  // columns filled in some detail line, blanks on both sides
};

struct SegmentList {
  int Count;
  Segment At[(Columns + 1) / 2];
};

// Of a set of content lines, for each column: how many fill it, and how many
// have a word beginning or ending in it.
struct ColumnCounts {
  int32_t Filled[Columns];
  int32_t WordStart[Columns];
  int32_t WordEnd[Columns];
};

struct ProposalWork {
  const std::string_view* Lines;
  long Count;
  std::vector<LineFacts> Facts;
  ColumnCounts All;          // every content line
  ColumnCounts Unique;       // page headers and footers left out
  ColumnCounts Detail;       // every weighed-down line left out as well
  const ColumnCounts* Kept;  // the one the fields are found in
  int32_t Joined[Columns];   // non-blank lines with non-blanks here and just before
  bool Rare[Columns];
  bool Heading[Columns];    // a non-blank in a heading line
  bool Underline[Columns];  // a non-blank in a rule under the heading, drawn column by column
  bool Underlined;
  bool NumericReport;  // most lines hold a digit, so a body line must
  long FirstBody;      // -1 when none was found
  long FirstContent;   // the first line that is not blank
  int Strictness;      // what a sure body line must show: 2 the most, 0 values only
};

/* ---------------------------------------------------------- one line -- */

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

// What each byte is: bit 0 a digit, bit 1 a letter.
static constexpr std::array<uint8_t, 256> ByteClasses() {
  std::array<uint8_t, 256> of{};
  for (int c = '0'; c <= '9'; c++) of[size_t(c)] = 1;
  for (int c = 'A'; c <= 'Z'; c++) of[size_t(c)] = of[size_t(c + 32)] = 2;
  return of;
}
static constexpr std::array<uint8_t, 256> ClassOf = ByteClasses();

// Words with a letter or digit in them: "- 1 -" holds one.
static int CountWords(std::string_view line) {
  int words = 0;
  bool worded = false;
  for (char c : line) {
    if (c == ' ') {
      words += worded;
      worded = false;
    }
    worded |= ClassOf[uint8_t(c)] != 0;
  }
  return words + worded;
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
static void AddBlock(BlockCounts& block, ColumnCounts& counts, int32_t* joined, int32_t sign) {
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

// Takes the content lines with any of the flags in any, and none of those in
// none, out of counts.
static void TakeOutLines(const ProposalWork& work, uint16_t any, uint16_t none,
                         ColumnCounts& counts) {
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

/* ------------------------------------------------------ page headers -- */

static bool SameText(const ProposalWork& work, long a, long b) {
  const LineFacts &fa = work.Facts[size_t(a)], &fb = work.Facts[size_t(b)];
  return fa.Hash == fb.Hash && fa.End == fb.End &&
         std::memcmp(work.Lines[a].data(), work.Lines[b].data(), fa.End) == 0;
}

// A text with letters that stands more than once is a page header, a page
// footer or a heading; detail lines rarely repeat whole.
static void MarkRepeats(ProposalWork& work) {
  size_t capacity = 16;
  while (capacity < size_t(work.Count) * 2) capacity *= 2;
  std::vector<TextSlot> slots(capacity, TextSlot{-1, 0});
  for (long i = 0; i < work.Count; i++) {
    LineFacts& f = work.Facts[size_t(i)];
    if (f.Kind != ContentLine || !(f.Flags & LetterFlag)) continue;
    size_t at = f.Hash & (capacity - 1);
    while (slots[at].Line >= 0 && !SameText(work, slots[at].Line, i))
      at = (at + 1) & (capacity - 1);
    if (slots[at].Line < 0) slots[at].Line = int32_t(i);
    slots[at].Count++;
    f.Slot = uint32_t(at);
  }
  for (long i = 0; i < work.Count; i++) {
    LineFacts& f = work.Facts[size_t(i)];
    if (f.Kind == ContentLine && (f.Flags & LetterFlag) && slots[f.Slot].Count >= 2)
      f.Flags |= RepeatedFlag;
  }
  TakeOutLines(work, RepeatedFlag, 0, work.Unique);
}

/* ------------------------------------------------------- body lines -- */

static bool IsLetter(char c) {
  return unsigned((c | 0x20) - 'a') < 26u;
}

// The words that make a line a total when one of its first words is one.
static constexpr std::string_view TotalWords[] = {"total", "totals", "subtotal", "sub-total",
                                                  "grand"};
constexpr int TotalWordsLookedAt = 3;

static bool IsTotalWord(std::string_view word) {
  while (!word.empty() && !IsLetter(word.front())) word.remove_prefix(1);
  while (!word.empty() && !IsLetter(word.back())) word.remove_suffix(1);
  for (std::string_view t : TotalWords) {
    bool same = word.size() == t.size();
    for (size_t k = 0; k < t.size() && same; k++) same = char(word[k] | 0x20) == t[k];
    if (same) return true;
  }
  return false;
}

static bool NamesTotal(std::string_view line) {
  size_t at = 0;
  for (int words = 0; words < TotalWordsLookedAt; words++) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return false;
    size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    if (IsTotalWord(line.substr(at, end - at))) return true;
    at = end;
  }
  return false;
}

// Runs of non-blanks two blanks or more apart.
static int CountGroups(std::string_view line) {
  int groups = 0;
  for (size_t c = 0; c < line.size(); c++)
    groups += line[c] != ' ' && (c == 0 || line[c - 1] == ' ') && (c < 2 || line[c - 2] == ' ');
  return groups;
}

static long ContentAbove(const ProposalWork& work, long i) {
  i--;
  while (i >= 0 && work.Facts[size_t(i)].Kind == BlankLine) i--;
  return i;
}

static bool IsRare(ProposalWork& work, long i) {
  LineFacts& f = work.Facts[size_t(i)];
  if (!(f.Flags & RareKnownFlag)) {
    f.Flags |= RareKnownFlag;
    const char* s = work.Lines[i].data();
    for (int c = 0; c < f.End; c++)
      if (s[c] != ' ' && work.Rare[c]) {
        f.Flags |= RareFlag;
        break;
      }
  }
  return f.Flags & RareFlag;
}

// Values in two places or more, a digit among them when most lines hold one,
// and no total named.
static bool HoldsValues(ProposalWork& work, long i) {
  if (i < 0 || i >= work.Count) return false;
  LineFacts& f = work.Facts[size_t(i)];
  if (!(f.Flags & ValuesKnownFlag)) {
    f.Flags |= ValuesKnownFlag;
    std::string_view text = work.Lines[i].substr(0, f.End);
    if (f.Kind == ContentLine && !(f.Flags & RepeatedFlag) &&
        (!work.NumericReport || (f.Flags & DigitFlag)) && CountWords(text) >= 2 &&
        !NamesTotal(text))
      f.Flags |= ValuesFlag;
  }
  return f.Flags & ValuesFlag;
}

// A sure body line: it holds values and so does the line above or below it
// (a blank line between allowed), neither has anything in a column that few
// lines fill, and it stands next to no repeated line, beside which stands the
// rest of a page header: a title with its page number, a date. In a report
// too small for that, the line alone is asked for less (Strictness).
static bool IsBodyLine(ProposalWork& work, long i) {
  if (!HoldsValues(work, i) || (work.Strictness > 0 && IsRare(work, i))) return false;
  for (long next : {i - 1, i + 1})
    if (next >= 0 && next < work.Count && (work.Facts[size_t(next)].Flags & RepeatedFlag))
      return false;
  if (work.Strictness < 2) return true;
  long above = ContentAbove(work, i), below = i + 1;
  while (below < work.Count && work.Facts[size_t(below)].Kind == BlankLine) below++;
  return (HoldsValues(work, above) && !IsRare(work, above)) ||
         (HoldsValues(work, below) && !IsRare(work, below));
}

// The lines with digits next to a body line, with no blank line, rule or
// heading between, belong to the body, whatever columns they fill.
static void KeepRunWithBody(ProposalWork& work, long from, int step) {
  for (long i = from; i >= 0 && i < work.Count; i += step) {
    LineFacts& f = work.Facts[size_t(i)];
    if (f.Kind != ContentLine || (f.Flags & (RepeatedFlag | PageTopFlag)) || !(f.Flags & DigitFlag))
      return;
    f.Flags &= uint16_t(~ZoneFlag);
  }
}

// The last line of a page header: the rule under the heading, or in a report
// of figures the heading itself (a line of words in two places or more).
static bool EndsHeader(const ProposalWork& work, long i) {
  const LineFacts& f = work.Facts[size_t(i)];
  if (f.Kind == RuleLine) {
    long above = ContentAbove(work, i);
    return above >= 0 && work.Facts[size_t(above)].Kind == ContentLine &&
           (work.Facts[size_t(above)].Flags & WordyFlag);
  }
  return work.NumericReport && f.Kind == ContentLine && (f.Flags & WordyFlag) &&
         CountGroups(work.Lines[i].substr(0, f.End)) >= 2;
}

// The lines between the end of a page header and the first sure body line
// below it are body lines, whatever columns they fill. The first line of the
// file is the first page's title, never the end of its header.
static void KeepBelowHeader(ProposalWork& work, long from, long body) {
  long end = body - 1;
  while (end >= from && end > work.FirstContent && !EndsHeader(work, end)) end--;
  if (end < from || end <= work.FirstContent) return;
  for (long i = end + 1; i < body; i++)
    if (!(work.Facts[size_t(i)].Flags & (RepeatedFlag | PageTopFlag)))
      work.Facts[size_t(i)].Flags &= uint16_t(~ZoneFlag);
}

// From a page header (or an end of the file) to the nearest body line: the
// title, date, heading and total lines there are weighed down. A walk stops
// where an earlier one in its direction went on, so each line is passed once.
static long WalkZone(ProposalWork& work, long from, int step, uint16_t walked) {
  for (long i = from; i >= 0 && i < work.Count; i += step) {
    LineFacts& f = work.Facts[size_t(i)];
    if (f.Flags & walked) return -1;
    if (IsBodyLine(work, i)) {
      KeepRunWithBody(work, i - step, -step);
      if (step > 0) KeepBelowHeader(work, from, i);
      return i;
    }
    f.Flags |= walked | ZoneFlag;
  }
  return -1;
}

// The form feeds are gone, so a page shows where its header repeats. The
// lines the first page has above its first repeated line (a title with the
// page number in it, a date) stand above every later copy of that line too.
static void MarkPageTops(ProposalWork& work) {
  long first = 0;
  while (first < work.FirstBody && !(work.Facts[size_t(first)].Flags & RepeatedFlag)) first++;
  if (first >= work.FirstBody || first > MaxPageTop) return;
  for (long i = first + 1; i < work.Count; i++) {
    if (!(work.Facts[size_t(i)].Flags & RepeatedFlag) || !SameText(work, i, first)) continue;
    for (long t = i - first; t < i; t++)
      if (t >= 0) work.Facts[size_t(t)].Flags |= ZoneFlag | PageTopFlag;
  }
}

static void MarkZones(ProposalWork& work) {
  work.FirstBody = WalkZone(work, 0, 1, AheadFlag);
  MarkPageTops(work);
  WalkZone(work, work.Count - 1, -1, BackFlag);
  for (long i = 0; i < work.Count; i++) {
    if (!(work.Facts[size_t(i)].Flags & RepeatedFlag)) continue;
    WalkZone(work, i + 1, 1, AheadFlag);
    WalkZone(work, i - 1, -1, BackFlag);
  }
}

// Lines that begin a run of body lines or end one: the previous or next line
// is blank, a rule, or part of a page header.
static bool OutsideRun(const ProposalWork& work, long i) {
  if (i < 0 || i >= work.Count) return true;
  const LineFacts& f = work.Facts[size_t(i)];
  return f.Kind != ContentLine || (f.Flags & (RepeatedFlag | ZoneFlag));
}

// A short run of lines under a rule that itself is under the body: the totals
// of the lines above, their labels and figures often wider than the columns.
// At either end of a run, a line naming a total is one; in a report of
// figures, a line without digits there is a label over or under a group.
static void MarkTotals(ProposalWork& work) {
  for (long i = 0; i < work.Count; i++) {
    LineFacts& f = work.Facts[size_t(i)];
    if (f.Kind != ContentLine || (f.Flags & (RepeatedFlag | ZoneFlag))) continue;
    bool first = OutsideRun(work, i - 1);
    if (first) {
      long run = i;
      while (run < work.Count && run - i <= MaxTotalRun && !OutsideRun(work, run)) run++;
      long rule = ContentAbove(work, i), above = rule < 0 ? -1 : ContentAbove(work, rule);
      bool underBody = run - i <= MaxTotalRun && rule >= 0 &&
                       work.Facts[size_t(rule)].Kind == RuleLine && above >= 0 &&
                       !OutsideRun(work, above);
      if (underBody)
        for (long t = i; t < run; t++) work.Facts[size_t(t)].Flags |= TotalFlag;
    }
    bool label = work.NumericReport && !(f.Flags & DigitFlag);
    if ((first || OutsideRun(work, i + 1)) && (label || NamesTotal(work.Lines[i].substr(0, f.End))))
      f.Flags |= TotalFlag;
  }
}

static bool IsDetail(const LineFacts& f) {
  return f.Kind == ContentLine && !(f.Flags & (RepeatedFlag | ZoneFlag | TotalFlag));
}

/* -------------------------------------------------------- segments -- */

static void ListSegments(const int32_t* filled, SegmentList& list) {
  list.Count = 0;
  for (int c = 0; c < Columns; c++) {
    if (filled[c] <= 0) continue;
    if (list.Count && list.At[list.Count - 1].End == c - 1)
      list.At[list.Count - 1].End = c;
    else
      list.At[list.Count++] = Segment{c, c};
  }
}

static bool IsSuffixText(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty() || t == "-") return true;
  if (t.size() != 2 || (t[1] | 0x20) != 'r') return false;
  return (t[0] | 0x20) == 'c' || (t[0] | 0x20) == 'd';
}

static std::string_view Piece(std::string_view line, int from, int to) {
  if (size_t(from) >= line.size()) return {};
  return line.substr(size_t(from), size_t(to - from + 1));
}

static bool HasContent(std::string_view piece) {
  return piece.find_first_not_of(' ') != std::string_view::npos;
}

// A narrow segment holding only CR, DR or a minus sign, just after figures,
// is the sign of the figure before it, not a field of its own.
static bool IsSuffixSegment(const ProposalWork& work, const Segment& before, const Segment& seg) {
  if (seg.End - seg.Start + 1 > MaxSuffixWidth || seg.Start - before.End - 1 > MaxSuffixGap)
    return false;
  bool seen = false;
  for (long i = 0; i < work.Count; i++) {
    if (!IsDetail(work.Facts[size_t(i)])) continue;
    std::string_view sign = Piece(work.Lines[i], seg.Start, seg.End);
    if (!IsSuffixText(sign)) return false;
    if (!HasContent(sign)) continue;
    std::string_view figure = Piece(work.Lines[i], before.Start, before.End);
    if (figure.empty() || unsigned(figure.back() - '0') >= 10u) return false;
    seen = true;
  }
  return seen;
}

static void JoinSuffixes(const ProposalWork& work, SegmentList& list) {
  int kept = 0;
  for (int k = 0; k < list.Count; k++) {
    if (kept && IsSuffixSegment(work, list.At[kept - 1], list.At[k]))
      list.At[kept - 1].End = list.At[k].End;
    else
      list.At[kept++] = list.At[k];
  }
  list.Count = kept;
}

// One blank column at g between the segments before and after: the second
// part of texts with single blanks in them, when every line filling the part
// after has a word with letters ending just before the blank and goes on just
// after it, while other lines end their text sooner (or one heading word
// stands over both parts, or no heading over the part after). Fixed-width
// codes and right-aligned figures end flush every time; they stay fields of
// their own.
static bool ContinuesText(const ProposalWork& work, const Segment& before, const Segment& after) {
  int g = before.End + 1;
  if (after.Start != g + 1 || (work.Heading[g + 1] && !work.Heading[g])) return false;
  bool ragged = false, seen = false;
  for (long i = 0; i < work.Count; i++) {
    if (!IsDetail(work.Facts[size_t(i)])) continue;
    std::string_view line = work.Lines[i];
    bool touches = line.size() > size_t(before.End) && line[size_t(before.End)] != ' ';
    if (!HasContent(Piece(line, after.Start, after.End))) {
      ragged |= !touches && HasContent(Piece(line, before.Start, before.End));
      continue;
    }
    if (!touches || line[size_t(after.Start)] == ' ') return false;
    size_t from = size_t(before.End);
    while (from > size_t(before.Start) && line[from - 1] != ' ') from--;
    bool lettered = false;
    for (size_t c = from; c <= size_t(before.End); c++) lettered |= IsLetter(line[c]);
    if (!lettered) return false;
    seen = true;
  }
  if (!seen) return false;
  bool named = false, headed = false;  // a heading over the part after; any heading
  for (int c = 0; c < Columns; c++) headed |= work.Heading[c];
  for (int c = after.Start; c <= after.End; c++) named |= work.Heading[c];
  return ragged || work.Heading[g] || (headed && !named);
}

static void JoinContinuations(const ProposalWork& work, SegmentList& list) {
  int kept = 0;
  for (int k = 0; k < list.Count; k++) {
    if (kept && ContinuesText(work, list.At[kept - 1], list.At[k]))
      list.At[kept - 1].End = list.At[k].End;
    else
      list.At[kept++] = list.At[k];
  }
  list.Count = kept;
}

/* ---------------------------------------------------------- headings -- */

// Every word of the upper line begins or ends where one of the lower does,
// as the rows of a heading split over two lines do.
static bool StandsOver(std::string_view upper, std::string_view lower) {
  auto at = [](std::string_view s, size_t c) { return c < s.size() && s[c] != ' '; };
  for (size_t c = 0; c < upper.size(); c++) {
    if (upper[c] == ' ' || (c > 0 && upper[c - 1] != ' ')) continue;
    size_t end = c;
    bool worded = false;
    for (; at(upper, end + 1) || end == c; end++) {
      worded |= ClassOf[uint8_t(upper[end])] != 0;
      if (!at(upper, end + 1)) break;
    }
    if (!worded) return false;  // the dashes of a heading over several columns
    bool starts = at(lower, c) && (c == 0 || !at(lower, c - 1));
    bool ends = at(lower, end) && !at(lower, end + 1);
    if (!starts && !ends) return false;
    c = end;
  }
  return true;
}

static int CountRuns(std::string_view line) {
  int runs = 0;
  for (size_t c = 0; c < line.size(); c++) runs += line[c] != ' ' && (c == 0 || line[c - 1] == ' ');
  return runs;
}

// The heading: the line of words in two places or more nearest above the
// first sure body line (labels of one group skipped), naming at least half the
// fields, and the rows of words above it that stand over it. A rule below it drawn
// in pieces shows each column's width.
static void MarkHeadings(ProposalWork& work, int fields) {
  std::memset(work.Heading, 0, sizeof work.Heading);
  std::memset(work.Underline, 0, sizeof work.Underline);
  work.Underlined = false;
  if (work.FirstBody < 0) return;
  // Back over the body above the first sure body line; in a report without
  // figures a line of words next to the body is body.
  long i = work.FirstBody - 1;
  while (i >= 0 && (!(work.Facts[size_t(i)].Flags & ZoneFlag) ||
                    (!work.NumericReport && work.Facts[size_t(i)].Kind == ContentLine)))
    i--;
  for (; i >= 0; i--) {
    const LineFacts& f = work.Facts[size_t(i)];
    std::string_view line = work.Lines[i].substr(0, f.End);
    if (f.Kind == RuleLine && CountRuns(line) >= 2) {
      work.Underlined = true;
      for (size_t c = 0; c < line.size(); c++) work.Underline[c] |= line[c] != ' ';
    }
    if (f.Kind != ContentLine) continue;
    if (!(f.Flags & WordyFlag)) return;
    if (CountGroups(line) >= 2) break;
  }
  if (i < 0) return;
  std::string_view lower = work.Lines[i].substr(0, work.Facts[size_t(i)].End);
  if (CountGroups(lower) * 2 < fields) return;
  for (int taken = 0; taken < MaxHeadingLines; taken++) {
    for (size_t c = 0; c < lower.size(); c++) work.Heading[c] |= lower[c] != ' ';
    if (--i < 0) return;
    const LineFacts& f = work.Facts[size_t(i)];
    std::string_view upper = work.Lines[i].substr(0, f.End);
    if (f.Kind != ContentLine || !(f.Flags & WordyFlag) || !StandsOver(upper, lower)) return;
    lower = upper;
  }
}

/* ----------------------------------------------------------- borders -- */

static void Mark(BorderRowRec& row, int index) {
  int col = index + 1;
  if (col >= 2 && col < BorderCount) row.At[col] = ProposedMark;
}

// The field start in from..to that splits the fewest words of the lines that
// do not count (headings, totals, titles); the rightmost of equals.
static int CheapestCut(const ProposalWork& work, int from, int to) {
  int best = to;
  for (int c = to - 1; c >= from; c--)
    if (work.Joined[c] < work.Joined[best]) best = c;
  return best;
}

// Most values of the segment end at its last column (or one or three before,
// where a parenthesis, minus or CR would stand): its figures are right-aligned.
static bool EndsFlush(const ColumnCounts& counts, const Segment& seg) {
  int32_t most = 0, ends = counts.WordEnd[seg.End];
  for (int c = seg.Start; c <= seg.End; c++)
    most = counts.Filled[c] > most ? counts.Filled[c] : most;
  for (int back : {1, 3})
    if (seg.End - back >= seg.Start) ends += counts.WordEnd[seg.End - back];
  return ends * 2 >= most;
}

static bool StartsFlush(const ColumnCounts& counts, const Segment& seg) {
  int32_t most = 0;
  for (int c = seg.Start; c <= seg.End; c++)
    most = counts.Filled[c] > most ? counts.Filled[c] : most;
  return counts.WordStart[seg.Start] * 2 >= most;
}

static int WordStart(const bool* mask, int c) {
  while (c > 0 && mask[c - 1]) c--;
  return c;
}

static int WordEnd(const bool* mask, int c) {
  while (c + 1 < Columns && mask[c + 1]) c++;
  return c;
}

// Borders in the blank columns from a to b (indexes), between the segments
// left and right (none before the first or after the last). A piece of the
// column rule, or a heading, standing clear inside them names an empty column.
// Heading words one blank apart make one heading, but not across the blank at
// a when a heading word ends just before it (at b when one starts just after),
// unless that word is exactly as wide as left-aligned words (right-aligned
// figures) beside it and so may well go on over the gap.
static void PlaceBorders(const ProposalWork& work, int a, int b, const Segment* left,
                         const Segment* right, BorderRowRec& row) {
  const bool* h = work.Heading;
  const bool* m = work.Underlined ? work.Underline : work.Heading;
  const int join = work.Underlined ? 0 : 1;  // blanks that may stand inside one heading
  bool leftWords = left && StartsFlush(*work.Kept, *left);
  bool leftFigures = left && EndsFlush(*work.Kept, *left) && !StartsFlush(*work.Kept, *left);
  bool rightFigures = right && EndsFlush(*work.Kept, *right) && !StartsFlush(*work.Kept, *right);
  int leftCut = -1, rightCut = -1;
  if (left && h[a - 1]) {
    // Over figures the heading may also cover the room kept for a sign.
    int end = WordEnd(h, a - 1);
    if (end == a - 1 && !(leftWords && WordStart(h, a - 1) == left->Start)) leftCut = a;
    if (end > a - 1 && end <= a - 1 + MaxSignRoom && leftFigures) leftCut = end + 1;
  }
  if (right && h[b + 1] && !h[b] && !(rightFigures && WordEnd(h, b + 1) == right->End))
    rightCut = b;
  int lo = left ? a + 1 : 0, hi = right ? b - 1 : Columns - 1;
  int groups = 0, groupEnd = lo - 1;
  for (int c = lo; c <= hi; c++) {
    if (!m[c] || (c > 0 && m[c - 1]) || (join && c > 1 && m[c - 2] && c - 1 != leftCut)) continue;
    int end = c;
    while (end + 1 < Columns &&
           (m[end + 1] || (join && end + 2 < Columns && m[end + 2] && end + 1 != rightCut)))
      end++;
    if (end > hi) break;
    if (left || groups) Mark(row, c);
    groups++;
    groupEnd = end;
    c = end;
  }
  if (!right || (!left && !groups)) return;
  Mark(row, CheapestCut(work, groups ? groupEnd + 1 : a, b + 1));
}

/* ------------------------------------------------------------ driver -- */

static long CountWhere(const ProposalWork& work, uint16_t without) {
  long n = 0;
  for (const LineFacts& f : work.Facts) n += f.Kind == ContentLine && !(f.Flags & without);
  return n;
}

// One round: the rare columns from what the last round kept, then the lines
// weighed down afresh; detail becomes the number of lines kept.
static void WeighLines(ProposalWork& work, long& detail) {
  int32_t rare = int32_t(detail * RarePercent / 100);
  for (int c = 0; c < Columns; c++) work.Rare[c] = work.Detail.Filled[c] <= (rare > 1 ? rare : 1);
  for (LineFacts& f : work.Facts) f.Flags &= uint16_t(~RoundFlags);
  MarkZones(work);
  MarkTotals(work);
  work.Detail = work.Unique;
  TakeOutLines(work, ZoneFlag | TotalFlag, RepeatedFlag, work.Detail);
  detail = CountWhere(work, RepeatedFlag | ZoneFlag | TotalFlag);
}

void ProposeBorders(const std::string_view* lines, size_t count, BorderRowRec& row) {
  ClearBorders(row);
  ProposalWork work;
  work.Lines = lines;
  work.Count = long(count);
  work.Facts.resize(count);
  std::memset(&work.All, 0, sizeof work.All);
  std::memset(work.Joined, 0, sizeof work.Joined);
  BlockCounts block;
  std::memset(&block, 0, sizeof block);
  for (size_t i = 0; i < count; i++) {
    ScanLine(lines[i], work.Facts[i], block);
    if (++block.Lines == BlockLines) AddBlock(block, work.All, work.Joined, 1);
  }
  AddBlock(block, work.All, work.Joined, 1);
  work.FirstContent = 0;
  while (work.FirstContent < work.Count && work.Facts[size_t(work.FirstContent)].Kind == BlankLine)
    work.FirstContent++;

  work.Unique = work.All;
  MarkRepeats(work);
  long unique = CountWhere(work, RepeatedFlag), digits = 0;
  for (const LineFacts& f : work.Facts)
    digits += f.Kind == ContentLine && (f.Flags & (RepeatedFlag | DigitFlag)) == DigitFlag;
  work.NumericReport = digits * 2 >= unique;
  // Twice: the lines weighed down the first time no longer hide how rarely
  // a column is filled by the rest. Without a sure body line, again asking
  // less of one.
  long detail = 0;
  for (work.Strictness = 2; work.Strictness >= 0 && !detail; work.Strictness--) {
    detail = unique;
    work.Detail = work.Unique;
    for (int round = 0; round < 2; round++) WeighLines(work, detail);
  }
  work.Kept = detail ? &work.Detail : unique ? &work.Unique : &work.All;
  // Too little left to go by: every line counts after all.
  if (!detail) {
    uint16_t counted = uint16_t(ZoneFlag | TotalFlag | (unique ? 0 : RepeatedFlag));
    for (LineFacts& f : work.Facts) f.Flags &= uint16_t(~counted);
  }

  SegmentList segments;
  ListSegments(work.Kept->Filled, segments);
  JoinSuffixes(work, segments);
  MarkHeadings(work, segments.Count);
  JoinContinuations(work, segments);
  for (int k = 0; k <= segments.Count && segments.Count; k++) {
    int a = k ? segments.At[k - 1].End + 1 : 0;
    int b = k < segments.Count ? segments.At[k].Start - 1 : Columns - 1;
    PlaceBorders(work, a, b, k ? &segments.At[k - 1] : nullptr,
                 k < segments.Count ? &segments.At[k] : nullptr, row);
  }
}
