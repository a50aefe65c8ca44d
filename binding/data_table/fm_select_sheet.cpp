/*
 * Lets the user pick one sheet from a list in a modal dialog and hands the pick back as a number.
 * SelectSheet refills a single long-lived dialog through SetSheets before each run, so no sheet
 * names or button texts from an earlier use remain. It then turns the list position into the
 * result.
 */
#include "binding/data_table/fm_select_sheet.h"

#include "binding/lang_section.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace zentrik {
namespace {

QToolButton* PictureButton(QWidget* parent, QStyle::StandardPixmap picture) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(picture));
    return button;
}

// A picture button is named by its tip, a text of the language section "FmSelectSheet".
void NameButton(QToolButton* button, const char* key, const char* builtIn) {
    const QString text = TLangSection(QStringLiteral("FmSelectSheet"))
                             .Text(QString::fromLatin1(key), QString::fromUtf8(builtIn));
    button->setToolTip(text);
    button->setAccessibleName(text);
}

} // namespace

TFmSelectSheet::TFmSelectSheet() {
    setWindowTitle(QString());
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(200);
    btnOK = PictureButton(this, QStyle::SP_DialogOkButton);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = PictureButton(this, QStyle::SP_DialogCancelButton);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ComboBox1, 1);
    layout->addWidget(btnOK);
    layout->addWidget(btnCancel);
    connect(btnOK, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
    SetSheets({});
}

void TFmSelectSheet::SetSheets(const QStringList& names) {
    // The chooser is kept from one use to the next, across changes of the language.
    NameButton(btnOK, "btnOK", "确定");
    NameButton(btnCancel, "btnCancel", "取消");
    ComboBox1->clear();
    ComboBox1->addItems(names);
    // With no names there is no item 0, and the index stays -1.
    ComboBox1->setCurrentIndex(0);
}

int SelectSheet(const QStringList& sheetNames) {
    static TFmSelectSheet* chooser = nullptr;
    if (!chooser)
        chooser = new TFmSelectSheet();
    chooser->SetSheets(sheetNames);
    // The list counts from 0 and the result from 1, which leaves 0 free for a cancelled choice:
    // the third sheet gives 2 + 1 = 3. Accepting an empty list gives -1 + 1 = 0, the same as
    // Cancel.
    return chooser->exec() == QDialog::Accepted ? chooser->ComboBox1->currentIndex() + 1 : 0;
}

} // namespace zentrik
