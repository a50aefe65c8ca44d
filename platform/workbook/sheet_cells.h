#pragma once

#include "platform/workbook/workbook_reader.h"

#include <QString>
#include <vector>

namespace zentrik {

// Texts kept one after the other in one buffer, each found by its number: a string costs its
// characters and one offset, not an object of its own.
class TStringPool {
public:
    // Throws EWorkbookError when the pool would hold more than TMemTable's bounds allow.
    quint32 Add(QStringView text);
    QStringView At(quint32 index) const;
    qsizetype Size() const { return qsizetype(ends_.size()); }

private:
    QString chars_;
    std::vector<qsizetype> ends_;
};

// The texts of one sheet as the readers collect them: only the cells that hold something, so a
// sheet with far-away cells costs no more than its own cells. A shared string is kept once, in the
// workbook's pool, however many cells show it.
class TSheetCells {
public:
    // The largest sheet a workbook may hold: 1048576 rows of 16384 columns.
    static constexpr int kMaxRows = 1 << 20;
    static constexpr int kMaxColumns = 1 << 14;

    explicit TSheetCells(const TStringPool* shared = nullptr) : shared_(shared) {}

    // Throw EWorkbookError for a cell outside the sheet limits or beyond the data table's cell
    // bound. Empty texts are not stored; a later value of a cell replaces the earlier.
    void Set(int row, int column, QStringView text);
    void SetShared(int row, int column, quint32 index);
    QString Text(int row, int column) const;
    // The bounding box of the non-empty cells.
    TUsedRange UsedRange() const;

private:
    struct Cell {
        int row;
        int column;
        quint32 index;
        bool shared;
    };
    void Add(Cell cell);
    void Sort() const;

    const TStringPool* shared_;
    TStringPool own_;
    mutable std::vector<Cell> cells_;
    mutable bool sorted_ = true;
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
