/*
 * Checks how pictures are recognised, kept, packed as text, drawn and turned. The tests make small
 * images in memory, load their encoded bytes and compare either those bytes or single pixels of a
 * drawing on a white ground. The rule behind many of them is that a picture keeps its original
 * bytes, so that packing and unpacking return them unchanged. Metafiles come from the program's
 * own writer, and SVG has a type of its own that keeps the source text.
 */
#include "label/foundation/picture.h"

#include "label/foundation/file_routines.h"
#include "platform/emf_writer.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <zlib.h>

namespace zentrik {
namespace {

// A 4 x 2 picture: left half red, right half blue.
QImage TwoColourImage() {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// The CRLF line ends are part of the check, because the source text must come back byte for byte.
const char* const kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">\r\n"
                         "  <rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/>\r\n"
                         "</svg>\r\n";

// The white ground lets a test tell what the picture painted from what it left alone. The picture
// is stretched to the whole w x h area.
QImage Rendered(const TPicture& picture, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.Draw(painter, QRect(0, 0, w, h));
    return image;
}

TEST(Picture, FormatsReadByTheirFirstBytesWhateverTheFileType) {
    struct Case {
        const char* writerFormat;
        const char* fileType;
        const char* expected;
    };
    // Some file types contradict the bytes or are empty. The format reported must follow the
    // bytes: JPEG data declared as "png" is still "jpg".
    const Case cases[] = {
        {"png", "png", "png"},  {"jpeg", "jpg", "jpg"}, {"png", "jpg", "png"},
        {"jpeg", "png", "jpg"}, {"bmp", "", "bmp"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Encoded(TwoColourImage(), c.writerFormat);
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromData(bytes, QString::fromLatin1(c.fileType))) << c.writerFormat;
        EXPECT_EQ(picture.Format(), QString::fromLatin1(c.expected));
        EXPECT_EQ(picture.Size(), QSize(4, 2));
        EXPECT_EQ(picture.Data(), bytes);
    }
}

// A 1 x 1 GIF of one black pixel (the image writer has no GIF encoder).
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,"
                      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                      "D\x01\x00;",
                      35);

TEST(Picture, GifReadAndDrawn) {
    TPicture picture;
    // The data is a GIF but is declared as jpg, so the first bytes have to win here too.
    ASSERT_TRUE(picture.LoadFromData(kGif, QStringLiteral("jpg")));
    EXPECT_EQ(picture.Format(), "gif");
    EXPECT_EQ(picture.Size(), QSize(1, 1));
    // The single black pixel is stretched over 3 x 3, so the centre of the drawing must be black.
    EXPECT_EQ(Rendered(picture, 3, 3).pixel(1, 1), qRgb(0, 0, 0));
    TPicture back;
    TextToPicture(back, PictureToText(picture), QStringLiteral("gif"));
    EXPECT_EQ(back.Data(), kGif);
}

TEST(Picture, UnreadableDataKeepsThePreviousPicture) {
    TPicture picture;
    const QByteArray png = Encoded(TwoColourImage(), "png");
    ASSERT_TRUE(picture.LoadFromData(png, QStringLiteral("png")));
    EXPECT_FALSE(picture.LoadFromData("not a picture", QStringLiteral("png")));
    // The first 30 bytes still hold the PNG signature but end inside its header chunk, so the
    // format is recognised and reading fails afterwards.
    EXPECT_FALSE(picture.LoadFromData(png.left(30), QStringLiteral("png")));
    EXPECT_FALSE(picture.LoadFromData(QByteArray(), QStringLiteral("bmp")));
    EXPECT_EQ(picture.Data(), png);
    EXPECT_EQ(picture.Format(), "png");
}

TEST(Picture, TextFormKeepsTheOriginalBytes) {
    for (const char* format : {"png", "jpeg", "bmp"}) {
        const QByteArray bytes = Encoded(TwoColourImage(), format);
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromData(bytes, QString::fromLatin1(format)));
        const QString text = PictureToText(picture);
        // A stranger's reader: Base64 lines of 76 characters, then a plain zlib stream.
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            EXPECT_LE(line.size(), 76);
        // Decoding Base64 with Qt's default options skips the line breaks, so the text needs no
        // joining first.
        const QByteArray packed = QByteArray::fromBase64(text.toLatin1());
        // The 16 spare bytes leave room for a result that is too long, which would then show up as
        // a difference. On return, size holds the true length.
        QByteArray unpacked(bytes.size() + 16, '\0');
        uLongf size = uLongf(unpacked.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                             reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size())),
                  Z_OK);
        EXPECT_EQ(unpacked.left(qsizetype(size)), bytes);

        TPicture back;
        // The stored file type may name another format: the first bytes decide.
        TextToPicture(back, text, QStringLiteral("bmp"));
        EXPECT_EQ(back.Data(), bytes) << format;
        EXPECT_EQ(back.Size(), QSize(4, 2));
    }
}

TEST(Picture, GarbledTextLeavesThePictureEmpty) {
    TPicture picture;
    ASSERT_TRUE(picture.LoadFromData(Encoded(TwoColourImage(), "png"), QStringLiteral("png")));
    // The cases are text that is not Base64, well-packed bytes that are no picture, and no text at
    // all. Unlike LoadFromData, which keeps the old picture on failure, TextToPicture must leave
    // an empty one.
    for (const QString& text : {QStringLiteral("@@@"), PackBytes("no picture"), QString()}) {
        TextToPicture(picture, text, QStringLiteral("png"));
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(picture.Size(), QSize());
    }
}

TEST(Picture, OwnMetafilesAreDrawn) {
    TEmfWriter emf(40, 20);
    const uint32_t pen = emf.CreatePen(clBlack, 1);
    const uint32_t brush = emf.CreateBrush(clBlack);
    emf.SelectObject(pen);
    emf.SelectObject(brush);
    emf.Ellipse(0, 0, 20, 20);
    // The stock brush takes the place of the black one before that is deleted, since a metafile
    // should not delete an object that is still selected. The pen stays selected for both
    // ellipses.
    emf.SelectObject(TEmfWriter::WhiteBrush);
    emf.DeleteObject(brush);
    emf.Ellipse(20, 0, 40, 20);
    TPicture picture;
    ASSERT_TRUE(picture.LoadFromData(emf.Bytes(), QStringLiteral("emf")));
    EXPECT_EQ(picture.Format(), "emf");
    EXPECT_EQ(picture.Size(), QSize(40, 20));

    // The drawing is twice the size of the 40 x 20 metafile, so the centres (10, 10) and (30, 10)
    // fall on (20, 20) and (60, 20). The top of the second ellipse falls on (60, 0), and the
    // corner (1, 1) lies outside the first.
    const QImage image = Rendered(picture, 80, 40);
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0)) << "filled with the black brush";
    EXPECT_EQ(image.pixel(60, 20), qRgb(255, 255, 255)) << "filled with the white stock brush";
    EXPECT_EQ(image.pixel(60, 0), qRgb(0, 0, 0)) << "outlined with the pen";
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));

    // Cutting 20 bytes off leaves the metafile without its proper end, and such data must be
    // refused rather than drawn in part.
    QByteArray truncated = emf.Bytes();
    truncated.chop(20);
    EXPECT_FALSE(TPicture().LoadFromData(truncated, QStringLiteral("emf")));
}

TEST(Picture, RotateBitmapTypes) {
    // Left pixel red, right pixel blue.
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 0, 255));
    const QRgb r = qRgb(255, 0, 0), b = qRgb(0, 0, 255);
    struct Case {
        int type;
        QSize size;
        std::vector<QRgb> pixels; // row by row
    };
    // Type 1 puts the right pixel on top, a quarter turn to the left, and type 3 puts the left one
    // on top, a quarter turn to the right. Types 2 and 4 both swap the pixels, and types 0 and 5
    // both leave them, because a half turn and a sideways mirror look the same in a picture of one
    // row.
    const Case cases[] = {
        {0, {2, 1}, {r, b}}, {1, {1, 2}, {b, r}}, {2, {2, 1}, {b, r}},
        {3, {1, 2}, {r, b}}, {4, {2, 1}, {b, r}}, {5, {2, 1}, {r, b}},
    };
    for (const Case& c : cases) {
        // RotateBitmap changes the image it is given, so each case starts from a copy.
        QImage image = source;
        RotateBitmap(image, c.type);
        ASSERT_EQ(image.size(), c.size) << c.type;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        std::vector<QRgb> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels.push_back(image.pixel(x, y));
        EXPECT_EQ(pixels, c.pixels) << c.type;
    }
}

TEST(Picture, SvgKeepsItsSourceText) {
    TSvgPicture svg;
    SetSvgText(svg, QString::fromUtf8(kSvg));
    ASSERT_FALSE(svg.IsEmpty());
    EXPECT_EQ(GetSvgText(svg).toUtf8(), QByteArray(kSvg));
    EXPECT_EQ(svg.Size(), QSize(20, 10));

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.Draw(painter, QRect(0, 0, 40, 40));
    painter.end();
    // The 20 x 10 drawing is stretched by 2 across and by 4 down, so the black rectangle covers
    // the left half to the bottom. With the ratio kept it would be only 20 pixels high and could
    // not fill both ends of the area, and row 35 would stay white if it were placed at the top or
    // centred.
    EXPECT_EQ(image.pixel(10, 35), qRgb(0, 0, 0)) << "stretched without keeping the aspect ratio";
    EXPECT_EQ(image.pixel(30, 35), qRgb(255, 255, 255));

    // Text that cannot be read as SVG must empty the picture instead of leaving the earlier
    // drawing in place.
    SetSvgText(svg, QStringLiteral("<svg"));
    EXPECT_TRUE(svg.IsEmpty());
}

} // namespace
} // namespace zentrik
