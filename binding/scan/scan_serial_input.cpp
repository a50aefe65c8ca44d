/*
 * Reads a serial scanner and hands its data on in chunks. Arriving bytes go into a buffer and
 * restart a single-shot timer; once the line has been quiet for kQuietMs, the buffer is sent out
 * as one chunk. A pause ends a scan, not a line end, so a chunk can hold several lines.
 */
#include "binding/scan/scan_serial_input.h"

#include "platform/locale_info.h"

#include <QStringDecoder>

namespace zentrik {

QStringList ScanPortNames() {
    QStringList names;
    for (int n = 1; n <= 36; ++n)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

QStringList ScanBaudRates() {
    return {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
            QStringLiteral("19200"), QStringLiteral("9600")};
}

// An environment variable such as ZENTRIK_COM3 replaces the device path; otherwise COM1 becomes
// /dev/ttyS0 and COM3 /dev/ttyS2.
QString ScanPortDevice(const QString& portName) {
    const QByteArray overridden = qgetenv(("ZENTRIK_" + portName).toLatin1().constData());
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    const int number = portName.mid(3).toInt();
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

// Text ends at the first zero byte, if there is one. A code page the decoder does not know falls
// back to the local 8-bit encoding.
QString DecodeScanChunk(const QByteArray& chunk) {
    const qsizetype zero = chunk.indexOf('\0');
    const QByteArray bytes = zero < 0 ? chunk : chunk.left(zero);
    QStringDecoder decoder(SystemCodePage().toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    return decoder.decode(bytes);
}

TScanSerialInput::TScanSerialInput(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &TScanSerialInput::DeliverChunk);
    connect(&port_, &QSerialPort::readyRead, this, &TScanSerialInput::ReadBytes);
}

// Both arguments are list positions from 0: port 2 is COM3 and rate 4 is 9600. Any earlier
// connection is closed even if this call then fails.
bool TScanSerialInput::Open(int comPort, int comBaud) {
    Close();
    const QStringList names = ScanPortNames();
    const QStringList rates = ScanBaudRates();
    if (comPort < 0 || comPort >= names.size() || comBaud < 0 || comBaud >= rates.size())
        return false;
    port_.setPortName(ScanPortDevice(names[comPort]));
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    // Follows open() because DTR and RTS can only be set on an open port.
    Configure(rates[comBaud].toInt());
    return true;
}

// Software flow control (XON 0x11, XOFF 0x13) with DTR and RTS off. A pseudo-terminal has no
// modem lines, so failures to set them are ignored.
void TScanSerialInput::Configure(int baud) {
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::SoftwareControl);
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
}

void TScanSerialInput::Close() {
    // Stops the timer and empties the buffer, so a half-received scan is not delivered after
    // closing.
    quiet_.stop();
    buffer_.clear();
    if (port_.isOpen())
        port_.close();
}

void TScanSerialInput::ReadBytes() {
    const QByteArray bytes = port_.readAll();
    // Caps the buffer at kMaxChunk; bytes beyond it are dropped, while the timer still restarts.
    buffer_.append(bytes.left(kMaxChunk - buffer_.size()));
    quiet_.start();
    emit bytesArrived();
}

void TScanSerialInput::DeliverChunk() {
    if (buffer_.isEmpty())
        return;
    // Copied and cleared before the signal, so bytes arriving while a receiver runs start a new
    // chunk.
    const QByteArray chunk = buffer_;
    buffer_.clear();
    emit chunkReceived(chunk);
}

} // namespace zentrik
