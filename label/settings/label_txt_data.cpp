/*
 * Stores a text-file source as child nodes of one XML node and reads it back by the same names,
 * the current line included; OldPos is neither written nor changed by loading.
 */
#include "label/settings/label_txt_data.h"

namespace zentrik {

void TLabelTxtData::Save2Node(TXmlNode node) const {
    node.vecSetSonValue(QStringLiteral("FileName"), FileName);
    node.SetSonInt(QStringLiteral("Delimeter"), Delimeter);
    node.SetSonInt(QStringLiteral("BeginPos"), BeginPos);
    node.SetSonInt(QStringLiteral("RecStep"), RecStep);
    node.SetSonInt(QStringLiteral("CurPos"), CurPos);
}

void TLabelTxtData::Load4Node(TXmlNode node) {
    FileName = node.vecGetSonValue(QStringLiteral("FileName"));
    Delimeter = node.GetSonInt(QStringLiteral("Delimeter"));
    BeginPos = node.GetSonInt(QStringLiteral("BeginPos"));
    RecStep = node.GetSonInt(QStringLiteral("RecStep"), QStringLiteral("1"), 0);
    CurPos = node.GetSonInt(QStringLiteral("CurPos"));
}

} // namespace zentrik
