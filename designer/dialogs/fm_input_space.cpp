/*
 * Builds a small form with one number field and hands its content out as a Length; the captions
 * set at construction are replaced only where the language file has a section for the form.
 */
#include "designer/dialogs/fm_input_space.h"

#include "binding/lang_section.h"
#include "binding/number_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zentrik {

TFmInputSpace::TFmInputSpace(QWidget* parent)
    : TVexoForm<QDialog>(parent), LabelGap(new QLabel(QStringLiteral("请输入间距(毫米)"), this)),
      txtSpace(new TVecCurrenceEdit(this)), btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("FmInputSpace"));
    setWindowTitle(QStringLiteral("提示"));
    txtSpace->setObjectName(QStringLiteral("txtSpace"));
    // Pressing OK straight away therefore means a gap of 1 mm.
    txtSpace->setText(QStringLiteral("1"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelGap, 0, 0);
    grid->addWidget(txtSpace, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    // The button row spans both grid columns, below the label and the field.
    grid->addLayout(buttons, 1, 0, 1, 2);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The edit keeps Enter for itself; here Enter still means OK, as in any dialog.
    connect(txtSpace, &QLineEdit::returnPressed, this, &QDialog::accept);
    // Runs last because it writes to widgets that must exist by then.
    UpdateMsg();
}

Length TFmInputSpace::Space() const {
    // The field is read at the time of the call and no copy is kept, so the value is there after a
    // cancel too; the caller has to check the dialog's result first.
    return txtSpace->ToLength();
}

void TFmInputSpace::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmInputSpace"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "间距"));
    LabelGap->setText(section.Text("LabelGap", "请输入间距(mm)"));
    btOK->setText(section.Text("btOK", "确定"));
    btCancel->setText(section.Text("btCancel", "取消"));
}

} // namespace zentrik
