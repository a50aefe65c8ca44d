#pragma once

#include <QtGlobal>
#include <algorithm>

namespace zentrik {

// What one data table and the label file that holds it may hold, wherever they come from or go to:
// an import refuses a file that would take a table past these bounds, a save checks them before it
// writes a byte, and a load reads back everything within them, so whatever imports also saves and
// opens again. Readers of files from outside (text files, workbooks, label files) keep their memory
// and time in proportion to these bounds, not to what a file claims.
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

    // A label file: its packed table at kMaxBytes (compressed data at worst a little larger than
    // the stream, in Base64 lines of 76 characters) takes about 370 MiB, the rest is room for the
    // elements and settings. Checked before the file is read.
    static constexpr qsizetype kMaxLabelFileBytes = qsizetype(512) << 20;
    // The "<" and "=" characters of a label file: its tags and attributes, which a parser turns
    // into nodes of several times their size in memory, counted before it starts; and the entries
    // of the lists inside its elements, each of which the label reads as a value of its own. A
    // label at the bounds below, its elements' lists as short as new ones, needs under half of it.
    static constexpr qsizetype kMaxLabelMarkup = 10'000'000;
    // The elements of a label.
    static constexpr qsizetype kMaxLabelItems = 50'000;
    // The entries of each other list of a label: parameters, serial numbers, save items,
    // expressions, content checks and scan-strategy items; and of each list inside an element,
    // such as a grid's row heights and column widths.
    static constexpr qsizetype kMaxLabelListEntries = 10'000;

    // The rows a table of that many fields may hold.
    static constexpr qsizetype MaxRows(qsizetype fields) {
        return std::min(kMaxRows, kMaxCells / std::max<qsizetype>(fields, 1));
    }
};

} // namespace zentrik
