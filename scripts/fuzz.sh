#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs the label file loader's for FUZZ_SECONDS (60) seconds
# from the committed seed files; any crash or sanitizer report fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${FUZZ_PACKAGES[@]}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIK_FUZZ=ON -DZENTRIK_TESTS=OFF -DZENTRIK_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_label_file --parallel 4

# A fresh corpus each run, so earlier runs never change what this one does.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" build-fuzz/artifacts
cp fuzz/corpus/label_file/* "$work/corpus/"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build-fuzz/bin/fuzz_label_file "$work/corpus" -dict=fuzz/label_file.dict -seed=1 \
  -max_total_time="${FUZZ_SECONDS:-60}" -max_len=2048 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$PWD/build-fuzz/artifacts/" -print_final_stats=1
