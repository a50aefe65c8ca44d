/*
 * Runs the store-or-drop protocol for editing one table row. SetTable lets the subclass fill its
 * controls from the current row, and done is the one place where the row is posted or cancelled.
 * The caller has to put the table into its adding or editing state before the dialog runs.
 */
#include "binding/editors/fm_item_edit.h"

#include "binding/editors/template_edit.h"
#include "platform/exception.h"
#include "platform/mem_table.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrik {

void TKeptChoice::Show(const QString& name) {
    // Remembered first, because findData gives -1 for a name the list lacks and so clears the
    // choice. Name then returns the kept name until the user picks an item.
    kept_ = name;
    combo_->setCurrentIndex(combo_->findData(name));
}

QString TKeptChoice::Name() const {
    return combo_->currentIndex() < 0 ? kept_ : combo_->currentData().toString();
}

TFmItemEdit::TFmItemEdit(QWidget* parent)
    : TVexoForm<QDialog>(parent), txtText(new TTemplateEdit(this)),
      ButtonOK(new QPushButton(QStringLiteral("确定"), this)),
      ButtonCancel(new QPushButton(QStringLiteral("取消"), this)), form(new QFormLayout) {
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    // Return in a field is OK; the template editor's insert buttons come first in the tab order and
    // would take it.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmItemEdit::SetLabelPrint(TLabelPrint* aLabelPrint) {
    txtText->SetLabelPrint(aLabelPrint);
}

// Calls the subclass's LoadRow, so it must run after construction, when the subclass's controls
// exist.
void TFmItemEdit::SetTable(TMemTable* table) {
    table_ = table;
    if (table_)
        LoadRow(*table_);
}

// QDialog sends accept and reject through here, including Escape. A table in its browse state has
// no open row, so there is nothing to post or cancel.
void TFmItemEdit::done(int result) {
    const bool editing = table_ && table_->State() != TMemTable::TState::dsBrowse;
    // Returning without QDialog::done keeps the dialog open, with the user's input still in the
    // controls.
    if (editing && result == QDialog::Accepted && !Store())
        return;
    if (editing && result != QDialog::Accepted)
        table_->Cancel();
    QDialog::done(result);
}

bool TFmItemEdit::Store() {
    try {
        StoreRow(*table_);
        table_->Post();
        return true;
    } catch (const Exception& e) {
        ShowMsg(e.Message());
        return false;
    }
}

} // namespace zentrik
