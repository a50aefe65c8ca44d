#pragma once

#include "platform/exception.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zentrik {

// A workbook that is not one or is damaged.
class EWorkbookError : public Exception {
public:
    explicit EWorkbookError(const QString& message) : Exception(message, QStringLiteral("EWorkbookError")) {}
};

// The bounding box of a sheet's non-empty cells, 0-based; no rows when the sheet is empty.
struct TUsedRange {
    int firstRow = 0;
    int firstColumn = 0;
    int rowCount = 0;
    int columnCount = 0;
};

// Reads the cells of a workbook as texts: whole numbers without decimals, other numbers in their
// shortest form with ".", booleans "True" and "False", dates "yyyy-MM-dd" followed by " hh:mm:ss"
// when they have a time (a time alone is "hh:mm:ss"), errors as their text ("#DIV/0!").
class TWorkbookReader {
public:
    virtual ~TWorkbookReader() = default;
    // The sheet names in the workbook's order.
    virtual QStringList SheetNames() const = 0;
    // Sheets are numbered from 0.
    virtual TUsedRange UsedRange(int sheet) = 0;
    // The text of a cell by its 0-based sheet row and column; empty outside the used range.
    virtual QString CellText(int sheet, int row, int column) = 0;
};

// Opens a workbook chosen by its first bytes, not its name: "PK" for an .xlsx package, D0 CF 11 E0
// for an .xls compound file. Throws EFileError for a file that cannot be read and EWorkbookError
// for one that is not a workbook, is damaged or holds more than a data table could. The messages
// leave the file's name to the caller, which knows the name the user gave.
std::unique_ptr<TWorkbookReader> OpenWorkbook(const QString& fileName);

} // namespace zentrik
