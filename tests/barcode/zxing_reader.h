#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <ZXing/BarcodeFormat.h>
#include <vector>

namespace zentrik::test {

// What zxing-cpp, a reader written apart from ours, reads from a picture: one entry per symbol.
struct TZxingReading {
    QString text;       // the data as text, in the character set the reader takes it to be
    QByteArray bytes;   // the data bytes exactly as the symbol holds them
    QString errorLevel; // "L" ... "H" for QR, the level number for PDF417
};

std::vector<TZxingReading> ZxingRead(const QImage& image, ZXing::BarcodeFormat format);

// The bytes of the one symbol zxing-cpp reads; empty when it reads none or more than one.
QByteArray ZxingBytes(const QImage& image, ZXing::BarcodeFormat format);

} // namespace zentrik::test
