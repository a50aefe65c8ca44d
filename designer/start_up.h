#pragma once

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

    // In this order: the shared data module (with "vexo.db3"), the main window, shown, with the
    // label named by the command-line arguments (those after the program name), the print-record
    // database ("data.db3"). The print-service window, created hidden last, comes from the
    // print-service module.
    void CreateWindows(const QStringList& arguments);

    // The main window until it has closed.
    TFmMainDesign* MainWindow() const;

private:
    std::unique_ptr<TLog> log_;
    std::unique_ptr<TGSET> settings_;
    std::unique_ptr<TGLang> language_;
    std::unique_ptr<TdmBar> dataModule_;
    std::unique_ptr<TdmMaster> printRecords_;
    QPointer<TFmMainDesign> mainWindow_;
};

} // namespace zentrik
