#pragma once

#include "binding/print_service/json_reader.h"
#include "binding/print_service/print_service_texts.h"
#include "binding/print_service/turn_queue.h"
#include "label/document/label_file_locks.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace zentrik {

class TGSET;
class TLabelPrint;
class TLabelSN;

// Prints a loaded label: copies per record, number of records, and whether the printer driver makes
// the copies (a sheet holds one label). Raises on failure.
using TLabelPrinter =
    std::function<void(TLabelPrint& label, int cntRepeat, int cntRecord, bool isUseSystemCopy)>;
// The document's own printing: no trigger count, dated by clock (the current time when none is
// given), which also dates the label's date placeholders and the print job's title.
TLabelPrinter DocumentPrinter(std::function<QDateTime()> clock = {});
// Receives every line the service logs; called on connection threads.
using TServiceLog = std::function<void(const QString& text)>;

// The answer to one request.
struct TPrintReply {
    QByteArray Bytes;
    // Only the two malformed-request answers keep the connection open.
    bool KeepOpen = false;
    // The client left while its request waited: nothing is sent, the connection closes.
    bool Drop = false;
};

// Turns one print request (the JSON text) into its reply: loads each named label into a document of
// its own, applies the request's members, prints and saves it. Safe to call from several threads:
// requests for one label file take turns from its load to its save with every other user of the
// file, in this process or another (the label file locks), and the settings' print lock serialises
// only the print jobs on the process's printer.
class TPrintRequestHandler {
public:
    TPrintRequestHandler(TGSET& settings, TLabelPrinter printer, TServiceLog log);

    void SetTexts(const TPrintServiceTexts& texts);
    TPrintServiceTexts Texts() const;
    void Log(const QString& text) const { log_(text); }

    // peer is the client's address, for the log. A request that waits for its label or the printer
    // gives up when one of abort turns ready (its client left, the service stopped) and is then
    // dropped.
    TPrintReply Handle(const QString& request, const QString& peer, const TAbortFds& abort = {});
    // How long a request waits for a label that another user holds before it answers that the
    // label is busy.
    void SetLabelWait(std::chrono::milliseconds wait) { labelWait_ = wait; }
    // How long a print waits for the process's printer that another job holds before it answers
    // that the printer is busy.
    void SetPrinterWait(std::chrono::milliseconds wait) { printerWait_ = wait; }
    // The answer to a request from peer that outgrew the framer's limit: the malformed-request
    // text, logged, and the connection closes.
    TPrintReply TooLong(const QString& peer) const;
    // The answer to bytes from peer that are no JSON object: the malformed-request text, logged,
    // and the connection stays open.
    TPrintReply FormatError(const QString& peer) const;
    // Ends the print job that is running after its current label; later requests print again.
    void StopJobs() { ++jobsGeneration_; }

    // Whether value may become the serial number's current value; raises the failing message.
    static void CheckSNValue(const TLabelSN& aLabelSN, const QString& ValueCur,
                             const TPrintServiceTexts& texts);

private:
    class TRequest;

    // A reply that keeps the connection open for the next request, logged.
    TPrintReply Malformed(const QString& text) const;

    TGSET& settings_;
    TLabelPrinter printer_;
    TServiceLog log_;
    mutable std::mutex textsMutex_;
    TPrintServiceTexts texts_;
    std::atomic<uint64_t> jobsGeneration_ = 0;
    TTurnQueue turns_;
    std::atomic<std::chrono::milliseconds> labelWait_ = std::chrono::milliseconds(30000);
    std::atomic<std::chrono::milliseconds> printerWait_ = std::chrono::milliseconds(30000);
};

} // namespace zentrik
