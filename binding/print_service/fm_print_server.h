#pragma once

#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "binding/vexo_form.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zentrik {

class TFmPathItemList;

// The control panel of the print service: port, start, stop, automatic start at log-in, the file
// short names and the log of the service. Created hidden at start-up and kept until the program
// ends; closing it only hides it and the service keeps running.
class TFmPrintServer : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kMaxShownLines = 1000;

    // Reads the port and the automatic start from gSet and, when automatic start is on and no
    // other program answers on the port, starts the service. printer prints each requested label.
    explicit TFmPrintServer(TLabelPrinter printer, QWidget* parent = nullptr, Clock clock = {});
    ~TFmPrintServer() override;

    // Raises sMsgPort1000 for a port below 1000 and ESocketError when the port cannot be bound.
    void ActStartExecute();
    void ActStopExecute();
    // The program ends on the named signal: a running service logs it and stops as ActStop does,
    // then waits until its jobs have answered their clients and saved their labels.
    void StopForSignal(const QString& signalName);
    void ActSettingExecute();
    void UpdateState();
    void UpdateMsg();
    // Shows "hh:mm:ss text" in the window and writes the text to the log; from any thread.
    void LogMsg_self(const QString& sMsg);

    bool IsActive() const { return server_.IsActive(); }
    // True when start-up started the service by itself; the main window then hides unless a label
    // file was given on the command line.
    bool AutoStarted() const { return autoStarted_; }
    TFmPathItemList* FmPathItemList() const { return pathItemList_; }
    TPrintServiceTexts Texts() const { return handler_.Texts(); }

    QLabel* Label2;
    QPushButton* btStart;
    QPushButton* btStop;
    QSpinBox* txtPort;
    QPlainTextEdit* txtRec;
    QAction* ActStart;
    QAction* ActStop;
    QCheckBox* cbAutoRun;
    QAction* ActSetting;
    QPushButton* btList;

private:
    void FormCreate();
    void BuildLayout();
    void txtPortPropertiesEditValueChanged(int value);
    void cbAutoRunClick(bool checked);
    bool PortAnswers(int port) const;
    void AppendLine(const QString& line);

    Clock clock_;
    TPrintRequestHandler handler_;
    // After the handler: its threads use the handler and log through this window, so it stops
    // first.
    TPrintServer server_;
    TFmPathItemList* pathItemList_ = nullptr;
    bool autoStarted_ = false;
};

// The program's print-service window from start-up to exit; null outside that time.
extern TFmPrintServer* FmPrintServer;

} // namespace zentrik
