#include "binding/lang_section.h"
#include "designer/dialogs/fm_preview.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/dialogs/fm_save_to_pic.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "label/document/label_print.h"
#include "label/foundation/gset.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <mutex>

namespace zentrik {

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
}

bool TFmMainDesign::SaveMute() {
    if (!LabelPrint())
        return false;
    if (FileName.isEmpty()) {
        const QString name = ExecuteFileDialog(TFileDialogKind::Save, this, LabelFileFilter(),
                                               QStringLiteral("zlt"), StartFolder());
        if (name.isEmpty())
            return false;
        FileName = name;
        ShowFileName(name);
    }
    SaveTo(FileName);
    return true;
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
    if (name.isEmpty())
        return;
    SaveTo(name);
    FileName = name;
    ShowFileName(name);
}

void TFmMainDesign::ActionSaveToPicExecute() {
    if (!LabelPrint())
        return;
    TFmSaveToPic dialog(*LabelPrint(), aDesigner ? aDesigner->Zoom() : 1.0, this);
    dialog.exec();
}

bool TFmMainDesign::AskPrintCounts(int& repeat, int& records) {
    if (LabelPrint()->IsModified || LabelPrint()->SettingChanged)
        SaveMute();
    TFmPrintCountData dialog(this);
    if (LabelPrint()->IsLockRepeatCnt)
        dialog.txtRepeatCount->setEnabled(false);
    if (LabelPrint()->IsUseTxtData()) {
        dialog.cbPrintAll->setVisible(true);
        dialog.cbPrintAll->setChecked(LabelPrint()->IsPrintAll);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    repeat = dialog.FRepeatCnt;
    records = dialog.FRecordCnt;
    LabelPrint()->IsPrintAll = dialog.cbPrintAll->isChecked();
    return true;
}

void TFmMainDesign::SaveAfterPrint() {
    SaveMute();
    Redraw();
}

void TFmMainDesign::PrintAndSave(int repeat, int records) {
    try {
        const std::unique_lock<std::mutex> lock = PrinterLock();
        LabelPrint()->Print(repeat, records, LabelPrint()->ColumnCount * LabelPrint()->RowCount == 1, 0,
                            LabelPrint()->Clock());
    } catch (...) {
        SaveAfterPrint();
        throw;
    }
    SaveAfterPrint();
}

void TFmMainDesign::ActionPrintExecute() {
    if (!LabelPrint())
        return;
    WriteDataSetting();
    int repeat = 1;
    int records = 1;
    if (AskPrintCounts(repeat, records))
        PrintAndSave(repeat, records);
}

void TFmMainDesign::ActionPreviewExecute() {
    if (!LabelPrint())
        return;
    int repeat = 1;
    int records = 1;
    if (!AskPrintCounts(repeat, records))
        return;
    TFmPreview preview(this);
    preview.Clock = LabelPrint()->Clock;
    preview.AfterPrint = [this] { SaveAfterPrint(); };
    preview.SetLabel(LabelPrint(), repeat, records);
    preview.exec();
}

} // namespace zentrik
