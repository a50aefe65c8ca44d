/*
 * Shows one 2D code both as a design preview and as printed output, through a single encoding
 * path. The element's fields are the source of truth, and PrepareView copies them with the
 * evaluated content into the shared view, then returns a message that is empty on success. Only
 * after such a success may the view be measured or rendered, so sizing, drawing and printing each
 * prepare it first. Rendering gives a bitmap at the symbol's own pixel size, which is then
 * stretched over the element's rectangle. The sizing methods use the same measurement to keep that
 * rectangle in the symbol's proportions.
 */
#include "label/elements/label_bar2d.h"

#include "label/document/label_print.h"
#include "label/elements/rotate_in_box.h"
#include "label/elements/symbol_picture.h"
#include "label/foundation/glang.h"
#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <cmath>

namespace zentrik {

namespace {

// Used for the side computed from the symbol's proportions, so 14.3 mm becomes 14 mm and the
// stretch may differ slightly from the exact ratio.
Length WholeMm(double mm) {
    return Length::FromMm(double(Round(mm)));
}

// QString::number writes a point whatever the locale, and 15 significant digits keep short
// decimals as typed: 0.5 is stored as "0.5".
QString DoubleToText(double value) {
    return QString::number(value, 'g', 15);
}

// Reads "." or "," as the decimal separator, so files written in any locale read back.
double DoubleFromText(const QString& text, double fallback) {
    bool ok = false;
    // Every comma becomes a point, so "0,5" reads as 0.5, while "1,234.5" turns into "1.234.5",
    // fails to parse and gives the fallback.
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

void DrawMessage(TCanvas& canvas, const QRect& box, const QString& message) {
    TFont font(QStringLiteral("Arial"), 8);
    // The height is 8 points converted to the canvas's own resolution: at 96 pixels per inch 8 *
    // 96 / 72 rounds to 11. The minus sign asks for character height rather than line height.
    font.Height = -MulDiv(8, canvas.PixelsPerInchY(), 72);
    canvas.SetFont(font);
    canvas.SetFontColor(clRed);
    canvas.TextRectWrapped(box, message);
}

} // namespace

TLabelBar2D::TLabelBar2D(TLabelPrint* owner)
    : TLabelItem(owner), ObjBarcode(std::make_unique<TBarcode2DView>()) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(20);
    Bottom = Length::FromMm(20);
    IsRegularRect = true;
    SetText(QStringLiteral("1234567890"));
    // The view starts out mirroring the field defaults, with the raw text; PrepareView later
    // replaces it with the evaluated value.
    ObjBarcode->SetBarType(BarcodeType);
    SetBarProp();
    ObjBarcode->SetText(Text());
    ObjBarcode->SetShowText(false);
    ObjBarcode->SetRotation(Rotation * 90);
}

void TLabelBar2D::SetBarProp() const {
    // The type goes first because the kind of options object the view hands out decides which
    // branch below runs.
    ObjBarcode->SetBarType(BarcodeType);
    // The pointers taken in the branches are borrowed from holder, so it has to stay in scope
    // until the last option is written.
    const auto holder = ObjBarcode->BarProperties();
    if (auto* pdf = dynamic_cast<TPDF417Properties*>(holder.get())) {
        pdf->SetAspectRatio(PDFAspectRatio);
        pdf->SetColumns(PDFColumns);
        pdf->SetRows(PDFRows);
        pdf->SetErrorCorrection(static_cast<PDF417ErrorCorrection>(PDFErrorCorrection));
        pdf->SetCodePage(PDFCodePage);
        pdf->SetCompactionMode(static_cast<PDF417CompactionMode>(PDFCompactionMode));
        pdf->SetPixelWidth(PDFPixelWidth);
        pdf->SetPixelHeight(PDFPixelHeight);
    } else if (auto* dm = dynamic_cast<TDataMatrixProperties*>(holder.get())) {
        // Each of these writers encodes the symbol again; a printed label sets them for every
        // label, so only a changed option is written.
        if (dm->CodePage() != DMCodePage)
            dm->SetCodePage(DMCodePage);
        dm->SetPixelSize(DMPixelSize);
        if (dm->SymbolSize() != static_cast<DatamatrixSymbolSize>(DMSymbolSize))
            dm->SetSymbolSize(static_cast<DatamatrixSymbolSize>(DMSymbolSize));
        if (dm->Encoding() != static_cast<DatamatrixEncoding>(DMEncoding))
            dm->SetEncoding(static_cast<DatamatrixEncoding>(DMEncoding));
    } else if (auto* qr = dynamic_cast<TQRProperties*>(holder.get())) {
        qr->SetEncoding(static_cast<TQRCodeEncoding>(QREncoding));
        qr->SetQuietZone(QRQuietZone);
        qr->SetErrorLevels(static_cast<TQRErrorLevels>(QRErrorLevels));
        qr->SetPixelSize(QRPixelSize);
    }
}

// The symbol engines explain a refusal in English for their own tests and logs; the user reads
// the language's message.
QString TLabelBar2D::PrepareView(int degrees) const {
    QString value;
    try {
        // Evaluating the content is kept apart from encoding it: a failure here keeps its own
        // message, while a refusal by the encoder below is replaced by the translated one.
        value = TextValue();
    } catch (const Exception& e) {
        return e.Message();
    }
    try {
        ObjBarcode->SetBarType(BarcodeType);
        SetBarProp();
        ObjBarcode->SetText(value);
        ObjBarcode->SetShowText(false);
        ObjBarcode->SetRotation(degrees);
    } catch (const Exception&) {
        return GLangMsg(&TGLang::sMsgBarcodeContentError);
    }
    const auto symbol = ObjBarcode->Barcode2DBaseObj();
    // Not every refusal arrives as an exception, so the symbol's own error state is read as well,
    // then the QR encoder's flag, which has a more specific message.
    if (!symbol->ErrorText().isEmpty())
        return GLangMsg(&TGLang::sMsgBarcodeContentError);
    if (const auto* qr = dynamic_cast<const TBarcodeQR*>(symbol.get()); qr && qr->EncodeFailed())
        return GLangMsg(&TGLang::sMsgQRCannotEncode);
    // A symbol without area counts as a failure too, so nothing is rendered from it.
    if (symbol->Width() <= 0 || symbol->Height() <= 0)
        return GLangMsg(&TGLang::sMsg2DEmpty);
    return {};
}

QString TLabelBar2D::ContentError() const {
    return PrepareView(Rotation * 90);
}

// Encodes the current content again on each call, in the element's own rotation, and leaves the
// view prepared that way.
QSize TLabelBar2D::SymbolSize() const {
    if (!PrepareView(Rotation * 90).isEmpty())
        return {};
    const TRectF bounds = ObjBarcode->GetRealBounds();
    return QSize(int(Round(bounds.Width())), int(Round(bounds.Height())));
}

// Neither encodes nor checks anything: it draws whatever the view holds, so a successful
// PrepareView must come directly before it.
QImage TLabelBar2D::RenderSymbol() const {
    const TRectF bounds = ObjBarcode->GetRealBounds();
    QImage image = MakeBitmap(int(Round(bounds.Width())), int(Round(bounds.Height())));
    TCanvas canvas(image);
    canvas.Lock();
    ObjBarcode->Draw(canvas, 1, 1, 0, 0);
    canvas.Unlock();
    return image;
}

void TLabelBar2D::AdjustWidth() {
    const QSize s = SymbolSize();
    // QSize::isEmpty is true when either side is zero or less, which also rules out a zero
    // divisor. A 100 x 50 pixel symbol in a box 20 mm high gets a width of 100 * 20 / 50 = 40 mm.
    if (!s.isEmpty())
        SetWidth(WholeMm(s.width() * Height().Mm() / s.height()));
}

void TLabelBar2D::AdjustHeight() {
    const QSize s = SymbolSize();
    if (!s.isEmpty())
        SetHeight(WholeMm(s.height() * Width().Mm() / s.width()));
}

void TLabelBar2D::AdjustWH() {
    const QSize s = SymbolSize();
    if (s.isEmpty())
        return;
    // kx and ky are millimetres per symbol pixel on each axis. The side with the larger scale is
    // shrunk to the smaller one, so apart from rounding the symbol stays within the box it had. A
    // 100 x 100 symbol in a 30 x 20 mm box has kx 0.3 and ky 0.2, and its width becomes 20 mm.
    // Equal scales leave both sides unrounded.
    const double kx = Width().Mm() / s.width();
    const double ky = Height().Mm() / s.height();
    if (ky > kx)
        SetHeight(WholeMm(s.height() * kx));
    else if (ky < kx)
        SetWidth(WholeMm(s.width() * ky));
}

void TLabelBar2D::SizingRight_d(Length X, Length) {
    // X is a change, not a position. The 1 mm minimum is applied before the height is derived, so
    // the height follows the limited width.
    Right += X;
    if (IsRegularRect && Right <= Left + Length::FromMm(1))
        Right = Left + Length::FromMm(1);
    const QSize s = SymbolSize();
    if (!s.isEmpty())
        SetHeight(WholeMm(Width().Mm() * s.height() / s.width()));
}

// The mirror of SizingRight_d: the bottom edge is moved and the width follows from the height.
void TLabelBar2D::SizingBottom_d(Length, Length Y) {
    Bottom += Y;
    if (IsRegularRect && Bottom <= Top + Length::FromMm(1))
        Bottom = Top + Length::FromMm(1);
    const QSize s = SymbolSize();
    if (!s.isEmpty())
        SetWidth(WholeMm(Height().Mm() * s.width() / s.height()));
}

void TLabelBar2D::StopSizing() {
    // While dragging, only the derived side is whole millimetres. A square symbol dragged to 30.4
    // mm wide has a height of 30 mm, and this last adjustment brings the width to 30 mm as well.
    AdjustWH();
    IsSizing = false;
}

void TLabelBar2D::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    const double k = DesignScale();
    // QRect's corner points are inclusive, hence the -1: edges at 40 and 80 cover pixels 40 to 79,
    // a width of 40.
    const QRect target(QPoint(ToPixel(k, Left, xOff), ToPixel(k, Top, yOff)),
                       QPoint(ToPixel(k, Right, xOff) - 1, ToPixel(k, Bottom, yOff) - 1));
    // A content that cannot be encoded shows why in the element's place instead of failing the
    // whole drawing.
    const QString error = PrepareView(Rotation * 90);
    if (!error.isEmpty()) {
        // Drops the bitmap of an earlier drawing, so bit does not keep a symbol the content no
        // longer gives.
        bit = QImage();
        DrawMessage(canvas, target, error);
        return;
    }
    if (gLog)
        gLog->Idle();
    bit = RenderSymbol();
    canvas.StretchDraw(target, bit);
}

void TLabelBar2D::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    TIntRect r{ToPixel(dx, Left, xOff), ToPixel(dx, Top, yOff), ToPixel(dx, Right, xOff),
               ToPixel(dx, Bottom, yOff)};
    // The rectangle is first computed for the unturned sheet, then moved to its place on the sheet
    // turned by angle quarter turns.
    RotateRectInBox(r, SheetWidthPx(dx), SheetHeightPx(dy), angle);
    // The check string is set before the symbol is tested, so it is already stored when the
    // encoding below throws.
    if (IsCheckField && Owner())
        Owner()->CheckItemStr = TextValue();
    // The symbol turns with the sheet on top of its own rotation: angle 3 with Rotation 2 gives
    // 450 % 360 = 90 degrees.
    const QString error = PrepareView((angle + Rotation) * 90 % 360);
    // Printing stops here instead of drawing the message as the design view does; the element's
    // name tells which one failed.
    if (!error.isEmpty())
        throw Exception(QStringLiteral("%1: %2").arg(Name, error));
    const QImage symbol = RenderSymbol();
    // The log's clock is read only for the picture's name: the idle calls of the design drawing read
    // it for nothing, and a reading costs microseconds on some machines.
    SaveBmpUnique(symbol, gLog ? gLog->GetBmpFileName() : TLog().GetBmpFileName());
    canvas.StretchDraw(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), symbol);
}

// The four print entries differ only in the quarter turns they pass on, 0 to 3.
void TLabelBar2D::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelBar2D::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelBar2D::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelBar2D::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

std::unique_ptr<TLabelItem> TLabelBar2D::Copy() const {
    // The copy's constructor builds a view of its own; the options assigned below reach it when
    // the copy is next prepared.
    auto copy = std::make_unique<TLabelBar2D>(Owner());
    CopyBaseTo(*copy);
    copy->Rotation = Rotation;
    copy->BarcodeType = BarcodeType;
    copy->SetText(Text());
    copy->QREncoding = QREncoding;
    copy->QRQuietZone = QRQuietZone;
    copy->QRErrorLevels = QRErrorLevels;
    copy->QRPixelSize = QRPixelSize;
    copy->DMPixelSize = DMPixelSize;
    copy->DMSymbolSize = DMSymbolSize;
    copy->DMEncoding = DMEncoding;
    copy->DMCodePage = DMCodePage;
    copy->PDFErrorCorrection = PDFErrorCorrection;
    copy->PDFColumns = PDFColumns;
    copy->PDFAspectRatio = PDFAspectRatio;
    copy->PDFPixelHeight = PDFPixelHeight;
    copy->PDFCodePage = PDFCodePage;
    copy->PDFPixelWidth = PDFPixelWidth;
    copy->PDFCompactionMode = PDFCompactionMode;
    copy->PDFRows = PDFRows;
    return copy;
}

// Stores the unevaluated text and the options of all three symbologies, including the two not in
// use. The node names must match those in Load4Node.
void TLabelBar2D::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.vecSetSonValue(QStringLiteral("Text"), Text());
    node.SetSonInt(QStringLiteral("Rotation"), Rotation);
    node.SetSonInt(QStringLiteral("BarcodeType"), static_cast<int>(BarcodeType));
    node.SetSonBool(QStringLiteral("IsCheckField"), IsCheckField);
    node.SetSonInt(QStringLiteral("QREncoding"), QREncoding);
    node.SetSonInt(QStringLiteral("QRQuietZone"), QRQuietZone);
    node.SetSonInt(QStringLiteral("QRErrorLevels"), QRErrorLevels);
    node.SetSonInt(QStringLiteral("QRPixelSize"), QRPixelSize);
    node.SetSonInt(QStringLiteral("DMCodePage"), DMCodePage);
    node.SetSonInt(QStringLiteral("DMPixelSize"), DMPixelSize);
    node.SetSonInt(QStringLiteral("DMSymbolSize"), DMSymbolSize);
    node.SetSonInt(QStringLiteral("DMEncoding"), DMEncoding);
    node.vecSetSonValue(QStringLiteral("PDFAspectRatio"), DoubleToText(PDFAspectRatio));
    node.SetSonInt(QStringLiteral("PDFColumns"), PDFColumns);
    node.SetSonInt(QStringLiteral("PDFRows"), PDFRows);
    node.SetSonInt(QStringLiteral("PDFErrorCorrection"), PDFErrorCorrection);
    node.SetSonInt(QStringLiteral("PDFCodePage"), PDFCodePage);
    node.SetSonInt(QStringLiteral("PDFCompactionMode"), PDFCompactionMode);
    node.SetSonInt(QStringLiteral("PDFPixelWidth"), PDFPixelWidth);
    node.SetSonInt(QStringLiteral("PDFPixelHeight"), PDFPixelHeight);
}

void TLabelBar2D::Load4Node(TXmlNode node) {
    TLabelItem::Load4Node(node);
    // Passes one default both as text and as number, so the two forms cannot disagree.
    auto readInt = [&node](const char* name, int fallback) {
        return node.GetSonInt(QString::fromLatin1(name), QString::number(fallback), fallback);
    };
    SetText(node.vecGetSonValue(QStringLiteral("Text")));
    Rotation = readInt("Rotation", 0);
    BarcodeType = static_cast<TBarcode2DType>(readInt("BarcodeType", 0));
    IsCheckField = node.GetSonBool(QStringLiteral("IsCheckField"));
    // From here on the defaults equal the field initialisers, so a node without these options
    // loads like a new element. The view is left alone until the next PrepareView.
    QREncoding = readInt("QREncoding", qrUTF8NoBOM);
    QRQuietZone = readInt("QRQuietZone", 0);
    QRErrorLevels = readInt("QRErrorLevels", ecL);
    QRPixelSize = readInt("QRPixelSize", 4);
    DMCodePage = readInt("DMCodePage", 1251);
    DMPixelSize = readInt("DMPixelSize", 4);
    DMSymbolSize = readInt("DMSymbolSize", 0);
    DMEncoding = readInt("DMEncoding", 0);
    PDFAspectRatio = DoubleFromText(node.vecGetSonValue(QStringLiteral("PDFAspectRatio")), 0.5);
    PDFColumns = readInt("PDFColumns", 0);
    PDFRows = readInt("PDFRows", 0);
    PDFErrorCorrection = readInt("PDFErrorCorrection", 0);
    PDFCodePage = readInt("PDFCodePage", 437);
    PDFCompactionMode = readInt("PDFCompactionMode", 0);
    PDFPixelWidth = readInt("PDFPixelWidth", 2);
    PDFPixelHeight = readInt("PDFPixelHeight", 8);
}

} // namespace zentrik
