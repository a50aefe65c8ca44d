#include "platform/workbook/sheet_cells.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace zentrik {

void TSheetCells::Set(int row, int column, QString text) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw EWorkbookError(
            QStringLiteral("Cell outside the sheet: row %1, column %2").arg(row + 1).arg(column + 1));
    if (text.isEmpty())
        return;
    if (last_ == rows_.end() || last_->first != row)
        last_ = rows_.try_emplace(row).first;
    std::vector<QString>& cells = last_->second;
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    cells[size_t(column)] = std::move(text);
}

TSheetCells::Rows::iterator TSheetCells::Row(int row) const {
    if (last_ == rows_.end() || last_->first != row)
        last_ = rows_.find(row);
    return last_;
}

QString TSheetCells::Text(int row, int column) const {
    const auto found = Row(row);
    if (found == rows_.end() || column < 0 || size_t(column) >= found->second.size())
        return QString();
    return found->second[size_t(column)];
}

TUsedRange TSheetCells::UsedRange() const {
    int firstRow = -1, lastRow = -1, firstColumn = kMaxColumns, lastColumn = -1;
    for (const auto& [row, cells] : rows_) {
        const auto first =
            std::find_if(cells.begin(), cells.end(), [](const QString& t) { return !t.isEmpty(); });
        if (first == cells.end())
            continue;
        const auto last =
            std::find_if(cells.rbegin(), cells.rend(), [](const QString& t) { return !t.isEmpty(); });
        if (firstRow < 0)
            firstRow = row;
        lastRow = row;
        firstColumn = std::min(firstColumn, int(first - cells.begin()));
        lastColumn = std::max(lastColumn, int(cells.rend() - last) - 1);
    }
    if (firstRow < 0)
        return {};
    return {firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1};
}

QString NumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool IsDateFormatCode(const QString& code) {
    bool quoted = false, bracketed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == u'\\' || ch == u'_' || ch == u'*')
            ++i;
        else if (ch == u'[')
            bracketed = true;
        else if (ch == u']')
            bracketed = false;
        else if (!bracketed && QStringLiteral("ymdhsYMDHS").contains(ch))
            return true;
    }
    return false;
}

QString SerialDateText(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return NumberText(serial);
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    if (days == 0 && !date1904 && time != QTime(0, 0))
        return time.toString(QStringLiteral("hh:mm:ss"));
    const QDate date = (date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(days);
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (time != QTime(0, 0))
        text += time.toString(QStringLiteral(" hh:mm:ss"));
    return text;
}

} // namespace zentrik
