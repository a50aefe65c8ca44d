#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

namespace zentrik {

class TLog;
class TGSET;
class TGLang;
class TMemTable;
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

    // The shared data table, then the main window, shown, with the label named by the
    // command-line arguments (those after the program name). The print-service window, created
    // hidden after the main window, comes from the print-service module.
    void CreateWindows(const QStringList& arguments);

    // The main window until it has closed.
    TFmMainDesign* MainWindow() const;

private:
    std::unique_ptr<TLog> log_;
    std::unique_ptr<TGSET> settings_;
    std::unique_ptr<TGLang> language_;
    std::shared_ptr<TMemTable> dataTable_;
    QPointer<TFmMainDesign> mainWindow_;
};

} // namespace zentrik
