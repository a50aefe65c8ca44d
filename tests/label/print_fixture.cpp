/*
 * Builds a small label and reads back what it printed, either as decoded page images or as rows of
 * the print-record table. The constructor sets up the database, makes it the global dmMaster and
 * installs a page capture as the label's printer; the destructor undoes the global parts. A test
 * sets cell sizes, calls SetSheet, adds elements and data, prints, and then reads the results.
 * Because dmMaster is shared, two fixtures must not be alive at once.
 */
#include "print_fixture.h"

#include "label/elements/rotate_in_box.h"
#include "platform/round.h"

#include <QSqlQuery>

namespace zentrik::test {

namespace {

constexpr int kDpi = 203;

} // namespace

PrintFixture::PrintFixture()
    : capture(std::make_shared<TPageCapture>(QStringLiteral("ZentrikCapture"), kDpi, kDpi)) {
    master.DataModuleCreate();
    dmMaster = &master;
    Printer().InstallCapture(capture);
    doc.IsDefPrinter = false;
    // A test that prints to a real queue replaces this name afterwards; the capture then stays
    // installed but is not the label's printer.
    doc.PrinterName = capture->Name();
    doc.DPI = kDpi;
    doc.Width = Length::FromMm(50);
    doc.Height = Length::FromMm(30);
    doc.Left = Length::FromMm(2);
    doc.Top = Length::FromMm(2);
    doc.ColumnMargin = Length::FromMm(5);
    doc.RowMargin = Length::FromMm(5);
    SetSheet(1, 1);
}

PrintFixture::~PrintFixture() {
    Printer().RemoveCapture(capture);
    // The members are destroyed after this body, so the global pointer is cleared while master
    // still exists.
    dmMaster = nullptr;
}

// The 4 is twice the 2 mm Left and Top offset and the 5 is the cell spacing, both set in the
// constructor, so they must change together. Width and Height are read here, so set them first:
// one cell of 50 x 30 mm needs paper of 54 x 34 mm.
void PrintFixture::SetSheet(int columns, int rows) {
    doc.ColumnCount = columns;
    doc.RowCount = rows;
    doc.PaperWidth = Length::FromMm(4 + doc.Width.Mm() * columns + 5 * (columns - 1));
    doc.PaperHeight = Length::FromMm(4 + doc.Height.Mm() * rows + 5 * (rows - 1));
}

TLabelBar1D& PrintFixture::AddCode128(const QString& text) {
    auto bar = std::make_unique<TLabelBar1D>(&doc);
    bar->SetBarcodeType(bcCode128);
    bar->IsGS1 = false;
    bar->ShowText = false;
    bar->Left = Length::FromMm(6);
    bar->Top = Length::FromMm(4);
    bar->Right = Length::FromMm(44);
    bar->Bottom = Length::FromMm(24);
    bar->SetText(text);
    doc.Items.push_back(std::move(bar));
    // The label owns the element; the reference lets a test adjust it for as long as it stays in
    // Items.
    return static_cast<TLabelBar1D&>(*doc.Items.back());
}

void PrintFixture::AddRows(const QStringList& field1) {
    TMemTable& table = doc.DataTable();
    for (const QString& value : field1) {
        table.Append();
        table.SetFieldValue(QStringLiteral("field1"), value);
        table.Post();
    }
    // Appending leaves the table at its last row, so it is moved back for printing to start with
    // the first one.
    table.First();
}

// The name is fixed, so templates refer to this serial number as [#&SN1&#].
TLabelSN& PrintFixture::AddSN(const QString& first, const QString& last) {
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    sn->ValueFirst = first;
    sn->ValueCur = first;
    sn->ValueLast = last;
    doc.SNs.push_back(std::move(sn));
    return *doc.SNs.back();
}

// The table name must match the one Recorded queries.
void PrintFixture::AddSaveItem(const QString& fieldName, const QString& caption, const QString& text) {
    doc.SaveTableName = QStringLiteral("LabelRecords");
    doc.SaveItems.push_back(std::make_unique<TLabelSaveItem>(fieldName, caption, text));
}

TLabelBar2D& PrintFixture::AddQR(const QString& text, double left, double top, double size) {
    auto qr = std::make_unique<TLabelBar2D>(&doc);
    qr->Left = Length::FromMm(left);
    qr->Top = Length::FromMm(top);
    qr->Right = Length::FromMm(left + size);
    qr->Bottom = Length::FromMm(top + size);
    qr->SetText(text);
    doc.Items.push_back(std::move(qr));
    return static_cast<TLabelBar2D&>(*doc.Items.back());
}

QImage PrintFixture::Cell(const QImage& page, int column, int row) const {
    return Cell(page, column, row, kDpi);
}

QImage PrintFixture::Cell(const QImage& page, int column, int row, int dpi) const {
    // Millimetres become whole pixels: at 300 dpi, the second column of 90 mm cells starts at 2 +
    // 95 = 97 mm, which is pixel 1146.
    const auto Px = [dpi](double mm) { return int(Round(mm * dpi / 25.4)); };
    const double x = doc.Left.Mm() + (doc.Width + doc.ColumnMargin).Mm() * column;
    const double y = doc.Top.Mm() + (doc.Height + doc.RowMargin).Mm() * row;
    TRectF r{x, y, x + doc.Width.Mm(), y + doc.Height.Mm()};
    // The rectangle is computed for the unrotated sheet and then turned in place, so that it
    // matches the page as printed.
    RotateRectFInBox(r, doc.RotateAngle, doc.PaperWidth.Mm(), doc.PaperHeight.Mm());
    return page.copy(Px(r.Left), Px(r.Top), Px(r.Width()), Px(r.Height()));
}

QStringList PrintFixture::DecodeCells() const {
    QStringList cells;
    for (const QImage& page : capture->Pages())
        for (int row = 0; row < doc.RowCount; ++row)
            for (int column = 0; column < doc.ColumnCount; ++column)
                cells << ZbarDecode(Cell(page, column, row)).join(QLatin1Char('|'));
    return cells;
}

QStringList PrintFixture::Recorded(const QString& column) {
    QSqlQuery query(master.connData.Database());
    QStringList values;
    // A column name cannot be a bound value in SQL, so it is put into the statement text. A failed
    // query returns an empty list, just as a table without rows does.
    if (!query.exec(QStringLiteral("SELECT %1 FROM LabelRecords ORDER BY ID").arg(column)))
        return values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace zentrik::test
