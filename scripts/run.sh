#!/usr/bin/env bash
# Installs what is missing, builds the program alone (the tests and benchmarks build with
# scripts/test.sh) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}"
bash scripts/build.sh zentrik
exec build/bin/zentrik "$@"
