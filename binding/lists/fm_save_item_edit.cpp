#include "binding/lists/fm_save_item_edit.h"

#include "binding/editors/template_edit.h"
#include "binding/lists/save_columns.h"
#include "label/foundation/error_handler.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

TFmSaveItemEdit::TFmSaveItemEdit(TMemTable& table, QWidget* parent)
    : QDialog(parent), FieldNameName(new QComboBox(this)), Caption(new QLineEdit(this)),
      txtText(new TTemplateEdit(this)), ButtonOK(new QPushButton(QStringLiteral("确定"), this)),
      ButtonCancel(new QPushButton(QStringLiteral("取消"), this)), table_(table) {
    setWindowTitle(QStringLiteral("保存策略"));
    FieldNameName->addItems(SaveItemColumns());
    FieldNameName->setCurrentIndex(
        FieldNameName->findText(table_.FieldValue(QStringLiteral("FieldName")).toString()));
    Caption->setMaxLength(50);
    Caption->setText(table_.FieldValue(QStringLiteral("Caption")).toString());
    txtText->SetText(table_.FieldValue(QStringLiteral("Text")).toString());
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("字段名"), FieldNameName);
    form->addRow(QStringLiteral("标题"), Caption);
    form->addRow(QStringLiteral("内容"), txtText);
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
}

void TFmSaveItemEdit::SetLabelPrint(TLabelPrint* aLabelPrint) {
    txtText->SetLabelPrint(aLabelPrint);
}

void TFmSaveItemEdit::ButtonOKClick() {
    try {
        if (table_.State() != TMemTable::TState::dsBrowse) {
            table_.SetFieldValue(QStringLiteral("FieldName"), FieldNameName->currentText());
            table_.SetFieldValue(QStringLiteral("Caption"), Caption->text());
            table_.SetFieldValue(QStringLiteral("Text"), txtText->Text().left(300));
            table_.Post();
        }
        accept();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TFmSaveItemEdit::ButtonCancelClick() {
    if (table_.State() != TMemTable::TState::dsBrowse)
        table_.Cancel();
    reject();
}

} // namespace zentrik
