#include "designer/start_up.h"

#include "designer/fm_main_design.h"
#include "label/document/label_data_table.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"
#include "platform/program_folder.h"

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
    dataTable_.reset();
    gSet = nullptr;
    settings_.reset();
    gLang = nullptr;
    language_.reset();
    gLog = nullptr;
    log_.reset();
}

void TStartUp::CreateWindows(const QStringList& arguments) {
    dataTable_ = NewLabelDataTable();
    mainWindow_ = new TFmMainDesign(arguments, dataTable_);
    mainWindow_->show();
}

TFmMainDesign* TStartUp::MainWindow() const {
    return mainWindow_.data();
}

} // namespace zentrik
