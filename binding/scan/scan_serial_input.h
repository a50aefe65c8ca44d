#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace zentrik {

// The port names a label's ComPort indexes ("COM1" to "COM36") and the rates ComBaud indexes.
QStringList ScanPortNames();
QStringList ScanBaudRates();
// The device COMn opens: the environment variable ZENTRIK_COMn when set (a USB scanner's ttyACM or
// ttyUSB device, or one end of a pseudo-terminal pair), else /dev/ttyS<n-1>.
QString ScanPortDevice(const QString& portName);
// A chunk's text: its bytes up to the first zero byte, in the system code page.
QString DecodeScanChunk(const QByteArray& chunk);

// A scanner on a serial port. A scanner sends a code and then pauses, so one chunk is whatever
// arrives until the line has been quiet for 100 ms.
class TScanSerialInput : public QObject {
    Q_OBJECT
public:
    // Longest chunk kept: a device that never pauses cannot grow the buffer without bound.
    static constexpr qsizetype kMaxChunk = 64 * 1024;
    static constexpr int kQuietMs = 100;

    explicit TScanSerialInput(QObject* parent = nullptr);

    // Opens the port of that index at the rate of that index; false when either index lies
    // outside its table or the device cannot be opened.
    bool Open(int comPort, int comBaud);
    void Close();
    bool IsOpen() const { return port_.isOpen(); }
    // The quiet-gap timer: a chunk is delivered when it runs out.
    QTimer& QuietTimer() { return quiet_; }
    // Bytes of the chunk still gathering.
    qsizetype Pending() const { return buffer_.size(); }

signals:
    // Bytes arrived and the quiet gap started again.
    void bytesArrived();
    void chunkReceived(const QByteArray& chunk);

private:
    void ReadBytes();
    void DeliverChunk();
    void Configure(int baud);

    QSerialPort port_;
    QTimer quiet_;
    QByteArray buffer_;
};

} // namespace zentrik
