#!/usr/bin/env bash
# Builds the fuzz targets and runs every one of them side by side for SECONDS (default 45) on a
# corpus kept in build/fuzz/corpus/<target>, seeded from the project's fixtures and the saved
# regression inputs of tests/fuzz/<target>. Any finding (crash, failed check, sanitizer report,
# hang, memory blow-up) fails the run; its input lands in build/fuzz/findings/<target>/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build=build/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
rm -rf "$build/seeds"
"$build/fuzz/make_fuzz_seeds" "$build/seeds"

declare -A pids
for target in "${targets[@]}"; do
  rm -rf "$build/findings/$target"
  mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/seeds/$target"
  inputs=("$build/corpus/$target" "$build/seeds/$target")
  [ -d "tests/fuzz/$target" ] && inputs+=("tests/fuzz/$target")
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" \
    "${inputs[@]}" >"$build/findings/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  log="$build/findings/$target.log"
  status=0
  wait "${pids[$target]}" || status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL $target: exit status $status, log $log, input in $build/findings/$target/"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 || true
    # The input itself, so that a finding on a machine that is gone can still be replayed.
    for finding in "$build/findings/$target"/*; do
      [ -f "$finding" ] && echo "$(basename "$finding") (base64): $(head -c 4096 "$finding" | base64 -w0)"
    done
    failed=1
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  echo "ok   $target: $runs runs, $speed runs/s, $edges edges"
done
exit $failed
