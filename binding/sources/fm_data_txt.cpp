/*
 * Shows a label's text-file settings in widgets, writes them back and fills a grid with the file's
 * fields. The constructor builds the form and then sets the texts, which also fills the combo
 * boxes, so that SetData has items to select. SetData copies the settings into the widgets and
 * loads the preview; each load first copies the widgets back into the settings, then imports the
 * file into a temporary table and turns that into grid rows. Combo box choices are stored as plain
 * indexes, so the order of the items must not change.
 */
#include "binding/sources/fm_data_txt.h"

#include "binding/combo_items.h"
#include "binding/data_table/data_import_export.h"
#include "label/document/label_data_table.h"
#include "label/foundation/error_handler.h"
#include "platform/mem_table.h"
#include "platform/user_message.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmDataTxt");

// The most characters a preview field shows.
constexpr int kFieldSize = 100;

// Maps the index of cmbDelimeter to its character, so the cases must follow the item order in
// UpdateMsg: 0 comma, 1 tab, 2 semicolon, 3 bar. An index outside 1 to 3, such as -1 for no
// choice, gives the comma.
QChar Separator(int delimeter) {
    switch (delimeter) {
    case 1:
        return QLatin1Char('\t');
    case 2:
        return QLatin1Char(';');
    case 3:
        return QLatin1Char('|');
    default:
        return QLatin1Char(',');
    }
}

} // namespace

// Column 0 of memData holds the record number, so the model has kFieldCount + 1 = 21 columns, and
// UpdateMsg supplies as many captions.
TFmDataTxt::TFmDataTxt(QWidget* parent)
    : TVexoForm<QDialog>(parent), txtFileName(new QLineEdit(this)), cmbDelimeter(new QComboBox(this)),
      cmbBeginPos(new QComboBox(this)), cmbRecStep(new QComboBox(this)), txtCurPos(new QSpinBox(this)),
      memData(new QStandardItemModel(0, kFieldCount + 1, this)), viewS(new QTableView(this)),
      ActionSave(new QAction(this)), ActionCancel(new QAction(this)), ActionGetData(new QAction(this)),
      ActionOpen(new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this)) {
    txtFileName->setReadOnly(true);
    txtCurPos->setRange(1, std::numeric_limits<int>::max());
    viewS->setModel(memData);
    viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    viewS->verticalHeader()->hide();
    // Fills labels_, from which UpdateMsg below sets the captions, so it has to come first.
    BuildLayout();
    connect(ActionSave, &QAction::triggered, this, &TFmDataTxt::ActionSaveExecute);
    connect(ActionCancel, &QAction::triggered, this, &TFmDataTxt::ActionCancelExecute);
    connect(ActionGetData, &QAction::triggered, this,
            [this] { RunGuarded([this] { ActionGetDataExecute(); }); });
    connect(ActionOpen, &QAction::triggered, this, &TFmDataTxt::ActionOpenExecute);
    connect(viewS, &QTableView::clicked, this, [] { SendMainFormMessage(UM_REFRESHLABEL); });
    chooseFile = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    resize(800, 500);
    UpdateMsg();
}

void TFmDataTxt::BuildLayout() {
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({ActionSave, ActionCancel, ActionGetData});
    auto* openButton = new QToolButton(this);
    openButton->setDefaultAction(ActionOpen);
    openButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFileName);
    fileRow->addWidget(openButton);
    auto* form = new QFormLayout;
    // Labels start without text and are kept in labels_ with their key and built-in text for
    // UpdateMsg. The field parameter is generic because the file name row is a layout while the
    // others are widgets.
    const auto addRow = [&](const char* key, const char* builtIn, auto* field) {
        auto* label = new QLabel(this);
        labels_.push_back({label, key, builtIn});
        form->addRow(label, field);
    };
    addRow("FileName", "文件名称", fileRow);
    addRow("Separator", "分隔符", cmbDelimeter);
    addRow("BeginPostion", "打印起始位置", cmbBeginPos);
    addRow("Move", "记录移动", cmbRecStep);
    addRow("CurPosition", "当前位置", txtCurPos);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(form);
    layout->addWidget(viewS);
}

void TFmDataTxt::SetData(TLabelTxtData* aLabelTxtData) {
    aSet = aLabelTxtData;
    ReadSetting();
    RunGuarded([this] { ActionGetDataExecute(); });
}

void TFmDataTxt::ReadSetting() {
    if (!aSet)
        return;
    txtFileName->setText(aSet->FileName);
    cmbDelimeter->setCurrentIndex(aSet->Delimeter);
    cmbBeginPos->setCurrentIndex(aSet->BeginPos);
    cmbRecStep->setCurrentIndex(aSet->RecStep);
    // The settings count records from 0, the spin box from 1: a stored 4 shows as 5, and
    // SaveSetting turns 5 back into 4. The box's minimum of 1 keeps the stored value from falling
    // below 0.
    txtCurPos->setValue(aSet->CurPos + 1);
}

void TFmDataTxt::SaveSetting() {
    if (!aSet)
        return;
    aSet->FileName = txtFileName->text();
    aSet->Delimeter = cmbDelimeter->currentIndex();
    aSet->BeginPos = cmbBeginPos->currentIndex();
    aSet->RecStep = cmbRecStep->currentIndex();
    aSet->CurPos = txtCurPos->value() - 1;
}

// The preview reads the file as the data-table import does, so it shows the fields as they print.
void TFmDataTxt::ActionGetDataExecute() {
    SaveSetting();
    // Old rows go before the name is checked, so an empty file name leaves an empty grid. An
    // import that throws does too, as ShowRows then doesn't run.
    memData->removeRows(0, memData->rowCount());
    if (txtFileName->text().isEmpty())
        return;
    TMemTable table;
    for (const QString& name : DataFieldNames())
        table.AddField(name, TFieldType::ftWideString, kFieldSize);
    ImportTextFile(txtFileName->text(), table, DataFieldNames(), Separator(cmbDelimeter->currentIndex()), 0);
    ShowRows(table);
}

// Puts each field one column to the right of its index, behind the record number: row 0 gets 1 in
// column 0 and its first field in column 1. Values are cut to 100 characters. appendRow hands the
// items over to the model, which deletes them.
void TFmDataTxt::ShowRows(const TMemTable& table) {
    for (int row = 0; row < table.RecordCount(); ++row) {
        QList<QStandardItem*> items{new QStandardItem(QString::number(row + 1))};
        for (int field = 0; field < kFieldCount; ++field)
            items.append(new QStandardItem(table.Value(row, field).toString().left(kFieldSize)));
        memData->appendRow(items);
    }
}

void TFmDataTxt::ActionOpenExecute() {
    const QString fileName =
        chooseFile(TLangSection(kSection).Text("dlgOpenTxt.Filter", "文本文件") + QStringLiteral("(*.txt)"));
    if (fileName.isEmpty())
        return;
    txtFileName->setText(fileName);
    // A position in the old file means nothing in the new one, so it goes back to the first
    // record. The grid keeps its rows until ActionGetDataExecute runs.
    txtCurPos->setValue(1);
}

void TFmDataTxt::ActionSaveExecute() {
    SaveSetting();
    accept();
}

void TFmDataTxt::ActionCancelExecute() {
    reject();
}

void TFmDataTxt::UpdateMsg() {
    const TLangSection section(kSection);
    setWindowTitle(section.Text("Caption", "文本文件"));
    ActionGetData->setText(section.Text("ActionGetData", "获取数据"));
    ActionSave->setText(section.Text("ActionSave", "保存"));
    ActionCancel->setText(section.Text("ActionCancel", "取消"));
    ActionOpen->setText(section.Text("ActionOpen", "打开"));
    SetCaptions(section, labels_);
    SetItemsKeepingChoice(cmbDelimeter,
                          {section.Text("Separator0", "逗号[ , ]"), section.Text("Separator1", "TAB"),
                           section.Text("Separator2", "分号[ ; ]"), section.Text("Separator3", "竖线[ | ]")});
    SetItemsKeepingChoice(cmbBeginPos, {section.Text("BeginPostion0", "第一笔记录"),
                                        section.Text("BeginPostion1", "当前记录")});
    SetItemsKeepingChoice(
        cmbRecStep, {section.Text("RecStep0", "不移动"), section.Text("RecStep1", "打印一笔向下移动一行")});
    QStringList captions{section.Text("ID", "序号")};
    const QString field = section.Text("Field", "字段");
    for (int i = 1; i <= kFieldCount; ++i)
        captions.append(field + QString::number(i));
    memData->setHorizontalHeaderLabels(captions);
}

} // namespace zentrik
