/*
 * Edits one save item: the fields are filled from a row the caller has opened for insert or edit,
 * and OK writes them back and posts. SetLabelPrint passes the document to the template editor and
 * belongs before the dialog is shown. A refused post is reported and leaves the window open, while
 * Cancel drops the open row. The table is referenced, not owned.
 */
#include "binding/lists/fm_save_item_edit.h"

#include "binding/editors/template_edit.h"
#include "binding/lang_section.h"
#include "binding/lists/save_columns.h"
#include "label/foundation/error_handler.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

TFmSaveItemEdit::TFmSaveItemEdit(TMemTable& table, QWidget* parent)
    : QDialog(parent), FieldNameName(new QComboBox(this)), Caption(new QLineEdit(this)),
      txtText(new TTemplateEdit(this)), ButtonOK(new QPushButton(QStringLiteral("确定"), this)),
      ButtonCancel(new QPushButton(QStringLiteral("取消"), this)),
      LabelFieldName(new QLabel(QStringLiteral("字段名"), this)),
      LabelCaption(new QLabel(QStringLiteral("标题"), this)),
      LabelText(new QLabel(QStringLiteral("内容"), this)), table_(table) {
    setWindowTitle(QStringLiteral("保存策略"));
    FieldNameName->addItems(SaveItemColumns());
    // A column name that is not in the list, including the empty one of a new row, gives index -1
    // and so no selection. The user then has to choose, as OK would write an empty name, which the
    // item list's table refuses.
    FieldNameName->setCurrentIndex(
        FieldNameName->findText(table_.FieldValue(QStringLiteral("FieldName")).toString()));
    // Equals the size of the Caption field in TFmSaveItems.
    Caption->setMaxLength(50);
    Caption->setText(table_.FieldValue(QStringLiteral("Caption")).toString());
    txtText->SetText(table_.FieldValue(QStringLiteral("Text")).toString());
    auto* form = new QFormLayout(this);
    form->addRow(LabelFieldName, FieldNameName);
    form->addRow(LabelCaption, Caption);
    form->addRow(LabelText, txtText);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    form->addRow(buttons);
    // Return in a field is OK; the template editor's insert buttons come first in the tab order and
    // would take it.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFmSaveItemEdit::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFmSaveItemEdit::ButtonCancelClick);
    UpdateMsg();
}

void TFmSaveItemEdit::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmSaveItemEdit"));
    // The constructor has already set the built-in texts, so returning here leaves the dialog
    // fully labelled.
    if (!section.Exists())
        return;
    setWindowTitle(section.Text(QStringLiteral("Caption"), QStringLiteral("保存策略")));
    SetCaptions(section, {{LabelFieldName, "LabelFieldName", "字段名"},
                          {LabelCaption, "LabelCaption", "标题"},
                          {LabelText, "LabelText", "内容"}});
    ButtonOK->setText(section.Text(QStringLiteral("ButtonOK"), QStringLiteral("确定")));
    ButtonCancel->setText(section.Text(QStringLiteral("ButtonCancel"), QStringLiteral("取消")));
    txtText->UpdateMsg(section);
}

void TFmSaveItemEdit::SetLabelPrint(TLabelPrint* aLabelPrint) {
    txtText->SetLabelPrint(aLabelPrint);
}

void TFmSaveItemEdit::ButtonOKClick() {
    try {
        // With no row open there is nothing to write, and OK only closes.
        if (table_.State() != TMemTable::TState::dsBrowse) {
            table_.SetFieldValue(QStringLiteral("FieldName"), FieldNameName->currentText());
            table_.SetFieldValue(QStringLiteral("Caption"), Caption->text());
            // The Text field holds 300 characters and the line edits' length limit has no
            // counterpart set on the template editor, so longer content is cut: of 320 characters
            // the last 20 are dropped.
            table_.SetFieldValue(QStringLiteral("Text"), txtText->Text().left(300));
            table_.Post();
        }
        accept();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TFmSaveItemEdit::ButtonCancelClick() {
    // Needed for Cancel only; if the window is closed another way, TFmSaveItems::RunEdit cancels
    // the row.
    if (table_.State() != TMemTable::TState::dsBrowse)
        table_.Cancel();
    reject();
}

} // namespace zentrik
