// The fields of a report from the columns its detail lines fill. A narrow
// CR, DR or minus after figures is their sign, and single blanks inside texts
// do not part them. The heading is the line of words nearest above the first
// sure body line, with the rows of words that stand over it.
#include "sheet/proposefields.h"

#include <cstring>

constexpr int MaxHeadingLines = 3;
constexpr int MaxSuffixWidth = 2;
constexpr int MaxSuffixGap = 2;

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

void FindFieldSegments(ProposalWork& work, SegmentList& list) {
  ListSegments(work.Kept->Filled, list);
  JoinSuffixes(work, list);
  MarkHeadings(work, list.Count);
  JoinContinuations(work, list);
}
