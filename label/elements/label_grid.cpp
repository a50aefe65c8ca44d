/*
 * Keeps a table grid as two comma-separated texts of millimetre sizes and draws it as straight
 * lines. Setting a list derives the row or column count and the element's height or width from it;
 * after a mouse resize the dependency runs the other way, and the lists are scaled to the new
 * size. Drawing parses the texts again on each call and walks through them, adding up pixel steps.
 * The print methods differ only in the rotation code they hand to the shared drawing routine.
 */
#include "label/elements/label_grid.h"

#include "label/elements/rotate_in_box.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QStringList>
#include <vector>

namespace zentrik {

namespace {

// Splits the text without judging the entries. Empty entries in the middle stay, so "10,,8," gives
// "10", "" and "8".
QStringList ListEntries(const QString& text) {
    QStringList entries = text.split(QLatin1Char(','));
    // Splitting an empty text yields one empty entry, so last() has something to read, and
    // removing that entry makes an empty text an empty list.
    if (entries.last().isEmpty())
        entries.removeLast();
    return entries;
}

// The entries of a size list: split at every ","; a trailing comma adds no entry. Throws
// EConvertError for an entry that is not a number.
std::vector<Length> SplitSizeList(const QString& text) {
    std::vector<Length> sizes;
    for (const QString& entry : ListEntries(text)) {
        bool ok = false;
        const Length size = TextToLength(entry, Length(), &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid size in millimetres.").arg(entry));
        sizes.push_back(size);
    }
    return sizes;
}

// Entries that are not numbers read as 0 (for drawing).
std::vector<Length> SplitSizeListLenient(const QString& text) {
    std::vector<Length> sizes;
    for (const QString& entry : ListEntries(text))
        sizes.push_back(TextToLength(entry));
    return sizes;
}

// Writes no trailing comma, so the text splits back into as many entries as there were sizes.
QString JoinSizeList(const std::vector<Length>& sizes) {
    QStringList entries;
    for (Length size : sizes)
        entries << LengthToText(size);
    return entries.join(QLatin1Char(','));
}

Length Sum(const std::vector<Length>& sizes) {
    Length sum;
    for (Length size : sizes)
        sum += size;
    return sum;
}

// Sizes that must give a grid at least one row or column.
std::vector<Length> CheckedSizes(const QString& text) {
    std::vector<Length> sizes = SplitSizeList(text);
    if (sizes.empty())
        throw EConvertError(QStringLiteral("A grid needs at least one row and one column."));
    return sizes;
}

// Growing repeats the last size: 10,8 resized to 4 gives 10,8,8,8. The list must not be empty,
// because back() needs an element; callers pass the result of CheckedSizes, which ensures that.
std::vector<Length> Resized(std::vector<Length> sizes, int n) {
    // Checked before the cast to size_t, which would turn a negative count into a huge one.
    if (n < 1)
        throw EConvertError(QStringLiteral("A grid needs at least one row and one column."));
    sizes.resize(size_t(n), sizes.back());
    return sizes;
}

// Every size scaled by total / (sum of the sizes), the ratio kept to four decimals; a list that
// sums to 0 is shared out equally instead.
std::vector<Length> Scaled(const std::vector<Length>& sizes, Length total) {
    const Length sum = Sum(sizes);
    std::vector<Length> result;
    // The ratio below would divide by zero. Three sizes of 0 with a total of 30 become 10 each.
    if (sum == Length()) {
        result.assign(sizes.size(), Length::FromMm(total.Mm() / double(sizes.size())));
        return result;
    }
    // For 10,8,8 and a total of 30 the ratio is 30 / 26 = 1.1538, so 10 becomes 11.538. Because
    // the ratio is rounded, the new sizes can add up to slightly more or less than the total, here
    // 29.9988.
    const double r = double(Round(total.Mm() / sum.Mm() * 10000)) / 10000;
    for (Length size : sizes)
        result.push_back(Length::FromMm(size.Mm() * r));
    return result;
}

} // namespace

qsizetype SizeListEntryCount(QByteArrayView text) {
    // Without this test the formula below would count one entry in an empty text.
    if (text.isEmpty())
        return 0;
    // "10,8,8" has two commas and gives 3; "10,8," also has two but ends in one, so it gives 2.
    return text.count(',') + (text.endsWith(',') ? 0 : 1);
}

TLabelGrid::TLabelGrid(TLabelPrint* owner) : TLabelItem(owner) {
    Left = Length::FromMm(10);
    Top = Length::FromMm(10);
    Right = Length::FromMm(40);
    Bottom = Length::FromMm(40);
    IsRegularRect = true;
}

void TLabelGrid::SetRowHeights(const QString& text) {
    // This may throw, so it runs before any member changes. The text is then stored as given, not
    // rewritten.
    const std::vector<Length> sizes = CheckedSizes(text);
    rowHeights_ = text;
    rowCnt_ = int(sizes.size());
    // Moves the bottom edge and leaves the top where it is.
    SetHeight(Sum(sizes));
}

void TLabelGrid::SetColumnWidths(const QString& text) {
    const std::vector<Length> sizes = CheckedSizes(text);
    columnWidths_ = text;
    columnCnt_ = int(sizes.size());
    SetWidth(Sum(sizes));
}

void TLabelGrid::SetRowCnt(int n) {
    // Parses the current list, resizes it and goes back through SetRowHeights, so count and height
    // follow. From "10,10,10", a count of 5 makes the grid 50 mm high.
    SetRowHeights(JoinSizeList(Resized(CheckedSizes(rowHeights_), n)));
}

void TLabelGrid::SetColumnCnt(int n) {
    SetColumnWidths(JoinSizeList(Resized(CheckedSizes(columnWidths_), n)));
}

// Shares out the present height, 45 mm over 3 rows giving 15 each, and leaves the edges alone. The
// row count can be a divisor because the setters refuse a list without entries.
void TLabelGrid::EqualRows() {
    rowHeights_ = JoinSizeList(std::vector<Length>(size_t(rowCnt_), Length::FromMm(Height().Mm() / rowCnt_)));
}

void TLabelGrid::EqualCols() {
    columnWidths_ =
        JoinSizeList(std::vector<Length>(size_t(columnCnt_), Length::FromMm(Width().Mm() / columnCnt_)));
}

// Called by StopSizing once a drag has set the new height. The edges stay as dragged; the rows are
// fitted to them in their old proportions.
void TLabelGrid::HeightChange() {
    rowHeights_ = JoinSizeList(Scaled(CheckedSizes(rowHeights_), Height()));
}

void TLabelGrid::WidthChange() {
    columnWidths_ = JoinSizeList(Scaled(CheckedSizes(columnWidths_), Width()));
}

void TLabelGrid::DrawGrid(TCanvas& canvas, Length xOff, Length yOff, double s, int boxWidth, int boxHeight,
                          int angle) const {
    // A thin line could round to a width of 0 pixels: 0.05 mm at 8 pixels per millimetre is 0.4.
    // The minimum of 1 applies then.
    const int border = qMax(1, int(Round(s * LineWidthBorder.Mm())));
    const int inner = qMax(1, int(Round(s * LineWidthInner.Mm())));
    const std::vector<Length> rows = SplitSizeListLenient(rowHeights_);
    const std::vector<Length> columns = SplitSizeListLenient(columnWidths_);
    // Takes the end points by value, so rotating them here leaves the unrotated a and b that the
    // loops below keep advancing.
    auto line = [&](TIntPoint a, TIntPoint b, int width) {
        RotatePointInBox(a, boxWidth, boxHeight, angle);
        RotatePointInBox(b, boxWidth, boxHeight, angle);
        canvas.SetPenWidth(width);
        canvas.MoveTo(a.X, a.Y);
        canvas.LineTo(b.X, b.Y);
    };
    // Each size is rounded by itself and the lines add up these steps. At 200 DPI a 10 mm row is
    // 78.74 pixels, so 79, and three such rows span 237.
    auto step = [s](Length size) { return int(Round(s * size.Mm())); };
    canvas.SetPenColor(clBlack);
    canvas.SetPenStyle(psSolid);

    const int left = ToPixel(s, Left, xOff), top = ToPixel(s, Top, yOff);
    const int right = ToPixel(s, Right, xOff), bottom = ToPixel(s, Bottom, yOff);
    TIntPoint a{left, top}, b{right, top};
    if (HasTopLine)
        line(a, b, border);
    // Draws a line below each row but the last. Writing i + 1 < size() instead of i < size() - 1
    // matters for an empty list, where the unsigned subtraction would wrap around.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        a.Y += step(rows[i]);
        b.Y = a.Y;
        line(a, b, inner);
    }
    // Steps over the last row without an inner line, since the border belongs there. The bottom
    // line thus lies where the rows end.
    if (!rows.empty()) {
        a.Y += step(rows.back());
        b.Y = a.Y;
    }
    if (HasBottomLine)
        line(a, b, border);

    // The same walk for the columns, starting again from the left-top corner and moving right.
    a = {left, top};
    b = {left, bottom};
    if (HasLeftLine)
        line(a, b, border);
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        a.X += step(columns[i]);
        b.X = a.X;
        line(a, b, inner);
    }
    if (!columns.empty()) {
        a.X += step(columns.back());
        b.X = a.X;
    }
    if (HasRightLine)
        line(a, b, border);
}

void TLabelGrid::DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double, bool) {
    DrawGrid(canvas, xOff, yOff, DesignScale(), 0, 0, 0);
}

void TLabelGrid::Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle) {
    DrawGrid(canvas, xOff, yOff, dx, SheetWidthPx(dx), SheetHeightPx(dy), angle);
}

void TLabelGrid::PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 0);
}

void TLabelGrid::PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 1);
}

void TLabelGrid::PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 2);
}

void TLabelGrid::PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) {
    Print_com(canvas, xOff, yOff, dx, dy, 3);
}

std::unique_ptr<TLabelItem> TLabelGrid::Copy() const {
    auto copy = std::make_unique<TLabelGrid>(Owner());
    CopyBaseTo(*copy);
    copy->LineWidthBorder = LineWidthBorder;
    copy->LineWidthInner = LineWidthInner;
    copy->HasBottomLine = HasBottomLine;
    copy->HasTopLine = HasTopLine;
    copy->HasLeftLine = HasLeftLine;
    copy->HasRightLine = HasRightLine;
    // The setters also fill the copy's counts and set its bottom and right edges from the lists.
    // They measure from Top and Left, so the base fields have to be copied first.
    copy->SetRowHeights(rowHeights_);
    copy->SetColumnWidths(columnWidths_);
    return copy;
}

void TLabelGrid::Save2Node(TXmlNode node) const {
    TLabelItem::Save2Node(node);
    node.SetSonLength(QStringLiteral("LineWidthBorder"), LineWidthBorder);
    node.SetSonLength(QStringLiteral("LineWidthInner"), LineWidthInner);
    node.SetSonInt(QStringLiteral("RowCnt"), rowCnt_);
    node.SetSonInt(QStringLiteral("ColumnCnt"), columnCnt_);
    node.vecSetSonValue(QStringLiteral("RowHeights"), rowHeights_);
    node.vecSetSonValue(QStringLiteral("ColumnWidths"), columnWidths_);
    node.SetSonBool(QStringLiteral("HasTopLine"), HasTopLine);
    node.SetSonBool(QStringLiteral("HasLeftLine"), HasLeftLine);
    node.SetSonBool(QStringLiteral("HasRightLine"), HasRightLine);
    node.SetSonBool(QStringLiteral("HasBottomLine"), HasBottomLine);
}

void TLabelGrid::Load4Node(TXmlNode node) {
    // Must come first: it sets Left and Top, from which the lists below measure, and a width and
    // height that the lists then replace.
    TLabelItem::Load4Node(node);
    const Length fallback = Length::FromMm(0.5);
    LineWidthBorder = node.GetSonLength(QStringLiteral("LineWidthBorder"), QString(), fallback);
    LineWidthInner = node.GetSonLength(QStringLiteral("LineWidthInner"), QString(), fallback);
    // The lists decide the counts and the size; the stored counts only follow them.
    // A list the writers refuse keeps the grid's previous one, which sizes it again: one bad grid
    // must not stop the rest of the label from loading.
    try {
        SetRowHeights(node.vecGetSonValue(QStringLiteral("RowHeights"), QStringLiteral("10,8,8")));
    } catch (const EConvertError&) {
        SetRowHeights(rowHeights_);
    }
    try {
        SetColumnWidths(node.vecGetSonValue(QStringLiteral("ColumnWidths"), QStringLiteral("10,8,8")));
    } catch (const EConvertError&) {
        SetColumnWidths(columnWidths_);
    }
    HasTopLine = node.GetSonBool(QStringLiteral("HasTopLine"));
    HasLeftLine = node.GetSonBool(QStringLiteral("HasLeftLine"));
    HasRightLine = node.GetSonBool(QStringLiteral("HasRightLine"));
    HasBottomLine = node.GetSonBool(QStringLiteral("HasBottomLine"));
}

} // namespace zentrik
