/*
 * Copies the scan-and-print settings to and from the children of an XML node. The port and baud
 * rate are stored as list indexes, so reordering those lists would change the meaning of saved
 * files.
 */
#include "label/settings/label_scan_set.h"

namespace zentrik {

void TLabelScanSet::Save2Node(TXmlNode node) const {
    node.vecSetSonValue(QStringLiteral("ParaName"), ParaName);
    node.SetSonInt(QStringLiteral("EnableCom"), EnableCom);
    node.SetSonInt(QStringLiteral("ComPort"), ComPort);
    node.SetSonInt(QStringLiteral("ComBaud"), ComBaud);
    node.SetSonInt(QStringLiteral("RepeatCnt"), RepeatCnt);
    node.vecSetSonValue(QStringLiteral("Prefix"), Prefix);
    node.vecSetSonValue(QStringLiteral("Suffix"), Suffix);
    node.SetSonInt(QStringLiteral("IsSave"), IsSave);
    node.vecSetSonValue(QStringLiteral("FileName"), FileName);
}

// Replaces every field; the child names must stay equal to those in Save2Node.
void TLabelScanSet::Load4Node(TXmlNode node) {
    ParaName = node.vecGetSonValue(QStringLiteral("ParaName"));
    EnableCom = node.GetSonInt(QStringLiteral("EnableCom"));
    ComPort = node.GetSonInt(QStringLiteral("ComPort"));
    ComBaud = node.GetSonInt(QStringLiteral("ComBaud"));
    // The fallback of one copy matches the member initialiser in the header.
    RepeatCnt = node.GetSonInt(QStringLiteral("RepeatCnt"), QStringLiteral("1"), 1);
    Prefix = node.vecGetSonValue(QStringLiteral("Prefix"));
    Suffix = node.vecGetSonValue(QStringLiteral("Suffix"));
    IsSave = node.GetSonInt(QStringLiteral("IsSave"));
    FileName = node.vecGetSonValue(QStringLiteral("FileName"));
}

} // namespace zentrik
