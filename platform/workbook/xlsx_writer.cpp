#include "platform/exception.h"
#include "platform/message_texts.h"
#include "platform/workbook/sheet_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>
#include <xlsxwriter.h>

namespace zentrik {
namespace {

lxw_format* AddFormat(lxw_workbook* workbook, const TCellFormat& look) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_font_size(format, look.fontSize);
    format_set_align(format, LXW_ALIGN_CENTER);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(format, LXW_BORDER_THIN);
    if (look.fill != TCellFormat::kNoFill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, lxw_color_t(look.fill));
    }
    return format;
}

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// False when the library refused a cell, which it would otherwise leave out without a word.
bool WriteRow(lxw_worksheet* worksheet, lxw_row_t row, const TSheetRow& cells, lxw_format* format) {
    bool written = true;
    if (cells.height > 0)
        written = worksheet_set_row(worksheet, row, cells.height, nullptr) == LXW_NO_ERROR;
    for (qsizetype c = 0; c < cells.texts.size(); ++c) {
        const QByteArray text = cells.texts[c].toUtf8();
        const lxw_error error =
            text.isEmpty() ? worksheet_write_blank(worksheet, row, lxw_col_t(c), format)
                           : worksheet_write_string(worksheet, row, lxw_col_t(c), text.constData(), format);
        written = written && error == LXW_NO_ERROR;
    }
    return written;
}

// The permissions a file created now gets: read and write for all, less the process's umask,
// which only the kernel's status file tells without changing it.
QFileDevice::Permissions NewFilePermissions() {
    QFile status(QStringLiteral("/proc/self/status"));
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    QFileDevice::Permissions permissions;
    const struct {
        mode_t bit;
        QFileDevice::Permissions given;
    } bits[] = {{S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                {S_IRGRP, QFileDevice::ReadGroup},
                {S_IWGRP, QFileDevice::WriteGroup},
                {S_IROTH, QFileDevice::ReadOther},
                {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto& b : bits)
        if (!(mask & b.bit))
            permissions |= b.given;
    return permissions;
}

// Builds the workbook at path; false when the library could not write it.
bool WriteWorkbook(const TSheetLayout& sheet, const QByteArray& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
    std::vector<lxw_format*> formats;
    for (const TCellFormat& look : sheet.formats)
        formats.push_back(AddFormat(workbook, look));
    for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
        worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), sheet.columnWidths[c], nullptr);
    bool written = true;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        written =
            WriteRow(worksheet, lxw_row_t(r), sheet.rows[r], formats.at(size_t(sheet.rows[r].format))) &&
            written;
        // Rows are flushed as the next one starts, so a merge goes in while its first row is open.
        for (const TMergedRange& m : sheet.merges)
            if (size_t(m.firstRow) == r)
                worksheet_merge_range(worksheet, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn),
                                      lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn),
                                      sheet.rows[r].texts.value(m.firstColumn).toUtf8().constData(),
                                      formats.at(size_t(sheet.rows[r].format)));
    }
    return workbook_close(workbook) == LXW_NO_ERROR && written;
}

} // namespace

void WriteXlsxWorkbook(const TSheetLayout& sheet, const QString& fileName) {
    CheckSheetFits(sheet, {QStringLiteral(".xlsx"), kMaxRows, kMaxColumns, true}, fileName);
    const QFileInfo target(fileName);
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral("tmpXXXXXX.xlsx")));
    if (!temp.open())
        throw EFileError(MessageText(TMsg::CannotWrite).arg(fileName, temp.errorString()));
    temp.close();
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    // The temporary file is private until it is complete; then it takes the permissions the
    // exported file is to have.
    if (!WriteWorkbook(sheet, tempPath) ||
        !temp.setPermissions(target.exists() ? target.permissions() : NewFilePermissions()) ||
        std::rename(tempPath.constData(), QFile::encodeName(fileName).constData()) != 0)
        throw EFileError(MessageText(TMsg::CannotWriteWorkbook).arg(fileName));
    temp.setAutoRemove(false);
}

} // namespace zentrik
