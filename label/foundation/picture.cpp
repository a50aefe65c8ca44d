/*
 * Loads raster images, metafiles and SVG from bytes, draws them stretched over a rectangle and
 * converts them to and from the text of label files. Loading decodes first and assigns the members
 * only after success, while the text converters clear the picture before they load. A raster image
 * is decoded once and kept, whereas metafiles and SVG are kept as bytes and parsed again at each
 * draw.
 */
#include "label/foundation/picture.h"

#include "label/foundation/file_routines.h"
#include "platform/emf_player.h"
#include "platform/exception.h"

#include <QBuffer>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTransform>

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
    // An orientation noted in the file's metadata is not applied: a 400 by 300 photo tagged as
    // turned stays 400 by 300.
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
    // PNG bytes passed with the type "jpg" never get here and are recorded as "png". If the type
    // is empty too, the reader gets no format name and probes the content itself.
    if (format.isEmpty())
        format = fileType.toLower();
    if (format == QLatin1String("emf")) {
        const TEmfPlayer player(bytes);
        if (!player.IsValid())
            return false;
        // Drops the raster image of an earlier load, since Draw replays a metafile from data_.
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
    // A cleared picture has neither the format nor an image, so nothing is drawn.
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

// Quarter turns and mirrors through Qt's block-wise rotation and mirroring, which keep the
// format; the scanlines are never read pixel by pixel.
void RotateBitmap(QImage& bitmap, int type) {
    if (type < 1 || type > 5 || bitmap.isNull())
        return;
    const QImage::Format format = bitmap.format();
    switch (type) {
    case 1:
        // Qt's angles run clockwise on an image, so 270 is one quarter turn counter-clockwise; 400
        // by 300 pixels become 300 by 400.
        bitmap = bitmap.transformed(QTransform().rotate(270));
        break;
    case 2:
        // Mirroring both ways equals a half turn and keeps the width and height.
        bitmap = bitmap.mirrored(true, true);
        break;
    case 3:
        bitmap = bitmap.transformed(QTransform().rotate(90));
        break;
    case 4:
        bitmap = bitmap.mirrored(true, false);
        break;
    // Only type 5 arrives here, because the check at the top has returned for everything outside 1
    // to 5.
    default:
        bitmap = bitmap.mirrored(false, true);
        break;
    }
    if (bitmap.format() != format)
        bitmap = bitmap.convertToFormat(format);
}

QString PictureToText(const TPicture& picture) {
    return picture.IsEmpty() ? QString() : PackBytes(picture.Data());
}

void TextToPicture(TPicture& picture, const QString& text, const QString& fileType) {
    picture.Clear();
    try {
        // A false result needs no handling, as the picture is already empty.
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
