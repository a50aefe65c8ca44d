/*
 * Lays out and draws a text element, and keeps its box and its font size in step. Drawing and
 * printing convert the font and spacing to pixels with PixelSizes, then DrawTextBox breaks, fits
 * and shows the lines. The link between box and font works both ways: ChangeSizeByFontSize
 * measures the text and moves the edges of the box, while ChangeFontSizeBySize scales the font
 * from the box. The second needs the values saved by StartMoving or StartSizing, so one of these
 * must run before it. CharFace, a direction code 0..3, decides which edges move and which side
 * counts as the text's length.
 */
#include "label/elements/label_text.h"

#include "label/document/label_print.h"
#include "platform/round.h"

#include <QPolygon>
#include <cmath>

namespace zentrik {

namespace {

// Used by Load4Node when the stored font height is absent or zero.
const Length kDefaultFontHeight = Length::FromMm(4.92);
// Lower limits for the SizingRightFont_d and SizingBottomFont_d steps, which add signed amounts
// and could otherwise reach zero or less.
const Length kMinFontHeight = Length::FromMm(1);
const Length kMinFontWidth = Length::FromMm(0.5);
constexpr int kBoldWeight = 800;
constexpr int kNormalWeight = 400;

// Truncate and RoundHalfEven share one signature so that PixelSizes can take either: drawing and
// printing pass Truncate, measuring passes RoundHalfEven. A size of 3.7 pixels becomes 3 with the
// first and 4 with the second.
double Truncate(double v) {
    return std::trunc(v);
}

double RoundHalfEven(double v) {
    return double(Round(v));
}

// Gives IsMatch whole numbers for its integer polygon while keeping 0.01 mm precision: 12.34 mm
// becomes 1234.
int Hundredths(Length value) {
    return int(Round(value.Mm() * 100));
}

} // namespace

TLabelText::TLabelText(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    // The text is set before the width, which is estimated from its length: half a font height per
    // character plus three spare, so ten characters give 6.5 font heights.
    SetText(QStringLiteral("1234567890"));
    SetWidth(Length::FromMm(FontHeight.Mm() / 2 * (Text().size() + 3)));
    SetHeight(FontHeight);
    IsRegularRect = true;
}

// The scale s is in pixels per millimetre, and whole turns each product into a whole number. The
// direction is passed in because printing adds the label's turn to CharFace.
TTextBoxSizes TLabelText::PixelSizes(double s, int direction, double (*whole)(double)) const {
    TTextBoxSizes sizes;
    sizes.Font.FaceName = FontName;
    sizes.Font.Width = int(whole(s * FontWidth.Mm()));
    sizes.Font.Height = int(whole(s * FontHeight.Mm()));
    sizes.Font.Weight = FontWeight;
    sizes.Font.Direction = direction;
    sizes.Font.Italic = Italic ? 1 : 0;
    sizes.Font.UnderLine = UnderLine ? 1 : 0;
    sizes.CharSpace = int(whole(s * CharSpace.Mm()));
    sizes.LineSpace = int(whole(s * LineSpace.Mm()));
    return sizes;
}

// The sizes are taken by value, so fitting the text for one drawing leaves the element's own font
// fields unchanged.
void TLabelText::DrawTextBox(TCanvas& canvas, const TRect& box, TTextBoxSizes sizes) const {
    const QStringList source = SplitTextLines(TextValue());
    QStringList lines;
    TRect rect;
    int textWidth = 0;
    int textHeight = 0;
    // Shrinking applies only to a box fixed in both directions; a side that follows the text sets
    // no limit to shrink to.
    const bool shrink = AutoSmall && !AutoWidth && !AutoHeight;
    FitTextRect(source, box, sizes, AutoWidth, AutoHeight, WordWrap, shrink, lines, rect, textWidth,
                textHeight);
    ShowTextRect(canvas, lines, rect, sizes.Font, sizes.CharSpace, sizes.LineSpace, HAlign, VAlign);
}

void TLabelText::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    const double k = DesignScale();
    const TRect box{ToPixel(k, Left, xOff), ToPixel(k, Top, yOff), ToPixel(k, Right, xOff),
                    ToPixel(k, Bottom, yOff)};
    DrawTextBox(canvas, box, PixelSizes(k, CharFace, Truncate));
}

void TLabelText::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    // Both the reading direction and the box are turned by the label's angle; turning only one
    // would run the text across its box.
    const int direction = AddRotation(CharFace, angle);
    TRect box{ToPixel(dx, Left, xOff), ToPixel(dx, Top, yOff), ToPixel(dx, Right, xOff),
              ToPixel(dx, Bottom, yOff)};
    RotateRectInBox(box, SheetWidthPx(dx), SheetHeightPx(dy), angle);
    DrawTextBox(canvas, box, PixelSizes(dx, direction, Truncate));
}

void TLabelText::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelText::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelText::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelText::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

// The drag snapshot is not among the fields copied here; StartMoving or StartSizing takes a new
// one on the copy.
std::unique_ptr<TLabelItem> TLabelText::Copy() const {
    auto copy = std::make_unique<TLabelText>(Owner());
    CopyBaseTo(*copy);
    copy->FontName = FontName;
    copy->FontHeight = FontHeight;
    copy->FontWidth = FontWidth;
    copy->FontWeight = FontWeight;
    copy->Escapement = Escapement;
    copy->Italic = Italic;
    copy->UnderLine = UnderLine;
    copy->RightAlign = RightAlign;
    copy->HAlign = HAlign;
    copy->VAlign = VAlign;
    copy->LineSpace = LineSpace;
    copy->WordWrap = WordWrap;
    copy->CharSpace = CharSpace;
    copy->CharFace = CharFace;
    copy->FontSizeIndex = FontSizeIndex;
    copy->AutoWidth = AutoWidth;
    copy->AutoHeight = AutoHeight;
    copy->AutoSmall = AutoSmall;
    copy->SetText(Text());
    return copy;
}

// Keeps the sizes from the start of a drag, so that ChangeFontSizeBySize scales from fixed values
// and repeated steps do not multiply up.
void TLabelText::TakeFontSnapshot() {
    startFontHeight = FontHeight;
    startFontWidth = FontWidth;
    startCharSpace = CharSpace;
    startLineSpace = LineSpace;
}

void TLabelText::StartMoving(Length X, Length Y) {
    TLabelItem::StartMoving(X, Y);
    TakeFontSnapshot();
}

void TLabelText::StartSizing(Length X, Length Y) {
    TLabelItem::StartSizing(X, Y);
    TakeFontSnapshot();
}

void TLabelText::StopSizing() {
    TLabelItem::StopSizing();
    // After a drag the automatic sides are measured again, so they end at the text's size and not
    // where the drag left them.
    ChangeSizeByFontSize();
}

void TLabelText::WidthChange() {
    // With an automatic width the box follows the text, so a new width can last only if the font
    // is scaled to match.
    if (AutoWidth)
        ChangeFontSizeBySize();
}

// Tests the point against the box turned by Escapement degrees about (Left, Top). Since y grows
// downward, a positive angle turns counter-clockwise: at 90 the width runs upward from Top and the
// height runs to the right. With RightAlign, (Left, Top) is the text's top right corner and the
// box extends to its left.
bool TLabelText::IsMatch(Length X, Length Y) const {
    const int l = Hundredths(Left);
    const int t = Hundredths(Top);
    const double w = Hundredths(Width());
    const double h = Hundredths(Height());
    const double a = Escapement * M_PI / 180;
    const int wc = int(Round(w * std::cos(a)));
    const int ws = int(Round(w * std::sin(a)));
    const int hc = int(Round(h * std::cos(a)));
    const int hs = int(Round(h * std::sin(a)));
    QPolygon area;
    if (RightAlign)
        area << QPoint(l - wc, t + ws) << QPoint(l, t) << QPoint(l + hs, t + hc)
             << QPoint(l - wc + hs, t + ws + hc);
    else
        area << QPoint(l, t) << QPoint(l + wc, t - ws) << QPoint(l + wc + hs, t - ws + hc)
             << QPoint(l + hs, t + hc);
    return area.containsPoint(QPoint(Hundredths(X), Hundredths(Y)), Qt::OddEvenFill);
}

void TLabelText::SizingRightFont_d(Length X, Length) {
    // A width of zero is left as it is, so dragging does not turn an unset width into a set one.
    if (FontWidth <= Length())
        return;
    // A width that was set stays a width: it never falls to or below zero.
    FontWidth = std::max(FontWidth + X, kMinFontWidth);
}

void TLabelText::SizingBottomFont_d(Length, Length Y) {
    // Y is a change, not a position: 5 mm with -4.5 gives 0.5, which is raised to 1 mm. A height
    // of zero or less ignores Y and becomes 1 mm.
    if (FontHeight > Length())
        FontHeight += Y;
    FontHeight = std::max(FontHeight, kMinFontHeight);
}

// Measures the text in pixels at the design scale and converts the result back to millimetres.
// Only sides marked automatic are changed, so with both flags off the box stays as it was.
void TLabelText::ChangeSizeByFontSize() {
    const double k = DesignScale();
    // A document without a resolution has no pixels to measure in.
    if (CharFace < 0 || CharFace > 3 || k <= 0)
        return;
    const TTextBoxSizes sizes = PixelSizes(k, CharFace, RoundHalfEven);
    const TRect box{int(Round(k * Left.Mm())), int(Round(k * Top.Mm())), int(Round(k * Right.Mm())),
                    int(Round(k * Bottom.Mm()))};
    QStringList lines;
    TRect r;
    int textWidth = 0;
    int textHeight = 0;
    CalcTextRect(SplitTextLines(TextValue()), box, sizes.Font, sizes.CharSpace, sizes.LineSpace, AutoWidth,
                 AutoHeight, WordWrap, lines, r, textWidth, textHeight);
    // Dividing by the scale undoes the conversion to pixels: 96 pixels at 8 per millimetre are 12
    // mm.
    const double w = r.Width() / k;
    const double h = r.Height() / k;
    // The edge where the text begins stays put and the opposite one moves. With Left 10, Right 20
    // and a measured width of 12, code 0 moves Right to 22 and code 2 moves Left to 8.
    const bool widthFromLeft = CharFace == 0 || CharFace == 1;
    const bool heightFromTop = CharFace == 0 || CharFace == 2;
    if (AutoWidth) {
        if (widthFromLeft)
            Right = Length::FromMm(Left.Mm() + w);
        else
            Left = Length::FromMm(Right.Mm() - w);
    }
    if (AutoHeight) {
        if (heightFromTop)
            Bottom = Length::FromMm(Top.Mm() + h);
        else
            Top = Length::FromMm(Bottom.Mm() - h);
    }
}

void TLabelText::ChangeFontSizeBySize() {
    const Length w0 = startRight - startLeft;
    const Length h0 = startBottom - startTop;
    // A box that started without width or height gives no ratio and would divide by zero, so the
    // font is kept.
    if (w0 == Length() || h0 == Length())
        return;
    // Codes 1 and 3 run the text along the height, so the height gives the ratio. For the others,
    // a width going from 20 to 30 mm gives 1.5 and turns a 4 mm font into 6 mm.
    const double r = CharFace == 1 || CharFace == 3 ? Height().Mm() / h0.Mm() : Width().Mm() / w0.Mm();
    FontHeight = Length::FromMm(startFontHeight.Mm() * r);
    FontWidth = Length::FromMm(startFontWidth.Mm() * r);
    CharSpace = Length::FromMm(startCharSpace.Mm() * r);
    LineSpace = Length::FromMm(startLineSpace.Mm() * r);
}

// Stores Text(), whereas drawing and measuring use TextValue().
void TLabelText::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.vecSetSonValue(QStringLiteral("FontName"), FontName);
    node.SetSonLength(QStringLiteral("FontHeight"), FontHeight);
    node.SetSonLength(QStringLiteral("FontWidth"), FontWidth);
    node.SetSonInt(QStringLiteral("FontSizeIndex"), FontSizeIndex);
    node.SetSonInt(QStringLiteral("FontWeight"), FontWeight);
    node.SetSonInt(QStringLiteral("Escapement"), Escapement);
    node.SetSonBool(QStringLiteral("Italic"), Italic);
    node.SetSonBool(QStringLiteral("UnderLine"), UnderLine);
    node.SetSonBool(QStringLiteral("RightAlign"), RightAlign);
    node.SetSonInt(QStringLiteral("HAlign"), HAlign);
    node.SetSonInt(QStringLiteral("VAlign"), VAlign);
    node.SetSonLength(QStringLiteral("CharSpace"), CharSpace);
    node.SetSonLength(QStringLiteral("LineSpace"), LineSpace);
    node.SetSonBool(QStringLiteral("WordWrap"), WordWrap);
    node.SetSonBool(QStringLiteral("AutoWidth"), AutoWidth);
    node.SetSonBool(QStringLiteral("AutoHeight"), AutoHeight);
    node.SetSonBool(QStringLiteral("AutoSmall"), AutoSmall);
    node.SetSonInt(QStringLiteral("CharFace"), CharFace);
    // A final line break is an empty last line of its own, so it loads back; only a text without
    // any line is written without a line.
    if (!Text().isEmpty())
        node.vecSetSonStrList(QStringLiteral("Text"), Text().split(QStringLiteral("\r\n")));
}

void TLabelText::Load4Node(TXmlNode node) {
    TLabelItem::Load4Node(node);
    FontName = node.vecGetSonValue(QStringLiteral("FontName"));
    FontHeight = node.GetSonLength(QStringLiteral("FontHeight"), QString(), kDefaultFontHeight);
    // A stored zero is treated like an absent height, so a loaded text does not get a font without
    // height.
    if (FontHeight == Length())
        FontHeight = kDefaultFontHeight;
    FontWidth = node.GetSonLength(QStringLiteral("FontWidth"));
    FontSizeIndex = node.GetSonInt(QStringLiteral("FontSizeIndex"), QStringLiteral("10"), 10);
    // Only two weights are kept: 800 stays bold, and another stored value such as 700 reads as
    // 400.
    FontWeight =
        node.GetSonInt(QStringLiteral("FontWeight"), QStringLiteral("400"), kNormalWeight) == kBoldWeight
            ? kBoldWeight
            : kNormalWeight;
    Escapement = node.GetSonInt(QStringLiteral("Escapement"));
    Italic = node.GetSonBool(QStringLiteral("Italic"));
    UnderLine = node.GetSonBool(QStringLiteral("UnderLine"));
    RightAlign = node.GetSonBool(QStringLiteral("RightAlign"));
    HAlign = node.GetSonInt(QStringLiteral("HAlign"));
    VAlign = node.GetSonInt(QStringLiteral("VAlign"));
    CharSpace = node.GetSonLength(QStringLiteral("CharSpace"));
    LineSpace = node.GetSonLength(QStringLiteral("LineSpace"));
    WordWrap = node.GetSonBool(QStringLiteral("WordWrap"));
    AutoWidth = node.GetSonBool(QStringLiteral("AutoWidth"));
    AutoHeight = node.GetSonBool(QStringLiteral("AutoHeight"));
    AutoSmall = node.GetSonBool(QStringLiteral("AutoSmall"));
    // Only the four reading directions exist; any other stored value reads as normal text, so
    // drawing, sizing and printing agree on it.
    CharFace = node.GetSonInt(QStringLiteral("CharFace"));
    if (CharFace < 0 || CharFace > 3)
        CharFace = 0;
    // Joining with the separator that Save2Node splits on restores the line breaks; no stored
    // lines give an empty text.
    QStringList lines;
    node.vecGetSonStrList(QStringLiteral("Text"), lines);
    SetText(lines.join(QStringLiteral("\r\n")));
}

} // namespace zentrik
