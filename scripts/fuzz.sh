#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs, from the committed seed files and on inputs up to
# 1 MiB, the label file loader's for FUZZ_SECONDS (30) seconds, the data-table stream reader's for
# FUZZ_TABLE_SECONDS (10), the print service's framer and request handler's for
# FUZZ_SERVICE_SECONDS (20) and the workbook readers' and delimited-lines loader's for
# FUZZ_WORKBOOK_SECONDS (60), side by side, so the fuzzing takes about a minute in all; any crash or
# sanitizer report fails the script, and its fuzzer's whole output is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${FUZZ_PACKAGES[@]}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIK_FUZZ=ON -DZENTRIK_TESTS=OFF -DZENTRIK_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_label_file fuzz_mem_table fuzz_print_service fuzz_workbook --parallel 4

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
mkdir -p build-fuzz/artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run starts from a fresh copy of the seeds, so earlier runs never change what this one does.
run() {
  local target=$1 seconds=$2
  mkdir -p "$work/$target"
  cp "fuzz/corpus/$target"/* "$work/$target/"
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  "build-fuzz/bin/fuzz_$target" "$work/$target" "${dict[@]}" -seed=1 -max_total_time="$seconds" \
    -max_len=1048576 -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$PWD/build-fuzz/artifacts/$target-" \
    -print_final_stats=1 >"$work/$target.log" 2>&1
}
declare -A pids
for spec in "label_file ${FUZZ_SECONDS:-30}" "mem_table ${FUZZ_TABLE_SECONDS:-10}" \
  "print_service ${FUZZ_SERVICE_SECONDS:-20}" "workbook ${FUZZ_WORKBOOK_SECONDS:-60}"; do
  set -- $spec
  run "$1" "$2" &
  pids[$1]=$!
done
failed=0
for target in "${!pids[@]}"; do
  if wait "${pids[$target]}"; then
    echo "fuzz_$target: $(grep -m1 -E '^stat::number_of_executed_units' "$work/$target.log")"
  else
    cat "$work/$target.log"
    echo "fuzz_$target failed"
    failed=1
  fi
done
exit $failed
