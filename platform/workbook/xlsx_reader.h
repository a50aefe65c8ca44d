#pragma once

#include "platform/workbook/workbook_reader.h"

#include <QString>
#include <memory>

namespace zentrik {

// An .xlsx package read through libzip and pugixml: the sheets in the order of workbook.xml, shared
// strings with their rich-text runs, inline strings, cells of type "b", "e" and "str", and the
// number formats of styles.xml to tell dates from numbers.
std::unique_ptr<TWorkbookReader> OpenXlsxWorkbook(const QString& fileName);

} // namespace zentrik
