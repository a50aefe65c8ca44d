#include "binding/pickers/select_entries.h"
#include "binding/scan/fm_scan_strategy.h"
#include "binding/scan/fm_scan_work.h"
#include "binding/scan/fm_search_work.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "label/document/label_print.h"

namespace zentrik {

namespace {

// A picker entry as the settings dialogs call it: true with the name when the user chose one.
std::function<bool(TLabelPrint&, QString&)> Picker(TPickResult (*entry)(const TLabelPrint&)) {
    return [entry](TLabelPrint& label, QString& name) {
        const TPickResult result = entry(label);
        if (!result.Cancelled)
            name = result.Text;
        return !result.Cancelled;
    };
}

TWorkHooks WorkHooks(TFmMainDesign& window, std::function<void()> saveAfterSettings,
                     std::function<void()> saveAfterPrint) {
    TWorkHooks hooks;
    hooks.saveAfterSettings = std::move(saveAfterSettings);
    hooks.saveAfterPrint = std::move(saveAfterPrint);
    hooks.labelFile = [&window] { return window.StoredFileName(); };
    hooks.selectParaName = Picker(SelectParaName);
    hooks.selectSqlFieldName = Picker(SelectSqlFieldName);
    hooks.saveFileName = [&window](QWidget* parent, const QString& filter, const QString& suffix) {
        return ExecuteFileDialog(TFileDialogKind::Save, parent ? parent : &window, filter, suffix);
    };
    return hooks;
}

} // namespace

// A scan prints like the print command: the label is saved afterwards, also after a failed print,
// so the serial numbers and positions it advanced are not printed again. Without a file name
// nothing is asked in the middle of a run of scans.
void TFmMainDesign::ActionScanWorkExecute() {
    if (!LabelPrint())
        return;
    TFmScanWork work(WorkHooks(
                         *this, [this] { ActionSaveExecute(); },
                         [this] {
                             if (!FileName.isEmpty())
                                 SaveTo(FileName);
                             Redraw();
                         }),
                     this);
    work.SetData(LabelPrint()->LabelScanSet.get(), LabelPrint());
    work.exec();
}

void TFmMainDesign::ActionSearchWorkExecute() {
    if (!LabelPrint())
        return;
    TFmSearchWork work(WorkHooks(
                           *this, [this] { SaveMute(); },
                           [this] {
                               if (!FileName.isEmpty())
                                   SaveTo(FileName);
                               Redraw();
                           }),
                       this);
    work.SetData(LabelPrint()->LabelSearchSet.get(), LabelPrint());
    work.exec();
}

void TFmMainDesign::ActionScanStrategyExecute() {
    if (!LabelPrint())
        return;
    TFmScanStrategy dialog(this);
    dialog.SetData(LabelPrint()->LabelScanStrategy.get(), LabelPrint());
    if (dialog.exec() == QDialog::Accepted)
        Document()->CommitEdit();
}

} // namespace zentrik
