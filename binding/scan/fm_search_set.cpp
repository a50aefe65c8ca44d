/*
 * Lets the user choose the table and field that a scanned code is looked up in, along with the
 * shared print and port settings. SetData stores the settings object and the label and fills the
 * widgets; SaveSetting copies the widgets back. The table choice also decides which chooser
 * SelectField opens, so the two belong together. SetData must come first, because reading, saving
 * and the database field hook use its pointers.
 */
#include "binding/scan/fm_search_set.h"

#include "binding/scan/fm_field_select.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zentrik {

TFmSearchSet::TFmSearchSet(const TWorkHooks& hooks, QWidget* parent)
    : TScanPrintSetForm(QStringLiteral("FmSearchSet"), parent), hooks_(hooks) {
    ActionSelectField = new QAction(this);
    ActionSelectField->setObjectName(QStringLiteral("ActionSelectField"));
    cbTableIndex = new QComboBox(this);
    txtFieldName = new QLineEdit(this);
    // Runs before UpdateMsg, which needs the two labels_ entries made here.
    BuildLayout();
    UpdateMsg();
    connect(ActionSelectField, &QAction::triggered, this, &TFmSearchSet::SelectField);
}

void TFmSearchSet::BuildLayout() {
    resize(736, 440);
    // Typing is blocked, so the field name comes from a chooser or from the stored settings.
    txtFieldName->setReadOnly(true);
    for (int i = 0; i < 2; ++i)
        labels_.append(new QLabel(this));
    auto* selectField = new QToolButton(this);
    selectField->setDefaultAction(ActionSelectField);
    auto* grid = new QGridLayout;
    grid->addWidget(labels_[0], 0, 0);
    grid->addWidget(cbTableIndex, 0, 1);
    grid->addWidget(labels_[1], 1, 0);
    grid->addWidget(txtFieldName, 1, 1);
    grid->addWidget(selectField, 1, 2);
    grid->addWidget(copiesLabel, 2, 0);
    grid->addWidget(txtCnt, 2, 1);
    grid->addWidget(ckEnableCom, 3, 1);
    grid->addWidget(portLabel, 4, 0);
    grid->addWidget(cmbCom, 4, 1);
    grid->addWidget(cmbBaud, 4, 2);
    SetGrid(grid);
}

void TFmSearchSet::UpdateMsg() {
    UpdateSharedMsg(
        Text("Caption", QStringLiteral("查询打印参数")),
        {QStringLiteral("查询打印工作机制："),
         QStringLiteral("1. 将扫描到的条码内容在数据表中的对应字段进行查询"),
         QStringLiteral("2. 如果找到对应记录，所有引用该数据表的打印元素的内容会立即改变，并触发打印"),
         QStringLiteral("3. 如果没有找到对应记录，报警提示，不做任何打印作业"), QString(),
         QStringLiteral("键盘口或USB转键盘口的枪，以回车符判断条码是否结束。"),
         QStringLiteral("如果扫描的内容含有多行数据(含有多个回车符)，则需要使用串口的扫描枪。")});
    ActionSelectField->setText(Text("ActionSelectField", QStringLiteral("选择字段")));
    labels_[0]->setText(Text("DataTable", QStringLiteral("数据表")));
    labels_[1]->setText(Text("SearchField", QStringLiteral("查询字段")));
    // Refilling loses the current choice and leaves entry 0 selected, so ReadSetting has to run
    // after this; a later call would need to restore the index.
    cbTableIndex->clear();
    // The position is what gets stored and tested: 0 is the data table, 1 the database table.
    // TFmSearchWork::Search branches on the same numbers.
    cbTableIndex->addItems(Entries("TableItem", {QStringLiteral("数据表"), QStringLiteral("数据库表")}));
}

void TFmSearchSet::SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint) {
    aSet = aLabelSearchSet;
    aLabel = aLabelPrint;
    ReadSetting();
}

void TFmSearchSet::ReadSetting() {
    ReadShared(*aSet);
    cbTableIndex->setCurrentIndex(aSet->TableIndex);
    txtFieldName->setText(aSet->FieldName);
}

// Writes the shared fields first, then the table position and the field name exactly as shown.
void TFmSearchSet::SaveSetting() {
    SaveShared(*aSet);
    aSet->TableIndex = cbTableIndex->currentIndex();
    aSet->FieldName = txtFieldName->text();
}

void TFmSearchSet::SelectField() {
    RunGuarded([this] {
        QString name;
        bool chosen = false;
        // Entry 0 uses the built-in field chooser, any other the database hook. Without that hook,
        // or after a cancel, chosen stays false and the field keeps its text.
        if (cbTableIndex->currentIndex() == 0)
            chosen = SelectDataField(name, this);
        else if (hooks_.selectSqlFieldName)
            chosen = hooks_.selectSqlFieldName(*aLabel, name);
        if (chosen)
            txtFieldName->setText(name);
    });
}

} // namespace zentrik
