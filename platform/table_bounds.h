#pragma once

#include <QtGlobal>
#include <algorithm>

namespace zentrik {

// What one data table may hold, wherever it comes from or goes to: an import refuses a file that
// would take a table past these bounds, a save checks them before it writes a byte, and a load
// reads back everything within them, so whatever imports also saves and opens again. Readers of
// files from outside (text files, workbooks, label files) keep their memory and time in proportion
// to these bounds, not to what a file claims.
struct TTableBounds {
    // Rows of a table; lines of a text-file source; used rows of a sheet.
    static constexpr qsizetype kMaxRows = 1'000'000;
    // Fields of a table and field definitions of a stored table.
    static constexpr qsizetype kMaxFields = 256;
    // Rows times fields of a table; cells of a sheet that hold something.
    static constexpr qsizetype kMaxCells = 8'000'000;
    // The table in its stream format (texts in UTF-16), which is what a label file's packed data
    // unpacks to; the characters of a text-file source count two bytes each.
    static constexpr qsizetype kMaxBytes = qsizetype(256) << 20;
    // Rows are added only while the table stays within this size, so the marks that printing
    // writes into the rows already there (a print count and a time each) still fit in kMaxBytes.
    static constexpr qsizetype kMaxAppendBytes = kMaxBytes - (qsizetype(32) << 20);
    // A text file that is imported or read as a source.
    static constexpr qsizetype kMaxTextFileBytes = qsizetype(256) << 20;

    // The rows a table of that many fields may hold.
    static constexpr qsizetype MaxRows(qsizetype fields) {
        return std::min(kMaxRows, kMaxCells / std::max<qsizetype>(fields, 1));
    }
};

} // namespace zentrik
