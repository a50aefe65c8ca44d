/*
 * Shows the records of a table printed between two dates in a read-only grid and exports them to a
 * workbook. SetList names the table, reveals the wanted columns and runs the first search; each
 * search fills qrData, and ShowRows copies it into the grid's model. The export reads qrData
 * again, so it writes the rows of the last search, not those of dates changed since. Both actions
 * use the table name and list that SetList stores, so it has to be called first.
 */
#include "binding/lists/fm_data_brow.h"

#include "binding/data_table/data_import_export.h"
#include "binding/lists/save_columns.h"
#include "label/foundation/error_handler.h"
#include "label/settings/label_save_item.h"
#include "platform/exception.h"
#include "platform/message_box.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace zentrik {

namespace {

// The columns with a caption of their own before a save item names them.
constexpr int kRowNumberColumn = 0;
// Column 0 is the row number and the 28 names of SaveItemColumns take 1 to 28, which puts the two
// added fields at 29 and 30. If that list changes its length, both constants and the hiding loop
// in the constructor must follow.
constexpr int kLabelDateColumn = 29;
constexpr int kPrintTimeColumn = 30;

} // namespace

// The order fixes the model's columns: field i is shown in column i + 1. SetList and ShowRows both
// count on it.
QStringList TFmDataBrow::GridFields() {
    return SaveItemColumns() << QStringLiteral("LABEL_DATE") << QStringLiteral("PRINT_TIME");
}

TFmDataBrow::TFmDataBrow(TDbConnection& connection, QDate today, QWidget* parent)
    : QDialog(parent), dateStart(new QDateEdit(today, this)), dateEnd(new QDateEdit(today, this)),
      ActionSearch(new QAction(this)), ActionExport(new QAction(this)), memData(new QStandardItemModel(this)),
      viewD(new QTableView(this)), lblRowCount(new QLabel(QStringLiteral("0"), this)),
      LabelDateStart(new QLabel(this)), LabelDateEnd(new QLabel(this)), qrData(connection),
      texts(QStringLiteral("FmDataBrow"),
            {{"Caption", "数据浏览"},
             {"LabelDateStart", "开始日期"},
             {"LabelDateEnd", "结束日期"},
             {"ActionSearch", "查找"},
             {"ActionExport", "导出"},
             {"ColumnNo", "序号"},
             {"ColumnLabelDate", "标签日期"},
             {"ColumnPrintTime", "打印时间"},
             {"ExcelFile", "Excel文件"},
             {"Excel2007File", "Excel 2007文件"},
             {"sMsgExportComplete", "导出完成"},
             {"sMsgExportCaption", "导出"},
             {"sMsgTableNameError", "数据表名称只能由字母、数字和下划线组成，且不能以数字开头"}}) {
    for (QDateEdit* edit : {dateStart, dateEnd}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    // The table name is a macro, set as part of the statement, while the dates are parameters.
    // Date() drops the time of day, so a print at 18:00 on the end date is still found.
    qrData.SetSQL(QStringList{QStringLiteral("select * from !TB_NAME"), QStringLiteral("where"),
                              QStringLiteral("Date(PRINT_TIME) >= Date(:date_start) and"),
                              QStringLiteral("Date(PRINT_TIME) <= Date(:date_end)"),
                              QStringLiteral("order by ID ASC")});
    memData->setHorizontalHeaderLabels(QStringList{QString()} << GridFields());
    viewD->setModel(memData);
    viewD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewD->setSelectionMode(QAbstractItemView::NoSelection);
    viewD->verticalHeader()->hide();
    // The save item columns start hidden and SetList reveals those it is given. Row number, label
    // date and print time stay visible.
    for (int column = 1; column <= 28; ++column)
        viewD->setColumnHidden(column, true);
    auto* toolBar = new QToolBar(this);
    toolBar->addWidget(LabelDateStart);
    toolBar->addWidget(dateStart);
    toolBar->addWidget(LabelDateEnd);
    toolBar->addWidget(dateEnd);
    toolBar->addActions({ActionSearch, ActionExport});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(viewD);
    lblRowCount->setObjectName(QStringLiteral("lblRowCount"));
    layout->addWidget(lblRowCount);
    resize(900, 500);
    connect(ActionSearch, &QAction::triggered, this,
            [this] { RunGuarded([this] { ActionSearchExecute(); }); });
    connect(ActionExport, &QAction::triggered, this,
            [this] { RunGuarded([this] { ActionExportExecute(); }); });
    // Held as a function so that the choice of file can be replaced. An empty result means
    // cancelled; a name typed without a suffix gets "xls".
    chooseFile = [this](const QString& filter) {
        QFileDialog dialog(this, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xls"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    // Comes after the header labels are set, because it replaces three of the raw field names with
    // captions.
    UpdateMsg();
}

// Leaves the headers of columns 1 to 28 alone, so captions taken from save items survive a call.
void TFmDataBrow::UpdateMsg() {
    const auto text = [this](const char* key) { return texts(QString::fromLatin1(key)); };
    setWindowTitle(text("Caption"));
    LabelDateStart->setText(text("LabelDateStart"));
    LabelDateEnd->setText(text("LabelDateEnd"));
    ActionSearch->setText(text("ActionSearch"));
    ActionExport->setText(text("ActionExport"));
    memData->setHeaderData(kRowNumberColumn, Qt::Horizontal, text("ColumnNo"));
    memData->setHeaderData(kLabelDateColumn, Qt::Horizontal, text("ColumnLabelDate"));
    memData->setHeaderData(kPrintTimeColumn, Qt::Horizontal, text("ColumnPrintTime"));
}

// The list is kept by pointer and read again at each export, so it must not be null and must
// outlive its use by the window.
void TFmDataBrow::SetList(const QString& aTableName, const TOwnList<TLabelSaveItem>* aList) {
    msTableName = aTableName;
    mList = aList;
    const QStringList fields = GridFields();
    for (const auto& item : *mList) {
        // indexOf gives -1 for an unknown field, which becomes 0 and is skipped; without the check
        // the row number column would take that item's caption. A field at index 4 shows column 5.
        const int column = int(fields.indexOf(item->FieldName)) + 1;
        if (column <= 0)
            continue;
        viewD->setColumnHidden(column, false);
        memData->setHeaderData(column, Qt::Horizontal, item->Caption);
    }
    RunGuarded([this] { ActionSearchExecute(); });
}

// QDate::addMonths keeps the day or takes the month's last, as a calendar month should.
void TFmDataBrow::LimitDates() {
    // The range is at most six months: a start on 15 January pulls an end in December back to 15
    // July. A start on 31 August gives the last day of February.
    const QDate limit = dateStart->date().addMonths(6);
    if (dateEnd->date() > limit)
        dateEnd->setDate(limit);
    // An end before the start is moved up to it, which leaves a range of one day.
    if (dateStart->date() > dateEnd->date())
        dateEnd->setDate(dateStart->date());
}

// The table name goes into the statement as a quoted identifier, and only a plain one.
void TFmDataBrow::ActionSearchExecute() {
    // Runs first so that the corrected dates are the ones shown and searched.
    LimitDates();
    qrData.Close();
    // The grid and the count are cleared before anything can throw, so a failed search does not
    // leave the rows of an earlier one on display.
    memData->removeRows(0, memData->rowCount());
    lblRowCount->setText(QStringLiteral("0"));
    if (!TDbQuery::IsPlainIdentifier(msTableName))
        throw Exception(texts(QStringLiteral("sMsgTableNameError")));
    qrData.SetMacro(QStringLiteral("TB_NAME"), msTableName);
    // Sent as year-month-day text, the form Date() reads, independent of the display format.
    qrData.SetParam(QStringLiteral("DATE_START"), dateStart->date().toString(QStringLiteral("yyyy-MM-dd")));
    qrData.SetParam(QStringLiteral("DATE_END"), dateEnd->date().toString(QStringLiteral("yyyy-MM-dd")));
    qrData.Open();
    ShowRows();
}

// Exports the save items' fields in list order, then operator and print time. Unlike the grid, it
// does not pass the names through GridFields. The file is chosen before any record is read, so
// cancelling costs nothing.
void TFmDataBrow::ActionExportExecute() {
    QStringList fields;
    for (const auto& item : *mList)
        fields << item->FieldName;
    fields << QStringLiteral("USER_NAME") << QStringLiteral("PRINT_TIME");
    const QString fileName = chooseFile(texts(QStringLiteral("ExcelFile")) + QStringLiteral("(*.xls);;") +
                                        texts(QStringLiteral("Excel2007File")) + QStringLiteral("(*.xlsx)"));
    if (fileName.isEmpty())
        return;
    TExportData data;
    for (const QString& field : fields) {
        // Save item fields appear under their field name, not their caption; only the two added
        // columns get a fixed Chinese header.
        data.headers << (field == QLatin1String("USER_NAME")    ? QStringLiteral("操作员")
                         : field == QLatin1String("PRINT_TIME") ? QStringLiteral("打印时间")
                                                                : field);
        data.widths.push_back(20);
    }
    // Records count from 1, and FieldValue reads the one SetRecNo has selected, so the selection
    // must come first in each round.
    for (int recNo = 1; recNo <= qrData.RecordCount(); ++recNo) {
        qrData.SetRecNo(recNo);
        QStringList row;
        for (const QString& field : fields)
            row << qrData.FieldValue(field).toString();
        data.rows.push_back(row);
    }
    // An exception from writing skips the completion message below.
    WriteExportWorkbook(fileName, ExportSheetLayout(QString(), data));
    ShowMsg(texts(QStringLiteral("sMsgExportComplete")), texts(QStringLiteral("sMsgExportCaption")));
}

// Appends to the model, so the caller must have emptied it. Each row gets the record number and
// one item per grid field, hidden columns included, so that items and headers line up; the model
// takes ownership of the items.
void TFmDataBrow::ShowRows() {
    const QStringList fields = GridFields();
    for (int recNo = 1; recNo <= qrData.RecordCount(); ++recNo) {
        qrData.SetRecNo(recNo);
        QList<QStandardItem*> row{new QStandardItem(QString::number(recNo))};
        for (const QString& field : fields)
            row.append(new QStandardItem(qrData.FieldValue(field).toString()));
        memData->appendRow(row);
    }
    lblRowCount->setText(QString::number(memData->rowCount()));
}

} // namespace zentrik
