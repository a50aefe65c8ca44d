/*
 * Converts an image to 8-bit grey, runs zxing-cpp over it and returns the valid results in Qt
 * types. ZxingBytes narrows that to the bytes of a single symbol.
 */
#include "zxing_reader.h"

#include <ZXing/ReadBarcode.h>

namespace zentrik::test {

std::vector<TZxingReading> ZxingRead(const QImage& image, ZXing::BarcodeFormat format) {
    // The view below points into these pixels without copying them, so gray must live until
    // ReadBarcodes is done.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads rows to a multiple of 4 bytes, so the row length is passed apart from the width.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(format).setTryHarder(true);
    std::vector<TZxingReading> readings;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const ZXing::ByteArray& bytes = result.bytes();
        // Pointer and size are given together, so zero bytes inside the data survive the copy.
        readings.push_back({QString::fromStdString(result.text()),
                            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                            QString::fromStdString(result.ecLevel())});
    }
    return readings;
}

QByteArray ZxingBytes(const QImage& image, ZXing::BarcodeFormat format) {
    const std::vector<TZxingReading> readings = ZxingRead(image, format);
    return readings.size() == 1 ? readings.front().bytes : QByteArray();
}

} // namespace zentrik::test
