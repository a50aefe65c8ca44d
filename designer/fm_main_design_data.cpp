#include "binding/data_table/fm_data.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/stored_label_watch.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "platform/exception.h"

#include <QApplication>

namespace zentrik {

// The window opens on what the label file holds and follows it while it is open, so a print
// service's marks show as they are made.
void TFmMainDesign::ActionDataExecute() {
    if (LabelPrint() && !TakeStoredState(this))
        return;
    if (!FmData) {
        FmData = new TFmData(dataTable_, this);
        FmData->setWindowFlag(Qt::Window);
        FmData->chooseFile = [](bool save, const QString& filter, const QString& suffix) {
            return ExecuteFileDialog(save ? TFileDialogKind::Save : TFileDialogKind::Open, FmData, filter,
                                     suffix);
        };
        FmData->designZoom = [this] { return aDesigner ? aDesigner->Zoom() : 1.0; };
        SetMsgTarget(TMsgTarget::DataWindow, [] {
            if (FmData)
                FmData->UpdateMsg();
        });
        // Printing moves through the rows and marks them: the grid follows the document's news.
        connect(document_, &TDocumentController::changed, FmData, &TFmData::SyncGrid);
        storedWatch_ = new TStoredLabelWatch([this] { return FollowStoredLabel(); }, FmData);
    }
    storedWatch_->Watch(StoredFileName());
    FmData->aLabelPrint = LabelPrint();
    FmData->ReadSetting();
    FmData->show();
    FmData->raise();
}

// Waits while a modal window is open: a list works on a copy of the label and stores it when it
// closes, which must meet the state the list started from; a busy box waits for the file itself.
bool TFmMainDesign::FollowStoredLabel() {
    const QString stored = StoredFileName();
    if (!LabelPrint() || stored.isEmpty())
        return true;
    if (QApplication::activeModalWidget())
        return false;
    TPrintClaim claim(stored, nullptr);
    if (!claim.TryNow())
        return false;
    try {
        LabelPrint()->MergeStoredState(stored, TLabelPrint::TDamagedFile::Skip);
    } catch (const Exception&) {
        // A file that cannot be read now is reported by the next save or print, which need it.
        return true;
    }
    RefreshLabel();
    return true;
}

void TFmMainDesign::WriteDataSetting() {
    if (FmData)
        FmData->WriteSetting();
}

// A new or opened label brings its own settings into the open data-table window.
void TFmMainDesign::RebindDataWindow() {
    if (!FmData)
        return;
    FmData->aLabelPrint = LabelPrint();
    FmData->ReadSetting();
}

} // namespace zentrik
