#pragma once

#include "label/document/xml_section.h"
#include "label/elements/label_item.h"
#include "platform/length.h"
#include "platform/mem_table.h"
#include "platform/xml_node.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zentrik {

template <class T> using TOwnList = std::vector<std::unique_ptr<T>>;
using TItemList = TOwnList<TLabelItem>;

// The settings objects and lists of a label whose classes the document does not hold yet keep
// their file sections as read (TXmlSection), so that load and save pass them on whole.
using TSettingsObject = TXmlSection;
using TSettingsList = TOwnList<TXmlSection>;

// The label document: the sheet and the labels on it, printer and resolution, the elements, the
// data-binding settings, the editing state (selection, current element, undo list) and the data
// table its file embeds.
class TLabelPrint {
public:
    // A document bound to a data table: the designer passes the process-wide table that its
    // data-table window shows; without one the document has a table of its own, so a print-service
    // request never replaces the designer's rows.
    explicit TLabelPrint(std::shared_ptr<TMemTable> dataTable = nullptr);
    ~TLabelPrint();
    TLabelPrint(const TLabelPrint&) = delete;
    TLabelPrint& operator=(const TLabelPrint&) = delete;

    int PaperIndex = 0;
    Length PaperWidth = Length::FromMm(80);
    Length PaperHeight = Length::FromMm(40);
    Length Width = Length::FromMm(80);
    Length Height = Length::FromMm(40);
    int RowCount = 1;
    int ColumnCount = 1;
    Length Top;
    Length Left;
    Length ColumnMargin;
    Length RowMargin;
    // The elements in drawing order: the last is on top.
    TItemList Items;
    TSettingsList Paras;
    TSettingsList SNs;
    int RotateAngle = 0;
    bool IsDefPrinter = true;
    QString PrinterName;
    bool IsLock = false;
    bool IsPrintRect = false;
    std::unique_ptr<TSettingsObject> LabelSql;
    std::unique_ptr<TSettingsObject> LabelTxtData;
    int dataPrintOnce1 = 0;
    int dataMoveStep1 = 0;
    int dataPrintPos1 = 0;
    QString dataImportFile1;
    bool dataAutoImport1 = false;
    bool dataIgnoreFirsLine1 = false;
    double dataLastModiDate1 = 0;
    bool SettingChanged = false;
    std::unique_ptr<TSettingsObject> LabelScanSet;
    std::unique_ptr<TSettingsObject> LabelSearchSet;
    QString CheckItemStr;
    bool IsLockRepeatCnt = false;
    std::unique_ptr<TSettingsObject> LabelBatchGenNoRepeat;
    QString LabelGuid;
    bool IsPrintAll = false;
    bool AutoHeight = false;
    bool AutoWidth = false;
    int DPI = 200;
    TSettingsList SaveItems;
    QString SaveTableName;
    std::unique_ptr<TSettingsObject> LabelScanStrategy;
    TSettingsList ExpItems;
    bool AllowResetSN = false;
    TSettingsList CheckItems;

    bool IsMoving = false;
    // The element the property panels show; none or one of Items.
    TLabelItem* CurPrintItem = nullptr;
    int listPos = 0;
    QStringList listContent;
    TItemList ItemsRemoved;
    bool IsModified = false;
    QStringList listTxtData;
    int gDataCnt = 1;
    int gDataIdx = 1;
    int gRepeatCnt = 1;
    int gRepeatIdx = 1;
    int gPageCnt = 1;
    int gPageIdx = 1;
    bool IsNeedRedraw = false;

    TMemTable& DataTable() const { return *dataTable_; }
    const std::shared_ptr<TMemTable>& SharedDataTable() const { return dataTable_; }

    // The label file. Saving writes atomically: a failed save keeps the previous file whole.
    void SaveToFile(const QString& fileName);
    QString SaveToString();
    void SaveToXml(TXmlDocument& xml);
    // Loading checks everything before it changes anything: a file that is not a label file, a
    // bad data table or a bad "RecNo" throws and leaves the document and its table as they were.
    void LoadFromFile(const QString& fileName);
    // A text whose root is not "LablePrint" (an undo snapshot, say) is ignored without an error.
    void LoadFromString(const QString& text);

    // The value of a content template.
    QString GetTextValue(const QString& text, bool isGS1) const;
    // Evaluates every element's content again.
    void UpdateTextValue();

    // Sorts the elements by Order; equal numbers keep their list order.
    void Sort();
    // Order := 1, 2, 3 ... in list order, unless the label is locked.
    void ReOrder();
    // Names the element after its class with the first free number ("Line1", "Line2", ...).
    void GenItemName(TLabelItem& item) const;

    // Undo snapshots of the element positions.
    void SaveCurState();
    void SavePosToXml(TXmlDocument& xml) const;
    QString SavePosToString() const;
    void ClearUnDoList() { listContent.clear(); }

private:
    enum class TRootCheck { Silent, Strict };
    void LoadFromStream(const QByteArray& bytes, TRootCheck check, const QString& source);
    void SaveGlobal(TXmlNode node) const;
    void LoadGlobal(TXmlNode node);
    void LoadItems(TXmlNode node);
    QString TxtDataFileName() const;

    std::shared_ptr<TMemTable> dataTable_;
};

} // namespace zentrik
