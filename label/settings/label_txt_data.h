#pragma once

#include "platform/xml_node.h"

#include <QString>

namespace zentrik {

// The label's text-file source, read line by line.
class TLabelTxtData {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    void SavePos() { OldPos = CurPos; }
    void LoadPos() { CurPos = OldPos; }

    QString FileName;
    // Field separator: 0 comma, 1 TAB, 2 semicolon, 3 vertical bar.
    int Delimeter = 0;
    int BeginPos = 0;
    int RecStep = 1;
    // 0-based index of the current line; stored so the next print continues from it.
    int CurPos = 0;
    // Copy of CurPos around printing and preview; lives in memory only.
    int OldPos = 0;
};

} // namespace zentrik
