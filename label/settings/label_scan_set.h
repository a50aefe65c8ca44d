#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// Settings of scan-and-print.
class TLabelScanSet {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // Parameter that receives the scanned code.
    QString ParaName;
    // 1 reads the scanner from a serial port, 0 from the keyboard.
    int EnableCom = 0;
    // Index into "COM1", "COM2", ...
    int ComPort = 0;
    // Index into "115200", "57600", "38400", "19200", "9600".
    int ComBaud = 0;
    int RepeatCnt = 1;
    QString Prefix;
    QString Suffix;
    // 1 appends every scan to the record file FileName.
    int IsSave = 0;
    QString FileName;
};

} // namespace zentrik
