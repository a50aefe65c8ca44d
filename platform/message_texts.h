#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace zentrik {

// Messages for users that every layer raises, the platform layer too, which lies below the
// language texts: file, data-table and workbook refusals. Each is the key "sMsg<name>" of the
// language files' "GLang" section, with a built-in Chinese text as every message has.
enum class TMsg {
    NotRegularFile,
    TextFileSizeBound,
    TextFileTooLarge,
    TextLineTooLong,
    TextFileTooManyLines,
    UnpackTooLarge,
    PackedDamaged,
    PackedNotBase64,
    TableRowsBound,
    TableBytesBound,
    TableFieldsBound,
    TableStreamDamaged,
    ImportRowsBound,
    ImportTextBound,
    ImportFileTooLarge,
    FailureAtRow,
    FailureAtLine,
    CannotReadFile,
    CannotCopyFile,
    CannotDeleteFile,
    CannotWrite,
    NothingWritten,
    SheetRowsBound,
    SheetColumnsBound,
    RowColumnsBound,
    CellCharsBound,
    CellCharUnstorable,
    WorkbookTextsBound,
    WorkbookTextBytesBound,
    SheetCellsBound,
    XlsTooLarge,
    XlsDamaged,
    NoSuchSheet,
    NotWorkbook,
    NotXlsxWorkbook,
    NoWorkbookStream,
    NoWorkbookPart,
    NoSheetPart,
    PartTooLarge,
    PartDamaged,
    PartNotXml,
    PartElementBound,
    PartTagBound,
    PartDepthBound,
    RowOutsideSheet,
    CellRefOutsideSheet,
    CellOutsideSheet,
    CannotOpenWorkbook,
    PageTooLargeSize,
    CompoundDamaged,
    MissingSharedString,
    CannotWriteWorkbook,
    WorkbookOutOfMemory,
    ImportDataCaption,
    LineCharUnencodable,
};

// The language layer's lookup of a key of the "GLang" section; the built-in text when it has none.
using TMessageLookup = QString (*)(const QString& key, const QString& builtIn);
// Installed by the language layer once; until then every message is its built-in text.
void SetMessageLookup(TMessageLookup lookup);

// The message in the current language; "%1"-style places are filled with QString::arg.
QString MessageText(TMsg msg);
// Every message's key and built-in text, so the language files can be checked for each.
QList<std::pair<QString, QString>> MessageTexts();

} // namespace zentrik
