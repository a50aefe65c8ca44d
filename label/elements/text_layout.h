#pragma once

#include "label/elements/rotate_in_box.h"
#include "platform/canvas.h"
#include "platform/gdi_font.h"
#include "platform/trect.h"

#include <QString>
#include <QStringList>

namespace zentrik {

// The font of a text block, in pixels of the canvas it is drawn on. Direction is a rotation
// code: 0 normal, 1 reading upward, 2 upside down, 3 reading downward.
struct TTextFont {
    QString FaceName;
    int Width = 0;
    int Height = 0;
    int Weight = 400;
    int Direction = 0;
    int Italic = 0;
    int UnderLine = 0;
    int StrikeOut = 0;
};

// The measured size of a block: the box it uses and the size of its text, in page orientation.
struct TTextBlockSize {
    int UsedWidth = 0;
    int UsedHeight = 0;
    int TextWidth = 0;
    int TextHeight = 0;
};

void MakeItemLogFont(TLogFont& logFont, const QString& faceName, int width, int height, int weight,
                     int direction, int italic, int underLine, int strikeOut);
TLogFont MakeItemLogFont(const TTextFont& font);

// Greedy wrapping by character: appends the pieces of one text, none wider than maxWidth unless
// it is a single character; returns how many it appended.
int WrapTextByWidth(const QString& text, int maxWidth, TTextMeasure& canvas, int charExtra,
                    QStringList& lines);
int WrapLinesByWidth(const QStringList& source, int maxWidth, TTextMeasure& canvas, int charExtra,
                     QStringList& lines);

// Measure (and wrap) a block whose lines advance down, right, up or left; the wrapped lines are
// appended to lines.
TTextBlockSize CalcTextBlock_down(const QStringList& source, int boxWidth, int boxHeight,
                                  const TTextFont& font, int charSpace, int lineSpace, bool autoWidth,
                                  bool autoHeight, bool wordWrap, QStringList& lines);
TTextBlockSize CalcTextBlock_right(const QStringList& source, int boxWidth, int boxHeight,
                                   const TTextFont& font, int charSpace, int lineSpace, bool autoWidth,
                                   bool autoHeight, bool wordWrap, QStringList& lines);
TTextBlockSize CalcTextBlock_up(const QStringList& source, int boxWidth, int boxHeight, const TTextFont& font,
                                int charSpace, int lineSpace, bool autoWidth, bool autoHeight, bool wordWrap,
                                QStringList& lines);
TTextBlockSize CalcTextBlock_left(const QStringList& source, int boxWidth, int boxHeight,
                                  const TTextFont& font, int charSpace, int lineSpace, bool autoWidth,
                                  bool autoHeight, bool wordWrap, QStringList& lines);

// The block routine of the font's direction on the box: result is the box's top-left corner
// with the used width and height. Another direction code leaves everything untouched.
void CalcTextRect(const QStringList& source, const TRect& box, const TTextFont& font, int charSpace,
                  int lineSpace, bool autoWidth, bool autoHeight, bool wordWrap, QStringList& lines,
                  TRect& result, int& textWidth, int& textHeight);

// Draw the lines aligned in a box W x H whose origin corner depends on the direction.
void ShowTextLines_down(TCanvas& canvas, const QStringList& lines, int width, int height,
                        const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign,
                        int originX, int originY);
void ShowTextLines_right(TCanvas& canvas, const QStringList& lines, int width, int height,
                         const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign,
                         int originX, int originY);
void ShowTextLines_up(TCanvas& canvas, const QStringList& lines, int width, int height, const TTextFont& font,
                      int charSpace, int lineSpace, int hAlign, int vAlign, int originX, int originY);
void ShowTextLines_left(TCanvas& canvas, const QStringList& lines, int width, int height,
                        const TTextFont& font, int charSpace, int lineSpace, int hAlign, int vAlign,
                        int originX, int originY);

// Fills the character cells white and draws the lines in the box in the font's direction.
void ShowTextRect(TCanvas& canvas, const QStringList& lines, const TRect& box, const TTextFont& font,
                  int charSpace, int lineSpace, int hAlign, int vAlign);

// Source lines of a text: breaks at CR LF, CR or LF; an empty text has no line and a final
// break adds none.
QStringList SplitTextLines(const QString& text);

// The sizes a text box is drawn with, shrunk by the fitting below.
struct TTextBoxSizes {
    TTextFont Font;
    int CharSpace = 0;
    int LineSpace = 0;
};

// Measures the source in the box and, with shrink on, reduces font width, height, character
// and line spacing by 5 per cent steps while the text does not fit. Shrinking ends at a
// 1-pixel font or when a step changes nothing, so a text that never fits still ends.
void FitTextRect(const QStringList& source, const TRect& box, TTextBoxSizes& sizes, bool autoWidth,
                 bool autoHeight, bool wordWrap, bool shrink, QStringList& lines, TRect& result,
                 int& textWidth, int& textHeight);

} // namespace zentrik
