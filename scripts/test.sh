#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the label file loader for a minute (scripts/fuzz.sh) and
# runs every test headless, with private MariaDB and Firebird servers for the database tests
# (scripts/db_servers.sh); the ctest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
bash scripts/fuzz.sh
source scripts/db_servers.sh
trap db_servers_stop EXIT
db_servers_start
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
