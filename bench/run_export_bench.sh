#!/usr/bin/env bash
# Measures zeimon-export against the floor program (export_floor) as whole processes, on a data
# set of COUNT synthetic assets built by make_data_set.sh (built once per count and kept in the
# work folder). After one warm-up run of each, the two run in turn RUNS times under
# /usr/bin/time -v; the script prints the medians of wall time and peak memory (maximum resident
# set size) and the ratio of the wall times as a Markdown table, and checks that both programs
# wrote the same DATA node.
#   bench/run_export_bench.sh [-r RUNS] [-d WORK_FOLDER] [COUNT ...]
# Defaults: 3 runs, $TMPDIR/zeimon-export-bench, the counts 1000 100000 1000000. The programs are
# taken from ZR_BENCH_BIN (default: build-bench/bin of this tree, a Release build configured with
# -DZR_BUILD_BENCH=ON).
set -euo pipefail

usage() {
  echo "usage: $0 [-r RUNS] [-d WORK_FOLDER] [COUNT ...]" >&2
  exit 2
}

runs=3
work=${TMPDIR:-/tmp}/zeimon-export-bench
while getopts "r:d:" option; do
  case $option in
    r) runs=$OPTARG ;;
    d) work=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
[ $# -gt 0 ] || set -- 1000 100000 1000000

root=$(cd "$(dirname "$0")/.." && pwd)
export ZR_BENCH_BIN=${ZR_BENCH_BIN:-$root/build-bench/bin}
mkdir -p "$work"
work=$(realpath "$work")

# Seconds of an elapsed time as /usr/bin/time prints it ([h:]m:ss.ss).
seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f", s }' <<<"$1"; }

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs the command under /usr/bin/time -v and sets WALL (seconds) and PEAK (KiB).
measure() {
  if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/output.txt" 2>&1; then
    echo "failed: $*" >&2
    cat "$work/output.txt" >&2
    exit 1
  fi
  WALL=$(seconds "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")")
  PEAK=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
}

# Byte offset of the DATA node in a file (it lies in the first few kilobytes).
data_offset() { head -c 65536 "$1" | grep -abo '<DATA' | head -1 | cut -d: -f1; }

grouped() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

echo "| assets | zeimon-export wall / peak memory | floor wall / peak memory | ratio |"
echo "|---|---|---|---|"
for count in "$@"; do
  folder="$work/assets-$count"
  if [ ! -f "$folder/ready" ]; then
    "$root/bench/make_data_set.sh" "$count" "$folder" >&2
    touch "$folder/ready"
  fi
  data="$folder/common/corvel/vovizavorad/data/0001"
  export_cmd=(env ZEIMON_COMMON_APPDATA="$folder/common" ZEIMON_REGISTRY="$folder/registry.ini"
    ZEIMON_PASSWORD=bench-admin "$ZR_BENCH_BIN/zeimon-export" --operator 10 --data "$data"
    --out "$work/export.xml")
  floor_cmd=("$ZR_BENCH_BIN/export_floor" "$data/qxacc.fdb" "$work/floor.xml" 2023-04-01 2024-03-31)

  measure "${export_cmd[@]}"
  measure "${floor_cmd[@]}"
  export_wall=() export_peak=() floor_wall=() floor_peak=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$work/export.xml" "$work/floor.xml"
    measure "${export_cmd[@]}"
    export_wall+=("$WALL") export_peak+=("$PEAK")
    measure "${floor_cmd[@]}"
    floor_wall+=("$WALL") floor_peak+=("$PEAK")
  done
  if ! cmp -s -i "$(data_offset "$work/export.xml"):$(data_offset "$work/floor.xml")" \
    "$work/export.xml" "$work/floor.xml"; then
    echo "zeimon-export and the floor wrote different DATA nodes for $count assets" >&2
    exit 1
  fi
  rm -f "$work/export.xml" "$work/floor.xml"

  ew=$(median "${export_wall[@]}") ep=$(median "${export_peak[@]}")
  fw=$(median "${floor_wall[@]}") fp=$(median "${floor_peak[@]}")
  awk -v n="$(grouped "$count")" -v ew="$ew" -v ep="$ep" -v fw="$fw" -v fp="$fp" 'BEGIN {
    printf "| %s | %.2f s / %.0f MiB | %.2f s / %.0f MiB | %.2f× |\n", n, ew, ep / 1024, fw, fp / 1024, ew / fw
  }'
done
