#include "binding/scan/fm_scan_set.h"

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
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmScanSet");

QString T(const char* key, const QString& builtIn) {
    return SectionText(kSection, QString::fromLatin1(key), builtIn);
}

} // namespace

TFmScanSet::TFmScanSet(const TWorkHooks& hooks, QWidget* parent) : TVexoForm<QDialog>(parent), hooks_(hooks) {
    setObjectName(QStringLiteral("FmScanSet"));
    ActionSave = new QAction(this);
    ActionSave->setObjectName(QStringLiteral("ActionSave"));
    ActionCancel = new QAction(this);
    ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
    cxMemo1 = new QPlainTextEdit(this);
    txtParaName = new QLineEdit(this);
    btSelectPara = new QPushButton(this);
    txtCnt = new QSpinBox(this);
    txtPrefix = new QLineEdit(this);
    txtSuffix = new QLineEdit(this);
    ckIsSave = new QCheckBox(this);
    txtFileName = new QLineEdit(this);
    btSelectFile = new QPushButton(this);
    btClearFile = new QPushButton(this);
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
    connect(btSelectPara, &QPushButton::clicked, this, &TFmScanSet::SelectPara);
    connect(btSelectFile, &QPushButton::clicked, this, &TFmScanSet::SelectFile);
    connect(btClearFile, &QPushButton::clicked, txtFileName, &QLineEdit::clear);
}

void TFmScanSet::BuildLayout() {
    resize(854, 494);
    cxMemo1->setEnabled(false);
    cxMemo1->setStyleSheet(QStringLiteral("background: white; color: black;"));
    txtParaName->setReadOnly(true);
    txtFileName->setReadOnly(true);
    txtCnt->setRange(1, 1000000);
    FillPortCombos(cmbCom, cmbBaud);
    for (int i = 0; i < 7; ++i)
        labels_.append(new QLabel(this));
    auto* grid = new QGridLayout;
    grid->addWidget(labels_[0], 0, 0);
    grid->addWidget(txtParaName, 0, 1);
    grid->addWidget(btSelectPara, 0, 2);
    grid->addWidget(labels_[1], 1, 0);
    grid->addWidget(txtCnt, 1, 1);
    grid->addWidget(labels_[2], 2, 0);
    grid->addWidget(txtPrefix, 2, 1);
    grid->addWidget(labels_[3], 3, 0);
    grid->addWidget(txtSuffix, 3, 1);
    grid->addWidget(ckIsSave, 4, 1);
    grid->addWidget(labels_[4], 5, 0);
    grid->addWidget(txtFileName, 5, 1);
    grid->addWidget(btSelectFile, 5, 2);
    grid->addWidget(btClearFile, 5, 3);
    grid->addWidget(ckEnableCom, 6, 1);
    grid->addWidget(labels_[5], 7, 0);
    grid->addWidget(cmbCom, 7, 1);
    grid->addWidget(labels_[6], 8, 0);
    grid->addWidget(cmbBaud, 8, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(cxMemo1, 1);
    body->addLayout(grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTopBar(this, {ActionSave, ActionCancel}));
    layout->addLayout(body, 1);
}

void TFmScanSet::UpdateMsg() {
    setWindowTitle(T("Caption", QStringLiteral("扫描打印参数")));
    ActionSave->setText(T("ActionSave", QStringLiteral("保存")));
    ActionCancel->setText(T("ActionCancel", QStringLiteral("取消")));
    labels_[0]->setText(T("ParaName", QStringLiteral("参数名称")));
    btSelectPara->setText(T("SelectPara", QStringLiteral("选择参数")));
    labels_[1]->setText(T("Copies", QStringLiteral("打印份数")));
    labels_[2]->setText(T("AddPrefix", QStringLiteral("添加前缀")));
    labels_[3]->setText(T("AddSuffix", QStringLiteral("添加后缀")));
    ckIsSave->setText(T("SaveToFile", QStringLiteral("保存扫描记录到文件")));
    labels_[4]->setText(T("FileName", QStringLiteral("文件名")));
    btSelectFile->setText(T("SelectFile", QStringLiteral("选择文件")));
    btClearFile->setText(T("ClearFile", QStringLiteral("清空")));
    ckEnableCom->setText(T("EnableCom", QStringLiteral("启用串口扫描")));
    labels_[5]->setText(T("SerialPort", QStringLiteral("扫描串口")));
    labels_[6]->setText(T("Baud", QStringLiteral("串口速率")));
    sMsgFileType = T("MsgFileType", QStringLiteral("文本文件"));
    cxMemo1->setPlainText(SectionItems(kSection, QStringLiteral("Item"),
                                       {QStringLiteral("扫描打印工作机制："),
                                        QStringLiteral("1. 将扫描到的条码内容赋值给一个参数"),
                                        QStringLiteral("2. 所有引用该参数的打印元素的内容会同时改变"),
                                        QStringLiteral("3. 触发打印动作"), QString(),
                                        QStringLiteral("键盘口或USB转键盘口的枪，以回车符判断条码是否结束。"),
                                        QStringLiteral("如果扫描的内容含有多行数据(含有多个回车符)，"
                                                       "则需要使用串口的扫描枪。")})
                              .join(QLatin1Char('\n')));
}

void TFmScanSet::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint) {
    aSet = aLabelScanSet;
    aLabel = aLabelPrint;
    ReadSetting();
}

void TFmScanSet::ReadSetting() {
    txtParaName->setText(aSet->ParaName);
    txtCnt->setValue(aSet->RepeatCnt);
    ckEnableCom->setChecked(aSet->EnableCom != 0);
    cmbCom->setCurrentIndex(aSet->ComPort);
    cmbBaud->setCurrentIndex(aSet->ComBaud);
    txtPrefix->setText(aSet->Prefix);
    txtSuffix->setText(aSet->Suffix);
    ckIsSave->setChecked(aSet->IsSave != 0);
    txtFileName->setText(aSet->FileName);
}

void TFmScanSet::SaveSetting() {
    bool ok = false;
    const int copies = txtCnt->text().toInt(&ok);
    aSet->ParaName = txtParaName->text();
    aSet->RepeatCnt = ok ? copies : 1;
    aSet->EnableCom = ckEnableCom->isChecked() ? 1 : 0;
    aSet->ComPort = cmbCom->currentIndex();
    aSet->ComBaud = cmbBaud->currentIndex();
    aSet->Prefix = txtPrefix->text().trimmed();
    aSet->Suffix = txtSuffix->text().trimmed();
    aSet->IsSave = ckIsSave->isChecked() ? 1 : 0;
    aSet->FileName = txtFileName->text().trimmed();
}

void TFmScanSet::SelectPara() {
    RunGuarded([this] {
        QString name;
        if (hooks_.selectParaName && hooks_.selectParaName(*aLabel, name))
            txtParaName->setText(name);
    });
}

void TFmScanSet::SelectFile() {
    if (!hooks_.saveFileName)
        return;
    const QString name =
        hooks_.saveFileName(this, sMsgFileType + QStringLiteral("(*.txt)|*.txt"), QStringLiteral("txt"));
    if (!name.isEmpty())
        txtFileName->setText(name);
}

} // namespace zentrik
