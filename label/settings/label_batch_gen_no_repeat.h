#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// Settings of the batch generator.
class TLabelBatchGenNoRepeat {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // Data-table field filled (0 = field1).
    int FieldIndex = 0;
    QString Prefix1;
    QString Prefix2;
    QString Prefix3;
    QString Suffix1;
    QString Suffix2;
    QString Suffix3;
    // 1 fills Prefix2 (IsDate1) or Suffix2 (IsDate2) with the current date.
    int IsDate1 = 0;
    int IsDate2 = 0;
    // Index of the date pattern: "yyyymmdd", "mmddyyyy", "ddmmyyyy", "yymmdd", "mmddyy", "ddmmyy",
    // "mmdd", "ddmm", "week".
    int DateFmt1 = 0;
    int DateFmt2 = 0;
    int SNLen = 5;
    QString ValueFirst = QStringLiteral("1");
    int ValueStep = 1;
    int Count = 100;
    int Style = 0;
    QString CharsUsed;
};

} // namespace zentrik
