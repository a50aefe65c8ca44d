/*
 * Lays out lines of text in a pixel box for four reading directions: splitting, measuring with
 * optional wrapping, shrinking to fit, and drawing. SplitTextLines supplies the source lines,
 * FitTextRect measures them through CalcTextRect and fills the list of final lines, and
 * ShowTextRect draws such a list. Measuring and drawing both work along and across the lines, so
 * the directions share one routine each and differ only in how the two axes map to the page.
 * Drawing does not wrap or measure the block again, so it needs the lines, font and spacings that
 * came out of the fitting.
 */
#include "label/elements/text_layout.h"

#include "platform/round.h"

#include <QRegularExpression>
#include <algorithm>

namespace zentrik {

namespace {

constexpr int kDirectionCount = 4;

TTextMeasure MeasureFor(const TTextFont& font, int charSpace) {
    TTextMeasure measure;
    measure.SelectFont(MakeItemLogFont(font));
    measure.SetTextCharacterExtra(charSpace);
    return measure;
}

// The block of lines laid out along one axis: the extent along the lines (wrapping at boxAlong)
// and the extent across them.
struct AxisBlock {
    // The extent the block claims along its lines: its widest line with automatic width, otherwise
    // the box's own extent.
    int usedAlong = 0;
    // The widest line. It can exceed usedAlong when the width is fixed and wrapping is off, which
    // is how FitTextRect notices an overflow.
    int textAlong = 0;
    int textAcross = 0;
};

AxisBlock MeasureAxis(const QStringList& source, int boxAlong, const TTextFont& font, int charSpace,
                      int lineSpace, bool autoWidth, bool wordWrap, QStringList& lines) {
    TTextMeasure measure = MeasureFor(font, charSpace);
    // The list may already hold lines; only those appended from here on are measured and counted.
    const qsizetype first = lines.size();
    AxisBlock block;
    // With automatic width the box follows the text, so there is no limit to wrap at and wordWrap
    // has no effect.
    if (!autoWidth && wordWrap)
        WrapLinesByWidth(source, boxAlong, measure, charSpace, lines);
    else
        lines.append(source);
    for (qsizetype i = first; i < lines.size(); ++i)
        block.textAlong = std::max(block.textAlong, measure.TextExtent(lines[i]).width());
    block.usedAlong = autoWidth ? block.textAlong : boxAlong;
    // The spacing goes between lines only: three lines of 20 pixels with a spacing of 4 take 3 *
    // 24 - 4 = 68.
    const int lineHeight = measure.CellHeight();
    const qsizetype count = lines.size() - first;
    // No line at all would give minus one line spacing; a size is never negative.
    block.textAcross = std::max(0, int(count) * (lineSpace + lineHeight) - lineSpace);
    return block;
}

TTextBlockSize AlongX(const QStringList& source, int boxWidth, int boxHeight, const TTextFont& font,
                      int charSpace, int lineSpace, bool autoWidth, bool autoHeight, bool wordWrap,
                      QStringList& lines) {
    const AxisBlock b = MeasureAxis(source, boxWidth, font, charSpace, lineSpace, autoWidth, wordWrap, lines);
    return {b.usedAlong, autoHeight ? b.textAcross : boxHeight, b.textAlong, b.textAcross};
}

// For vertical lines the box height is the wrapping limit. The flags turn with the text: autoWidth
// governs the extent along the lines, here the used height, and autoHeight governs the used width.
TTextBlockSize AlongY(const QStringList& source, int boxWidth, int boxHeight, const TTextFont& font,
                      int charSpace, int lineSpace, bool autoWidth, bool autoHeight, bool wordWrap,
                      QStringList& lines) {
    const AxisBlock b =
        MeasureAxis(source, boxHeight, font, charSpace, lineSpace, autoWidth, wordWrap, lines);
    // Across and along are swapped back here, so callers get page width and height in every
    // direction.
    return {autoHeight ? b.textAcross : boxWidth, b.usedAlong, b.textAcross, b.textAlong};
}

// A line longer than the extent gets a negative offset when centred or set to the end, so it
// sticks out of the box: 130 pixels in 100 start at -15 when centred.
double AlongOffset(int hAlign, int extent, int lineExtent) {
    switch (hAlign) {
    case 1:
        return (extent - lineExtent) / 2.0;
    case 2:
        return extent - lineExtent;
    default:
        return 0;
    }
}

// The block is placed as a whole and each line then follows by its index. With an extent of 100
// and three lines at a pitch of 24, centring starts at (100 - 72) / 2 = 14, so the lines lie at
// 14, 38 and 62.
double AcrossOffset(int vAlign, int extent, qsizetype count, int index, int pitch) {
    const double before = double(index) * pitch;
    switch (vAlign) {
    case 1:
        return (extent - double(count) * pitch) / 2.0 + before;
    case 2:
        return extent - double(count) * pitch + before;
    default:
        return before;
    }
}

// The reference point of a line from the origin corner, the along-line offset a and the
// already rounded across-line offset b.
QPoint ReferencePoint(int direction, int originX, int originY, double a, int b) {
    // Here a moves along the reading direction and b towards the next line. In direction 1,
    // reading upward, an origin of (10, 200) with a = 30 and b = 24 gives (34, 170).
    switch (direction) {
    case 1:
        return {originX + b, int(Round(originY - a))};
    case 2:
        return {int(Round(originX - a)), originY - b};
    case 3:
        return {originX - b, int(Round(originY + a))};
    default:
        return {int(Round(originX + a)), originY + b};
    }
}

// The clip rectangle of a direction, widened by f pixels past the end of the lines so that an
// italic last character keeps its overhang.
QRect ClipRect(int direction, int originX, int originY, int width, int height, int f) {
    // Width and height are page sizes, and the origin is the corner where the first line starts.
    // In direction 1 with origin (0, 100), size 20 x 80 and f = 5, the rectangle covers y from 15
    // to 100, the extra pixels lying above.
    switch (direction) {
    case 1:
        return QRect(originX, originY - height - f, width, height + f);
    case 2:
        return QRect(originX - width - f, originY - height, width + f, height);
    case 3:
        return QRect(originX - width, originY, width, height + f);
    default:
        return QRect(originX, originY, width + f, height);
    }
}

void ShowLines(int direction, TCanvas& canvas, const QStringList& lines, int width, int height,
               const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign, int originX,
               int originY) {
    // The direction argument replaces the one in the font, so the glyphs turn the same way as the
    // positions computed below.
    TTextFont turned = font;
    turned.Direction = direction;
    canvas.SetLogFont(MakeItemLogFont(turned));
    canvas.SetTextCharacterExtra(charSpace);
    const bool alongX = direction == 0 || direction == 2;
    const int alongExtent = alongX ? width : height;
    const int acrossExtent = alongX ? height : width;
    // The overhang allowance is half the font height, and only for an Italic value of exactly 1.
    const int f = font.Italic == 1 ? font.Height / 2 : 0;
    const QRect clip = ClipRect(direction, originX, originY, width, height, f);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The extent's width is taken as the length along the line and its height as the line's
        // thickness, whatever the direction.
        const QSize extent = canvas.TextExtent(lines[i]);
        const int pitch = lineSpace + extent.height();
        const double a = AlongOffset(hAlign, alongExtent, extent.width());
        const int b = int(Round(AcrossOffset(vAlign, acrossExtent, lines.size(), int(i), pitch)));
        const QPoint at = ReferencePoint(direction, originX, originY, a, b);
        canvas.ExtTextOut(at.x(), at.y(), clip, lines[i]);
    }
}

} // namespace

void MakeItemLogFont(TLogFont& logFont, const QString& faceName, int width, int height, int weight,
                     int direction, int italic, int underLine, int strikeOut) {
    // Escapement is counted in tenths of a degree counter-clockwise, so -900 is a quarter turn
    // clockwise, for text reading downward.
    static constexpr int escapements[kDirectionCount] = {0, 900, 1800, -900};
    // Resetting first keeps values of an earlier use of the same structure out of the fields not
    // set below.
    logFont = TLogFont{};
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    // The range check comes before the table access; any other direction gives unturned text.
    logFont.lfEscapement = direction >= 0 && direction < kDirectionCount ? escapements[direction] : 0;
    // Two weights exist here: 800 stays bold and every other value, 700 included, becomes 400.
    logFont.lfWeight = weight == 800 ? 800 : 400;
    logFont.lfItalic = italic;
    logFont.lfUnderline = underLine;
    logFont.lfStrikeOut = strikeOut;
    logFont.lfCharSet = 1;
    // A Windows LOGFONT face name has room for 32 characters including the terminating null, so a
    // longer name is cut to 31.
    logFont.lfFaceName = faceName.left(31);
}

TLogFont MakeItemLogFont(const TTextFont& font) {
    TLogFont logFont;
    MakeItemLogFont(logFont, font.FaceName, font.Width, font.Height, font.Weight, font.Direction, font.Italic,
                    font.UnderLine, font.StrikeOut);
    return logFont;
}

int WrapTextByWidth(const QString& text, int maxWidth, TTextMeasure& canvas, int charExtra,
                    QStringList& lines) {
    // An empty source line still yields one empty line, so blank lines keep their height in the
    // block.
    if (text.isEmpty()) {
        lines.append(QString());
        return 1;
    }
    canvas.SetTextCharacterExtra(charExtra);
    int appended = 0;
    qsizetype start = 0;
    // The piece grows by one character until it is too wide. With 10-pixel characters and a
    // maxWidth of 30, "ABCDEFG" overflows at "ABCD", giving "ABC", then at "DEFG", giving "DEF";
    // "G" is left for the code after the loop.
    for (qsizetype end = 1; end <= text.size(); ++end) {
        if (canvas.TextExtent(text.mid(start, end - start)).width() <= maxWidth)
            continue;
        // A single character wider than the limit gets a line of its own. Moving start past it
        // ensures progress even with a maxWidth of 0.
        if (end - start == 1) {
            lines.append(text.mid(start, 1));
            start = end;
        } else {
            lines.append(text.mid(start, end - 1 - start));
            // The character that overflowed opens the next piece.
            start = end - 1;
        }
        ++appended;
    }
    // Nothing remains when the last character was already put on a line of its own.
    if (start < text.size()) {
        lines.append(text.mid(start));
        ++appended;
    }
    return appended;
}

int WrapLinesByWidth(const QStringList& source, int maxWidth, TTextMeasure& canvas, int charExtra,
                     QStringList& lines) {
    int appended = 0;
    // Each source line is wrapped by itself, so text never flows across an existing line break.
    for (const QString& text : source)
        appended += WrapTextByWidth(text, maxWidth, canvas, charExtra, lines);
    return appended;
}

// The four routines differ only in their axis: a half turn leaves the sizes unchanged, so down and
// up share AlongX, and right and left share AlongY.
TTextBlockSize CalcTextBlock_down(const QStringList& source, int boxWidth, int boxHeight,
                                  const TTextFont& font, int charSpace, int lineSpace, bool autoWidth,
                                  bool autoHeight, bool wordWrap, QStringList& lines) {
    return AlongX(source, boxWidth, boxHeight, font, charSpace, lineSpace, autoWidth, autoHeight, wordWrap,
                  lines);
}

TTextBlockSize CalcTextBlock_right(const QStringList& source, int boxWidth, int boxHeight,
                                   const TTextFont& font, int charSpace, int lineSpace, bool autoWidth,
                                   bool autoHeight, bool wordWrap, QStringList& lines) {
    return AlongY(source, boxWidth, boxHeight, font, charSpace, lineSpace, autoWidth, autoHeight, wordWrap,
                  lines);
}

TTextBlockSize CalcTextBlock_up(const QStringList& source, int boxWidth, int boxHeight, const TTextFont& font,
                                int charSpace, int lineSpace, bool autoWidth, bool autoHeight, bool wordWrap,
                                QStringList& lines) {
    return AlongX(source, boxWidth, boxHeight, font, charSpace, lineSpace, autoWidth, autoHeight, wordWrap,
                  lines);
}

TTextBlockSize CalcTextBlock_left(const QStringList& source, int boxWidth, int boxHeight,
                                  const TTextFont& font, int charSpace, int lineSpace, bool autoWidth,
                                  bool autoHeight, bool wordWrap, QStringList& lines) {
    return AlongY(source, boxWidth, boxHeight, font, charSpace, lineSpace, autoWidth, autoHeight, wordWrap,
                  lines);
}

void CalcTextRect(const QStringList& source, const TRect& box, const TTextFont& font, int charSpace,
                  int lineSpace, bool autoWidth, bool autoHeight, bool wordWrap, QStringList& lines,
                  TRect& result, int& textWidth, int& textHeight) {
    using BlockRoutine = TTextBlockSize (*)(const QStringList&, int, int, const TTextFont&, int, int, bool,
                                            bool, bool, QStringList&);
    // The order must match the direction codes, since the font's direction is the index.
    static constexpr BlockRoutine routines[kDirectionCount] = {CalcTextBlock_down, CalcTextBlock_right,
                                                               CalcTextBlock_up, CalcTextBlock_left};
    // FitTextRect reads textWidth and textHeight after this call, so with another direction it
    // works with the values its caller put there.
    if (font.Direction < 0 || font.Direction >= kDirectionCount)
        return;
    const TTextBlockSize size = routines[font.Direction](source, box.Width(), box.Height(), font, charSpace,
                                                         lineSpace, autoWidth, autoHeight, wordWrap, lines);
    // The result keeps the box's top-left corner in every direction. A box from (10, 20) with a
    // used size of 80 x 24 gives the edges 10, 20, 90, 44.
    result = {box.Left, box.Top, box.Left + size.UsedWidth, box.Top + size.UsedHeight};
    textWidth = size.TextWidth;
    textHeight = size.TextHeight;
}

void ShowTextLines_down(TCanvas& canvas, const QStringList& lines, int width, int height,
                        const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign,
                        int originX, int originY) {
    ShowLines(0, canvas, lines, width, height, font, charSpace, lineSpace, hAlign, vAlign, originX, originY);
}

void ShowTextLines_right(TCanvas& canvas, const QStringList& lines, int width, int height,
                         const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign,
                         int originX, int originY) {
    ShowLines(1, canvas, lines, width, height, font, charSpace, lineSpace, hAlign, vAlign, originX, originY);
}

void ShowTextLines_up(TCanvas& canvas, const QStringList& lines, int width, int height, const TTextFont& font,
                      int charSpace, int lineSpace, int hAlign, int vAlign, int originX, int originY) {
    ShowLines(2, canvas, lines, width, height, font, charSpace, lineSpace, hAlign, vAlign, originX, originY);
}

void ShowTextLines_left(TCanvas& canvas, const QStringList& lines, int width, int height,
                        const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign,
                        int originX, int originY) {
    ShowLines(3, canvas, lines, width, height, font, charSpace, lineSpace, hAlign, vAlign, originX, originY);
}

void ShowTextRect(TCanvas& canvas, const QStringList& lines, const TRect& box, const TTextFont& font,
                  int charSpace, int lineSpace, int hAlign, int vAlign) {
    canvas.SetBrushColor(clWhite);
    const int w = box.Width();
    const int h = box.Height();
    // Each direction passes the corner where its first line starts, as seen by the reader:
    // top-left, bottom-left, bottom-right, top-right. ReferencePoint and ClipRect rely on exactly
    // these corners.
    switch (font.Direction) {
    case 0:
        ShowTextLines_down(canvas, lines, w, h, font, charSpace, lineSpace, hAlign, vAlign, box.Left,
                           box.Top);
        break;
    case 1:
        ShowTextLines_right(canvas, lines, w, h, font, charSpace, lineSpace, hAlign, vAlign, box.Left,
                            box.Bottom);
        break;
    case 2:
        ShowTextLines_up(canvas, lines, w, h, font, charSpace, lineSpace, hAlign, vAlign, box.Right,
                         box.Bottom);
        break;
    case 3:
        ShowTextLines_left(canvas, lines, w, h, font, charSpace, lineSpace, hAlign, vAlign, box.Right,
                           box.Top);
        break;
    default:
        break;
    }
}

QStringList SplitTextLines(const QString& text) {
    // CR LF stands first among the alternatives so that the pair counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(breaks);
    // Only one trailing empty piece is dropped: "a\n" gives one line, while "a\n\n" gives "a" and
    // an empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void FitTextRect(const QStringList& source, const TRect& box, TTextBoxSizes& sizes, bool autoWidth,
                 bool autoHeight, bool wordWrap, bool shrink, QStringList& lines, TRect& result,
                 int& textWidth, int& textHeight) {
    CalcTextRect(source, box, sizes.Font, sizes.CharSpace, sizes.LineSpace, autoWidth, autoHeight, wordWrap,
                 lines, result, textWidth, textHeight);
    if (!shrink)
        return;
    // The cast cuts towards zero, so every positive size loses at least one pixel per step: 30
    // becomes 28, 10 becomes 9. A width or spacing of 0 stays 0.
    const auto shrunk = [](int value) { return int(value * 0.95); };
    // The text size is compared, not the used rectangle, which with a fixed box size would match
    // the box even when the text overflows.
    while (box.Width() < textWidth || box.Height() < textHeight) {
        TTextBoxSizes next = sizes;
        next.Font.Width = shrunk(sizes.Font.Width);
        next.Font.Height = shrunk(sizes.Font.Height);
        next.CharSpace = shrunk(sizes.CharSpace);
        next.LineSpace = shrunk(sizes.LineSpace);
        const bool unchanged = next.Font.Width == sizes.Font.Width && next.Font.Height == sizes.Font.Height &&
                               next.CharSpace == sizes.CharSpace && next.LineSpace == sizes.LineSpace;
        // Leaving before sizes is assigned keeps sizes, lines and result from the same
        // measurement. A height of 1 would become 0, so 1 pixel is the smallest font reached.
        if (next.Font.Height < 1 || unchanged)
            return;
        sizes = next;
        // CalcTextRect appends, so the lines of the previous size must go first; with wrapping, a
        // smaller font also breaks the text elsewhere. Lines the caller had in the list are lost
        // here as well.
        lines.clear();
        CalcTextRect(source, box, sizes.Font, sizes.CharSpace, sizes.LineSpace, autoWidth, autoHeight,
                     wordWrap, lines, result, textWidth, textHeight);
    }
}

} // namespace zentrik
