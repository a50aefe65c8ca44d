#!/usr/bin/env bash
# Runs bench_print_service as the service runs on a machine with printers: the test command's private
# CUPS server (scripts/cups_server.sh) is reachable and its PDF queue is the default printer. Build
# the benchmark first (bash scripts/build.sh bench_print_service); arguments go to the benchmark,
# e.g. --benchmark_filter=BM_PrintService16Clients/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cups_server.sh
trap cups_server_stop EXIT
cups_server_start
if [ -z "${ZENTRIK_TEST_PDF_QUEUE:-}" ]; then
  echo "the CUPS server did not start" >&2
  exit 1
fi
lpadmin -d "$ZENTRIK_TEST_PDF_QUEUE"
QT_QPA_PLATFORM=offscreen build/bin/bench_print_service "$@"
