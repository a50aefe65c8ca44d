#pragma once

#include "binding/scan/scan_serial_input.h"
#include "binding/vexo_form.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <deque>
#include <functional>

class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zentrik {

class TLabelPrint;

// What the work windows need from the main window and the pickers.
struct TWorkHooks {
    // After the settings dialog returned OK.
    std::function<void()> saveAfterSettings;
    // After every print, also a failed one: saves the label without a message when it has a file
    // name, so the serial numbers and positions the print advanced are not printed again. The
    // print's claim holds the label file meanwhile.
    std::function<void()> saveAfterPrint;
    // The label's file when it has one on disk: a print locks it and starts from the serial state
    // stored there. Unset or empty, there is none.
    std::function<QString()> labelFile;
    // The parameter and database field pickers; true when a name was chosen. A picker that fails
    // raises its message.
    std::function<bool(TLabelPrint& label, QString& name)> selectParaName;
    std::function<bool(TLabelPrint& label, QString& name)> selectSqlFieldName;
    // Asks for the name of a file to save; empty when cancelled. The filter is written
    // "Description|*.a".
    std::function<QString(QWidget* parent, const QString& filter, const QString& defaultSuffix)> saveFileName;
};

// The frame both work modes share: the top bar, the code field, the log, the serial scanner and
// the working state. While working, or while scans print, the window cannot be closed.
class TScanWorkShell : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    bool IsWorking = false;

    QAction* ActionStart;
    QAction* ActionStop;
    QAction* ActionSetting;
    QAction* ActionExit;
    QLabel* labWait;
    QLineEdit* txtBar;
    QPlainTextEdit* cxMemo1;

    TScanSerialInput& CommScan() { return serial_; }

protected:
    TScanWorkShell(const QString& section, const QString& caption, TWorkHooks hooks, QWidget* parent);

    // The language text of the window's section, or the built-in one.
    QString Text(const QString& key, const QString& builtIn) const;
    void UpdateMsg();
    void AppendLog(const QString& line);
    // One scan: its code, which messages name it by and which goes back into an empty code field
    // when a keyboard scan does not print, and its print, false when the user cancelled its wait.
    struct TScan {
        QString code;
        bool keyboard = false;
        std::function<bool()> print;
    };
    // Scans that may wait while one prints; one more is refused with a message naming it.
    static constexpr size_t kMaxWaitingScans = 100;

    // Prints the scan now or, while an earlier one waits or prints, after it: scans print one at a
    // time in the order they came. A cancelled wait drops the scans behind it as well, and a
    // message names those whose code did not go back into the field.
    void Submit(TScan scan);
    // Prints the bound label's scan: copies per scan, one record; the label is saved afterwards
    // also when the print fails. While a print-service job holds the label file or the printer, a
    // busy box waits with Cancel beside the window, whose field goes on taking scans; false when
    // the user cancelled, and then nothing printed or saved. choose, when given, runs once the
    // label holds what its file stored: it sets what the scan prints and may pick the record, so a
    // record found there keeps the print marks others stored; when it finds none (false) nothing
    // prints or saves, and PrintScan returns false.
    bool PrintScan(TLabelPrint& label, int repeatCnt, bool startAtCurrent,
                   const std::function<bool()>& choose = {});
    // The code in the field without surrounding blanks; the field is emptied for the next scan
    // unless the code is empty.
    QString TakeBarCode();
    // Opens the port when enableCom is 1; false (with the message) when it cannot be opened.
    bool StartWork(int enableCom, int comPort, int comBaud);
    void StopWork();
    void UpdateState();
    // The line a serial chunk adds to the log: every byte in hexadecimal followed by a blank.
    static QString HexLine(const QByteArray& chunk);

    virtual void Start() = 0;
    virtual void ShowSettings() = 0;
    virtual void BarEntered() = 0;
    virtual void ChunkReceived(const QByteArray& chunk) = 0;
    virtual void ShowStopWork() = 0;

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TWorkHooks hooks_;
    QString msgErr;
    QString msgErrOpenCom;
    QString msgStopWork;

private:
    void BuildLayout();
    void RunScans();
    // True when the keyboard scan's code went back into the field, which was empty, selected.
    bool ReturnToField(const TScan& scan);
    // After a cancelled wait: every scan still waiting is dropped too.
    void DropScans(const TScan& cancelled, bool inField);
    // True when the window may not close now; while working it says so.
    bool RefuseClose();

    QString section_;
    QString caption_;
    TScanSerialInput serial_;
    std::deque<TScan> waiting_;
    // A scan waits for its claim or prints; scans that come meanwhile wait behind it.
    bool printing_ = false;
};

} // namespace zentrik
