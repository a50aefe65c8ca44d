/*
 * Drives a 2D barcode view through its public calls and checks what comes out: the symbol object
 * it owns, the bounds it reports, the pixels it draws and the text an independent reader gets
 * back. Each test builds its own views, so no state passes between them. The usual path is to
 * choose a symbology, fetch its property holder, set options, call GetRealBounds to measure, and
 * then draw into a white bitmap. The symbology comes first because switching replaces both the
 * symbol and its holder. Expected failures appear either as an exception message or as the view's
 * error text, depending on the symbology.
 */
#include "barcode/symbol2d/barcode_2d_view.h"
#include "common/test_support.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The cast yields null when the view currently holds another symbology's properties, so T must
// match the last type set. The result shares ownership and can therefore outlive a later switch.
template <typename T> std::shared_ptr<T> Holder(const TBarcode2DView& view) {
    return std::dynamic_pointer_cast<T>(view.BarProperties());
}

// An empty result means the action did not throw, which is how a test asserts success. Exceptions
// of other types are not caught here and pass to the caller.
QString Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

QImage DrawView(TBarcode2DView& view, QSize size, QPointF offset) {
    QImage image = MakeBitmap(size.width(), size.height());
    TCanvas canvas(image);
    view.Draw(canvas, 1.0, 1.0, offset.x(), offset.y());
    return image;
}

// Text is drawn smoothed, so reddish pixels count as red.
bool IsRed(QRgb p) {
    return qRed(p) > 128 && qGreen(p) < 100 && qBlue(p) < 100;
}

// The match is exact and opaque, unlike the tolerant red test, so grey pixels from smoothed edges
// do not count as black.
bool IsBlack(QRgb p) {
    return p == qRgb(0, 0, 0);
}

int CountPixels(const QImage& image, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(Barcode2DView, NewViewHoldsADefaultPDF417) {
    TBarcode2DView view;
    EXPECT_EQ(view.BarType(), TBarcode2DType::bcCodePDF417);
    EXPECT_NE(std::dynamic_pointer_cast<TBarcodePDF417>(view.Barcode2DBaseObj()), nullptr);
    ASSERT_NE(Holder<TPDF417Properties>(view), nullptr);
    EXPECT_EQ(Holder<TPDF417Properties>(view)->CodePage(), 437);
    // Nothing has measured the view yet, so both sizes are still 0.
    EXPECT_EQ(view.Width(), 0);
    EXPECT_EQ(view.Height(), 0);
    EXPECT_EQ(view.Text(), "12345678");
}

// Switching creates the new symbology with its defaults; options set before are gone.
TEST(Barcode2DView, SwitchingSymbologyStartsFromDefaults) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    auto dm = Holder<TDataMatrixProperties>(view);
    ASSERT_NE(dm, nullptr);
    // These three values differ from the defaults expected below (1251, 4 and Auto), so an option
    // surviving the switch would show.
    dm->SetCodePage(1252);
    dm->SetPixelSize(7);
    dm->SetEncoding(DatamatrixEncoding::Base256);
    view.SetBarType(TBarcode2DType::bcCodeQR);
    ASSERT_NE(Holder<TQRProperties>(view), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TBarcodeQR>(view.Barcode2DBaseObj()), nullptr);
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    // The holder has to be fetched again: the earlier one belonged to the first DataMatrix symbol,
    // which the switch to QR replaced.
    dm = Holder<TDataMatrixProperties>(view);
    EXPECT_EQ(dm->CodePage(), 1251);
    EXPECT_EQ(dm->PixelSize(), 4);
    EXPECT_EQ(dm->Encoding(), DatamatrixEncoding::Auto);
    EXPECT_EQ(dm->SymbolSize(), DatamatrixSymbolSize::AutoSize);
}

TEST(Barcode2DView, SameTypeOrUnknownTypeKeepsTheSymbol) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    // Holding this pointer keeps the first symbol alive, so a replacement could not reuse its
    // address and pass the comparison below.
    const auto symbol = view.Barcode2DBaseObj();
    Holder<TDataMatrixProperties>(view)->SetCodePage(1252);
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    view.SetBarType(static_cast<TBarcode2DType>(3));
    view.SetBarType(static_cast<TBarcode2DType>(-1));
    EXPECT_EQ(view.Barcode2DBaseObj(), symbol);
    EXPECT_EQ(view.BarType(), TBarcode2DType::bcCodeDataMatrix);
    EXPECT_EQ(Holder<TDataMatrixProperties>(view)->CodePage(), 1252);
}

// A holder kept across a switch refuses to work instead of reaching the freed symbol.
TEST(Barcode2DView, StaleHolderRefusesAccess) {
    TBarcode2DView view;
    // The shared pointer keeps the holder itself alive after the switch, although the symbol it
    // served is gone.
    const auto stale = Holder<TPDF417Properties>(view);
    view.SetBarType(TBarcode2DType::bcCodeQR);
    const QString message = "The 2D barcode properties no longer belong to a symbol.";
    EXPECT_EQ(Message([&] { stale->SetColumns(3); }), message);
    EXPECT_EQ(Message([&] { (void)stale->Columns(); }), message);
    // A holder fetched after the switch works, shown by the empty message.
    EXPECT_EQ(Message([&] { Holder<TQRProperties>(view)->SetPixelSize(5); }), "");
}

// An angle passed to SetRotation and the one Rotation reports after measuring.
struct TRotationCase {
    int given;
    int drawn;
};

// The test library finds this overload through the argument's namespace, so it must stay in the
// same namespace as the struct.
void PrintTo(const TRotationCase& c, std::ostream* os) {
    *os << c.given;
}

class Barcode2DViewRotation : public testing::TestWithParam<TRotationCase> {};

TEST_P(Barcode2DViewRotation, SnapsToAQuarterTurn) {
    TBarcode2DView view;
    view.SetRotation(GetParam().given);
    // The angle is read only after measuring, so the table says nothing about the value straight
    // after SetRotation.
    view.GetRealBounds();
    EXPECT_EQ(view.Rotation(), GetParam().drawn);
}

// The sideways turns own both of their edges: 45 to 135 gives 90 and 225 to 315 gives 270, while
// 44, 136, 224 and 316 fall to the upright turns. A negative angle is not wrapped: -90 gives 0,
// not 270.
INSTANTIATE_TEST_SUITE_P(Table, Barcode2DViewRotation,
                         testing::Values(TRotationCase{0, 0}, TRotationCase{44, 0}, TRotationCase{45, 90},
                                         TRotationCase{100, 90}, TRotationCase{135, 90},
                                         TRotationCase{136, 180}, TRotationCase{224, 180},
                                         TRotationCase{225, 270}, TRotationCase{315, 270},
                                         TRotationCase{316, 0}, TRotationCase{330, 0},
                                         TRotationCase{-90, 0}));

// One row of view settings, with the width and height expected after turning, zooming and adding
// the shadow.
struct TBoundsCase {
    const char* name;
    TBarcode2DType type;
    int rotation;
    bool showText;
    bool fontScaled;
    double zoom;
    bool shadow;
    double width;
    double height;
};

void PrintTo(const TBoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class Barcode2DViewBounds : public testing::TestWithParam<TBoundsCase> {};

// PDF417 default: 86 x 13 modules of 2 x 8 pixels; DataMatrix 12 x 12 of 4; the 9-point text line 15.
TEST_P(Barcode2DViewBounds, SizeFollowsTheSymbol) {
    const TBoundsCase& c = GetParam();
    TBarcode2DView view;
    view.SetBarType(c.type);
    view.SetShowText(c.showText);
    view.SetFontScaled(c.fontScaled);
    view.SetZoom(c.zoom);
    view.SetRotation(c.rotation);
    view.Frame().DropShadow = c.shadow;
    // Set in every row but counted only when DropShadow is on. The fraction is rounded up: 3.6
    // adds 4 pixels each way, turning 172 x 104 into 176 x 108.
    view.Frame().ShadowWidth = 3.6;
    const TRectF bounds = view.GetRealBounds();
    EXPECT_DOUBLE_EQ(bounds.Width(), c.width);
    EXPECT_DOUBLE_EQ(bounds.Height(), c.height);
}

// With text, zoom 2 doubles everything when the font scales: (104 + 15) * 2 = 238. With a fixed
// font only the symbol doubles: 104 * 2 + 15 = 223. A quarter turn swaps the two sides, text line
// included.
INSTANTIATE_TEST_SUITE_P(
    Table, Barcode2DViewBounds,
    testing::Values(
        TBoundsCase{"pdf417", TBarcode2DType::bcCodePDF417, 0, false, true, 1, false, 172, 104},
        TBoundsCase{"pdf417_90", TBarcode2DType::bcCodePDF417, 90, false, true, 1, false, 104, 172},
        TBoundsCase{"pdf417_180", TBarcode2DType::bcCodePDF417, 180, false, true, 1, false, 172, 104},
        TBoundsCase{"pdf417_270", TBarcode2DType::bcCodePDF417, 270, false, true, 1, false, 104, 172},
        TBoundsCase{"text_line", TBarcode2DType::bcCodePDF417, 0, true, true, 1, false, 172, 119},
        TBoundsCase{"zoom_scaled_text", TBarcode2DType::bcCodePDF417, 0, true, true, 2, false, 344, 238},
        TBoundsCase{"zoom_fixed_text", TBarcode2DType::bcCodePDF417, 0, true, false, 2, false, 344, 223},
        TBoundsCase{"zoom_fixed_text_90", TBarcode2DType::bcCodePDF417, 90, true, false, 2, false, 223, 344},
        TBoundsCase{"shadow", TBarcode2DType::bcCodePDF417, 0, false, true, 1, true, 176, 108},
        TBoundsCase{"datamatrix", TBarcode2DType::bcCodeDataMatrix, 0, false, true, 1, false, 48, 48},
        TBoundsCase{"qr", TBarcode2DType::bcCodeQR, 0, false, true, 1, false, 84, 84}));

// The view's font reaches the symbol at every drawing and sets the text line's height.
TEST(Barcode2DView, FontAndFooter) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    const TFont font(QStringLiteral("Arial"), 12);
    view.SetFont(font);
    // Measuring is enough to hand the font to the symbol; no Draw is needed before the checks
    // below. The text line is on by default, so its 20 pixels add to the 48 of the symbol.
    const TRectF bounds = view.GetRealBounds();
    EXPECT_EQ(view.Barcode2DBaseObj()->Font().Height, font.Height);
    EXPECT_EQ(view.Barcode2DBaseObj()->GetFooterHeight(), 20);
    EXPECT_DOUBLE_EQ(bounds.Height(), 48 + 20);
}

// Drawn at an offset, the DataMatrix symbol is still read by an independent reader.
TEST(Barcode2DView, DrawsTheSymbolAtTheOffset) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    view.SetText("view drawing");
    view.SetShowText(false);
    // Fills in Width and Height, which size the bitmap below.
    view.GetRealBounds();
    // Forty extra pixels with an offset of 20 leave a 20-pixel white margin on each side, which
    // also gives the reader its quiet zone.
    const QImage image =
        DrawView(view, QSize(int(view.Width()) + 40, int(view.Height()) + 40), QPointF(20, 20));
    EXPECT_EQ(image.pixel(19, 19), qRgb(255, 255, 255));
    // DataMatrix has solid left and bottom edges, so this corner is dark whatever the text.
    EXPECT_EQ(image.pixel(20, 20 + int(view.Height()) - 1), qRgb(0, 0, 0)); // finder corner
    EXPECT_EQ(zentrik::test::DmtxDecode(image), QStringList{"view drawing"});
}

class Barcode2DViewTurns : public testing::TestWithParam<int> {};

// In every quarter turn, with the text line beside it, the symbol still reads.
TEST_P(Barcode2DViewTurns, TurnedSymbolReads) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    view.SetText("turned");
    view.SetRotation(GetParam());
    // The turned bounds are used for the bitmap because they include the text line on whichever
    // side it ends up.
    const TRectF bounds = view.GetRealBounds();
    const QImage image =
        DrawView(view, QSize(int(bounds.Width()) + 40, int(bounds.Height()) + 40), QPointF(20, 20));
    EXPECT_EQ(zentrik::test::DmtxDecode(image), QStringList{"turned"});
}

INSTANTIATE_TEST_SUITE_P(Table, Barcode2DViewTurns, testing::Values(0, 90, 180, 270));

TEST(Barcode2DView, ErrorTextIsDrawnInRedInsteadOfTheSymbol) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    // A 10x10 DataMatrix holds three data codewords, so the ten characters below cannot fit.
    // SetText does not throw here; the failure is kept in ErrorText.
    Holder<TDataMatrixProperties>(view)->SetSymbolSize(DatamatrixSymbolSize::Size10x10);
    view.SetText("ten chars!");
    view.SetShowText(false);
    EXPECT_EQ(view.ErrorText(), " The text is too big.");
    view.GetRealBounds();
    const QImage image = DrawView(view, QSize(100, 100), QPointF(0, 0));
    EXPECT_EQ(CountPixels(image, IsBlack), 0);
    EXPECT_GT(CountPixels(image, IsRed), 0);
    // The starting values are reversed, so with no red pixel the span would be 0 - 100 and the
    // check below would fail.
    int top = image.height();
    int bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsRed(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(bottom - top, 15) << "the message wraps into several lines";
}

// A failed PDF417 stays failed: every writer encodes again until a good text comes.
TEST(Barcode2DView, PDF417FailuresComeOutOfTheWriters) {
    TBarcode2DView view;
    EXPECT_EQ(Message([&] { view.SetText(""); }), "Text cannot be null.");
    // 437 is already the default code page, yet setting it encodes the empty text again and throws
    // again.
    EXPECT_EQ(Message([&] { Holder<TPDF417Properties>(view)->SetCodePage(437); }), "Text cannot be null.");
    // Measuring a failed symbol does not throw; it reports no width.
    EXPECT_EQ(view.GetRealBounds().Width(), 0);
    view.SetText("good");
    EXPECT_GT(view.GetRealBounds().Width(), 0);
}

TEST(Barcode2DView, PixelSizeBelowTwoBecomesTwo) {
    TBarcode2DView view;
    view.SetBarType(TBarcode2DType::bcCodeDataMatrix);
    // The limit is checked on the symbol, not the holder, and one call sets both the width and the
    // height of a module.
    Holder<TDataMatrixProperties>(view)->SetPixelSize(1);
    EXPECT_EQ(view.Barcode2DBaseObj()->PixelWidth(), 2);
    EXPECT_EQ(view.Barcode2DBaseObj()->PixelHeight(), 2);
    view.SetBarType(TBarcode2DType::bcCodeQR);
    Holder<TQRProperties>(view)->SetPixelSize(0);
    EXPECT_EQ(view.Barcode2DBaseObj()->PixelWidth(), 2);
}

// Holders copy every option of a holder of their own class through the writers.
TEST(Barcode2DView, HolderAssign) {
    TBarcode2DView source;
    auto from = Holder<TPDF417Properties>(source);
    from->SetAspectRatio(2);
    from->SetColumns(4);
    from->SetRows(10);
    from->SetErrorCorrection(PDF417ErrorCorrection::Level4);
    from->SetCodePage(1252);
    from->SetCompactionMode(PDF417CompactionMode::Binary);
    from->SetPixelWidth(3);
    from->SetPixelHeight(9);
    TBarcode2DView target;
    // The options are copied into the target's own holder; the two views do not come to share one.
    target.SetBarProperties(*from);
    auto to = Holder<TPDF417Properties>(target);
    EXPECT_EQ(to->AspectRatio(), 2);
    EXPECT_EQ(to->Columns(), 4);
    EXPECT_EQ(to->Rows(), 10);
    EXPECT_EQ(to->ErrorCorrection(), PDF417ErrorCorrection::Level4);
    EXPECT_EQ(to->CodePage(), 1252);
    EXPECT_EQ(to->CompactionMode(), PDF417CompactionMode::Binary);
    EXPECT_EQ(to->PixelWidth(), 3);
    EXPECT_EQ(to->PixelHeight(), 9);
    // Both views still have the default text, so equal images show that the copied options reached
    // the encoder, not just the getters.
    EXPECT_EQ(target.Barcode2DBaseObj()->Image(), source.Barcode2DBaseObj()->Image());

    TBarcode2DView qrSource;
    qrSource.SetBarType(TBarcode2DType::bcCodeQR);
    Holder<TQRProperties>(qrSource)->SetErrorLevels(ecH);
    Holder<TQRProperties>(qrSource)->SetQuietZone(2);
    Holder<TQRProperties>(qrSource)->SetPixelSize(6);
    // The target is still PDF417, so this QR holder changes nothing and raises no error.
    target.SetBarProperties(*qrSource.BarProperties());
    EXPECT_EQ(to->Columns(), 4) << "a holder of another class is ignored";
    // From here `to` is stale, so the QR holder is fetched anew for each check.
    target.SetBarType(TBarcode2DType::bcCodeQR);
    target.SetBarProperties(*qrSource.BarProperties());
    EXPECT_EQ(Holder<TQRProperties>(target)->ErrorLevels(), ecH);
    EXPECT_EQ(Holder<TQRProperties>(target)->QuietZone(), 2);
    // The target keeps its own pixel size of 4 although the source was set to 6; the error level
    // and quiet zone do carry over.
    EXPECT_EQ(Holder<TQRProperties>(target)->PixelSize(), 4);
}
