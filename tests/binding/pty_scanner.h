#pragma once

#include "binding/scan/scan_serial_input.h"

#include <QByteArray>
#include <QString>

namespace zentrik::test {

// A serial scanner on one end of a pseudo-terminal pair; the port ZENTRIK_<portName> opens the
// other end while the object lives.
class PtyScanner {
public:
    explicit PtyScanner(const QString& portName);
    ~PtyScanner();
    PtyScanner(const PtyScanner&) = delete;
    PtyScanner& operator=(const PtyScanner&) = delete;

    // Writes the bytes as the scanner would, waits for the input to gather them all (on its
    // signal) and then ends the quiet gap, so the input delivers what it gathered as one chunk.
    void Send(TScanSerialInput& input, const QByteArray& bytes);
    // Only writes the bytes.
    void Write(const QByteArray& bytes);

private:
    QByteArray variable_;
    int master_ = -1;
    int slave_ = -1;
};

} // namespace zentrik::test
