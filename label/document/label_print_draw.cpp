#include "label/document/label_print.h"

#include "label/elements/label_bar2d.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QTransform>
#include <algorithm>
#include <mutex>

namespace zentrik {

namespace {

// The design view's base scale: 4 pixels per millimetre at zoom 1.
constexpr double kViewPixelsPerMm = 4;
const Length kAutoSizeMargin = Length::FromMm(5);
const Length kAutoSizeTolerance = Length::FromMm(0.2);

int Px(double value) {
    return int(Round(value));
}

// Fills the half-open box (left, top)-(right, bottom) white.
void FillWhite(TCanvas& canvas, int left, int top, int right, int bottom) {
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(QRect(left, top, right - left, bottom - top));
}

Length Times(Length value, int count) {
    return Length::FromUnits(value.Units() * count);
}

// The label's size along one axis follows its elements: their far edge plus 5 mm, and the
// sheet holds `count` labels with `gap` between them. True when the size changed.
bool FollowElements(Length farEdge, Length& size, Length& sheet, int count, Length gap) {
    const Length wanted = farEdge + kAutoSizeMargin;
    const Length difference = wanted > size ? wanted - size : size - wanted;
    if (difference <= kAutoSizeTolerance)
        return false;
    size = wanted;
    sheet = Times(size, count) + Times(gap, count - 1);
    return true;
}

} // namespace

void TLabelPrint::DrawSelf(TCanvas& canvas, double zoom, double xOff, double yOff) {
    const double p = DPI / 25.4;
    IsNeedRedraw = false;
    const std::lock_guard lock(canvas.Mutex());
    const double z = double(Round(zoom * 100)) / 100;
    canvas.Painter().setWorldTransform(QTransform::fromScale(z, z));
    FillWhite(canvas, Px(xOff * p), Px(yOff * p), Px((xOff + Width.Mm()) * p), Px((yOff + Height.Mm()) * p));
    const Length x = Length::FromMm(xOff);
    const Length y = Length::FromMm(yOff);
    for (const auto& item : Items)
        item->DrawSelf(canvas, x, y, zoom, true);
    if (AutoWidth || AutoHeight) {
        const QRectF box = MaxItemRect();
        if (AutoWidth &&
            FollowElements(Length::FromMm(box.right()), Width, PaperWidth, ColumnCount, ColumnMargin))
            IsNeedRedraw = true;
        if (AutoHeight &&
            FollowElements(Length::FromMm(box.bottom()), Height, PaperHeight, RowCount, RowMargin))
            IsNeedRedraw = true;
    }
}

void TLabelPrint::DrawSelectRect(TCanvas& canvas, double zoom, double, double) const {
    for (const auto& item : Items)
        if (item->Selected)
            DrawSelectionFrame(canvas, SelectFrame(*item, zoom), kHandleRadius, 0);
}

QRect TLabelPrint::SelectFrame(const TLabelItem& item, double zoom) const {
    const double s = zoom * kViewPixelsPerMm;
    const QPoint topLeft(Px((item.Left + Left).Mm() * s), Px((item.Top + Top).Mm() * s));
    const QPoint bottomRight(Px((item.Right + Left).Mm() * s), Px((item.Bottom + Top).Mm() * s));
    return QRect(topLeft, bottomRight);
}

// The elements draw at the label's resolution; the mapping scales them to the picture's 4
// pixels per millimetre times the zoom, so they land on the white area drawn at that scale.
void TLabelPrint::DrawSelf2Bit(TCanvas& canvas, double zoom) {
    const double s = zoom * kViewPixelsPerMm;
    FillWhite(canvas, 0, 0, Px(Width.Mm() * s), Px(Height.Mm() * s));
    QPainter& painter = canvas.Painter();
    const QTransform previous = painter.worldTransform();
    const double toPicture = s / (DPI / 25.4);
    painter.setWorldTransform(QTransform::fromScale(toPicture, toPicture), true);
    for (const auto& item : Items)
        item->DrawSelf(canvas, Length(), Length(), zoom, false);
    painter.setWorldTransform(previous);
}

void TLabelPrint::Draw2D2Meta(const QString& fileName) {
    const auto first = std::find_if(Items.begin(), Items.end(),
                                    [](const auto& item) { return dynamic_cast<TLabelBar2D*>(item.get()); });
    if (first == Items.end())
        return;
    auto& code = static_cast<TLabelBar2D&>(**first);
    if (code.BarcodeType == TBarcode2DType::bcCodePDF417)
        return;
    // The export steps through records: the symbol must be the one of the evaluated content now,
    // not the one last drawn, and a content that gives none must not pass as written.
    const QString error = code.ContentError();
    if (!error.isEmpty())
        throw Exception(error);
    code.ObjBarcode->Barcode2DBaseObj()->CreateMetaFile(fileName);
}

void TLabelPrint::CacuLabelRect(TIntRect& LabelRect, int iRow, int iColumn, double dx, double dy) const {
    const double x = ((ColumnMargin + Width).Mm()) * iColumn + Left.Mm();
    const double y = ((RowMargin + Height).Mm()) * iRow + Top.Mm();
    LabelRect = {Px(x * dx), Px(y * dy), Px((x + Width.Mm()) * dx), Px((y + Height.Mm()) * dy)};
}

} // namespace zentrik
