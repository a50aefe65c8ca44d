/*
 * Copies the search-and-print settings to and from the children of an XML node, using the same
 * child names in both directions. Values are not range-checked, and loading replaces every field.
 */
#include "label/settings/label_search_set.h"

namespace zentrik {

void TLabelSearchSet::Save2Node(TXmlNode node) const {
    node.SetSonInt(QStringLiteral("TableIndex"), TableIndex);
    node.vecSetSonValue(QStringLiteral("FieldName"), FieldName);
    node.SetSonInt(QStringLiteral("EnableCom"), EnableCom);
    node.SetSonInt(QStringLiteral("ComPort"), ComPort);
    node.SetSonInt(QStringLiteral("ComBaud"), ComBaud);
    node.SetSonInt(QStringLiteral("RepeatCnt"), RepeatCnt);
}

void TLabelSearchSet::Load4Node(TXmlNode node) {
    TableIndex = node.GetSonInt(QStringLiteral("TableIndex"));
    FieldName = node.vecGetSonValue(QStringLiteral("FieldName"));
    EnableCom = node.GetSonInt(QStringLiteral("EnableCom"));
    ComPort = node.GetSonInt(QStringLiteral("ComPort"));
    ComBaud = node.GetSonInt(QStringLiteral("ComBaud"));
    // One copy is the fallback, equal to the header's initial value.
    RepeatCnt = node.GetSonInt(QStringLiteral("RepeatCnt"), QStringLiteral("1"), 1);
}

} // namespace zentrik
