/*
 * Stores a sheet's cell texts compactly and turns raw numbers into the text a cell shows. A cell
 * record holds its position and a number into one of two string pools, the sheet's own or the one
 * shared by the workbook. Readers append cells in whatever order they meet them; the first lookup
 * or range query after an out-of-order cell sorts the list and drops replaced values. The free
 * functions at the end decide whether a number format means a date and format the number
 * accordingly.
 */
#include "platform/workbook/sheet_cells.h"

#include "platform/message_texts.h"
#include "platform/table_bounds.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace zentrik {

namespace {

bool Before(int row, int column, int otherRow, int otherColumn) {
    return row < otherRow || (row == otherRow && column < otherColumn);
}

} // namespace

// Both limits are tested before anything is appended, so a refused text leaves the pool as it was.
quint32 TStringPool::Add(QStringView text) {
    if (qsizetype(ends_.size()) >= TTableBounds::kMaxCells)
        throw EWorkbookError(MessageText(TMsg::WorkbookTextsBound).arg(TTableBounds::kMaxCells));
    // QString holds two bytes per character, hence half the byte bound.
    if (chars_.size() + text.size() > TTableBounds::kMaxBytes / 2)
        throw EWorkbookError(MessageText(TMsg::WorkbookTextBytesBound).arg(TTableBounds::kMaxBytes >> 20));
    chars_ += text;
    ends_.push_back(chars_.size());
    return quint32(ends_.size() - 1);
}

void TStringPool::Reserve(qsizetype strings) {
    // The count is an estimate by the caller, possibly negative or huge, so it is clamped before
    // memory is set aside.
    ends_.reserve(std::min(std::max<qsizetype>(strings, 0), TTableBounds::kMaxCells));
}

QStringView TStringPool::At(quint32 index) const {
    // ends_ holds the end of each text, which is also the start of the next: after "ab" and "cde"
    // it is 2, 5, and text 1 is the 3 characters from 2. The index is not checked here, and the
    // view is valid only until the next Add.
    const qsizetype start = index == 0 ? 0 : ends_[index - 1];
    return QStringView(chars_).sliced(start, ends_[index] - start);
}

void TSheetCells::Set(int row, int column, QStringView text) {
    // Add checks the position first, so a cell outside the sheet adds no text to the pool. The
    // index 0 is a placeholder until the text has its number.
    Add(row, column, 0, false);
    if (!text.isEmpty())
        cells_.back().index = own_.Add(text);
    else
        cells_.pop_back();
}

// Needs the shared pool given to the constructor and an index below its size.
void TSheetCells::SetShared(int row, int column, quint32 index) {
    Add(row, column, index, true);
    if (shared_->At(index).isEmpty())
        cells_.pop_back();
}

void TSheetCells::Reserve(qsizetype cells) {
    cells_.reserve(std::min(std::max<qsizetype>(cells, 0), TTableBounds::kMaxCells));
    own_.Reserve(cells);
}

// Cells mostly come in order, each after the one before; one that does not is sorted in later.
void TSheetCells::Add(int row, int column, quint32 index, bool shared) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw EWorkbookError(
            MessageText(TMsg::CellOutsideSheet).arg(qint64(row) + 1).arg(qint64(column) + 1));
    if (qsizetype(cells_.size()) >= TTableBounds::kMaxCells)
        throw EWorkbookError(MessageText(TMsg::SheetCellsBound).arg(TTableBounds::kMaxCells));
    if (!cells_.empty()) {
        const Cell& last = cells_.back();
        // A repeat of the cell just added replaces it at once, which keeps the list sorted.
        if (last.row == row && last.column == column)
            cells_.pop_back();
        else if (Before(row, column, last.row, last.column))
            sorted_ = false;
    }
    cells_.push_back({row, index, quint16(column), shared});
}

// Sorts by row and column; of two values of one cell the later stays.
void TSheetCells::Sort() const {
    if (sorted_)
        return;
    // Stability matters: values of one cell keep the order they were added in, so the loop below
    // overwrites the earlier with the later.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return Before(a.row, a.column, b.row, b.column); });
    size_t kept = 0;
    for (const Cell& cell : cells_) {
        if (kept > 0 && cells_[kept - 1].row == cell.row && cells_[kept - 1].column == cell.column)
            --kept;
        cells_[kept++] = cell;
    }
    cells_.resize(kept);
    sorted_ = true;
}

QString TSheetCells::Text(int row, int column) const {
    // The binary search below relies on the order, and lookups are const, which is why the list is
    // mutable.
    Sort();
    const auto found = std::lower_bound(cells_.begin(), cells_.end(), std::pair(row, column),
                                        [](const Cell& cell, const std::pair<int, int>& key) {
                                            return Before(cell.row, cell.column, key.first, key.second);
                                        });
    if (found == cells_.end() || found->row != row || found->column != column)
        return QString();
    return (found->shared ? shared_ : &own_)->At(found->index).toString();
}

TUsedRange TSheetCells::UsedRange() const {
    if (cells_.empty())
        return {};
    Sort();
    // Rows come from the ends of the sorted list, but the columns have to be searched: the cell
    // with the lowest column can be in any row.
    int firstColumn = kMaxColumns, lastColumn = -1;
    for (const Cell& cell : cells_) {
        firstColumn = std::min(firstColumn, int(cell.column));
        lastColumn = std::max(lastColumn, int(cell.column));
    }
    const int firstRow = cells_.front().row;
    return {firstRow, firstColumn, cells_.back().row - firstRow + 1, lastColumn - firstColumn + 1};
}

QString NumberText(double value) {
    // Below 1e15 a whole double converts to qint64 exactly, so 1200000 is not shown as 1.2e+06.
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
    // "[Red]0.00" is no date, as its letters are in brackets, while "[h]:mm" is one because of the
    // m outside them. After a backslash, underscore or asterisk the next character is skipped as a
    // literal.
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
    // Rounding to whole seconds before splitting lets a time just short of midnight carry into the
    // next day instead of becoming 24:00:00. For 45000.5 this gives day 45000 and 43200 seconds,
    // shown as "2023-03-15 12:00:00".
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    // A fraction alone, such as 0.75, is a time of day: "18:00:00". In 1904 workbooks day 0 is a
    // real date, so the date stays.
    if (days == 0 && !date1904 && time != QTime(0, 0))
        return time.toString(QStringLiteral("hh:mm:ss"));
    const QDate date = (date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(days);
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (time != QTime(0, 0))
        text += time.toString(QStringLiteral(" hh:mm:ss"));
    return text;
}

} // namespace zentrik
