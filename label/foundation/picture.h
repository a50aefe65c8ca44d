#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

namespace zentrik {

// A raster picture or metafile as a label keeps it: the bytes it was read from, never encoded
// again, so a label saved and reloaded holds the same picture file. The bytes' own first bytes
// decide how they are read; the file type only helps for formats without a clear signature.
class TPicture {
public:
    bool IsEmpty() const { return data_.isEmpty(); }
    const QByteArray& Data() const { return data_; }
    // "jpg", "png", "gif", "bmp", "emf" or another format the image reader knows.
    const QString& Format() const { return format_; }
    // Pixels of the image; a metafile's frame in pixels of the 96-dpi reference screen.
    QSize Size() const { return size_; }

    // Takes the bytes when they read as a picture; otherwise returns false and keeps the current
    // picture.
    bool LoadFromData(const QByteArray& bytes, const QString& fileType);
    void Clear();
    // Stretches the picture over the target rectangle.
    void Draw(QPainter& painter, const QRect& target) const;

private:
    QByteArray data_;
    QString format_;
    QSize size_;
    QImage image_;
};

// An SVG picture kept as its source text.
class TSvgPicture {
public:
    bool IsEmpty() const { return source_.isEmpty(); }
    const QByteArray& Source() const { return source_; }
    // The width and height the document gives itself.
    QSize Size() const { return size_; }

    // Takes UTF-8 SVG source when it parses; otherwise returns false and keeps the current picture.
    bool LoadFromData(const QByteArray& source);
    void Clear();
    // Paints the picture over the target rectangle without keeping its aspect ratio.
    void Draw(QPainter& painter, const QRect& target) const;

private:
    QByteArray source_;
    QSize size_;
};

// The picture format the bytes show by their first bytes ("jpg", "png", "gif", "bmp", "emf"), or
// an empty text when they show none of these.
QString DetectPictureFormat(const QByteArray& bytes);

// Turns (1 to 3: quarter turns counter-clockwise) or mirrors (4 left to right, 5 top to bottom)
// the bitmap in place; 0 and other types leave it unchanged.
void RotateBitmap(QImage& bitmap, int type);

// The text form of a raster picture in label files: its bytes packed as zlib and Base64 lines.
QString PictureToText(const TPicture& picture);
// Rebuilds the picture from its text form; any failure leaves the picture empty.
void TextToPicture(TPicture& picture, const QString& text, const QString& fileType);
QString GetSvgText(const TSvgPicture& svg);
// Any failure leaves the SVG picture empty.
void SetSvgText(TSvgPicture& svg, const QString& text);

} // namespace zentrik
