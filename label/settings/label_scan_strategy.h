#pragma once

#include "platform/xml_node.h"

#include <QString>
#include <vector>

namespace zentrik {

// One part of a scanned code and the parameter that receives it.
class TLabelScanStrategyItem {
public:
    TLabelScanStrategyItem() = default;
    TLabelScanStrategyItem(int aIdx, int aLen, const QString& aParaName);

    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    int Idx = 0;
    // Length of the part when splitting by lengths.
    int Len = 0;
    QString ParaName;
};

// How a scanned code is split into parameters.
class TLabelScanStrategy {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    bool Enable = false;
    int DivideCnt = 1;
    // 0 split at a separator, 1 split by lengths.
    int DivideStyle = 0;
    // 0 comma, 1 TAB, 2 semicolon.
    int DivideSeparator = 0;
    std::vector<TLabelScanStrategyItem> StrategyItems;
};

} // namespace zentrik
