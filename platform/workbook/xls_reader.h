#pragma once

#include "platform/workbook/workbook_reader.h"

#include <QString>
#include <memory>

namespace zentrik {

// An .xls (BIFF) workbook read through libfreexl. Its dimensions start at row and column 0, so the
// used range is computed from the cells themselves.
std::unique_ptr<TWorkbookReader> OpenXlsWorkbook(const QString& fileName);

} // namespace zentrik
