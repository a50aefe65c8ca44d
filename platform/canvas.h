#pragma once

#include "platform/font.h"
#include "platform/gdi_font.h"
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

// A white 32-bit scratch bitmap of the given size.
QImage MakeBitmap(int width, int height, TColor fill = clWhite);

} // namespace zentrik
