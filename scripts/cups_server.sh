#!/usr/bin/env bash
# Starts a private CUPS server for the printing tests (run as root, no systemd needed): its own
# configuration, spool and socket in a temporary folder, a PDF queue on the cups-pdf driver that
# writes each job as a PDF into a known folder, a second queue "OrvalinkPrinter" on the same
# driver, and two label-printer queues on the label-printer driver CUPS ships (sample.drv, filter
# rastertolabel), one set to 203 dpi and one to 300 dpi, that write each job's raster stream, as
# the driver sends it to the printer, into a file of its own. Exports:
#   CUPS_SERVER               the server's local socket (every CUPS client of the tests talks to it)
#   ZENTRIK_TEST_PDF_QUEUE    the PDF queue's name
#   ZENTRIK_TEST_PDF_DIR      the folder the PDF queue writes its PDF files into
#   ZENTRIK_TEST_LABEL_QUEUE_203, ZENTRIK_TEST_LABEL_QUEUE_300
#                             the label-printer queues' names
#   ZENTRIK_TEST_LABEL_DIR    the folder both write their jobs into, one file per job named
#                             "<job title>-job_<job number>.prn"
#   ZENTRIK_TEST_REJECTING_QUEUE  a queue like the PDF queue that refuses jobs (cupsreject)
#   ZENTRIK_TEST_EMPTY_CUPS_SERVER  the socket of a second server that answers but has no queue
# Source this file, call cups_server_start, and cups_server_stop when done (test.sh traps EXIT).
# When the server cannot start it is reported and left out; the printing tests then skip.

CUPS_SERVER_DIR=""
CUPS_LABEL_DRIVER="drv:///sample.drv/dymo.ppd"
CUPS_SERVER_PID=""
CUPS_EMPTY_PID=""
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
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/ppd" "$dir/ssl" "$dir/pdf" "$dir/label"
  chmod 0755 "$dir"
  chmod 1777 "$dir/spool/tmp" "$dir/pdf" "$dir/label"
  cups_write_server_bin "$dir/bin"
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
ServerBin $dir/bin
DataDir /usr/share/cups
SystemGroup root
EOF
}

# The system's filters and backends, and one backend of our own: it writes each job into the folder
# its device URI names, a file per job named after the job's title and number, so tests running
# side by side find their own job (a file: device would write every job over the one before).
cups_write_server_bin() {
  local bin="$1" part entry
  mkdir -p "$bin/backend"
  for part in /usr/lib/cups/*; do
    [ "$(basename "$part")" = backend ] || ln -s "$part" "$bin/$(basename "$part")"
  done
  for entry in /usr/lib/cups/backend/*; do
    ln -s "$entry" "$bin/backend/$(basename "$entry")"
  done
  cat >"$bin/backend/zentrik-file" <<'EOF'
#!/bin/sh
# Arguments: job number, user, title, copies, options, [file]; the job's data on stdin without a file.
if [ $# -eq 0 ]; then
  echo 'direct zentrik-file "Unknown" "Job files"'
  exit 0
fi
umask 022
folder="${DEVICE_URI#zentrik-file:}"
name="$(printf '%s' "$3" | tr -c 'a-zA-Z0-9_.-' '_')-job_$1.prn"
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$folder/.$name" || exit 1
mv "$folder/.$name" "$folder/$name"
EOF
  chmod 0755 "$bin/backend/zentrik-file"
}

# A queue on the label-printer driver at a resolution of its own, writing into the label folder.
cups_add_label_queue() {
  local queue="$1" dpi="$2"
  lpadmin -p "$queue" -E -v "zentrik-file:$CUPS_SERVER_DIR/label" -m "$CUPS_LABEL_DRIVER" -o "Resolution=${dpi}dpi"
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
  if lpadmin -p zentrik_rejecting -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd &&
    cupsreject zentrik_rejecting; then
    export ZENTRIK_TEST_REJECTING_QUEUE=zentrik_rejecting
  fi
  cups_empty_server_start
  if cups_add_label_queue zentrik_label_203 203 && cups_add_label_queue zentrik_label_300 300; then
    export ZENTRIK_TEST_LABEL_QUEUE_203=zentrik_label_203
    export ZENTRIK_TEST_LABEL_QUEUE_300=zentrik_label_300
    export ZENTRIK_TEST_LABEL_DIR="$dir/label"
  else
    echo "CUPS label-printer queues could not be added; their tests will skip" >&2
  fi
}

# A server with the same settings in a folder of its own, left without queues.
cups_empty_server_start() {
  local dir="$CUPS_SERVER_DIR/empty"
  cups_write_config "$dir"
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  CUPS_EMPTY_PID=$!
  if CUPS_SERVER="$dir/cups.sock" cups_wait_ready; then
    export ZENTRIK_TEST_EMPTY_CUPS_SERVER="$dir/cups.sock"
  else
    echo "the empty CUPS server did not start; its test will skip" >&2
  fi
}

cups_server_stop() {
  if [ -n "$CUPS_EMPTY_PID" ]; then
    kill "$CUPS_EMPTY_PID" 2>/dev/null || true
    wait "$CUPS_EMPTY_PID" 2>/dev/null || true
    CUPS_EMPTY_PID=""
  fi
  if [ -n "$CUPS_SERVER_PID" ]; then
    kill "$CUPS_SERVER_PID" 2>/dev/null || true
    wait "$CUPS_SERVER_PID" 2>/dev/null || true
    CUPS_SERVER_PID=""
  fi
  [ -n "$CUPS_PDF_CONF" ] && rm -f "$CUPS_PDF_CONF"
  [ -n "$CUPS_SERVER_DIR" ] && rm -rf "$CUPS_SERVER_DIR"
  CUPS_PDF_CONF=""
  CUPS_SERVER_DIR=""
  unset CUPS_SERVER ZENTRIK_TEST_PDF_QUEUE ZENTRIK_TEST_PDF_DIR ZENTRIK_TEST_LABEL_QUEUE_203 \
    ZENTRIK_TEST_LABEL_QUEUE_300 ZENTRIK_TEST_LABEL_DIR ZENTRIK_TEST_REJECTING_QUEUE ZENTRIK_TEST_EMPTY_CUPS_SERVER
}
