/*
 * Renders the element's picture into bitmaps and paints them in the design view and on the
 * printer. DrawSelf and Print_com first reload the picture if the path parameter has changed to
 * another existing file, then refresh their own bitmap through RenderBits and stretch it onto the
 * element's rectangle. The two bitmaps are caches keyed by scale, turn, size, picture version and
 * the black flag. Code that replaces img_ or fsvg_ must therefore call PictureChanged, or an
 * outdated bitmap stays in use. FileType decides which of the two pictures is drawn and saved.
 */
#include "label/elements/label_pic.h"

#include "label/document/label_print.h"
#include "label/elements/rotate_in_box.h"
#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QFile>
#include <QFileInfo>

namespace zentrik {

namespace {

// White is the transparent colour of picture bitmaps: a picture does not hide what lies under its
// white background.
void MakeWhiteTransparent(QImage& image) {
    // The loop below needs this format: one QRgb per pixel, with an alpha byte that the value 0
    // can clear.
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Only exact white is cleared: 0xFFFFFF becomes 0, while 0xFEFEFE stays opaque.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
}

} // namespace

TLabelPic::TLabelPic(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(20);
    Bottom = Length::FromMm(20);
    IsRegularRect = true;
}

// Width() and Height() describe the element after its turn. At 8 dots per millimetre and angle 1,
// a 10 x 20 mm element gives 80 x 160, is drawn upright as 160 x 80 and is then turned to fit 80 x
// 160.
void TLabelPic::GenBits(double dx, int theAngle, QImage& theBits) const {
    int w = int(Round(Width().Mm() * dx));
    int h = int(Round(Height().Mm() * dx));
    // The picture is drawn upright and turned afterwards.
    if (theAngle == 1 || theAngle == 3)
        std::swap(w, h);
    // A size of zero gives a null image, on which no painter may be opened.
    theBits = QImage(qMax(w, 0), qMax(h, 0), QImage::Format_RGB32);
    theBits.fill(Qt::white);
    if (!theBits.isNull()) {
        QPainter painter(&theBits);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (IsSvg())
            fsvg_.Draw(painter, QRect(0, 0, w, h));
        else
            img_.Draw(painter, QRect(0, 0, w, h));
    }
    RotateBitmap(theBits, theAngle);
    // Thresholding comes before white is cleared, so light greys that turn white become
    // transparent too.
    if (IsBlack)
        theBits = theBits.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    MakeWhiteTransparent(theBits);
}

TLabelPic::TBitsKey TLabelPic::KeyFor(double dx, int angle) const {
    // The lowest bit holds the black flag, so version and flag cannot collide: version 3 gives 6
    // in colour and 7 in black, version 4 starts at 8.
    return {dx, angle, Width(), Height(), pictureVersion_ * 2 + (IsBlack ? 1 : 0)};
}

void TLabelPic::RenderBits(double dx, int angle, QImage& theBits, TBitsKey& key) {
    const TBitsKey wanted = KeyFor(dx, angle);
    // A null bitmap never counts as current, so an element without a size is tried again on each
    // call.
    if (key == wanted && !theBits.isNull())
        return;
    GenBits(dx, angle, theBits);
    key = wanted;
}

void TLabelPic::UpdatePicBits() {
    RenderBits(DesignScale(), Angle, bits_, bitsKey_);
}

void TLabelPic::UpdatePicBitsP(double dx, int labelAngle) {
    // The label's turn and the picture's own turn are combined, so the bitmap fits the rectangle
    // that Print_com has already turned.
    RenderBits(dx, AddRotation(labelAngle, Angle), bitsP_, bitsPKey_);
}

bool TLabelPic::LoadImageFromFile(const QString& sFileName) {
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The file's suffix, not its content, selects the SVG or the raster loader.
    const QString type = QFileInfo(sFileName).suffix().toLower();
    if (type == QLatin1String("svg")) {
        if (!fsvg_.LoadFromData(bytes))
            return false;
        img_.Clear();
    } else {
        if (!img_.LoadFromData(bytes, type))
            return false;
        fsvg_.Clear();
    }
    // Set only after a successful load, because IsSvg() reads it to choose between fsvg_ and img_.
    FileType = type;
    PictureChanged();
    return true;
}

bool TLabelPic::LoadSvgText(const QByteArray& source) {
    if (!fsvg_.LoadFromData(source))
        return false;
    img_.Clear();
    FileType = QStringLiteral("svg");
    PictureChanged();
    return true;
}

void TLabelPic::Rotate() {
    // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3. Rotate2 steps the
    // other way.
    Angle = (Angle + 3) % 4;
    const Length w = Width();
    SetWidth(Height());
    SetHeight(w);
    UpdatePicBits();
}

void TLabelPic::Rotate2() {
    Angle = (Angle + 1) % 4;
    const Length w = Width();
    SetWidth(Height());
    SetHeight(w);
    UpdatePicBits();
}

void TLabelPic::StopSizing() {
    TLabelItem::StopSizing();
    UpdatePicBits();
}

double TLabelPic::PictureRatio() const {
    const QSize size = IsSvg() ? fsvg_.Size() : img_.Size();
    if (size.width() <= 0 || size.height() <= 0)
        throw EConvertError(
            QStringLiteral("The picture element has no picture to take its proportions from."));
    // Rounded to four decimals: 640 x 480 gives 1.3333, so SyncWidth makes a 15 mm high element
    // 19.9995 mm wide.
    return double(Round(double(size.width()) / size.height() * 10000)) / 10000;
}

void TLabelPic::SyncWidth() {
    SetWidth(Length::FromMm(Height().Mm() * PictureRatio()));
}

void TLabelPic::SyncHeight() {
    SetHeight(Length::FromMm(Width().Mm() / PictureRatio()));
}

QString TLabelPic::PathParaCurrentValue() const {
    if (!Owner())
        return {};
    for (const auto& para : Owner()->Paras)
        if (para->Name == pathPara_)
            return para->Value;
    return {};
}

void TLabelPic::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) {
    TLabelItem::DrawSelf(canvas, xOff, yOff, zoom, isDrawSelected);
    const double s = DesignScale();
    // QRect includes its lower right corner, hence the 1 taken off: edges at 80 and 160 cover
    // pixels 80 to 159.
    const QRect target(QPoint(ToPixel(s, Left, xOff), ToPixel(s, Top, yOff)),
                       QPoint(ToPixel(s, Right, xOff) - 1, ToPixel(s, Bottom, yOff) - 1));
    if (!pathPara_.isEmpty()) {
        const QString value = PathParaCurrentValue();
        if (value != PathParaValue && QFileInfo::exists(value)) {
            // Remembered before loading, so a file that fails to load is not read again at every
            // repaint.
            PathParaValue = value;
            LoadImageFromFile(value);
        }
    }
    UpdatePicBits();
    canvas.StretchDraw(target, bits_);
}

void TLabelPic::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    // Design-only pictures are still painted by DrawSelf; only printing leaves them out.
    if (IsJustShow)
        return;
    TIntRect r{ToPixel(dx, Left, xOff), ToPixel(dx, Top, yOff), ToPixel(dx, Right, xOff),
               ToPixel(dx, Bottom, yOff)};
    RotateRectInBox(r, SheetWidthPx(dx), SheetHeightPx(dy), angle);
    if (!pathPara_.isEmpty()) {
        const QString value = PathParaCurrentValue();
        if (value != PathParaValue) {
            // When the file is missing, PathParaValue keeps its old value, so the earlier picture
            // is printed and the message is logged again at the next print.
            if (QFileInfo::exists(value)) {
                PathParaValue = value;
                LoadImageFromFile(value);
            } else if (gLog) {
                gLog->WriteString(QStringLiteral("该图像文件不存在"));
            }
        }
    }
    UpdatePicBitsP(dx, angle);
    canvas.StretchDraw(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), bitsP_);
}

void TLabelPic::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelPic::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelPic::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelPic::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

// The bitmaps and their keys are not copied; the copy renders its own when first drawn.
std::unique_ptr<TLabelItem> TLabelPic::Copy() const {
    auto copy = std::make_unique<TLabelPic>(Owner());
    CopyBaseTo(*copy);
    copy->IsJustShow = IsJustShow;
    copy->pathPara_ = pathPara_;
    copy->PathParaValue = PathParaValue;
    copy->FileType = FileType;
    copy->Angle = Angle;
    copy->IsBlack = IsBlack;
    copy->img_ = img_;
    copy->fsvg_ = fsvg_;
    return copy;
}

void TLabelPic::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.SetSonBool(QStringLiteral("IsJustShow"), IsJustShow);
    node.vecSetSonValue(QStringLiteral("PathPara"), pathPara_);
    node.vecSetSonValue(QStringLiteral("PathParaValue"), PathParaValue);
    node.vecSetSonValue(QStringLiteral("FileType"), FileType);
    node.vecSetSonValue(QStringLiteral("Image"), IsSvg() ? GetSvgText(fsvg_) : PictureToText(img_));
    node.SetSonInt(QStringLiteral("Angle"), Angle);
    node.SetSonBool(QStringLiteral("IsBlack"), IsBlack);
}

void TLabelPic::Load4Node(TXmlNode node) {
    TLabelItem::Load4Node(node);
    IsJustShow = node.GetSonBool(QStringLiteral("IsJustShow"));
    PathParaValue = node.vecGetSonValue(QStringLiteral("PathParaValue"));
    pathPara_ = node.vecGetSonValue(QStringLiteral("PathPara"));
    // FileType must be read before the image, since it decides how the image text is decoded.
    FileType = node.vecGetSonValue(QStringLiteral("FileType"));
    const QString image = node.vecGetSonValue(QStringLiteral("Image"));
    img_.Clear();
    fsvg_.Clear();
    if (IsSvg())
        SetSvgText(fsvg_, image);
    else
        TextToPicture(img_, image, FileType);
    PictureChanged();
    // The mask keeps the code within 0..3: a stored 5 reads as 1.
    Angle = node.GetSonInt(QStringLiteral("Angle")) & 3;
    IsBlack = node.GetSonBool(QStringLiteral("IsBlack"));
}

} // namespace zentrik
