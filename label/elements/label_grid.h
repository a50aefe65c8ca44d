#pragma once

#include "label/elements/label_item.h"

#include <QByteArrayView>

namespace zentrik {

// The entries of a stored size list as the list writers count them (split at every ",", a trailing
// comma adding none), counted in the text without reading one.
qsizetype SizeListEntryCount(QByteArrayView text);

// A table grid: lines between rows and columns, the outer lines with a width and a switch of
// their own. Row heights and column widths are comma-separated millimetre lists; the element is
// as high as its rows and as wide as its columns.
class TLabelGrid : public TLabelItem {
public:
    explicit TLabelGrid(TLabelPrint* owner);
    QString ClassName() const override { return QStringLiteral("TLabelGrid"); }

    Length LineWidthBorder = Length::FromMm(0.5);
    Length LineWidthInner = Length::FromMm(0.2);
    bool HasBottomLine = true;
    bool HasTopLine = true;
    bool HasLeftLine = true;
    bool HasRightLine = true;

    int RowCnt() const { return rowCnt_; }
    int ColumnCnt() const { return columnCnt_; }
    const QString& RowHeights() const { return rowHeights_; }
    const QString& ColumnWidths() const { return columnWidths_; }
    // The writers keep the counts and the element's size in step with the lists. A list without
    // entries, a count below 1 or an entry that is not a number throws EConvertError and changes
    // nothing.
    void SetRowHeights(const QString& text);
    void SetColumnWidths(const QString& text);
    // Extends the list by repeating its last entry, or cuts it.
    void SetRowCnt(int n);
    void SetColumnCnt(int n);

    void EqualRows();
    void EqualCols();
    void WidthChange() override;
    void HeightChange() override;

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    std::unique_ptr<TLabelItem> Copy() const override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

private:
    // s pixels per millimetre for every value; the end points are turned in the sheet box of
    // boxWidth x boxHeight pixels.
    void DrawGrid(TCanvas& canvas, Length xOff, Length yOff, double s, int boxWidth, int boxHeight,
                  int angle) const;

    int rowCnt_ = 3;
    int columnCnt_ = 3;
    QString rowHeights_ = QStringLiteral("10,10,10");
    QString columnWidths_ = QStringLiteral("10,10,10");
};

} // namespace zentrik
