// Typing fields into a memory sink, no file I/O: fields per second on the mix
// of a printed ledger (amounts with separators and signs, dates, words, blank
// fields), and on each kind alone.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "config/settings.h"
#include "sheet/cells.h"
#include "sheet/worksheet.h"

namespace {

const std::vector<std::string_view> Ledger = {
    "  01/15/89 ", "Office supplies     ", "    1,234.56 ", "     (12.00)", "   12.50 CR ",
    "  02/28/89 ", "Travel, Chicago     ", "      987.10 ", "        0.00", "  1,000.00- ",
    "  03/01/89 ", "Net sales           ", "  123,456.78 ", "            ", "      45.5% ",
    "  03/31/89 ", "                    ", "       12.34 ", "   $1,500.00", "    250.00 DR",
};
const std::vector<std::string_view> Amounts = {"    1,234.56 ", "     (12.00)", "   12.50 CR ",
                                               "  123,456.78 ", "   $1,500.00", "       12.34 "};
const std::vector<std::string_view> Words = {"Office supplies     ", "Travel, Chicago     ",
                                             "Net sales           ", "Total 12"};
const std::vector<std::string_view> Blanks = {"            ", "                    "};

void TypeFields(benchmark::State& state, const std::vector<std::string_view>& fields) {
  static uint8_t bytes[1 << 17];
  static SheetOut out;
  out = SheetOut{};
  out.Memory = bytes;
  out.MemoryCapacity = sizeof bytes;
  CellStyle style = StyleOfSettings('L', 'Y');
  int16_t row = 0;
  for (auto _ : state) {
    if (out.MemorySize > sizeof bytes - SheetBufferSize) out.MemorySize = 0;  // room for a block
    int16_t column = 0;
    for (std::string_view field : fields) WriteCell(out, row, column++, field, style);
    row = int16_t((row + 1) & 0x7FFF);
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fields.size()));
}

void BM_LedgerMix(benchmark::State& state) {
  TypeFields(state, Ledger);
}
void BM_Amounts(benchmark::State& state) {
  TypeFields(state, Amounts);
}
void BM_Words(benchmark::State& state) {
  TypeFields(state, Words);
}
void BM_Blanks(benchmark::State& state) {
  TypeFields(state, Blanks);
}

BENCHMARK(BM_LedgerMix);
BENCHMARK(BM_Amounts);
BENCHMARK(BM_Words);
BENCHMARK(BM_Blanks);

}  // namespace

BENCHMARK_MAIN();
