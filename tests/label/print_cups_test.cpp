/*
 * Prints label jobs through Print to a CUPS PDF queue and checks what arrives there, as well as
 * the serial, data table and record state the jobs leave behind. A test points a PrintFixture
 * label at the queue, fixes the job's clock to know its title in advance, prints, and looks the
 * PDF up by that title. The pages are then cut into cells and decoded for comparison with the
 * expected texts. The tests are skipped when the queue is not available.
 */
#include "cups_pdf_queue.h"
#include "print_fixture.h"

#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zentrik {
namespace {

using test::CupsPdfQueue;
using test::PrintFixture;

// Pages and Cell must be given the same resolution, or the cut-out rectangles miss the cells of
// the rendered page.
constexpr int kReadDpi = 300;

// A clock of its own per job gives the job a title no other test's job has.
QString UseJobClock(TLabelPrint& doc, const QDateTime& time) {
    // The time is captured by value because the label keeps the clock after this function returns.
    // For 2026-01-02 03:04:05.601 the title is Zentrik260102030405601.
    doc.Clock = [time] { return time; };
    return QStringLiteral("Zentrik") + time.toString(QStringLiteral("yyMMddHHmmsszzz"));
}

// The symbols of every cell of the PDF's pages in print order, each cell's texts sorted.
QStringList DecodePdfCells(const PrintFixture& f, const QString& pdf) {
    QStringList cells;
    for (const QImage& page : CupsPdfQueue::Pages(pdf, kReadDpi))
        for (int row = 0; row < f.doc.RowCount; ++row)
            for (int column = 0; column < f.doc.ColumnCount; ++column) {
                QStringList texts = test::ZbarDecode(f.Cell(page, column, row, kReadDpi));
                // Sorting makes the result independent of the order in which the decoder finds the
                // symbols of a cell.
                texts.sort();
                cells << texts.join(QLatin1Char('|'));
            }
    return cells;
}

TEST(PrintCups, SheetOfRecordsReachesThePdfQueueInPrintOrder) {
    CupsPdfQueue queue;
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS PDF queue (scripts/cups_server.sh)";
    PrintFixture f;
    f.doc.PrinterName = queue.Name();
    f.doc.Width = Length::FromMm(90);
    f.doc.Height = Length::FromMm(40);
    // The cell size is set before this call because SetSheet computes the paper from it: 4 + 2 *
    // 90 + 5 = 189 mm wide and 4 + 3 * 40 + 2 * 5 = 134 mm high.
    f.SetSheet(2, 3);
    f.AddRows({"A1", "B2", "C3", "D4", "E5"});
    f.doc.dataMoveStep1 = 1;
    f.AddSN("41", "99999");
    TLabelBar1D& bar = f.AddCode128("[#(field1)#]-[#&SN1&#]");
    // The bar code now ends at 55 mm, which leaves 7 mm before the QR code that starts at 62 mm.
    bar.Right = Length::FromMm(55);
    bar.Bottom = Length::FromMm(35);
    f.AddQR("QR:[#(field1)#]/[#&SN1&#]", 62, 6, 25);
    const QString title = UseJobClock(f.doc, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 601)));

    f.doc.Print(2, 5, false, 0, QDateTime::currentDateTime());

    const QString pdf = queue.WaitForPdf(title);
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    QStringList expected;
    const char* records[] = {"A1", "B2", "C3", "D4", "E5"};
    // Two copies of a record fill neighbouring cells under one serial number: the first record
    // gives A1-00041|QR:A1/00041 twice, the last E5-00045|QR:E5/00045 twice.
    for (int i = 0; i < 5; ++i) {
        const QString sn = QString::number(41 + i).rightJustified(5, QLatin1Char('0'));
        const QString cell = QStringLiteral("%1-%2|QR:%1/%2").arg(records[i], sn);
        expected << cell << cell;
    }
    // Ten labels on sheets of six cells take two pages, so the last two of the twelve cells stay
    // blank.
    expected << QString() << QString();
    EXPECT_EQ(DecodePdfCells(f, pdf), expected);

    // The label keeps what printed: saved and read again, it continues after the fifth record.
    const QString file = f.folder.FilePath(QStringLiteral("sheet.zlt"));
    f.doc.SaveToFile(file);
    TLabelPrint again;
    again.LoadFromFile(file);
    ASSERT_EQ(again.SNs.size(), 1u);
    EXPECT_EQ(again.SNs.front()->DisplayValue(again.SNs.front()->ValueCur), QStringLiteral("00046"));
    EXPECT_EQ(again.DataTable().RecNo(), 5);
    // The count expected is 1 although two copies of the record were printed.
    EXPECT_EQ(again.DataTable().Value(4, again.DataTable().FieldIndex("print_cnt")).toInt(), 1);
}

TEST(PrintCups, PrintOnceRefusesASecondJobAndWritesNothing) {
    CupsPdfQueue queue;
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS PDF queue (scripts/cups_server.sh)";
    PrintFixture f;
    f.doc.PrinterName = queue.Name();
    f.AddRows({"A1", "B2"});
    f.doc.dataMoveStep1 = 1;
    f.doc.dataPrintOnce1 = 1;
    f.AddCode128("[#(field1)#]");
    f.AddSaveItem("FIELD_50_01", "Code", "[#(field1)#]");
    const QString title = UseJobClock(f.doc, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 602)));
    f.doc.Print(1, 2, false, 0, QDateTime::currentDateTime());
    const QString pdf = queue.WaitForPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(DecodePdfCells(f, pdf), (QStringList{"A1", "B2"}));

    // A new title is needed here, since the first job's PDF would otherwise answer the HasPdf
    // check at the end.
    const QString second = UseJobClock(f.doc, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 603)));
    try {
        f.doc.Print(1, 2, false, 0, QDateTime::currentDateTime());
        ADD_FAILURE() << "the second job printed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("该笔记录已打印"));
    }
    // Read after both calls, so rows added by the refused job would show up as extra values.
    EXPECT_EQ(f.Recorded("FIELD_50_01"), (QStringList{"A1", "B2"}));
    EXPECT_FALSE(queue.HasPdf(second));
}

// A temporary folder that cannot take the job's spool file is named in the error, and nothing
// prints.
TEST(PrintCups, ATemporaryFolderThatTakesNoFileIsNamed) {
    CupsPdfQueue queue;
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS PDF queue (scripts/cups_server.sh)";
    PrintFixture f;
    f.doc.PrinterName = queue.Name();
    f.AddSN("1", "99999");
    f.AddCode128("[#&SN1&#]");
    const QString title = UseJobClock(f.doc, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 604)));
    // Created before TMPDIR changes, so that this folder itself still lands in the usual place.
    // The subfolder named next is never created.
    QTemporaryDir root;
    const QString missing = root.filePath(QStringLiteral("missing"));
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    QString message;
    try {
        f.doc.Print(1, 1, false, 0, QDateTime::currentDateTime());
    } catch (const Exception& e) {
        message = e.Message();
    }
    qputenv("TMPDIR", before);
    // The message is compared up to its second placeholder only, so the text filled in there is
    // left open. Without an exception the message stays empty and the check fails.
    EXPECT_TRUE(message.startsWith(
        GLangMsg(&TGLang::sMsgTempFolderUnusable).arg(missing).section(QStringLiteral("%2"), 0, 0)))
        << message.toStdString();
    EXPECT_EQ(f.doc.SNs.front()->ValueCur, QStringLiteral("1"));
    EXPECT_FALSE(queue.HasPdf(title));
}

} // namespace
} // namespace zentrik
