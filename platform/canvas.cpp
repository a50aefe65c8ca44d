#include "platform/canvas.h"

#include <QFontMetrics>

namespace zentrik {

TCanvas::TCanvas(QPaintDevice* device) : device_(device), painter_(std::make_unique<QPainter>(device)) {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    ApplyPen();
    ApplyBrush();
    SetFont(font_);
}

TCanvas::TCanvas(QImage& image) : TCanvas(static_cast<QPaintDevice*>(&image)) {}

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

void TCanvas::SetBrushColor(TColor c) {
    brushColor_ = c;
    brushClear_ = false;
    ApplyBrush();
}

void TCanvas::SetBrushClear(bool clear) {
    brushClear_ = clear;
    ApplyBrush();
}

void TCanvas::ApplyPen() {
    QPen pen(ToQColor(penColor_));
    // Width 1 maps to Qt's cosmetic one-pixel pen, the same pixels GDI sets.
    pen.setWidth(penWidth_ <= 1 ? 0 : penWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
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
    painter_->drawRect(r.adjusted(0, 0, -1, -1));
    painter_->restore();
}

void TCanvas::FillRect(const QRect& r) {
    QRect n = r.normalized();
    if (!n.isEmpty())
        painter_->fillRect(n, ToQColor(brushColor_));
}

void TCanvas::Polygon(const std::vector<QPoint>& points) {
    if (points.empty())
        return;
    painter_->drawPolygon(points.data(), int(points.size()));
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = QPoint(x, y);
}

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

void TCanvas::SetFont(const TFont& font) {
    font_ = font;
    TLogFont logFont;
    logFont.lfHeight = font.Height();
    logFont.lfFaceName = font.Name();
    SetLogFont(logFont);
}

void TCanvas::SetLogFont(const TLogFont& logFont) {
    logFont_ = logFont;
    gdiFont_ = MakeQFont(logFont);
}

int TCanvas::PixelsPerInchY() const {
    return device_->logicalDpiY();
}

QSize TCanvas::TextExtent(const QString& text) const {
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
    painter_->setClipRect(clip.normalized());
    painter_->translate(x, y);
    painter_->rotate(-escapement / 10.0);
    if (opaque)
        painter_->fillRect(QRect(QPoint(0, 0), extent), ToQColor(brushColor_));
    painter_->setFont(font);
    painter_->setPen(ToQColor(fontColor_));
    painter_->drawText(QPoint(0, QFontMetrics(font, device_).ascent()), text);
    painter_->restore();
}

QRect NormalizedBox(int left, int top, int right, int bottom) {
    return QRect(qMin(left, right), qMin(top, bottom), qAbs(right - left), qAbs(bottom - top));
}

QImage MakeBitmap(int width, int height, TColor fill) {
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

} // namespace zentrik
