#pragma once

#include "label/document/print_sources.h"
#include "label/document/print_tally.h"
#include "label/elements/label_item.h"
#include "label/elements/rotate_in_box.h"
#include "label/foundation/data_context.h"
#include "label/foundation/file_routines.h"
#include "label/settings/label_batch_gen_no_repeat.h"
#include "label/settings/label_check.h"
#include "label/settings/label_exp.h"
#include "label/settings/label_para.h"
#include "label/settings/label_save_item.h"
#include "label/settings/label_scan_set.h"
#include "label/settings/label_scan_strategy.h"
#include "label/settings/label_search_set.h"
#include "label/settings/label_sn.h"
#include "label/settings/label_sql.h"
#include "label/settings/label_txt_data.h"
#include "platform/length.h"
#include "platform/mem_table.h"
#include "platform/xml_node.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zentrik {

template <class T> using TOwnList = std::vector<std::unique_ptr<T>>;
using TItemList = TOwnList<TLabelItem>;

// The pointer shapes the corner handles ask for, with the codes the designer maps to its cursors.
constexpr int crDefault = 0;
constexpr int crSizeNESW = -6;
constexpr int crSizeNWSE = -8;

// The label document: the sheet and the labels on it, printer and resolution, the elements, the
// data-binding settings, the editing state (selection, current element, undo list) and the data
// table its file embeds.
class TLabelPrint {
public:
    // A document bound to a data table: the designer passes the process-wide table that its
    // data-table window shows; without one the document has a table of its own, so a print-service
    // request never replaces the designer's rows.
    explicit TLabelPrint(std::shared_ptr<TMemTable> dataTable = nullptr);
    // A document on a data context: its data table and its database source state.
    explicit TLabelPrint(const TDataContext& context);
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
    TOwnList<TLabelPara> Paras;
    TOwnList<TLabelSN> SNs;
    int RotateAngle = 0;
    bool IsDefPrinter = true;
    QString PrinterName;
    bool IsLock = false;
    bool IsPrintRect = false;
    std::unique_ptr<TLabelSql> LabelSql;
    std::unique_ptr<TLabelTxtData> LabelTxtData;
    int dataPrintOnce1 = 0;
    int dataMoveStep1 = 0;
    int dataPrintPos1 = 0;
    QString dataImportFile1;
    bool dataAutoImport1 = false;
    bool dataIgnoreFirsLine1 = false;
    double dataLastModiDate1 = 0;
    bool SettingChanged = false;
    std::unique_ptr<TLabelScanSet> LabelScanSet;
    std::unique_ptr<TLabelSearchSet> LabelSearchSet;
    QString CheckItemStr;
    bool IsLockRepeatCnt = false;
    std::unique_ptr<TLabelBatchGenNoRepeat> LabelBatchGenNoRepeat;
    QString LabelGuid;
    bool IsPrintAll = false;
    bool AutoHeight = false;
    bool AutoWidth = false;
    int DPI = 200;
    TOwnList<TLabelSaveItem> SaveItems;
    QString SaveTableName;
    std::unique_ptr<TLabelScanStrategy> LabelScanStrategy;
    TOwnList<TLabelExp> ExpItems;
    bool AllowResetSN = false;
    TOwnList<TLabelCheck> CheckItems;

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

    // How a load treats the label file's data table: unpacked into the document's table, or kept
    // as the file holds it, packed, for a document that never prints (one that answers a request
    // for serial numbers or parameters): its table stays empty and a save writes the packed table
    // back exactly as it was read.
    enum class TTableLoad { Unpack, KeepPacked };

    // The label file. Saving writes atomically: a failed save keeps the previous file whole. A
    // label past the bounds of TTableBounds, which a load reads back, a file that IsWriteProtected
    // and a file whose lock this process holds no longer (TLabelFileLocks::CheckHeldLock) are
    // refused before the file is touched. A file that holds the bytes to write already is left
    // as it is.
    void SaveToFile(const QString& fileName);
    QString SaveToString();
    void SaveToXml(TXmlDocument& xml);
    // Loading checks everything before it changes anything: a file that is not a label file, one
    // past the bounds of TTableBounds (its size and markup before it is parsed, its lists before
    // they are read), a bad data table or a bad "RecNo" throws and leaves the document and its
    // table as they were. The time it takes follows the file's size. A label whose own save would
    // pass those bounds, so that it could never save or print, is refused as well, once it is read:
    // its table is left as it was, the rest is to be dropped, as every caller loads into a new
    // document.
    void LoadFromFile(const QString& fileName, TTableLoad tableLoad = TTableLoad::Unpack);
    // A text whose root is not "LablePrint" (an undo snapshot, say) is ignored without an error.
    void LoadFromString(const QString& text);

    TDataContext DataContext() const { return {dataTable_, sqlSource_}; }

    // Placeholders (label_print_placeholders.cpp). The value of a template: every placeholder
    // replaced by the current value of what it names.
    QString GetTextValue(const QString& sTxt, bool IsGS1);
    QString GetExpValue(const QString& ExpName, bool IsGS1);
    QString GetParaValue(const QString& ParaName) const;
    bool IsParaExist(const QString& ParaName) const;
    // The templates whose values a printed label depends on, so they decide which sources advance
    // and which serial numbers count: the contents of its text, 1D-barcode and 2D-code elements,
    // its save-item texts, expression first operands and content-check operands.
    QStringList ValueTemplates() const;
    // Every template that can name a placeholder: the value templates and the expressions' later
    // operands, which are evaluated but enter no calculation. A parameter or serial number named
    // in any of them is in use and must not be deleted.
    QStringList UseTemplates() const;
    bool IsUseData() const;
    bool IsUseSqlData() const;
    bool IsUseTxtData() const;
    bool IsUseSN(const QString& SNName) const;
    bool IsUsePara(const QString& ParaName) const;
    // Whether a serial number of the label counts with the printed labels.
    bool IsUseSNAny() const;
    // Whether a print moves on anything the label file keeps: a serial number, the data table's
    // rows or the text file's line.
    bool TakesFromFile() const;
    // Renames the parameter in every template IsUsePara scans; elements are evaluated again.
    void RenameParaAll(const QString& sOldName, const QString& sNewName);
    void GetSonExpsFromExp(const QString& sExp, QStringList& listExp) const;
    void GetSonExpsFromSon(const QStringList& listSons, QStringList& listExp) const;
    // Evaluates, in this order, every expression's operands and value, every element's content,
    // every save item's value and every content check's operand.
    void UpdateTextValue();

    // Printing (label_print_print.cpp): CntRecord records of CntRepeat copies each, cell by cell on
    // the sheets of the selected printer; the serial numbers and record positions advance with
    // every printed record and stay where the last printed record left them. StartAtCurrent prints
    // from the current record of every source whatever the label's start settings say (a search
    // has just chosen that record).
    void Print(int CntRepeat, int CntRecord, bool IsUseSystemCopy, int nTriggerCnt,
               const QDateTime& label_date, bool StartAtCurrent = false);
    // What the last Print that returned did, or how far one that StopRequested ended came; a print
    // that fails otherwise leaves it empty.
    TPrintTally LastPrint;
    // Page idxPage (0-based) of such a job drawn into bit at the printer's resolution; the serial
    // numbers and record positions are put back afterwards (label_preview.cpp).
    void Preview(int CntRepeat, int CntRecord, QImage& bit, int idxPage);
    // The dots per millimetre a job of the label draws at: its printer's resolution as the print
    // system reports it, else the label's own DPI. Asked without selecting the printer, so a preview
    // never waits for a job that holds it; a printer that does not exist raises its message.
    double PrinterDotsPerMm() const;
    // The same for the design view's mark of a symbol that would not print, which raises nothing:
    // without its printer the label's own DPI.
    double DensityDotsPerMm() const;
    // The outline of the label cell at (xOff, yOff) on the paper turned by Angle, filled white.
    void PrintLabelRectangle(TCanvas& canvas, Length xOff, Length yOff, int Angle, double dx,
                             double dy) const;
    // One step to the next record for callers that print outside Print: the current data-table
    // row is marked printed and every source and serial number moves on; IsOver tells that a
    // source has no further record or a serial number has ended.
    void GoNext(bool& IsOver);

    // Sorts the elements by Order; equal numbers keep their list order.
    void Sort();
    // Order := 1, 2, 3 ... in list order, unless the label is locked.
    void ReOrder();
    // Names the element after its class with the first free number ("Line1", "Line2", ...).
    void GenItemName(TLabelItem& item) const;

    // Editing operations (label_print_edit.cpp). Positions are in millimetres on the label. While
    // the label is locked, dragging, sizing, Offset, DelItemCur and DelSelectedItem do nothing;
    // the designer checks the lock itself before it arranges.
    TLabelItem* AddItem(std::unique_ptr<TLabelItem> item);
    // The most a save writes beyond what the label's file held, for the label itself and for each
    // element or list entry: the children the file left out, with their defaults. A load measures
    // its own save only when these could take it past a bound.
    static constexpr qsizetype kMaxDefaultLabelBytes = 8 << 10;
    static constexpr qsizetype kMaxDefaultLabelMarkup = 512;
    static constexpr qsizetype kMaxDefaultEntryBytes = 1024;
    static constexpr qsizetype kMaxDefaultEntryMarkup = 64;
    TLabelItem* CopyItem(const TLabelItem* item);
    // An element that is not in Items (already deleted, or of another document) is left alone.
    void DelItem(TLabelItem* item);
    void DelItemCur();
    void DelSelectedItem();
    void AddPara(std::unique_ptr<TLabelPara> para);
    void AddSN(std::unique_ptr<TLabelSN> sn);
    void DelPara(const TLabelPara* para);
    void DelSN(const TLabelSN* sn);

    void SelectObj(Length X, Length Y);
    void SelectObj(const QRectF& rect);
    void SelectObj_ctrl(const QRectF& rect);
    void DoSelectingObj(Length X, Length Y);
    void DoSelectingObj_append(Length X, Length Y);
    void SelectAll();
    void SelectNo();
    void SelectNext();
    void SelectLast();
    TLabelItem* GetFirstSlectedItem() const;
    int GetSelectCnt() const;
    // The rectangles around the selected elements and around all of them, in millimetres; empty
    // (0, 0, 0, 0) when there is none.
    QRectF SelectedRect() const;
    QRectF MaxItemRect() const;

    void IsInSmallRect(Length X, Length Y, bool& bInSmallRect, TSizingDirection& nDirection,
                       int& Cursor) const;
    void IsInSelectedItem(Length X, Length Y, bool& bInSelectedItem) const;
    void IsInNotSelectedItem(Length X, Length Y, bool& bInNotSelectedItem) const;

    void StartMoving(Length X, Length Y);
    void DoingMoving(Length X, Length Y);
    void StopMoving(Length X, Length Y);
    void StartSizing(Length X, Length Y);
    void SizingLeft(Length X, Length Y);
    void SizingRight(Length X, Length Y);
    void SizingTop(Length X, Length Y);
    void SizingBottom(Length X, Length Y);
    void SizingLeftTop(Length X, Length Y);
    void SizingLeftBottom(Length X, Length Y);
    void SizingRightTop(Length X, Length Y);
    void SizingRightBottom(Length X, Length Y);
    void SizingRight_d(Length X, Length Y);
    void SizingBottom_d(Length X, Length Y);
    void SizingRightFont_d(Length X, Length Y);
    void SizingBottomFont_d(Length X, Length Y);
    void StopSizing();
    void Offset(Length offsetX, Length offsetY);

    // Arrangement takes no undo snapshot but marks the label modified.
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void AlignCenterH();
    void AlignCenterV();
    void AlignCenterH_Label();
    void AlignCenterV_Label();
    void SetSpaceH(Length cSpace);
    void SetSpaceV(Length cSpace);
    void SameWidth();
    void SameHeight();
    // The current text's font and layout for every selected text; not its character face, size
    // position or automatic-size flags.
    void SameFont();
    void LevelTop();
    void LevelBottom();
    // A free place near the top-left corner for a new element; its size does not change.
    void GenItemPosition(TLabelItem& item) const;

    // Undo snapshots of the element positions (label_print_undo.cpp).
    void SaveCurState();
    void SavePosToXml(TXmlDocument& xml) const;
    QString SavePosToString() const;
    void LoadPosFromString(const QString& text);
    void LoadPosFromStream(const QByteArray& bytes);
    void UnDo();
    void ReDo();
    bool CanUnDo() const { return listPos > 0 && listPos < listContent.size(); }
    bool CanReDo() const { return listPos < listContent.size() - 1; }
    void ClearUnDoList();

    // Design-view drawing (label_print_draw.cpp); offsets in millimetres.
    void DrawSelf(TCanvas& canvas, double zoom, double xOff, double yOff);
    void DrawSelectRect(TCanvas& canvas, double zoom, double xOff, double yOff) const;
    // The pixel rectangle DrawSelectRect frames the element with at that zoom; its corners carry
    // the sizing handles.
    QRect SelectFrame(const TLabelItem& item, double zoom) const;
    // The whole label at 4 pixels per millimetre times the zoom, without selection marks.
    void DrawSelf2Bit(TCanvas& canvas, double zoom);
    // Writes the symbol of the first 2D code, for its current content, as a metafile of dots when
    // it is a DataMatrix or QR code; nothing otherwise. Throws when the content gives no symbol.
    void Draw2D2Meta(const QString& fileName);
    // The pixel rectangle of the label cell in that row and column of the sheet.
    void CacuLabelRect(TIntRect& LabelRect, int iRow, int iColumn, double dx, double dy) const;

    // Evaluates every element and fits text elements to their font (label_print_eval.cpp).
    void UpdateTextSize();
    // Whether every 1D and 2D barcode element can print its value as a symbol.
    bool CheckBarcodeErr() const;
    // Refuses a record whose barcodes do not print: a value no symbol holds, or a linear symbol that
    // does not fit (TLabelBar1D::FitsAt) at one of the cells the record's labels take, cells
    // firstCell to firstCell + cells - 1 of the job counted row by row over its sheets, drawn at dx,
    // dy (the job's resolution); each with its message, the second naming the element.
    void CheckBarcodes(double dx, double dy, int64_t firstCell, int64_t cells) const;
    // The second of those tests alone, for a value that passed the first.
    void CheckBarcodesFit(double dx, double dy, int64_t firstCell, int64_t cells) const;
    // Renders every picture element's design bitmap, and its print bitmap at the printer's dots
    // per millimetre turned with the label (label_print_pictures.cpp).
    void UpdatePicBits();
    void UpdatePicBitsP(double dotsPerMm);

    // The parameters and serial numbers as a whole (label_print_eval.cpp). Lookups by name are
    // exact and take the first of that name.
    // Raises "参数 [name] 不存在!" (the language's texts) when there is no such parameter.
    void SetParaValue(const QString& ParaName, const QString& ParaValue);
    // Prefix + padded current value + suffix; empty when there is no such serial number.
    QString GetSNValue(const QString& SNName) const;
    // The padded current value alone.
    QString GetSNCur(const QString& SNName) const;
    // Checks and sets the current value; raises and changes nothing when there is no such serial
    // number or the value does not fit it.
    void SetSNCur(const QString& SNName, const QString& sCur);
    // Advances every used serial number by nCnt steps after a printed record. IsEnd ends the job
    // after this record: a used serial number that stops at its end had no next value within its
    // last one, and stays at the value it printed, marked used up. One already used up (or past its
    // last value) advances nothing, so the last value prints once and later jobs are refused.
    void NextSN(bool& IsEnd, int nCnt = 1);
    // Whether a used serial number that stops at its end has no value left to print (used up, or
    // past its last value); the ones that start again are put back to their first value instead,
    // and a used-up one whose settings now give it a next value moves on to it.
    bool IsSNOver();
    // The records the used serial numbers still allow: the steps left within their digits plus
    // the record of the current value; 0 for one used up or past its last value; kNoRecordLimit
    // when none limits (none used, or all start again at their end).
    uint64_t SNGetLeftMin();
    // Raises the serial numbers' end message when a used serial number has no value left to print,
    // as a print would find it; the serial numbers stay as they were.
    void CheckSNsLeft();
    void SaveSNs();
    void LoadSNs();
    // What a merge does with a label file that opens but loads as no label (damaged, empty), which
    // holds no print state to take: Raise refuses it as a load does, Skip takes nothing from it.
    enum class TDamagedFile { Raise, Skip };
    // Brings the serial numbers' current values and the parameters' values (by name), the text
    // file's current line and the data table up to the label file at fileName, where a
    // print-service request or another program may have moved them on since this document last
    // read or wrote that file. A value changed here since then is the user's and stays; so does a
    // serial number or parameter the file lacks. The rows follow the file unless they were changed
    // here, the cursor unless it was moved here; rows changed here still take the print marks the
    // file's equal rows gained, so no record prints again. Taken under the file's lock, so that
    // nobody moves the file on between this and the save that follows. False when a damaged file
    // was skipped; a file that cannot be read raises.
    bool MergeStoredState(const QString& fileName, TDamagedFile damaged = TDamagedFile::Raise);
    // A serial number whose current value here lies behind, in the direction it counts, the value
    // its label file held when this document last merged or wrote it, or equals a value the file
    // holds as used up: storing it would print the values from it up to the stored one again.
    struct TSNBehindFile {
        TLabelSN* sn;
        TLabelSN::TPosition stored;
    };
    std::vector<TSNBehindFile> SNsBehindFile() const;
    void ResetAllSNCur();
    // A new label GUID for the "GUID" system variable.
    void NextGUID();
    // Runs the content checks in list order; false at the first failing one, whose message sErr
    // then holds.
    bool CheckValues(QString& sErr) const;
    // The save item of the field "SN_200", or null.
    TLabelSaveItem* GetSN200LabelSaveItem() const;

    // The local time of date placeholders and of the print times written into the data table.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // Asked after every printed label: true ends the job there, its printed labels counted, with
    // an error.
    std::function<bool()> StopRequested;
    // Keeps the label's serial numbers and record positions where a killed process finds them (the
    // print service saves its label file). Printing calls it under the label's lock before the
    // job's first label is recorded or printed, with them moved past every record of the job, which
    // claim names; and once more after a job that fails or stops after that, with them where its
    // printed labels left them (claim null). A process killed in between so skips the rest of the
    // job rather than printing any of it twice.
    std::function<void(const TPrintJobClaim* claim)> KeepPrintState;
    // Takes the process's printer for a print job, from its start to its end, after the labels'
    // data is loaded and their values checked, so that other threads load and check theirs
    // meanwhile. Unset, the caller holds the printer for the whole print.
    std::function<std::unique_lock<std::mutex>()> ClaimPrinter;

    // The data sources at print time (print_sources.cpp).
    // Decides which sources the label uses and opens them: refreshes or opens the read query,
    // reads the text file's lines; raises the source's message when one cannot be used or is empty.
    TPrintSources LoadAllData();
    // The records the sources that advance per record and the used serial numbers still allow.
    TRecordsLeft GetRecordsLeft(const TPrintSources& sources);
    uint64_t GetMaxRecordCnt(const TPrintSources& sources, bool& bHasActiveData);
    // The record count of a print: CntRecord (below 1 means 1) capped by what is left. Puts serial
    // numbers that start again back to their first value; raises the message of the source that
    // leaves nothing to print.
    int CapRecordCnt(const TPrintSources& sources, int CntRecord);
    TPrintPos SaveCurPrintPos();
    void LoadCurPrintPos(const TPrintSources& sources, const TPrintPos& pos);
    // The sources whose start flag is 0 go back to their first record.
    void RewindSources(const TPrintSources& sources);
    // Prepares the write-back statement; WriteParas gets the names of its parameters, each of
    // which must be a field of the read query (case-sensitive).
    void SetSqlWritePara(QStringList& WriteParas);
    // Marks the current data-table row printed: its print count one up, its print time now; a row
    // the table's bounds cannot take raises and stays as it was.
    void MarkRowPrinted();
    // Marks the current data-table row printed and runs the write-back statement when enabled.
    void WriteDataToDB(const TPrintSources& sources, const QStringList& WriteParas);
    // After a printed record: write-back, serial numbers and cursors one on, values evaluated
    // again. A failing write-back still advances for the printed record before it raises.
    void NextRecord(const TPrintSources& sources, const QStringList& WriteParas, bool& IsEnd);
    // The sources that advance per record move one record on (preview steps records this way).
    void MoveToNextRecord(const TPrintSources& sources);

private:
    // Editing helpers (label_print_edit.cpp).
    template <class Step> void ForSelected(Step step);
    void SelectOnly(TLabelItem* item);
    void MoveToRemoved(TItemList::iterator it);

    enum class TRootCheck { Silent, Strict };
    void LoadFromStream(QByteArray bytes, TRootCheck check, const QString& source,
                        TTableLoad tableLoad = TTableLoad::Unpack);
    // Reads the label from the bytes; false for a text that is no label, with a silent check.
    bool ReadStream(QByteArray bytes, TRootCheck check, const QString& source, TTableLoad tableLoad);
    // The label without its table.
    void SaveLabel(TXmlNode root) const;
    void SaveGlobal(TXmlNode node) const;
    void LoadGlobal(TXmlNode node);
    void LoadItems(TXmlNode node);
    void LoadTxtLines();
    // The serial numbers that count with the printed labels: those named in a value template.
    std::vector<TLabelSN*> UsedSNs() const;
    void OpenSqlSource();
    void LoadTxtSource();

    // The data table's content version and cursor.
    struct TTableState {
        uint64_t version = 0;
        int recNo = 0;
        bool eof = false;
        bool operator==(const TTableState&) const = default;
    };
    // What a print moves on: the serial numbers' current values and the parameters' values by
    // name, the text file's current line and the data table.
    struct TStoredState {
        std::map<QString, TLabelSN::TPosition> positions;
        std::map<QString, QString> paraValues;
        int txtPos = 0;
        // None until the document read or wrote its file.
        std::optional<TTableState> table;
    };
    TStoredState StoredState() const;
    TTableState TableState() const;
    // Takes the rows and the cursor of the label file's table.
    void TakeTable(TMemTable& stored);
    // The data table's part of MergeStoredState; merged gets the table state to record.
    void MergeTable(TMemTable& stored, std::optional<TTableState>& merged);
    void SaveTable(TXmlNode node) const;

    // The data table as a load that kept it packed read it: the text of "Data", the cursor and
    // whether it stood past the last row.
    struct TPackedTable {
        QByteArray data;
        int recNo = 0;
        bool usedUp = false;
    };
    // Throws when the label as read, with the table whose packed text is data, saves past the
    // bounds.
    void CheckSavable(const TPackedTable& table, QByteArrayView data, const QString& source) const;
    // The elements and the entries of the label's lists.
    qsizetype EntryCount() const;

    std::shared_ptr<TMemTable> dataTable_;
    // Set by a load that kept the table packed; the document's own table is empty then.
    std::optional<TPackedTable> packedTable_;
    std::shared_ptr<TSqlSource> sqlSource_ = std::make_shared<TSqlSource>();
    // The state as this document last read it from or wrote it to its file: what differs from it
    // now was changed here.
    TStoredState fileState_;
    TWrittenFile written_;
};

} // namespace zentrik
