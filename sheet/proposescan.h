// The proposal's pass over the bytes of the report: what kind each line is,
// its length and hash, and how often each column is filled, a word begins or
// ends in it; and the same counts taken out again for lines weighed down.
#pragma once

#include <cstdint>

#include "sheet/proposework.h"

// Fills work.Facts (sized to work.Count already: kind, end, class flags),
// work.Hashes, work.All and work.Joined from work.Lines.
void ScanReportLines(ProposalWork& work);

// Takes the content lines with any of the flags in any, and none of those in
// none, out of counts; returns how many there were.
long TakeOutLines(const ProposalWork& work, uint16_t any, uint16_t none, ColumnCounts& counts);
