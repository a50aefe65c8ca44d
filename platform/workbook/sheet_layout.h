#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zentrik {

// The look of a row's cells: the font size in points, centred both ways, thin borders on all sides
// in the automatic colour, and a solid fill (RGB) or none.
struct TCellFormat {
    static constexpr uint32_t kNoFill = 0xFFFFFFFF;
    double fontSize = 10;
    uint32_t fill = kNoFill;
};

// One sheet row from column 0: every cell is written as text with the row's format, an empty text
// as a blank cell that still carries the format. A height of 0 keeps the default height.
struct TSheetRow {
    double height = 0;
    int format = 0;
    QStringList texts;
};

struct TMergedRange {
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// A one-sheet workbook as the table exports write it; the two workbook writers produce the same
// sheet from it as .xlsx and as .xls. Column widths are in characters.
struct TSheetLayout {
    QString name;
    std::vector<TCellFormat> formats;
    std::vector<double> columnWidths;
    std::vector<TSheetRow> rows;
    std::vector<TMergedRange> merges;
};

// What a workbook format holds: a sheet of at most maxRows rows and maxColumns columns, cells of at
// most 32767 characters, and for XML text (xmlText) only characters that XML 1.0 can carry or
// that the format escapes (every control character but NUL).
struct TSheetLimits {
    QString format;
    int maxRows = 0;
    int maxColumns = 0;
    bool xmlText = false;
};
inline constexpr qsizetype kMaxCellCharacters = 32767;
// Throws EFileError naming the first row or cell (as "C5") that the format cannot hold as it is,
// so a writer refuses before it writes anything rather than write a damaged or shortened sheet.
void CheckSheetFits(const TSheetLayout& sheet, const TSheetLimits& limits, const QString& fileName);

// Write the workbook to a temporary file beside fileName and put it in place only when it is
// complete, so a failed write keeps the old file; a new file gets the user's usual permissions,
// a replaced one keeps its own. Throw EFileError when the file cannot be written, and before
// writing anything for a sheet the format cannot hold (CheckSheetFits: 1048576 rows, 16384
// columns, no NUL).
void WriteXlsxWorkbook(const TSheetLayout& sheet, const QString& fileName);
// The .xls (BIFF8) form holds at most 65536 rows and 256 columns; a sheet it cannot hold throws
// EFileError before anything is written.
void WriteXlsWorkbook(const TSheetLayout& sheet, const QString& fileName);

} // namespace zentrik
