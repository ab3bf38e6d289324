// Batch conversion of the largest print file the program accepts: 32767
// lines of 132 characters, ten borders, a mix of amounts and words. Measures
// the built program's wall time and peak memory, and the same for a floor
// program that only makes the write calls the worksheet takes, one per
// record, of the same sizes.
//
//   build/bench/bench_batch                 the two benchmarks and the ratio
//   build/bench/bench_batch --floor S OUT   (internal) the floor program
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

constexpr int BenchLines = 32767;
// Eleven fields of 132 characters in all; a border begins each but the first.
constexpr int FieldWidths[] = {10, 10, 30, 12, 12, 8, 12, 10, 10, 10, 8};
const char ColumnList[] = "/c=11,21,51,63,75,83,95,105,115,125";

const char* const Words[] = {"North",   "South",    "East",    "West",     "Widgets", "Gadgets",
                             "Freight", "Discount", "Returns", "Services", "Rent",    "Interest",
                             "Balance", "forward",  "Total",   "Sub-total"};

uint32_t Seed = 12345;
uint32_t Next() {
  Seed = Seed * 1103515245u + 12345u;
  return (Seed >> 8) & 0xFFFFFF;
}

std::string Fit(std::string text, int width, bool right) {
  if (int(text.size()) > width) text.resize(size_t(width));
  std::string pad(size_t(width) - text.size(), ' ');
  return right ? pad + text : text + pad;
}

// Whole units, with a comma every three digits when asked, and the cents. The
// text is put together in char buffers: GCC 12 at -O2 and -O3 warns falsely
// (-Wrestrict) on the std::string concatenations once they are inlined here.
std::string Amount(bool separators) {
  unsigned long cents = Next() % 10000000;
  char whole[16];
  int length = std::snprintf(whole, sizeof whole, "%lu", cents / 100);
  char text[32];
  int n = 0;
  for (int i = 0; i < length; i++) {
    if (separators && i > 0 && (length - i) % 3 == 0) text[n++] = ',';
    text[n++] = whole[i];
  }
  std::snprintf(text + n, sizeof text - size_t(n), ".%02lu", cents % 100);
  return text;
}

// One line of a ledger listing: date, account, description, amounts in the
// printed styles, a quantity, a percentage, words.
std::string LedgerLine(int n) {
  if (n % 50 == 0) return std::string(132, '-');                                 // underline
  if (n % 50 == 1) return Fit("  Date      Account   Description", 132, false);  // heading
  char date[16];
  std::snprintf(date, sizeof date, "%02u/%02u/89", Next() % 12 + 1, Next() % 28 + 1);
  char account[16];
  std::snprintf(account, sizeof account, "AC-%05u", Next() % 100000);
  char description[32];
  std::snprintf(description, sizeof description, "%s %s", Words[Next() % 16], Words[Next() % 16]);
  std::string plain = Amount(true);
  char bracketed[40];
  std::snprintf(bracketed, sizeof bracketed, "(%s)", Amount(true).c_str());
  std::string quantity = std::to_string(Next() % 1000);
  char side[40];
  std::snprintf(side, sizeof side, "%s %s", Amount(false).c_str(), Next() % 2 ? "CR" : "DR");
  char dollars[40];
  std::snprintf(dollars, sizeof dollars, "$%s", Amount(true).c_str());
  char rate[16];
  std::snprintf(rate, sizeof rate, "%u.%u%%", Next() % 100, Next() % 10);
  std::string fields[11] = {
      date,
      account,
      description,
      plain,
      bracketed,
      quantity,
      side,
      dollars,
      rate,
      Words[Next() % 16],
      Next() % 3 ? "Yes" : "",
  };
  std::string line;
  for (int f = 0; f < 11; f++) line += Fit(fields[f], FieldWidths[f], f >= 3 && f <= 8);
  return line;
}

struct BenchFiles {
  std::string Dir;
  std::string Sizes;  // one 16-bit record size per write of the worksheet
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

struct ChildCost {
  double Seconds;
  double PeakMegabytes;
  int ExitCode;
};

ChildCost RunChild(const std::vector<std::string>& args, const std::string& dir) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), double(usage.ru_maxrss) / 1024.0,
          WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

std::string SelfPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// The print file, and the record sizes of the worksheet it converts to.
void PrepareFiles() {
  BenchFiles& files = Files();
  if (!files.Dir.empty()) return;
  files.Dir = MakeTempDir();
  std::string text;
  text.reserve(size_t(BenchLines) * 134);
  for (int n = 0; n < BenchLines; n++) text += LedgerLine(n) + "\r\n";
  WriteFileBytes(files.Dir + "/ledger.prn", text);
  ChildCost first = RunChild({ZELVORA_BIN, "ledger.prn", ColumnList}, files.Dir);
  std::string sheet = ReadFileBytes(files.Dir + "/ledger.wk1");
  if (first.ExitCode != 0 || sheet.empty()) {
    std::fprintf(stderr, "the conversion failed (exit code %d)\n", first.ExitCode);
    std::exit(1);
  }
  for (size_t at = 0; at + 4 <= sheet.size();) {
    size_t size = 4 + (uint8_t(sheet[at + 2]) | uint8_t(sheet[at + 3]) << 8);
    files.Sizes += char(size & 0xFF);
    files.Sizes += char(size >> 8);
    at += size;
  }
  WriteFileBytes(files.Dir + "/sizes", files.Sizes);
}

std::vector<double> ProgramSeconds, FloorSeconds;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_BatchConversion(benchmark::State& state) {
  PrepareFiles();
  ChildCost cost{};
  for (auto _ : state) {
    cost = RunChild({ZELVORA_BIN, "ledger.prn", ColumnList}, Files().Dir);
    state.SetIterationTime(cost.Seconds);
    ProgramSeconds.push_back(cost.Seconds);
    if (cost.ExitCode != 0) state.SkipWithError("the conversion failed");
  }
  state.counters["peak_MB"] = cost.PeakMegabytes;
  state.counters["records"] = double(Files().Sizes.size() / 2);
}

void BM_WriteFloor(benchmark::State& state) {
  PrepareFiles();
  ChildCost cost{};
  for (auto _ : state) {
    cost = RunChild({SelfPath(), "--floor", "sizes", "floor.wk1"}, Files().Dir);
    state.SetIterationTime(cost.Seconds);
    FloorSeconds.push_back(cost.Seconds);
    if (cost.ExitCode != 0) state.SkipWithError("the floor program failed");
  }
  state.counters["peak_MB"] = cost.PeakMegabytes;
}

BENCHMARK(BM_BatchConversion)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteFloor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One write per record, nothing else: create the file, write each size from a
// buffer, close.
int FloorProgram(const char* sizesPath, const char* outPath) {
  int in = open(sizesPath, O_RDONLY);
  if (in < 0) return 2;
  std::vector<uint8_t> sizes(1 << 20);
  ssize_t got = read(in, sizes.data(), sizes.size());
  close(in);
  int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (got < 0 || out < 0) return 2;
  static char record[266];
  for (ssize_t at = 0; at + 1 < got; at += 2) {
    size_t size = sizes[size_t(at)] | sizes[size_t(at) + 1] << 8;
    if (write(out, record, size) != ssize_t(size)) return 3;
  }
  close(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return FloorProgram(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double program = Median(ProgramSeconds), floor = Median(FloorSeconds);
  if (floor > 0)
    std::printf("median of every run: program %.1f ms, floor %.1f ms, ratio %.2f\n", program * 1000,
                floor * 1000, program / floor);
  return 0;
}
