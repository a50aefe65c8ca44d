#pragma once

#include "platform/workbook/workbook_reader.h"

#include <QString>
#include <memory>

namespace zentrik {

// An .xls (BIFF8) workbook read by our own reader: the worksheets in the workbook's order, shared
// and inline strings, numbers, booleans, errors, cached formula results, and dates by their
// number formats. Every length and offset is checked, so a damaged file throws EWorkbookError.
std::unique_ptr<TWorkbookReader> OpenXlsWorkbook(const QString& fileName);

} // namespace zentrik
