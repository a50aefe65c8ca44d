#include "binding/scan/scan_serial_input.h"
#include "pty_scanner.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zentrik::test {

TEST(ScanPortDevice, ComNOpensTtySUnlessTheEnvironmentNamesADevice) {
    qunsetenv("ZENTRIK_COM1");
    EXPECT_EQ(ScanPortDevice("COM1"), "/dev/ttyS0");
    EXPECT_EQ(ScanPortDevice("COM24"), "/dev/ttyS23");
    qputenv("ZENTRIK_COM1", "/dev/ttyACM0");
    EXPECT_EQ(ScanPortDevice("COM1"), "/dev/ttyACM0");
    qunsetenv("ZENTRIK_COM1");
}

// A device that never pauses cannot grow the chunk beyond its cap: what comes after is dropped.
TEST(ScanSerialInput, AChunkStopsGrowingAtItsCap) {
    PtyScanner scanner(QStringLiteral("COM9"));
    TScanSerialInput input;
    ASSERT_TRUE(input.Open(8, 0));
    QSignalSpy chunks(&input, &TScanSerialInput::chunkReceived);
    QSignalSpy arrived(&input, &TScanSerialInput::bytesArrived);
    // Blocks smaller than the terminal's input buffer, so no write waits for a reader.
    const QByteArray block(1024, 'x');
    for (qsizetype written = block.size(); written <= 70 * block.size(); written += block.size()) {
        scanner.Write(block);
        while (input.Pending() < std::min(written, TScanSerialInput::kMaxChunk))
            ASSERT_TRUE(arrived.wait(60000));
    }
    QMetaObject::invokeMethod(&input.QuietTimer(), "timeout");
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks.front().front().toByteArray().size(), TScanSerialInput::kMaxChunk);
    input.Close();
    EXPECT_FALSE(input.IsOpen());
}

} // namespace zentrik::test
