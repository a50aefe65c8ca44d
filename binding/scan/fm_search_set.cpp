#include "binding/scan/fm_search_set.h"

#include "binding/scan/fm_field_select.h"
#include "binding/scan/work_form_parts.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmSearchSet");

QString T(const char* key, const QString& builtIn) {
    return SectionText(kSection, QString::fromLatin1(key), builtIn);
}

} // namespace

TFmSearchSet::TFmSearchSet(const TWorkHooks& hooks, QWidget* parent)
    : TVexoForm<QDialog>(parent), hooks_(hooks) {
    setObjectName(QStringLiteral("FmSearchSet"));
    ActionSave = new QAction(this);
    ActionSave->setObjectName(QStringLiteral("ActionSave"));
    ActionCancel = new QAction(this);
    ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
    ActionSelectField = new QAction(this);
    ActionSelectField->setObjectName(QStringLiteral("ActionSelectField"));
    cxMemo1 = new QPlainTextEdit(this);
    cbTableIndex = new QComboBox(this);
    txtFieldName = new QLineEdit(this);
    txtCnt = new QSpinBox(this);
    ckEnableCom = new QCheckBox(this);
    cmbCom = new QComboBox(this);
    cmbBaud = new QComboBox(this);
    BuildLayout();
    UpdateMsg();
    connect(ActionSave, &QAction::triggered, this, [this] {
        SaveSetting();
        accept();
    });
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    connect(ActionSelectField, &QAction::triggered, this, &TFmSearchSet::SelectField);
}

void TFmSearchSet::BuildLayout() {
    resize(736, 440);
    cxMemo1->setEnabled(false);
    cxMemo1->setStyleSheet(QStringLiteral("background: white; color: black;"));
    txtFieldName->setReadOnly(true);
    txtCnt->setRange(1, 1000000);
    FillPortCombos(cmbCom, cmbBaud);
    for (int i = 0; i < 4; ++i)
        labels_.append(new QLabel(this));
    auto* selectField = new QToolButton(this);
    selectField->setDefaultAction(ActionSelectField);
    auto* grid = new QGridLayout;
    grid->addWidget(labels_[0], 0, 0);
    grid->addWidget(cbTableIndex, 0, 1);
    grid->addWidget(labels_[1], 1, 0);
    grid->addWidget(txtFieldName, 1, 1);
    grid->addWidget(selectField, 1, 2);
    grid->addWidget(labels_[2], 2, 0);
    grid->addWidget(txtCnt, 2, 1);
    grid->addWidget(ckEnableCom, 3, 1);
    grid->addWidget(labels_[3], 4, 0);
    grid->addWidget(cmbCom, 4, 1);
    grid->addWidget(cmbBaud, 4, 2);
    auto* body = new QHBoxLayout;
    body->addWidget(cxMemo1, 1);
    body->addLayout(grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTopBar(this, {ActionSave, ActionCancel}));
    layout->addLayout(body, 1);
}

void TFmSearchSet::UpdateMsg() {
    setWindowTitle(T("Caption", QStringLiteral("查询打印参数")));
    ActionSave->setText(T("ActionSave", QStringLiteral("保存")));
    ActionCancel->setText(T("ActionCancel", QStringLiteral("取消")));
    ActionSelectField->setText(T("ActionSelectField", QStringLiteral("选择字段")));
    labels_[0]->setText(T("DataTable", QStringLiteral("数据表")));
    labels_[1]->setText(T("SearchField", QStringLiteral("查询字段")));
    labels_[2]->setText(T("Copies", QStringLiteral("打印份数")));
    ckEnableCom->setText(T("EnableCom", QStringLiteral("启用串口扫描")));
    labels_[3]->setText(T("SerialPort", QStringLiteral("扫描串口")));
    cbTableIndex->clear();
    cbTableIndex->addItems(SectionItems(kSection, QStringLiteral("TableItem"),
                                        {QStringLiteral("数据表"), QStringLiteral("数据库表")}));
    cxMemo1->setPlainText(
        SectionItems(
            kSection, QStringLiteral("Item"),
            {QStringLiteral("查询打印工作机制："),
             QStringLiteral("1. 将扫描到的条码内容在数据表中的对应字段进行查询"),
             QStringLiteral("2. 如果找到对应记录，所有引用该数据表的打印元素的内容会立即改变，并触发打印"),
             QStringLiteral("3. 如果没有找到对应记录，报警提示，不做任何打印作业"), QString(),
             QStringLiteral("键盘口或USB转键盘口的枪，以回车符判断条码是否结束。"),
             QStringLiteral("如果扫描的内容含有多行数据(含有多个回车符)，则需要使用串口的扫描枪。")})
            .join(QLatin1Char('\n')));
}

void TFmSearchSet::SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint) {
    aSet = aLabelSearchSet;
    aLabel = aLabelPrint;
    ReadSetting();
}

void TFmSearchSet::ReadSetting() {
    cbTableIndex->setCurrentIndex(aSet->TableIndex);
    txtFieldName->setText(aSet->FieldName);
    txtCnt->setValue(aSet->RepeatCnt);
    ckEnableCom->setChecked(aSet->EnableCom != 0);
    cmbCom->setCurrentIndex(aSet->ComPort);
    cmbBaud->setCurrentIndex(aSet->ComBaud);
}

void TFmSearchSet::SaveSetting() {
    bool ok = false;
    const int copies = txtCnt->text().toInt(&ok);
    aSet->TableIndex = cbTableIndex->currentIndex();
    aSet->FieldName = txtFieldName->text();
    aSet->RepeatCnt = ok ? copies : 1;
    aSet->EnableCom = ckEnableCom->isChecked() ? 1 : 0;
    aSet->ComPort = cmbCom->currentIndex();
    aSet->ComBaud = cmbBaud->currentIndex();
}

void TFmSearchSet::SelectField() {
    RunGuarded([this] {
        QString name;
        bool chosen = false;
        if (cbTableIndex->currentIndex() == 0)
            chosen = SelectDataField(name, this);
        else if (hooks_.selectSqlFieldName)
            chosen = hooks_.selectSqlFieldName(*aLabel, name);
        if (chosen)
            txtFieldName->setText(name);
    });
}

} // namespace zentrik
