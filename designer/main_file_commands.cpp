#include "binding/lang_section.h"
#include "binding/print_claim_box.h"
#include "designer/dialogs/fm_preview.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/dialogs/fm_save_to_pic.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/stored_label_watch.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "label/document/print_keeper.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>

namespace zentrik {

namespace {

// The label's file when it has one on disk: the file whose serial state others may move on.
QString StoredLabel(const QString& fileName) {
    return QFileInfo(fileName).isFile() ? fileName : QString();
}

// A save or print starts from the serial numbers and data table the label file holds, which the
// print service or another program may have moved on since the label was opened here; the caller
// holds the file. False when a damaged file was skipped.
bool MergeStoredState(TLabelPrint& label, const QString& storedFile,
                      TLabelPrint::TDamagedFile damaged = TLabelPrint::TDamagedFile::Raise) {
    return storedFile.isEmpty() || label.MergeStoredState(storedFile, damaged);
}

// A value of the serial number as its labels print it.
QString ShownSN(const TLabelSN& sn, const QString& value) {
    return sn.Prefix + sn.DisplayValue(value) + sn.Suffix;
}

} // namespace

// The current label's folder; for a new label the folder last used.
QString TFmMainDesign::StartFolder() const {
    return FileName.isEmpty() ? LastFileDialogFolder() : QFileInfo(FileName).absolutePath();
}

void TFmMainDesign::NewLabel() {
    auto doc = std::make_unique<TLabelPrint>(dataTable_);
    if (gSet) {
        const TSettingValues settings = gSet->Values();
        doc->IsDefPrinter = settings.IsDefPrinter;
        doc->PrinterName = settings.PrinterName;
    }
    // A new label keeps the sheet and the printer of the one it replaces.
    if (const TLabelPrint* old = LabelPrint()) {
        doc->PaperIndex = old->PaperIndex;
        doc->PaperWidth = old->PaperWidth;
        doc->PaperHeight = old->PaperHeight;
        doc->Width = old->Width;
        doc->Height = old->Height;
        doc->Left = old->Left;
        doc->Top = old->Top;
        doc->ColumnCount = old->ColumnCount;
        doc->RowCount = old->RowCount;
        doc->ColumnMargin = old->ColumnMargin;
        doc->RowMargin = old->RowMargin;
        doc->DPI = old->DPI;
        doc->IsDefPrinter = old->IsDefPrinter;
        doc->PrinterName = old->PrinterName;
    }
    ReplaceDocument(std::move(doc));
    LabelPrint()->DataTable().EmptyTable();
    FileName.clear();
    ShowFileName(QString());
    CacuZoomByLabel();
    Redraw();
    aDesigner->UpdateSize();
}

void TFmMainDesign::ActionNewExecute() {
    if (FormCloseQuery())
        NewLabel();
}

// The file is loaded into a document of its own first: a file that fails to load leaves the
// current label, its canvas and its data table as they were.
void TFmMainDesign::ActionOpenExecute() {
    if (!FormCloseQuery())
        return;
    const QString name = ExecuteFileDialog(TFileDialogKind::Open, this, LabelFileFilter(),
                                           QStringLiteral("zlt"), StartFolder());
    if (name.isEmpty())
        return;
    auto doc = std::make_unique<TLabelPrint>(dataTable_);
    doc->LoadFromFile(name);
    ReplaceDocument(std::move(doc));
    CacuZoomByLabel();
    RefreshLabel();
    aDesigner->UpdateSize();
    aDesigner->UpdateCheckResult();
    FileName = name;
    ShowFileName(name);
}

void TFmMainDesign::SaveTo(const QString& fileName) {
    LabelPrint()->Sort();
    LabelPrint()->SaveToFile(fileName);
    // The first save of a label makes the file the data window follows.
    if (storedWatch_)
        storedWatch_->Watch(StoredFileName());
}

QString TFmMainDesign::StoredFileName() const {
    return StoredLabel(FileName);
}

bool TFmMainDesign::AskFileNameIfNone() {
    if (!FileName.isEmpty())
        return true;
    const QString name = ExecuteFileDialog(TFileDialogKind::Save, this, LabelFileFilter(),
                                           QStringLiteral("zlt"), StartFolder());
    if (name.isEmpty())
        return false;
    FileName = name;
    ShowFileName(name);
    return true;
}

// The file is locked from reading what others stored to writing the merged label, so no print
// in between is lost; while another job holds it, a busy box waits with the window's events
// going on.
bool TFmMainDesign::SaveMerged(const QString& fileName) {
    const QString stored = StoredLabel(fileName);
    TPrintClaim claim(stored, nullptr);
    if (!ClaimWithProgress(this, claim))
        return false;
    // A damaged file holds no serial numbers or print marks to keep: the label here replaces it.
    const bool ownFile = fileName == FileName && !stored.isEmpty();
    const bool damaged = ownFile && !LabelPrint()->MergeStoredState(stored, TLabelPrint::TDamagedFile::Skip);
    if (ownFile && !damaged)
        AskSNsSetBack();
    SaveTo(fileName);
    if (damaged)
        ShowMsgLang(TLangSection(QStringLiteral("Main"))
                        .Text("MsgReplacedDamaged", "标签文件 %1 已损坏，已用当前的标签替换")
                        .arg(fileName),
                    sMsgFileSave, CurrentLangId());
    return true;
}

void TFmMainDesign::AskSNsSetBack() {
    const TLangSection texts(QStringLiteral("Main"));
    for (const auto& behind : LabelPrint()->SNsBehindFile()) {
        TLabelSN& sn = *behind.sn;
        const QString text =
            texts
                .Text("MsgSNSetBack",
                      "序列号 %1 的 %2 至 %3（含）的值可能已经打印过。仍要退回到 %2，再次打印这些值吗？")
                .arg(sn.Name, ShownSN(sn, sn.ValueCur), ShownSN(sn, behind.stored.value));
        // No keeps what the file holds, a used-up value as used up: it has printed.
        if (AskQuestion(text, sMsgFileSave, TMsgButtons::YesNo, CurrentLangId()) != TMsgAnswer::Yes)
            sn.SetPosition(behind.stored);
    }
}

bool TFmMainDesign::TakeStoredState(QWidget* parent) {
    const QString stored = StoredFileName();
    TPrintClaim claim(stored, nullptr);
    if (!ClaimWithProgress(parent, claim))
        return false;
    MergeStoredState(*LabelPrint(), stored, TLabelPrint::TDamagedFile::Skip);
    return true;
}

bool TFmMainDesign::SaveMute() {
    return LabelPrint() && AskFileNameIfNone() && SaveMerged(FileName);
}

bool TFmMainDesign::ActionSaveExecute() {
    if (!SaveMute())
        return false;
    ShowMsgLang(sMsgSaveComplete, sMsgFileSave, CurrentLangId());
    return true;
}

void TFmMainDesign::ActionSaveAsExecute() {
    if (!LabelPrint())
        return;
    const QString name = ExecuteFileDialog(TFileDialogKind::Save, this, LabelFileFilter(),
                                           QStringLiteral("zlt"), StartFolder());
    if (name.isEmpty() || !SaveMerged(name))
        return;
    FileName = name;
    ShowFileName(name);
}

void TFmMainDesign::ActionSaveToPicExecute() {
    if (!LabelPrint())
        return;
    TFmSaveToPic dialog(*LabelPrint(), aDesigner ? aDesigner->Zoom() : 1.0, this);
    dialog.exec();
}

// A label that cannot be saved is not printed: the serial numbers and records the print uses could
// not be kept, and the next print would repeat them. The message says both what failed and that
// nothing printed. The caller holds the label file.
void TFmMainDesign::SaveBeforePrint() {
    try {
        SaveClaimed();
    } catch (const Exception& e) {
        throw Exception(
            e.Message() + QLatin1Char('\n') +
                TLangSection(QStringLiteral("Main")).Text("MsgNotPrinted", "标签未能保存，没有打印"),
            e.ClassName());
    }
}

// A label that keeps its progress in a file this user may not write is refused before its counts
// are asked, with what to do about it.
void TFmMainDesign::RefuseUnkeptProgress(const TPrintClaim& claim) {
    // A lock file that went meanwhile says so on its own: the folder is not at fault.
    if (claim.File().Locked())
        claim.File().CheckStillLocked();
    try {
        RefuseUnkeptPrint(claim.File(), claim.LabelPath());
    } catch (const Exception& e) {
        throw Exception(e.Message() + QLatin1Char('\n') +
                            TLangSection(QStringLiteral("Main"))
                                .Text("MsgProgressNeedsFolder",
                                      "保存打印进度（序列号、数据行、文本行）的标签须放在每台打印它的工作站"
                                      "都能写入的文件夹中，标签文件也不能是只读的；另存到别处的副本从自己的"
                                      "进度开始，其序列号会与模板的重复"),
                        e.ClassName());
    }
}

// What refuses any print is said before the counts are asked: a serial number with no value left
// and a printer that is not there.
void TFmMainDesign::CheckPrintable() {
    TLabelPrint& label = *LabelPrint();
    label.CheckSNsLeft();
    Printer().CheckPrinter(label.IsDefPrinter ? QString() : label.PrinterName);
}

bool TFmMainDesign::AskPrintCounts(TPrintCounts& counts, bool forPrint) {
    // The counts and the preview start from the stored serial numbers too, and a save here must
    // not put older ones back into the file.
    {
        const QString stored = StoredFileName();
        TPrintClaim claim(stored, nullptr);
        if (!ClaimWithProgress(this, claim))
            return false;
        MergeStoredState(*LabelPrint(), stored);
        // A template in a folder this user may only read, or write-protected by its owner, prints
        // what the window shows when the print takes nothing from it; the changes stay unsaved.
        const bool writable = stored.isEmpty() || KeepsPrintState(claim.File(), stored);
        const bool modified = LabelPrint()->IsModified || LabelPrint()->SettingChanged;
        if (!writable && LabelPrint()->TakesFromFile() && (forPrint || modified))
            RefuseUnkeptProgress(claim);
        if (modified && writable)
            SaveBeforePrint();
        counts.unsaved = modified && !writable;
        if (forPrint)
            CheckPrintable();
    }
    TFmPrintCountData dialog(gSet, this);
    if (LabelPrint()->IsLockRepeatCnt)
        dialog.txtRepeatCount->setEnabled(false);
    if (LabelPrint()->IsUseTxtData()) {
        dialog.cbPrintAll->setVisible(true);
        dialog.cbPrintAll->setChecked(LabelPrint()->IsPrintAll);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    counts.repeat = dialog.FRepeatCnt;
    counts.records = dialog.FRecordCnt;
    LabelPrint()->IsPrintAll = dialog.cbPrintAll->isChecked();
    return true;
}

void TFmMainDesign::ShowChangesNotSaved() {
    ShowMsgLang(TLangSection(QStringLiteral("Main"))
                    .Text("MsgChangesNotSaved",
                          "标签已按窗口中的样子打印，但修改没有保存：标签文件 %1 不能写入（所在文件夹只读"
                          "或文件写保护）")
                    .arg(FileName),
                sMsgFileSave, CurrentLangId());
}

// For a caller whose claim holds the label file already: it has just merged the stored state.
void TFmMainDesign::SaveClaimed() {
    if (AskFileNameIfNone())
        SaveTo(FileName);
}

void TFmMainDesign::SaveAfterPrint() {
    SaveClaimed();
    Redraw();
}

// The label file stays locked until the save after the print has written what the print moved
// on; the printer goes back as soon as the print ends.
bool TFmMainDesign::PrintAndSave(int repeat, int records) {
    TPrintClaim claim(StoredFileName(), gSet ? &gSet->PrintLock() : nullptr);
    if (!ClaimWithProgress(this, claim))
        return false;
    TLabelPrint& label = *LabelPrint();
    PrintClaimed(
        claim, label,
        [&] { label.Print(repeat, records, label.ColumnCount * label.RowCount == 1, 0, label.Clock()); },
        [this] { SaveAfterPrint(); });
    ReportShortPrint(label);
    return true;
}

void TFmMainDesign::ActionPrintExecute() {
    if (!LabelPrint())
        return;
    WriteDataSetting();
    TPrintCounts counts;
    if (AskPrintCounts(counts, true) && PrintAndSave(counts.repeat, counts.records) && counts.unsaved)
        ShowChangesNotSaved();
}

void TFmMainDesign::ActionPreviewExecute() {
    if (!LabelPrint())
        return;
    TPrintCounts counts;
    if (!AskPrintCounts(counts, false))
        return;
    TFmPreview preview(this);
    preview.Clock = LabelPrint()->Clock;
    preview.AfterPrint = [this] { SaveAfterPrint(); };
    preview.LabelFile = StoredFileName();
    preview.SetLabel(LabelPrint(), counts.repeat, counts.records);
    if (preview.exec() == QDialog::Accepted && counts.unsaved)
        ShowChangesNotSaved();
}

} // namespace zentrik
