#include "binding/data_table/fm_select_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace zentrik {
namespace {

QToolButton* PictureButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(text);
    button->setAccessibleName(text);
    return button;
}

} // namespace

TFmSelectSheet::TFmSelectSheet() {
    setWindowTitle(QString());
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(200);
    btnOK = PictureButton(this, QStyle::SP_DialogOkButton, QStringLiteral("确定"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = PictureButton(this, QStyle::SP_DialogCancelButton, QStringLiteral("取消"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ComboBox1, 1);
    layout->addWidget(btnOK);
    layout->addWidget(btnCancel);
    connect(btnOK, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
}

void TFmSelectSheet::SetSheets(const QStringList& names) {
    ComboBox1->clear();
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(0);
}

int SelectSheet(const QStringList& sheetNames) {
    static TFmSelectSheet* chooser = nullptr;
    if (!chooser)
        chooser = new TFmSelectSheet();
    chooser->SetSheets(sheetNames);
    return chooser->exec() == QDialog::Accepted ? chooser->ComboBox1->currentIndex() + 1 : 0;
}

} // namespace zentrik
