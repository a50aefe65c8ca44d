/*
 * Asks for a record count and a copy count and stores both in public fields as the dialog closes.
 * Whether the copies field is shown comes from the program settings at construction and goes back
 * to them as soon as the check box is clicked. That makes the check box independent of OK and
 * Cancel, whereas the counts matter only to a caller that has seen the dialog accepted.
 */
#include "designer/dialogs/fm_print_count_data.h"

#include "binding/lang_section.h"
#include "label/foundation/gset.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zentrik {

namespace {

constexpr int kMaxRecords = 100000;
// Even both maxima together, 100000 x 9999 = 999,900,000 labels, fit a 32-bit int.
constexpr int kMaxCopies = 9999;

QSpinBox* NewCountEdit(int maximum, QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    // The range starts at 1, so this dialog cannot return a count of zero.
    edit->setRange(1, maximum);
    edit->setValue(1);
    return edit;
}

} // namespace

TFmPrintCountData::TFmPrintCountData(TGSET* settings, QWidget* parent)
    : TVexoForm<QDialog>(parent), lab1(new QLabel(QStringLiteral("打印数据笔数"), this)),
      txtRecordCount(NewCountEdit(kMaxRecords, this)), lab2(new QLabel(QStringLiteral("每笔打印份数"), this)),
      txtRepeatCount(NewCountEdit(kMaxCopies, this)),
      cbPrintAll(new QCheckBox(QStringLiteral("打印全部"), this)),
      ckHideRepeatCnt(new QCheckBox(QStringLiteral("隐藏每笔打印份数"), this)),
      bt1(new QPushButton(QStringLiteral("确定"), this)), bt2(new QPushButton(QStringLiteral("取消"), this)),
      settings_(settings) {
    setObjectName(QStringLiteral("FmPrintCountData"));
    setWindowTitle(QStringLiteral("设置打印数量"));
    txtRecordCount->setObjectName(QStringLiteral("txtRecordCount"));
    txtRepeatCount->setObjectName(QStringLiteral("txtRepeatCount"));
    cbPrintAll->setObjectName(QStringLiteral("cbPrintAll"));
    ckHideRepeatCnt->setObjectName(QStringLiteral("ckHideRepeatCnt"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(lab1, 0, 0);
    grid->addWidget(txtRecordCount, 0, 1);
    grid->addWidget(lab2, 1, 0);
    grid->addWidget(txtRepeatCount, 1, 1);
    grid->addWidget(cbPrintAll, 2, 0, 1, 2);
    grid->addWidget(ckHideRepeatCnt, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt1);
    buttons->addWidget(bt2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    cbPrintAll->setVisible(false);
    bt1->setDefault(true);
    connect(bt1, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt2, &QPushButton::clicked, this, &QDialog::reject);
    // Without settings the copies field starts out shown.
    const bool hide = settings_ && settings_->Values().HideRepeatCnt;
    ckHideRepeatCnt->setChecked(hide);
    ShowRepeatCount(!hide);
    // The clicked signal comes from the user, not from setChecked, so applying the stored choice
    // above does not write the settings back.
    connect(ckHideRepeatCnt, &QCheckBox::clicked, this, &TFmPrintCountData::ckHideRepeatCntClick);
    UpdateMsg();
}

void TFmPrintCountData::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmPrintCountData"));
    // Without a section the captions given at construction stay.
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "设置打印数量"));
    lab1->setText(section.Text("PrintCount", "打印数据笔数"));
    lab2->setText(section.Text("RepeatCount", "每笔打印份数"));
    cbPrintAll->setText(section.Text("PrintAll", "打印全部"));
    bt1->setText(section.Text("OK", "确定"));
    bt2->setText(section.Text("Cancel", "取消"));
    ckHideRepeatCnt->setText(section.Text("ckHideRepeatCnt", "隐藏每笔打印份数"));
}

void TFmPrintCountData::ShowRepeatCount(bool visible) {
    // Only the visibility changes. The field keeps its value and done() still reads it, so a field
    // hidden from the start yields 1 copy.
    lab2->setVisible(visible);
    txtRepeatCount->setVisible(visible);
}

// The choice holds for every later print, so it is written now, whatever the dialog's result.
void TFmPrintCountData::ckHideRepeatCntClick() {
    // The box has already changed state when clicked arrives, so this is the new choice.
    const bool hide = ckHideRepeatCnt->isChecked();
    ShowRepeatCount(!hide);
    // Without settings the field is still hidden or shown, but only for this dialog.
    if (!settings_)
        return;
    // The value is changed first and the settings are written after it, otherwise the old choice
    // would be saved.
    settings_->Change([hide](TSettingValues& values) { values.HideRepeatCnt = hide; });
    settings_->WriteSetting();
}

void TFmPrintCountData::done(int result) {
    // OK, Cancel and closing the window all end in done(). The counts are stored before the base
    // class finishes the dialog, so whoever reacts to its closing signals already finds the new
    // values.
    FRecordCnt = txtRecordCount->value();
    FRepeatCnt = txtRepeatCount->value();
    TVexoForm<QDialog>::done(result);
}

} // namespace zentrik
