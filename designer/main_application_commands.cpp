/*
 * Runs the main window's manual, about, file link, label setup and log commands; the about window
 * is built afresh on each call, while the link and log windows are made once and then reused.
 */
#include "designer/dialogs/fm_about.h"
#include "designer/dialogs/fm_file_link.h"
#include "designer/dialogs/fm_log.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "label/foundation/glang.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/shell.h"

#include <QFileInfo>

namespace zentrik {

QString TFmMainDesign::ManualPath() {
    return ProgramPath(QStringLiteral("Zentrik条码打印软件_用户手册V2.pdf"));
}

void TFmMainDesign::ActionManualExecute() {
    const QString path = ManualPath();
    if (!QFileInfo::exists(path)) {
        ShowMsgLang(sMsgFile + path + sMsgNotExist, sMsgError, gLang ? gLang->langID : 0);
        return;
    }
    ShellOpen(path);
}

void TFmMainDesign::ActionAboutExecute() {
    TFmAbout about(this);
    about.exec();
}

void TFmMainDesign::ActionLinkExecute() {
    if (!FmFileLink)
        FmFileLink = new TFmFileLink(this);
    FmFileLink->exec();
}

void TFmMainDesign::ActionPaperPropertyExecute() {
    // The tests run left to right, so the document is known to be non-null before it is passed on;
    // a false answer from the setup ends here without a commit.
    if (!LabelPrint() || !aDesigner->Openers.LabelSetup || !aDesigner->Openers.LabelSetup(*LabelPrint()))
        return;
    document_->CommitEdit();
    SetZoom(aDesigner->Zoom());
}

void TFmMainDesign::ActionLogExecute() {
    if (!FmLog)
        FmLog = new TFmLog(this);
    FmLog->show();
    FmLog->raise();
}

} // namespace zentrik
