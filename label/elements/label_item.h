#pragma once

#include "platform/canvas.h"
#include "platform/length.h"
#include "platform/xml_node.h"

#include <QRect>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <utility>

namespace zentrik {

class TLabelPrint;

enum TSizingDirection {
    sdNull = 0,
    sdLeft = 1,
    sdTop = 2,
    sdRight = 3,
    sdBottom = 4,
    sdLeftTop = 5,
    sdLeftBottom = 6,
    sdRightTop = 7,
    sdRightBottom = 8
};

// The selection colour of the design view, RGB(0, 51, 204).
constexpr TColor kSelectionColor = 0xCC3300;
// Radius of the round corner handles of a selection frame, in pixels.
constexpr int kHandleRadius = 5;

// What every label element has: name, z-order, its rectangle as four edges in millimetres on the
// label, the selection flag, the content template and its value, and the state of a mouse drag.
// Drawing, printing, copying and the XML form are answered by each element class.
class TLabelItem {
public:
    explicit TLabelItem(TLabelPrint* owner);
    virtual ~TLabelItem();
    TLabelItem(const TLabelItem&) = delete;
    TLabelItem& operator=(const TLabelItem&) = delete;

    // The element's class name: the name of its node in the label file.
    virtual QString ClassName() const { return QStringLiteral("TLabelItem"); }

    TLabelPrint* Owner() const { return owner_; }

    // Tells this element apart from every other element of the process, also from its copies and
    // from a later element that takes its name; undo snapshots find their elements by it.
    const int64_t Identity;

    int Order = 0;
    QString Name;
    Length Left;
    Length Top;
    Length Right;
    Length Bottom;
    bool Selected = false;
    bool IsGS1 = false;
    bool CanSizingLeftTop = true;
    bool CanSizingLeftBottom = true;
    bool CanSizingRightTop = true;
    bool CanSizingRightBottom = true;
    // Sizing keeps opposite edges at least 1 mm apart.
    bool IsRegularRect = false;
    bool IsSizing = false;
    Length startX, startY;
    Length startLeft, startTop, startRight, startBottom;

    // Negative when the right (bottom) edge lies before the left (top) one, as lines may.
    Length Width() const { return Right - Left; }
    void SetWidth(Length value) { Right = Left + value; }
    Length Height() const { return Bottom - Top; }
    void SetHeight(Length value) { Bottom = Top + value; }
    // The four edges in millimetres as stored, not normalised.
    QRectF ItemRect() const;

    const QString& Text() const { return text_; }
    // Stores the template and evaluates it at once through the owner document.
    void SetText(const QString& text);
    const QString& TextValue() const { return textValue_; }
    void UpdateTextValue();

    // Design view: one millimetre is the document's DPI / 25.4 units of the canvas.
    virtual void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected);
    // Printing for the label rotation codes 0..3; dx, dy are device pixels per millimetre.
    virtual void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy);
    virtual void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy);
    virtual void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy);
    virtual void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy);
    // A new element of the same class, owner, order and name, 5 mm right and down.
    virtual std::unique_ptr<TLabelItem> Copy() const;

    virtual void StartMoving(Length X, Length Y);
    virtual bool IsMatch(Length X, Length Y) const;
    // Whether the element can draw in a box of this size: a positive width and height.
    virtual bool DrawsAtSize(Length width, Length height) const {
        return width > Length() && height > Length();
    }
    virtual void WidthChange() {}
    virtual void HeightChange() {}
    virtual void StartSizing(Length X, Length Y);
    virtual void StopSizing();
    virtual void SizingRight_d(Length X, Length Y);
    virtual void SizingBottom_d(Length X, Length Y);
    virtual void SizingRightFont_d(Length, Length) {}
    virtual void SizingBottomFont_d(Length, Length) {}
    virtual void Save2Node(TXmlNode node) const;
    virtual void Load4Node(TXmlNode node);

    void DoingMoving(Length X, Length Y);
    void Offset(Length offsetX, Length offsetY);
    void SizingLeft(Length X, Length Y);
    void SizingTop(Length X, Length Y);
    void SizingRight(Length X, Length Y);
    void SizingBottom(Length X, Length Y);
    void SizingLeftTop(Length X, Length Y);
    void SizingLeftBottom(Length X, Length Y);
    void SizingRightTop(Length X, Length Y);
    void SizingRightBottom(Length X, Length Y);
    // The position part of the XML form (no "Selected"), for undo snapshots.
    void Save2NodeRoot(TXmlNode node) const;
    // The values Save2NodeRoot writes, in its order, as the texts it stores.
    std::array<std::pair<QString, QString>, 6> RootValues() const;
    void Load4NodeRoot(TXmlNode node);

protected:
    // Gives a copy the base fields of this element: order, name and the edges moved 5 mm.
    void CopyBaseTo(TLabelItem& copy) const;
    // Pixels per millimetre of the design view: the owner's DPI / 25.4.
    double DesignScale() const;
    // The owner's sheet, in pixels at s pixels per millimetre (each side to the nearest integer).
    int SheetWidthPx(double s) const;
    int SheetHeightPx(double s) const;

private:
    void SetLeftEdge(Length value);
    void SetTopEdge(Length value);
    void SetRightEdge(Length value);
    void SetBottomEdge(Length value);
    QString CalcTextValue() const;

    TLabelPrint* owner_;
    QString text_;
    QString textValue_;
};

// The four handle squares of side 2r around a pixel rectangle: centred on the left-top,
// right-bottom, left-bottom and right-top corners (the top ones shifted up by s, the bottom ones
// down by s), in this order.
std::array<QRect, 4> CalcHandleRects(const QRect& r, int radius, int shift);
// Draws a selection frame: round handles in the selection colour and the dotted rectangle; the
// canvas's pen and brush are left as they were.
void DrawSelectionFrame(TCanvas& canvas, const QRect& r, int radius, int shift);

// A coordinate of the design view or of printing: the nearest pixel of s x (edge + offset).
int ToPixel(double s, Length edge, Length offset);

} // namespace zentrik
