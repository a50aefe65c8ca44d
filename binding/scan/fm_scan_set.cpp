/*
 * Lets the user edit a label's scan settings: the dialog fills its fields from the settings object
 * and copies them back on saving. SetData has to come before the dialog is used, because reading,
 * saving and picking a parameter all go through the two pointers it stores. ReadShared and
 * SaveShared of the base form carry the shared fields, and this class handles the rest. The picker
 * buttons change only the text fields, so the settings object stays as it was until SaveSetting
 * runs.
 */
#include "binding/scan/fm_scan_set.h"

#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

TFmScanSet::TFmScanSet(const TWorkHooks& hooks, QWidget* parent)
    : TScanPrintSetForm(QStringLiteral("FmScanSet"), parent), hooks_(hooks) {
    txtParaName = new QLineEdit(this);
    btSelectPara = new QPushButton(this);
    txtPrefix = new QLineEdit(this);
    txtSuffix = new QLineEdit(this);
    ckIsSave = new QCheckBox(this);
    txtFileName = new QLineEdit(this);
    btSelectFile = new QPushButton(this);
    btClearFile = new QPushButton(this);
    // Must precede UpdateMsg, which sets texts on the labels_ entries created here.
    BuildLayout();
    UpdateMsg();
    connect(btSelectPara, &QPushButton::clicked, this, &TFmScanSet::SelectPara);
    connect(btSelectFile, &QPushButton::clicked, this, &TFmScanSet::SelectFile);
    connect(btClearFile, &QPushButton::clicked, txtFileName, &QLineEdit::clear);
}

void TFmScanSet::BuildLayout() {
    resize(854, 494);
    // Read-only stops typing, so both texts come from the stored settings or a picker; the clear
    // button still works because clear() is not user input.
    txtParaName->setReadOnly(true);
    txtFileName->setReadOnly(true);
    // The indices 0 to 4 are shared with UpdateMsg, so a further label needs a change in the loop,
    // the grid and the texts.
    for (int i = 0; i < 5; ++i)
        labels_.append(new QLabel(this));
    auto* grid = new QGridLayout;
    grid->addWidget(labels_[0], 0, 0);
    grid->addWidget(txtParaName, 0, 1);
    grid->addWidget(btSelectPara, 0, 2);
    grid->addWidget(copiesLabel, 1, 0);
    grid->addWidget(txtCnt, 1, 1);
    grid->addWidget(labels_[1], 2, 0);
    grid->addWidget(txtPrefix, 2, 1);
    grid->addWidget(labels_[2], 3, 0);
    grid->addWidget(txtSuffix, 3, 1);
    grid->addWidget(ckIsSave, 4, 1);
    grid->addWidget(labels_[3], 5, 0);
    grid->addWidget(txtFileName, 5, 1);
    grid->addWidget(btSelectFile, 5, 2);
    grid->addWidget(btClearFile, 5, 3);
    grid->addWidget(ckEnableCom, 6, 1);
    grid->addWidget(portLabel, 7, 0);
    grid->addWidget(cmbCom, 7, 1);
    grid->addWidget(labels_[4], 8, 0);
    grid->addWidget(cmbBaud, 8, 1);
    SetGrid(grid);
}

void TFmScanSet::UpdateMsg() {
    UpdateSharedMsg(
        Text("Caption", QStringLiteral("扫描打印参数")),
        {QStringLiteral("扫描打印工作机制："), QStringLiteral("1. 将扫描到的条码内容赋值给一个参数"),
         QStringLiteral("2. 所有引用该参数的打印元素的内容会同时改变"), QStringLiteral("3. 触发打印动作"),
         QString(), QStringLiteral("键盘口或USB转键盘口的枪，以回车符判断条码是否结束。"),
         QStringLiteral("如果扫描的内容含有多行数据(含有多个回车符)，"
                        "则需要使用串口的扫描枪。")});
    labels_[0]->setText(Text("ParaName", QStringLiteral("参数名称")));
    btSelectPara->setText(Text("SelectPara", QStringLiteral("选择参数")));
    labels_[1]->setText(Text("AddPrefix", QStringLiteral("添加前缀")));
    labels_[2]->setText(Text("AddSuffix", QStringLiteral("添加后缀")));
    ckIsSave->setText(Text("SaveToFile", QStringLiteral("保存扫描记录到文件")));
    labels_[3]->setText(Text("FileName", QStringLiteral("文件名")));
    btSelectFile->setText(Text("SelectFile", QStringLiteral("选择文件")));
    btClearFile->setText(Text("ClearFile", QStringLiteral("清空")));
    labels_[4]->setText(Text("Baud", QStringLiteral("串口速率")));
    sMsgFileType = Text("MsgFileType", QStringLiteral("文本文件"));
}

void TFmScanSet::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint) {
    aSet = aLabelScanSet;
    aLabel = aLabelPrint;
    ReadSetting();
}

void TFmScanSet::ReadSetting() {
    ReadShared(*aSet);
    txtParaName->setText(aSet->ParaName);
    txtPrefix->setText(aSet->Prefix);
    txtSuffix->setText(aSet->Suffix);
    // Any non-zero value ticks the box; SaveSetting writes back 0 or 1.
    ckIsSave->setChecked(aSet->IsSave != 0);
    txtFileName->setText(aSet->FileName);
}

// Prefix, suffix and file name lose the blanks at both ends, so " A-" is stored as "A-"; the
// parameter name is stored exactly as shown.
void TFmScanSet::SaveSetting() {
    SaveShared(*aSet);
    aSet->ParaName = txtParaName->text();
    aSet->Prefix = txtPrefix->text().trimmed();
    aSet->Suffix = txtSuffix->text().trimmed();
    aSet->IsSave = ckIsSave->isChecked() ? 1 : 0;
    aSet->FileName = txtFileName->text().trimmed();
}

void TFmScanSet::SelectPara() {
    RunGuarded([this] {
        QString name;
        // Without the hook, or when it returns false, the field keeps its name.
        if (hooks_.selectParaName && hooks_.selectParaName(*aLabel, name))
            txtParaName->setText(name);
    });
}

void TFmScanSet::SelectFile() {
    if (!hooks_.saveFileName)
        return;
    const QString name =
        hooks_.saveFileName(this, sMsgFileType + QStringLiteral("(*.txt)|*.txt"), QStringLiteral("txt"));
    // An empty name leaves the previous choice in place.
    if (!name.isEmpty())
        txtFileName->setText(name);
}

} // namespace zentrik
