#!/usr/bin/env bash
# Runs every fuzz target of ./build-fuzz (or BUILD_DIR) for the given seconds each (default
# 60), at most JOBS (default 4) at a time, starting from the seeds in fuzz/corpus/<target>.
# New inputs go to build-fuzz/fuzz-work/<target>/; a failing input is saved there as
# crash-*/timeout-*/oom-* and the script ends non-zero.
#   scripts/fuzz.sh [seconds-per-target]
#   scripts/fuzz.sh --one <target-binary> <seconds>   (one target; used by ctest)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

run_one() {
  local binary=$1 seconds=$2
  local name work seeds
  name=$(basename "$binary")
  work=$(dirname "$binary")/fuzz-work/$name
  seeds=$root/fuzz/corpus/$name
  mkdir -p "$work/corpus"
  # A hang beyond 10 s or memory beyond 2 GB is a fault like a crash.
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$seeds" \
    >"$work/log.txt" 2>&1 || { echo "fuzz: $name FAILED (see $work/log.txt)"; grep -v "^    #" "$work/log.txt" | tail -n 12; return 1; }
  echo "fuzz: $name ok, $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/log.txt" | awk '{print $2}') runs in ${seconds}s"
}

if [ "${1:-}" = "--one" ]; then
  run_one "$2" "$3"
  exit
fi

seconds=${1:-60}
build_dir=${BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-4}
targets=("$build_dir"/fuzz/fuzz_*)
failed=0
pids=()
for t in "${targets[@]}"; do
  [ -f "$t" ] && [ -x "$t" ] || continue
  run_one "$t" "$seconds" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
