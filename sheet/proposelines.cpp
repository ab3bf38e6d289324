// Weighing the lines of a report. A text that repeats is a page header or
// footer; from each one, and from both ends of the file, a walk goes to the
// nearest sure body line, and what it passes (titles, dates, headings) is
// weighed down, as are totals under a rule and group labels at the ends of
// runs.
#include "sheet/proposelines.h"

#include <cstring>

#include "sheet/proposescan.h"

constexpr long MaxPageTop = 4;  // lines of a page header above its first repeated line
constexpr long MaxHeaderTop =
    24;  // lines of the first page header, rule under the heading included
// A column filled in at most this share of the lines (in percent) is a rare
// one; a line with a character there is not taken as a sure body line.
constexpr int RarePercent = 10;
constexpr int MaxTotalRun = 2;                   // a total stands alone, or with one more line
constexpr size_t MaxSeenBits = size_t(1) << 19;  // 64 KB a set

// What each round of weighing lines finds afresh.
constexpr uint16_t RoundFlags =
    RareKnownFlag | RareFlag | ZoneFlag | AheadFlag | BackFlag | TotalFlag | PageTopFlag;

struct TextSlot {
  int32_t Line;  // the first line of this text; -1 for an empty entry
  int32_t Count;
};

/* ------------------------------------------------------ page headers -- */

static bool SameText(const ProposalWork& work, long a, long b) {
  const LineFacts &fa = work.Facts[size_t(a)], &fb = work.Facts[size_t(b)];
  return work.Hashes[size_t(a)] == work.Hashes[size_t(b)] && fa.End == fb.End &&
         std::memcmp(work.Lines[a].data(), work.Lines[b].data(), fa.End) == 0;
}

static bool MayRepeat(const LineFacts& f) {
  return f.Kind == ContentLine && (f.Flags & LetterFlag);
}

// The lines whose hash has been seen before, in a set of bits small enough
// for the cache: most lines are passed over there, and only these few go to
// the table of texts. Sixteen bits a line or more, so that few are let
// through for nothing.
static std::vector<int32_t> HashedTwice(const ProposalWork& work) {
  size_t bits = 64;
  while (bits < size_t(work.Count) * 16 && bits < MaxSeenBits) bits *= 2;
  std::vector<uint64_t> once(bits / 64), twice(bits / 64);
  for (long i = 0; i < work.Count; i++) {
    if (!MayRepeat(work.Facts[size_t(i)])) continue;
    uint32_t h = work.Hashes[size_t(i)] & uint32_t(bits - 1);
    uint64_t bit = uint64_t(1) << (h & 63);
    twice[h / 64] |= once[h / 64] & bit;
    once[h / 64] |= bit;
  }
  std::vector<int32_t> lines;
  for (long i = 0; i < work.Count; i++) {
    uint32_t h = work.Hashes[size_t(i)] & uint32_t(bits - 1);
    if (MayRepeat(work.Facts[size_t(i)]) && (twice[h / 64] >> (h & 63) & 1))
      lines.push_back(int32_t(i));
  }
  return lines;
}

// A text with letters that stands more than once is a page header, a page
// footer or a heading; detail lines rarely repeat whole.
static void MarkRepeats(ProposalWork& work) {
  std::vector<int32_t> lines = HashedTwice(work);
  size_t capacity = 16;
  while (capacity < lines.size() * 2) capacity *= 2;
  std::vector<TextSlot> slots(capacity, TextSlot{-1, 0});
  std::vector<uint32_t> slotOf(lines.size());
  for (size_t k = 0; k < lines.size(); k++) {
    size_t at = work.Hashes[size_t(lines[k])] & (capacity - 1);
    while (slots[at].Line >= 0 && !SameText(work, slots[at].Line, lines[k]))
      at = (at + 1) & (capacity - 1);
    if (slots[at].Line < 0) slots[at].Line = lines[k];
    slots[at].Count++;
    slotOf[k] = uint32_t(at);
  }
  work.Repeats.clear();
  for (size_t k = 0; k < lines.size(); k++) {
    if (slots[slotOf[k]].Count < 2) continue;
    work.Facts[size_t(lines[k])].Flags |= RepeatedFlag;
    work.Repeats.push_back(lines[k]);
  }
  TakeOutLines(work, RepeatedFlag, 0, work.Unique);
}

/* ------------------------------------------------------- body lines -- */

// Two words or more with a letter or digit in them ("- 1 -" holds one); the
// count stops at the second.
static bool HasTwoWords(std::string_view line) {
  int words = 0;
  bool worded = false;
  for (char c : line) {
    if (c == ' ') {
      if ((words += worded) == 2) return true;
      worded = false;
    }
    worded |= ClassOf[uint8_t(c)] != 0;
  }
  return words + worded >= 2;
}

// The words that make a line a total when one of its first words is one.
static constexpr std::string_view TotalWords[] = {"total", "totals", "subtotal", "sub-total",
                                                  "grand"};
constexpr int TotalWordsLookedAt = 3;

static bool IsTotalWord(std::string_view word) {
  while (!word.empty() && !IsLetter(word.front())) word.remove_prefix(1);
  // Each of them begins with s, t or g: most words are passed over here.
  char first = word.empty() ? 0 : char(word.front() | 0x20);
  if (first != 's' && first != 't' && first != 'g') return false;
  while (!word.empty() && !IsLetter(word.back())) word.remove_suffix(1);
  for (std::string_view t : TotalWords) {
    bool same = word.size() == t.size();
    for (size_t k = 0; k < t.size() && same; k++) same = char(word[k] | 0x20) == t[k];
    if (same) return true;
  }
  return false;
}

// Byte by byte: the words looked at are short, shorter than a call to find
// the blank after each.
static bool NamesTotal(std::string_view line) {
  size_t at = 0, n = line.size();
  for (int words = 0; words < TotalWordsLookedAt; words++) {
    while (at < n && line[at] == ' ') at++;
    if (at == n) return false;
    size_t end = at;
    while (end < n && line[end] != ' ') end++;
    if (IsTotalWord(line.substr(at, end - at))) return true;
    at = end;
  }
  return false;
}

static long ContentAbove(const ProposalWork& work, long i) {
  i--;
  while (i >= 0 && work.Facts[size_t(i)].Kind == BlankLine) i--;
  return i;
}

static uint64_t Word(const void* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

constexpr uint64_t Blanks = 0x2020202020202020u;

static bool IsRare(ProposalWork& work, long i) {
  LineFacts& f = work.Facts[size_t(i)];
  if (!(f.Flags & RareKnownFlag)) {
    f.Flags |= RareKnownFlag;
    // Eight columns a step, and no early way out: a byte of the line xor a
    // blank is not zero where it is filled, and a rare column's is all ones.
    const char* s = work.Lines[i].data();
    uint64_t any = 0;
    int c = 0;
    for (; c + 8 <= f.End; c += 8) any |= (Word(s + c) ^ Blanks) & Word(work.Rare + c);
    uint64_t last = Blanks;
    std::memcpy(&last, s + c, size_t(f.End - c));
    any |= (last ^ Blanks) & Word(work.Rare + c);
    if (any) f.Flags |= RareFlag;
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
        (!work.NumericReport || (f.Flags & DigitFlag)) && HasTwoWords(text) && !NamesTotal(text))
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
  for (long i : work.Repeats) {
    if (i <= first || !SameText(work, i, first)) continue;
    for (long t = i - first; t < i; t++)
      if (t >= 0) work.Facts[size_t(t)].Flags |= ZoneFlag | PageTopFlag;
  }
}

// The rule under the heading of the first page, when one stands near the
// top of the file: nothing above it is body, however many values a title or
// a date line holds, which in a short report is all there is to tell them
// apart by. A rule under a heading of several words is taken before one
// under a lone title. -1 when there is none.
static long FirstHeaderRule(const ProposalWork& work) {
  long lone = -1;
  long last = work.Count < MaxHeaderTop ? work.Count : MaxHeaderTop;
  for (long i = work.FirstContent + 1; i < last; i++) {
    if (work.Facts[size_t(i)].Kind != RuleLine || !EndsHeader(work, i)) continue;
    long above = ContentAbove(work, i);
    if (CountGroups(work.Lines[above].substr(0, work.Facts[size_t(above)].End)) >= 2) return i;
    if (lone < 0) lone = i;
  }
  return lone;
}

static void MarkZones(ProposalWork& work) {
  long top = FirstHeaderRule(work);
  for (long i = 0; i < top; i++) work.Facts[size_t(i)].Flags |= AheadFlag | ZoneFlag;
  work.FirstBody = WalkZone(work, top < 0 ? 0 : top, 1, AheadFlag);
  MarkPageTops(work);
  WalkZone(work, work.Count - 1, -1, BackFlag);
  for (long i : work.Repeats) {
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

/* ------------------------------------------------------------ rounds -- */

// One round: the rare columns from what the last round kept, then the lines
// weighed down afresh; detail becomes the number of lines kept of the unique
// ones. When the rare columns come out as in the round before (again, not
// first), so would everything else: the round is left at that.
static void WeighRound(ProposalWork& work, long unique, long& detail, bool again) {
  int32_t rare = int32_t(detail * RarePercent / 100);
  uint8_t before[Columns + 1];
  std::memcpy(before, work.Rare, sizeof before);
  for (int c = 0; c < Columns; c++)
    work.Rare[c] = work.Detail.Filled[c] <= (rare > 1 ? rare : 1) ? 0xFF : 0;
  work.Rare[Columns] = 0;
  if (again && std::memcmp(before, work.Rare, sizeof before) == 0) return;
  for (LineFacts& f : work.Facts) f.Flags &= uint16_t(~RoundFlags);
  MarkZones(work);
  MarkTotals(work);
  work.Detail = work.Unique;
  detail = unique - TakeOutLines(work, ZoneFlag | TotalFlag, RepeatedFlag, work.Detail);
}

void WeighReportLines(ProposalWork& work) {
  work.FirstContent = 0;
  while (work.FirstContent < work.Count && work.Facts[size_t(work.FirstContent)].Kind == BlankLine)
    work.FirstContent++;
  work.Unique = work.All;
  MarkRepeats(work);
  long unique = 0, digits = 0;
  for (const LineFacts& f : work.Facts) {
    unique += f.Kind == ContentLine && !(f.Flags & RepeatedFlag);
    digits += f.Kind == ContentLine && (f.Flags & (RepeatedFlag | DigitFlag)) == DigitFlag;
  }
  work.NumericReport = digits * 2 >= unique;
  // Twice: the lines weighed down the first time no longer hide how rarely
  // a column is filled by the rest. Without a sure body line, again asking
  // less of one.
  long detail = 0;
  for (work.Strictness = 2; work.Strictness >= 0 && !detail; work.Strictness--) {
    detail = unique;
    work.Detail = work.Unique;
    for (int round = 0; round < 2; round++) WeighRound(work, unique, detail, round > 0);
  }
  work.Kept = detail ? &work.Detail : unique ? &work.Unique : &work.All;
  // Too little left to go by: every line counts after all.
  if (!detail) {
    uint16_t counted = uint16_t(ZoneFlag | TotalFlag | (unique ? 0 : RepeatedFlag));
    for (LineFacts& f : work.Facts) f.Flags &= uint16_t(~counted);
  }
}
