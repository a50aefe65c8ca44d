#include "label/foundation/picture.h"

#include "label/foundation/file_routines.h"
#include "platform/emf_player.h"
#include "platform/exception.h"

#include <QBuffer>
#include <QImageReader>
#include <QSvgRenderer>

namespace zentrik {

namespace {

// The reader's format name for a file type of the label file.
QByteArray ReaderFormat(const QString& fileType) {
    const QString type = fileType.toLower();
    if (type == QLatin1String("jpg") || type == QLatin1String("jpeg"))
        return "jpeg";
    return type.toLatin1();
}

bool ReadImage(const QByteArray& bytes, const QByteArray& format, QImage& image) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    return reader.read(&image) && !image.isNull();
}

} // namespace

QString DetectPictureFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("jpg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral("bmp");
    if (IsEmfData(bytes))
        return QStringLiteral("emf");
    return {};
}

bool TPicture::LoadFromData(const QByteArray& bytes, const QString& fileType) {
    QString format = DetectPictureFormat(bytes);
    if (format.isEmpty())
        format = fileType.toLower();
    if (format == QLatin1String("emf")) {
        const TEmfPlayer player(bytes);
        if (!player.IsValid())
            return false;
        image_ = QImage();
        size_ = player.Size();
    } else {
        QImage image;
        if (!ReadImage(bytes, ReaderFormat(format), image))
            return false;
        image_ = image;
        size_ = image.size();
    }
    data_ = bytes;
    format_ = format;
    return true;
}

void TPicture::Clear() {
    *this = TPicture();
}

void TPicture::Draw(QPainter& painter, const QRect& target) const {
    if (format_ == QLatin1String("emf"))
        TEmfPlayer(data_).Play(painter, target);
    else if (!image_.isNull())
        painter.drawImage(target, image_);
}

bool TSvgPicture::LoadFromData(const QByteArray& source) {
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return false;
    source_ = source;
    size_ = renderer.defaultSize();
    return true;
}

void TSvgPicture::Clear() {
    *this = TSvgPicture();
}

void TSvgPicture::Draw(QPainter& painter, const QRect& target) const {
    QSvgRenderer renderer(source_);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, target);
}

void RotateBitmap(QImage& bitmap, int type) {
    if (type < 1 || type > 5 || bitmap.isNull())
        return;
    const int w = (type == 1 || type == 3) ? bitmap.height() : bitmap.width();
    const int h = (type == 1 || type == 3) ? bitmap.width() : bitmap.height();
    const QImage old = bitmap.convertToFormat(QImage::Format_ARGB32);
    QImage turned(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(turned.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int ox = x, oy = y;
            switch (type) {
            case 1:
                ox = h - 1 - y;
                oy = x;
                break;
            case 2:
                ox = w - 1 - x;
                oy = h - 1 - y;
                break;
            case 3:
                ox = y;
                oy = w - 1 - x;
                break;
            case 4:
                ox = w - 1 - x;
                break;
            default:
                oy = h - 1 - y;
                break;
            }
            line[x] = old.pixel(ox, oy);
        }
    }
    bitmap = turned.convertToFormat(bitmap.format());
}

QString PictureToText(const TPicture& picture) {
    return picture.IsEmpty() ? QString() : PackBytes(picture.Data());
}

void TextToPicture(TPicture& picture, const QString& text, const QString& fileType) {
    picture.Clear();
    try {
        picture.LoadFromData(UnpackText(text), fileType);
    } catch (const EConvertError&) {
        // A garbled picture text leaves the element without a picture, as any failed load does.
    }
}

QString GetSvgText(const TSvgPicture& svg) {
    return QString::fromUtf8(svg.Source());
}

void SetSvgText(TSvgPicture& svg, const QString& text) {
    svg.Clear();
    svg.LoadFromData(text.toUtf8());
}

} // namespace zentrik
