#pragma once

#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/print_records.h"
#include "common/test_support.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"
#include "platform/length.h"
#include "platform/mem_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace zentrik {
class TLabelPrint;
}

namespace zentrik::test {

// What one call of the label printer saw.
struct PrintCall {
    int repeat = 0;
    int record = 0;
    bool systemCopy = false;
    QMap<QString, QString> paras;
    // The printed form of every serial number for every record, in print order.
    QStringList printed;
    bool isDefPrinter = true;
    QString printerName;
    Length paperWidth, paperHeight, width, height;
};

// Stands in for the document's printing: records each call and advances the serial numbers once
// per record as printing does.
class FakePrinter {
public:
    ~FakePrinter();
    TLabelPrinter Routine();
    // Prints through the process's printer onto a page capture instead: the label's printer is
    // selected (the capture for the default printer), and each record becomes a page showing its
    // serial numbers.
    TLabelPrinter CaptureRoutine();
    std::shared_ptr<TPageCapture> Capture() const { return capture_; }
    std::vector<PrintCall> Calls() const;
    // The next calls raise this message.
    void FailWith(const QString& message);

private:
    void Record(TLabelPrint& label, int repeat, int record, bool systemCopy, bool onPrinter);

    mutable std::mutex mutex_;
    std::vector<PrintCall> calls_;
    std::shared_ptr<TPageCapture> capture_;
    QString failure_;
};

// A program folder with its settings as gSet, and label files in it.
class ServiceFixture {
public:
    ServiceFixture();
    ~ServiceFixture();

    // A label with the parameter Lot ("L1") and Qty ("5") and the serial number SN1 (1 to 99999,
    // five digits, prefix "A-"); returns its path.
    QString MakeLabel(const QString& name, int rows = 1, int columns = 1);
    QByteArray FileBytes(const QString& path) const;
    void SetShortNames(const QList<TPathItem>& items);

    TempProgramFolder folder;
    std::unique_ptr<TGSET> settings;
    FakePrinter printer;
    QStringList logged;
    std::mutex logMutex;
    TServiceLog Log();
    // Whether the service logged this exact line; how many of its lines start with head.
    bool Logged(const QString& text);
    int LoggedCount(const QString& head);

private:
    TGSET* previous_;
};

// An in-process service whose requests print through the document's own printing onto a page
// capture of that name and resolution, with the print-record database open; clock, when given,
// stamps its jobs.
class DocumentServiceTest : public testing::Test {
protected:
    DocumentServiceTest(const QString& captureName, int dpi, std::function<QDateTime()> clock = {});
    ~DocumentServiceTest() override;

    ServiceFixture fixture;
    TdmMaster master;
    std::shared_ptr<TPageCapture> capture;
    TPrintRequestHandler handler;
    TPrintServer server;
};

// A print request for the label files (one, or several joined by "|") with further members,
// each written ",\"NAME\":value".
QByteArray RequestFor(const QString& files, const QString& members = QString());

// Appends data-table rows whose field1 are the texts and puts the cursor on the first.
void AddRows(TMemTable& table, const QStringList& field1);

// Asks until the condition holds, with a ceiling that only a hung service reaches; for states that
// send no notice (the log, a child's threads, the system's socket table), asked every 20 ms.
bool Eventually(const std::function<bool()>& condition);

// A serial number of a label file read back from the file.
QString StoredSNValue(const QString& path, const QString& snName);

// The fixture's label, printed by name onto a service child's page capture ("Capture") with its
// serial number, which every print moves on; recorded: the serial number also goes into the unique
// column of the print-record table "rec". Another text (say "[#%Lot%#]") is printed and recorded in
// its place, and a label without its serial number takes nothing from its file.
QString MakeCaptureLabel(ServiceFixture& fixture, const QString& name, bool recorded = false,
                         const QString& text = QStringLiteral("[#&SN1&#]"));

} // namespace zentrik::test
