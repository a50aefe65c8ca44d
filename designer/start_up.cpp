#include "designer/start_up.h"

#include "binding/print_service/fm_print_server.h"
#include "designer/fm_main_design.h"
#include "designer/qt_translation.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"
#include "platform/program_folder.h"
#include "platform/stop_signals.h"
#include "platform/user_message.h"

#include <QCoreApplication>
#include <optional>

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
        // Qt's widgets take their texts when they are made: the windows below are made in the language.
        SelectQtTranslation(gSet->Values().Language);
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
    // The service's requests print with the data modules: it stops before they go.
    FmPrintServer = nullptr;
    printServer_.reset();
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

void TStartUp::CreateWindows(const QStringList& arguments, TLabelPrinter printer) {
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
    printRecords_ = std::make_unique<TdmMaster>();
    dmMaster = printRecords_.get();
    dmMaster->DataModuleCreate();
    CreatePrintServer(std::move(printer));
    if (printServer_->AutoStarted() && !mainWindow_->HasFilePara)
        mainWindow_->MinimizeToTray();
    else
        mainWindow_->show();
}

// Hidden and without a parent: start-up owns it until the end, and closing it only hides it.
void TStartUp::CreatePrintServer(TLabelPrinter printer) {
    printServer_ = std::make_unique<TFmPrintServer>(std::move(printer));
    FmPrintServer = printServer_.get();
    mainWindow_->SetMsgTarget(TMsgTarget::PrintServer, [] {
        if (FmPrintServer)
            FmPrintServer->UpdateMsg();
    });
    mainWindow_->IsPrintServiceActive = [] { return FmPrintServer && FmPrintServer->IsActive(); };
}

TFmMainDesign* TStartUp::MainWindow() const {
    return mainWindow_.data();
}

TFmPrintServer* TStartUp::PrintServer() const {
    return printServer_.get();
}

int RunProgram(const QStringList& arguments, TLabelPrinter printer) {
    // First: a stop that comes during start-up waits for the event loop instead of killing.
    TStopSignals stopSignals;
    std::optional<TStartUp> startUp;
    try {
        startUp.emplace();
        startUp->CreateWindows(arguments, std::move(printer));
    } catch (...) {
        HandleCurrentException();
        return 1;
    }
    QObject::connect(startUp->MainWindow(), &QObject::destroyed, qApp, &QCoreApplication::quit);
    QObject::connect(&stopSignals, &TStopSignals::Received, qApp, [&startUp](int signal) {
        startUp->PrintServer()->StopForSignal(TStopSignals::Name(signal));
        QCoreApplication::exit(0);
    });
    return QCoreApplication::exec();
}

} // namespace zentrik
