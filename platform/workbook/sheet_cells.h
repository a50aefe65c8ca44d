#pragma once

#include "platform/workbook/workbook_reader.h"

#include <QString>
#include <map>
#include <vector>

namespace zentrik {

// The texts of one sheet as the readers collect them: rows by number, each dense from column 0,
// so a sheet with a far-away cell costs no more than its own rows.
class TSheetCells {
public:
    // The largest sheet a workbook may hold: 1048576 rows of 16384 columns.
    static constexpr int kMaxRows = 1 << 20;
    static constexpr int kMaxColumns = 1 << 14;

    TSheetCells() = default;
    TSheetCells(const TSheetCells&) = delete;
    TSheetCells& operator=(const TSheetCells&) = delete;
    // A moved map keeps its nodes but not its end, so the cached row starts afresh.
    TSheetCells(TSheetCells&& other) noexcept : rows_(std::move(other.rows_)) {}

    // Throws EWorkbookError for a cell outside the sheet limits. Empty texts are not stored.
    void Set(int row, int column, QString text);
    QString Text(int row, int column) const;
    // The bounding box of the non-empty cells.
    TUsedRange UsedRange() const;

private:
    using Rows = std::map<int, std::vector<QString>>;
    // Cells come and are asked for row by row: the last row found is looked at first.
    Rows::iterator Row(int row) const;

    mutable Rows rows_;
    mutable Rows::iterator last_ = rows_.end();
};

// A number as a cell shows it: whole numbers without decimals, others in their shortest form with
// ".".
QString NumberText(double value);

// Built-in number formats of both workbook formats that show dates or times.
bool IsBuiltInDateFormat(int id);
// A custom number format shows a date or time when a date or time letter stands outside quoted
// texts, escapes and bracketed colours or conditions.
bool IsDateFormatCode(const QString& code);
// A date serial number as a cell shows it: "yyyy-MM-dd", with " hh:mm:ss" when it has a time; a
// time alone "hh:mm:ss". Days count from 1899-12-30, or from 1904-01-01 in 1904 workbooks.
QString SerialDateText(double serial, bool date1904);

} // namespace zentrik
