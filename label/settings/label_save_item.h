#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// A value written to the print-record table for each printed label.
class TLabelSaveItem {
public:
    TLabelSaveItem() = default;
    TLabelSaveItem(const QString& aFieldName, const QString& aCaption, const QString& aText);

    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // Column of the print-record table ("SN_200", "FIELD_50_01", ...).
    QString FieldName;
    QString Caption;
    // Template with placeholders.
    QString Text;
    // The evaluated template; lives in memory only.
    QString Value;
};

} // namespace zentrik
