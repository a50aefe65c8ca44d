#pragma once

#include "platform/workbook/sheet_layout.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zentrik {

class TDbQuery;
class TMemTable;

// Routines that move rows between files or queries and in-memory tables. They append rows and
// never clear a table: a caller that replaces rows reads into a fresh table first (FreshCopy) and
// swaps the rows in (ReplaceRowsFrom) only when reading finished, so a failed import loses nothing.
// A field list maps the i-th part of a line or column of a sheet to the i-th name; an empty name
// skips that position.

// Appends a row per line from startLine (0-based) on; a line of blanks gives no row. Any of the
// separator characters splits; the text after the last separator is a part only when it is not
// empty; there is no quoting. Parts are trimmed; an integer field takes "True" as 1, "False" as 0,
// else the part's integer value (0 when it is none); a text field the part itself. Parts beyond
// the field list are ignored. An unknown field name throws.
void LoadLinesToTable(const QStringList& lines, TMemTable& table, const QStringList& fieldNames,
                      const QString& separators, int startLine);
// Reads a text file by its byte-order mark (UTF-8, UTF-16LE, UTF-16BE), else as UTF-8 when valid
// or in the system code page, and loads its lines as they are read (ForEachTextFileLine). Throws
// EFileError for a file it cannot read, for anything but a regular file, for a file past the
// text-file bound and for a line that would take the table past its bounds (TTableBounds), with
// the file and line named; the rows appended before stay.
void ImportTextFile(const QString& fileName, TMemTable& table, const QStringList& fieldNames,
                    const QString& separators, int startLine);
// Imports one sheet of an .xls or .xlsx workbook (told apart by content): the used range's rows
// from skipHead + 1 to count - skipTail, each whose first used cell is not empty; the used
// range's first column goes to the first field. With showSheetChooser the user picks the sheet
// (SelectSheet), else the first is read. A sheet with more rows or text than the table may hold is
// refused before a row is read. A failure is shown in a message box ("导入数据") naming the file
// and the used-range row being read. Returns true when the sheet was read completely; false when the choice
// was cancelled or reading failed, the table then holding whatever rows it got before.
bool ImportExcelFile(const QString& fileName, TMemTable& table, const QStringList& fieldNames, int skipHead,
                     int skipTail, bool showSheetChooser);

// An empty table with the same fields, and the step that moves its rows into the target (the
// source is left empty).
TMemTable FreshCopy(const TMemTable& table);
void ReplaceRowsFrom(TMemTable& target, TMemTable& source);

// The display label of a field, for headers.
using TDisplayLabel = std::function<QString(const QString& fieldName)>;

// Writes the rows' fields joined by TAB, each line ended by CR LF, in the system code page without
// a byte-order mark; with withHeader a first line of the display labels joined by separator.
// Inside a value every CR and LF is dropped and a TAB becomes a blank, so a row stays one line of
// the same fields. An empty table deletes the file and writes none. A write that fails throws
// EFileError and keeps the old file.
void ExportTextFile(const QString& fileName, const TMemTable& table, const QStringList& fieldNames,
                    bool withHeader, QChar separator, const TDisplayLabel& displayLabel = {});

// The rows a workbook export writes: one header text and width (in characters) per column.
struct TExportData {
    QStringList headers;
    std::vector<double> widths;
    std::vector<QStringList> rows;
};
// The export sheet "001": an optional merged title row (height 30, 14 points), the header row
// (height 38.25, 10 points, fill FFC000) and the data rows (height 18.75), every cell centred both
// ways with thin borders and written as text.
TSheetLayout ExportSheetLayout(const QString& title, const TExportData& data);
// Writes the layout as .xls when the name ends ".xls" in any letter case, else as .xlsx.
void WriteExportWorkbook(const QString& fileName, const TSheetLayout& sheet);
// The table's fields as an export workbook: display labels as headers, each text field as wide as
// its size in characters.
void ExportExcelFile(const QString& fileName, const QString& title, const TMemTable& table,
                     const QStringList& fieldNames, const TDisplayLabel& displayLabel = {});

// The query's field names in field order.
QStringList GetQueryFieldNames(const TDbQuery& query);
// Appends a row per query row: query field i goes to the table's field firstTargetField + i.
void CopyQueryToTable(TDbQuery& query, TMemTable& table, int fieldCount, int firstTargetField);

} // namespace zentrik
