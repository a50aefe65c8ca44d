/*
 * Stores the definition of a print-record value, not its result: Value is neither written nor
 * read, and a reloaded object keeps the Value it had until the template is evaluated again.
 */
#include "label/settings/label_save_item.h"

namespace zentrik {

TLabelSaveItem::TLabelSaveItem(const QString& aFieldName, const QString& aCaption, const QString& aText)
    : FieldName(aFieldName), Caption(aCaption), Text(aText) {}

void TLabelSaveItem::Save2Node(TXmlNode node) const {
    node.vecSetSonValue(QStringLiteral("FieldName"), FieldName);
    node.vecSetSonValue(QStringLiteral("Caption"), Caption);
    node.vecSetSonValue(QStringLiteral("Text"), Text);
}

void TLabelSaveItem::Load4Node(TXmlNode node) {
    FieldName = node.vecGetSonValue(QStringLiteral("FieldName"));
    Caption = node.vecGetSonValue(QStringLiteral("Caption"));
    Text = node.vecGetSonValue(QStringLiteral("Text"));
}

} // namespace zentrik
