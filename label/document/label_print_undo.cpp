#include "label/document/label_print.h"

#include <QSet>
#include <algorithm>

namespace zentrik {

namespace {

const QString kPosRootName = QStringLiteral("LablePrint_POS");
const QString kItemsName = QStringLiteral("Items");
const QString kIdentityName = QStringLiteral("Id");
constexpr qsizetype kMaxUndoSteps = 50;

// One element of a snapshot: its place, and how to find it again. A snapshot written by this
// program names the element's identity; one without it (written elsewhere) falls back to the name.
struct TSnapshotEntry {
    int64_t identity = 0;
    QString name;
    Length left, top, width, height;
    int order = 0;
};

TSnapshotEntry ReadEntry(TLabelPrint* owner, TXmlNode node) {
    TLabelItem holder(owner);
    holder.Load4NodeRoot(node);
    return {node.GetSonInt64(kIdentityName),
            holder.Name,
            holder.Left,
            holder.Top,
            holder.Width(),
            holder.Height(),
            holder.Order};
}

bool Matches(const TLabelItem& item, const TSnapshotEntry& entry) {
    return entry.identity > 0 ? item.Identity == entry.identity : item.Name == entry.name;
}

void Place(TLabelItem& item, const TSnapshotEntry& entry) {
    item.Left = entry.left;
    item.Top = entry.top;
    item.SetWidth(entry.width);
    item.SetHeight(entry.height);
    item.Order = entry.order;
}

} // namespace

// A layout the present snapshot already holds is no step: undoing it would change nothing shown.
void TLabelPrint::SaveCurState() {
    IsModified = true;
    const QString layout = SavePosToString();
    if (listPos >= 0 && listPos < listContent.size() && listContent[listPos] == layout)
        return;
    if (listPos == -1)
        listContent.clear();
    else
        listContent.erase(listContent.begin() + std::min<qsizetype>(listPos + 1, listContent.size()),
                          listContent.end());
    listContent.append(layout);
    if (listContent.size() > kMaxUndoSteps)
        listContent.removeFirst();
    listPos = int(listContent.size()) - 1;
}

void TLabelPrint::SavePosToXml(TXmlDocument& xml) const {
    TXmlNode items = xml.Root().NodeNew(kItemsName);
    for (const auto& item : Items) {
        TXmlNode node = items.NodeNew(item->ClassName());
        item->Save2NodeRoot(node);
        node.SetSonInt(kIdentityName, item->Identity);
    }
}

// The same text as SavePosToXml gives in a document of its own, written straight as text: a
// snapshot is taken as each label loads, and a tree of it would cost more than the load's own.
QString TLabelPrint::SavePosToString() const {
    TXmlListWriter text(kPosRootName, kItemsName);
    for (const auto& item : Items) {
        text.NewChild(item->ClassName());
        for (const auto& [name, value] : item->RootValues())
            text.Value(name, value);
        text.Value(kIdentityName, QString::number(item->Identity));
    }
    return text.Finish();
}

void TLabelPrint::LoadPosFromString(const QString& text) {
    LoadPosFromStream(text.toUtf8());
}

void TLabelPrint::LoadPosFromStream(const QByteArray& bytes) {
    TXmlDocument xml;
    if (!xml.LoadFromBytes(bytes) || xml.Root().Name() != kPosRootName)
        return;
    if (const TXmlNode node = xml.Root().FindNode(kItemsName)) {
        std::vector<TSnapshotEntry> entries;
        for (const TXmlNode child : node.Nodes())
            entries.push_back(ReadEntry(this, child));

        QSet<const TLabelItem*> placed;
        QSet<QString> namesKept;
        for (const TSnapshotEntry& entry : entries) {
            auto match = [&](const auto& item) { return Matches(*item, entry); };
            TLabelItem* item = nullptr;
            if (const auto it = std::find_if(Items.begin(), Items.end(), match); it != Items.end()) {
                item = it->get();
            } else if (const auto gone = std::find_if(ItemsRemoved.begin(), ItemsRemoved.end(), match);
                       gone != ItemsRemoved.end()) {
                item = gone->get();
                Items.push_back(std::move(*gone));
                ItemsRemoved.erase(gone);
            }
            if (item) {
                Place(*item, entry);
                placed.insert(item);
            }
            if (entry.identity <= 0)
                namesKept.insert(entry.name);
        }
        for (auto i = Items.size(); i-- > 0;)
            if (!placed.contains(Items[i].get()) && !namesKept.contains(Items[i]->Name))
                MoveToRemoved(Items.begin() + qsizetype(i));
    }
    ReOrder();
}

// The first snapshot is the layout the label started with: there is nothing before it to undo to.
void TLabelPrint::UnDo() {
    if (!CanUnDo())
        return;
    LoadPosFromString(listContent[listPos - 1]);
    --listPos;
    IsModified = true;
}

void TLabelPrint::ReDo() {
    if (!CanReDo())
        return;
    LoadPosFromString(listContent[listPos + 1]);
    ++listPos;
    IsModified = true;
}

void TLabelPrint::ClearUnDoList() {
    listContent.clear();
    listPos = -1;
}

} // namespace zentrik
