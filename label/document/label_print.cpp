#include "label/document/label_print.h"

#include "label/document/label_data_table.h"
#include "label/elements/item_registry.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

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
    const TXmlNode section = root.FindNode(Q(name));
    for (int i = 0; section && i < section.NodeCount(); ++i) {
        auto member = std::make_unique<T>();
        member->Load4Node(section.Nodes(i));
        list.push_back(std::move(member));
    }
}

TXmlNode CreateXml(TXmlDocument& xml, const QString& rootName) {
    // The document writes the UTF-8 declaration itself; a second one would make the file no XML.
    return xml.CreateRoot(rootName);
}

int StrictInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// A serial number longer than any value needs would pad each print to its length.
void CheckSNLengths(TXmlNode section, const QString& source) {
    for (int i = 0; section && i < section.NodeCount(); ++i)
        if (section.Nodes(i).GetSonInt(Q("SNLen"), Q("5"), 5) > kMaxSNLen)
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
    TXmlNode root = xml.Root();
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
    TXmlNode items = root.NodeNew(Q("Items"));
    for (const auto& item : Items)
        item->Save2Node(items.NodeNew(item->ClassName()));
    TXmlNode table = root.NodeNew(Q("Table1"));
    table.SetSonInt(Q("RecNo"), dataTable_->RecNo());
    // Past the last row RecNo still names that row: without the mark a reloaded label would print
    // it again. Older readers skip the element.
    if (dataTable_->Eof() && !dataTable_->IsEmpty())
        table.SetSonBool(Q("Eof"), true);
    table.vecSetSonUtf8(Q("Data"), SaveTableToText(*dataTable_));
    SettingChanged = false;
}

QString TLabelPrint::SaveToString() {
    TXmlDocument xml;
    CreateXml(xml, kRootName);
    SaveToXml(xml);
    return xml.SaveToString();
}

void TLabelPrint::SaveToFile(const QString& fileName) {
    TXmlDocument xml;
    CreateXml(xml, kRootName);
    SaveToXml(xml);
    WriteFileReplacing(fileName, xml.SaveToBytes());
    IsModified = false;
    fileState_ = StoredState();
}

void TLabelPrint::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(GLangMsg(&TGLang::sMsgCannotOpenFile).arg(fileName));
    LoadFromStream(file.readAll(), TRootCheck::Strict, fileName);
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

void TLabelPrint::LoadItems(TXmlNode node) {
    ItemsRemoved.clear();
    Items.clear();
    CurPrintItem = nullptr;
    if (!node)
        return;
    for (int i = 0; i < node.NodeCount(); ++i) {
        TXmlNode child = node.Nodes(i);
        const TItemClass* itemClass = FindItemClass(child.Name());
        if (!itemClass)
            continue;
        std::unique_ptr<TLabelItem> item = itemClass->Create(this);
        item->Load4Node(child);
        Items.push_back(std::move(item));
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

void TLabelPrint::LoadFromStream(QByteArray bytes, TRootCheck check, const QString& source) {
    TXmlDocument xml;
    if (!xml.LoadFromBytes(std::move(bytes)) || xml.Root().Name() != kRootName) {
        if (check == TRootCheck::Silent)
            return;
        throw EFileError(GLangMsg(&TGLang::sMsgNotLabelFile) + QStringLiteral(": ") + source);
    }
    const TXmlNode root = xml.Root();

    // What can fail is read first, so a bad file changes nothing.
    TXmlNode table = root.FindNode(Q("Table1"));
    TMemTable::Rows rows;
    int recNo = 0;
    bool usedUp = false;
    if (table) {
        const QByteArrayView data = table.NodeByName(Q("Data")).Utf8Value();
        if (!data.isEmpty())
            rows = dataTable_->ParseStream(UnpackAscii(data));
        recNo = StrictInt(table.vecGetSonValue(Q("RecNo"), Q("0")));
        usedUp = table.FindNode(Q("Eof")) && table.GetSonBool(Q("Eof"));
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
    LoadItems(root.FindNode(Q("Items")));
    dataTable_->ReplaceRows(std::move(rows));
    RestoreCursor(*dataTable_, recNo, usedUp);

    LoadTxtLines();
    for (const auto& item : Items)
        if (item->Name.isEmpty())
            GenItemName(*item);
    ReOrder();
    UpdateTextValue();
    UpdatePicBits();
    // The loaded state is the one undo position, and it is not a change.
    ClearUnDoList();
    SaveCurState();
    IsModified = false;
}

} // namespace zentrik
