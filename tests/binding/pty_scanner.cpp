/*
 * Feeds bytes into a pseudo-terminal's master end; the constructor puts the slave's device path in
 * an environment variable, so a scanner must exist before the port is opened.
 */
#include "pty_scanner.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace zentrik::test {

PtyScanner::PtyScanner(const QString& portName) : variable_(("ZENTRIK_" + portName).toLatin1()) {
    char name[256] = {};
    EXPECT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    qputenv(variable_.constData(), name);
}

PtyScanner::~PtyScanner() {
    qunsetenv(variable_.constData());
    ::close(master_);
    ::close(slave_);
}

void PtyScanner::Send(TScanSerialInput& input, const QByteArray& bytes) {
    // Counting from before the write keeps earlier bytes from ending the wait: with 3 pending, 4
    // more wait for 7.
    const qsizetype before = input.Pending();
    Write(bytes);
    QSignalSpy arrived(&input, &TScanSerialInput::bytesArrived);
    while (input.Pending() < before + bytes.size())
        ASSERT_TRUE(arrived.wait(60000));
    ASSERT_TRUE(input.QuietTimer().isActive());
    // Stopped first, so the real timeout cannot follow the one raised by hand.
    input.QuietTimer().stop();
    QMetaObject::invokeMethod(&input.QuietTimer(), "timeout");
}

void PtyScanner::Write(const QByteArray& bytes) {
    ASSERT_EQ(::write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
}

} // namespace zentrik::test
