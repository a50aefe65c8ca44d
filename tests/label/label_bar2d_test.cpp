/*
 * Exercises the two-dimensional barcode element for QR, Data Matrix and PDF417: sizing, content
 * checks, file storage, drawing and printing. Text and options set on the element are encoded once
 * and used by the content check, the view and the print alike. The view answers unusable content
 * with a red message, whereas printing throws; a successful print also saves a picture of the
 * symbol through the global log. Tests that print therefore put a log of their own in gLog and
 * restore the previous one, and the last fixture reads printed pages back with independent
 * decoders.
 */
#include "label/elements/label_bar2d.h"

#include "common/pdf417_reader.h"
#include "common/test_support.h"
#include "label/document/label_print.h"
#include "label/elements/rotate_in_box.h"
#include "label/elements/symbol_picture.h"
#include "label/foundation/log.h"
#include "label/foundation/picture.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QDir>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

namespace zentrik {
namespace {

using test::DmtxDecode;
using test::ZbarDecode;

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// Red pixels: the colour of the element's messages.
int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The limits leave out black bars, the white ground and pale edges of smoothed
            // letters: a pixel halfway between red and white, about 255,128,128, does not count.
            n += qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    return n;
}

// A log in a temporary folder with a clock that stands still, as gLog for the test's lifetime.
class FrozenLog {
public:
    FrozenLog() : log_(dir_.path(), [] { return QDateTime(QDate(2026, 12, 12), QTime(15, 30, 1, 234)); }) {
        // The constructor remembers the log it displaces, so such objects can be nested as long as
        // they end in reverse order, which scopes ensure.
        previous_ = gLog;
        gLog = &log_;
    }
    // The pointer is put back before the members are destroyed, so gLog does not refer to a dead
    // log.
    ~FrozenLog() { gLog = previous_; }
    QStringList BmpFiles() const {
        return QDir(dir_.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    }
    QString Path() const { return dir_.path(); }

private:
    // The folder has to be declared before the log, since members are built in this order and the
    // log is constructed from the folder's path. On the way out the log goes first and the folder
    // is deleted after it.
    QTemporaryDir dir_;
    TLog log_;
    TLog* previous_ = nullptr;
};

// The smallest QR symbol has 21 modules a side, so at 4 pixels each the element's own bitmap is 84
// by 84. That size comes from the options, not from the 10 mm box into which the symbol is drawn.
TEST(LabelBar2D, NewElementIsASmallQrCodeOfTenDigits) {
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    EXPECT_EQ(bar.BarcodeType, TBarcode2DType::bcCodeQR);
    EXPECT_EQ(bar.Text(), "1234567890");
    EXPECT_EQ(bar.QREncoding, qrUTF8NoBOM);
    EXPECT_EQ(bar.QRErrorLevels, ecL);
    EXPECT_EQ(bar.QRPixelSize, 4);
    EXPECT_EQ(bar.QRQuietZone, 0);
    EXPECT_EQ(bar.ItemRect(), QRectF(10, 10, 10, 10));

    QImage image = MakeBitmap(300, 300);
    {
        TCanvas canvas(image);
        bar.DrawSelf(canvas, Mm(5), Mm(5), 1, false);
    }
    // Version 1 at 4 pixels a module.
    EXPECT_EQ(bar.bit.size(), QSize(84, 84));
    EXPECT_EQ(ZbarDecode(image), QStringList{"1234567890"});
}

// The side being dragged keeps its fraction and the other one follows from the symbol's
// proportions in whole millimetres. The quarter steps add up on one element: 10.25 and 10.5 both
// give a height of 10, and 10.75 gives 11.
TEST(LabelBar2D, SizingKeepsTheSymbolsProportionsInWholeMillimetres) {
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    const std::pair<double, double> steps[] = {{10.25, 10}, {10.5, 10}, {10.75, 11}};
    for (const auto& [width, height] : steps) {
        bar.SizingRight_d(Mm(0.25), Mm(0));
        EXPECT_EQ(bar.Width(), Mm(width));
        EXPECT_EQ(bar.Height(), Mm(height));
    }
    // Taking 20 mm off a height of 11 would give -9; the limit of 1 mm holds and the width follows
    // it.
    bar.SizingBottom_d(Mm(0), Mm(-20));
    EXPECT_EQ(bar.Height(), Mm(1)) << "kept 1 mm high";
    EXPECT_EQ(bar.Width(), Mm(1));

    // From a box of 20 by 10 mm a square symbol keeps the shorter side, so the box shrinks and
    // does not grow.
    bar.Right = bar.Left + Mm(20);
    bar.Bottom = bar.Top + Mm(10);
    bar.AdjustWH();
    EXPECT_EQ(bar.ItemRect(), QRectF(10, 10, 10, 10));
    // AdjustWidth takes the height as given and AdjustHeight the width. The result is rounded,
    // 14.4 giving 14, while the side it was derived from is left alone.
    bar.SetHeight(Mm(14.4));
    bar.AdjustWidth();
    EXPECT_EQ(bar.Width(), Mm(14));
    bar.SetWidth(Mm(30));
    bar.AdjustHeight();
    EXPECT_EQ(bar.Height(), Mm(30));
}

// Empty text yields no PDF417 symbol and so no proportions to keep. The adjusting calls must then
// leave the 20 by 10 mm box unchanged, and a drag of 1 mm moves the right edge only, giving 21 by
// 10.
TEST(LabelBar2D, SizingAnUnencodableSymbolLeavesTheSizeAlone) {
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    bar.BarcodeType = TBarcode2DType::bcCodePDF417;
    bar.SetText(QString());
    bar.Right = bar.Left + Mm(20);
    bar.AdjustWH();
    bar.AdjustWidth();
    bar.AdjustHeight();
    bar.StopSizing();
    bar.SizingRight_d(Mm(1), Mm(0));
    EXPECT_EQ(bar.ItemRect(), QRectF(10, 10, 21, 10));
}

// Contents no symbology can take: each must show its message instead of a symbol, fail the
// content test and refuse to print.
struct BadContent {
    TBarcode2DType type;
    QString text;
};

// Apart from the empty one, these texts exceed what a single symbol holds; the largest QR code,
// for example, takes 2,953 bytes against the 8,000 letters here.
std::vector<BadContent> BadContents() {
    return {{TBarcode2DType::bcCodePDF417, QString(2000, QLatin1Char('\x7F'))},
            {TBarcode2DType::bcCodePDF417, QString()},
            {TBarcode2DType::bcCodeDataMatrix, QString(3200, QLatin1Char('A'))},
            {TBarcode2DType::bcCodeQR, QString(8000, QLatin1Char('x'))}};
}

TEST(LabelBar2D, EncodingFailuresShowAMessageAndRefuseToPrint) {
    FrozenLog log;
    TLabelPrint doc;
    for (const BadContent& c : BadContents()) {
        SCOPED_TRACE(int(c.type));
        TLabelBar2D bar(&doc);
        bar.BarcodeType = c.type;
        bar.SetText(c.text);
        // The larger box gives the message room, so its red pixels can be counted.
        bar.Right = bar.Left + Mm(40);
        bar.Bottom = bar.Top + Mm(40);
        EXPECT_FALSE(bar.CheckContent());
        EXPECT_FALSE(bar.ContentError().isEmpty());

        QImage image = MakeBitmap(600, 600);
        {
            TCanvas canvas(image);
            // Drawing has to survive content that cannot be encoded, because a user may be in the
            // middle of typing it; printing the same element below has to fail.
            EXPECT_NO_THROW(bar.DrawSelf(canvas, Mm(0), Mm(0), 1, false));
        }
        EXPECT_GT(RedPixels(image), 0);

        QImage page = MakeBitmap(600, 600);
        TCanvas canvas(page);
        EXPECT_THROW(bar.PrintSelf(canvas, Mm(0), Mm(0), 8, 8), Exception);
    }
    // The exception must come before the picture is saved, otherwise the log would show a symbol
    // that never reached the paper.
    EXPECT_TRUE(log.BmpFiles().isEmpty()) << "no picture of a symbol that was not printed";

    TLabelBar2D good(&doc);
    EXPECT_TRUE(good.CheckContent());
}

TEST(LabelBar2D, DocumentContentTestEncodesTheSymbols) {
    for (const BadContent& c : BadContents()) {
        TLabelPrint doc;
        doc.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("P"), QStringLiteral("fits"), 0));
        doc.Items.push_back(std::make_unique<TLabelBar2D>(&doc));
        auto& bar = static_cast<TLabelBar2D&>(*doc.Items.back());
        bar.BarcodeType = c.type;
        // The element refers to the parameter P, so its own text stays the same while the value to
        // encode changes with the document.
        bar.SetText(QStringLiteral("[#%P%#]"));
        // Despite its name, CheckBarcodeErr answers true when the symbols encode and false when
        // one does not.
        EXPECT_TRUE(doc.CheckBarcodeErr());
        doc.SetParaValue(QStringLiteral("P"), c.text);
        // A new parameter value reaches the elements through this call; the check that follows
        // works on the resolved text.
        doc.UpdateTextValue();
        EXPECT_FALSE(doc.CheckBarcodeErr()) << int(c.type);
    }
}

TEST(LabelBar2D, SymbolsPrintedInOneMillisecondKeepEveryPicture) {
    FrozenLog log;
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    QImage page = MakeBitmap(300, 300);
    TCanvas canvas(page);
    for (int i = 0; i < 3; ++i) {
        bar.SetText(QStringLiteral("label %1").arg(i));
        bar.PrintSelf(canvas, Mm(0), Mm(0), 8, 8);
    }
    // The first picture gets the plain name and the following ones -1 and -2. It is listed last
    // because a hyphen sorts before the dot of the extension.
    EXPECT_EQ(log.BmpFiles(), (QStringList{"BMP-2026-12-12-153001234-1.bmp", "BMP-2026-12-12-153001234-2.bmp",
                                           "BMP-2026-12-12-153001234.bmp"}));
    const QImage first(QDir(log.Path()).filePath(QStringLiteral("BMP-2026-12-12-153001234.bmp")));
    EXPECT_EQ(ZbarDecode(first), QStringList{"label 0"});
    // Reading the contents back shows that a later symbol took a new name and did not overwrite an
    // earlier file.
    EXPECT_EQ(ZbarDecode(QImage(QDir(log.Path()).filePath(QStringLiteral("BMP-2026-12-12-153001234-2.bmp")))),
              QStringList{"label 2"});
}

// The picture of a printed symbol as a stranger reads the file: a bottom-up BMP of one bit a
// pixel with black and white in its palette, which an image reader decodes from the file itself.
TEST(LabelBar2D, PrintedSymbolPictureIsATwoColourBmp) {
    FrozenLog log;
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    bar.SetText(QStringLiteral("picture of a label"));
    QImage page = MakeBitmap(300, 300);
    TCanvas canvas(page);
    bar.PrintSelf(canvas, Mm(0), Mm(0), 8, 8);
    ASSERT_EQ(log.BmpFiles().size(), 1);
    const QString path = QDir(log.Path()).filePath(log.BmpFiles().front());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The highest read below covers bytes 58 to 61, so 62 bytes are enough for the header checks
    // to stay inside the array.
    ASSERT_GE(bytes.size(), 62);
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const int side = 4 * 25; // version 2 at 4 pixels a module
    // A BMP row is padded to a multiple of four bytes: 100 pixels of one bit need 12.5 bytes, and
    // (100 + 31) / 32 * 4 gives 16.
    const int rowBytes = (side + 31) / 32 * 4;
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(u32(2), quint32(bytes.size()));
    // The pixels start at 62, after a file header of 14 bytes, an information header of 40 and two
    // palette entries of 4. With 16 * 100 = 1600 bytes of pixels the file has 1662.
    EXPECT_EQ(u32(10), 62u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), quint32(side));
    // A positive height is what makes the rows run bottom-up; a top-down file would hold a
    // negative number here.
    EXPECT_EQ(u32(22), quint32(side));
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 1);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), quint32(rowBytes * side));
    EXPECT_EQ(bytes.size(), 62 + rowBytes * side);
    // The fourth byte of a palette entry carries no colour and is masked off. Either order of
    // black and white is accepted, since the pixel bits are defined through the palette.
    const QList<quint32> palette{u32(54) & 0xFFFFFF, u32(58) & 0xFFFFFF};
    EXPECT_TRUE(palette == (QList<quint32>{0, 0xFFFFFF}) || palette == (QList<quint32>{0xFFFFFF, 0}));
    QProcess reader;
    // The zbarimg program must be installed where the test runs. It gets the file itself, so a
    // header that this project's own reader would tolerate can still fail here.
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.readAllStandardOutput().trimmed(), "picture of a label");
}

// Pictures of one or two colours take one bit a pixel, any other keeps its colours; each reads
// back as the picture it was.
TEST(LabelBar2D, SymbolPicturesReadBackUnchanged) {
    struct Case {
        QList<QRgb> colours;
        int bitsPerPixel;
    };
    // The number of different colours decides the format, not which colours they are: blue with
    // yellow still takes one bit a pixel, while adding red to black and white makes three and
    // needs 24.
    const Case cases[] = {
        {{qRgb(0, 0, 0), qRgb(255, 255, 255)}, 1},
        {{qRgb(255, 255, 255)}, 1},
        {{qRgb(0, 0, 128), qRgb(255, 255, 0)}, 1},
        {{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0)}, 24},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours.size());
        // A width of 37 is no multiple of 8 or 32, so both formats need padding: 8 bytes a row for
        // 5 bytes of bits, and 112 for 111 bytes of colours.
        QImage picture = MakeBitmap(37, 5);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, c.colours[(x * 7 + y * 3) % c.colours.size()]);
        // The same name is asked for in each turn, so the file actually written has to be taken
        // from the returned path.
        const QString path = SaveBmpUnique(picture, dir.filePath(QStringLiteral("picture.bmp")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(qFromLittleEndian<quint16>(file.readAll().constData() + 28), c.bitsPerPixel);
        // A file of one bit a pixel loads in another image format than the picture has, and images
        // of different formats do not compare pixel by pixel, hence the conversion.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), picture);
    }
}

TEST(LabelBar2D, UnwritableLogFolderFailsThePrint) {
    QTemporaryDir dir;
    // A plain file where the log folder should be: nothing can be written below it.
    QFile blocker(dir.filePath(QStringLiteral("Log")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLog log(blocker.fileName());
    TLog* previous = gLog;
    gLog = &log;
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    QImage page = MakeBitmap(300, 300);
    TCanvas canvas(page);
    // An EXPECT lets the test run on to the line that restores gLog. An ASSERT would return here
    // and leave the pointer on a log that no longer exists.
    EXPECT_THROW(bar.PrintSelf(canvas, Mm(0), Mm(0), 8, 8), EFileError);
    gLog = previous;
}

// The content check and the printing share one encoding: the symbol's module bitmap is the same
// object before and after the print, options set again included.
TEST(LabelBar2D, PrintingAfterTheContentCheckEncodesNothingAgain) {
    FrozenLog log;
    // Each symbology has its own encoder, so each one must show that it keeps its result.
    for (TBarcode2DType type :
         {TBarcode2DType::bcCodeQR, TBarcode2DType::bcCodeDataMatrix, TBarcode2DType::bcCodePDF417}) {
        TLabelPrint doc;
        TLabelBar2D bar(&doc);
        bar.BarcodeType = type;
        bar.QRErrorLevels = 2;
        bar.SetText(QStringLiteral("once per label"));
        ASSERT_TRUE(bar.ContentError().isEmpty());
        // The address of the data identifies the encoding, as constData does not detach the array;
        // equal contents alone would not reveal a second encoding.
        const char* modules = bar.ObjBarcode->Barcode2DBaseObj()->Image().constData();
        QImage page = MakeBitmap(300, 300);
        TCanvas canvas(page);
        bar.PrintSelf(canvas, Mm(0), Mm(0), 8, 8);
        EXPECT_EQ(bar.ObjBarcode->Barcode2DBaseObj()->Image().constData(), modules) << int(type);
    }
}

TEST(LabelBar2D, CheckFieldStoresTheValueItPrints) {
    FrozenLog log;
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    bar.IsCheckField = true;
    bar.SetText(QStringLiteral("checked"));
    QImage page = MakeBitmap(300, 300);
    TCanvas canvas(page);
    bar.PrintSelf(canvas, Mm(0), Mm(0), 8, 8);
    EXPECT_EQ(doc.CheckItemStr, "checked");
    // The copy keeps the text but not the role of check field, so duplicating an element does not
    // add a second one to the label.
    const auto copy = bar.Copy();
    EXPECT_FALSE(dynamic_cast<TLabelBar2D&>(*copy).IsCheckField);
    EXPECT_EQ(copy->Text(), "checked");
}

TEST(LabelBar2D, LabelFileKeepsEveryOption) {
    TLabelPrint doc;
    auto bar = std::make_unique<TLabelBar2D>(&doc);
    bar->BarcodeType = TBarcode2DType::bcCodeDataMatrix;
    bar->Rotation = 3;
    bar->IsCheckField = true;
    // The placeholder has to come back as typed: the file keeps the reference and not a resolved
    // value. The Chinese characters test the encoding on the way through.
    bar->SetText(QStringLiteral("[#%Code%#] 条码"));
    bar->QREncoding = qrISO88591;
    bar->QRQuietZone = 2;
    bar->QRErrorLevels = ecH;
    bar->QRPixelSize = 6;
    bar->DMPixelSize = 5;
    bar->DMSymbolSize = 7;
    bar->DMEncoding = 2;
    bar->DMCodePage = 936;
    bar->PDFErrorCorrection = 4;
    bar->PDFColumns = 5;
    bar->PDFRows = 12;
    bar->PDFAspectRatio = 0.75;
    bar->PDFPixelHeight = 9;
    bar->PDFCodePage = 1252;
    bar->PDFPixelWidth = 3;
    bar->PDFCompactionMode = 2;
    doc.Items.push_back(std::move(bar));
    const QString text = doc.SaveToString();
    // The ratio is written with a point as the decimal separator, whatever separator is accepted
    // when reading.
    EXPECT_TRUE(text.contains(QStringLiteral("<PDFAspectRatio>0.75</PDFAspectRatio>")));

    TLabelPrint back;
    back.LoadFromString(text);
    ASSERT_EQ(back.Items.size(), 1u);
    const auto& b = dynamic_cast<const TLabelBar2D&>(*back.Items[0]);
    EXPECT_EQ(b.BarcodeType, TBarcode2DType::bcCodeDataMatrix);
    EXPECT_EQ(b.Rotation, 3);
    EXPECT_TRUE(b.IsCheckField);
    EXPECT_EQ(b.Text(), QStringLiteral("[#%Code%#] 条码"));
    // Comparing the numbers as one list prints the whole set on a failure, which shows at once
    // when two options were swapped. The order has to match the expected list below.
    const std::vector<int> options{
        b.QREncoding,   b.QRQuietZone,    b.QRErrorLevels, b.QRPixelSize,        b.DMPixelSize,
        b.DMSymbolSize, b.DMEncoding,     b.DMCodePage,    b.PDFErrorCorrection, b.PDFColumns,
        b.PDFRows,      b.PDFPixelHeight, b.PDFCodePage,   b.PDFPixelWidth,      b.PDFCompactionMode};
    EXPECT_EQ(options, (std::vector<int>{qrISO88591, 2, ecH, 6, 5, 7, 2, 936, 4, 5, 12, 9, 1252, 3, 2}));
    EXPECT_EQ(b.PDFAspectRatio, 0.75);
}

TEST(LabelBar2D, MissingOrGarbledChildrenReadTheirDefaults) {
    TLabelPrint doc;
    // The node mixes three situations: children that are absent, a number that is a word, and a
    // ratio with a comma. Garbled text falls back to the default just as absence does, so "big"
    // gives a pixel size of 4.
    doc.LoadFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><LablePrint><Items>"
                                      "<TLabelBar2D><Name>B</Name><Left>1</Left><Top>2</Top><Width>10</Width>"
                                      "<Height>10</Height><Text>x</Text><QRPixelSize>big</QRPixelSize>"
                                      "<PDFAspectRatio>0,25</PDFAspectRatio></TLabelBar2D>"
                                      "</Items></LablePrint>"));
    ASSERT_EQ(doc.Items.size(), 1u);
    const auto& b = dynamic_cast<const TLabelBar2D&>(*doc.Items[0]);
    EXPECT_EQ(b.BarcodeType, TBarcode2DType::bcCodePDF417) << "a stored element without a type is PDF417";
    EXPECT_EQ(b.QRPixelSize, 4);
    EXPECT_EQ(b.QREncoding, qrUTF8NoBOM);
    EXPECT_EQ(b.DMCodePage, 1251);
    EXPECT_EQ(b.PDFCodePage, 437);
    EXPECT_EQ(b.PDFPixelHeight, 8);
    EXPECT_EQ(b.PDFAspectRatio, 0.25) << "a comma as the decimal separator reads";

    // Qt's number parsing accepts "nan" and "inf" as valid doubles, so a successful conversion is
    // not enough; the value must also be finite, or the default of 0.5 applies.
    for (const char* ratio : {"nan", "inf", "x"}) {
        TLabelPrint other;
        other.LoadFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><LablePrint><Items>"
                                            "<TLabelBar2D><PDFAspectRatio>%1</PDFAspectRatio></TLabelBar2D>"
                                            "</Items></LablePrint>")
                                 .arg(QLatin1String(ratio)));
        EXPECT_EQ(dynamic_cast<const TLabelBar2D&>(*other.Items.at(0)).PDFAspectRatio, 0.5) << ratio;
    }
}

TEST(LabelBar2D, SwitchingTheSymbologyKeepsTheOthersOptions) {
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    bar.QRPixelSize = 6;
    bar.BarcodeType = TBarcode2DType::bcCodeDataMatrix;
    bar.DMPixelSize = 3;
    // The options live in the element, and SetBarProp hands those of the current symbology to the
    // encoder object. It has to be called after each change of type or option for the properties
    // read below to be current.
    bar.SetBarProp();
    bar.BarcodeType = TBarcode2DType::bcCodeQR;
    bar.SetBarProp();
    // The cast throws if the properties still belong to the other symbology, so both the switch
    // and the value are checked.
    EXPECT_EQ(dynamic_cast<TQRProperties&>(*bar.ObjBarcode->BarProperties()).PixelSize(), 6);
    bar.BarcodeType = TBarcode2DType::bcCodeDataMatrix;
    bar.SetBarProp();
    EXPECT_EQ(dynamic_cast<TDataMatrixProperties&>(*bar.ObjBarcode->BarProperties()).PixelSize(), 3);
}

// A label with the three symbologies printed on a 300-dpi page capture.
class PrintedSymbols : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        capture = std::make_shared<TPageCapture>(QStringLiteral("2D capture"), 300, 300);
        Printer().InstallCapture(capture);
        // The sheet is 100 mm square, so the 90 by 70 mm label fits at each quarter turn and the
        // paper does not have to be swapped.
        SetPrinterPaper(1000, 1000, 1);
        doc.PaperWidth = Mm(90);
        doc.PaperHeight = Mm(70);
        doc.Paras.push_back(
            std::make_unique<TLabelPara>(QStringLiteral("Code"), QStringLiteral("ZK-0042"), 0));
    }
    void TearDown() override { Printer().RemoveCapture(capture); }

    TLabelBar2D& Add(TBarcode2DType type, const QString& text, double left, double top, double width) {
        auto bar = std::make_unique<TLabelBar2D>(&doc);
        bar->BarcodeType = type;
        bar->SetText(text);
        bar->Left = Mm(left);
        bar->Top = Mm(top);
        bar->SetWidth(Mm(width));
        // The height is derived from the width and the proportions of the symbol, so type, text
        // and width must be set first.
        bar->AdjustHeight();
        doc.Items.push_back(std::move(bar));
        // The reference stays valid while more elements are added: the list may move its pointers,
        // but not the elements they own.
        return static_cast<TLabelBar2D&>(*doc.Items.back());
    }

    QImage Print(int angle) {
        Printer().BeginDoc();
        const double d = MmToPrinterX(1);
        using PrintFn = void (TLabelItem::*)(TCanvas&, Length, Length, double, double);
        // The pointers name the base class, so the virtual call reaches each element's own
        // printing. The table is indexed by quarter turns, 0 to 3.
        const PrintFn fns[] = {&TLabelItem::PrintSelf, &TLabelItem::PrintSelf90, &TLabelItem::PrintSelf180,
                               &TLabelItem::PrintSelf270};
        for (const auto& item : doc.Items)
            ((*item).*fns[angle])(Printer().Canvas(), Mm(0), Mm(0), d, d);
        Printer().EndDoc();
        return capture->Pages().back();
    }

    // The element's printed area turned back upright, with a white border for the readers.
    static QImage Upright(const QImage& page, const TLabelBar2D& bar, int angle, int border) {
        const double d = 300 / 25.4;
        // The element's box is computed for the unturned label and then turned within the 90 by 70
        // mm area, which gives the place of the symbol on the printed page.
        TIntRect r{ToPixel(d, bar.Left, Mm(0)), ToPixel(d, bar.Top, Mm(0)), ToPixel(d, bar.Right, Mm(0)),
                   ToPixel(d, bar.Bottom, Mm(0))};
        RotateRectInBox(r, int(Round(d * 90)), int(Round(d * 70)), angle);
        QImage area = page.copy(r.ToQRect()).convertToFormat(QImage::Format_RGB32);
        // The turns of label and element add up and are undone by going on to a full circle: with
        // label and element each turned once, 4 - 2 = 2 more turns are needed. The remainder makes
        // 4 into 0 when nothing was turned.
        RotateBitmap(area, (4 - AddRotation(angle, bar.Rotation)) % 4);
        QImage framed = MakeBitmap(area.width() + 2 * border, area.height() + 2 * border);
        // The painter is a temporary that ends with this statement, so it has let go of the image
        // before it is returned.
        QPainter(&framed).drawImage(border, border, area);
        return framed;
    }

    std::shared_ptr<TPageCapture> capture;
    TLabelPrint doc;
    // Printing saves a picture for each symbol, and this member catches them in a temporary folder
    // for the length of each test.
    FrozenLog log;
};

TEST_P(PrintedSymbols, DecodeToTheirResolvedValues) {
    const int angle = GetParam();
    TLabelBar2D& qr = Add(TBarcode2DType::bcCodeQR, QStringLiteral("QR [#%Code%#]"), 5, 5, 20);
    TLabelBar2D& dm = Add(TBarcode2DType::bcCodeDataMatrix, QStringLiteral("DM [#%Code%#]"), 30, 5, 16);
    // The element's own quarter turn comes on top of the label's, so Upright has to undo both for
    // this symbol.
    dm.Rotation = 1;
    TLabelBar2D& pdf = Add(TBarcode2DType::bcCodePDF417, QStringLiteral("PDF417 [#%Code%#]"), 5, 35, 80);
    pdf.PDFPixelWidth = 2;
    pdf.PDFPixelHeight = 6;

    const QImage page = Print(angle);
    // The border of 40 pixels provides the quiet zone that the readers need, since the area is cut
    // out right at the element's edge.
    EXPECT_EQ(ZbarDecode(Upright(page, qr, angle, 40)), QStringList{"QR ZK-0042"});
    EXPECT_EQ(DmtxDecode(Upright(page, dm, angle, 40)), QStringList{"DM ZK-0042"});

    // The PDF417 reader samples module centres: scale the area back to the symbol's own pixels.
    const auto symbol = pdf.ObjBarcode->Barcode2DBaseObj();
    const auto& pdfSymbol = dynamic_cast<const TBarcodePDF417&>(*symbol);
    // Prepared again unturned, the view gives the upright symbol's size.
    pdf.ContentError();
    const TRectF bounds = pdf.ObjBarcode->GetRealBounds();
    // No border is added here, as it would shift the module centres once the area is scaled to the
    // symbol's own size.
    const QImage natural =
        Upright(page, pdf, angle, 0).scaled(int(Round(bounds.Width())), int(Round(bounds.Height())));
    // What the modules leave of the width is the margin on both sides, so half of it is where
    // sampling starts.
    const int margin = (natural.width() - pdfSymbol.ModuleColumns() * pdfSymbol.PixelWidth()) / 2;
    const test::TPdf417Reading reading =
        test::ReadPdf417(test::SampleModules(natural, pdfSymbol.ModuleColumns(), pdfSymbol.ModuleRows(),
                                             pdfSymbol.PixelWidth(), pdfSymbol.PixelHeight(), margin));
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.data, "PDF417 ZK-0042");
    // One picture for each of the three symbols; a further one would mean that the call to
    // ContentError had saved a picture too.
    EXPECT_EQ(log.BmpFiles().size(), 3);
}

// Each quarter turn runs as a test of its own with a new document, capture and log, so the picture
// count starts from zero.
INSTANTIATE_TEST_SUITE_P(LabelRotations, PrintedSymbols, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace zentrik
