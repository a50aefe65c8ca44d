/*
 * Moves rows into in-memory tables from text lines, workbook sheets and queries, and writes tables
 * out as text files or workbooks. FieldIndexes turns a field list into column indexes first, so an
 * unknown name throws before a row is added or a target is written. Text lines go through LoadLine
 * and SplitLine, sheets through ReadSheet, and both store their values with SetField, which
 * converts them to the field's type. A row is opened by Append and closed by Post, and the file
 * imports cancel a row that an exception left open. Exports gather their rows in memory before
 * they write the target.
 */
#include "binding/data_table/data_import_export.h"

#include "binding/data_table/fm_select_sheet.h"
#include "label/foundation/conversions.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "platform/database.h"
#include "platform/locale_info.h"
#include "platform/mem_table.h"
#include "platform/message_box.h"
#include "platform/message_texts.h"
#include "platform/table_bounds.h"
#include "platform/workbook/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QVarLengthArray>

namespace zentrik {
namespace {

// The parts of a line: the text between separators, and after the last one when not empty. Each
// separator's next place is looked up once it is passed, so a line is scanned once per separator.
std::vector<QStringView> SplitLine(QStringView line, const QString& separators) {
    std::vector<QStringView> parts;
    // One remembered place per separator, -1 when none is left. For "a,b;c" with ",;" the places
    // start as 1 and 3: the comma ends "a", the semicolon ends "b", and "c" is the tail.
    QVarLengthArray<qsizetype, 4> next;
    for (QChar separator : separators)
        next.append(line.indexOf(separator));
    qsizetype start = 0;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < separators.size(); ++i) {
            // A place before start belongs to a separator already passed, so the search goes on
            // from start. A -1 stays as it is and costs no further scan.
            if (next[i] >= 0 && next[i] < start)
                next[i] = line.indexOf(separators[i], start);
            if (next[i] >= 0 && (end < 0 || next[i] < end))
                end = next[i];
        }
        if (end < 0)
            break;
        // Two separators in a row give an empty part, which keeps the later parts at their field
        // positions.
        parts.push_back(line.sliced(start, end - start));
        start = end + 1;
    }
    if (start < line.size())
        parts.push_back(line.sliced(start));
    return parts;
}

// The view without the characters up to U+0020 at both ends, as Trim cuts them.
QStringView TrimView(QStringView text) {
    // Both loops move only the ends of the view; the characters stay in the caller's string, which
    // has to outlive the result.
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    return text;
}

// Prepares a text for a field of the given type. The words True and False are matched
// case-sensitively, and other text for an integer field goes through toInt, so "42" gives 42 while
// "4.5" and "" give 0.
QVariant ConvertPart(const QString& part, TFieldType type) {
    if (type != TFieldType::ftInteger)
        return part;
    if (part == QLatin1String("True"))
        return 1;
    if (part == QLatin1String("False"))
        return 0;
    return part.toInt();
}

// All three texts go into one arg call, so a percent sign in the field name is not taken for a
// placeholder.
QString FieldNotFound(const QString& name) {
    return QStringLiteral("%1 '%2' %3")
        .arg(GLangMsg(&TGLang::sMsgField), name, GLangMsg(&TGLang::sMsgNotExist));
}

// The table's field indexes of a field list; -1 where the name is empty. Throws for unknown names.
std::vector<int> FieldIndexes(const TMemTable& table, const QStringList& fieldNames) {
    std::vector<int> indexes;
    for (const QString& name : fieldNames) {
        // The -1 holds the place of an empty name, so entry i still belongs to part or column i of
        // the input.
        const int index = name.isEmpty() ? -1 : table.FieldIndex(name);
        if (!name.isEmpty() && index < 0)
            throw Exception(FieldNotFound(name));
        indexes.push_back(index);
    }
    return indexes;
}

// The field must be a valid index, because it selects the type without a check; callers skip the
// -1 entries first.
void SetField(TMemTable& table, int field, const QString& text) {
    table.SetFieldValue(field, ConvertPart(text, table.Fields()[size_t(field)].Type));
}

// A value as one export field: no line break may split the row and no TAB may shift its fields.
QString ExportValue(const QVariant& value) {
    QString text = VarAsStr(value);
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Column width in characters: a fixed 10 for integers, else the declared size.
double DisplayWidth(const TMemField& field) {
    return field.Type == TFieldType::ftInteger ? 10 : field.Size;
}

// An empty function tests as false, so an export without display labels shows the plain field
// names.
QString Label(const TDisplayLabel& displayLabel, const QString& name) {
    return displayLabel ? displayLabel(name) : name;
}

// Refuses, before a row is read, a sheet whose rows the table could not hold.
void CheckRowBound(const TMemTable& table, int rows) {
    // The bound depends on all the table's fields, including those that the field list leaves out.
    const qsizetype fields = qsizetype(table.Fields().size());
    if (rows > TTableBounds::MaxRows(fields))
        throw Exception(
            MessageText(TMsg::ImportRowsBound).arg(rows).arg(fields).arg(TTableBounds::MaxRows(fields)));
}

// Reads the chosen sheet into the table; row is the used-range row being read, for the message.
bool ReadSheet(TWorkbookReader& workbook, TMemTable& table, const QStringList& fieldNames, int skipHead,
               int skipTail, bool showSheetChooser, int& row) {
    // Sheets are numbered from 1 here, so that 0 can mean a cancelled choice; the workbook's own
    // calls count from 0, hence sheet - 1 below.
    int sheet = 1;
    if (showSheetChooser && !workbook.SheetNames().isEmpty())
        sheet = SelectSheet(workbook.SheetNames());
    if (sheet == 0)
        return false;
    const TUsedRange range = workbook.UsedRange(sheet - 1);
    const std::vector<int> fields = FieldIndexes(table, fieldNames);
    // Negative skips count as 0 and cannot inflate the row count. Rows with a blank first cell are
    // still counted, as no cell has been read yet.
    CheckRowBound(table, range.rowCount - std::max(skipHead, 0) - std::max(skipTail, 0));
    // Names without a column and columns without a name are both left out: 3 names on a sheet of 5
    // columns read 3.
    const int columns = std::min(int(fields.size()), range.columnCount);
    qsizetype bytes = 0;
    for (row = 1; row <= range.rowCount; ++row) {
        // Rows count from 1 within the used range. With 10 rows, skipHead 1 and skipTail 2, rows 2
        // to 8 are read.
        if (row <= skipHead || row > range.rowCount - skipTail)
            continue;
        // When the used range starts at sheet row 4, row 3 of the range is sheet row 6.
        const int sheetRow = range.firstRow + row - 1;
        // The first used column alone decides, even when its field name is empty; text further
        // right does not save the row.
        if (TrimControls(workbook.CellText(sheet - 1, sheetRow, range.firstColumn)).isEmpty())
            continue;
        table.Append();
        for (int c = 0; c < columns; ++c) {
            if (fields[size_t(c)] < 0)
                continue;
            const QString text = TrimControls(workbook.CellText(sheet - 1, sheetRow, range.firstColumn + c));
            // A UTF-16 unit takes two bytes. The sum runs over the whole sheet and is checked
            // before the value is stored, so the table's text stops growing at the bound.
            bytes += text.size() * 2;
            if (bytes > TTableBounds::kMaxBytes)
                throw Exception(MessageText(TMsg::ImportTextBound).arg(TTableBounds::kMaxBytes >> 20));
            SetField(table, fields[size_t(c)], text);
        }
        table.Post();
    }
    return true;
}

// A line as a row: parts beyond the field list and at empty names are dropped.
void LoadLine(const QString& line, TMemTable& table, const std::vector<int>& fields,
              const QString& separators) {
    // TAB counts as blank here, so a line of nothing but TABs gives no row even when TAB is the
    // separator.
    if (TrimView(line).isEmpty())
        return;
    // The untrimmed line is split, because trimming it first would eat leading TAB separators: a
    // TAB followed by "A" must put "A" into the second field, not the first.
    const std::vector<QStringView> parts = SplitLine(line, separators);
    table.Append();
    for (size_t p = 0; p < parts.size() && p < fields.size(); ++p)
        if (fields[p] >= 0)
            SetField(table, fields[p], TrimView(parts[p]).toString());
    table.Post();
}

// The copy is taken in pieces, and only of a regular file within the table's bounds, so a device,
// a pipe or a huge file never fills the memory or the disk.
void CopyToTemporary(const QString& fileName, QTemporaryFile& copy) {
    const QFileInfo info(fileName);
    // A missing file passes this test and fails at open below, where errorString gives the reason.
    if (info.exists() && !info.isFile())
        throw EFileError(MessageText(TMsg::NotRegularFile));
    if (info.size() > TTableBounds::kMaxBytes)
        throw EFileError(MessageText(TMsg::ImportFileTooLarge).arg(TTableBounds::kMaxBytes >> 20));
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly))
        throw EFileError(MessageText(TMsg::CannotReadFile).arg(source.errorString()));
    if (!copy.open())
        throw EFileError(MessageText(TMsg::CannotCopyFile).arg(copy.errorString()));
    QByteArray block;
    qint64 copied = 0;
    // Takes 1 MiB at a time. An empty block means the end or a read error, which source.error()
    // tells apart after the loop. The total is checked again because the file can grow after its
    // size was taken.
    while (!(block = source.read(1 << 20)).isEmpty()) {
        copied += block.size();
        if (copied > TTableBounds::kMaxBytes || copy.write(block) != block.size())
            throw EFileError(MessageText(TMsg::CannotCopyFile).arg(copy.errorString()));
    }
    // The flush pushes out buffered bytes, so a write that fails late is noticed before the copy
    // is used.
    if (source.error() != QFileDevice::NoError || !copy.flush())
        throw EFileError(MessageText(TMsg::CannotCopyFile).arg(source.errorString()));
    // Closing keeps the temporary file and its name, so the workbook reader can open it; the file
    // goes when the caller's object is destroyed.
    copy.close();
}

// What the user reads: the file they chose, why it failed and the row it was reading.
QString ImportFailure(const QString& fileName, const QString& reason, int row) {
    // Row 0 means that reading had not reached a row yet, and then the message names the file and
    // reason without one.
    const QString text = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    return row > 0 ? MessageText(TMsg::FailureAtRow).arg(text, QString::number(row)) : text;
}

// Encodes an export's lines in the system code page. A character the page cannot hold would be
// written as a replacement, so the export stops at the first such line instead of losing it quietly.
class TLineEncoder {
public:
    explicit TLineEncoder(const QString& fileName)
        : fileName_(fileName), encode_(SystemCodePage().toLatin1().constData()) {}

    void Line(const QString& text) {
        const QString line = text + QStringLiteral("\r\n");
        // Without an encoder for the code page's name, the line takes the local 8-bit encoding.
        // The encoder converts lazily, so building the QByteArray runs the conversion before
        // hasError is asked.
        bytes_ += encode_.isValid() ? QByteArray(encode_(line)) : line.toLocal8Bit();
        ++lines_;
        if (encode_.hasError())
            throw EFileError(MessageText(TMsg::LineCharUnencodable)
                                 .arg(fileName_, QString::number(lines_), SystemCodePage()));
    }
    const QByteArray& Bytes() const { return bytes_; }

private:
    QString fileName_;
    QStringEncoder encode_;
    QByteArray bytes_;
    int lines_ = 0;
};

} // namespace

void LoadLinesToTable(const QStringList& lines, TMemTable& table, const QStringList& fieldNames,
                      const QString& separators, int startLine) {
    const std::vector<int> fields = FieldIndexes(table, fieldNames);
    // A negative startLine begins at the first line, and one past the end loads nothing.
    for (qsizetype i = std::max(0, startLine); i < lines.size(); ++i)
        LoadLine(lines[i], table, fields, separators);
}

void ImportTextFile(const QString& fileName, TMemTable& table, const QStringList& fieldNames,
                    const QString& separators, int startLine) {
    const std::vector<int> fields = FieldIndexes(table, fieldNames);
    qsizetype line = 0;
    try {
        ForEachTextFileLine(fileName, [&](const QString& text) {
            // The comparison uses the number from before the increment, so startLine 1 skips one
            // line. While LoadLine runs, line is already the 1-based number that the failure
            // message shows.
            if (line++ >= startLine)
                LoadLine(text, table, fields, separators);
        });
    } catch (const EFileError&) {
        // File errors pass on unchanged. This handler must stay ahead of the one for Exception,
        // which would wrap them in a line number.
        throw;
    } catch (const Exception& e) {
        // A failure while a field is set leaves the appended row open; cancelling drops it and
        // keeps the rows posted before.
        if (table.State() != TMemTable::TState::dsBrowse)
            table.Cancel();
        throw EFileError(MessageText(TMsg::FailureAtLine).arg(fileName, QString::number(line), e.Message()));
    }
}

bool ImportExcelFile(const QString& fileName, TMemTable& table, const QStringList& fieldNames, int skipHead,
                     int skipTail, bool showSheetChooser) {
    // Lives outside the try block so that the handlers can name the row ReadSheet had reached.
    int row = 0;
    try {
        // The workbook is read from a private copy, so a file that its writer still holds open
        // or rewrites meanwhile is read as one consistent state.
        QTemporaryFile copy;
        CopyToTemporary(fileName, copy);
        // Declared after the copy, so the reader is destroyed first and lets go of the file before
        // it is removed.
        const std::unique_ptr<TWorkbookReader> workbook = OpenWorkbook(copy.fileName());
        return ReadSheet(*workbook, table, fieldNames, skipHead, skipTail, showSheetChooser, row);
    } catch (const Exception& e) {
        ShowMsg(ImportFailure(fileName, e.Message(), row), MessageText(TMsg::ImportDataCaption));
    } catch (const std::bad_alloc&) {
        // This handler has to precede the one for std::exception, the base class of bad_alloc, to
        // give its own text.
        ShowMsg(ImportFailure(fileName, MessageText(TMsg::WorkbookOutOfMemory), row),
                MessageText(TMsg::ImportDataCaption));
    } catch (const std::exception& e) {
        ShowMsg(ImportFailure(fileName, QString::fromUtf8(e.what()), row),
                MessageText(TMsg::ImportDataCaption));
    }
    // Reached after a failure only, since a finished read and a cancelled choice both return from
    // inside the try block.
    if (table.State() != TMemTable::TState::dsBrowse)
        table.Cancel();
    return false;
}

TMemTable FreshCopy(const TMemTable& table) {
    TMemTable fresh;
    // The fields keep their order, so rows filled in the copy fit the original's positions when
    // they are swapped in.
    for (const TMemField& f : table.Fields())
        fresh.AddField(f.Name, f.Type, f.Size);
    return fresh;
}

void ReplaceRowsFrom(TMemTable& target, TMemTable& source) {
    target.ReplaceRows(source.TakeRows());
}

void ExportTextFile(const QString& fileName, const TMemTable& table, const QStringList& fieldNames,
                    bool withHeader, QChar separator, const TDisplayLabel& displayLabel) {
    const std::vector<int> fields = FieldIndexes(table, fieldNames);
    if (table.IsEmpty()) {
        // Removing the file keeps rows of an earlier export from passing as current ones; a file
        // that does not exist is no error.
        if (QFile::exists(fileName) && !QFile::remove(fileName))
            throw EFileError(MessageText(TMsg::CannotDeleteFile).arg(fileName));
        return;
    }
    TLineEncoder encode(fileName);
    if (withHeader) {
        QStringList labels;
        for (const QString& name : fieldNames)
            labels << Label(displayLabel, name);
        encode.Line(labels.join(separator));
    }
    for (int r = 0; r < table.RecordCount(); ++r) {
        // A position without a name still writes an empty field, so the values after it stay in
        // their columns.
        QStringList values;
        for (int f : fields)
            values << (f < 0 ? QString() : ExportValue(table.Value(r, f)));
        encode.Line(values.join(QLatin1Char('\t')));
    }
    const QByteArray& bytes = encode.Bytes();
    // QSaveFile writes to a temporary file and replaces the target at commit, so the old content
    // survives a failed open, write or commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(MessageText(TMsg::CannotWrite).arg(fileName, file.errorString()));
}

TSheetLayout ExportSheetLayout(const QString& title, const TExportData& data) {
    TSheetLayout sheet;
    sheet.name = QStringLiteral("001");
    // The rows below pick their format by its position here: 0 for the title, 1 for the headers, 2
    // for the data.
    sheet.formats = {{14, TCellFormat::kNoFill}, {10, 0xFFC000}, {10, TCellFormat::kNoFill}};
    sheet.columnWidths = data.widths;
    // With 5 headers last is 4, and the title's merge covers columns 0 to 4. The merge names row
    // 0, so the title must be pushed before the other rows.
    const int last = int(data.headers.size()) - 1;
    if (!title.isEmpty()) {
        QStringList texts(data.headers.size());
        texts[0] = title;
        sheet.rows.push_back({30, 0, texts});
        sheet.merges.push_back({0, 0, 0, last});
    }
    sheet.rows.push_back({38.25, 1, data.headers});
    for (const QStringList& row : data.rows)
        sheet.rows.push_back({18.75, 2, row});
    return sheet;
}

void WriteExportWorkbook(const QString& fileName, const TSheetLayout& sheet) {
    if (fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        WriteXlsWorkbook(sheet, fileName);
    else
        WriteXlsxWorkbook(sheet, fileName);
}

void ExportExcelFile(const QString& fileName, const QString& title, const TMemTable& table,
                     const QStringList& fieldNames, const TDisplayLabel& displayLabel) {
    const std::vector<int> fields = FieldIndexes(table, fieldNames);
    TExportData data;
    // Headers and widths are filled in one loop and so stay aligned; a position without a name
    // gets width 10.
    for (size_t i = 0; i < fields.size(); ++i) {
        data.headers << Label(displayLabel, fieldNames[qsizetype(i)]);
        data.widths.push_back(fields[i] < 0 ? 10 : DisplayWidth(table.Fields()[size_t(fields[i])]));
    }
    data.rows.reserve(size_t(table.RecordCount()));
    for (int r = 0; r < table.RecordCount(); ++r) {
        // Values keep their TABs and line breaks here, as cells rather than characters separate
        // the fields.
        QStringList values;
        for (int f : fields)
            values << (f < 0 ? QString() : VarAsStr(table.Value(r, f)));
        data.rows.push_back(values);
    }
    WriteExportWorkbook(fileName, ExportSheetLayout(title, data));
}

QStringList GetQueryFieldNames(const TDbQuery& query) {
    return query.FieldNames();
}

void CopyQueryToTable(TDbQuery& query, TMemTable& table, int fieldCount, int firstTargetField) {
    const QStringList names = query.FieldNames();
    // Asking for 5 fields of a query that has 3 copies 3. With firstTargetField 2 they fill fields
    // 2 to 4, so the table needs at least 5 fields, which is checked before a row is appended.
    const int count = std::min(fieldCount, int(names.size()));
    if (firstTargetField < 0 || firstTargetField + count > int(table.Fields().size()))
        throw Exception(FieldNotFound(QString::number(firstTargetField + count)));
    // Rewinds the query, so the copy does not depend on the record the caller left it at.
    query.First();
    for (int r = 0; r < query.RecordCount(); ++r) {
        table.Append();
        for (int i = 0; i < count; ++i) {
            // A null is stored as a null; sent through ConvertPart it would turn into an empty
            // text or 0.
            const QVariant value = query.FieldValue(names[i]);
            const TMemField& field = table.Fields()[size_t(firstTargetField + i)];
            table.SetFieldValue(field.Name,
                                value.isNull() ? QVariant() : ConvertPart(value.toString(), field.Type));
        }
        table.Post();
        query.Next();
    }
}

} // namespace zentrik
