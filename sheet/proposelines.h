// Which lines of a report are its detail lines: page headers and footers
// (texts that repeat), the titles and dates beside them, headings, totals and
// group labels are weighed down, and the counts of the rest kept.
#pragma once

#include "sheet/proposework.h"

// After ScanReportLines: flags every line (RepeatedFlag, ZoneFlag, TotalFlag
// for the lines weighed down), and sets Unique, Detail, Kept, NumericReport,
// FirstContent, FirstBody and Strictness. When too little is left to go by,
// the flags are cleared again and Kept is the counts of every line.
void WeighReportLines(ProposalWork& work);
