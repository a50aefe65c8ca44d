# The packages the program needs to build and run (with what the build configuration finds for the
# tests and benchmarks: GoogleTest, Google Benchmark, the zxing-cpp reader, the barcode library the
# peer benchmark times against; tdsodbc is the ODBC driver of the SQL Server database kind, which
# scripts/odbc_driver.sh registers), and those its tests need besides.
BUILD_PACKAGES=(cmake ninja-build g++ ccache pkg-config qt6-base-dev qt6-svg-dev qt6-serialport-dev
  libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-ibase libqt6sql6-odbc tdsodbc qt6-qpa-plugins
  libgl-dev libpugixml-dev zlib1g-dev libsqlite3-dev libxlsxwriter-dev libfreexl-dev libzip-dev
  libgtest-dev libbenchmark-dev libzxing-dev libzint-dev libcups2-dev fonts-liberation2 fonts-wqy-zenhei
  qt6-translations-l10n)
TEST_PACKAGES=(zbar-tools dmtx-utils poppler-utils xvfb xauth mariadb-server mariadb-client
  firebird3.0-server firebird3.0-utils cups cups-client printer-driver-cups-pdf shared-mime-info
  desktop-file-utils python3-openpyxl python3-xlwt python3-xlrd)
# The fuzz targets build with clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
