#include "designer/start_up.h"

#include "designer/fm_main_design.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"
#include "platform/program_folder.h"
#include "platform/user_message.h"

namespace zentrik {

TStartUp::TStartUp() {
    try {
        log_ = std::make_unique<TLog>();
        gLog = log_.get();
        settings_ = std::make_unique<TGSET>(ProgramPath(QStringLiteral("Setting.ini")));
        gSet = settings_.get();
        language_ = std::make_unique<TGLang>();
        gLang = language_.get();
        gLang->SelectLanguage(gSet->Values().Language);
    } catch (...) {
        // The members are about to be freed; nobody may reach them through the globals.
        gLang = nullptr;
        gSet = nullptr;
        gLog = nullptr;
        throw;
    }
}

TStartUp::~TStartUp() {
    delete mainWindow_.data();
    dmMaster = nullptr;
    printRecords_.reset();
    dmBar = nullptr;
    dataModule_.reset();
    gSet = nullptr;
    settings_.reset();
    gLang = nullptr;
    language_.reset();
    gLog = nullptr;
    log_.reset();
}

void TStartUp::CreateWindows(const QStringList& arguments) {
    dataModule_ = std::make_unique<TdmBar>();
    dmBar = dataModule_.get();
    dmBar->DataModuleCreate();
    // Every move of the shared table's current row refreshes the label at once.
    dmBar->RefreshLabel = [] { SendMainFormMessage(UM_REFRESHLABEL); };
    mainWindow_ = new TFmMainDesign(arguments, dmBar->qrData);
    mainWindow_->SetMsgTarget(TMsgTarget::DmBar, [] {
        if (dmBar)
            dmBar->UpdateMsg();
    });
    // The main window has read the language by now; the data module's texts follow it.
    dmBar->UpdateMsg();
    mainWindow_->show();
    printRecords_ = std::make_unique<TdmMaster>();
    dmMaster = printRecords_.get();
    dmMaster->DataModuleCreate();
}

TFmMainDesign* TStartUp::MainWindow() const {
    return mainWindow_.data();
}

} // namespace zentrik
