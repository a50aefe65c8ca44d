/*
 * Draws a 1D barcode element in the designer and on the sheet, tests whether its value can be
 * encoded and its bars stay apart at a given density, and loads, saves and copies its settings.
 * The symbol's width in modules comes from ObjBarcode, which keeps the last value it was given,
 * even from the const checks. ContentPasses therefore has to run before ModulesFit or TrimmedBox
 * relies on that width, and PrepareEngine before a symbol is drawn. Boxes are built in sheet
 * pixels, turned, then trimmed, and the text band is cut from the same trimmed box.
 */
#include "label/elements/label_bar1d.h"

#include "label/document/label_print.h"
#include "label/elements/text_layout.h"
#include "label/foundation/glang.h"
#include "platform/round.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace zentrik {

namespace {

const Length kDefaultFontHeight = Length::FromMm(3.163);
// The lower bounds for dragging a font size; Load4Node does not apply them.
const Length kMinFontHeight = Length::FromMm(1);
const Length kMinFontWidth = Length::FromMm(0.5);
constexpr int kBoldWeight = 800;
constexpr int kNormalWeight = 400;

// Tests ranges of the enumeration, so a type inserted between these ends would count as GS1 too.
bool IsGs1Type(TBarcodeType type) {
    return (type >= bcCode128 && type <= bcCode128C) || (type >= bcCodeEAN128 && type <= bcCodeEAN128C);
}

bool InRange(char c, int low, int high) {
    // A plain char may be signed. The cast makes bytes above 127 read as 128 to 255, so they fail
    // an upper bound instead of turning negative.
    const int code = static_cast<unsigned char>(c);
    return code >= low && code <= high;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Empty data passes, which is why CheckBarcodeStr refuses it beforehand.
bool AllOf(const QByteArray& data, bool (*allowed)(char)) {
    for (char c : data)
        if (!allowed(c))
            return false;
    return true;
}

bool AllInRange(const QByteArray& data, int low, int high) {
    for (char c : data)
        if (!InRange(c, low, high))
            return false;
    return true;
}

// Positions along the band, in pixels from the symbol's start edge, turned into a box of the
// band for the direction.
TRect Segment(const TRect& band, int direction, int from, int to) {
    // Direction 0 counts from the left, 1 from the bottom up, 2 from the right and 3 from the top
    // down. For a band from 100 to 195, positions 3 to 45 give 103 to 145 in direction 0 and 150
    // to 192 in direction 2.
    switch (direction) {
    case 1:
        return {band.Left, band.Bottom - to, band.Right, band.Bottom - from};
    case 2:
        return {band.Right - to, band.Top, band.Right - from, band.Bottom};
    case 3:
        return {band.Left, band.Top + from, band.Right, band.Top + to};
    default:
        return {band.Left + from, band.Top, band.Left + to, band.Bottom};
    }
}

// A run of digits in the readable text, by start index and length, and the stretch of the symbol
// it is printed under.
struct GroupLayout {
    int first;
    int count;
    // Module positions; kBefore and kAfter mark the boxes outside the symbol.
    int from;
    int to;
};

// Negative, so that they cannot be mistaken for a module position.
constexpr int kBefore = -1;
constexpr int kAfter = -2;

// The types with 0 here are those without layouts in GroupLayouts, so DigitGroups does not divide
// by it. A type added to one function must be added to the other.
int ModuleCount(TBarcodeType type) {
    switch (type) {
    case bcCodeEAN8:
        return 67;
    case bcCodeEAN13:
    case bcCodeUPC_A:
        return 95;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        return 51;
    default:
        return 0;
    }
}

// For EAN13 the text 1234567890128 splits into 1 before the symbol, 234567 under the left half and
// 890128 under the right. UPC_A sets its first and last digit outside, UPC_E its last one.
std::vector<GroupLayout> GroupLayouts(TBarcodeType type) {
    switch (type) {
    case bcCodeEAN8:
        return {{0, 4, 4, 31}, {4, 4, 36, 63}};
    case bcCodeEAN13:
        return {{0, 1, kBefore, 0}, {1, 6, 3, 45}, {7, 6, 49, 91}};
    case bcCodeUPC_A:
        return {{0, 1, kBefore, 0}, {1, 5, 10, 45}, {6, 5, 49, 84}, {11, 1, kAfter, 0}};
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        return {{0, 6, 3, 45}, {6, 1, kAfter, 0}};
    default:
        return {};
    }
}

// Trimming moves the box's edge where the symbol ends: past the label's edge it cuts the symbol.
bool EndsOnLabel(const TRect& box, const TRect& label, int direction) {
    // Tests just the edge that TrimBoxToModules moves for the same direction; the two switches
    // must agree.
    switch (direction) {
    case 0:
        return box.Right <= label.Right;
    case 1:
        return box.Top >= label.Top;
    case 2:
        return box.Left >= label.Left;
    case 3:
        return box.Bottom <= label.Bottom;
    default:
        return true;
    }
}

// The size along the row of bars: width for directions 0 and 2, height for 1 and 3.
int Extent(const TRect& box, int direction) {
    return std::abs(direction % 2 == 0 ? box.Width() : box.Height());
}

} // namespace

std::vector<TDigitGroup> DigitGroups(TBarcodeType type, const TRect& band, int direction, int fontHeight) {
    const int modules = ModuleCount(type);
    const int length = direction % 2 == 0 ? band.Width() : band.Height();
    std::vector<TDigitGroup> groups;
    for (const GroupLayout& layout : GroupLayouts(type)) {
        int from = 0;
        int to = 0;
        if (layout.from == kBefore) {
            // A digit outside the symbol gets a box as long as the font is high, ending at the
            // start edge or beginning at the far edge.
            from = -fontHeight;
        } else if (layout.from == kAfter) {
            from = length;
            to = length + fontHeight;
        } else {
            // Both ends are scaled from the full length, so rounding does not add up along the
            // symbol. An EAN13 band 190 pixels long has 2 pixels a module, and modules 3 to 45
            // become 6 to 90.
            from = int(Round(double(length) * layout.from / modules));
            to = int(Round(double(length) * layout.to / modules));
        }
        groups.push_back({layout.first, layout.count, Segment(band, direction, from, to)});
    }
    return groups;
}

// Keeps the edge where the symbol starts and moves the one where it ends. At 95 modules, 250
// pixels lose the remainder 60 and become 190, two a module; 60 pixels would drop to 0 and are
// widened to 95. A module count of zero or less returns early, as the remainder could not be
// taken.
void TrimBoxToModules(TRect& box, int direction, int modules) {
    if (modules <= 0)
        return;
    switch (direction) {
    case 0:
        box.Right -= box.Width() % modules;
        if (box.Width() <= 0)
            box.Right = box.Left + modules;
        break;
    case 1:
        box.Top += box.Height() % modules;
        if (box.Height() <= 0)
            box.Top = box.Bottom - modules;
        break;
    case 2:
        box.Left += box.Width() % modules;
        if (box.Width() <= 0)
            box.Left = box.Right - modules;
        break;
    case 3:
        box.Bottom -= box.Height() % modules;
        if (box.Height() <= 0)
            box.Bottom = box.Top + modules;
        break;
    default:
        break;
    }
}

QByteArray ToAnsi(const QString& text) {
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

// Undoes ToAnsi for text read back from the engine, so the two have to use the same encoding.
QString FromAnsi(const QByteArray& text) {
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(text);
}

TLabelBar1D::TLabelBar1D(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(20);
    Bottom = Length::FromMm(20);
    SetWidth(Length::FromMm(20));
    SetBarcodeType(bcCode128);
    SetText(QStringLiteral("1234567890"));
    IsRegularRect = true;
    // The engine needs the text, type and checksum setting before its width is read into BarWidth.
    ObjBarcode.SetText(ToAnsi(TextValue()));
    ObjBarcode.SetTyp(barcodeType_);
    ObjBarcode.SetChecksum(true);
    ObjBarcode.SetAngle(Rotation * 90);
    BarWidth = ObjBarcode.GetWidth();
}

// The way to change the type, since IsGS1 is derived from it and would otherwise go stale.
void TLabelBar1D::SetBarcodeType(TBarcodeType type) {
    barcodeType_ = type;
    IsGS1 = IsGs1Type(type);
}

// Tests the characters, not the length or a check digit. Empty data fails for every type, before
// the type is looked at.
bool TLabelBar1D::CheckBarcodeStr(TBarcodeType tp, const QByteArray& data) {
    if (data.isEmpty())
        return false;
    switch (tp) {
    case bcCode39:
        // Lower-case letters fail here and pass for the extended type further down.
        return AllOf(data,
                     [](char c) { return IsDigit(c) || IsUpper(c) || QByteArray("-. *$/+%").contains(c); });
    case bcCode93:
        return AllOf(data,
                     [](char c) { return IsDigit(c) || IsUpper(c) || QByteArray("-. $/+%").contains(c); });
    case bcCodeCodabar:
        return AllOf(data, [](char c) {
            return IsDigit(c) || (c >= 'A' && c <= 'D') || QByteArray("-$:/.+").contains(c);
        });
    case bcCode128A:
    case bcCodeEAN128A:
        // Set A ends at code 95, so "A" (65) passes and "a" (97) does not; set B begins at 32 and
        // so refuses control characters.
        return AllInRange(data, 0, 95);
    case bcCode128B:
    case bcCodeEAN128B:
        return AllInRange(data, 32, 127);
    case bcCode39Extended:
    case bcCode128:
    case bcCode93Extended:
    case bcCodeEAN128:
        return AllInRange(data, 0, 127);
    default:
        // A number outside the known types, which Load4Node may take from a file, is not judged
        // here but left to the engine in ContentPasses. The known types not named above take
        // digits.
        if (tp < 0 || tp >= kBarcodeTypeCount)
            return true;
        return AllOf(data, IsDigit);
    }
}

bool TLabelBar1D::ContentPasses(const QString& value) const {
    // A character the 8-bit code page cannot hold would turn into '?' and pass as another symbol.
    for (QChar c : value)
        if (c.unicode() > 127)
            return false;
    const QByteArray data = ToAnsi(value);
    if (!CheckBarcodeStr(barcodeType_, data))
        return false;
    // The engine has the last word: a width of zero or an exception means that the value cannot be
    // encoded. It keeps this value afterwards, which ModulesFit and TrimmedBox build on.
    ObjBarcode.SetText(data);
    ObjBarcode.SetTyp(barcodeType_);
    ObjBarcode.SetChecksum(true);
    try {
        return ObjBarcode.GetWidth() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool TLabelBar1D::CheckContent() const {
    return ContentPasses(TextValue());
}

// At least one dot a module, and modules that come out as bars a scanner can tell apart. A box
// that is no whole number of dots a module spreads the rest over some modules, so a bar of n
// modules prints floor(n * w) or ceil(n * w) dots wide (w dots a module): at 1.1 dots a module a
// one-module bar may print two dots, as wide as a two-module one, and the symbol does not scan.
// Bars of up to four modules (the widest of the common symbologies) must stay apart; from two dots
// a module on they always do.
bool TLabelBar1D::ModulesFit(const TRect& box, int direction) const {
    // Reads the width of the value last given to the engine, so ContentPasses must have run for
    // the current text.
    const int dots = Extent(box, direction);
    const int modules = ObjBarcode.GetWidth();
    if (modules <= 0 || dots < modules)
        return false;
    // With a whole number of dots a module the bars come out even: 200 dots for 100 modules need
    // no further test.
    if (dots % modules == 0)
        return true;
    // For 110 dots and 100 modules, one module prints up to 2 dots and two modules at least 2, so
    // the box is refused. With 150 dots the pairs are 2 and 3, 3 and 4, 5 and 6, and it passes.
    // The 64-bit counter keeps the products from overflowing an int.
    for (int64_t n = 1; n < 4; ++n) {
        const int64_t widest = (n * dots + modules - 1) / modules;
        const int64_t narrowestOfNext = (n + 1) * dots / modules;
        if (widest >= narrowestOfNext)
            return false;
    }
    return true;
}

// A value that cannot be encoded counts as fitting, because it has its own check and message;
// there would be no valid width to measure it by.
bool TLabelBar1D::FitsAt(Length xOff, Length yOff, double dx, double dy, int angle) const {
    if (!ContentPasses(TextValue()))
        return true;
    const int direction = (angle + Rotation) % 4;
    const TRect box = SheetBox(xOff, yOff, dx, dy, angle);
    const TRect trimmed = TrimmedBox(box, direction);
    if (!ModulesFit(trimmed, direction))
        return false;
    // Trimming otherwise shortens the box, so the label's edge matters just when it was widened. A
    // box that already reached past the label is not refused for that alone.
    const bool widened = Extent(trimmed, direction) > Extent(box, direction);
    return !widened || !Owner() || EndsOnLabel(trimmed, LabelBox(xOff, yOff, dx, dy, angle), direction);
}

// Uses the label's own offset and rotation, so the answer matches the position and direction in
// which the label prints.
bool TLabelBar1D::CheckFits(double dotsPerMm) const {
    const TLabelPrint* doc = Owner();
    return doc ? FitsAt(doc->Left, doc->Top, dotsPerMm, dotsPerMm, doc->RotateAngle)
               : FitsAt(Length(), Length(), dotsPerMm, dotsPerMm, 0);
}

// The label cell at (xOff, yOff) on the sheet, rounded and turned as the element's box is.
TRect TLabelBar1D::LabelBox(Length xOff, Length yOff, double dx, double dy, int angle) const {
    // Needs an owner for the label's size; FitsAt checks for one before it calls this.
    TRect box{ToPixel(dx, Length(), xOff), ToPixel(dx, Length(), yOff), ToPixel(dx, Owner()->Width, xOff),
              ToPixel(dx, Owner()->Height, yOff)};
    RotateRectInBox(box, SheetWidthPx(dx), SheetHeightPx(dy), angle);
    return box;
}

// The box the symbol is drawn into: with PrintBetter cut to whole dots per module, which widens a
// box narrower than one dot per module to exactly one.
TRect TLabelBar1D::TrimmedBox(TRect box, int direction) const {
    // The module count comes from the engine, so it must already hold the value being drawn or
    // tested.
    if (PrintBetter)
        TrimBoxToModules(box, direction, ObjBarcode.GetWidth());
    return box;
}

void TLabelBar1D::PrepareEngine(const QString& value, int direction) {
    ObjBarcode.SetTyp(barcodeType_);
    ObjBarcode.SetText(ToAnsi(value));
    ObjBarcode.SetChecksum(true);
    // The sum of element and label rotation can exceed 3: 5 quarter turns give 450, which wraps to
    // 90 degrees.
    ObjBarcode.SetAngle(direction * 90 % 360);
}

TRect TLabelBar1D::SheetBox(Length xOff, Length yOff, double dx, double dy, int angle) const {
    TRect box{ToPixel(dx, Left, xOff), ToPixel(dx, Top, yOff), ToPixel(dx, Right, xOff),
              ToPixel(dx, Bottom, yOff)};
    // The turn comes after rounding to pixels, in the same order as in LabelBox, so that the edges
    // of the two boxes can be compared.
    RotateRectInBox(box, SheetWidthPx(dx), SheetHeightPx(dy), angle);
    return box;
}

void TLabelBar1D::DrawContentError(TCanvas& canvas, const TRect& box, const QString& message) const {
    const QSize extent = canvas.TextExtent(message);
    // A message wider than the box starts left of it and is clipped on both sides: 140 pixels in a
    // box of 100 begin 20 before its edge.
    const int x = box.Left + (box.Width() - extent.width()) / 2;
    const int y = box.Top + (box.Height() - extent.height()) / 2;
    canvas.TextOutClipped(box.ToQRect(), x, y, message);
}

void TLabelBar1D::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    const double s = DesignScale();
    TRect box{ToPixel(s, Left, xOff), ToPixel(s, Top, yOff), ToPixel(s, Right, xOff),
              ToPixel(s, Bottom, yOff)};
    const QString value = TextValue();
    // Stays false on both error messages and on an exception, so that no text line is drawn over
    // them.
    bool encoded = false;
    try {
        if (!ContentPasses(value)) {
            DrawContentError(canvas, box, QStringLiteral("内容错误:") + value);
        } else if (!CheckFits(Owner() ? Owner()->DensityDotsPerMm() : s)) {
            // The fit is judged at the document's density and not at the design scale, so the
            // designer warns of what would go wrong on paper.
            DrawContentError(canvas, box, GLangMsg(&TGLang::sMsgBarcodeTooDense));
        } else {
            // The checks above have set the text but not the angle, so the engine is prepared
            // again before drawing.
            PrepareEngine(value, Rotation);
            ObjBarcode.DrawBarcode(canvas, TrimmedBox(box, Rotation).ToQRect(), false);
            BarWidth = ObjBarcode.GetWidth();
            encoded = true;
        }
    } catch (const std::exception&) {
        encoded = false;
    }
    // A value that did not encode has no human-readable line: the engine would still show the
    // text of an earlier value.
    if (ShowText && encoded)
        Print_text_com(canvas, xOff, yOff, s, s, 0);
}

void TLabelBar1D::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    try {
        const QString value = TextValue();
        // Recorded before the engine runs, so the value is there even if drawing fails.
        if (IsCheckField && Owner())
            Owner()->CheckItemStr = value;
        // Content and fit are not tested again here; CheckContent and CheckFits answer those
        // before printing. An exception from the engine leaves this element out, text line
        // included, and does not reach the caller.
        PrepareEngine(value, angle + Rotation);
        const TRect box = TrimmedBox(SheetBox(xOff, yOff, dx, dy, angle), (angle + Rotation) % 4);
        ObjBarcode.DrawBarcode(canvas, box.ToQRect(), false);
    } catch (const std::exception&) {
        return;
    }
    if (ShowText)
        Print_text_com(canvas, xOff, yOff, dx, dy, angle);
}

// Takes its text from the engine, so the line shows what was encoded last. It must therefore
// follow a successful draw of the same value.
void TLabelBar1D::Print_text_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    const QStringList lines = FromAnsi(ObjBarcode.TextReal()).split(QStringLiteral("\r\n"));
    const int direction = AddRotation(Rotation, angle);
    TTextBoxSizes sizes;
    sizes.Font.FaceName = FontName;
    sizes.Font.Width = int(std::trunc(dx * FontWidth.Mm()));
    // Fractions of a dot are cut off: 3.163 mm at 8 dots a millimetre is 25.3 and becomes 25.
    sizes.Font.Height = int(std::trunc(dx * FontHeight.Mm()));
    sizes.Font.Weight = FontWeight;
    sizes.Font.Direction = direction;
    sizes.CharSpace = int(std::trunc(dx * CharSpace.Mm()));
    // The same trimmed box as the bars, so that the digit groups line up with their modules.
    const TRect box = TrimmedBox(SheetBox(xOff, yOff, dx, dy, angle), (angle + Rotation) % 4);
    QStringList fitted;
    TRect used;
    int textWidth = 0;
    int textHeight = 0;
    FitTextRect(lines, box, sizes, false, false, false, true, fitted, used, textWidth, textHeight);
    const int h = sizes.Font.Height;
    TRect band = box;
    // The band is a strip of the font height plus 2 pixels at the foot of the symbol, which turns
    // with it: bottom, right, top, left for directions 0 to 3. With a box ending at 200 and a
    // height of 25 it begins at 173.
    switch (direction) {
    case 1:
        band.Left = box.Right - h - 2;
        break;
    case 2:
        band.Bottom = box.Top + h + 2;
        break;
    case 3:
        band.Right = box.Left + h + 2;
        break;
    default:
        band.Top = box.Bottom - h - 2;
        break;
    }
    canvas.SetBrushColor(clWhite);
    const std::vector<TDigitGroup> groups = DigitGroups(barcodeType_, band, direction, h);
    // Types without digit groups get one line over a white band. For the others just the group
    // boxes are whitened, so the guard bars between them keep their full length.
    if (groups.empty()) {
        canvas.FillRect(band.ToQRect());
        ShowTextRect(canvas, lines, band, sizes.Font, sizes.CharSpace, 0, HAlign, 2);
        return;
    }
    // The group indexes count through the whole text, so the lines are joined first. A text that
    // is too short gives a shorter or empty group.
    const QString text = lines.join(QString());
    for (const TDigitGroup& group : groups) {
        canvas.SetBrushColor(clWhite);
        canvas.FillRect(group.Box.Normalized().ToQRect());
        ShowTextRect(canvas, {text.mid(group.First, group.Count)}, group.Box, sizes.Font, sizes.CharSpace, 0,
                     HAlign, 2);
    }
}

// The four print methods differ in the number of quarter turns they pass on, 0 to 3, which is
// added to the element's own rotation.
void TLabelBar1D::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelBar1D::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelBar1D::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelBar1D::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

std::unique_ptr<TLabelItem> TLabelBar1D::Copy() const {
    auto copy = std::make_unique<TLabelBar1D>(Owner());
    CopyBaseTo(*copy);
    copy->Rotation = Rotation;
    copy->ShowText = ShowText;
    // Goes through the setter so that IsGS1 of the copy follows the type.
    copy->SetBarcodeType(barcodeType_);
    copy->PrintBetter = PrintBetter;
    copy->SetText(Text());
    copy->FontName = FontName;
    copy->FontHeight = FontHeight;
    copy->FontWidth = FontWidth;
    copy->FontSizeIndex = FontSizeIndex;
    copy->FontWeight = FontWeight;
    copy->HAlign = HAlign;
    copy->CharSpace = CharSpace;
    return copy;
}

void TLabelBar1D::SizingRightFont_d(Length X, Length) {
    // A width of zero means that none was set, and dragging leaves it so.
    if (FontWidth <= Length())
        return;
    // A width that was set stays a width: it never falls to or below zero.
    FontWidth = std::max(FontWidth + X, kMinFontWidth);
}

// Unlike the width, a height of zero does not stay: it is raised to the 1 mm minimum. A height of
// 2 mm dragged by -3 also ends at 1.
void TLabelBar1D::SizingBottomFont_d(Length, Length Y) {
    if (FontHeight > Length())
        FontHeight += Y;
    FontHeight = std::max(FontHeight, kMinFontHeight);
}

// Size is stored as width and height, not as the right and bottom edges. A new setting needs a
// line here, in Load4Node under the same name, and in Copy.
void TLabelBar1D::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.SetSonLength(QStringLiteral("Left"), Left);
    node.SetSonLength(QStringLiteral("Top"), Top);
    node.SetSonLength(QStringLiteral("Width"), Width());
    node.SetSonLength(QStringLiteral("Height"), Height());
    node.SetSonInt(QStringLiteral("BarcodeType"), barcodeType_);
    node.SetSonBool(QStringLiteral("ShowText"), ShowText);
    node.SetSonBool(QStringLiteral("PrintBetter"), PrintBetter);
    node.SetSonInt(QStringLiteral("Rotation"), Rotation);
    node.vecSetSonValue(QStringLiteral("Text"), Text());
    node.SetSonBool(QStringLiteral("IsCheckField"), IsCheckField);
    node.vecSetSonValue(QStringLiteral("FontName"), FontName);
    node.SetSonLength(QStringLiteral("FontHeight"), FontHeight);
    node.SetSonLength(QStringLiteral("FontWidth"), FontWidth);
    node.SetSonInt(QStringLiteral("FontSizeIndex"), FontSizeIndex);
    node.SetSonInt(QStringLiteral("FontWeight"), FontWeight);
    node.SetSonInt(QStringLiteral("HAlign"), HAlign);
    node.SetSonLength(QStringLiteral("CharSpace"), CharSpace);
}

void TLabelBar1D::Load4Node(TXmlNode node) {
    TLabelItem::Load4Node(node);
    // The corner is read before the size, so that width and height are applied to the loaded
    // position.
    Left = node.GetSonLength(QStringLiteral("Left"));
    Top = node.GetSonLength(QStringLiteral("Top"));
    SetWidth(node.GetSonLength(QStringLiteral("Width")));
    SetHeight(node.GetSonLength(QStringLiteral("Height")));
    SetBarcodeType(TBarcodeType(node.GetSonInt(QStringLiteral("BarcodeType"))));
    ShowText = node.GetSonBool(QStringLiteral("ShowText"));
    // A file without this entry loads with trimming switched on.
    PrintBetter = node.GetSonBool(QStringLiteral("PrintBetter"), QStringLiteral("1"));
    Rotation = node.GetSonInt(QStringLiteral("Rotation"));
    SetText(node.vecGetSonValue(QStringLiteral("Text")));
    IsCheckField = node.GetSonBool(QStringLiteral("IsCheckField"));
    FontName = node.vecGetSonValue(QStringLiteral("FontName"), QStringLiteral("微软雅黑"));
    FontHeight = node.GetSonLength(QStringLiteral("FontHeight"), QStringLiteral("3.163"), kDefaultFontHeight);
    // A stored height of zero is replaced as well, not just a missing one.
    if (FontHeight == Length())
        FontHeight = kDefaultFontHeight;
    FontWidth = node.GetSonLength(QStringLiteral("FontWidth"));
    FontSizeIndex = node.GetSonInt(QStringLiteral("FontSizeIndex"), QStringLiteral("13"), 13);
    // Two weights are kept: 800 stays bold, and another number, such as 700, becomes 400.
    FontWeight =
        node.GetSonInt(QStringLiteral("FontWeight"), QStringLiteral("400"), kNormalWeight) == kBoldWeight
            ? kBoldWeight
            : kNormalWeight;
    HAlign = node.GetSonInt(QStringLiteral("HAlign"));
    CharSpace = node.GetSonLength(QStringLiteral("CharSpace"));
}

} // namespace zentrik
