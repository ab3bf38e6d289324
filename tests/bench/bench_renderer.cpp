// Bytes the terminal renderer sends per frame (the "bytes" counter, averaged
// over the frames built, as the cases alternate between two states), and the
// time it takes to build one, for the frames the editor makes most.
#include <benchmark/benchmark.h>

#include <string>

#include "console/render.h"
#include "console/screen.h"
#include "app/state.h"
#include "editor/view.h"
#include "load/lines.h"
#include "support/support.h"

static const char* const ReportLines[] = {
    "              NORTHWIND TRADING CO. - MONTHLY SALES REPORT",
    "                     Period ending 11/30/26",
    "",
    "Region     Salesman          Units      Net sales     Returns    Balance",
    "---------- ---------------- ------ -------------- ----------- ----------",
    "North      A. Berger           120      12,450.00     (85.50)   1,204.10",
    "North      C. Duval             98       9,875.25      12.00-     310.00 CR",
    "South      E. Farkas           143      15,020.75        0.00     980.45",
    "South      G. Hollis            61       6,110.40     (40.00)     125.00 CR",
    "East       I. Ibsen            205      21,333.90       5.25-   2,001.00",
    "West       K. Jansen            77       7,702.00        0.00       0.00",
    "---------- ---------------- ------ -------------- ----------- ----------",
    "Total                          704      72,492.30    (142.75)   3,750.55",
};

// The editor's own screen in the default colours, drawn by the editor: the
// 13-line report, marks at 12 and 29, the preview and the cursor on the ruler.
static void DrawEditorScreen() {
  ResetProgram();
  Assign(FileName, "SALES.PRN");
  for (const char* text : ReportLines) AppendLine(Lines, text);
  View.TopLine = Lines.First;
  for (int col : {12, 29}) BorderRow.At[col] = char(179);
  DrawFrame();
  RedrawView(View.TopLine);
}

static void ReportBytes(benchmark::State& state, size_t total) {
  state.counters["bytes"] = benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
}

static void Shown() {
  StartFrame(80, 25, true);
  BuildFrame();
}

static void BM_UnchangedFrame(benchmark::State& state) {
  DrawEditorScreen();
  Shown();
  size_t total = 0;
  for (auto _ : state) total += BuildFrame().size();
  ReportBytes(state, total);
}
BENCHMARK(BM_UnchangedFrame);

static void BM_CursorMove(benchmark::State& state) {
  DrawEditorScreen();
  Shown();
  MoveCursor(41, 2);
  BuildFrame();
  size_t total = 0;
  int col = 41;
  for (auto _ : state) {
    col = col == 40 ? 41 : 40;  // one column along the ruler, as Right and Left do
    MoveCursor(col, 2);
    total += BuildFrame().size();
  }
  ReportBytes(state, total);
}
BENCHMARK(BM_CursorMove);

static void BM_OneCell(benchmark::State& state) {
  DrawEditorScreen();
  Shown();
  MoveCursor(44, 2);
  BuildFrame();
  size_t total = 0;
  uint8_t mark = 179;
  for (auto _ : state) {
    // A ruler mark toggled under the cursor: written, and the cursor put back.
    mark = mark == 179 ? ' ' : 179;
    SetForeground(0);
    SetBackground(7);
    MoveCursor(44, 2);
    WriteChar(mark);
    MoveCursor(44, 2);
    total += BuildFrame().size();
  }
  ReportBytes(state, total);
}
BENCHMARK(BM_OneCell);

static void BM_FullRepaint(benchmark::State& state) {
  DrawEditorScreen();
  size_t total = 0;
  for (auto _ : state) {
    StartFrame(80, 25, true);
    total += BuildFrame().size();
  }
  ReportBytes(state, total);
}
BENCHMARK(BM_FullRepaint);

static void BM_ScrollOneLine(benchmark::State& state) {
  DrawEditorScreen();
  Shown();
  size_t total = 0;
  int top = 0;
  for (auto _ : state) {
    // The text moves up one line under the ruler, as Down does.
    top = 1 - top;
    for (int r = 3; r <= 23; r++) {
      int line = r - 2 + top;
      MoveCursor(1, r);
      SetForeground(0);
      SetBackground(7);
      WriteNumber(line, 3);
      SetForeground(15);
      SetBackground(0);
      if (line <= 13) WriteText(ReportLines[line - 1]);
      ClearToEndOfRow();
    }
    MoveCursor(4, 2);
    total += BuildFrame().size();
  }
  ReportBytes(state, total);
}
BENCHMARK(BM_ScrollOneLine);

BENCHMARK_MAIN();
