#include "label/document/label_print.h"

#include "label/document/label_data_table.h"
#include "label/document/label_file_locks.h"
#include "label/elements/item_registry.h"
#include "label/elements/label_grid.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"
#include "platform/large_buffer.h"
#include "platform/table_bounds.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <map>

namespace zentrik {

namespace {

const QString kRootName = QStringLiteral("LablePrint");
constexpr int kMinDpi = 48;

QString Q(const char* text) {
    return QString::fromLatin1(text);
}

template <class T> void SaveObject(TXmlNode root, const char* name, const T& object) {
    object.Save2Node(root.NodeNew(Q(name)));
}

// A settings object reads its section when the file has one, else keeps its values.
template <class T> void LoadObject(TXmlNode root, const char* name, T& object) {
    if (TXmlNode node = root.FindNode(Q(name)))
        object.Load4Node(node);
}

template <class T>
void SaveList(TXmlNode root, const char* name, const char* memberName, const TOwnList<T>& list) {
    TXmlNode section = root.NodeNew(Q(name));
    for (const auto& member : list)
        member->Save2Node(section.NodeNew(Q(memberName)));
}

// A list is refilled with one new object per child of its section, whatever the child's name.
template <class T> void LoadList(TXmlNode root, const char* name, TOwnList<T>& list) {
    list.clear();
    TXmlChildNames names;
    for (const TXmlNode child : root.FindNode(Q(name)).Nodes()) {
        auto member = std::make_unique<T>();
        names.Read(child.Raw());
        member->Load4Node(TXmlNode(child.Raw(), &names));
        list.push_back(std::move(member));
    }
}

QString WithSource(const QString& message, const QString& source) {
    return source.isEmpty() ? message : message + QStringLiteral(": ") + source;
}

int IsMarkup(char c) {
    return int(c == '<') + int(c == '=');
}

// The tags and attributes of a file, of which a parser makes nodes several times their size.
// Counted a block at a time: a loop of a known length is one the compiler does in vector steps,
// and a label file is mostly markup, so a search for each mark would stop every few bytes.
qsizetype MarkupCount(QByteArrayView bytes) {
    constexpr qsizetype kBlock = 64;
    qsizetype count = 0;
    qsizetype i = 0;
    for (; i + kBlock <= bytes.size(); i += kBlock) {
        int inBlock = 0;
        for (qsizetype j = 0; j < kBlock; ++j)
            inBlock += IsMarkup(bytes[i + j]);
        count += inBlock;
    }
    for (; i < bytes.size(); ++i)
        count += IsMarkup(bytes[i]);
    return count;
}

// message says how the size passed the bound: the file's own, or the one its save would write.
void CheckFileSize(qint64 size, const QString& source,
                   QString TGLang::*message = &TGLang::sMsgLabelFileTooLarge) {
    if (size > TTableBounds::kMaxLabelFileBytes)
        throw EFileError(WithSource(GLangMsg(message).arg(TTableBounds::kMaxLabelFileBytes >> 20), source));
}

void CheckMarkup(qsizetype markup, const QString& source) {
    if (markup > TTableBounds::kMaxLabelMarkup)
        throw EFileError(WithSource(
            GLangMsg(&TGLang::sMsgLabelMarkupTooLarge).arg(TTableBounds::kMaxLabelMarkup), source));
}

// Checked before the file is parsed: past them the parse alone would cost more memory and time
// than any label within the bounds. Returns the markup, to which the lists inside the elements
// are added once they are found.
qsizetype CheckFileBounds(QByteArrayView bytes, const QString& source) {
    CheckFileSize(bytes.size(), source);
    const qsizetype markup = MarkupCount(bytes);
    CheckMarkup(markup, source);
    return markup;
}

const char* const kItemsSection = "Items";
const char* const kStrategySection = "LabelScanStrategy";
const char* const kStrategyItemsSection = "StrategyItems";
// The sections of the lists a label file holds, each child an entry; the elements' section is
// kItemsSection and the scan-strategy items' is inside kStrategySection.
const char* const kListSections[] = {"Paras", "SaveItems", "ExpItems", "CheckItems", "SNs"};

// A list of the label (a section of its file, or a list inside an element) within its bound.
void CheckListBound(const QString& section, qsizetype count, const QString& source) {
    if (section == Q(kItemsSection)) {
        if (count > TTableBounds::kMaxLabelItems)
            throw EFileError(WithSource(
                GLangMsg(&TGLang::sMsgLabelTooManyItems).arg(TTableBounds::kMaxLabelItems), source));
    } else if (count > TTableBounds::kMaxLabelListEntries) {
        throw EFileError(WithSource(
            GLangMsg(&TGLang::sMsgLabelListTooLong).arg(TTableBounds::kMaxLabelListEntries).arg(section),
            source));
    }
}

// The lists of a parsed file, found as their loads find them, counted before any is read.
void CheckListBounds(TXmlNode root, const QString& source) {
    for (const char* section : kListSections)
        CheckListBound(Q(section), root.FindNode(Q(section)).NodeCount(), source);
    CheckListBound(Q(kItemsSection), root.FindNode(Q(kItemsSection)).NodeCount(), source);
    CheckListBound(Q(kStrategyItemsSection),
                   root.FindNode(Q(kStrategySection)).vecFindNode(Q(kStrategyItemsSection)).NodeCount(),
                   source);
}

// The lists inside the elements, each within the list bound. Each entry is read as a value of its
// own, as each node of markup is, so their sum is counted with the markup.
qsizetype ItemListEntries(TXmlNode items, const QString& source) {
    qsizetype total = 0;
    for (const TXmlNode item : items.Nodes()) {
        const TItemClass* itemClass = FindItemClass(item.Name());
        if (!itemClass)
            continue;
        for (const QString& name : itemClass->ListValues) {
            const qsizetype count = SizeListEntryCount(item.NodeByName(name).Utf8Value());
            CheckListBound(name, count, source);
            total += count;
        }
    }
    return total;
}

// The bounds a save checks on the bytes it writes (size bytes, of which markup marks) for the
// label under root: their size, and their markup with the entries of the lists inside the elements.
void CheckSaveBounds(TXmlNode root, qsizetype size, qsizetype markup, QString TGLang::*sizeMessage,
                     const QString& source) {
    CheckFileSize(size, source, sizeMessage);
    CheckMarkup(markup + ItemListEntries(root.FindNode(Q(kItemsSection)), source), source);
}

// What a save writes of a text held in an element: each "&" and carriage return as a reference
// of five characters, each "<" and ">" of four.
qsizetype WrittenSize(QByteArrayView text) {
    return text.size() + 4 * (text.count('&') + text.count('\r')) + 3 * (text.count('<') + text.count('>'));
}

// What a file of fileBytes bytes, with fileMarkup marks (the lists inside its elements among them)
// and references references, read as a label of entries elements and list entries, is known to
// save within.
struct TSaveEstimate {
    qsizetype fileBytes = 0;
    qsizetype fileMarkup = 0;
    qsizetype references = 0;
};

// Whether the save of the label may pass a bound a save checks. A save writes what the file held
// at most five times as long (a ">" as "&gt;", an indented line for a bare node), with at most twice
// its marks (a closing tag) and a mark for each reference (one that stood for "="), and the
// defaults of what it left out. A label far within that is not put together on every load to be
// measured.
bool SaveMayPassBounds(const TSaveEstimate& file, qsizetype entries) {
    using L = TLabelPrint;
    return 5 * file.fileBytes + L::kMaxDefaultLabelBytes + entries * L::kMaxDefaultEntryBytes >
               TTableBounds::kMaxLabelFileBytes ||
           2 * file.fileMarkup + file.references + L::kMaxDefaultLabelMarkup +
                   entries * L::kMaxDefaultEntryMarkup >
               TTableBounds::kMaxLabelMarkup;
}

// Names each nameless element after its class with the first number no element's name takes, as
// GenItemName does one at a time, with the names gathered once: a label of many nameless
// elements loads in time in proportion to them.
void NameNamelessItems(const TItemList& items) {
    if (std::all_of(items.begin(), items.end(), [](const auto& item) { return !item->Name.isEmpty(); }))
        return;
    QSet<QString> taken;
    for (const auto& item : items)
        taken.insert(item->Name);
    std::map<QString, int> next;
    for (const auto& item : items) {
        if (!item->Name.isEmpty())
            continue;
        const TItemClass* itemClass = FindItemClass(item->ClassName());
        const QString prefix = itemClass ? itemClass->NamePrefix : QString();
        int& n = next.try_emplace(prefix, 1).first->second;
        while (taken.contains(prefix + QString::number(n)))
            ++n;
        item->Name = prefix + QString::number(n);
        taken.insert(item->Name);
    }
}

TXmlNode CreateXml(TXmlDocument& xml, const QString& rootName) {
    // The document writes the UTF-8 declaration itself; a second one would make the file no XML.
    return xml.CreateRoot(rootName);
}

// Blanks alone read as 0, as they did when loading dropped them.
int StrictInt(const QString& text) {
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// A serial number longer than any value needs would pad each print to its length.
void CheckSNLengths(TXmlNode section, const QString& source) {
    for (TXmlNode sn : section.Nodes())
        if (sn.GetSonInt(Q("SNLen"), Q("5"), 5) > kMaxSNLen)
            throw EFileError(GLangMsg(&TGLang::sMsgSNLenTooLong) + QStringLiteral(" (%1): ").arg(kMaxSNLen) +
                             source);
}

} // namespace

TLabelPrint::TLabelPrint(std::shared_ptr<TMemTable> dataTable)
    : LabelSql(std::make_unique<TLabelSql>()), LabelTxtData(std::make_unique<TLabelTxtData>()),
      LabelScanSet(std::make_unique<TLabelScanSet>()), LabelSearchSet(std::make_unique<TLabelSearchSet>()),
      LabelBatchGenNoRepeat(std::make_unique<TLabelBatchGenNoRepeat>()),
      LabelScanStrategy(std::make_unique<TLabelScanStrategy>()),
      dataTable_(dataTable ? std::move(dataTable) : NewLabelDataTable()) {
    SaveCurState();
    IsModified = false;
}

TLabelPrint::~TLabelPrint() = default;

void TLabelPrint::Sort() {
    std::stable_sort(Items.begin(), Items.end(),
                     [](const auto& a, const auto& b) { return a->Order < b->Order; });
}

void TLabelPrint::ReOrder() {
    if (IsLock)
        return;
    int order = 1;
    for (const auto& item : Items)
        item->Order = order++;
}

void TLabelPrint::GenItemName(TLabelItem& item) const {
    const TItemClass* itemClass = FindItemClass(item.ClassName());
    const QString prefix = itemClass ? itemClass->NamePrefix : QString();
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        const bool taken = std::any_of(Items.begin(), Items.end(),
                                       [&](const auto& other) { return other->Name == candidate; });
        if (!taken) {
            item.Name = candidate;
            return;
        }
    }
}

void TLabelPrint::SaveGlobal(TXmlNode g) const {
    g.SetSonInt(Q("PaperIndex"), PaperIndex);
    g.SetSonLength(Q("PaperWidth"), PaperWidth);
    g.SetSonLength(Q("PaperHeight"), PaperHeight);
    g.SetSonInt(Q("DPI"), DPI);
    g.SetSonLength(Q("Width"), Width);
    g.SetSonLength(Q("Height"), Height);
    g.SetSonBool(Q("AutoWidth"), AutoWidth);
    g.SetSonBool(Q("AutoHeight"), AutoHeight);
    g.SetSonInt(Q("RowCount"), RowCount);
    g.SetSonInt(Q("ColumnCount"), ColumnCount);
    g.SetSonLength(Q("Left"), Left);
    g.SetSonLength(Q("Top"), Top);
    g.SetSonLength(Q("ColumnMargin"), ColumnMargin);
    g.SetSonLength(Q("RowMargin"), RowMargin);
    g.SetSonInt(Q("RotateAngle"), RotateAngle);
    g.SetSonBool(Q("IsDefPrinter"), IsDefPrinter);
    g.vecSetSonValue(Q("PrinterName"), PrinterName);
    g.vecSetSonValue(Q("SaveTableName"), SaveTableName);
    g.SetSonBool(Q("IsLock"), IsLock);
    g.SetSonBool(Q("IsPrintAll"), IsPrintAll);
    g.SetSonBool(Q("IsLockRepeatCnt"), IsLockRepeatCnt);
    g.SetSonBool(Q("IsPrintRect"), IsPrintRect);
    g.SetSonInt(Q("dataPrintPos1"), dataPrintPos1);
    g.SetSonInt(Q("dataMoveStep1"), dataMoveStep1);
    g.SetSonInt(Q("dataPrintOnce1"), dataPrintOnce1);
    g.SetSonBool(Q("dataAutoImport1"), dataAutoImport1);
    g.vecSetSonValue(Q("dataImportFile1"), dataImportFile1);
    g.SetSonBool(Q("dataIgnoreFirsLine1"), dataIgnoreFirsLine1);
    g.SetSonDateTime(Q("dataLastModiDate1"), dataLastModiDate1);
    g.SetSonBool(Q("AllowResetSN"), AllowResetSN);
}

void TLabelPrint::LoadGlobal(TXmlNode g) {
    PaperIndex = g.GetSonInt(Q("PaperIndex"));
    PaperWidth = g.GetSonLength(Q("PaperWidth"), Q("60"));
    PaperHeight = g.GetSonLength(Q("PaperHeight"), Q("40"));
    // The paper panel's own limits: no later step may divide by a zero count or resolution.
    DPI = std::max(g.GetSonInt(Q("DPI"), Q("200"), 200), kMinDpi);
    Width = g.GetSonLength(Q("Width"), Q("60"));
    Height = g.GetSonLength(Q("Height"), Q("40"));
    AutoWidth = g.GetSonBool(Q("AutoWidth"));
    AutoHeight = g.GetSonBool(Q("AutoHeight"));
    RowCount = std::max(g.GetSonInt(Q("RowCount"), Q("1")), 1);
    ColumnCount = std::max(g.GetSonInt(Q("ColumnCount"), Q("1")), 1);
    Left = g.GetSonLength(Q("Left"), Q("4"));
    Top = g.GetSonLength(Q("Top"), Q("2"));
    ColumnMargin = g.GetSonLength(Q("ColumnMargin"), Q("2"));
    RowMargin = g.GetSonLength(Q("RowMargin"), Q("2"));
    RotateAngle = g.GetSonInt(Q("RotateAngle"));
    IsDefPrinter = g.GetSonBool(Q("IsDefPrinter"), Q("1"));
    PrinterName = g.vecGetSonValue(Q("PrinterName"));
    SaveTableName = g.vecGetSonValue(Q("SaveTableName"));
    IsLock = g.GetSonBool(Q("IsLock"));
    IsPrintAll = g.GetSonBool(Q("IsPrintAll"));
    IsLockRepeatCnt = g.GetSonBool(Q("IsLockRepeatCnt"));
    IsPrintRect = g.GetSonBool(Q("IsPrintRect"));
    dataPrintPos1 = g.GetSonInt(Q("dataPrintPos1"));
    dataMoveStep1 = g.GetSonInt(Q("dataMoveStep1"));
    dataPrintOnce1 = g.GetSonInt(Q("dataPrintOnce1"));
    dataAutoImport1 = g.GetSonBool(Q("dataAutoImport1"));
    dataImportFile1 = g.vecGetSonValue(Q("dataImportFile1"));
    dataIgnoreFirsLine1 = g.GetSonBool(Q("dataIgnoreFirsLine1"));
    dataLastModiDate1 = g.GetSonDateTime(Q("dataLastModiDate1"));
    AllowResetSN = g.GetSonBool(Q("AllowResetSN"), Q("1"));
}

void TLabelPrint::SaveToXml(TXmlDocument& xml) {
    SaveLabel(xml.Root());
    SaveTable(xml.Root().NodeNew(Q("Table1")));
    SettingChanged = false;
}

void TLabelPrint::SaveLabel(TXmlNode root) const {
    SaveGlobal(root.NodeNew(Q("Global")));
    SaveObject(root, "LabelScanSet", *LabelScanSet);
    SaveObject(root, "LabelScanStrategy", *LabelScanStrategy);
    SaveObject(root, "LabelSearchSet", *LabelSearchSet);
    SaveObject(root, "LabelSql", *LabelSql);
    SaveObject(root, "LabelTxtData", *LabelTxtData);
    SaveObject(root, "LabelBatchGenNoRepeat", *LabelBatchGenNoRepeat);
    SaveList(root, "Paras", "TLabelPara", Paras);
    SaveList(root, "SaveItems", "TLabelSaveItem", SaveItems);
    SaveList(root, "ExpItems", "TLabelExp", ExpItems);
    SaveList(root, "CheckItems", "TLabelCheck", CheckItems);
    SaveList(root, "SNs", "TLabelSN", SNs);
    TXmlNode items = root.NodeNew(Q(kItemsSection));
    for (const auto& item : Items)
        item->Save2Node(items.NodeNew(item->ClassName()));
}

// A label that loads also saves, and so prints: what its save would write, the table packed as
// the file holds it (packing its rows again gives the same), is within the bounds a save checks.
// The table goes in as one character, for which its text as written is counted.
void TLabelPrint::CheckSavable(const TPackedTable& table, QByteArrayView data, const QString& source) const {
    TXmlDocument xml;
    TXmlNode root = CreateXml(xml, kRootName);
    SaveLabel(root);
    TXmlNode tableNode = root.NodeNew(Q("Table1"));
    tableNode.SetSonInt(Q("RecNo"), table.recNo);
    if (table.usedUp)
        tableNode.SetSonBool(Q("Eof"), true);
    const bool hasData = !data.isEmpty();
    tableNode.vecSetSonValue(Q("Data"), hasData ? QStringLiteral("x") : QString());
    const QByteArray bytes = xml.SaveToBytes();
    CheckSaveBounds(root, bytes.size() + (hasData ? WrittenSize(data) - 1 : 0),
                    MarkupCount(bytes) + data.count('='), &TGLang::sMsgLabelSaveTooLarge, source);
}

void TLabelPrint::SaveTable(TXmlNode table) const {
    if (packedTable_) {
        table.SetSonInt(Q("RecNo"), packedTable_->recNo);
        if (packedTable_->usedUp)
            table.SetSonBool(Q("Eof"), true);
        table.vecSetSonUtf8(Q("Data"), packedTable_->data);
        return;
    }
    table.SetSonInt(Q("RecNo"), dataTable_->RecNo());
    // Past the last row RecNo still names that row: without the mark a reloaded label would print
    // it again. Older readers skip the element.
    if (dataTable_->Eof() && !dataTable_->IsEmpty())
        table.SetSonBool(Q("Eof"), true);
    table.vecSetSonUtf8(Q("Data"), SaveTableToText(*dataTable_));
}

QString TLabelPrint::SaveToString() {
    TXmlDocument xml;
    CreateXml(xml, kRootName);
    SaveToXml(xml);
    return xml.SaveToString();
}

// Only a label that loads again is written: its lists are counted before it is put together,
// the bytes before the file is touched.
void TLabelPrint::SaveToFile(const QString& fileName) {
    const std::pair<const char*, size_t> lists[] = {
        {"Paras", Paras.size()},
        {"SaveItems", SaveItems.size()},
        {"ExpItems", ExpItems.size()},
        {"CheckItems", CheckItems.size()},
        {"SNs", SNs.size()},
        {kItemsSection, Items.size()},
        {kStrategyItemsSection, LabelScanStrategy->StrategyItems.size()}};
    for (const auto& [section, count] : lists)
        CheckListBound(Q(section), qsizetype(count), fileName);
    if (IsWriteProtected(fileName))
        throw EFileError(GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(fileName));
    LabelFileLocks().CheckHeldLock(fileName);
    TXmlDocument xml;
    CreateXml(xml, kRootName);
    SaveToXml(xml);
    const QByteArray bytes = xml.SaveToBytes();
    CheckSaveBounds(xml.Root(), bytes.size(), MarkupCount(bytes), &TGLang::sMsgLabelFileTooLarge, fileName);
    if (!written_.Holds(fileName, bytes)) {
        WriteFileReplacing(fileName, bytes);
        written_.Record(fileName, bytes);
    }
    IsModified = false;
    fileState_ = StoredState();
}

// The size is checked before a byte is read; a file that grows meanwhile is read no further than
// one byte past the size it had.
void TLabelPrint::LoadFromFile(const QString& fileName, TTableLoad tableLoad) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(GLangMsg(&TGLang::sMsgCannotOpenFile).arg(fileName));
    CheckFileSize(file.size(), fileName);
    QByteArray bytes = UninitializedBuffer(file.size() + 1);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0)
        throw EFileError(GLangMsg(&TGLang::sMsgCannotOpenFile).arg(fileName));
    bytes.truncate(read);
    LoadFromStream(std::move(bytes), TRootCheck::Strict, fileName, tableLoad);
    fileState_ = StoredState();
}

void TLabelPrint::TakeTable(TMemTable& stored) {
    const int recNo = stored.RecNo();
    const bool usedUp = stored.Eof();
    dataTable_->ReplaceRows(stored.TakeRows());
    RestoreCursor(*dataTable_, recNo, usedUp);
}

void TLabelPrint::LoadFromString(const QString& text) {
    LoadFromStream(text.toUtf8(), TRootCheck::Silent, QString());
}

// Each element's part of the parse tree is dropped once it is read, so the elements read after
// it take the memory it held rather than memory of their own.
void TLabelPrint::LoadItems(TXmlNode node) {
    ItemsRemoved.clear();
    Items.clear();
    CurPrintItem = nullptr;
    TXmlChildNames names;
    for (const TXmlNode child : node.Nodes()) {
        if (const TItemClass* itemClass = FindItemClass(child.Name())) {
            std::unique_ptr<TLabelItem> item = itemClass->Create(this);
            names.Read(child.Raw());
            item->Load4Node(TXmlNode(child.Raw(), &names));
            Items.push_back(std::move(item));
        }
        node.RemoveChild(child);
    }
    Sort();
    const auto selected =
        std::find_if(Items.begin(), Items.end(), [](const auto& item) { return item->Selected; });
    CurPrintItem = selected == Items.end() ? nullptr : selected->get();
}

// The lines of the text-file source as the label opens; a file that is gone or unreadable keeps
// the lines the document had, since the label itself loaded fine.
void TLabelPrint::LoadTxtLines() {
    const QString fileName = LabelTxtData->FileName;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    try {
        listTxtData = ReadTextFileLines(fileName);
    } catch (const EFileError&) {
        return;
    }
}

// The file's XML is gone before the loaded label is gone over again: the undo snapshot and the
// rest then take the memory it held instead of fresh pages.
void TLabelPrint::LoadFromStream(QByteArray bytes, TRootCheck check, const QString& source,
                                 TTableLoad tableLoad) {
    if (!ReadStream(std::move(bytes), check, source, tableLoad))
        return;
    LoadTxtLines();
    UpdateTextValue();
    UpdatePicBits();
    // The loaded state is the one undo position, and it is not a change.
    ClearUnDoList();
    SaveCurState();
    IsModified = false;
}

bool TLabelPrint::ReadStream(QByteArray bytes, TRootCheck check, const QString& source,
                             TTableLoad tableLoad) {
    const qsizetype markup = CheckFileBounds(bytes, source);
    TSaveEstimate estimate{bytes.size(), 0, QByteArrayView(bytes).count('&')};
    TXmlDocument xml;
    if (!xml.LoadFromBytes(std::move(bytes)) || xml.Root().Name() != kRootName) {
        if (check == TRootCheck::Silent)
            return false;
        throw EFileError(GLangMsg(&TGLang::sMsgNotLabelFile) + QStringLiteral(": ") + source);
    }
    const TXmlNode root = xml.Root();

    // What can fail is read first, so a bad file changes nothing; the bounds first of all, so a
    // file past them costs no more time.
    CheckListBounds(root, source);
    estimate.fileMarkup = markup + ItemListEntries(root.FindNode(Q(kItemsSection)), source);
    CheckMarkup(estimate.fileMarkup, source);
    TXmlNode table = root.FindNode(Q("Table1"));
    TMemTable::Rows rows;
    TPackedTable stored;
    QByteArrayView data;
    if (table) {
        // Line ends and blanks around the packed lines are no data: a file indented by hand
        // holds only them in an empty table.
        data = table.NodeByName(Q("Data")).Utf8Value().trimmed();
        if (tableLoad == TTableLoad::Unpack && !data.isEmpty())
            rows = dataTable_->ParseStream(UnpackAscii(data));
        stored.recNo = StrictInt(table.vecGetSonValue(Q("RecNo")));
        stored.usedUp = table.FindNode(Q("Eof")) && table.GetSonBool(Q("Eof"));
    }
    CheckSNLengths(root.FindNode(Q("SNs")), source);

    if (TXmlNode global = root.FindNode(Q("Global")))
        LoadGlobal(global);
    LoadObject(root, "LabelScanSet", *LabelScanSet);
    LoadObject(root, "LabelScanStrategy", *LabelScanStrategy);
    LoadObject(root, "LabelSearchSet", *LabelSearchSet);
    LoadObject(root, "LabelSql", *LabelSql);
    LoadObject(root, "LabelTxtData", *LabelTxtData);
    LoadObject(root, "LabelBatchGenNoRepeat", *LabelBatchGenNoRepeat);
    LoadList(root, "Paras", Paras);
    LoadList(root, "SaveItems", SaveItems);
    LoadList(root, "ExpItems", ExpItems);
    LoadList(root, "CheckItems", CheckItems);
    LoadList(root, "SNs", SNs);
    LoadItems(root.FindNode(Q(kItemsSection)));
    NameNamelessItems(Items);
    ReOrder();
    if (SaveMayPassBounds(estimate, EntryCount()))
        CheckSavable(stored, data, source);
    dataTable_->ReplaceRows(std::move(rows));
    if (tableLoad == TTableLoad::KeepPacked) {
        stored.data = data.toByteArray();
        packedTable_ = std::move(stored);
    } else {
        packedTable_.reset();
        RestoreCursor(*dataTable_, stored.recNo, stored.usedUp);
    }
    return true;
}

qsizetype TLabelPrint::EntryCount() const {
    return qsizetype(Items.size() + Paras.size() + SaveItems.size() + ExpItems.size() + CheckItems.size() +
                     SNs.size() + LabelScanStrategy->StrategyItems.size());
}

} // namespace zentrik
