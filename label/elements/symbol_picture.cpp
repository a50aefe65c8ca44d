#include "label/elements/symbol_picture.h"

#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>
#include <mutex>
#include <optional>

namespace zentrik {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteSize = 2 * 4;
constexpr int kPixelsOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

void PutU16(QByteArray& bytes, int at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
}

void PutU32(QByteArray& bytes, int at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

void PutColour(QByteArray& bytes, int at, QRgb colour) {
    bytes[at] = char(qBlue(colour));
    bytes[at + 1] = char(qGreen(colour));
    bytes[at + 2] = char(qRed(colour));
}

void PutHeaders(QByteArray& bytes, const QImage& image, QRgb first, QRgb second) {
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, quint32(bytes.size()));
    PutU32(bytes, 10, kPixelsOffset);
    PutU32(bytes, 14, kInfoHeaderSize);
    PutU32(bytes, 18, quint32(image.width()));
    PutU32(bytes, 22, quint32(image.height()));
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, 1);
    PutU32(bytes, 34, quint32(bytes.size() - kPixelsOffset));
    PutU32(bytes, 38, quint32(image.dotsPerMeterX()));
    PutU32(bytes, 42, quint32(image.dotsPerMeterY()));
    PutU32(bytes, 46, 2);
    PutColour(bytes, 54, first);
    PutColour(bytes, 58, second);
}

// One bit a pixel, set for the second colour; rows bottom-up, each padded to four bytes. Nothing
// when the picture has a third colour.
std::optional<QByteArray> TwoColourBmp(const QImage& image) {
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    const qsizetype rowBytes = (qsizetype(width) + 31) / 32 * 4;
    QByteArray bytes(kPixelsOffset + rowBytes * height, '\0');
    const QRgb first = image.pixel(0, 0);
    std::optional<QRgb> second;
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* row = reinterpret_cast<uchar*>(bytes.data()) + kPixelsOffset + (height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = pixels[x];
            if (pixel == first)
                continue;
            if (!second)
                second = pixel;
            else if (pixel != *second)
                return std::nullopt;
            row[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    PutHeaders(bytes, image, first, second.value_or(first));
    return bytes;
}

// The last number given to a picture name per millisecond: fast printing makes several pictures
// a millisecond, and the next one starts after the names already taken instead of trying each
// of them again.
struct TNameNumbers {
    std::mutex mutex;
    QString stem;
    int last = -1;
};

TNameNumbers& NameNumbers() {
    static TNameNumbers numbers;
    return numbers;
}

int FirstNumberToTry(const QString& stem) {
    TNameNumbers& numbers = NameNumbers();
    std::lock_guard lock(numbers.mutex);
    return stem == numbers.stem ? numbers.last + 1 : 0;
}

void RememberNumber(const QString& stem, int number) {
    TNameNumbers& numbers = NameNumbers();
    std::lock_guard lock(numbers.mutex);
    if (stem != numbers.stem || number > numbers.last) {
        numbers.stem = stem;
        numbers.last = number;
    }
}

QByteArray SymbolBmpBytes(const QImage& image, const QString& path) {
    if (std::optional<QByteArray> bytes = TwoColourBmp(image))
        return *std::move(bytes);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(path));
    return bytes;
}

} // namespace

QString SaveBmpUnique(const QImage& image, const QString& path) {
    // The picture is made in memory and written in one piece: one write call per printed symbol.
    const QByteArray bytes = SymbolBmpBytes(image, path);
    const QString stem = path.endsWith(QLatin1String(".bmp")) ? path.chopped(4) : path;
    for (int n = FirstNumberToTry(stem);; ++n) {
        const QString name =
            n == 0 ? stem + QStringLiteral(".bmp") : QStringLiteral("%1-%2.bmp").arg(stem).arg(n);
        QFile file(name);
        // Opening only a new file reserves the name, also against other print threads. The bytes
        // go to the file in one write, past the file's own buffer.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (file.write(bytes) != bytes.size() || !file.flush()) {
                file.remove();
                throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(name));
            }
            RememberNumber(stem, n);
            return name;
        }
        if (!file.exists())
            throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(name));
    }
}

} // namespace zentrik
