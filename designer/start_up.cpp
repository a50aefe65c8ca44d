#include "designer/start_up.h"

#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"
#include "platform/program_folder.h"

namespace zentrik {

namespace {

void ClearGlobals() {
    gLang = nullptr;
    gSet = nullptr;
    gLog = nullptr;
}

} // namespace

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
        ClearGlobals();
        throw;
    }
}

TStartUp::~TStartUp() {
    ClearGlobals();
}

} // namespace zentrik
