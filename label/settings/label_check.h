#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// A rule that judges the evaluated text of its operand before a label prints.
class TLabelCheck {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // True when ParaA_Value passes CheckAction; otherwise false and sErr = Name + " Fail".
    bool DoCheck(QString& sErr) const;

    QString Name;
    // "Check_Length", "Check_Value", "Check_IsDigit", "Check_IsLetter", "Check_IsLetterOrDigit" or
    // "Check_Mod10".
    QString CheckAction;
    QString ParaA;
    // Bounds as text; an empty bound is not tested.
    QString MinV;
    QString MaxV;
    QString ParaA_Value;
};

} // namespace zentrik
