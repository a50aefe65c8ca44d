#!/usr/bin/env bash
# Installs what is missing, builds the program alone (the tests and benchmarks build with
# scripts/test.sh) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The program opens windows, and Qt aborts at start when it finds no display: say so before the
# install and the build, which take long on a fresh machine. Only the X11 platform is installed,
# so a Wayland session serves through its X server (DISPLAY).
platform="${QT_QPA_PLATFORM:-}"
case "${platform%%:*}" in
  offscreen | minimal | minimalegl | vnc | linuxfb | eglfs | vkkhrdisplay) ;;
  *)
    if [ -z "${DISPLAY:-}" ]; then
      echo "Zentrik needs a desktop session: DISPLAY is not set, so its windows cannot open." >&2
      echo "Start it from a terminal of the desktop. To run only the print service without" >&2
      echo "windows, see \"Print service requests\" in README.md." >&2
      exit 1
    fi
    ;;
esac

source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}"
bash scripts/odbc_driver.sh
bash scripts/build.sh zentrik
exec build/bin/zentrik "$@"
