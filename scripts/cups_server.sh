#!/usr/bin/env bash
# Starts a private CUPS server for the printing tests (run as root, no systemd needed): its own
# configuration, spool and socket in a temporary folder, a PDF queue on the cups-pdf driver that
# writes each job as a PDF into a known folder, and a second queue "OrvalinkPrinter" on the same
# driver. Exports:
#   CUPS_SERVER             the server's local socket (every CUPS client of the tests talks to it)
#   ZENTRIK_TEST_PDF_QUEUE  the queue's name
#   ZENTRIK_TEST_PDF_DIR    the folder the queue writes its PDF files into
# Source this file, call cups_server_start, and cups_server_stop when done (test.sh traps EXIT).
# When the server cannot start it is reported and left out; the printing tests then skip.

CUPS_SERVER_DIR=""
CUPS_SERVER_PID=""
CUPS_PDF_CONF=""

cups_wait_ready() {
  local i
  for i in $(seq 1 150); do
    lpstat -r 2>/dev/null | grep -q "is running" && return 0
    sleep 0.2
  done
  return 1
}

cups_write_config() {
  local dir="$1"
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/ppd" "$dir/ssl" "$dir/pdf"
  chmod 0755 "$dir"
  chmod 1777 "$dir/spool/tmp" "$dir/pdf"
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
EOF
}

cups_server_start() {
  CUPS_SERVER_DIR=$(mktemp -d /tmp/zentrik-cups.XXXXXX)
  local dir="$CUPS_SERVER_DIR" queue
  queue="zentrik_pdf_$(basename "$dir" | tr -c 'a-zA-Z0-9\n' '_')"
  cups_write_config "$dir"
  # cups-pdf reads its settings from /etc/cups only: one file per queue, named after the queue.
  CUPS_PDF_CONF="/etc/cups/cups-pdf-$queue.conf"
  printf 'Out %s\nAnonDirName %s\nLabel 0\nTitlePref 0\n' "$dir/pdf" "$dir/pdf" >"$CUPS_PDF_CONF"
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  CUPS_SERVER_PID=$!
  export CUPS_SERVER="$dir/cups.sock"
  if ! cups_wait_ready; then
    echo "CUPS server did not start; printing tests will skip" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2
    cups_server_stop
    return 0
  fi
  if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd; then
    echo "CUPS PDF queue could not be added; printing tests will skip" >&2
    cups_server_stop
    return 0
  fi
  # The label setup dialog offers the tape printers' presets for a queue of exactly this name; it
  # prints like the first queue (same cups-pdf settings, same folder).
  if ! lpadmin -p OrvalinkPrinter -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd; then
    echo "CUPS queue OrvalinkPrinter could not be added; the tests stand in a page capture" >&2
  fi
  export ZENTRIK_TEST_PDF_QUEUE="$queue"
  export ZENTRIK_TEST_PDF_DIR="$dir/pdf"
}

cups_server_stop() {
  if [ -n "$CUPS_SERVER_PID" ]; then
    kill "$CUPS_SERVER_PID" 2>/dev/null || true
    wait "$CUPS_SERVER_PID" 2>/dev/null || true
    CUPS_SERVER_PID=""
  fi
  [ -n "$CUPS_PDF_CONF" ] && rm -f "$CUPS_PDF_CONF"
  [ -n "$CUPS_SERVER_DIR" ] && rm -rf "$CUPS_SERVER_DIR"
  CUPS_PDF_CONF=""
  CUPS_SERVER_DIR=""
  unset CUPS_SERVER ZENTRIK_TEST_PDF_QUEUE ZENTRIK_TEST_PDF_DIR
}
