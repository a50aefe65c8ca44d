#pragma once

#include "common/test_support.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/printer.h"

#include <QImage>
#include <QStringList>
#include <memory>

namespace zentrik::test {

// A label on a page capture at 203 dpi with a print-record database in a temporary program
// folder: cells of 50 x 30 mm, 5 mm apart, 2 mm from the paper's corner.
class PrintFixture {
public:
    PrintFixture();
    ~PrintFixture();

    // Sheet of columns x rows cells of the label's size; paper just large enough.
    void SetSheet(int columns, int rows);
    // A Code 128 of the template across the cell.
    TLabelBar1D& AddCode128(const QString& text);
    // A QR code of the template, a square of size mm at (left, top).
    TLabelBar2D& AddQR(const QString& text, double left, double top, double size);
    // Data-table rows whose field1 are the given texts.
    void AddRows(const QStringList& field1);
    // A serial number SN1 from first to last, five digits, step 1.
    TLabelSN& AddSN(const QString& first, const QString& last);
    void AddSaveItem(const QString& fieldName, const QString& caption, const QString& text);

    // The pixels of a cell of a page (turned by the label's rotation).
    QImage Cell(const QImage& page, int column, int row) const;
    QImage Cell(const QImage& page, int column, int row, int dpi) const;
    // The decoded symbols of every cell of every page, in print order; "" for a blank cell.
    QStringList DecodeCells() const;
    // The values of a column of the label's print-record table, in insert order.
    QStringList Recorded(const QString& column);

    TempProgramFolder folder;
    TdmMaster master;
    std::shared_ptr<TPageCapture> capture;
    TLabelPrint doc;
};

} // namespace zentrik::test
