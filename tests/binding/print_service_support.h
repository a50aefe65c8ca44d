#pragma once

#include "binding/print_service/print_request_handler.h"
#include "common/test_support.h"
#include "label/foundation/gset.h"
#include "platform/length.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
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
    TLabelPrinter Routine();
    std::vector<PrintCall> Calls() const;
    // The next calls raise this message.
    void FailWith(const QString& message);

private:
    mutable std::mutex mutex_;
    std::vector<PrintCall> calls_;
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

private:
    TGSET* previous_;
};

// A serial number of a label file read back from the file.
QString StoredSNValue(const QString& path, const QString& snName);

} // namespace zentrik::test
