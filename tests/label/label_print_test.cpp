/*
 * Whole print and preview jobs run here against a captured printer, and the resulting pages are
 * read back by decoding barcodes, measuring ink or sampling pixels. A test typically sets up the
 * fixture's label, table rows and serial number, runs the job through a helper that turns a thrown
 * message into a string, then checks three things together: the pages, the records saved, and
 * where the label now stands. That last state is shared between jobs on one document, so several
 * tests run a second job to prove that the first left the row and serial value right. Jobs that
 * end short return normally and leave a text in LastPrint, while refusals throw.
 */
#include "counting_print_system.h"
#include "cups_pdf_queue.h"
#include "print_fixture.h"

#include "label/document/print_cell.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTransform>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace zentrik {
namespace {

using test::PrintFixture;

// Joins the row's field and the serial number, so one decoded barcode shows both: row A at serial
// 7 reads "A-00007". A row and serial that step out of time with each other show up at once.
const QString kRecord = QStringLiteral("[#(field1)#]-[#&SN1&#]");
// Fixed, so that the date saved with a print record can be compared with a literal.
const QDateTime kLabelDate(QDate(2026, 3, 4), QTime(10, 20, 30));

// Returns the message of a thrown Exception, or an empty string when Print returns. Empty does not
// mean that every label printed: a job that runs out of rows or serial values also returns
// normally. Other exception types pass through and fail the test.
QString PrintError(TLabelPrint& doc, int copies, int records, bool systemCopy = false) {
    try {
        doc.Print(copies, records, systemCopy, 0, kLabelDate);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Gives the first serial number's current value as a label would show it, with its padding. The
// document must hold at least one serial number, since front() is read without a check.
QString SNShown(const TLabelPrint& doc) {
    const TLabelSN& sn = *doc.SNs.front();
    return sn.DisplayValue(sn.ValueCur);
}

// Keeps the copies of a value side by side, as a job lays them out: {A, B} twice gives A, A, B, B,
// not A, B, A, B.
QStringList Repeat(const QStringList& values, int times) {
    QStringList out;
    for (const QString& value : values)
        for (int i = 0; i < times; ++i)
            out << value;
    return out;
}

// An element whose printing fails: a label that cannot be drawn.
class TFailingItem : public TLabelItem {
public:
    using TLabelItem::TLabelItem;
    void PrintSelf(TCanvas&, Length, Length, double, double) override {
        throw Exception(QStringLiteral("draw failed"));
    }
};

// Six cells a sheet and 5 records of 2 copies make 10 labels: six on the first page, four on the
// second, and two blank cells at the end.
TEST(LabelPrintJob, CellsFillEachSheetRowByRowWithTheCopiesOfEveryRecord) {
    PrintFixture f;
    f.SetSheet(2, 3);
    f.AddRows({"A", "B", "C", "D", "E"});
    f.doc.dataMoveStep1 = 1;
    f.AddSN("7", "99999");
    f.AddCode128(kRecord);

    f.doc.Print(2, 5, false, 0, kLabelDate);

    ASSERT_EQ(f.capture->Pages().size(), 2u);
    // The copies are laid out as cells of the sheet, so the printer itself is asked for one copy;
    // asking it for two as well would double the output.
    EXPECT_EQ(f.capture->Copies(), 1);
    EXPECT_FALSE(f.capture->Aborted());
    const QStringList printed = Repeat({"A-00007", "B-00008", "C-00009", "D-00010", "E-00011"}, 2);
    EXPECT_EQ(f.DecodeCells(), (printed + QStringList{"", ""}));
    // The serial number stands one past the last printed value, 00011, ready for the next job. The
    // table cannot do the same after its fifth row and stays there.
    EXPECT_EQ(SNShown(f.doc), QStringLiteral("00012"));
    EXPECT_EQ(f.doc.DataTable().RecNo(), 5);
    EXPECT_EQ(f.doc.gPageCnt, 2);
    // The count goes up once per record, not once per copy: row A filled two cells and still shows
    // 1.
    EXPECT_EQ(f.doc.DataTable().Value(0, f.doc.DataTable().FieldIndex("print_cnt")).toInt(), 1);
}

TEST(LabelPrintJob, PrinterMadeCopiesPrintOnePagePerRecord) {
    PrintFixture f;
    f.AddRows({"A", "B", "C"});
    f.doc.dataMoveStep1 = 1;
    f.AddSN("1", "99999");
    f.AddCode128(kRecord);

    // With systemCopy set, the printer is told to make the 3 copies and the job sends each record
    // once. The page count is therefore 3, although nine labels would come out on paper.
    f.doc.Print(3, 3, true, 0, kLabelDate);

    EXPECT_EQ(f.capture->Copies(), 3);
    EXPECT_EQ(f.DecodeCells(), (QStringList{"A-00001", "B-00002", "C-00003"}));
    EXPECT_EQ(f.doc.gPageCnt, 3);
}

// Paper sizes are in tenths of a millimetre: 540 is the 50 mm label with 2 mm on either side. An
// odd RotateAngle swaps width and length, while the orientation stays portrait, so the turn is
// carried by the paper size and the drawing alone.
TEST(LabelPrintJob, JobTitleAndPaperFollowTheLabel) {
    struct Case {
        int angle;
        int width;
        int length;
    };
    for (const Case& c : {Case{0, 540, 340}, Case{1, 340, 540}, Case{2, 540, 340}, Case{3, 340, 540}}) {
        PrintFixture f;
        f.doc.RotateAngle = c.angle;
        f.AddCode128("TURN" + QString::number(c.angle));
        f.doc.Print(1, 1, false, 0, kLabelDate);
        const TDevMode& mode = f.capture->JobDevMode();
        EXPECT_EQ(mode.dmPaperWidth, c.width) << c.angle;
        EXPECT_EQ(mode.dmPaperLength, c.length) << c.angle;
        EXPECT_EQ(mode.dmOrientation, TDevMode::DMORIENT_PORTRAIT);
        EXPECT_TRUE(f.capture->JobTitle().startsWith("Zentrik"));
        EXPECT_EQ(f.capture->JobTitle().size(), 7 + 15);
        ASSERT_EQ(f.capture->Pages().size(), 1u);
        // The decoded text carries the angle, which shows that the label still reads after each
        // turn and that the page belongs to this case.
        EXPECT_EQ(f.DecodeCells(), QStringList{"TURN" + QString::number(c.angle)}) << c.angle;
    }
}

// RotateAngle is left alone here, yet the paper comes out as 340 by 540 with landscape
// orientation: the turn comes from the printer chosen, not from the label.
TEST(LabelPrintJob, LandscapePrintersTakeTheLabelTurned) {
    PrintFixture f;
    auto landscape = std::make_shared<TPageCapture>(QStringLiteral("VT2010"), 203, 203);
    Printer().InstallCapture(landscape);
    f.doc.PrinterName = landscape->Name();
    f.doc.Print(1, 1, false, 0, kLabelDate);
    // The local shared pointer keeps the capture alive after it is removed, so its pages and
    // settings can still be read below.
    Printer().RemoveCapture(landscape);
    const TDevMode& mode = landscape->JobDevMode();
    EXPECT_EQ(mode.dmPaperWidth, 340);
    EXPECT_EQ(mode.dmPaperLength, 540);
    EXPECT_EQ(mode.dmOrientation, TDevMode::DMORIENT_LANDSCAPE);
    EXPECT_EQ(landscape->Pages().size(), 1u);
}

// The sampled corner is dot (456, 16): 57 mm is 455.6 dots at 203 dpi and 2 mm is 16.0. Both
// settings run, so the black dot is shown to come from the frame and not from something drawn
// either way.
TEST(LabelPrintJob, FrameOutlinesEveryCellWhenAsked) {
    for (const bool frame : {false, true}) {
        PrintFixture f;
        f.SetSheet(2, 1);
        f.doc.IsPrintRect = frame;
        f.doc.Print(1, 2, false, 0, kLabelDate);
        ASSERT_EQ(f.capture->Pages().size(), 1u);
        const QImage& page = f.capture->Pages().front();
        // The second cell starts 2 + 50 + 5 mm from the left and 2 mm from the top.
        const QColor corner = page.pixelColor(int(Round(57 * 203 / 25.4)), int(Round(2 * 203 / 25.4)));
        EXPECT_EQ(corner == Qt::black, frame) << frame;
        // A point 14 dots inside the cell stays white in both cases, so the frame is an outline
        // and not a filled box.
        EXPECT_EQ(page.pixelColor(470, 30), QColor(Qt::white));
    }
}

// A job that ends short says how many labels printed and why; one that printed all says nothing.
TEST(LabelPrintJob, StopRulesEndTheJobAfterTheLastRecordTheyAllow) {
    // `printed` lists the barcodes expected in order, and `told` is the text left in LastPrint,
    // empty when the job printed as many labels as asked.
    struct Case {
        const char* name;
        QStringList rows;
        QString snFirst;
        QString snLast;
        int records;
        QStringList printed;
        QString told;
    };
    const QString snEnd = QStringLiteral("序列号已到达终点");
    // The table and the serial number each end a job on their own. In the last case the limit
    // 999999 is never reached: the value shows five digits, and the step from 99999 to 100000
    // would need a sixth, so the job ends after two labels.
    const Case cases[] = {
        {"table of 3 rows",
         {"A", "B", "C"},
         "1",
         "99999",
         10,
         {"A-00001", "B-00002", "C-00003"},
         "只打印了3张标签(要求10张):数据为空"},
        {"table of 3 rows, 3 asked", {"A", "B", "C"}, "1", "99999", 3, {"A-00001", "B-00002", "C-00003"}, ""},
        {"serial number at its last value",
         {"A", "B", "C"},
         "5",
         "5",
         3,
         {"A-00005"},
         "只打印了1张标签(要求3张):" + snEnd},
        // The record of the last value prints and ends the job.
        {"serial number reaching its last value",
         {"A", "B", "C"},
         "4",
         "5",
         3,
         {"A-00004", "B-00005"},
         "只打印了2张标签(要求3张):" + snEnd},
        {"serial number running out of digits",
         {"A", "B", "C"},
         "99998",
         "999999",
         3,
         {"A-99998", "B-99999"},
         "只打印了2张标签(要求3张):" + snEnd},
    };
    for (const Case& c : cases) {
        PrintFixture f;
        f.AddRows(c.rows);
        f.doc.dataMoveStep1 = 1;
        f.AddSN(c.snFirst, c.snLast);
        f.AddCode128(kRecord);
        // Ending short is not an error. Print returns without throwing, and the reason is found in
        // LastPrint instead.
        EXPECT_EQ(PrintError(f.doc, 1, c.records), QString()) << c.name;
        EXPECT_EQ(f.DecodeCells(), c.printed) << c.name;
        EXPECT_EQ(f.doc.LastPrint.ShortText(), c.told) << c.name;
    }
}

// A job prints every serial value up to the last one and leaves the value there: the label saved
// and read again refuses the next job, so no value prints twice and none is skipped.
TEST(LabelPrintJob, SerialNumbersPrintThroughTheirLastValueOnce) {
    struct Case {
        const char* name;
        QString first;
        QString last;
        int step;
        int records;
        QStringList printed;
        QString told;
    };
    const QString snEnd = QStringLiteral("序列号已到达终点");
    // A step that would pass the last value ends the job even if it never lands on it: from 995 in
    // steps of 2, 997 prints and 999 is over 998. When exactly the two remaining values are asked
    // for, nothing is told, yet the serial number is used up all the same.
    const Case cases[] = {
        {"at 998 of 999, 5 asked",
         "998",
         "999",
         1,
         5,
         {"00998", "00999"},
         "只打印了2张标签(要求5张):" + snEnd},
        {"at 995 of 999, 10 asked",
         "995",
         "999",
         1,
         10,
         {"00995", "00996", "00997", "00998", "00999"},
         "只打印了5张标签(要求10张):" + snEnd},
        {"at 998 of 999, 2 asked", "998", "999", 1, 2, {"00998", "00999"}, ""},
        {"at 995 of 998 in steps of 2",
         "995",
         "998",
         2,
         5,
         {"00995", "00997"},
         "只打印了2张标签(要求5张):" + snEnd},
    };
    for (const Case& c : cases) {
        PrintFixture f;
        f.AddSN(c.first, c.last).ValueStep = c.step;
        f.AddCode128("[#&SN1&#]");
        // The claim kept before the first label stands where the job leaves the label.
        TLabelSN::TPosition claimed;
        QStringList claimedRange;
        // The hook notes what the job claims before it prints: the position the serial number will
        // end at, and the first and last value of the range.
        f.doc.KeepPrintState = [&](const TPrintJobClaim* claim) {
            claimed = f.doc.SNs.front()->Position();
            for (const TPrintJobClaim::TSerial& sn : claim->serials)
                claimedRange << sn.first << sn.last;
        };
        EXPECT_EQ(PrintError(f.doc, 1, c.records), QString()) << c.name;
        EXPECT_EQ(f.DecodeCells(), c.printed) << c.name;
        EXPECT_EQ(f.doc.LastPrint.ShortText(), c.told) << c.name;
        EXPECT_TRUE(claimed.usedUp) << c.name;
        EXPECT_EQ(claimed, f.doc.SNs.front()->Position()) << c.name;
        // The list is appended to on each call, so a match with exactly one pair also shows that
        // the hook ran once, for one serial number.
        EXPECT_EQ(claimedRange, (QStringList{c.printed.front(), c.printed.back()})) << c.name;
        // The hook refers to locals that are destroyed before the fixture, so it is taken off as
        // soon as they have been checked.
        f.doc.KeepPrintState = nullptr;

        const QString file = f.folder.FilePath(QStringLiteral("serial.zlt"));
        // The used-up mark has to survive the file. The value alone cannot tell "999 is next" from
        // "999 has printed", and a reloaded label without the mark would print it again.
        f.doc.SaveToFile(file);
        TLabelPrint again;
        again.LoadFromFile(file);
        EXPECT_EQ(SNShown(again), c.printed.back()) << c.name;
        EXPECT_EQ(PrintError(again, 1, c.records), snEnd) << c.name;
        // The page count still equals the first job's labels, so the refused job of the reloaded
        // label added none.
        EXPECT_EQ(f.capture->PageCount(), c.printed.size()) << c.name;
        EXPECT_EQ(SNShown(again), c.printed.back()) << c.name;
    }
}

TEST(LabelPrintJob, RefusalsBeforeTheJobPrintNothingAndMoveNothing) {
    // A print system that shows a printer, so that a printer it lacks is named as missing.
    QTemporaryDir pdfs;
    const test::CountedPrintSystem system(
        std::make_shared<test::CountingPrintSystem>(pdfs.path(), QStringList{"Office"}));
    struct Case {
        const char* name;
        // Each case spoils one thing in a label that would otherwise print, so the message can be
        // traced to that one change.
        std::function<void(PrintFixture&)> setUp;
        QString message;
    };
    // The 300 letters show the density rule: Code 128 takes 11 modules a letter, over 3300 in all,
    // while a 50 mm label has about 400 dots at 203 dpi.
    const Case cases[] = {
        {"printer not installed", [](PrintFixture& f) { f.doc.PrinterName = "NoSuchPrinter"; },
         "指定的打印机不存在"},
        {"record printed before",
         [](PrintFixture& f) {
             f.doc.dataPrintOnce1 = 1;
             // setUp runs after the table has been moved to row 2, and the job starts from the
             // current row, so this marks the very record that would print first.
             f.doc.DataTable().Edit();
             f.doc.DataTable().SetFieldValue("print_cnt", 1);
             f.doc.DataTable().Post();
         },
         "该笔记录已打印"},
        {"content check fails",
         [](PrintFixture& f) {
             auto check = std::make_unique<TLabelCheck>();
             check->Name = "Digits";
             check->CheckAction = "Check_IsDigit";
             check->ParaA = "[#(field1)#]";
             f.doc.CheckItems.push_back(std::move(check));
         },
         "Digits Fail"},
        {"barcode cannot hold its value", [](PrintFixture& f) { f.AddCode128("[#(field2)#]"); },
         "条码内容错误"},
        {"barcode narrower than one dot per module", [](PrintFixture& f) { f.AddCode128(QString(300, 'Z')); },
         "条码内容在此宽度内放不下:最窄的线条不足一个打印点"},
        {"no rows", [](PrintFixture& f) { f.doc.DataTable().EmptyTable(); }, "数据为空"},
        {"sheet without columns", [](PrintFixture& f) { f.doc.ColumnCount = 0; }, "打印数量或标签行列数无效"},
        {"sheet without rows", [](PrintFixture& f) { f.doc.RowCount = 0; }, "打印数量或标签行列数无效"},
        {"serial number past its last value",
         [](PrintFixture& f) {
             f.doc.SNs.front()->ValueCur = "6";
             f.doc.SNs.front()->ValueLast = "5";
         },
         "序列号已到达终点"},
    };
    for (const Case& c : cases) {
        PrintFixture f;
        f.AddRows({"A", "B", "C"});
        f.doc.dataMoveStep1 = 1;
        // Makes the job start at the current row instead of the first. Row 2 is neither end of the
        // table, so a job that moved and failed to go back would be noticed.
        f.doc.dataPrintPos1 = 1;
        f.doc.DataTable().SetRecNo(2);
        f.AddSN("1", "99999");
        f.AddCode128(kRecord);
        c.setUp(f);
        EXPECT_EQ(PrintError(f.doc, 1, 3), c.message) << c.name;
        EXPECT_TRUE(f.capture->Pages().empty()) << c.name;
        // The case that empties the table has no current row to compare.
        if (!f.doc.DataTable().IsEmpty()) {
            EXPECT_EQ(f.doc.DataTable().RecNo(), 2) << c.name;
        }
    }
    PrintFixture f;
    // Negative counts are refused with the same message as a sheet without rows or columns,
    // whether it is the copies or the records that are negative.
    EXPECT_EQ(PrintError(f.doc, -1, 1), QStringLiteral("打印数量或标签行列数无效"));
    EXPECT_EQ(PrintError(f.doc, 1, -1), QStringLiteral("打印数量或标签行列数无效"));
}

// A linear symbol is judged at the resolution the job draws at, which may be finer or coarser than
// the label's own, and after PrintBetter has widened a box narrower than one dot per module.
TEST(LabelPrintJob, DensityIsJudgedAtThePrinterResolutionAfterTrimming) {
    struct Case {
        const char* name;
        int labelDpi;
        int printerDpi;
        int labelDots;
        bool printBetter;
        bool prints;
    };
    // An EAN-13 symbol is 95 modules wide. 96 dots at 600 dpi are only 48 at 300 dpi, about half a
    // dot a module, so the job is refused. 96 dots at 300 dpi become 192 at 600 dpi, about two a
    // module, and print.
    const Case cases[] = {
        {"96 dots of a 600-dpi label on a 300-dpi printer", 600, 300, 96, false, false},
        {"143 dots of a 203-dpi label on a 300-dpi printer", 203, 300, 143, false, true},
        {"96 dots of a 300-dpi label on a 600-dpi printer", 300, 600, 96, false, true},
        {"143 dots of a 300-dpi label on a 300-dpi printer", 300, 300, 143, false, false},
        {"88 dots widened to one dot per module", 300, 300, 88, true, true},
        {"88 dots not widened", 300, 300, 88, false, false},
    };
    for (const Case& c : cases) {
        PrintFixture f;
        auto capture =
            std::make_shared<TPageCapture>(QStringLiteral("DensityCapture"), c.printerDpi, c.printerDpi);
        Printer().InstallCapture(capture);
        f.doc.PrinterName = capture->Name();
        f.doc.DPI = c.labelDpi;
        TLabelBar1D& bar = f.AddCode128("590123412345");
        // The value has twelve digits because EAN-13 adds the thirteenth as a check digit; the
        // decoded text below therefore ends in an extra 7.
        bar.SetBarcodeType(bcCodeEAN13);
        bar.PrintBetter = c.printBetter;
        // Turns dots of the label's resolution into a length: 96 dots at 600 dpi are 4.06 mm. The
        // printer then sees that length in its own dots.
        bar.Right = bar.Left + Length::FromMm(c.labelDots * 25.4 / c.labelDpi);

        const QString error = PrintError(f.doc, 1, 1);
        // Removed before the checks, because a failed ASSERT leaves the test at once and would
        // keep this capture installed for later tests.
        Printer().RemoveCapture(capture);
        if (c.prints) {
            EXPECT_EQ(error, QString()) << c.name;
            ASSERT_EQ(capture->Pages().size(), 1u) << c.name;
            EXPECT_EQ(test::ZbarDecode(capture->Pages().front()), QStringList{"5901234123457"}) << c.name;
        } else {
            // The bar is given no Name in this test, and the message expected has no element after
            // it, unlike the one TooDense builds.
            EXPECT_EQ(error, GLangMsg(&TGLang::sMsgBarcodeTooDense)) << c.name;
            EXPECT_EQ(capture->PageCount(), 0) << c.name;
        }
    }
}

// The counterpart of PrintError for preview. It draws the first page and drops the image, so that
// both paths can be held to the same message.
QString PreviewError(TLabelPrint& doc, int copies, int records) {
    QImage bit;
    try {
        doc.Preview(copies, records, bit, 0);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// The message expected when the element has a name, which follows in brackets so that the user can
// find it on the label.
QString TooDense(const QString& element) {
    return GLangMsg(&TGLang::sMsgBarcodeTooDense) + QStringLiteral(" (%1)").arg(element);
}

// The columns of ink in an image: a symbol whose outer modules are bars spans its box.
int InkWidth(const QImage& image) {
    // The bounds start crossed, so an image without ink gives minus its width, which no expected
    // width can equal. Dark columns from 6 to 100 give 95.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left + 1;
}

// A symbol designed at 600 dpi has under one dot a module on a 203-dpi printer; trimming widens it
// to one dot a module, nearly three times its length, from the edge where the symbol starts. Past
// the label's edge it would be cut: the job is refused, naming the element. On the label it prints.
TEST(LabelPrintJob, TrimmingThatWidensASymbolPastTheLabelIsRefused) {
    struct Case {
        const char* name;
        int labelTurn;
        int rotation;
        double leftMm;
        bool prints;
    };
    // Trimmed, the symbol is 95 dots or 11.9 mm long on a 50 mm label. From 10 mm it ends at 21.9,
    // from 42 mm at 53.9, past the edge. Reversed, it grows leftwards from its right end: a left
    // side at 20 mm puts that end at 26.05 and the other at 14.2, while 3 mm gives 9.05 and about
    // -2.8, off the label.
    const Case cases[] = {
        {"widened on the label", 0, 0, 10, true},
        {"widened past the right edge", 0, 0, 42, false},
        {"reversed, widened on the label", 0, 2, 20, true},
        {"reversed, widened past the left edge", 0, 2, 3, false},
        {"label turned on the sheet, widened on the label", 1, 0, 10, true},
        {"label turned on the sheet, widened past its edge", 1, 0, 42, false},
    };
    for (const Case& c : cases) {
        PrintFixture f;
        f.doc.DPI = 600;
        f.doc.RotateAngle = c.labelTurn;
        TLabelBar1D& bar = f.AddCode128("590123412345");
        bar.Name = QStringLiteral("Bar1");
        bar.SetBarcodeType(bcCodeEAN13);
        bar.PrintBetter = true;
        bar.Rotation = c.rotation;
        // 1.5 dots a module at 600 dpi, under 0.51 at 203.
        bar.Left = Length::FromMm(c.leftMm);
        bar.Right = bar.Left + Length::FromMm(143 * 25.4 / 600);
        // The bar fits at the label's own 600 dpi, so a refusal below can only come from the
        // change to the printer's resolution.
        ASSERT_TRUE(bar.CheckFits(600 / 25.4)) << c.name;

        EXPECT_EQ(PrintError(f.doc, 1, 1), c.prints ? QString() : TooDense("Bar1")) << c.name;
        // Preview has to refuse exactly what printing refuses; otherwise the user would see a good
        // picture of a label that cannot print.
        EXPECT_EQ(PreviewError(f.doc, 1, 1), c.prints ? QString() : TooDense("Bar1")) << c.name;
        if (c.prints) {
            ASSERT_EQ(f.capture->Pages().size(), 1u) << c.name;
            // InkWidth counts columns, so a label turned on the sheet is rotated first to bring
            // its bars side by side again.
            const QImage cell = f.Cell(f.capture->Pages().front(), 0, 0);
            EXPECT_EQ(test::ZbarDecode(cell), QStringList{"5901234123457"}) << c.name;
            // One dot a module: 95 dots along the symbol.
            EXPECT_EQ(InkWidth(c.labelTurn == 1 ? cell.transformed(QTransform().rotate(90)) : cell), 95)
                << c.name;
        } else {
            EXPECT_EQ(f.capture->PageCount(), 0) << c.name;
        }
    }
}

// Near one dot a module a symbol's length in whole dots depends on where its cell lies on the sheet,
// so each cell is judged at its own place: a symbol one dot short never prints, one of a whole dot a
// module prints and reads, and preview refuses what printing refuses.
TEST(LabelPrintJob, EachCellIsJudgedAtItsPlaceOnTheSheet) {
    constexpr double kDotsPerMm = 203 / 25.4;
    // Columns 55 mm apart: 439.37 dots, so the four cells lie at different fractions of a dot.
    constexpr int kColumns = 4;
    // The lengths lie on both sides of 95 dots, the one-dot-a-module width of an EAN-13, in steps
    // small enough for rounding at each cell to decide the outcome.
    for (const double lengthDots : {94.3, 94.45, 94.6, 94.75, 94.9, 95.05})
        for (const bool asCopies : {true, false})
            for (const bool printBetter : {false, true}) {
                PrintFixture f;
                f.SetSheet(kColumns, 1);
                TLabelBar1D& bar = f.AddCode128("590123412345");
                bar.Name = QStringLiteral("Ean");
                bar.SetBarcodeType(bcCodeEAN13);
                bar.PrintBetter = printBetter;
                bar.Left = Length::FromMm(6.03);
                bar.Right = bar.Left + Length::FromMm(lengthDots / kDotsPerMm);
                // Each cell's box in whole dots, rounded as it is drawn.
                std::vector<int> dots;
                for (int column = 0; column < kColumns; ++column) {
                    const double xOff = f.doc.Left.Mm() + (f.doc.Width + f.doc.ColumnMargin).Mm() * column;
                    // Both edges are rounded separately, so equal boxes can differ by a dot. At
                    // 94.6 dots the first cell runs from 64.18 to 158.78, rounded 64 to 159, which
                    // is 95. The second runs from 503.74 to 598.34, rounded 504 to 598, which is
                    // 94 and too narrow.
                    dots.push_back(int(Round((bar.Right.Mm() + xOff) * kDotsPerMm)) -
                                   int(Round((bar.Left.Mm() + xOff) * kDotsPerMm)));
                }
                // Trimming widens a box one dot short to a whole dot a module.
                int fitting = 0;
                // Counts the fitting cells up to the first that does not fit. Later ones do not
                // matter, because the job ends there.
                while (fitting < kColumns && (printBetter || dots[fitting] >= 95))
                    ++fitting;
                // Copies of one record stand or fall together, so one narrow cell leaves nothing
                // printed. Separate records print until the first bad cell. For 94.6 untrimmed
                // dots that means no labels as copies and one label as records.
                const int labels = asCopies ? (fitting == kColumns ? kColumns : 0) : fitting;
                SCOPED_TRACE(testing::Message()
                             << lengthDots << " dots" << (asCopies ? ", copies" : ", records")
                             << (printBetter ? ", trimmed" : ""));

                const QString error =
                    asCopies ? PrintError(f.doc, kColumns, 1) : PrintError(f.doc, 1, kColumns);
                // A records job that stops part-way still throws, even though the labels before
                // the bad cell come out.
                EXPECT_EQ(error, labels == kColumns ? QString() : TooDense("Ean"));
                if (asCopies) {
                    EXPECT_EQ(PreviewError(f.doc, kColumns, 1), error);
                }
                // All four cells share one sheet, so the job yields a single page or none.
                ASSERT_EQ(f.capture->Pages().size(), labels > 0 ? 1u : 0u);
                for (int column = 0; column < labels; ++column) {
                    const QImage cell = f.Cell(f.capture->Pages().front(), column, 0);
                    EXPECT_EQ(test::ZbarDecode(cell), QStringList{"5901234123457"}) << column;
                    // A trimmed symbol is 95 dots in every cell, whereas an untrimmed one keeps
                    // the width its own place gave it.
                    EXPECT_EQ(InkWidth(cell), printBetter ? 95 : dots[column]) << column;
                }
            }
}

// The page of a PDF rendered by Ghostscript, the renderer of the print system's raster filter.
QImage RenderedByGhostscript(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    QProcess gs;
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
              QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r%1").arg(dpi),
              QStringLiteral("-sOutputFile=") + png, pdf});
    // A missing program, a timeout after one minute and a failed run all end in a null image,
    // which the caller checks for before comparing.
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
        return QImage();
    // The image is read in full here, before the temporary folder and its file are removed on
    // return.
    return QImage(png);
}

// Whether the image stands in the page pixel for pixel, its corner at `at` or a dot beside it.
bool LandsDotForDot(const QImage& page, const QImage& image, QPoint at) {
    // Points outside an image count as light, so the scan may run over the edge of either one.
    const auto dark = [](const QImage& in, int x, int y) {
        return x >= 0 && y >= 0 && x < in.width() && y < in.height() && qGray(in.pixel(x, y)) < 128;
    };
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint corner = at + QPoint(dx, dy);
            bool same = true;
            // The scan covers a ring one dot wide around the image, where the page must be light.
            // Without it, an outer bar that had grown by a dot would still pass.
            for (int y = -1; same && y <= image.height(); ++y)
                for (int x = -1; same && x <= image.width(); ++x)
                    same = dark(page, corner.x() + x, corner.y() + y) == dark(image, x, y);
            if (same)
                return true;
        }
    return false;
}

// A system queue's painter counts in units of its own (Qt's 1200 dpi) while the print system
// renders the page at the printer's resolution: a cell drawn at that resolution lands with each
// pixel on one dot of the printer, so bars of one dot stay one dot.
TEST(LabelPrintJob, ACellDrawnAtThePrintersResolutionLandsOnItsDots) {
    for (const int dpi : {203, 300}) {
        QImage cell = MakeBitmap(101, 37);
        // Bars and spaces of one, two and three dots.
        for (int x = 0; x < cell.width(); ++x)
            if (x % 6 == 0 || x % 6 == 2 || x % 12 == 3 || x % 12 == 4)
                for (int y = 0; y < cell.height(); ++y)
                    cell.setPixel(x, y, qRgb(0, 0, 0));
        const QPoint at(57, 23);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        {
            // The printer and canvas live in an inner block, because the PDF is complete only once
            // they are destroyed, and Ghostscript reads it right after.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QSizeF(40, 20), QPageSize::Millimeter));
            // Puts the origin at the corner of the paper instead of the printable area, so `at`
            // counts from the same corner as in the rendered page.
            printer.setFullPage(true);
            // The painter's units must differ from the target resolution, or the test would pass
            // without any scaling between the two.
            ASSERT_NE(printer.logicalDpiX(), dpi);
            TCanvas page(&printer);
            PlaceCellImage(page, cell, at, dpi, dpi);
        }
        const QImage page = RenderedByGhostscript(pdf, dpi);
        ASSERT_FALSE(page.isNull()) << dpi;
        EXPECT_TRUE(LandsDotForDot(page, cell, at)) << dpi;
    }
}

// The third row is marked as printed and the label prints each record once, so the job from row 1
// prints two labels and meets the marked row on the way.
TEST(LabelPrintJob, RecordPrintedBeforeMidJobEndsItWithTheLabelsSoFar) {
    PrintFixture f;
    f.AddRows({"A", "B", "C"});
    f.doc.dataMoveStep1 = 1;
    f.doc.dataPrintOnce1 = 1;
    f.doc.DataTable().SetRecNo(3);
    f.doc.DataTable().Edit();
    f.doc.DataTable().SetFieldValue("print_cnt", 4);
    f.doc.DataTable().Post();
    f.AddSN("1", "99999");
    f.AddCode128(kRecord);

    // Reaching a printed record is told as an error, unlike running out of rows, yet the two
    // finished labels stay and the capture is not aborted.
    EXPECT_EQ(PrintError(f.doc, 1, 3), QStringLiteral("该笔记录已打印"));
    EXPECT_EQ(f.DecodeCells(), (QStringList{"A-00001", "B-00002"}));
    EXPECT_FALSE(f.capture->Aborted());
    // The label stands at the refused record, ready for the next job to resume after what printed.
    EXPECT_EQ(SNShown(f.doc), QStringLiteral("00003"));
    EXPECT_EQ(f.doc.DataTable().RecNo(), 3);
}

// Three copies of two records are six labels. An ordinary column gets a row for each label; a
// unique column could not hold the same value three times, so it gets one row per record.
TEST(LabelPrintJob, PrintRecordsOnePerLabelOrOnePerRecordWithAUniqueColumn) {
    for (const bool unique : {false, true}) {
        PrintFixture f;
        f.AddRows({"A", "B"});
        f.doc.dataMoveStep1 = 1;
        f.AddSN("1", "99999");
        f.AddCode128(kRecord);
        f.AddSaveItem(unique ? "SN_200" : "FIELD_50_01", "Code", kRecord);

        EXPECT_EQ(PrintError(f.doc, 3, 2), QString()) << unique;
        EXPECT_EQ(f.capture->Pages().size(), 6u);
        const QStringList expected =
            unique ? QStringList{"A-00001", "B-00002"} : Repeat({"A-00001", "B-00002"}, 3);
        EXPECT_EQ(f.Recorded(unique ? "SN_200" : "FIELD_50_01"), expected) << unique;
        EXPECT_EQ(f.Recorded("LABEL_DATE").value(0), QStringLiteral("2026-03-04"));
        // The saved number is the value without padding, 1 for the serial shown as 00001.
        EXPECT_EQ(f.Recorded("LABEL_SN").value(0), QStringLiteral("1"));
    }
}

TEST(LabelPrintJob, RepeatedUniqueValueStopsTheJob) {
    PrintFixture f;
    f.AddRows({"A", "B", "C", "A"});
    f.doc.dataMoveStep1 = 1;
    f.AddCode128("[#(field1)#]");
    f.AddSaveItem("SN_200", "Code", "[#(field1)#]");
    // Called directly, so a refusal in this first job fails the test instead of being returned as
    // text. It saves A and B and leaves the table at row 3.
    f.doc.Print(1, 2, false, 0, kLabelDate);
    ASSERT_EQ(f.capture->Pages().size(), 2u);
    EXPECT_EQ(f.doc.DataTable().RecNo(), 3);

    // A second job over the same records: refused at its first label, before the job reaches the
    // printer (one begun and aborted would be marked so).
    EXPECT_EQ(PrintError(f.doc, 1, 2), QStringLiteral("不能重复打印,(Code:A)"));
    EXPECT_FALSE(f.capture->Aborted());
    EXPECT_EQ(f.capture->Pages().size(), 2u);
    EXPECT_EQ(f.Recorded("SN_200"), (QStringList{"A", "B"}));
    EXPECT_EQ(f.doc.DataTable().RecNo(), 3);

    // From record C on: C prints, the repeated A ends the job.
    f.doc.dataPrintPos1 = 1;
    EXPECT_EQ(PrintError(f.doc, 1, 2), QStringLiteral("不能重复打印,(Code:A)"));
    EXPECT_FALSE(f.capture->Aborted());
    EXPECT_EQ(f.capture->Pages().size(), 3u);
    EXPECT_EQ(f.Recorded("SN_200"), (QStringList{"A", "B", "C"}));
}

// Neither a print record nor a serial step may remain from a label that was never drawn: the
// unique column would otherwise block the retry, and the serial value would be lost.
TEST(LabelPrintJob, LabelThatFailsToDrawLeavesNoPrintRecord) {
    PrintFixture f;
    f.AddRows({"A", "B"});
    f.doc.dataMoveStep1 = 1;
    f.AddSN("1", "99999");
    f.AddSaveItem("SN_200", "Serial", "[#&SN1&#]");
    // The item goes straight into the document's list, which owns it from here on.
    f.doc.Items.push_back(std::make_unique<TFailingItem>(&f.doc));

    EXPECT_EQ(PrintError(f.doc, 1, 2), QStringLiteral("draw failed"));
    // No job reached the printer: it would have taken the job's title.
    EXPECT_TRUE(f.capture->JobTitle().isEmpty());
    EXPECT_EQ(f.capture->PageCount(), 0);
    EXPECT_TRUE(f.Recorded("SN_200").isEmpty());
    EXPECT_EQ(SNShown(f.doc), QStringLiteral("00001"));
}

// The database refuses a print record only when it is committed (a deferred constraint that the
// record's trigger breaks): the label is not printed, the error is told, and the next job runs.
TEST(LabelPrintJob, PrintRecordRefusedAtCommitIsNotPrinted) {
    PrintFixture f;
    f.AddRows({"A", "B", "C"});
    f.doc.dataMoveStep1 = 1;
    f.AddCode128("[#(field1)#]");
    f.AddSaveItem("SN_200", "Code", "[#(field1)#]");
    // The table has to exist before the job, because a trigger can only be attached to an existing
    // table.
    f.master.CreateTable(f.doc.SaveTableName);
    // Uses the same connection as the print records, since SQLite keeps foreign key enforcement
    // per connection.
    QSqlQuery sql(f.master.connData.Database());
    // Parent stays empty, so the trigger's Child row points at nothing. As the constraint is
    // deferred, the insert for B succeeds and the error appears at commit, a later point than an
    // ordinary failed insert would reach.
    for (const char* statement :
         {"PRAGMA foreign_keys = ON", "CREATE TABLE Parent (ID INTEGER PRIMARY KEY)",
          "CREATE TABLE Child (PARENT_ID INTEGER REFERENCES Parent (ID) DEFERRABLE INITIALLY DEFERRED)",
          "CREATE TRIGGER Refuse AFTER INSERT ON LabelRecords WHEN NEW.SN_200 = 'B' "
          "BEGIN INSERT INTO Child VALUES (1); END"})
        ASSERT_TRUE(sql.exec(QString::fromLatin1(statement))) << statement;

    EXPECT_TRUE(PrintError(f.doc, 1, 3).contains(QLatin1String("FOREIGN KEY"))) << "told, not swallowed";
    EXPECT_EQ(f.DecodeCells(), QStringList{"A"});
    EXPECT_EQ(f.Recorded("SN_200"), QStringList{"A"});
    // The table stands at B with its count still 0, so the record counts as not printed and a new
    // job can take it up.
    EXPECT_EQ(f.doc.DataTable().RecNo(), 2);
    EXPECT_EQ(f.doc.DataTable().FieldValue("print_cnt").toInt(), 0);

    // With the trigger gone, the same record has to go through from the current row. A transaction
    // left open by the failed commit would break this job.
    ASSERT_TRUE(sql.exec(QStringLiteral("DROP TRIGGER Refuse")));
    f.doc.dataPrintPos1 = 1;
    EXPECT_EQ(PrintError(f.doc, 1, 1), QString()) << "no transaction is left open";
    EXPECT_EQ(f.Recorded("SN_200"), (QStringList{"A", "B"}));
}

TEST(LabelPrintJob, LabelNumberReadsTheSerialNumberInItsAlphabet) {
    struct Case {
        int style;
        QString chars;
        QString value;
        QString number;
    };
    // The number saved is the value read in the base of its style: 1F in hexadecimal is 16 + 15 =
    // 31, and BBA over the alphabet AB, with A as 0 and B as 1, is 4 + 2 + 0 = 6.
    for (const Case& c :
         {Case{0, "", "00042", "42"}, Case{1, "", "0001F", "31"}, Case{4, "AB", "BBA", "6"}}) {
        PrintFixture f;
        TLabelSN& sn = f.AddSN(c.value, c.value);
        sn.Style = c.style;
        sn.CharsUsed = c.chars;
        sn.ActionEnd = 1;
        f.AddCode128("[#&SN1&#]");
        f.AddSaveItem("FIELD_50_01", "Serial", "[#&SN1&#]");
        EXPECT_EQ(PrintError(f.doc, 1, 1), QString()) << c.style;
        EXPECT_EQ(f.Recorded("LABEL_SN"), QStringList{c.number}) << c.style;
    }
}

TEST(LabelPreview, DrawsAnyPageOfTheJobAndPutsEverythingBack) {
    struct Case {
        int page;
        QStringList cells;
    };
    // Four cells hold two records of 2 copies, so page 0 shows A and B. The 14 labels fill pages 0
    // to 3, the last one half empty. A page past the end is drawn blank rather than refused.
    const Case cases[] = {
        {0, {"A-00001", "A-00001", "B-00002", "B-00002"}},
        {1, {"C-00003", "C-00003", "D-00004", "D-00004"}},
        {3, {"G-00007", "G-00007", "", ""}},
        {4, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        PrintFixture f;
        f.SetSheet(2, 2);
        f.AddRows({"A", "B", "C", "D", "E", "F", "G"});
        f.doc.dataMoveStep1 = 1;
        f.doc.dataPrintPos1 = 1;
        f.doc.DataTable().SetRecNo(1);
        f.AddSN("1", "99999");
        f.AddCode128(kRecord);
        const QString guid = f.doc.LabelGuid;
        QImage bit;
        f.doc.Preview(2, 7, bit, c.page);
        // The width is that of the whole sheet at 203 dpi: 2 + 50 + 5 + 50 + 2 = 109 mm, which is
        // 871 dots.
        EXPECT_EQ(bit.size(), QSize(871, 551)) << c.page;
        QStringList cells;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                cells << test::ZbarDecode(f.Cell(bit, column, row)).join('|');
        // Joining gives one entry per cell even when nothing decodes, so empty cells keep their
        // place in the list.
        EXPECT_EQ(cells, c.cells) << c.page;
        EXPECT_EQ(bit.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(bit.pixelColor(5, 5), QColor(192, 192, 192));
        EXPECT_EQ(SNShown(f.doc), QStringLiteral("00001")) << c.page;
        EXPECT_EQ(f.doc.DataTable().RecNo(), 1) << c.page;
        // The row and serial number come back after a preview, but LabelGuid does not: it has a
        // new value.
        EXPECT_NE(f.doc.LabelGuid, guid);
        EXPECT_TRUE(f.capture->Pages().empty());
    }
}

TEST(LabelPreview, StepsSerialNumbersAsPrintingDoes) {
    // The serial number's last value is record 2's, which ends the job: page 2 is empty.
    const QStringList pages[] = {{"00001"}, {"00002"}, {}};
    for (int page = 0; page < 3; ++page) {
        PrintFixture f;
        f.AddSN("1", "2");
        f.AddCode128("[#&SN1&#]");
        QImage bit;
        f.doc.Preview(1, 5, bit, page);
        EXPECT_EQ(test::ZbarDecode(f.Cell(bit, 0, 0)), pages[page]) << page;
        EXPECT_EQ(SNShown(f.doc), QStringLiteral("00001")) << page;
        // Drawing a later page steps past the last value in passing. If the used-up mark stayed
        // behind, merely looking at page 2 would block the real job.
        EXPECT_FALSE(f.doc.SNs.front()->UsedUp) << page;
    }
}

TEST(LabelPreview, TurnedLabelPreviewsOnTurnedPaper) {
    PrintFixture f;
    f.doc.RotateAngle = 1;
    f.doc.PaperWidth = Length::FromMm(100);
    f.doc.PaperHeight = Length::FromMm(50);
    QImage bit;
    f.doc.Preview(1, 1, bit, 0);
    // The 100 by 50 mm paper is turned on its side: 50 mm is 400 dots across and 100 mm is 799
    // down.
    EXPECT_EQ(bit.size(), QSize(400, 799));
}

// GoNext moves the label on as if the current record had been printed: it counts the record, steps
// the serial number and advances the row, with no page drawn.
TEST(LabelGoNext, MarksEachRecordAndTellsWhenTheLastOneIsDone) {
    PrintFixture f;
    f.AddRows({"A", "B", "C"});
    f.doc.dataMoveStep1 = 1;
    f.AddSN("1", "99999");
    f.AddCode128(kRecord);
    const int printCnt = f.doc.DataTable().FieldIndex("print_cnt");
    for (int step = 1; step <= 3; ++step) {
        // Set to true beforehand, so the first two steps show that GoNext writes the flag itself
        // and does not leave it as it was.
        bool isOver = true;
        f.doc.GoNext(isOver);
        EXPECT_EQ(isOver, step == 3) << step;
        EXPECT_EQ(f.doc.DataTable().Value(step - 1, printCnt).toInt(), 1) << step;
        // After the third record there is no next row and the table stays on row 3, while the
        // serial number still steps on to 00004.
        EXPECT_EQ(f.doc.DataTable().RecNo(), std::min(step + 1, 3)) << step;
    }
    EXPECT_EQ(SNShown(f.doc), QStringLiteral("00004"));

    // A serial number ends the run too, once its last value is done.
    f.doc.DataTable().First();
    f.doc.SNs.front()->ValueLast = "5";
    for (const bool over : {false, true}) {
        bool isOver = !over;
        f.doc.GoNext(isOver);
        EXPECT_EQ(isOver, over);
    }
    EXPECT_EQ(SNShown(f.doc), QStringLiteral("00005"));
}

} // namespace
} // namespace zentrik
