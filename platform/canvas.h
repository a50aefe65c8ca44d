#pragma once

#include "platform/font.h"
#include "platform/gdi_font.h"
#include "platform/tcolor.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace zentrik {

// GDI pen styles.
enum TPenStyle { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5 };

// GDI+ dash styles and caps of TCanvas::GpDrawLine, with their GDI+ codes.
enum TGpDashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4
};
enum TGpLineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14
};
enum TGpDashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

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
    bool BrushClear() const { return brushClear_; }
    // GDI pen styles: the dashes of a one-pixel pen; a wider pen draws solid, as GDI's own pens do.
    int PenStyle() const { return penStyle_; }
    void SetPenStyle(int style);

    // GDI Rectangle: the box is half-open (right and bottom excluded), filled with the brush and
    // outlined with the pen.
    void Rectangle(int left, int top, int right, int bottom);
    // GDI FillRect: the half-open box filled with the brush only.
    void FillRect(const QRect& r);
    // Many half-open boxes filled with the brush in one call (the modules of a symbol).
    void FillRects(const std::vector<QRect>& rects);
    // GDI Polygon: filled with the brush, outlined with the pen.
    void Polygon(const std::vector<QPoint>& points);
    // GDI Ellipse and RoundRect over the half-open box; a rounded corner is a quarter of an ellipse
    // cornerWidth wide and cornerHeight high.
    void Ellipse(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    // Inverts every pixel of the half-open box (GDI's DSTINVERT). Only a raster image can do this:
    // on other devices nothing is drawn, so callers render inverted areas through a QImage.
    void InvertRect(int left, int top, int right, int bottom);
    // A GDI+ line with pixel centres on integer coordinates: width in pixels, dash pattern in
    // units of the width (dash 3-1, dot 1-1, dash-dot 3-1-1-1, dash-dot-dot 3-1-1-1-1-1), dash
    // caps shaping each dash within its length and the two line caps (TGpLineCap) at the ends.
    void GpDrawLine(QPointF from, QPointF to, double width, int dashStyle, int startCap, int endCap,
                    int dashCap);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Copies the image into the rectangle with nearest-neighbour scaling.
    void StretchDraw(const QRect& target, const QImage& image);

    // Text in the manner of GDI: a selected font (a TFont or a full logical font), a text colour,
    // extra pixels after every character (SetTextCharacterExtra), extents
    // (GetTextExtentPoint32) and ExtTextOut. Heights are pixels of this canvas.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    const TLogFont& LogFont() const { return logFont_; }
    void SetLogFont(const TLogFont& logFont);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor c) { fontColor_ = c; }
    int TextCharacterExtra() const { return charExtra_; }
    void SetTextCharacterExtra(int extra) { charExtra_ = extra; }
    int PixelsPerInchY() const;
    QSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).width(); }
    // Draws the text with the top-left corner of its (unturned) character cell at (x, y), turned
    // by the font's escapement, clipped to the clip rectangle. A solid brush fills the cells
    // behind the glyphs first (GDI's opaque background as a solid brush sets it).
    void ExtTextOut(int x, int y, const QRect& clip, const QString& text);
    // The same with a transparent background and the escapement (tenths of a degree,
    // counter-clockwise) given here instead of by the font.
    void TextOutClipped(const QRect& clip, int x, int y, const QString& text, int escapement = 0);
    // GDI DrawText with word breaks: the text in the font and font colour, wrapped into the box.
    void TextRectWrapped(const QRect& box, const QString& text);

    // The image this canvas draws into when its pixels may be written directly: a 32-bit image of
    // its own, no clipping and a whole-pixel translation at most (given in offset); nullptr otherwise.
    QImage* DirectImage(QPoint& offset) const;

    // Serialises drawing when one canvas is shared between threads (the printer canvas).
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    std::mutex& Mutex() { return mutex_; }

private:
    void ApplyPen();
    void ApplyBrush();
    void DrawText(const QRect& clip, int x, int y, const QString& text, int escapement, bool opaque);

    QPaintDevice* device_;
    std::unique_ptr<QPainter> painter_;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    int penStyle_ = psSolid;
    TColor brushColor_ = clWhite;
    bool brushClear_ = false;
    QPoint penPos_;
    TFont font_;
    TLogFont logFont_;
    TGdiFont gdiFont_;
    TColor fontColor_ = clBlack;
    int charExtra_ = 0;
    std::mutex mutex_;
};

// The half-open GDI box (right and bottom excluded) of two corners given in any order.
QRect NormalizedBox(int left, int top, int right, int bottom);

// Fills the part of box inside a 32-bit image with an opaque colour.
void FillImageBox(QImage& image, const QRect& box, QRgb color);

// A white 32-bit scratch bitmap of the given size.
QImage MakeBitmap(int width, int height, TColor fill = clWhite);

} // namespace zentrik
