/*
 * Stores a label parameter as three children of an XML node and reads them back under the same
 * names. Loading replaces all three fields, so no earlier content remains in the object.
 */
#include "label/settings/label_para.h"

namespace zentrik {

TLabelPara::TLabelPara(const QString& aName, const QString& aValue, int aIdx)
    : Name(aName), Value(aValue), Idx(aIdx) {}

void TLabelPara::Save2Node(TXmlNode node) const {
    node.vecSetSonValue(QStringLiteral("Name"), Name);
    node.vecSetSonValue(QStringLiteral("Value"), Value);
    node.SetSonInt(QStringLiteral("Idx"), Idx);
}

void TLabelPara::Load4Node(TXmlNode node) {
    Name = node.vecGetSonValue(QStringLiteral("Name"));
    Value = node.vecGetSonValue(QStringLiteral("Value"));
    Idx = node.GetSonInt(QStringLiteral("Idx"));
}

} // namespace zentrik
