#pragma once

#include "binding/print_service/print_request_handler.h"

#include <QPointer>
#include <QStringList>
#include <memory>

namespace zentrik {

class TLog;
class TGSET;
class TGLang;
class TdmBar;
class TdmMaster;
class TFmMainDesign;
class TFmPrintServer;

// The program-wide objects of start-up, in order: the log, the settings from "Setting.ini", the
// language texts of the "Language" setting; then, by CreateWindows, the data modules and the
// windows. They are reachable through their globals while this object lives; at the end the
// windows and modules go first, then the settings, the language texts and the log.
class TStartUp {
public:
    TStartUp();
    ~TStartUp();
    TStartUp(const TStartUp&) = delete;
    TStartUp& operator=(const TStartUp&) = delete;

    // In this order: the shared data module (with "vexo.db3"), the main window with the label
    // named by the command-line arguments (those after the program name), the print-record
    // database ("data.db3") and the hidden print-service window, whose service prints through
    // printer. The main window then shows, unless the service started by itself and no label
    // file was given: it then starts minimised (behind the tray icon where there is a tray).
    void CreateWindows(const QStringList& arguments, TLabelPrinter printer = DocumentPrinter());

    // The main window until it has closed.
    TFmMainDesign* MainWindow() const;
    TFmPrintServer* PrintServer() const;

private:
    void CreatePrintServer(TLabelPrinter printer);

    std::unique_ptr<TLog> log_;
    std::unique_ptr<TGSET> settings_;
    std::unique_ptr<TGLang> language_;
    std::unique_ptr<TdmBar> dataModule_;
    std::unique_ptr<TdmMaster> printRecords_;
    std::unique_ptr<TFmPrintServer> printServer_;
    QPointer<TFmMainDesign> mainWindow_;
};

// Runs the program in the application the caller made: the windows of CreateWindows with the
// command-line arguments, until the main window closes (the event loop's exit code) or a stop
// signal comes (SIGTERM, SIGINT, SIGHUP). A stop signal ends the print service's jobs at a label as
// its Stop does; their clients get their answers and their label files keep where the labels
// ended before the program ends with 0. 1 when start-up fails, after its message.
int RunProgram(const QStringList& arguments, TLabelPrinter printer = DocumentPrinter());

} // namespace zentrik
