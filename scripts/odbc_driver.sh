#!/usr/bin/env bash
# Registers FreeTDS's ODBC driver (package tdsodbc) with the ODBC driver manager under the name
# "FreeTDS", the driver that the program's SQL Server connections name. The package registers it
# itself unless its installer was told not to; a driver of that name already registered, the
# package's or a site's own, is left as it is, since a second registration only counts up its use.
set -euo pipefail
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini
fi
