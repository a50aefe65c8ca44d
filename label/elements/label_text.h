#pragma once

#include "label/elements/label_item.h"
#include "label/elements/text_layout.h"

namespace zentrik {

// A text element: the evaluated content in one font, aligned in the element's box in one of four
// reading directions, optionally wrapped, with boxes that follow the text and a font that
// shrinks until the text fits.
class TLabelText : public TLabelItem {
public:
    explicit TLabelText(TLabelPrint* owner);

    QString ClassName() const override { return QStringLiteral("TLabelText"); }

    QString FontName = QStringLiteral("微软雅黑");
    Length FontHeight = Length::FromMm(4.92);
    Length FontWidth;
    int FontWeight = 400;
    // Used only by the hit test.
    int Escapement = 0;
    bool Italic = false;
    bool UnderLine = false;
    // Used only by the hit test: the rectangle lies to the left of Left.
    bool RightAlign = false;
    int HAlign = 0;
    int VAlign = 0;
    Length LineSpace;
    bool WordWrap = false;
    Length CharSpace;
    int CharFace = 0;
    // The text panel's size-list position; kept and saved, not used for drawing.
    int FontSizeIndex = 10;
    bool AutoWidth = true;
    bool AutoHeight = true;
    bool AutoSmall = false;

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    std::unique_ptr<TLabelItem> Copy() const override;
    void StartMoving(Length X, Length Y) override;
    bool IsMatch(Length X, Length Y) const override;
    void WidthChange() override;
    void StartSizing(Length X, Length Y) override;
    void StopSizing() override;
    void SizingRightFont_d(Length X, Length Y) override;
    void SizingBottomFont_d(Length X, Length Y) override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    // Moves the edges so that the automatic extents match the text.
    void ChangeSizeByFontSize();
    // Scales font and spacings by the element's size over its size when sizing started.
    void ChangeFontSizeBySize();

private:
    // The element's font and spacings at s pixels per millimetre, each pixel size made whole by
    // the given rounding.
    TTextBoxSizes PixelSizes(double s, int direction, double (*whole)(double)) const;
    void DrawTextBox(TCanvas& canvas, const TRect& box, TTextBoxSizes sizes) const;
    void TakeFontSnapshot();

    Length startFontHeight;
    Length startFontWidth;
    Length startCharSpace;
    Length startLineSpace;
};

} // namespace zentrik
