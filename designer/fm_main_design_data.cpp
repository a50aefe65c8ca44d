#include "binding/data_table/fm_data.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "label/document/label_print.h"

namespace zentrik {

void TFmMainDesign::ActionDataExecute() {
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
    }
    FmData->aLabelPrint = LabelPrint();
    FmData->ReadSetting();
    FmData->show();
    FmData->raise();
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
