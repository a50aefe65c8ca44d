#include "platform/exception.h"
#include "platform/workbook/sheet_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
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

void WriteRow(lxw_worksheet* worksheet, lxw_row_t row, const TSheetRow& cells, lxw_format* format) {
    if (cells.height > 0)
        worksheet_set_row(worksheet, row, cells.height, nullptr);
    for (qsizetype c = 0; c < cells.texts.size(); ++c) {
        const QByteArray text = cells.texts[c].toUtf8();
        if (text.isEmpty())
            worksheet_write_blank(worksheet, row, lxw_col_t(c), format);
        else
            worksheet_write_string(worksheet, row, lxw_col_t(c), text.constData(), format);
    }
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
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        WriteRow(worksheet, lxw_row_t(r), sheet.rows[r], formats.at(size_t(sheet.rows[r].format)));
        // Rows are flushed as the next one starts, so a merge goes in while its first row is open.
        for (const TMergedRange& m : sheet.merges)
            if (size_t(m.firstRow) == r)
                worksheet_merge_range(worksheet, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn),
                                      lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn),
                                      sheet.rows[r].texts.value(m.firstColumn).toUtf8().constData(),
                                      formats.at(size_t(sheet.rows[r].format)));
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

} // namespace

void WriteXlsxWorkbook(const TSheetLayout& sheet, const QString& fileName) {
    QTemporaryFile temp(QFileInfo(fileName).absoluteDir().filePath(QStringLiteral("tmpXXXXXX.xlsx")));
    if (!temp.open())
        throw EFileError(QStringLiteral("Cannot write %1: %2").arg(fileName, temp.errorString()));
    temp.close();
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    if (!WriteWorkbook(sheet, tempPath) ||
        std::rename(tempPath.constData(), QFile::encodeName(fileName).constData()) != 0)
        throw EFileError(QStringLiteral("Cannot write %1").arg(fileName));
    temp.setAutoRemove(false);
}

} // namespace zentrik
