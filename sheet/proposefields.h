// The fields of a report, as the proposal finds them once its detail lines
// are known: runs of columns filled in some detail line, with signs joined to
// their figures and texts with single blanks kept whole; and the heading over
// them.
#pragma once

#include "sheet/proposework.h"

struct Segment {
  int Start, End;  // columns filled in some detail line, blanks on both sides
};

struct SegmentList {
  int Count;
  Segment At[(Columns + 1) / 2];
};

// After WeighReportLines: the fields in work.Kept, left to right, into list;
// marks work.Heading, work.Underline and work.Underlined.
void FindFieldSegments(ProposalWork& work, SegmentList& list);
