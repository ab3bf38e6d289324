#!/usr/bin/env bash
# Side-by-side conversion benchmarks and a profile of the release program.
# Not part of the test suite: it times things, and the machine decides.
#
#   tests/bench/run.sh                      everything, against build-release/zelvora
#   tests/bench/run.sh --baseline OLD_BIN   the same, with an older binary timed beside it
#   tests/bench/run.sh --cells OLD_BUILD    only bench_cells of an older build and of this one
#   options: --runs N (ledger runs, default 20), --no-build, --keep (leave the work files)
#
# Results (hyperfine JSON, strace and perf reports) go to build-release/bench-results/.
# The work files live under build-release/ too, on the disk the program is used on: on a
# tmpfs fsync costs nothing and the floor would be unfairly cheap.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD

RELEASE=$ROOT/build-release
BENCHBUILD=$ROOT/build-bench # Release, with the google-benchmark programs
TOOLS=$RELEASE/bench-tools
RESULTS=$RELEASE/bench-results
WORK=$RELEASE/bench-work
ZELVORA=$RELEASE/zelvora
JOBS=$(($(nproc) < 8 ? $(nproc) : 8))

LEDGER_LINES=32767
BIG_LINES=1000000
COLUMNS_ARG=/c=1,9,41,51,58,70,84,90,98,114
FIELDWIDTHS="8 32 10 7 12 14 6 8 16 *"

# Aims, as the ratios and megabytes they are checked against.
AIM_WK1_FLOOR=2
AIM_WK1_GAWK=0.75
AIM_CSV_GAWK=0.75
AIM_LEDGER_MB=12
AIM_BIG_MB=300
AIM_LOAD=1.2

# The spellings of the output-form options being added, tried in turn until
# one writes the file; OUT stands for the output name, PRN for the print file.
CSV_FORMS=("PRN COLS -o OUT" "PRN COLS --form=csv" "-o OUT PRN COLS" "--form=csv PRN COLS")
XLSX_FORMS=("PRN COLS -o OUT" "PRN COLS --form=xlsx" "-o OUT PRN COLS" "--form=xlsx PRN COLS")

RUNS=20
BASELINE=
CELLS_OLD=
BUILD=1
KEEP=0
declare -A FIG # figures by name, for the table of aims at the end

Usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

ParseOptions() {
  while [ $# -gt 0 ]; do
    case $1 in
      --baseline) BASELINE=$(realpath "${2:?--baseline needs a binary}"); shift 2 ;;
      --cells) CELLS_OLD=$(realpath "${2:?--cells needs a build directory}"); shift 2 ;;
      --runs) RUNS=${2:?--runs needs a count}; shift 2 ;;
      --no-build) BUILD=0; shift ;;
      --keep) KEEP=1; shift ;;
      *) Usage ;;
    esac
  done
  if [ -n "$BASELINE" ] && [ ! -x "$BASELINE" ]; then
    echo "not an executable: $BASELINE" >&2
    exit 2
  fi
}

Section() { printf '\n== %s\n' "$*"; }

# A / B to two places; empty when either is missing.
Ratio() {
  if [ -n "$1" ] && [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}
# Kilobytes as megabytes of 1024 kB.
Megabytes() {
  if [ -n "$1" ]; then awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; fi
}

# Seconds as milliseconds; "-" when missing.
Ms() {
  if [ -n "$1" ]; then awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; else echo "-"; fi
}

# ------------------------------------------------------------------ setup --

# Debian packages for the tools that are missing, when we may install them.
EnsureTools() {
  local need=()
  command -v hyperfine >/dev/null || need+=(hyperfine)
  command -v gawk >/dev/null || need+=(gawk)
  command -v strace >/dev/null || need+=(strace)
  command -v cmake >/dev/null || need+=(cmake)
  command -v python3 >/dev/null || need+=(python3)
  [ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  [ ${#need[@]} -eq 0 ] && return
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
  else
    echo "not installed: ${need[*]}; the parts that need them are skipped" >&2
  fi
}

# A build step with its output in LOG, shown only when the step fails.
Quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -30 "$log" >&2
    return 1
  fi
}

# The helpers are plain C++ with no part of the program in them, so they are
# compiled directly: the release build has no tests/ directory to hold them.
BuildTools() {
  mkdir -p "$TOOLS"
  local tool
  for tool in genreport floor peakrss; do
    local src=$ROOT/tests/bench/tools/$tool.cpp
    if [ ! -x "$TOOLS/$tool" ] || [ "$src" -nt "$TOOLS/$tool" ]; then
      "${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -o "$TOOLS/$tool" "$src"
    fi
  done
}

BuildRelease() {
  if [ "$BUILD" = 1 ]; then
    Section "building $RELEASE"
    mkdir -p "$RELEASE"
    Quietly "$RELEASE/bench-build.log" \
      cmake -S . -B "$RELEASE" -DCMAKE_BUILD_TYPE=Release -DZELVORA_TESTS=OFF
    Quietly "$RELEASE/bench-build.log" cmake --build "$RELEASE" -j"$JOBS" --target zelvora
  fi
  BuildTools
}

# bench_load and bench_cells need the test helpers and google-benchmark: a
# second release tree with them on. False when they cannot be built.
BuildBenchmarks() {
  if [ "$BUILD" = 1 ]; then
    Section "building $BENCHBUILD (bench_load, bench_cells)"
    mkdir -p "$BENCHBUILD"
    local log=$BENCHBUILD/bench-build.log
    Quietly "$log" cmake -S . -B "$BENCHBUILD" -DCMAKE_BUILD_TYPE=Release -DZELVORA_BENCH=ON &&
      Quietly "$log" cmake --build "$BENCHBUILD" -j"$JOBS" --target bench_load bench_cells
  fi
  [ -x "$BENCHBUILD/bench/bench_load" ] && [ -x "$BENCHBUILD/bench/bench_cells" ]
}

# ------------------------------------------------------------------ files --

# One directory per command, each with its own link to the print file, so no
# command reads or replaces another one's worksheet.
MakeInputs() {
  Section "generating $LEDGER_LINES and $BIG_LINES lines of 132 columns"
  rm -rf "$WORK"
  mkdir -p "$WORK"/{new,old,floor,gawk} "$RESULTS"
  "$TOOLS/genreport" "$LEDGER_LINES" "$WORK/ledger.prn"
  "$TOOLS/genreport" "$BIG_LINES" "$WORK/big.prn"
  local dir
  for dir in new old floor gawk; do
    ln "$WORK/ledger.prn" "$WORK/$dir/ledger.prn"
    ln "$WORK/big.prn" "$WORK/$dir/big.prn"
  done
  stat -c '  %s bytes  %n' "$WORK/ledger.prn" "$WORK/big.prn"
}

# The worksheet the floor program writes: the program's own, made once.
MakeReference() {
  (cd "$WORK/new" && "$ZELVORA" ledger.prn "$COLUMNS_ARG" </dev/null >/dev/null)
  if [ ! -s "$WORK/new/ledger.wk1" ]; then
    echo "the program made no ledger.wk1 in $WORK/new" >&2
    exit 1
  fi
  cp "$WORK/new/ledger.wk1" "$WORK/reference.wk1"
  FIG[wk1_bytes]=$(stat -c %s "$WORK/reference.wk1")
}

Quote() { printf '%q ' "$@"; }

# The arguments of one conversion of PRN into OUT by FORM (a CSV_FORMS entry).
FormArgs() {
  local form=$1 prn=$2 out=$3 word
  for word in $form; do
    case $word in
      PRN) printf '%s\n' "$prn" ;;
      OUT) printf '%s\n' "$out" ;;
      COLS) printf '%s\n' "$COLUMNS_ARG" ;;
      *) printf '%s\n' "$word" ;;
    esac
  done
}

# Which spelling of an output form BINARY accepts: tries each one on the big
# file in DIR and prints the first that wrote OUT; prints nothing (and is
# false) when none did. Until the option lands the program stops at the
# 32767-line limit or ignores the option, and OUT never appears.
ProbeForm() {
  local binary=$1 dir=$2 out=$3 form
  shift 3
  for form in "$@"; do
    rm -f "$dir/$out"
    local args
    mapfile -t args < <(FormArgs "$form" big.prn "$out")
    if (cd "$dir" && "$binary" "${args[@]}" </dev/null >/dev/null 2>&1) && [ -s "$dir/$out" ]; then
      printf '%s\n' "$form"
      return 0
    fi
  done
  return 1
}

# A shell command for hyperfine: BINARY converting with FORM in DIR.
ConversionCommand() {
  local binary=$1 dir=$2 form=$3 prn=$4 out=$5
  local args
  mapfile -t args < <(FormArgs "$form" "$prn" "$out")
  echo "cd $(Quote "$dir")&& $(Quote "$binary" "${args[@]}")</dev/null"
}

GawkCommand() {
  local dir=$1 prn=$2
  echo "cd $(Quote "$dir")&& LC_ALL=C gawk 'BEGIN { FIELDWIDTHS = \"$FIELDWIDTHS\"; OFS = \",\" }" \
    "{ \$1 = \$1; print }' $prn > out.csv && sync out.csv"
}

# ----------------------------------------------------------------- timing --

# The median seconds of each command of a hyperfine JSON export, one a line.
Medians() {
  python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]: print(r["median"])' "$1"
}

# (a) the program's .wk1, (b) gawk cutting the same columns into csv and
# syncing it, (c) the floor; and the baseline's .wk1 when there is one. One
# hyperfine call, so the commands share the machine's state of the moment.
TimeLedger() {
  Section "ledger, $LEDGER_LINES lines: .wk1 beside gawk+sync and the floor"
  local names=(wk1 gawk floor) commands=(
    "$(ConversionCommand "$ZELVORA" "$WORK/new" "PRN COLS" ledger.prn "")"
    "$(GawkCommand "$WORK/gawk" ledger.prn)"
    "$(Quote "$TOOLS/floor" "$WORK/floor/ledger.prn" "$WORK/reference.wk1" "$WORK/floor/ledger.wk1")"
  )
  if [ -n "$BASELINE" ]; then
    names+=(baseline_wk1)
    commands+=("$(ConversionCommand "$BASELINE" "$WORK/old" "PRN COLS" ledger.prn "")")
  fi
  local named=() i
  for i in "${!names[@]}"; do named+=(-n "${names[$i]}" "${commands[$i]}"); done
  hyperfine --warmup 3 --runs "$RUNS" --export-json "$RESULTS/ledger.json" "${named[@]}"
  local medians
  mapfile -t medians < <(Medians "$RESULTS/ledger.json")
  for i in "${!names[@]}"; do FIG[${names[$i]}_s]=${medians[$i]}; done
}

# The 1,000,000-line file as csv beside gawk+sync on it, and as xlsx, for
# each binary that accepts the form.
TimeBigFile() {
  Section "$BIG_LINES lines: csv beside gawk+sync, and xlsx"
  local names=() commands=() label binary dir form
  for label in new old; do
    binary=$ZELVORA dir=$WORK/new
    if [ "$label" = old ]; then
      [ -n "$BASELINE" ] || continue
      binary=$BASELINE dir=$WORK/old
    fi
    local prefix=
    [ "$label" = old ] && prefix=baseline_
    if form=$(ProbeForm "$binary" "$dir" big.csv "${CSV_FORMS[@]}"); then
      echo "  $label binary writes csv as: zelvora $form"
      names+=("${prefix}csv")
      commands+=("$(ConversionCommand "$binary" "$dir" "$form" big.prn big.csv)")
      FIG[${prefix}csv_form]=$form
    else
      echo "  csv: not supported yet by the $label binary"
    fi
    if form=$(ProbeForm "$binary" "$dir" big.xlsx "${XLSX_FORMS[@]}"); then
      echo "  $label binary writes xlsx as: zelvora $form"
      names+=("${prefix}xlsx")
      commands+=("$(ConversionCommand "$binary" "$dir" "$form" big.prn big.xlsx)")
      FIG[${prefix}xlsx_form]=$form
    else
      echo "  xlsx: not supported yet by the $label binary"
    fi
  done
  names+=(big_gawk)
  commands+=("$(GawkCommand "$WORK/gawk" big.prn)")
  local runs=$((RUNS / 4 > 3 ? RUNS / 4 : 3)) named=() i
  for i in "${!names[@]}"; do named+=(-n "${names[$i]}" "${commands[$i]}"); done
  hyperfine --warmup 1 --runs "$runs" --export-json "$RESULTS/big.json" "${named[@]}"
  local medians
  mapfile -t medians < <(Medians "$RESULTS/big.json")
  for i in "${!names[@]}"; do FIG[${names[$i]}_s]=${medians[$i]}; done
}

# --------------------------------------------------------------- counting --

# Peak resident kilobytes of one command run in DIR.
PeakKb() {
  local dir=$1
  shift
  local meter=("$TOOLS/peakrss")
  /usr/bin/time --version 2>&1 | grep -q GNU && meter=(/usr/bin/time -v)
  (cd "$dir" && "${meter[@]}" "$@" </dev/null >/dev/null 2>"$RESULTS/peak.txt") || true
  awk -F': ' '/Maximum resident set size/ {print $2}' "$RESULTS/peak.txt"
}

MeasureMemory() {
  Section "peak memory"
  FIG[ledger_kb]=$(PeakKb "$WORK/new" "$ZELVORA" ledger.prn "$COLUMNS_ARG")
  echo "  .wk1 ledger: ${FIG[ledger_kb]} kB"
  local form key args
  for key in csv xlsx baseline_csv baseline_xlsx; do
    form=${FIG[${key}_form]:-}
    [ -n "$form" ] || continue
    local binary=$ZELVORA dir=$WORK/new
    [[ $key == baseline_* ]] && binary=$BASELINE dir=$WORK/old
    mapfile -t args < <(FormArgs "$form" big.prn "big.${key#baseline_}")
    FIG[${key}_kb]=$(PeakKb "$dir" "$binary" "${args[@]}")
    echo "  $key of $BIG_LINES lines: ${FIG[${key}_kb]} kB"
  done
  if [ -n "$BASELINE" ]; then
    FIG[baseline_ledger_kb]=$(PeakKb "$WORK/old" "$BASELINE" ledger.prn "$COLUMNS_ARG")
    echo "  baseline .wk1 ledger: ${FIG[baseline_ledger_kb]} kB"
  fi
}

# The write() calls of one ledger conversion, from strace's summary.
WriteCalls() {
  local binary=$1 dir=$2 report=$3
  (cd "$dir" && strace -f -c -o "$report" "$binary" ledger.prn "$COLUMNS_ARG" </dev/null >/dev/null)
  awk '$NF == "write" {print $4}' "$report"
}

CountWrites() {
  Section "system calls of the ledger conversion (strace -c -f)"
  if ! command -v strace >/dev/null; then
    echo "  strace missing: skipped"
    return
  fi
  FIG[writes]=$(WriteCalls "$ZELVORA" "$WORK/new" "$RESULTS/strace.txt")
  sed 's/^/  /' "$RESULTS/strace.txt" | head -14
  if [ -n "$BASELINE" ]; then
    FIG[baseline_writes]=$(WriteCalls "$BASELINE" "$WORK/old" "$RESULTS/strace-baseline.txt")
  fi
}

# bench_load on an 80x25 tmux pane, so the terminal case has a terminal; the
# virtual-screen case stands in for it without tmux.
MeasureLoad() {
  Section "interactive load beside batch load (bench_load)"
  local bench=$BENCHBUILD/bench/bench_load json=$RESULTS/load.json
  local args=(--benchmark_filter=BM_Load --benchmark_repetitions=5
    --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json)
  rm -f "$json"
  if command -v tmux >/dev/null; then
    local server=zelvora-bench-$$
    tmux -L "$server" new-session -d -x 80 -y 25 \
      "$(Quote "$bench" "${args[@]}") >/dev/null 2>&1; tmux -L $server wait-for -S finished"
    timeout 900 tmux -L "$server" wait-for finished || echo "  bench_load did not finish" >&2
    tmux -L "$server" kill-server 2>/dev/null || true
  else
    "$bench" "${args[@]}" >/dev/null
  fi
  local name value
  while read -r name value; do FIG[$name]=$value; done < <(python3 -c 'import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median" and not b.get("error_occurred"):
        print(b["run_name"], b["real_time"] / 1000)' "$json")
  local batch=${FIG[BM_LoadBatch]:-} virtual=${FIG[BM_LoadEditorVirtualScreen]:-}
  local terminal=${FIG[BM_LoadEditorTerminal]:-}
  echo "  batch: $(Ms "$batch"), editor on the virtual screen: $(Ms "$virtual")," \
    "editor on a terminal: $(Ms "$terminal")"
  FIG[load_interactive_s]=${terminal:-$virtual}
  FIG[load_batch_s]=$batch
}

# ---------------------------------------------------------------- profile --

# No hardware counters on this machine, hence cpu-clock. Ten conversions in a
# row, for enough samples; the top entries are the program's own.
RecordProfile() {
  Section "profile of the ledger conversion (perf, cpu-clock)"
  if ! command -v perf >/dev/null; then
    echo "  perf missing: skipped (Debian linux-perf)"
    return
  fi
  local data=$RESULTS/perf.data
  (cd "$WORK/new" && perf record -q -e cpu-clock -F 10000 -g -o "$data" -- bash -c \
    "for i in 1 2 3 4 5 6 7 8 9 10; do $(Quote "$ZELVORA" ledger.prn "$COLUMNS_ARG") >/dev/null; done" \
    </dev/null >/dev/null 2>&1) || {
    echo "  perf record failed: skipped"
    return
  }
  perf report -i "$data" --stdio --no-children --comm zelvora >"$RESULTS/perf-report.txt" 2>/dev/null
  perf report -i "$data" --stdio --no-children --comm zelvora -g none --percent-limit 0.5 \
    2>/dev/null | grep -v '^#' | grep -v '^$' | head -25
  echo "  (with call chains: $RESULTS/perf-report.txt)"
}

# ------------------------------------------------------------------- aims --

# One line of the table: what, measured value, aim (at most), unit, and what
# to say when there is no value.
AimLine() {
  local what=$1 value=$2 aim=$3 unit=$4 missing=${5:-not measured} verdict
  if [ -z "$value" ]; then
    printf '  %-44s %10s %10s   %s\n' "$what" "-" "<= $aim$unit" "$missing"
    return
  fi
  verdict=$(awk -v v="$value" -v a="$aim" 'BEGIN { print (v <= a) ? "met" : "MISSED" }')
  printf '  %-44s %10s %10s   %s\n' "$what" "$value$unit" "<= $aim$unit" "$verdict"
}

PrintAims() {
  Section "medians"
  local key
  for key in wk1 gawk floor baseline_wk1 csv xlsx big_gawk baseline_csv baseline_xlsx; do
    if [ -n "${FIG[${key}_s]:-}" ]; then printf '  %-14s %s\n' "$key" "$(Ms "${FIG[${key}_s]}")"; fi
  done
  printf '  %-14s %s bytes, %s write() calls\n' "ledger.wk1" "${FIG[wk1_bytes]:-?}" \
    "${FIG[writes]:-?}"

  Section "aims"
  printf '  %-44s %10s %10s   %s\n' "" "measured" "aim" ""
  AimLine ".wk1 ledger / floor" "$(Ratio "${FIG[wk1_s]:-}" "${FIG[floor_s]:-}")" \
    "$AIM_WK1_FLOOR" x
  AimLine ".wk1 ledger / gawk+sync" "$(Ratio "${FIG[wk1_s]:-}" "${FIG[gawk_s]:-}")" \
    "$AIM_WK1_GAWK" x
  local csv=${FIG[csv_form]:+not measured} xlsx=${FIG[xlsx_form]:+not measured}
  AimLine "csv $BIG_LINES lines / gawk+sync" "$(Ratio "${FIG[csv_s]:-}" "${FIG[big_gawk_s]:-}")" \
    "$AIM_CSV_GAWK" x "${csv:-not supported yet}"
  AimLine "peak memory, .wk1 ledger" "$(Megabytes "${FIG[ledger_kb]:-}")" "$AIM_LEDGER_MB" " MB"
  AimLine "peak memory, csv $BIG_LINES lines" "$(Megabytes "${FIG[csv_kb]:-}")" "$AIM_BIG_MB" " MB" \
    "${csv:-not supported yet}"
  AimLine "peak memory, xlsx $BIG_LINES lines" "$(Megabytes "${FIG[xlsx_kb]:-}")" "$AIM_BIG_MB" \
    " MB" "${xlsx:-not supported yet}"
  AimLine "interactive load / batch load" \
    "$(Ratio "${FIG[load_interactive_s]:-}" "${FIG[load_batch_s]:-}")" "$AIM_LOAD" x
  printf '  %-44s %10s\n' "write() calls, .wk1 ledger" "${FIG[writes]:-?}"

  [ -n "$BASELINE" ] || return 0
  Section "this binary / baseline $BASELINE"
  local what ratio
  for what in wk1:.wk1\ ledger csv:csv\ $BIG_LINES\ lines xlsx:xlsx\ $BIG_LINES\ lines; do
    key=${what%%:*}
    ratio=$(Ratio "${FIG[${key}_s]:-}" "${FIG[baseline_${key}_s]:-}")
    printf '  %-44s %10s\n' "time, ${what#*:}" "${ratio:+${ratio}x}${ratio:--}"
  done
  ratio=$(Ratio "${FIG[ledger_kb]:-}" "${FIG[baseline_ledger_kb]:-}")
  printf '  %-44s %10s\n' "peak memory, .wk1 ledger" "${ratio:+${ratio}x}${ratio:--}"
  printf '  %-44s %10s\n' "write() calls, .wk1 ledger" \
    "${FIG[writes]:-?} / ${FIG[baseline_writes]:-?}"
}

# ------------------------------------------------------------------ cells --

# bench_cells of an older build beside this one's: each run twice, taking
# turns, so a change in the machine's load falls on both; the median of every
# repetition of each case.
CompareCells() {
  local old=$CELLS_OLD/bench/bench_cells new=$BENCHBUILD/bench/bench_cells
  [ -x "$old" ] || old=$CELLS_OLD
  if [ ! -x "$old" ] || [ ! -f "$old" ]; then
    echo "no bench_cells in $CELLS_OLD (looked for bench/bench_cells)" >&2
    exit 2
  fi
  BuildBenchmarks || {
    echo "bench_cells could not be built in $BENCHBUILD" >&2
    exit 1
  }
  mkdir -p "$RESULTS"
  Section "bench_cells: $old beside $new"
  local tree
  for tree in "$CELLS_OLD" "$BENCHBUILD"; do
    if [ -f "$tree/CMakeCache.txt" ]; then
      echo "  $tree: $(awk -F= '/^CMAKE_BUILD_TYPE:/ {print $2}' "$tree/CMakeCache.txt") build"
    fi
  done
  local round side
  for round in 1 2; do
    for side in old new; do
      local bin=$old
      [ "$side" = new ] && bin=$new
      Quietly "$RESULTS/cells-$side.log" "$bin" --benchmark_repetitions=5 \
        --benchmark_out="$RESULTS/cells-$side-$round.json" --benchmark_out_format=json
    done
  done
  python3 - "$RESULTS" <<'EOF'
import glob, json, statistics, sys
def rates(side):
    seen = {}
    for path in sorted(glob.glob(f"{sys.argv[1]}/cells-{side}-*.json")):
        for b in json.load(open(path))["benchmarks"]:
            if b.get("run_type") == "iteration" and "items_per_second" in b:
                seen.setdefault(b["run_name"], []).append(b["items_per_second"])
    return {name: statistics.median(v) for name, v in seen.items()}
old, new = rates("old"), rates("new")
print(f"  {'case':<16} {'old':>12} {'new':>12} {'new/old':>8}   (million fields a second)")
for name in new:
    if name in old:
        print(f"  {name:<16} {old[name] / 1e6:>12.2f} {new[name] / 1e6:>12.2f} {new[name] / old[name]:>8.2f}")
    else:
        print(f"  {name:<16} {'-':>12} {new[name] / 1e6:>12.2f} {'-':>8}")
EOF
}

# ------------------------------------------------------------------- main --

Cleanup() { [ "$KEEP" = 1 ] || rm -rf "$WORK"; }

Main() {
  ParseOptions "$@"
  EnsureTools
  if [ -n "$CELLS_OLD" ]; then
    CompareCells
    return
  fi
  BuildRelease
  local benchmarks=1
  BuildBenchmarks || benchmarks=0
  trap Cleanup EXIT
  MakeInputs
  MakeReference
  TimeLedger
  TimeBigFile
  MeasureMemory
  CountWrites
  if [ "$benchmarks" = 1 ]; then
    MeasureLoad
  else
    echo "bench_load could not be built: the load ratio is not measured" >&2
  fi
  RecordProfile
  PrintAims
}

Main "$@"
