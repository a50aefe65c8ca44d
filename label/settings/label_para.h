#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// A named text value of a label, inserted by the parameter placeholder.
class TLabelPara {
public:
    TLabelPara() = default;
    TLabelPara(const QString& aName, const QString& aValue, int aIdx);

    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    QString Name;
    QString Value;
    // Position in the list editor's order.
    int Idx = 0;
};

} // namespace zentrik
