/*
 * Stores how a scanned code is split, with the general settings as direct children and the parts
 * as a nested list. The strategy hands each part its own node, and the part reads or writes its
 * fields there.
 */
#include "label/settings/label_scan_strategy.h"

namespace zentrik {

TLabelScanStrategyItem::TLabelScanStrategyItem(int aIdx, int aLen, const QString& aParaName)
    : Idx(aIdx), Len(aLen), ParaName(aParaName) {}

void TLabelScanStrategyItem::Save2Node(TXmlNode node) const {
    node.SetSonInt(QStringLiteral("Idx"), Idx);
    node.SetSonInt(QStringLiteral("Len"), Len);
    node.vecSetSonValue(QStringLiteral("ParaName"), ParaName);
}

void TLabelScanStrategyItem::Load4Node(TXmlNode node) {
    Idx = node.GetSonInt(QStringLiteral("Idx"));
    Len = node.GetSonInt(QStringLiteral("Len"));
    ParaName = node.vecGetSonValue(QStringLiteral("ParaName"));
}

void TLabelScanStrategy::Save2Node(TXmlNode node) const {
    node.SetSonBool(QStringLiteral("Enable"), Enable);
    node.SetSonInt(QStringLiteral("DivideCnt"), DivideCnt);
    node.SetSonInt(QStringLiteral("DivideStyle"), DivideStyle);
    node.SetSonInt(QStringLiteral("DivideSeparator"), DivideSeparator);
    TXmlNode items = node.NodeNew(QStringLiteral("StrategyItems"));
    // Written in vector order; Idx is saved as plain data and does not sort the list here or on
    // loading.
    for (const TLabelScanStrategyItem& item : StrategyItems)
        item.Save2Node(items.NodeNew(QStringLiteral("TLabelScanStrategyItem")));
}

void TLabelScanStrategy::Load4Node(TXmlNode node) {
    Enable = node.GetSonBool(QStringLiteral("Enable"));
    DivideCnt = node.GetSonInt(QStringLiteral("DivideCnt"), QStringLiteral("1"), 1);
    DivideStyle = node.GetSonInt(QStringLiteral("DivideStyle"));
    DivideSeparator = node.GetSonInt(QStringLiteral("DivideSeparator"));
    // Cleared before the list node is looked up, so a node without a list leaves no parts from an
    // earlier load.
    StrategyItems.clear();
    const TXmlNode items = node.vecFindNode(QStringLiteral("StrategyItems"));
    if (!items)
        return;
    // Every child is an item, whatever its name.
    for (const TXmlNode child : items.Nodes()) {
        TLabelScanStrategyItem item;
        item.Load4Node(child);
        // Appending keeps the order of the child nodes.
        StrategyItems.push_back(item);
    }
}

} // namespace zentrik
