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

// Write the workbook to a temporary file beside fileName and put it in place only when it is
// complete, so a failed write keeps the old file. Throw EFileError when the file cannot be written.
void WriteXlsxWorkbook(const TSheetLayout& sheet, const QString& fileName);
// The .xls (BIFF8) form holds at most 65536 rows and 256 columns; a larger sheet throws
// EFileError before anything is written.
void WriteXlsWorkbook(const TSheetLayout& sheet, const QString& fileName);

} // namespace zentrik
