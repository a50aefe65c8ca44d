#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace zentrik {

// The Windows logical font the label engine describes its texts with. Heights count pixels of
// the whole character cell (positive) or of the character alone (negative), widths the average
// character width (0 = the face's natural width), escapement tenths of a degree counter-clockwise.
struct TLogFont {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    int lfItalic = 0;
    int lfUnderline = 0;
    int lfStrikeOut = 0;
    int lfCharSet = 0;
    QString lfFaceName;

    bool operator==(const TLogFont&) const = default;
};

// The cell height Windows uses when a font asks for height 0.
inline constexpr int kDefaultFontCellHeight = 16;

// The installed face that stands in for a Windows face name (metric-compatible where one
// exists); other names are returned unchanged and left to the system's font matching.
QString SubstituteFaceName(const QString& faceName);

// A logical font made real: the Qt font in device pixels and the cell height it stands for.
struct TGdiFont {
    QFont Font;
    int CellHeight = 0;
};

// The Qt font drawing what the logical font describes: its pixel size is the one whose measured
// cell height (ascent + descent) comes closest to a positive lfHeight, and the cell counts as
// exactly lfHeight, as Windows reports it; its stretch makes the average character width
// lfWidth. Advances are whole pixels per character (full hinting), as GDI's are. Escapement is
// not part of a QFont; drawing turns the painter instead. Safe on any thread.
TGdiFont MakeQFont(const TLogFont& logFont);

// GetTextExtentPoint32: the advance width of the text with charExtra pixels after every
// character, and the font's cell height.
QSize TextExtent(const TGdiFont& font, int charExtra, const QString& text);

// A measuring context with no pixels (a scratch bitmap's device context): a selected font and
// character extra, and text extents. Measuring never draws and works on any thread.
class TTextMeasure {
public:
    void SelectFont(const TLogFont& logFont) { font_ = MakeQFont(logFont); }
    void SetTextCharacterExtra(int extra) { charExtra_ = extra; }
    QSize TextExtent(const QString& text) const { return zentrik::TextExtent(font_, charExtra_, text); }
    // The height of every extent: the selected font's cell.
    int CellHeight() const { return font_.CellHeight; }

private:
    TGdiFont font_;
    int charExtra_ = 0;
};

} // namespace zentrik
