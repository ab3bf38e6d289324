#!/usr/bin/env bash
# Side-by-side conversion benchmarks and a profile of the release program.
# Not part of the test suite: it times things, and the machine decides.
#
#   tests/bench/run.sh                      everything, against build-release/zelvora
#   tests/bench/run.sh --baseline OLD_BIN   the same, with an older binary timed beside it
#   tests/bench/run.sh --cells OLD_BUILD    the same, and bench_cells of an older build after it
#   tests/bench/run.sh --cells-only OLD_BUILD   only bench_cells of OLD_BUILD and of this one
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
JOBS=$(($(nproc) < 6 ? $(nproc) : 6))

LEDGER_LINES=32767
BIG_LINES=1000000
COLUMNS_ARG=/c=1,9,41,51,58,70,84,90,98,114
FIELDWIDTHS="8 32 10 7 12 14 6 8 16 *"

# Aims, as the ratios and megabytes they are checked against.
AIM_WK1_FLOOR=2
AIM_WK1_GAWK=0.75
AIM_CSV_GAWK=0.75
AIM_XLSX_FLOOR=1.5
AIM_LEDGER_MB=12
AIM_BIG_MB=300
AIM_LOAD=1.2

# The worksheet is the print file's name with the form's extension, beside it.
CSV_OPTION=--form=csv
XLSX_OPTION=--form=xlsx

RUNS=20
BASELINE=
CELLS_OLD=
CELLS_ONLY=0
BUILD=1
KEEP=0
declare -A FIG # figures by name, for the table of aims at the end

Usage() {
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

ParseOptions() {
  while [ $# -gt 0 ]; do
    case $1 in
      --baseline) BASELINE=$(realpath "${2:?--baseline needs a binary}"); shift 2 ;;
      --cells) CELLS_OLD=$(realpath "${2:?--cells needs a build directory}"); shift 2 ;;
      --cells-only)
        CELLS_OLD=$(realpath "${2:?--cells-only needs a build directory}")
        CELLS_ONLY=1
        shift 2
        ;;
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
# xlsxfloor links libxlsxwriter, as the program does.
BuildTools() {
  mkdir -p "$TOOLS"
  local tool
  for tool in genreport floor peakrss xlsxfloor; do
    local src=$ROOT/tests/bench/tools/$tool.cpp libs=()
    [ "$tool" = xlsxfloor ] && read -ra libs < <(pkg-config --cflags --libs xlsxwriter)
    if [ ! -x "$TOOLS/$tool" ] || [ "$src" -nt "$TOOLS/$tool" ]; then
      "${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -o "$TOOLS/$tool" "$src" \
        "${libs[@]}"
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
  mkdir -p "$WORK"/{new,old,floor,gawk,xfloor} "$RESULTS"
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

# The cells the xlsx floor writes, typed before any timing from the
# program's own .csv of the big file.
MakeXlsxCells() {
  (cd "$WORK/new" && "$ZELVORA" big.prn "$COLUMNS_ARG" "$CSV_OPTION" </dev/null >/dev/null)
  if [ ! -s "$WORK/new/big.csv" ]; then
    echo "the program made no big.csv in $WORK/new" >&2
    exit 1
  fi
  "$TOOLS/xlsxfloor" prepare "$WORK/new/big.csv" "${COLUMNS_ARG#/c=}" "$WORK/big.cells"
  stat -c '  %s bytes  %n (the typed cells of the xlsx floor)' "$WORK/big.cells"
}

Quote() { printf '%q ' "$@"; }

# A shell command for hyperfine: BINARY converting PRN in DIR, with OPTIONS.
ConversionCommand() {
  local binary=$1 dir=$2 prn=$3
  shift 3
  echo "cd $(Quote "$dir")&& $(Quote "$binary" "$prn" "$COLUMNS_ARG" "$@")</dev/null"
}

GawkCommand() {
  local dir=$1 prn=$2
  echo "cd $(Quote "$dir")&& LC_ALL=C gawk 'BEGIN { FIELDWIDTHS = \"$FIELDWIDTHS\"; OFS = \",\" }" \
    "{ \$1 = \$1; print }' $prn > out.csv && sync out.csv"
}

# Whether the baseline writes the big file in the form of OPTION (EXT its
# extension): an older binary may refuse the option or stop at 32767 lines.
BaselineWrites() {
  local option=$1 ext=$2
  rm -f "$WORK/old/big.$ext"
  (cd "$WORK/old" && "$BASELINE" big.prn "$COLUMNS_ARG" "$option" </dev/null >/dev/null 2>&1) &&
    [ -s "$WORK/old/big.$ext" ]
}

# ----------------------------------------------------------------- timing --

# The median seconds of each command of a hyperfine JSON export, one a line.
Medians() {
  python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]: print(r["median"])' "$1"
}

# One hyperfine call over the commands of the arrays named NAMES and
# COMMANDS, so they share the machine's state of the moment; each median
# goes to FIG[name_s].
TimeCommands() {
  local json=$RESULTS/$1 warmup=$2 runs=$3
  local -n names_=$4 commands_=$5
  local named=() i
  for i in "${!names_[@]}"; do named+=(-n "${names_[$i]}" "${commands_[$i]}"); done
  hyperfine --warmup "$warmup" --runs "$runs" --export-json "$json" "${named[@]}"
  local medians
  mapfile -t medians < <(Medians "$json")
  for i in "${!names_[@]}"; do FIG[${names_[$i]}_s]=${medians[$i]}; done
}

# (a) the program's .wk1, (b) gawk cutting the same columns into csv and
# syncing it, (c) the floor; and the baseline's .wk1 when there is one.
TimeLedger() {
  Section "ledger, $LEDGER_LINES lines: .wk1 beside gawk+sync and the floor"
  local names=(wk1 gawk floor) commands=(
    "$(ConversionCommand "$ZELVORA" "$WORK/new" ledger.prn)"
    "$(GawkCommand "$WORK/gawk" ledger.prn)"
    "$(Quote "$TOOLS/floor" "$WORK/floor/ledger.prn" "$WORK/reference.wk1" "$WORK/floor/ledger.wk1")"
  )
  if [ -n "$BASELINE" ]; then
    names+=(baseline_wk1)
    commands+=("$(ConversionCommand "$BASELINE" "$WORK/old" ledger.prn)")
  fi
  TimeCommands ledger.json 3 "$RUNS" names commands
}

# The big file as csv beside gawk+sync on it, and as xlsx beside the xlsx
# floor; the baseline's csv and xlsx too when it writes them.
TimeBigFile() {
  Section "$BIG_LINES lines: csv beside gawk+sync, xlsx beside the xlsx floor"
  local names=(csv big_gawk xlsx xlsx_floor) commands=(
    "$(ConversionCommand "$ZELVORA" "$WORK/new" big.prn "$CSV_OPTION")"
    "$(GawkCommand "$WORK/gawk" big.prn)"
    "$(ConversionCommand "$ZELVORA" "$WORK/new" big.prn "$XLSX_OPTION")"
    "$(Quote "$TOOLS/xlsxfloor" write "$WORK/big.cells" "$WORK/xfloor/big.xlsx")"
  )
  local form option
  for form in csv xlsx; do
    [ -n "$BASELINE" ] || break
    option=$CSV_OPTION
    [ "$form" = xlsx ] && option=$XLSX_OPTION
    if BaselineWrites "$option" "$form"; then
      names+=("baseline_$form")
      commands+=("$(ConversionCommand "$BASELINE" "$WORK/old" big.prn "$option")")
      FIG[baseline_${form}_option]=$option
    else
      echo "  the baseline writes no $form of $BIG_LINES lines"
    fi
  done
  local runs=$((RUNS / 4 > 3 ? RUNS / 4 : 3))
  TimeCommands big.json 1 "$runs" names commands
}

# The floor is a yardstick only if it makes the program's workbook: every
# part the same but docProps/core.xml, which holds the time it was made.
CompareXlsxFloor() {
  FIG[xlsx_floor_same]=$(python3 - "$WORK/new/big.xlsx" "$WORK/xfloor/big.xlsx" <<'EOF'
import sys, zipfile
program, floor = (zipfile.ZipFile(p) for p in sys.argv[1:3])
names = program.namelist()
if names != floor.namelist():
    print("NO, other parts:", " ".join(floor.namelist()))
else:
    differ = [n for n in names if n != "docProps/core.xml" and program.read(n) != floor.read(n)]
    print("NO, these differ: " + " ".join(differ) if differ else
          f"yes, {len(names) - 1} of {len(names)} parts the same bytes (not core.xml)")
EOF
  )
  echo "  the xlsx floor's workbook is the program's: ${FIG[xlsx_floor_same]}"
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
  FIG[csv_kb]=$(PeakKb "$WORK/new" "$ZELVORA" big.prn "$COLUMNS_ARG" "$CSV_OPTION")
  echo "  csv of $BIG_LINES lines: ${FIG[csv_kb]} kB"
  FIG[xlsx_kb]=$(PeakKb "$WORK/new" "$ZELVORA" big.prn "$COLUMNS_ARG" "$XLSX_OPTION")
  echo "  xlsx of $BIG_LINES lines: ${FIG[xlsx_kb]} kB"
  [ -n "$BASELINE" ] || return 0
  FIG[baseline_ledger_kb]=$(PeakKb "$WORK/old" "$BASELINE" ledger.prn "$COLUMNS_ARG")
  echo "  baseline .wk1 ledger: ${FIG[baseline_ledger_kb]} kB"
  local form option
  for form in csv xlsx; do
    option=${FIG[baseline_${form}_option]:-}
    [ -n "$option" ] || continue
    FIG[baseline_${form}_kb]=$(PeakKb "$WORK/old" "$BASELINE" big.prn "$COLUMNS_ARG" "$option")
    echo "  baseline $form of $BIG_LINES lines: ${FIG[baseline_${form}_kb]} kB"
  done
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
  sed -n '1,14s/^/  /p' "$RESULTS/strace.txt"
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

# The first COUNT lines of perf's stdio report that are not comments. Reads
# to the end, so that under pipefail perf never dies of a closed pipe.
Top() { awk -v count="$1" '!/^#/ && NF && shown++ < count'; }

# No hardware counters on this machine, hence cpu-clock; DWARF call chains,
# as the release build keeps no frame pointers. NAME's profile of COUNT
# conversions in a row of PRN with the program's OPTIONS, sampled at HZ,
# into RESULTS/perf-NAME.data; prints the top entries by their own time and
# the program's functions by the time of everything they call. False when
# perf is missing or fails.
RecordProfile() {
  local name=$1 count=$2 hz=$3 prn=$4
  shift 4
  local data=$RESULTS/perf-$name.data
  if ! command -v perf >/dev/null; then
    echo "  perf missing: skipped (Debian linux-perf)"
    return 1
  fi
  local conversion
  conversion=$(Quote "$ZELVORA" "$prn" "$COLUMNS_ARG" "$@")
  (cd "$WORK/new" && perf record -q -e cpu-clock -F "$hz" --call-graph dwarf -o "$data" -- \
    bash -c "for ((i = 0; i < $count; i++)); do $conversion </dev/null >/dev/null; done" \
    </dev/null >/dev/null 2>&1) || {
    echo "  perf record failed: skipped"
    return 1
  }
  local report=(perf report -i "$data" --stdio --no-inline --comm zelvora --percentage relative)
  "${report[@]}" --no-children -g caller,0.5,callee >"$RESULTS/perf-$name.txt" 2>/dev/null
  "${report[@]}" --children -g none >"$RESULTS/perf-$name-children.txt" 2>/dev/null
  echo "  by their own time:"
  "${report[@]}" --no-children -g none 2>/dev/null | Top 20
  echo "  the program's functions with what they call:"
  awk '$3 == "zelvora" && $NF !~ /^(_start|main|RunProgram)$/' \
    "$RESULTS/perf-$name-children.txt" | Top 12
  echo "  (call chains: $RESULTS/perf-$name.txt; with callees: perf-$name-children.txt)"
}

ProfileLedger() {
  Section "profile of the .wk1 ledger conversion (perf, cpu-clock, 10 runs)"
  RecordProfile ledger 10 10000 ledger.prn || return 0
}

ProfileCsv() {
  Section "profile of the csv of $BIG_LINES lines (perf, cpu-clock, 3 runs)"
  RecordProfile csv 3 2000 big.prn "$CSV_OPTION" || return 0
}

# The share of the read-back is everything below WorkbookWhole (its unzip,
# CRC and reads). Its chains stop at that function, whose 64 KiB of buffers
# are more stack than perf copies, so they miss its callers but none of its
# callees. The library's own parts: deflate is the zip, worksheet_write_*
# the rows' XML (fprintf of each number), inflate only the read-back.
ProfileXlsx() {
  Section "profile of the xlsx of $BIG_LINES lines (perf, cpu-clock, 1 run)"
  RecordProfile xlsx 1 1000 big.prn "$XLSX_OPTION" || return 0
  # By comm and library: with the library alone perf drops whatever bash
  # shares with the program from a --comm report.
  echo "  by library:"
  perf report -i "$RESULTS/perf-xlsx.data" --stdio --no-children --sort comm,dso -g none \
    2>/dev/null | awk '$2 == "zelvora" { print "  ", $1, $3 }' | Top 8
  local children=$RESULTS/perf-xlsx-children.txt
  local parts='^(workbook_close|deflate|worksheet_write_(number|string)|__fprintf_chk|inflate'
  parts+='|WorkbookWhole|LoadPrintFile)$'
  echo "  where the time goes, with callees:"
  awk -v parts="$parts" '$NF ~ parts' "$children" | Top 12
  FIG[readback_pct]=$(awk '$NF == "WorkbookWhole" { sub("%", "", $1); print $1; exit }' "$children")
  FIG[zip_pct]=$(awk '$NF == "workbook_close" { sub("%", "", $1); print $1; exit }' "$children")
  echo "  workbook_close (the zip) with what it calls: ${FIG[zip_pct]:-?}% of the samples"
  echo "  the read-back (WorkbookWhole) with what it calls: ${FIG[readback_pct]:-?}%"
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

# The xlsx time without the read-back's share of it, over the floor's.
RatioWithoutReadBack() {
  local xlsx=${FIG[xlsx_s]:-} floor=${FIG[xlsx_floor_s]:-} pct=${FIG[readback_pct]:-}
  if [ -n "$xlsx" ] && [ -n "$floor" ] && [ -n "$pct" ]; then
    awk -v x="$xlsx" -v f="$floor" -v p="$pct" 'BEGIN { printf "%.2f", x * (1 - p / 100) / f }'
  fi
}

PrintAims() {
  Section "medians"
  local key
  for key in wk1 gawk floor baseline_wk1 csv big_gawk xlsx xlsx_floor baseline_csv \
    baseline_xlsx; do
    if [ -n "${FIG[${key}_s]:-}" ]; then printf '  %-14s %s\n' "$key" "$(Ms "${FIG[${key}_s]}")"; fi
  done
  printf '  %-14s %s bytes, %s write() calls\n' "ledger.wk1" "${FIG[wk1_bytes]:-?}" \
    "${FIG[writes]:-?}"
  printf '  %-14s %s\n' "xlsx floor" "${FIG[xlsx_floor_same]:-not compared}"

  Section "aims"
  printf '  %-44s %10s %10s   %s\n' "" "measured" "aim" ""
  AimLine ".wk1 ledger / floor" "$(Ratio "${FIG[wk1_s]:-}" "${FIG[floor_s]:-}")" \
    "$AIM_WK1_FLOOR" x
  AimLine ".wk1 ledger / gawk+sync" "$(Ratio "${FIG[wk1_s]:-}" "${FIG[gawk_s]:-}")" \
    "$AIM_WK1_GAWK" x
  AimLine "csv $BIG_LINES lines / gawk+sync" "$(Ratio "${FIG[csv_s]:-}" "${FIG[big_gawk_s]:-}")" \
    "$AIM_CSV_GAWK" x
  AimLine "xlsx $BIG_LINES lines / xlsx floor" \
    "$(Ratio "${FIG[xlsx_s]:-}" "${FIG[xlsx_floor_s]:-}")" "$AIM_XLSX_FLOOR" x
  AimLine "  the same without the read-back (${FIG[readback_pct]:-?}%)" "$(RatioWithoutReadBack)" \
    "$AIM_XLSX_FLOOR" x "no profile"
  AimLine "peak memory, .wk1 ledger" "$(Megabytes "${FIG[ledger_kb]:-}")" "$AIM_LEDGER_MB" " MB"
  AimLine "peak memory, csv $BIG_LINES lines" "$(Megabytes "${FIG[csv_kb]:-}")" "$AIM_BIG_MB" " MB"
  AimLine "peak memory, xlsx $BIG_LINES lines" "$(Megabytes "${FIG[xlsx_kb]:-}")" "$AIM_BIG_MB" \
    " MB"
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
  if [ "$CELLS_ONLY" = 1 ]; then
    CompareCells
    return
  fi
  BuildRelease
  local benchmarks=1
  BuildBenchmarks || benchmarks=0
  trap Cleanup EXIT
  MakeInputs
  MakeReference
  MakeXlsxCells
  TimeLedger
  TimeBigFile
  CompareXlsxFloor
  MeasureMemory
  CountWrites
  if [ "$benchmarks" = 1 ]; then
    MeasureLoad
  else
    echo "bench_load could not be built: the load ratio is not measured" >&2
  fi
  ProfileLedger
  ProfileCsv
  ProfileXlsx
  if [ -n "$CELLS_OLD" ]; then CompareCells; fi
  PrintAims
}

Main "$@"
