#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// Settings of search-and-print.
class TLabelSearchSet {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // 0 searches the data table, 1 the database query.
    int TableIndex = 0;
    QString FieldName;
    int EnableCom = 0;
    int ComPort = 0;
    int ComBaud = 0;
    int RepeatCnt = 1;
};

} // namespace zentrik
