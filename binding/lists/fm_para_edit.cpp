/*
 * Opens a row that its caller has already put into insert or edit, copies the name and value into
 * two line edits, and writes them back on OK. The table is held by reference, so it must outlive
 * the dialog, and the table's own checks decide whether the row is accepted. Both buttons leave a
 * table that is already browsing untouched and just close.
 */
#include "binding/lists/fm_para_edit.h"

#include "label/foundation/error_handler.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

TFmParaEdit::TFmParaEdit(TMemTable& table, bool nameEnabled, QWidget* parent)
    : TVexoForm<QDialog>(parent), LabelName(new QLabel(this)), LabelValue(new QLabel(this)),
      NAME(new QLineEdit(this)), VALUE(new QLineEdit(this)), ButtonOK(new QPushButton(this)),
      ButtonCancel(new QPushButton(this)), table_(table),
      texts_(QStringLiteral("FmParaEdit"), {{"Caption", "参数编辑"},
                                            {"LabelName", "参数名称"},
                                            {"LabelValue", "参数值"},
                                            {"ButtonOK", "确定"},
                                            {"ButtonCancel", "取消"}}) {
    NAME->setMaxLength(100);
    VALUE->setMaxLength(500);
    // With false the name is shown but locked. An existing parameter is opened this way, because
    // its name also stands in the document's placeholders and changes through TFmParaRename.
    NAME->setEnabled(nameEnabled);
    NAME->setText(table_.FieldValue(QStringLiteral("NAME")).toString());
    VALUE->setText(table_.FieldValue(QStringLiteral("VALUE")).toString());
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelName, 0, 0);
    grid->addWidget(NAME, 0, 1);
    grid->addWidget(LabelValue, 1, 0);
    grid->addWidget(VALUE, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFmParaEdit::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFmParaEdit::ButtonCancelClick);
    UpdateMsg();
}

void TFmParaEdit::ButtonOKClick() {
    try {
        // Fields can be set only while a row is open for insert or edit.
        if (table_.State() != TMemTable::TState::dsBrowse) {
            table_.SetFieldValue(QStringLiteral("NAME"), NAME->text());
            table_.SetFieldValue(QStringLiteral("VALUE"), VALUE->text());
            table_.Post();
        }
        // Reached only when Post has not thrown, so a duplicate or empty name leaves the typed
        // text on screen to be corrected.
        accept();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TFmParaEdit::ButtonCancelClick() {
    // Drops the open insert or edit. Closing by the title bar bypasses this method, and
    // TFmParas::RunEdit then does the cancelling.
    if (table_.State() != TMemTable::TState::dsBrowse)
        table_.Cancel();
    reject();
}

void TFmParaEdit::UpdateMsg() {
    texts_.Update();
    setWindowTitle(texts_(QStringLiteral("Caption")));
    LabelName->setText(texts_(QStringLiteral("LabelName")));
    LabelValue->setText(texts_(QStringLiteral("LabelValue")));
    ButtonOK->setText(texts_(QStringLiteral("ButtonOK")));
    ButtonCancel->setText(texts_(QStringLiteral("ButtonCancel")));
}

} // namespace zentrik
