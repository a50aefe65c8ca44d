#include "platform/canvas.h"

#include <QFontMetrics>

namespace zentrik {

TCanvas::TCanvas(QPaintDevice* device) : device_(device), painter_(std::make_unique<QPainter>(device)) {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    ApplyPen();
    ApplyBrush();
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
    QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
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

void TCanvas::SetLogFont(const TLogFont& logFont) {
    logFont_ = logFont;
    font_ = MakeQFont(logFont);
}

QSize TCanvas::TextExtent(const QString& text) const {
    return zentrik::TextExtent(font_, charExtra_, text);
}

void TCanvas::ExtTextOut(int x, int y, const QRect& clip, const QString& text) {
    if (text.isEmpty())
        return;
    const QSize extent = TextExtent(text);
    QFont font = font_.Font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, charExtra_);
    painter_->save();
    painter_->setClipRect(clip.normalized());
    painter_->translate(x, y);
    painter_->rotate(-logFont_.lfEscapement / 10.0);
    if (!brushClear_)
        painter_->fillRect(QRect(QPoint(0, 0), extent), ToQColor(brushColor_));
    painter_->setFont(font);
    painter_->setPen(ToQColor(fontColor_));
    painter_->drawText(QPoint(0, QFontMetrics(font, device_).ascent()), text);
    painter_->restore();
}

QImage MakeBitmap(int width, int height, TColor fill) {
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

} // namespace zentrik
