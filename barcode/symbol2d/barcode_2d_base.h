#pragma once

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/tcolor.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace zentrik {

// The common base of the 2D symbologies. A descendant encodes Text into the packed module bitmap
// (FImage, FWidth x FHeight modules); the base draws it at any scale and quarter turn with an
// optional text line and writes it as a metafile of dots.
//
// Bitmap layout: FHeight rows top to bottom, each of (FWidth + 7) / 8 bytes; the module in row r,
// column c is bit 0x80 >> (c % 8) of byte r * stride + c / 8 (leftmost module in the most
// significant bit); a set bit is a dark module; bits past FWidth are 0.
class TBarcode2DBase {
public:
    TBarcode2DBase();
    virtual ~TBarcode2DBase() = default;
    TBarcode2DBase(const TBarcode2DBase&) = delete;
    TBarcode2DBase& operator=(const TBarcode2DBase&) = delete;

    bool ShowText() const { return FShowText; }
    virtual void SetShowText(bool value);
    // Degrees counter-clockwise: 0, 90, 180 or 270; any other value draws no modules.
    int Rotation() const { return FRotation; }
    virtual void SetRotation(int value);
    const QString& Text() const { return FText; }
    virtual void SetText(const QString& value);
    double Zoom() const { return FZoom; }
    virtual void SetZoom(double value);
    bool FontScaled() const { return FFontScaled; }
    virtual void SetFontScaled(bool value);
    const TFont& Font() const { return FFont; }
    virtual void SetFont(const TFont& value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    // Kept for the stored options; symbols are always drawn black on white.
    TColor ColorBar() const { return FColorBar; }
    virtual void SetColorBar(TColor value);
    // The message of the last failed encoding, shown by the view in the symbol's place.
    const QString& ErrorText() const { return FErrorText; }
    virtual void SetErrorText(const QString& value);
    int PixelWidth() const { return FPixelWidth; }
    void SetPixelWidth(int value) { FPixelWidth = value; }
    int PixelHeight() const { return FPixelHeight; }
    void SetPixelHeight(int value) { FPixelHeight = value; }
    // Margin in pixels at scale 1 on every side.
    int QuietZone() const { return FQuietZone; }
    void SetQuietZone(int value) { FQuietZone = value; }

    // Pixels at scale 1 without zoom, quiet zone and (Height) text line included.
    virtual int Width() const;
    virtual int Height() const;

    // The module bitmap as the descendant encoded it.
    int ModuleColumns() const { return FWidth; }
    int ModuleRows() const { return FHeight; }
    int RowStride() const { return (FWidth + 7) / 8; }
    const QByteArray& Image() const { return FImage; }
    bool IsDark(int row, int column) const;

    // Copies the drawing options and Text of another symbol without encoding.
    virtual void Assign(const TBarcode2DBase& source);
    // The text line's height: the font's character height plus a quarter of it.
    virtual int GetFooterHeight() const;
    // Paints the symbol with its top-left corner at (x, y); the scales multiply Zoom.
    virtual void Draw2DBarcode(TCanvas& g, double scalex, double scaley, int x, int y);
    // Writes the dark modules as discs of an enhanced metafile; throws EFileError on failure.
    void CreateMetaFile(const QString& fileName) const;

protected:
    // Makes an all-light bitmap of the given size for a descendant to fill.
    void ResizeModules(int width, int height);
    void SetDark(int row, int column);

    QByteArray FImage;
    int FHeight = 0;
    int FWidth = 0;
    int FPixelWidth = 2;
    int FPixelHeight = 2;
    bool FShowText = true;
    int FRotation = 0;
    QString FText = QStringLiteral("12345678");
    double FZoom = 1.0;
    bool FFontScaled = true;
    TFont FFont;
    TColor FColor = clWhite;
    TColor FColorBar = clBlack;
    QString FErrorText;
    int FQuietZone = 0;

private:
    struct Frame;
    struct Grid;
    int DrawFooter(TCanvas& g, const Frame& f, int x, int y, double scaley);
    Grid ShownGrid(const Frame& f, int x, int y, int band) const;
    void DrawModules(TCanvas& g, const Frame& f, int x, int y, int band) const;
    void WriteModules(QImage& image, const Grid& grid, QPoint offset) const;
    void ShownRow(int row, std::vector<uint8_t>& out) const;
};

} // namespace zentrik
