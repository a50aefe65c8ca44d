#pragma once

#include "platform/font.h"
#include "platform/tcolor.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace zentrik {

// A drawing surface with the vocabulary of the design (pen, brush, Polygon, Rectangle,
// StretchDraw) over QPainter. Drawing is aliased and pixel-exact: symbols are painted module by
// module and must not be blurred. A canvas paints onto any QPaintDevice; the QImage form is the
// scratch bitmap of the symbols and the raster target of label cells.
class TCanvas {
public:
    explicit TCanvas(QPaintDevice* device);
    explicit TCanvas(QImage& image);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPainter& Painter() { return *painter_; }
    QPaintDevice* Device() const { return device_; }

    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor c);
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int w);
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor c);
    // A clear brush fills nothing (GDI's bsClear).
    void SetBrushClear(bool clear);

    // GDI Rectangle: the box is half-open (right and bottom excluded), filled with the brush and
    // outlined with the pen.
    void Rectangle(int left, int top, int right, int bottom);
    // GDI FillRect: the half-open box filled with the brush only.
    void FillRect(const QRect& r);
    // GDI Polygon: filled with the brush, outlined with the pen.
    void Polygon(const std::vector<QPoint>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Copies the image into the rectangle with nearest-neighbour scaling.
    void StretchDraw(const QRect& target, const QImage& image);

    // The font of the text operations; its Height is taken in pixels of this canvas.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor c) { fontColor_ = c; }
    int PixelsPerInchY() const;
    int TextWidth(const QString& text) const;
    // GDI ExtTextOut with a clip rectangle, a transparent background and the font turned by the
    // escapement (tenths of a degree, counter-clockwise) about the origin, which is the top-left
    // corner of the unturned text.
    void TextOutClipped(const QRect& clip, int x, int y, const QString& text, int escapement = 0);
    // GDI DrawText with word breaks: the text in the font and font colour, wrapped into the box.
    void TextRectWrapped(const QRect& box, const QString& text);

    // Serialises drawing when one canvas is shared between threads (the printer canvas).
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    std::mutex& Mutex() { return mutex_; }

private:
    void ApplyPen();
    void ApplyBrush();

    QPaintDevice* device_;
    std::unique_ptr<QPainter> painter_;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    TColor brushColor_ = clWhite;
    bool brushClear_ = false;
    QPoint penPos_;
    TFont font_;
    TColor fontColor_ = clBlack;
    std::mutex mutex_;
};

// The half-open GDI box (right and bottom excluded) of two corners given in any order.
QRect NormalizedBox(int left, int top, int right, int bottom);

// A white 32-bit scratch bitmap of the given size.
QImage MakeBitmap(int width, int height, TColor fill = clWhite);

} // namespace zentrik
