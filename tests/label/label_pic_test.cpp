/*
 * Checks label pictures from loading to paper, for raster files and SVG alike. Small helpers make
 * a half-black picture, encode it and write it to a temporary directory, from where the element
 * loads it. The first tests follow the bytes through the label file and through failed loads. The
 * next ones look at turning, proportions and the bitmaps made for the design view and the printer.
 * The fixture at the end prints single pictures on a page capture and compares the ink with the
 * box worked out from the element's edges.
 */
#include "label/elements/label_pic.h"

#include "common/test_support.h"
#include "label/document/label_print.h"
#include "label/elements/rotate_in_box.h"
#include "label/foundation/log.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "platform/round.h"
#include "text_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zlib.h>

namespace zentrik {
namespace {

using test::Contains;
using test::InkBounds;

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// A 40 x 20 picture: black left half, white right half.
QImage HalfBlack() {
    QImage image(40, 20, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled, so the white half has to be painted
    // too.
    image.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Encodes in memory, so a test can write the bytes to a file and later compare what the label
// returns with the very same array.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Holds what an XML round trip easily alters: CRLF line ends, which a reader turns into LF,
// non-ASCII text, and & and < inside a comment. The rectangle covers the left half of 40 x 20, so
// the ink checks for HalfBlack fit this picture as well.
const QByteArray
    kSvg("<?xml version=\"1.0\"?>\r\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
         "height=\"20\">\r\n  <!-- 条码 & < -->\r\n  <rect width=\"20\" height=\"20\"/>\r\n</svg>");

// Returns the path so that it can be passed straight to a loader. The file is closed when the
// function returns, so its bytes are complete by then. The check is an EXPECT because ASSERT
// macros need a function returning void.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The picture as a stranger's program finds it in a label file: an XML reader's text of the first
// "Image" element, its Base64 decoded and its zlib stream inflated.
QByteArray StoredPictureBytes(const QString& fileName, int expectedSize) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Image")) {
            const QByteArray packed = QByteArray::fromBase64(xml.readElementText().toLatin1());
            // The 16 spare bytes let a slightly longer result show up in the caller's comparison
            // instead of only as a full buffer.
            QByteArray bytes(expectedSize + 16, '\0');
            uLongf size = uLongf(bytes.size());
            // The size goes in as the buffer's capacity and comes back as the inflated length.
            // uncompress wants the zlib header first, so data with the length prefix that
            // qCompress adds would fail here.
            EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size,
                                 reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size())),
                      Z_OK);
            return bytes.left(qsizetype(size));
        }
    }
    // Reached only when no Image element was found. ADD_FAILURE does not leave the function, so an
    // empty array follows.
    ADD_FAILURE() << "no picture read: " << xml.errorString().toStdString();
    return {};
}

TEST(LabelPic, LabelFileKeepsThePictureBytes) {
    QTemporaryDir dir;
    const QByteArray png = Encoded(HalfBlack(), "png");
    const QByteArray jpeg = Encoded(HalfBlack(), "jpeg");
    struct Case {
        QString name;
        QByteArray bytes;
    };
    // The suffixes differ in case and spelling on purpose of the type check below: b.JPG must come
    // back as jpg, while c.jpeg stays jpeg.
    const Case cases[] = {{QStringLiteral("a.png"), png},
                          {QStringLiteral("b.JPG"), jpeg},
                          {QStringLiteral("c.jpeg"), jpeg},
                          {QStringLiteral("d.svg"), kSvg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TLabelPrint doc;
        auto pic = std::make_unique<TLabelPic>(&doc);
        ASSERT_TRUE(pic->LoadImageFromFile(WriteFile(dir, c.name, c.bytes)));
        pic->Angle = 1;
        pic->IsBlack = true;
        pic->IsJustShow = true;
        pic->SetPathPara(QStringLiteral("Logo"));
        pic->PathParaValue = QStringLiteral("/pictures/logo.png");
        doc.Items.push_back(std::move(pic));
        const QString labelFile = dir.filePath(QStringLiteral("label.zlt"));
        doc.SaveToFile(labelFile);

        TLabelPrint back;
        back.LoadFromFile(labelFile);
        ASSERT_EQ(back.Items.size(), 1u);
        const auto& p = dynamic_cast<const TLabelPic&>(*back.Items[0]);
        EXPECT_EQ(p.FileType, QFileInfo(c.name).suffix().toLower());
        EXPECT_EQ(p.Angle, 1);
        EXPECT_TRUE(p.IsBlack);
        EXPECT_TRUE(p.IsJustShow);
        EXPECT_EQ(p.PathPara(), "Logo");
        EXPECT_EQ(p.PathParaValue, "/pictures/logo.png");
        // An SVG comes back as its source text and a raster picture as its encoded bytes.
        // Comparing the bytes also shows that a JPEG is not compressed a second time, which would
        // change it.
        if (p.IsSvg()) {
            EXPECT_EQ(p.Svg().Source(), kSvg);
        } else {
            EXPECT_EQ(p.Picture().Data(), c.bytes);
            EXPECT_EQ(StoredPictureBytes(labelFile, int(c.bytes.size())), c.bytes);
        }
    }
}

TEST(LabelPic, PictureReadBackByItsBytesWhateverItsFileType) {
    // PNG data in a file named .jpg: the stored type says jpg, the first bytes say PNG.
    QTemporaryDir dir;
    const QByteArray png = Encoded(HalfBlack(), "png");
    TLabelPrint doc;
    auto pic = std::make_unique<TLabelPic>(&doc);
    ASSERT_TRUE(pic->LoadImageFromFile(WriteFile(dir, QStringLiteral("photo.jpg"), png)));
    EXPECT_EQ(pic->FileType, "jpg");
    doc.Items.push_back(std::move(pic));
    TLabelPrint back;
    back.LoadFromString(doc.SaveToString());
    const auto& p = dynamic_cast<const TLabelPic&>(*back.Items[0]);
    EXPECT_EQ(p.Picture().Data(), png);
    // Equal bytes alone would not show that they can be read; the size shows that they were
    // decoded as well.
    EXPECT_EQ(p.Picture().Size(), QSize(40, 20));
}

TEST(LabelPic, FailedLoadKeepsThePictureAndItsType) {
    QTemporaryDir dir;
    const QByteArray png = Encoded(HalfBlack(), "png");
    TLabelPrint doc;
    TLabelPic pic(&doc);
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("good.png"), png)));
    EXPECT_FALSE(pic.LoadImageFromFile(dir.filePath(QStringLiteral("missing.gif"))));
    // The data starts with the JPEG start marker, so recognising the first bytes is not enough to
    // accept it. The space after \xD8 matters: it ends the escape, and the b of "broken" would
    // otherwise be taken as a further hex digit.
    EXPECT_FALSE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("bad.jpg"), "\xFF\xD8 broken")));
    EXPECT_FALSE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("bad.svg"), "<svg")));
    EXPECT_EQ(pic.FileType, "png");
    EXPECT_EQ(pic.Picture().Data(), png);
    // A successful load of the other kind replaces the raster picture, which must then be empty.
    EXPECT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("good.svg"), kSvg)));
    EXPECT_EQ(pic.FileType, "svg");
    EXPECT_TRUE(pic.Picture().IsEmpty());
}

TEST(LabelPic, TurningExchangesTheSidesAndRendersTurned) {
    QTemporaryDir dir;
    TLabelPrint doc;
    TLabelPic pic(&doc);
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("p.png"), Encoded(HalfBlack(), "png"))));
    pic.SetWidth(Mm(40));
    pic.SetHeight(Mm(20));
    // Rotate2 steps the code up from 0 to 1 and exchanges width and height, while the top left
    // corner stays at 10, 10.
    pic.Rotate2();
    EXPECT_EQ(pic.Angle, 1);
    EXPECT_EQ(pic.ItemRect(), QRectF(10, 10, 20, 40));
    QImage bits;
    // The first argument is pixels per millimetre. The box is already turned, so the bitmap is 20
    // * 8 = 160 wide and 40 * 8 = 320 high.
    pic.GenBits(8, pic.Angle, bits);
    ASSERT_EQ(bits.size(), QSize(160, 320));
    // Upright the black half is on the left; a quarter turn counter-clockwise puts it below.
    EXPECT_EQ(qGray(bits.pixel(80, 300)), 0);
    EXPECT_EQ(qAlpha(bits.pixel(80, 20)), 0) << "white is transparent";
    // Rotate steps the other way, from 1 back to 0, and the next call wraps round to 3 instead of
    // going negative.
    pic.Rotate();
    EXPECT_EQ(pic.Angle, 0);
    EXPECT_EQ(pic.ItemRect(), QRectF(10, 10, 40, 20));
    pic.Rotate();
    EXPECT_EQ(pic.Angle, 3);
}

TEST(LabelPic, SyncSidesByThePicturesProportions) {
    QTemporaryDir dir;
    TLabelPrint doc;
    TLabelPic pic(&doc);
    // Without a picture there are no proportions to work from, so both calls throw and the 10 x 10
    // mm box stays as it was.
    EXPECT_THROW(pic.SyncWidth(), EConvertError);
    EXPECT_THROW(pic.SyncHeight(), EConvertError);
    EXPECT_EQ(pic.ItemRect(), QRectF(10, 10, 10, 10));
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("p.svg"), kSvg)));
    // The picture is 40 x 20, twice as wide as high. A height of 10 mm gives a width of 20, and
    // later a width of 7 gives a height of 3.5.
    pic.SyncWidth();
    EXPECT_EQ(pic.Width(), Mm(20));
    pic.SetWidth(Mm(7));
    pic.SyncHeight();
    EXPECT_EQ(pic.Height(), Mm(3.5));
}

TEST(LabelPic, BlackAndWhiteAndTransparentWhite) {
    QTemporaryDir dir;
    QImage grey(10, 10, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    TLabelPrint doc;
    TLabelPic pic(&doc);
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("g.png"), Encoded(grey, "png"))));
    pic.IsBlack = true;
    QImage bits;
    pic.GenBits(4, 0, bits);
    // qRgb sets full alpha, so this asks for a pixel that is opaque as well as black. The source
    // grey of 100 would fail it if the switch had no effect.
    EXPECT_EQ(bits.pixel(5, 5), qRgb(0, 0, 0));

    // Drawn over a black area, the picture's white leaves it black.
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("h.png"), Encoded(HalfBlack(), "png"))));
    pic.IsBlack = false;
    QImage canvasImage = MakeBitmap(300, 300, clBlack);
    TCanvas canvas(canvasImage);
    pic.DrawSelf(canvas, Mm(0), Mm(0), 1, false);
    EXPECT_EQ(canvasImage.pixel(150, 150), qRgb(0, 0, 0));
}

TEST(LabelPic, DocumentRendersThePictureBitmaps) {
    QTemporaryDir dir;
    // The bitmaps for printing are made at the printer's resolution, so a capture with a known 300
    // dpi stands in for a real device.
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("bits capture"), 300, 300);
    Printer().InstallCapture(capture);
    TLabelPrint doc;
    doc.DPI = 254;
    doc.RotateAngle = 1;
    doc.Items.push_back(std::make_unique<TLabelPic>(&doc));
    // The document owns the element from here on. The reference stays valid because the item lives
    // on the heap behind its pointer in the list.
    auto& pic = static_cast<TLabelPic&>(*doc.Items.back());
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("p.png"), Encoded(HalfBlack(), "png"))));
    pic.SetWidth(Mm(20));
    pic.Angle = 1;
    // The design bitmaps follow the picture's own code only; the label's RotateAngle of 1 must not
    // show in them.
    doc.UpdatePicBits();
    // 10 pixels a millimetre; drawn upright into 100 x 200 and turned into the 20 x 10 mm box.
    EXPECT_EQ(pic.Bits().size(), QSize(200, 100));
    EXPECT_EQ(qGray(pic.Bits().pixel(100, 80)), 0) << "a quarter turn puts the black half below";
    EXPECT_EQ(qAlpha(pic.Bits().pixel(100, 20)), 0);
    // At 11.81 dots per millimetre, 20 x 10 mm becomes 236 x 118. The codes add up to 1 + 1 = 2,
    // so the sides are not exchanged.
    doc.UpdatePicBitsP(MmToPrinterX(1));
    // 300 dpi, turned by the picture's and the label's codes together (a half turn).
    EXPECT_EQ(pic.BitsP().size(), QSize(236, 118));
    EXPECT_EQ(qGray(pic.BitsP().pixel(200, 60)), 0) << "the black half is on the right";
    Printer().RemoveCapture(capture);
}

TEST(LabelPic, LoadedLabelHasItsDesignBitmapsReady) {
    QTemporaryDir dir;
    TLabelPrint saved;
    saved.DPI = 254;
    saved.Items.push_back(std::make_unique<TLabelPic>(&saved));
    auto& pic = static_cast<TLabelPic&>(*saved.Items.back());
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("p.png"), Encoded(HalfBlack(), "png"))));
    const QString file = dir.filePath(QStringLiteral("pic.zlt"));
    saved.SaveToFile(file);

    TLabelPrint loaded;
    // Loading has to render the bitmaps itself, since nothing here calls UpdatePicBits.
    loaded.LoadFromFile(file);
    const auto& back = static_cast<const TLabelPic&>(*loaded.Items.front());
    // 10 mm square at 10 pixels a millimetre, before anything draws it.
    EXPECT_EQ(back.Bits().size(), QSize(100, 100));
    // Column 20 of 100 lies in the left half, which is the black one.
    EXPECT_EQ(qGray(back.Bits().pixel(20, 50)), 0);
}

// The picture printed alone on a 300-dpi page capture.
class PrintedPicture : public ::testing::Test {
protected:
    // The capture goes in before the paper is set and before a document begins. The global log is
    // pointed at the fixture's own, so messages written while printing land in the temporary
    // directory.
    void SetUp() override {
        capture = std::make_shared<TPageCapture>(QStringLiteral("picture capture"), 300, 300);
        Printer().InstallCapture(capture);
        SetPrinterPaper(800, 800, 1);
        doc.PaperWidth = Mm(60);
        doc.PaperHeight = Mm(40);
        previousLog = gLog;
        gLog = &log;
    }
    // The log is a member of the fixture, so the global pointer must be put back before the
    // fixture is destroyed or it would dangle. GoogleTest runs this after a failed ASSERT too.
    void TearDown() override {
        gLog = previousLog;
        Printer().RemoveCapture(capture);
    }

    // Prints one document and returns its last page. Pages are read from the back, so a test may
    // print several times on the same capture. The method table is indexed by the angle code, 0 to
    // 3.
    QImage Print(TLabelPic& pic, int angle) {
        Printer().BeginDoc();
        const double d = MmToPrinterX(1);
        using PrintFn = void (TLabelPic::*)(TCanvas&, Length, Length, double, double);
        const PrintFn fns[] = {&TLabelPic::PrintSelf, &TLabelPic::PrintSelf90, &TLabelPic::PrintSelf180,
                               &TLabelPic::PrintSelf270};
        (pic.*fns[angle])(Printer().Canvas(), Mm(2), Mm(3), d, d);
        Printer().EndDoc();
        return capture->Pages().back();
    }
    // The expected box, worked out from 300 dpi without asking the printer. The offsets of 2 and 3
    // mm and the 60 x 40 mm label must match those in Print and SetUp, or the two boxes no longer
    // correspond.
    TRect Box(const TLabelPic& pic, int angle) const {
        const double d = 300 / 25.4;
        TRect box{ToPixel(d, pic.Left, Mm(2)), ToPixel(d, pic.Top, Mm(3)), ToPixel(d, pic.Right, Mm(2)),
                  ToPixel(d, pic.Bottom, Mm(3))};
        RotateRectInBox(box, int(Round(d * 60)), int(Round(d * 40)), angle);
        return box;
    }
    // An unreadable log gives an empty text, so a search for a message fails as an ordinary check.
    QString LogText() const {
        QFile file(log.GetFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Must stay above the log, whose path is built from it. Members are destroyed in reverse
    // order, so the log goes before its directory is removed.
    QTemporaryDir dir;
    TLog log{dir.filePath(QStringLiteral("Log"))};
    TLog* previousLog = nullptr;
    std::shared_ptr<TPageCapture> capture;
    TLabelPrint doc;
};

TEST_F(PrintedPicture, PrintsTurnedInItsBox) {
    for (const char* format : {"png", "svg"}) {
        TLabelPic pic(&doc);
        const bool svg = QByteArray(format) == "svg";
        ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("p.%1").arg(QLatin1String(format)),
                                                    svg ? kSvg : Encoded(HalfBlack(), "png"))));
        // 20 x 10 mm keeps the picture's 2:1 proportions. Upright at 300 dpi the box is about 236
        // x 118 dots, so half of it is about 13900 and the tolerance 472.
        pic.SetWidth(Mm(20));
        pic.SetHeight(Mm(10));
        for (int angle = 0; angle < 4; ++angle) {
            SCOPED_TRACE(::testing::Message() << format << " angle " << angle);
            const TRect box = Box(pic, angle);
            const TRect ink = InkBounds(Print(pic, angle));
            EXPECT_TRUE(Contains(box, ink));
            // The black half of the picture fills half the box.
            EXPECT_NEAR(double(ink.Width()) * ink.Height(), box.Width() * box.Height() / 2.0,
                        box.Width() * 2.0);
        }
    }
}

TEST_F(PrintedPicture, ShownOnlyInTheDesignView) {
    TLabelPic pic(&doc);
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("p.png"), Encoded(HalfBlack(), "png"))));
    pic.IsJustShow = true;
    // The page itself is still produced, as Print returns it, but it must carry no ink.
    EXPECT_EQ(InkBounds(Print(pic, 0)).Width(), 0);
    QImage design = MakeBitmap(500, 500);
    TCanvas canvas(design);
    pic.DrawSelf(canvas, Mm(0), Mm(0), 1, false);
    EXPECT_GT(InkBounds(design).Width(), 0);
}

TEST_F(PrintedPicture, PathParameterLoadsThePictureAtPrintTime) {
    TLabelPic pic(&doc);
    ASSERT_TRUE(pic.LoadImageFromFile(WriteFile(dir, QStringLiteral("first.svg"), kSvg)));
    pic.SetWidth(Mm(20));
    pic.SetHeight(Mm(10));
    // The element stores only the parameter's name. The value is looked up in the document's list
    // at each print, which is why changing it between two prints is enough.
    pic.SetPathPara(QStringLiteral("Logo"));
    doc.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Logo"), QString(), 0));

    // A parameter naming a missing file prints the picture loaded before and says so in the log.
    doc.Paras[0]->Value = dir.filePath(QStringLiteral("missing.png"));
    // Printing tries to load the file. The failed load leaves the SVG and its type in place, so
    // there is still ink.
    const TRect before = InkBounds(Print(pic, 0));
    EXPECT_GT(before.Width(), 0);
    EXPECT_EQ(pic.FileType, "svg");
    // Tied to the exact wording of the log message, which says that the image file does not exist.
    EXPECT_TRUE(LogText().contains(QStringLiteral("该图像文件不存在")));

    // A black square replaces the picture with the next label.
    QImage square(10, 10, QImage::Format_RGB32);
    square.fill(Qt::black);
    doc.Paras[0]->Value = WriteFile(dir, QStringLiteral("square.png"), Encoded(square, "png"));
    const TRect after = InkBounds(Print(pic, 0));
    EXPECT_EQ(pic.PathParaValue, doc.Paras[0]->Value);
    EXPECT_EQ(pic.FileType, "png");
    // The square picture is stretched over the whole 20 x 10 mm box. Being black all over, its ink
    // must match the box exactly, with no tolerance.
    EXPECT_EQ(after, Box(pic, 0));
}

} // namespace
} // namespace zentrik
