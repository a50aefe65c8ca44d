#include "designer/dialogs/fm_input_space.h"

#include "binding/lang_section.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace zentrik {

TFmInputSpace::TFmInputSpace(QWidget* parent)
    : TVexoForm<QDialog>(parent), LabelGap(new QLabel(QStringLiteral("请输入间距(毫米)"), this)),
      txtSpace(new QLineEdit(QStringLiteral("1"), this)), btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("FmInputSpace"));
    setWindowTitle(QStringLiteral("提示"));
    txtSpace->setObjectName(QStringLiteral("txtSpace"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelGap, 0, 0);
    grid->addWidget(txtSpace, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 1, 0, 1, 2);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateMsg();
}

Length TFmInputSpace::Space() const {
    bool ok = false;
    const double mm = txtSpace->text().trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers but give no gap.
    return ok && std::isfinite(mm) ? Length::FromMm(mm) : Length();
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
