/*
 * Draws GDI-style shapes, lines and text through one QPainter that stays open for the canvas's
 * whole life. The pen and brush setters keep their values in members and rebuild the painter's pen
 * or brush from them, while font and text colour wait in members until text is drawn. Methods that
 * need other painter settings save and restore it around their work, so the pen and brush set last
 * stay in force. Batches of boxes skip the painter and write image memory when DirectImage allows
 * it.
 */
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>

namespace zentrik {

// The painter starts with Qt's own pen, brush and font settings, so the members' defaults are
// pushed into it here before anything is drawn.
TCanvas::TCanvas(QPaintDevice* device) : device_(device), painter_(std::make_unique<QPainter>(device)) {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    ApplyPen();
    ApplyBrush();
    SetFont(font_);
}

TCanvas::TCanvas(QImage& image) : TCanvas(static_cast<QPaintDevice*>(&image)) {}

// Ending the painter still uses the device, so the device must outlive the canvas.
TCanvas::~TCanvas() {
    painter_->end();
}

void TCanvas::SetPenColor(TColor c) {
    penColor_ = c;
    ApplyPen();
}

void TCanvas::SetPenWidth(int w) {
    penWidth_ = w;
    ApplyPen();
}

// Choosing a colour also makes the brush solid again, so SetBrushClear(true) has to follow this
// call, not precede it. SetBrushClear(false) brings back the colour kept here.
void TCanvas::SetBrushColor(TColor c) {
    brushColor_ = c;
    brushClear_ = false;
    ApplyBrush();
}

void TCanvas::SetBrushClear(bool clear) {
    brushClear_ = clear;
    ApplyBrush();
}

void TCanvas::SetPenStyle(int style) {
    penStyle_ = style;
    ApplyPen();
}

namespace {

// The on and off runs of GDI's cosmetic pens, in pixels.
QList<qreal> GdiDashPattern(int style) {
    switch (style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

} // namespace

void TCanvas::ApplyPen() {
    if (penStyle_ == psClear) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(penColor_));
    // Width 1 maps to Qt's cosmetic one-pixel pen, the same pixels GDI sets.
    pen.setWidth(penWidth_ <= 1 ? 0 : penWidth_);
    // Qt's default bevel join would cut the corners off wide outlines.
    pen.setJoinStyle(Qt::MiterJoin);
    // Qt counts dash lengths in pen widths, but in pixels for the zero-width pen, so these runs
    // hold only for that pen.
    const QList<qreal> pattern = penWidth_ <= 1 ? GdiDashPattern(penStyle_) : QList<qreal>();
    if (!pattern.isEmpty())
        pen.setDashPattern(pattern);
    painter_->setPen(pen);
}

void TCanvas::ApplyBrush() {
    if (brushClear_)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(ToQColor(brushColor_));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    QRect r = NormalizedBox(left, top, right, bottom);
    if (r.isEmpty())
        return;
    if (!brushClear_)
        painter_->fillRect(r, ToQColor(brushColor_));
    painter_->save();
    painter_->setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's size each
    // way. For corners (0, 0) and (10, 5) the box is 10 by 5, the outline is asked for at 9 by 4,
    // and it lands on columns 0 to 9 and rows 0 to 4.
    painter_->drawRect(r.adjusted(0, 0, -1, -1));
    painter_->restore();
}

void TCanvas::FillRect(const QRect& r) {
    QRect n = r.normalized();
    if (!n.isEmpty())
        painter_->fillRect(n, ToQColor(brushColor_));
}

void TCanvas::FillRects(const std::vector<QRect>& rects) {
    QPoint offset;
    if (QImage* image = DirectImage(offset)) {
        // rgb() sets the alpha byte to 255, so the same value is valid in all three formats
        // DirectImage accepts, premultiplied included.
        const QRgb color = ToQColor(brushColor_).rgb();
        for (const QRect& r : rects)
            FillImageBox(*image, r.translated(offset), color);
        return;
    }
    const QColor color = ToQColor(brushColor_);
    for (const QRect& r : rects)
        painter_->fillRect(r, color);
}

// QPainter's fill costs about a tenth of a microsecond per call whatever its size, which is most
// of a symbol's drawing; where nothing stands between the canvas and the pixels they are written
// directly.
QImage* TCanvas::DirectImage(QPoint& offset) const {
    // Direct writes would ignore the painter's clip, and the cast below is valid only for an image
    // device.
    if (device_->devType() != QInternal::Image || painter_->hasClipping())
        return nullptr;
    auto* image = static_cast<QImage*>(device_);
    const QImage::Format format = image->format();
    // These formats hold one QRgb per pixel, which is how FillImageBox writes them.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform& t = painter_->worldTransform();
    // Scaling, rotation or a fractional shift such as 0.5 needs the painter to decide which pixels
    // are covered; a whole-pixel shift is just added to each box.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    // Asking a shared image for its writable bits copies the pixels first, which would part the
    // image from the memory the open painter draws into.
    if (!image->isDetached())
        return nullptr;
    offset = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

void TCanvas::Polygon(const std::vector<QPoint>& points) {
    if (points.empty())
        return;
    painter_->drawPolygon(points.data(), int(points.size()));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    // The outline is drawn one pixel smaller than the box, so a box one pixel wide or high would
    // leave it no size.
    if (r.width() < 2 || r.height() < 2)
        return;
    painter_->drawEllipse(r.adjusted(0, 0, -1, -1));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    if (r.width() < 2 || r.height() < 2)
        return;
    // The corner sizes are full ellipse diameters, hence the halving, and a radius stops at half
    // the box: cornerWidth 30 on a box 20 wide gives min(15, 10) = 10.
    const qreal rx = std::min(qreal(cornerWidth) / 2, qreal(r.width()) / 2);
    const qreal ry = std::min(qreal(cornerHeight) / 2, qreal(r.height()) / 2);
    painter_->drawRoundedRect(QRectF(r.adjusted(0, 0, -1, -1)), rx, ry);
}

void TCanvas::InvertRect(int left, int top, int right, int bottom) {
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    if (r.isEmpty() || painter_->paintEngine()->type() != QPaintEngine::Raster)
        return;
    painter_->save();
    // This mode ignores the source colour, so black is only a carrier. Opaque red FFFF0000 turns
    // into 0000FFFF here, and the second fill makes it FF00FFFF, opaque cyan.
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_->fillRect(r, Qt::black);
    // NOT turns the alpha byte too; OR-ing opaque black restores it and keeps the colour.
    painter_->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter_->fillRect(r, QColor(0, 0, 0, 255));
    painter_->restore();
}

namespace {
// GDI+ dash patterns in units of the pen width; empty for a solid line.
std::vector<double> GpDashPattern(int style) {
    switch (style) {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    default:
        return {};
    }
}

// Draws the shapes of one line: a frame at the start point along the unit direction u with the
// unit normal n, the pen width w, and every piece filled by the current brush.
class LineShapes {
public:
    LineShapes(QPainter& painter, QPointF start, QPointF u, double w)
        : p_(painter), start_(start), u_(u), n_(-u.y(), u.x()), w_(w) {}

    // Turns line coordinates into canvas ones, so the shapes below are written as if the line were
    // horizontal, whatever its real direction.
    QPointF At(double along, double across) const { return start_ + u_ * along + n_ * across; }

    // One dash from a to b along the line; its caps stay within its length.
    void Dash(double a, double b, int dashCap) {
        const double h = w_ / 2;
        // Both caps share the dash, so each gets at most half of it: at width 4 a dash 3 long has
        // caps of 1.5 instead of 2, meeting in the middle.
        const double cap = dashCap == DashCapFlat ? 0 : std::min(h, (b - a) / 2);
        if (dashCap == DashCapRound) {
            Fill({At(a + cap, h), At(b - cap, h), At(b - cap, -h), At(a + cap, -h)});
            Round(At(a + cap, 0), cap, h);
            Round(At(b - cap, 0), cap, h);
        } else if (dashCap == DashCapTriangle) {
            Fill({At(a, 0), At(a + cap, h), At(b - cap, h), At(b, 0), At(b - cap, -h), At(a + cap, -h)});
        } else {
            Fill({At(a, h), At(b, h), At(b, -h), At(a, -h)});
        }
    }

    // The cap at the point `along`, pointing outward in the direction `out` (+1 or -1).
    void Cap(double along, double out, int cap) {
        const double h = w_ / 2;
        // Positive a points away from the line at either end, so one set of shapes serves both. An
        // arrow at 100 with out 1 and width 4 has its tip at 100 and its base at 92.
        auto P = [&](double a, double c) { return At(along + out * a, c); };
        switch (cap) {
        case LineCapSquare:
            Fill({P(0, h), P(h, h), P(h, -h), P(0, -h)});
            break;
        case LineCapRound:
            Round(P(0, 0), h, h);
            break;
        case LineCapTriangle:
            Fill({P(0, h), P(h, 0), P(0, -h)});
            break;
        // The anchors reach a full w_ to each side, twice the line's breadth, where the plain caps
        // keep to its half width.
        case LineCapSquareAnchor:
            Fill({P(-w_, w_), P(w_, w_), P(w_, -w_), P(-w_, -w_)});
            break;
        case LineCapRoundAnchor:
            Round(P(0, 0), w_, w_);
            break;
        case LineCapDiamondAnchor:
            Fill({P(-w_, 0), P(0, w_), P(w_, 0), P(0, -w_)});
            break;
        case LineCapArrowAnchor:
            Fill({P(0, 0), P(-2 * w_, w_), P(-2 * w_, -w_)});
            break;
        default:
            break;
        }
    }

private:
    void Fill(const QPolygonF& polygon) { p_.drawPolygon(polygon); }
    // An ellipse with radius `along` in the line's direction and `across` across it.
    void Round(QPointF centre, double along, double across) {
        p_.save();
        p_.translate(centre);
        // drawEllipse works along the painter's axes, so the painter is turned to the line's
        // direction, in degrees.
        p_.rotate(std::atan2(u_.y(), u_.x()) * 180 / M_PI);
        p_.drawEllipse(QPointF(0, 0), along, across);
        p_.restore();
    }

    QPainter& p_;
    QPointF start_, u_, n_;
    double w_;
};

} // namespace

void TCanvas::GpDrawLine(QPointF from, QPointF to, double width, int dashStyle, int startCap, int endCap,
                         int dashCap) {
    width = std::max(width, 1.0);
    const double length = QLineF(from, to).length();
    // A line of no length has no direction; taking the horizontal one avoids dividing by zero and
    // still lets its caps be drawn.
    const QPointF u = length > 0 ? (to - from) / length : QPointF(1, 0);
    painter_->save();
    // Every piece is a filled shape, so the pen colour goes into the brush and the pen is off, or
    // it would widen the outlines.
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ToQColor(penColor_));
    // GDI+ puts pixel centres on integer coordinates, Qt's raster fill at half pixels.
    painter_->translate(0.5, 0.5);
    LineShapes shapes(*painter_, from, u, width);
    // An arrow anchor ends in a point, so the line body stops where the arrow head begins.
    const double bodyStart = startCap == LineCapArrowAnchor ? std::min(2 * width, length) : 0;
    // Never before bodyStart: with width 4, length 10 and arrows at both ends, the start is 8 and
    // the end max(2, 8) = 8, leaving an empty body.
    const double bodyEnd = endCap == LineCapArrowAnchor ? std::max(length - 2 * width, bodyStart) : length;
    const std::vector<double> pattern = GpDashPattern(dashStyle);
    if (pattern.empty()) {
        shapes.Dash(bodyStart, bodyEnd, DashCapFlat);
    } else {
        double pos = bodyStart;
        // Even entries are dashes and odd ones gaps; each pattern has an even length, so wrapping
        // to 0 keeps that parity. With width 2 and the dash pattern, dashes run 0 to 6 and 8 to
        // 14, the last one cut at bodyEnd. The width is at least 1, so pos grows on each pass and
        // the loop ends.
        for (size_t i = 0; pos < bodyEnd; i = (i + 1) % pattern.size()) {
            const double run = pattern[i] * width;
            if (i % 2 == 0)
                shapes.Dash(pos, std::min(pos + run, bodyEnd), dashCap);
            pos += run;
        }
    }
    // Caps sit at the true end points, not at the ends of the shortened body, so arrow tips touch
    // from and to.
    shapes.Cap(0, -1, startCap);
    shapes.Cap(length, 1, endCap);
    painter_->restore();
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = QPoint(x, y);
}

// Leaves the pen position at the end point, so successive calls draw a connected path.
void TCanvas::LineTo(int x, int y) {
    painter_->drawLine(penPos_, QPoint(x, y));
    penPos_ = QPoint(x, y);
}

void TCanvas::StretchDraw(const QRect& target, const QImage& image) {
    if (image.isNull() || target.isEmpty())
        return;
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->drawImage(target, image);
    painter_->restore();
}

// Only height and face name are carried over; a fresh logical font supplies the rest, so an
// escapement given earlier through SetLogFont is dropped.
void TCanvas::SetFont(const TFont& font) {
    font_ = font;
    TLogFont logFont;
    logFont.lfHeight = font.Height;
    logFont.lfFaceName = font.Name;
    SetLogFont(logFont);
}

// Rebuilds the font that both measuring and drawing use. font_ is left alone, so Font() still
// answers with the last SetFont value.
void TCanvas::SetLogFont(const TLogFont& logFont) {
    logFont_ = logFont;
    gdiFont_ = MakeQFont(logFont);
}

int TCanvas::PixelsPerInchY() const {
    return device_->logicalDpiY();
}

QSize TCanvas::TextExtent(const QString& text) const {
    // The qualified name reaches the free function; a plain TextExtent would find this member
    // instead.
    return zentrik::TextExtent(gdiFont_, charExtra_, text);
}

void TCanvas::ExtTextOut(int x, int y, const QRect& clip, const QString& text) {
    DrawText(clip, x, y, text, logFont_.lfEscapement, !brushClear_);
}

void TCanvas::TextOutClipped(const QRect& clip, int x, int y, const QString& text, int escapement) {
    DrawText(clip, x, y, text, escapement, false);
}

void TCanvas::DrawText(const QRect& clip, int x, int y, const QString& text, int escapement, bool opaque) {
    if (text.isEmpty())
        return;
    const QSize extent = TextExtent(text);
    QFont font = gdiFont_.Font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, charExtra_);
    painter_->save();
    // Set before the translation and rotation, so the clip stays upright in the canvas's
    // coordinates while the text turns.
    painter_->setClipRect(clip.normalized());
    painter_->translate(x, y);
    // Escapement counts tenths of a degree counter-clockwise and Qt turns clockwise, so 900
    // becomes -90.
    painter_->rotate(-escapement / 10.0);
    if (opaque)
        painter_->fillRect(QRect(QPoint(0, 0), extent), ToQColor(brushColor_));
    painter_->setFont(font);
    painter_->setPen(ToQColor(fontColor_));
    // Qt places text by its baseline; moving down by the ascent puts the top of the character cell
    // at y.
    painter_->drawText(QPoint(0, QFontMetrics(font, device_).ascent()), text);
    painter_->restore();
}

// Lets Qt break the lines; the extra character spacing, the escapement and the brush play no part
// here.
void TCanvas::TextRectWrapped(const QRect& box, const QString& text) {
    painter_->save();
    painter_->setFont(gdiFont_.Font);
    painter_->setPen(ToQColor(fontColor_));
    painter_->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter_->restore();
}

QRect NormalizedBox(int left, int top, int right, int bottom) {
    // Corners (10, 5) and (2, 1) give x 2, y 1, width 8 and height 4. Equal coordinates give a
    // size of 0, which callers catch with isEmpty.
    return QRect(qMin(left, right), qMin(top, bottom), qAbs(right - left), qAbs(bottom - top));
}

void FillImageBox(QImage& image, const QRect& box, QRgb color) {
    // Cutting the box to the image keeps the raw writes below inside its memory.
    const QRect r = box & image.rect();
    if (r.isEmpty())
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
        // right() is the last column inside the box, so one is added for std::fill's exclusive
        // end.
        std::fill(line + r.left(), line + r.right() + 1, color);
    }
}

QImage MakeBitmap(int width, int height, TColor fill) {
    // Negative sizes count as 0, which yields a null image. The format is one that DirectImage
    // accepts.
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

} // namespace zentrik
