#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the label file loader for a minute (scripts/fuzz.sh) and
# runs every test headless, the database tests against private database servers
# (scripts/db_servers.sh) and the printing tests against a private CUPS server with a PDF queue
# (scripts/cups_server.sh); the ctest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
bash scripts/odbc_driver.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
bash scripts/fuzz.sh
source scripts/db_servers.sh
source scripts/cups_server.sh
trap 'db_servers_stop; cups_server_stop' EXIT
db_servers_start
cups_server_start
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
