// Writing the .xlsx form: 1,000,000 rows of 10 cells (four labels, six
// amounts) from raw fields, as a conversion hands them over: cells per
// second for the rows, the close (zip and read-back) apart, and the peak
// memory of the process. The .csv records of the same rows for comparison.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "sheet/csvform.h"
#include "sheet/decimal.h"
#include "sheet/labeltext.h"
#include "sheet/xlsxform.h"
#include "support/support.h"

namespace {

constexpr uint32_t Rows = 1000000;
constexpr int Columns = 10;

struct BenchField {
  bool IsNumber;
  std::string_view Text;  // a label's raw bytes, or a number's digits
  int Places;
  bool Negative;
};

const BenchField Row[Columns] = {
    {false, "  North     ", 0, false}, {false, "A. Berger       ", 0, false},
    {true, "1245000", 2, false},       {true, "8550", 2, true},
    {true, "120410", 2, false},        {false, "Invoice  ", 0, false},
    {true, "123456", 2, false},        {false, "open  ", 0, false},
    {true, "999999999", 2, false},     {true, "42", 0, false},
};

double PeakMegabytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_XlsxMillionRows(benchmark::State& state) {
  std::string dir = MakeTempDir(), path = dir + "/bench.xlsx";
  double closeSeconds = 0, bytes = 0;
  for (auto _ : state) {
    XlsxOut out;
    if (OpenXlsx(out, path.c_str(), 'L', true).Status != XlsxOk) state.SkipWithError("open");
    for (int c = 0; c < Columns; c++) SetXlsxColumnWidth(out, c, 12);
    char label[3 * 255];
    for (uint32_t row = 0; row < Rows; row++) {
      for (uint16_t c = 0; c < Columns; c++) {
        const BenchField& f = Row[c];
        if (f.IsNumber)
          WriteXlsxNumber(out, row, c, DecimalToDouble(f.Text, f.Places, f.Negative), f.Places);
        else
          WriteXlsxLabel(out, row, c, std::string_view(label, PutLabelUtf8(label, f.Text, false)));
      }
    }
    auto start = std::chrono::steady_clock::now();
    XlsxResult closed = CloseXlsx(out);
    closeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (closed.Status != XlsxOk) state.SkipWithError("close");
    struct stat written;
    bytes = stat(path.c_str(), &written) == 0 ? double(written.st_size) : 0;
    unlink(path.c_str());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * Rows * Columns);
  state.counters["close_s"] = closeSeconds;
  state.counters["file_MB"] = bytes / 1e6;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_CsvMillionRows(benchmark::State& state) {
  std::string dir = MakeTempDir(), path = dir + "/bench.csv";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    CsvRecord record;
    char text[3 * 255];
    for (uint32_t row = 0; row < Rows; row++) {
      StartCsvRecord(record);
      for (const BenchField& field : Row) {
        size_t n = field.IsNumber ? PutDecimalText(text, field.Text, field.Places, field.Negative)
                                  : PutLabelUtf8(text, field.Text, false);
        AddCsvField(record, std::string_view(text, n));
      }
      EndCsvRecord(record, Columns);
      std::fwrite(record.Bytes, 1, size_t(record.Len), f);
    }
    std::fclose(f);
    unlink(path.c_str());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * Rows * Columns);
  state.counters["peak_MB"] = PeakMegabytes();
}

BENCHMARK(BM_XlsxMillionRows)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CsvMillionRows)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
