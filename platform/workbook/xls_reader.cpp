#include "platform/workbook/xls_reader.h"

#include "platform/workbook/sheet_cells.h"

#include <QFile>
#include <freexl.h>
#include <map>

namespace zentrik {
namespace {

QString CellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    default:
        return QString();
    }
}

class TXlsWorkbook : public TWorkbookReader {
public:
    explicit TXlsWorkbook(const QString& fileName) {
        const void* handle = nullptr;
        if (freexl_open(QFile::encodeName(fileName).constData(), &handle) != FREEXL_OK) {
            freexl_close(handle);
            throw EWorkbookError(QStringLiteral("Not an .xls workbook: %1").arg(fileName));
        }
        handle_.reset(handle);
        unsigned int count = 0;
        Check(freexl_get_info(handle_.get(), FREEXL_BIFF_SHEET_COUNT, &count));
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            Check(freexl_get_worksheet_name(handle_.get(), i, &name));
            names_ << QString::fromUtf8(name);
        }
    }

    QStringList SheetNames() const override { return names_; }
    TUsedRange UsedRange(int sheet) override { return Sheet(sheet).UsedRange(); }
    QString CellText(int sheet, int row, int column) override { return Sheet(sheet).Text(row, column); }

private:
    static void Check(int result) {
        if (result != FREEXL_OK)
            throw EWorkbookError(QStringLiteral("The .xls workbook is damaged (%1)").arg(result));
    }

    TSheetCells& Sheet(int sheet) {
        if (sheet < 0 || sheet >= names_.size())
            throw EWorkbookError(QStringLiteral("No sheet %1 in the workbook").arg(sheet + 1));
        auto found = sheets_.find(sheet);
        if (found == sheets_.end())
            found = sheets_.emplace(sheet, ReadSheet(sheet)).first;
        return found->second;
    }

    TSheetCells ReadSheet(int sheet) {
        Check(freexl_select_active_worksheet(handle_.get(), (unsigned short)sheet));
        unsigned int rows = 0;
        unsigned short columns = 0;
        Check(freexl_worksheet_dimensions(handle_.get(), &rows, &columns));
        TSheetCells cells;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                Check(freexl_get_cell_value(handle_.get(), r, c, &cell));
                cells.Set(int(r), int(c), zentrik::CellText(cell));
            }
        return cells;
    }

    struct Closer {
        void operator()(const void* handle) const { freexl_close(handle); }
    };
    std::unique_ptr<const void, Closer> handle_;
    QStringList names_;
    std::map<int, TSheetCells> sheets_;
};

} // namespace

std::unique_ptr<TWorkbookReader> OpenXlsWorkbook(const QString& fileName) {
    return std::make_unique<TXlsWorkbook>(fileName);
}

} // namespace zentrik
