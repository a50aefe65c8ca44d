#pragma once

#include "barcode/linear/bar_raster.h"
#include "platform/font.h"
#include "platform/tcolor.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrik {

class TCanvas;

// The 1D symbologies; the ordinal is what label files store and what the property panel lists.
enum TBarcodeType : int {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};

inline constexpr int kBarcodeTypeCount = 25;

enum TCheckSumMethod : int { csmNone, csmModulo10 };

enum class TBarLineType { white, black, black_half };

// Name and numeric-only flag of each symbology, indexed by its ordinal.
struct TBCdata {
    std::string_view Name;
    bool num;
};

inline constexpr std::array<TBCdata, kBarcodeTypeCount> BCdata = {{
    {"2_5_interleaved", true},
    {"2_5_industrial", true},
    {"2_5_matrix", true},
    {"Code39", false},
    {"Code39 Extended", false},
    {"Code128", false},
    {"Code128A", false},
    {"Code128B", false},
    {"Code128C", true},
    {"Code93", false},
    {"Code93 Extended", false},
    {"MSI", true},
    {"PostNet", true},
    {"Codebar", false},
    {"EAN8", true},
    {"EAN13", true},
    {"UPC_A", true},
    {"UPC_E0", true},
    {"UPC_E1", true},
    {"UPC Supp2", true},
    {"UPC Supp5", true},
    {"EAN128", false},
    {"EAN128A", false},
    {"EAN128B", false},
    {"EAN128C", true},
}};

// A linear barcode: encodes Text for Typ into a module string (one character per bar or space,
// see OneBarProps), measures it and paints it into a rectangle at a quarter turn. The last
// encoding is kept while Text, Typ, Checksum and CheckSumMethod keep their values: a label checks,
// measures and draws one value, and would otherwise encode it for each. One object is used by
// one thread at a time; the symbology tables it reads are constant.
class TBarcode {
public:
    TBarcode() = default;

    // Copies the symbol's settings (not the font and not TextReal).
    void Assign(const TBarcode& source);

    const QByteArray& Text() const { return FText; }
    void SetText(const QByteArray& text);
    int Modul() const { return FModul; }
    void SetModul(int modul) { FModul = modul; }
    double Ratio() const { return FRatio; }
    void SetRatio(double ratio) { FRatio = ratio; }
    TBarcodeType Typ() const { return FTyp; }
    void SetTyp(TBarcodeType typ) { Change(FTyp, typ); }
    bool Checksum() const { return FCheckSum; }
    void SetChecksum(bool on) { Change(FCheckSum, on); }
    TCheckSumMethod CheckSumMethod() const { return FCheckSumMethod; }
    void SetCheckSumMethod(TCheckSumMethod method) { Change(FCheckSumMethod, method); }
    double Angle() const { return FAngle; }
    void SetAngle(double angle) { FAngle = angle; }
    int Height() const { return FHeight; }
    void SetHeight(int height) { FHeight = height; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    TColor ColorBar() const { return FColorBar; }
    void SetColorBar(TColor color) { FColorBar = color; }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    const QByteArray& TextReal() const { return FTextReal; }
    int Width() { return GetWidth(); }

    // Validates and encodes Text; returns the module string and sets TextReal. Throws Exception
    // with the symbology's message on bad input.
    QByteArray MakeData();
    // Encodes and returns the symbol width in pixels of the scratch bitmap (narrow modules when
    // Modul is 1).
    int GetWidth();
    // Paints the symbol stretched into rect of canvas. ShowText leaves room for a text line under
    // the bars without drawing it.
    void DrawBarcode(TCanvas& canvas, const QRect& rect, bool ShowText);

    // data followed by its GS1 modulo-10 check digit (csmModulo10), or data itself (csmNone).
    QByteArray DoCheckSumming(const QByteArray& data) const;
    // Pixel width and line type of one module character; throws on a character outside the
    // notation.
    void OneBarProps(char code, int& Width, TBarLineType& lt) const;
    // Clamps Ratio for the symbology and computes the pixel widths of the four width classes.
    void MakeModules();
    // Text left-padded with '0' to pI characters; a longer text is returned whole.
    QByteArray SetLen(int pI) const;

private:
    // Sets an input of the encoding; a new value drops the kept encoding.
    template <typename T> void Change(T& input, T value) {
        if (input != value) {
            input = value;
            encoded_ = false;
        }
    }
    void CheckNumeric();
    QByteArray Encode();
    int WidthOf(const QByteArray& data) const;
    bool Vertical() const;
    // Size of the scratch bitmap for rect; sets Height to the bar length.
    QSize ScratchSize(const QRect& rect, int W);
    // Shortens the bars by the text band and moves them past it where the text comes first.
    void ReserveTextBand();
    // Where the symbol's origin lies so that its turned W x Height box starts at (Left, Top).
    QPoint TurnedOrigin(int W, double s, double c) const;
    // Sine, cosine and origin of the turn by Angle.
    struct Turn {
        double s;
        double c;
        QPoint origin;
    };
    bool QuarterTurn() const;
    Turn MakeTurn(int W) const;
    std::array<QPoint, 4> BarCorners(int x, int w, TBarLineType lt, const Turn& turn) const;
    // Paints the module string at one pixel per narrow module, turned by Angle.
    void DoLines(const QByteArray& data, int W, TCanvas& canvas) const;
    // At quarter turns: the first and last row (or column, turned upright) of the scratch bitmap
    // that the stretch from y0 to y1 across the symbol covers.
    std::pair<int, int> AcrossSpan(const Turn& turn, const QSize& size, int y0, int y1) const;
    // At quarter turns: each bar's box in the scratch bitmap of the given size; data has passed WidthOf.
    std::vector<bar_raster::Bar> BarBoxes(const QByteArray& data, int W, const QSize& size) const;
    // Whether data draws as bars side by side in one band of rows: upright, no half bars and every
    // width class at least one pixel wide.
    bool OneBand(const QByteArray& data) const;
    // Writes an upright symbol that OneBand accepts into image, its scratch bitmap stretched onto
    // rect, straight from the module string.
    void WriteBand(QImage& image, const QRect& rect, const QSize& size, const QByteArray& data, int W) const;
    void PaintBars(TCanvas& canvas, const QRect& rect, const QSize& size, const QByteArray& data,
                   int W) const;

    QByteArray Code_2_5_interleaved();
    QByteArray Code_2_5_industrial();
    QByteArray Code_2_5_matrix();
    QByteArray Code_39();
    QByteArray Code_39Extended();
    QByteArray Code_128();
    QByteArray Code_93();
    QByteArray Code_93Extended();
    QByteArray Code_MSI();
    QByteArray Code_PostNet();
    QByteArray Code_Codabar();
    QByteArray Code_EAN8();
    QByteArray Code_EAN13();
    QByteArray Code_UPC_A();
    QByteArray Code_UPC_E(bool numberSystem1);
    QByteArray Code_Supp2();
    QByteArray Code_Supp5();

    double FAngle = 0;
    TColor FColor = clWhite;
    TColor FColorBar = clBlack;
    bool FCheckSum = false;
    TCheckSumMethod FCheckSumMethod = csmModulo10;
    int FHeight = 0;
    int FLeft = 0;
    int FModul = 1;
    double FRatio = 2.0;
    QByteArray FText;
    int FTop = 0;
    TBarcodeType FTyp = bcCodeEAN13;
    TFont FFont;
    std::array<int8_t, 4> modules = {1, 2, 3, 4};
    QByteArray FTextReal;
    // The text as last set: encoding may trim it or add check digits to Text, and setting it again
    // must not count as a change.
    QByteArray textSet_;
    // The module string of Text, kept while encoded_ holds (Text and TextReal are as it left them).
    QByteArray encodedData_;
    bool encoded_ = false;
};

} // namespace zentrik
