/*
 * Exercises saving label documents to files and strings and loading them back, checking both the
 * bytes written and the state left in memory. The helpers build a filled document, compare the
 * global fields of two documents and wrap section text in a root element. One group of tests
 * saves, reloads into a fresh document and compares; another feeds hand-written XML to the loader
 * and checks its defaults, its tolerance and its refusals. A third watches the save itself: sync
 * order, failures half-way, leftover temporary files, links and long names. Tests that write files
 * do so in temporary folders of their own; the file-size limit and signal handler that one test
 * changes are process-wide and must be put back there.
 */
#include "common/test_support.h"
#include "label/disk_probe.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/english_texts.h"
#include "label/foundation/file_routines.h"
#include "label/settings/label_para.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zentrik;
using zentrik::test::DiskProbe;

namespace {

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// Replaces an existing file, since WriteOnly truncates, and the bytes are flushed when the QFile
// goes out of scope. The ASSERT leaves this helper but not the calling test, which runs on after a
// failed open.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened gives the same empty array as an empty file, so a comparison with
// known non-empty bytes also proves the file is there.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A label file as another program might write it: the given sections inside the root.
QByteArray LabelXml(const QString& body) {
    // The root is spelled LablePrint, which is also what the layout test expects in a saved file;
    // the loader refuses another root name. The body goes in unescaped, so callers pass ready XML.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LablePrint>%1</LablePrint>\n")
        .arg(body)
        .toUtf8();
}

// Append starts the record and Post stores it, so the values have to be set in between. The table
// then stands on the new row: AUsedUpTableStaysUsedUp counts on this when a single Next after two
// calls reaches Eof.
void AddRow(TMemTable& t, int id, const QString& field1) {
    t.Append();
    t.SetFieldValue("id", id);
    t.SetFieldValue("field1", field1);
    t.Post();
}

// A document with every field away from its defaults, three elements and two table rows.
void FillDocument(TLabelPrint& doc) {
    doc.PaperIndex = 3;
    doc.PaperWidth = Mm(101.5);
    doc.PaperHeight = Mm(77.25);
    doc.DPI = 300;
    doc.Width = Mm(50);
    // Four decimals, so a save that rounded lengths more coarsely would fail the round trip.
    doc.Height = Mm(30.1234);
    doc.AutoWidth = true;
    doc.AutoHeight = true;
    doc.RowCount = 2;
    doc.ColumnCount = 3;
    doc.Left = Mm(1.5);
    doc.Top = Mm(-2);
    doc.ColumnMargin = Mm(3);
    doc.RowMargin = Mm(4);
    doc.RotateAngle = 3;
    doc.IsDefPrinter = false;
    doc.PrinterName = QStringLiteral("标签 printer");
    doc.SaveTableName = QStringLiteral("records");
    doc.IsLock = true;
    doc.IsPrintAll = true;
    doc.IsLockRepeatCnt = true;
    doc.IsPrintRect = true;
    doc.dataPrintPos1 = 1;
    doc.dataMoveStep1 = 1;
    doc.dataPrintOnce1 = 1;
    doc.dataAutoImport1 = true;
    doc.dataImportFile1 = QStringLiteral("/tmp/import.csv");
    doc.dataIgnoreFirsLine1 = true;
    doc.dataLastModiDate1 = 46000.5;
    doc.AllowResetSN = true;

    auto line = std::make_unique<TLabelLine>(&doc);
    line->Name = "Line1";
    // Left lies to the right of Right, so the width is 10 - 30 = -20 mm. The file stores Left and
    // Width, which makes the sign the one thing that keeps the line's direction through a reload.
    line->Left = Mm(30);
    line->Right = Mm(10);
    line->LineWidth = Mm(0.3);
    line->PenStyle = 3;
    line->CapStart = 8;
    line->CapEnd = 2;
    line->CapDash = 1;
    // The orders 1, 2, 3 match the positions in Items. Loading sorts by order and renumbers from
    // 1, so other values would come back changed and break the comparisons.
    line->Order = 1;
    auto rect = std::make_unique<TLabelRect>(&doc);
    rect->Name = "Shape1";
    rect->RectShape = 1;
    rect->Radius = Mm(1.25);
    rect->IsFill = true;
    rect->PenStyle = 2;
    // Both this element and the next are selected while the line is not, so the round trip can
    // tell that the first selected element becomes the current one.
    rect->Selected = true;
    rect->Order = 2;
    auto block = std::make_unique<TLabelConvert>(&doc);
    block->Name = "ConvertBox1";
    block->Selected = true;
    block->Order = 3;
    doc.Items.push_back(std::move(line));
    doc.Items.push_back(std::move(rect));
    doc.Items.push_back(std::move(block));

    AddRow(doc.DataTable(), 1, QStringLiteral("first"));
    AddRow(doc.DataTable(), 2, QStringLiteral("第二"));
    doc.DataTable().SetRecNo(2);
}

// Covers just the scalar fields of the Global section; elements, settings objects and table rows
// need their own checks. A field added to the document has to be added here and in FillDocument by
// hand, or its loss in a round trip goes unnoticed. EXPECT rather than ASSERT lets one run report
// each differing field.
void ExpectSameGlobal(const TLabelPrint& a, const TLabelPrint& b) {
    EXPECT_EQ(a.PaperIndex, b.PaperIndex);
    EXPECT_EQ(a.PaperWidth, b.PaperWidth);
    EXPECT_EQ(a.PaperHeight, b.PaperHeight);
    EXPECT_EQ(a.DPI, b.DPI);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.AutoWidth, b.AutoWidth);
    EXPECT_EQ(a.AutoHeight, b.AutoHeight);
    EXPECT_EQ(a.RowCount, b.RowCount);
    EXPECT_EQ(a.ColumnCount, b.ColumnCount);
    EXPECT_EQ(a.Left, b.Left);
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.ColumnMargin, b.ColumnMargin);
    EXPECT_EQ(a.RowMargin, b.RowMargin);
    EXPECT_EQ(a.RotateAngle, b.RotateAngle);
    EXPECT_EQ(a.IsDefPrinter, b.IsDefPrinter);
    EXPECT_EQ(a.PrinterName, b.PrinterName);
    EXPECT_EQ(a.SaveTableName, b.SaveTableName);
    EXPECT_EQ(a.IsLock, b.IsLock);
    EXPECT_EQ(a.IsPrintAll, b.IsPrintAll);
    EXPECT_EQ(a.IsLockRepeatCnt, b.IsLockRepeatCnt);
    EXPECT_EQ(a.IsPrintRect, b.IsPrintRect);
    EXPECT_EQ(a.dataPrintPos1, b.dataPrintPos1);
    EXPECT_EQ(a.dataMoveStep1, b.dataMoveStep1);
    EXPECT_EQ(a.dataPrintOnce1, b.dataPrintOnce1);
    EXPECT_EQ(a.dataAutoImport1, b.dataAutoImport1);
    EXPECT_EQ(a.dataImportFile1, b.dataImportFile1);
    EXPECT_EQ(a.dataIgnoreFirsLine1, b.dataIgnoreFirsLine1);
    // The date travels as decimal text, so it is compared within floating-point tolerance and not
    // bit for bit.
    EXPECT_DOUBLE_EQ(a.dataLastModiDate1, b.dataLastModiDate1);
    EXPECT_EQ(a.AllowResetSN, b.AllowResetSN);
}

} // namespace

TEST(LabelDocument, NewDocument) {
    TLabelPrint doc;
    // One entry with the position on it is the starting state; the round-trip test expects a load
    // to bring the document back to the same state.
    EXPECT_EQ(doc.listContent.size(), 1);
    EXPECT_EQ(doc.listPos, 0);
    EXPECT_FALSE(doc.IsModified);
    // These are the values of a document that read no Global section. An empty Global section
    // gives others: AllowResetSN reads as true and the paper width as 60 mm instead of 80.
    // GlobalReadDefaultsAndFallbacks pins down that second set.
    EXPECT_FALSE(doc.AllowResetSN);
    EXPECT_EQ(doc.PaperWidth, Mm(80));
    EXPECT_EQ(doc.Height, Mm(40));
    EXPECT_EQ(doc.DPI, 200);
    EXPECT_EQ(doc.RowCount * doc.ColumnCount, 1);
    EXPECT_TRUE(doc.IsDefPrinter);
    EXPECT_TRUE(doc.DataTable().IsEmpty());
    EXPECT_EQ(doc.DataTable().Fields().size(), 23u);
}

TEST(LabelFile, SaveThenLoadGivesEverythingBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("round.zlt");
    TLabelPrint saved;
    FillDocument(saved);
    // Both flags are raised first so that their clearing by SaveToFile is visible. SaveToString
    // clears only SettingChanged.
    saved.IsModified = true;
    saved.SettingChanged = true;
    saved.SaveToFile(path);
    EXPECT_FALSE(saved.IsModified);
    EXPECT_FALSE(saved.SettingChanged);

    TLabelPrint loaded;
    loaded.LoadFromFile(path);
    ExpectSameGlobal(saved, loaded);
    ASSERT_EQ(loaded.Items.size(), 3u);
    const auto* line = dynamic_cast<TLabelLine*>(loaded.Items[0].get());
    const auto* rect = dynamic_cast<TLabelRect*>(loaded.Items[1].get());
    // Stops the test on a wrong type, because line and rect are dereferenced below. It also fixes
    // the element order: line, rectangle, block.
    ASSERT_TRUE(line && rect && dynamic_cast<TLabelConvert*>(loaded.Items[2].get()));
    for (size_t i = 0; i < 3; ++i) {
        const TLabelItem& a = *saved.Items[i];
        const TLabelItem& b = *loaded.Items[i];
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Order, b.Order);
        EXPECT_EQ(a.Selected, b.Selected);
        EXPECT_EQ(a.ItemRect(), b.ItemRect()) << a.Name.toStdString();
    }
    // Right minus Left, 10 - 30, so a reversed line keeps its negative width instead of being
    // normalised.
    EXPECT_EQ(line->Width(), Mm(-20));
    EXPECT_EQ(line->LineWidth, Mm(0.3));
    EXPECT_EQ(std::tuple(line->PenStyle, line->CapStart, line->CapEnd, line->CapDash),
              std::tuple(3, 8, 2, 1));
    EXPECT_EQ(std::tuple(rect->RectShape, rect->Radius, rect->IsFill, rect->PenStyle),
              std::tuple(1, Mm(1.25), true, 2));
    // The rectangle and the block are both selected; the earlier one in order becomes current.
    EXPECT_EQ(loaded.CurPrintItem, rect);
    EXPECT_FALSE(loaded.IsModified);
    EXPECT_EQ(loaded.listContent.size(), 1);
    EXPECT_EQ(loaded.listPos, 0);
    ASSERT_EQ(loaded.DataTable().RecordCount(), 2);
    EXPECT_EQ(loaded.DataTable().RecNo(), 2);
    // Comparing the table streams covers the field values of both rows in one step, including the
    // non-Latin text.
    EXPECT_EQ(loaded.DataTable().SaveToStream(), saved.DataTable().SaveToStream());
    // The same document written again gives the same bytes.
    EXPECT_EQ(loaded.SaveToString(), saved.SaveToString());
}

TEST(LabelFile, FileLayoutAsAnotherProgramReadsIt) {
    TLabelPrint doc;
    FillDocument(doc);
    const QString text = doc.SaveToString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    TXmlDocument xml;
    ASSERT_TRUE(xml.LoadFromString(text));
    const TXmlNode root = xml.Root();
    EXPECT_EQ(root.Name(), "LablePrint");
    QStringList sections;
    for (const TXmlNode child : root.Nodes())
        sections << child.Name();
    // Pins the names and the order of the sections directly under the root. Sections are present
    // even where FillDocument put nothing in them, such as the empty lists.
    EXPECT_EQ(sections, QStringList({"Global", "LabelScanSet", "LabelScanStrategy", "LabelSearchSet",
                                     "LabelSql", "LabelTxtData", "LabelBatchGenNoRepeat", "Paras",
                                     "SaveItems", "ExpItems", "CheckItems", "SNs", "Items", "Table1"}));
    const TXmlNode global = root.NodeByName("Global");
    // Lengths are written as millimetres without trailing zeros and flags as 0 or 1, while the
    // date below carries a fixed sixteen decimals.
    EXPECT_EQ(global.NodeByName("PaperWidth").Value(), "101.5");
    EXPECT_EQ(global.NodeByName("IsDefPrinter").Value(), "0");
    EXPECT_EQ(global.NodeByName("dataLastModiDate1").Value(), "46000.5000000000000000");
    const TXmlNode line = root.NodeByName("Items").Nodes().front();
    QStringList children;
    for (const TXmlNode child : line.Nodes())
        children << child.Name() + "=" + child.Value();
    // The file holds no Right or Bottom: Left=30 with Right=10 becomes Width=-20. FillDocument
    // leaves Top and Bottom alone, so Top=10 and Height=10 come from the line's own starting
    // values.
    EXPECT_EQ(children, QStringList({"Name=Line1", "Left=30", "Top=10", "Width=-20", "Height=10", "Order=1",
                                     "Selected=0", "LineWidth=0.3", "PenStyle=3", "CapStart=8", "CapEnd=2",
                                     "CapDash=1"}));
    const TXmlNode table = root.NodeByName("Table1");
    EXPECT_EQ(table.NodeByName("RecNo").Value(), "2");
    const QString data = table.NodeByName("Data").Value();
    // The Base64 text is broken into lines with CR LF. QByteArray::fromBase64 skips characters
    // outside the alphabet by default, so the breaks need no removal before decoding.
    EXPECT_TRUE(data.contains("\r\n"));
    const QByteArray zlib = QByteArray::fromBase64(data.toLatin1());
    // A zlib stream with default compression settings begins with these two bytes, so a reader
    // with plain zlib can inflate the data without a private length prefix in front.
    EXPECT_EQ(zlib.left(2), QByteArray("\x78\x9C"));
    EXPECT_EQ(UnpackText(data), doc.DataTable().SaveToStream());
}

// Turning a document into text is not saving it: the modified flag must survive, or unsaved work
// would look saved. SettingChanged is cleared all the same, and SaveToFile clears both.
TEST(LabelFile, SaveToStringKeepsTheModifiedFlag) {
    TLabelPrint doc;
    doc.IsModified = true;
    doc.SettingChanged = true;
    doc.SaveToString();
    EXPECT_TRUE(doc.IsModified);
    EXPECT_FALSE(doc.SettingChanged);
}

// With no Global section the fields return to those of a new document, not to the fallbacks used
// for single missing fields. The row added first shows that the load empties the table rather than
// leaving it.
TEST(LabelFile, BareRootGivesTheNewDocumentValues) {
    TLabelPrint doc;
    AddRow(doc.DataTable(), 1, "x");
    doc.LoadFromString(QString::fromUtf8(LabelXml(QString())));
    TLabelPrint fresh;
    ExpectSameGlobal(doc, fresh);
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_TRUE(doc.DataTable().IsEmpty());
    EXPECT_FALSE(doc.IsModified);
}

TEST(LabelFile, GlobalReadDefaultsAndFallbacks) {
    const struct {
        const char* global;
        std::function<void(const TLabelPrint&)> check;
    } cases[] = {
        {"<Global/>",
         [](const TLabelPrint& d) {
             // The section exists but its fields are missing, so per-field fallbacks apply: paper
             // and label both read 60 by 40 mm, whereas a new document has paper 80 mm wide.
             EXPECT_EQ(std::tuple(d.Width, d.Height, d.PaperWidth, d.PaperHeight),
                       std::tuple(Mm(60), Mm(40), Mm(60), Mm(40)));
             EXPECT_EQ(std::tuple(d.Left, d.Top, d.ColumnMargin, d.RowMargin),
                       std::tuple(Mm(4), Mm(2), Mm(2), Mm(2)));
             EXPECT_EQ(d.DPI, 200);
             EXPECT_EQ(d.RowCount, 1);
             EXPECT_TRUE(d.AllowResetSN);
             EXPECT_TRUE(d.IsDefPrinter);
         }},
        {"<Global><DPI>abc</DPI><RowCount>abc</RowCount><Width>wide</Width><IsLock>true</IsLock></Global>",
         [](const TLabelPrint& d) {
             // Unreadable text is not treated alike. The counts and DPI fall back to their
             // defaults, but the word in Width gives a zero length, not the 60 mm of a missing
             // element, and a flag spelled "true" reads as false.
             EXPECT_EQ(d.DPI, 200);
             EXPECT_EQ(d.RowCount, 1);
             EXPECT_EQ(d.Width, Length());
             EXPECT_FALSE(d.IsLock);
         }},
        {"<Global><RowCount>0</RowCount><ColumnCount>-3</ColumnCount><DPI>10</DPI></Global>",
         [](const TLabelPrint& d) {
             // Readable numbers that are too small are raised to the lower bound: 0 and -3 both
             // become 1, and a DPI of 10 becomes 48.
             EXPECT_EQ(d.RowCount, 1);
             EXPECT_EQ(d.ColumnCount, 1);
             EXPECT_EQ(d.DPI, 48);
         }},
        {"<Wrapper><gLoBaL><paperwidth>12,5</paperwidth><AllowResetSN>0</AllowResetSN></gLoBaL></Wrapper>",
         [](const TLabelPrint& d) {
             // The section is found below a wrapper and in odd letter case, and a decimal comma is
             // accepted, so 12,5 reads as 12.5 mm. The explicit 0 for AllowResetSN overrides the
             // true it has when missing.
             EXPECT_EQ(d.PaperWidth, Mm(12.5));
             EXPECT_FALSE(d.AllowResetSN);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.global);
        TLabelPrint doc;
        doc.LoadFromString(QString::fromUtf8(LabelXml(QString::fromUtf8(c.global))));
        c.check(doc);
    }
}

// Section names ignore case, but element class names do not: both the unknown class and the
// lower-case tlabelline are skipped without an error, and the other elements still load.
TEST(LabelFile, ItemsLoadSortedNamedAndRenumbered) {
    TLabelPrint doc;
    doc.LoadFromString(QString::fromUtf8(LabelXml(R"(
      <Items>
        <TLabelRect><Name>B</Name><Order>5</Order><Selected>1</Selected></TLabelRect>
        <TLabelUnknown><Name>T</Name><Order>1</Order></TLabelUnknown>
        <tlabelline><Name>lower</Name></tlabelline>
        <TLabelLine><Order>2</Order><Left>10</Left><Width>20</Width></TLabelLine>
        <TLabelConvert><Name>C</Name><Order>5</Order><Selected>1</Selected></TLabelConvert>
        <TLabelRect><Order>2</Order><Top>3</Top><Name></Name></TLabelRect>
        <TLabelRect><Name>Shape1</Name><Order>9</Order></TLabelRect>
      </Items>)")));
    // Sorting the orders 5, 2, 5, 2, 9 stably gives the nameless line, the nameless rectangle, B,
    // C and Shape1, renumbered 1 to 5. The nameless rectangle becomes Shape2 although Shape1
    // stands later in the file, so names already present must be known before free ones are given
    // out.
    QStringList names;
    for (const auto& item : doc.Items)
        names << QStringLiteral("%1:%2").arg(item->Name).arg(item->Order);
    // Equal orders keep the file order; missing names take the first free number of their class.
    EXPECT_EQ(names, QStringList({"Line1:1", "Shape2:2", "B:3", "C:4", "Shape1:5"}));
    const TLabelItem& line = *doc.Items[0];
    // The file gives Left and Width, so Right is 10 + 20 = 30 mm. Top and Height are missing and
    // read as zero, not as the 10 mm a newly made line has.
    EXPECT_EQ(line.Right, Mm(30));
    EXPECT_EQ(line.Bottom, Length());
    EXPECT_EQ(dynamic_cast<TLabelLine&>(*doc.Items[0]).LineWidth, Mm(0.5));
    EXPECT_EQ(dynamic_cast<TLabelRect&>(*doc.Items[1]).Radius, Length());
    // B comes before C after sorting, so it becomes current. C keeps its own selected flag, as the
    // next check shows.
    EXPECT_EQ(doc.CurPrintItem, doc.Items[2].get());
    EXPECT_TRUE(doc.Items[3]->Selected);
}

// Settings objects and lists follow different rules. A settings object whose section is absent
// keeps what it held before the load, while a list whose section is present but empty is cleared.
TEST(LabelFile, SettingsSectionsLoadIntoTheirObjectsAndLists) {
    TLabelPrint doc;
    doc.LabelSql->Server = "kept when the section is missing";
    doc.SNs.push_back(std::make_unique<TLabelSN>("dropped"));
    doc.LoadFromString(QString::fromUtf8(LabelXml(R"(
      <labelscanset><ParaName>code</ParaName></labelscanset>
      <Deeper><LabelTxtData><BeginPos>3</BeginPos></LabelTxtData></Deeper>
      <Paras><TLabelPara><Name>p1</Name></TLabelPara><Anything><Name>p2</Name></Anything></Paras>
      <SNs/>)")));
    EXPECT_EQ(doc.LabelScanSet->ParaName, "code");
    EXPECT_EQ(doc.LabelTxtData->BeginPos, 3);
    EXPECT_EQ(doc.LabelSql->Server, "kept when the section is missing");
    ASSERT_EQ(doc.Paras.size(), 2u);
    // Children of a list section are taken whatever their tag: Anything loads as a parameter, and
    // the save below writes it back under the regular name TLabelPara.
    EXPECT_EQ(doc.Paras[1]->Name, "p2");
    EXPECT_TRUE(doc.SNs.empty());

    TXmlDocument xml;
    ASSERT_TRUE(xml.LoadFromString(doc.SaveToString()));
    const TXmlNode paras = xml.Root().NodeByName("Paras");
    ASSERT_EQ(paras.NodeCount(), 2);
    EXPECT_EQ(paras.Nodes()[1].Name(), "TLabelPara");
    EXPECT_EQ(paras.Nodes()[1].NodeByName("Name").Value(), "p2");
    EXPECT_EQ(xml.Root().NodeByName("LabelSql").NodeByName("Server").Value(),
              "kept when the section is missing");
}

TEST(LabelFile, TextFileSourceLinesAreRead) {
    // Little-endian byte order mark; the loop below therefore appends the low byte of each
    // character before the high one.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("甲\r\nB\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // As printing reads the file: every kind of line end splits.
    const struct {
        // A line end after the last line adds no empty line: "a,1\rb,2\rc,3\r" gives three lines,
        // not four.
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"UTF-16 with CR LF", utf16, {"甲", "B"}},
        {"CR only", "a,1\rb,2\rc,3\r", {"a,1", "b,2", "c,3"}},
        {"LF and a mix", "a\nb\r\nc", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString txt = dir.filePath("lines.txt");
        WriteFile(txt, c.bytes);
        TLabelPrint doc;
        doc.LoadFromString(
            QString::fromUtf8(LabelXml("<LabelTxtData><FileName>" + txt + "</FileName></LabelTxtData>")));
        // Loading the label is enough to fill the list from the named file; the test makes no
        // separate read call.
        EXPECT_EQ(doc.listTxtData, c.lines) << c.name;
    }
}

TEST(LabelFile, UndoSnapshotTextAndNonXmlTextChangeNothing) {
    TLabelPrint doc;
    FillDocument(doc);
    const QString before = doc.SaveToString();
    // LoadFromString passes over text that is not a label without raising, so an exception here
    // would fail the test. LoadFromFile raises for the same kinds of content, as the next test
    // shows.
    doc.LoadFromString(doc.SavePosToString());
    doc.LoadFromString(QStringLiteral("not xml <<"));
    EXPECT_EQ(doc.SaveToString(), before);
}

TEST(LabelFile, ForeignOrBrokenFilesRaiseAndChangeNothing) {
    const test::EnglishTexts english;
    QTemporaryDir dir;
    // The extra byte is added before packing, so the Base64 and zlib steps succeed and the error
    // comes from the table reader, the last step to touch the data.
    QByteArray truncatedStream = NewLabelDataTable()->SaveToStream();
    truncatedStream.append(char(1));
    const QString truncated = PackBytes(truncatedStream);
    // Valid changes placed ahead of the broken part. A loader that applied sections as it read
    // them would leave a DPI of 600 and a lone line behind, so the comparison with the earlier
    // text proves that loading is all or nothing.
    const QString globalChange = "<Global><DPI>600</DPI></Global><Items><TLabelLine/></Items>";
    // The cases fail at different stages: root check, Base64, zlib, table stream, number parsing
    // and a length limit. "@@@@" has no Base64 character at all, while "AAAAAAAA" is valid Base64
    // for six zero bytes and so fails one step later, at zlib. A RecNo of "two" raises, though a
    // blank one is accepted elsewhere.
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"foreign root", "<?xml version=\"1.0\"?><Other><Global/></Other>", "不是标签文件"},
        {"not XML", "PK\x03\x04 zip bytes", "不是标签文件"},
        {"empty", "", "不是标签文件"},
        {"undo snapshot", "<LablePrint_POS><Items/></LablePrint_POS>", "不是标签文件"},
        {"truncated table",
         LabelXml(globalChange + "<Table1><RecNo>1</RecNo><Data>" + truncated + "</Data></Table1>"),
         "Invalid stream format"},
        {"corrupt base64", LabelXml(globalChange + "<Table1><Data>@@@@</Data></Table1>"), "Base64"},
        {"not zlib", LabelXml(globalChange + "<Table1><Data>AAAAAAAA</Data></Table1>"), "damaged"},
        {"bad RecNo", LabelXml(globalChange + "<Table1><RecNo>two</RecNo></Table1>"),
         "'two' is not a valid integer value"},
        {"serial length",
         LabelXml(globalChange + "<SNs><TLabelSN><SNLen>1000000000</SNLen></TLabelSN></SNs>"), "(255)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("bad.zlt");
        WriteFile(path, c.bytes);
        TLabelPrint doc;
        FillDocument(doc);
        // Taken from the filled document before the load, as the text that the failed load must
        // leave unchanged.
        const QString before = doc.SaveToString();
        try {
            doc.LoadFromFile(path);
            // Reached only if the load returned; without it a file that loads by mistake would be
            // noticed just through its side effects.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
        EXPECT_EQ(doc.SaveToString(), before);
        EXPECT_EQ(doc.DataTable().RecordCount(), 2);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

TEST(LabelFile, MissingFileRaisesFileError) {
    TLabelPrint doc;
    EXPECT_THROW(doc.LoadFromFile("/nonexistent/label.zlt"), EFileError);
}

TEST(LabelFile, FailedSaveKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.zlt");
    TLabelPrint small;
    small.SaveToFile(path);
    const QByteArray old = ReadFile(path);

    TLabelPrint big;
    // The varying number in each row keeps the packed table large. The rows must still exceed the
    // limit set below after compression, or the save would succeed and the test would prove
    // nothing.
    for (int i = 0; i < 2000; ++i)
        AddRow(big.DataTable(), i,
               QStringLiteral("row %1 with some text that does not pack away").arg(i * 7919));
    big.IsModified = true;
    // Files may not grow past the old file's size: the write fails half-way, as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error instead, so this must happen before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Only the soft limit goes down. The hard limit stays as it was, because an unprivileged
    // process could not raise it again afterwards.
    limit.rlim_cur = rlim_t(old.size() + 100);
    setrlimit(RLIMIT_FSIZE, &limit);
    // EXPECT and not ASSERT: a failed ASSERT would leave the test here with the limit still in
    // force for the tests that follow.
    EXPECT_THROW(big.SaveToFile(path), EFileError);
    // The limit is lifted before the signal handler returns, so no write can meet the limit with
    // the default action in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(big.IsModified);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.zlt"}));
}

// A save reaches the disk before it returns: its temporary file is synced before the rename and the
// folder after it, so a power cut leaves the old file or the whole new one, and once the save
// returns the new one. A disk that fails the file's sync keeps the old file; one that fails the
// folder's fails the save, which then may not last; a file system without a sync for folders saves.
TEST(LabelFile, ASaveReachesTheDiskBeforeItReturns) {
    // Each case runs a save on its own file with one kind of sync made to fail, then checks the
    // steps taken, whether the save raised and whether the file changed. The folder case shows
    // that the last two are separate: the save raises although the rename has already put the new
    // file in place.
    QTemporaryDir dir;
    const QStringList synced{"fsync temporary", "rename temporary to label", "fsync folder"};
    const struct {
        const char* fault;
        bool folderFails;
        int error;
        QStringList steps;
        bool saves;
        bool replaced;
    } cases[] = {
        {"none", false, 0, synced, true, true},
        {"the file's sync fails", false, EIO, {"fsync temporary"}, false, false},
        {"the folder's sync fails", true, EIO, synced, false, true},
        {"no sync for folders", true, EINVAL, synced, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const QString path = dir.filePath(QStringLiteral("a%1.zlt").arg(++n));
        TLabelPrint doc;
        doc.SaveToFile(path);
        const QByteArray old = ReadFile(path);
        // The label has to differ from the file, since a save of unchanged content takes no steps
        // and the probe would see nothing.
        doc.Width = Length::FromMm(77);
        // Set up after the first save, so the steps it reports are those of the second one.
        DiskProbe probe;
        // The predicate picks the sync to fail by its target: a folder when folderFails is set,
        // the temporary file otherwise.
        if (c.error != 0)
            probe.FailSyncs([&](const QString& file) { return QFileInfo(file).isDir() == c.folderFails; },
                            c.error);
        if (c.saves) {
            EXPECT_NO_THROW(doc.SaveToFile(path));
        } else {
            EXPECT_THROW(doc.SaveToFile(path), EFileError);
        }
        EXPECT_EQ(probe.Steps(path), c.steps);
        EXPECT_EQ(ReadFile(path) != old, c.replaced);
        // One label per case so far, so the n-th round expects exactly n files. Hidden files are
        // counted too, so a leftover with a leading dot would show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), n)
            << "a temporary file stayed";
    }
}

// A save of what the file already holds, as this document wrote it, writes nothing and syncs
// nothing; a change of the label, or of the file by anyone else, is written again.
TEST(LabelFile, ASaveOfWhatTheFileHoldsWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zlt"));
    const QStringList written{"fsync temporary", "rename temporary to label", "fsync folder"};
    TLabelPrint doc;
    doc.SaveToFile(path);
    // The change runs before the probe exists, so a save made inside it, as in the last case, is
    // not counted among the steps.
    const auto stepsOfSave = [&](const std::function<void()>& before) {
        before();
        DiskProbe probe;
        doc.SaveToFile(path);
        return probe.Steps(path);
    };
    EXPECT_EQ(stepsOfSave([] {}), QStringList()) << "unchanged";
    EXPECT_EQ(stepsOfSave([&] { doc.Width = Length::FromMm(77); }), written) << "the label changed";
    // Here doc itself is unchanged since its last save, so looking at the document alone would
    // wrongly skip the write. The other document's height of 33 mm has to be noticed in the file,
    // and doc then writes its own state over it.
    EXPECT_EQ(stepsOfSave([&] {
                  TLabelPrint other;
                  other.LoadFromFile(path);
                  other.Height = Length::FromMm(33);
                  other.SaveToFile(path);
              }),
              written)
        << "the file changed";
    TLabelPrint saved;
    saved.LoadFromFile(path);
    EXPECT_EQ(saved.Width, Length::FromMm(77));
    EXPECT_NE(saved.Height, Length::FromMm(33));
}

// A table printed past its last row stays used up through a save and a reload; a file without the
// mark, as older programs write it, stands on its row as before.
TEST(LabelFile, AUsedUpTableStaysUsedUp) {
    TLabelPrint doc;
    AddRow(doc.DataTable(), 1, "a");
    AddRow(doc.DataTable(), 2, "b");
    // AddRow leaves the table on row 2, so one step passes the end. RecNo stays at 2 there, which
    // is why the file needs a separate mark to tell a used-up table from one standing on its last
    // row.
    doc.DataTable().Next();
    ASSERT_TRUE(doc.DataTable().Eof());
    const QString saved = doc.SaveToString();
    TLabelPrint again;
    again.LoadFromString(saved);
    EXPECT_TRUE(again.DataTable().Eof());
    EXPECT_EQ(again.DataTable().RecNo(), 2);
    EXPECT_EQ(again.SaveToString(), saved);
    QString older = saved;
    older.remove(QRegularExpression(QStringLiteral("<Eof>1</Eof>\\s*")));
    // Makes sure the pattern did remove the mark; otherwise the checks below would run on the
    // unchanged text.
    ASSERT_NE(older, saved);
    TLabelPrint old;
    old.LoadFromString(older);
    EXPECT_FALSE(old.DataTable().Eof());
    EXPECT_EQ(old.DataTable().RecNo(), 2);
}

// A save interrupted by a kill leaves its temporary file; the next save of that label removes it,
// and leaves those of processes that still run, links and files that only start like one.
TEST(LabelFile, TemporaryFilesOfKilledSavesGoWithTheNextSave) {
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString path = dir.filePath("a.zlt");
    // Gives a process number that no longer belongs to a running process. The child leaves through
    // _exit, which skips the exit handlers and buffered output it copied from the test program.
    // Without the waitpid below it would remain as a zombie, and its number would still look
    // alive.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const QString stale = QStringLiteral("%1.saving-%2-Ab12Cd").arg(path).arg(gone);
    // The parent of the test process stands in for another program that is still busy saving, so
    // its file must stay.
    const QString running = QStringLiteral("%1.saving-%2-Xy34Zw").arg(path).arg(getppid());
    // Carries the same dead process number, but the text goes on after the random part, so the
    // whole name must be matched and not just its beginning.
    const QString lookalike = QStringLiteral("%1.saving-%2-Ab12Cd.zlt").arg(path).arg(gone);
    // Matches the name pattern with a dead process number, yet being a link is enough for it to be
    // left alone; the last check shows that its target is untouched too.
    const QString link = QStringLiteral("%1.saving-%2-Qq56Rr").arg(path).arg(gone);
    WriteFile(stale, "half");
    WriteFile(running, "busy");
    WriteFile(lookalike, "a label of its own");
    WriteFile(outside.filePath("victim"), "victim");
    ASSERT_TRUE(QFile::link(outside.filePath("victim"), link));
    TLabelPrint doc;
    doc.SaveToFile(path);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QStringList expected{"a.zlt", QFileInfo(running).fileName(), QFileInfo(lookalike).fileName(),
                         QFileInfo(link).fileName()};
    // Both lists are sorted because the order in which the folder lists its entries is of no
    // interest here.
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ReadFile(outside.filePath("victim")), "victim");
}

// Links planted at every name a save's temporary file could once be foreseen by: no save writes
// through one, nor makes the label a link.
TEST(LabelFile, ASaveNeverWritesThroughALinkPlantedBesideTheLabel) {
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString path = dir.filePath("a.zlt");
    TLabelPrint doc;
    doc.SaveToFile(path);
    const QString victim = outside.filePath("victim");
    WriteFile(victim, "victim");
    constexpr int kCounters = 64;
    for (int n = 0; n < kCounters; ++n) {
        // Two kinds of links per number: one to an existing file, which a write would overwrite,
        // and one to a missing file, which a write would create. The two checks on the outside
        // folder catch one kind each.
        ASSERT_TRUE(QFile::link(victim, QStringLiteral("%1.saving-%2-%3").arg(path).arg(getpid()).arg(n)));
        ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("absent-%1").arg(n)),
                                QStringLiteral("%1.saving-%2-%3.x").arg(path).arg(getpid()).arg(n)));
    }
    for (int i = 0; i < kCounters; ++i) {
        // A new width in each round, because a save of unchanged content writes nothing and would
        // use no temporary name.
        doc.Width = Length::FromMm(20 + i);
        doc.SaveToFile(path);
    }
    EXPECT_EQ(ReadFile(victim), "victim");
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"victim"})
        << "no file created outside the folder";
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    TLabelPrint again;
    again.LoadFromFile(path);
    // The last of the 64 rounds sets 20 + 63 = 83 mm, so this shows that the saves went through
    // and were not merely refused.
    EXPECT_EQ(again.Width, Length::FromMm(20 + kCounters - 1));
}

// Names up to the system's limit of 255 bytes save, their temporary files within the limit too;
// a cut never splits a character.
TEST(LabelFile, LabelsOfTheLongestNamesSave) {
    QTemporaryDir dir;
    const QString twoByte = QString(2, QChar(0x00E9));
    // In UTF-8 the names take 254, 255, 121 * 2 + 4 + 4 = 250 and 80 * 3 + 3 = 243 bytes. They fit
    // on their own, but a temporary name that simply added ".saving-", a process number and a
    // random part would not, so it has to be shortened.
    const QString names[] = {
        QString(250, QLatin1Char('n')) + ".zlt",
        QString(251, QLatin1Char('n')) + ".zlt",
        QString(121, QChar(0x00E9)) + ".zlt" + twoByte,
        QString(80, QChar(0x6761)) + ".zl",
    };
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        TLabelPrint doc;
        doc.Width = Length::FromMm(33);
        EXPECT_NO_THROW(doc.SaveToFile(path)) << QFile::encodeName(name).size();
        // The first save creates the file and the second replaces it; the changed width makes the
        // second one write.
        doc.Width = Length::FromMm(44);
        EXPECT_NO_THROW(doc.SaveToFile(path)) << QFile::encodeName(name).size();
        TLabelPrint again;
        again.LoadFromFile(path);
        EXPECT_EQ(again.Width, Length::FromMm(44));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(names)));
    // Each character takes three bytes, so the head must end less than three bytes below the
    // limit. With room 25 the limit is 230: 76 characters make 228 bytes, and a 77th would make
    // 231. With room 0 exactly 85 characters fill the 255.
    for (int room : {0, 25, 60}) {
        const QString head = FileNameHead(QString(200, QChar(0x6761)), room);
        // Together with the next check this fixes the length from both sides: no longer than the
        // limit, and no shorter than whole characters require.
        EXPECT_LE(QFile::encodeName(head).size(), NAME_MAX - room);
        EXPECT_GT(QFile::encodeName(head).size(), NAME_MAX - room - 3);
        EXPECT_TRUE(QString(200, QChar(0x6761)).startsWith(head));
    }
}

// The parameter values of a label file as a stranger's program reads them: Python's own XML reader,
// Base64 decoded where the element says so.
QStringList ParaValuesByPython(const QString& path) {
    // Prints the values as JSON, which escapes control and non-ASCII characters, so they pass
    // through the pipe whatever encoding Python uses for its output. An empty element has None as
    // its text and is turned into an empty string.
    const char* script = R"(
import base64, json, sys
import xml.etree.ElementTree as ET
values = []
for value in ET.parse(sys.argv[1]).getroot().find('Paras').iter('Value'):
    text = value.text or ''
    if value.get('Encoding') == 'Base64':
        text = base64.b64decode(text).decode('utf-8')
    values.append(text)
print(json.dumps(values))
)";
    QProcess python;
    // Arguments go to the process as a list without a shell, so the script and the path need no
    // quoting.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    python.waitForFinished();
    // On a Python error the output is empty and so is the returned list; the error text is shown
    // here because the caller would see only a mismatch.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList values;
    for (const QJsonValue& value : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        values << value.toString();
    return values;
}

TEST(LabelFile, ControlCharactersInParameterValuesRoundTripThroughAStandardXmlReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("para.zlt");
    // The literals are split after \x1d because a hex escape takes in all hex digits that follow,
    // so "\x1d10ABC" would be one oversized character. XML 1.0 can't hold this character or a null
    // even as a reference, hence the Base64 form. The last value mixes three kinds of line end.
    const QStringList values{QStringLiteral("01\x1d"
                                            "10ABC\x1d"
                                            "21XYZ"),
                             QStringLiteral("a") + QChar(0) + "b", QStringLiteral("<plain & 中文>"),
                             QStringLiteral("line\r\nnext\rlast\n")};
    TLabelPrint doc;
    for (int i = 0; i < values.size(); ++i)
        doc.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("P%1").arg(i), values[i], i));
    doc.SaveToFile(path);
    EXPECT_EQ(ParaValuesByPython(path), values);
    TLabelPrint loaded;
    loaded.LoadFromFile(path);
    QStringList read;
    for (const auto& para : loaded.Paras)
        read << para->Value;
    EXPECT_EQ(read, values);

    // A stranger's file may hold a value in a CDATA section; saved again, its carriage return stays.
    QByteArray stranger = ReadFile(path);
    // An XML reader turns a bare CR or CR LF into LF, so carriage returns are written as character
    // references. The check also makes sure that the replacement below finds its text.
    ASSERT_TRUE(stranger.contains("line&#13;\nnext&#13;last\n"));
    // Character references don't work inside CDATA, so the carriage returns stand there raw. A
    // standard reader would lose them, while this loader keeps them; the save then writes them in
    // a form that Python reads back as CR.
    stranger.replace("line&#13;\nnext&#13;last\n", "<![CDATA[line\r\n<next>\rlast]]>");
    WriteFile(path, stranger);
    TLabelPrint strangers;
    strangers.LoadFromFile(path);
    strangers.SaveToFile(path);
    EXPECT_EQ(ParaValuesByPython(path).value(3), QStringLiteral("line\r\n<next>\rlast"));
}

// Values of blanks alone and texts that end in line breaks come back unchanged, however often the
// label is saved and loaded, and a stranger's XML reader reads the same values from the file.
TEST(LabelFile, BlankValuesAndFinalLineBreaksSaveAndLoadUnchanged) {
    const struct {
        const char* what;
        QString value;
    } paraCases[] = {{"one blank", " "},
                     {"two blanks", "  "},
                     {"tab", "\t"},
                     {"line feed", "\n"},
                     {"CR LF", "\r\n"},
                     {"blanks and line ends", " \t\r\n"},
                     {"blanks around", " a "},
                     {"empty last line", "A\r\n\r\n"}};
    const struct {
        const char* what;
        QString text;
    } textCases[] = {{"empty last line", "A\r\n\r\n"},
                     {"final line break", "A\r\n"},
                     {"one line break", "\r\n"},
                     {"two line breaks", "\r\n\r\n"},
                     {"line feeds", "A\n\n"},
                     {"one blank", " "},
                     {"tab", "\t"},
                     {"blank lines", " \r\n\t\r\n"}};
    QTemporaryDir dir;
    const QString path = dir.filePath("blank.zlt");
    TLabelPrint doc;
    QStringList values;
    for (const auto& c : paraCases) {
        values << c.value;
        doc.Paras.push_back(std::make_unique<TLabelPara>(QString::fromLatin1(c.what), c.value, 0));
    }
    for (const auto& c : textCases) {
        auto text = std::make_unique<TLabelText>(&doc);
        text->Name = QString::fromLatin1(c.what);
        // Consecutive orders keep the elements in the sequence of the table through the sort on
        // loading, so index i below still means case i.
        text->Order = int(doc.Items.size()) + 1;
        text->SetText(c.text);
        doc.Items.push_back(std::move(text));
    }
    doc.SaveToFile(path);
    const QByteArray saved = ReadFile(path);
    EXPECT_EQ(ParaValuesByPython(path), values);
    // Each round loads what the last save left and saves again. Comparing with the bytes of the
    // first save catches a value that gains or loses a blank on each pass. The added 2 in the
    // message counts the save above as the first.
    for (int round = 0; round < 2; ++round) {
        TLabelPrint loaded;
        loaded.LoadFromFile(path);
        // Ends the test on a wrong count, since the loop below indexes both lists by case number.
        ASSERT_EQ(loaded.Paras.size(), std::size(paraCases));
        for (size_t i = 0; i < std::size(paraCases); ++i)
            EXPECT_EQ(loaded.Paras[i]->Value, paraCases[i].value) << "parameter: " << paraCases[i].what;
        ASSERT_EQ(loaded.Items.size(), std::size(textCases));
        for (size_t i = 0; i < std::size(textCases); ++i)
            EXPECT_EQ(loaded.Items[i]->Text(), textCases[i].text) << "text: " << textCases[i].what;
        loaded.SaveToFile(path);
        EXPECT_EQ(ReadFile(path), saved) << "save " << round + 2;
    }
}

// Indentation between elements, as older files and other programs have it, is no value, and a
// number or flag of blanks alone still reads as its default.
TEST(LabelFile, IndentedFilesAndBlankNumbersLoadAsBefore) {
    // Blanks play two roles here: between elements they are layout, inside DPI, PaperWidth,
    // IsDefPrinter, RowCount and RecNo they count as a missing value. So PaperWidth gives 60 mm,
    // not the zero length that unreadable text gives Width, and RecNo does not raise.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<LablePrint>\n"
                             "  <Global>\n"
                             "    <DPI> </DPI>\n"
                             "    <PaperWidth>\t</PaperWidth>\n"
                             "    <IsDefPrinter>  </IsDefPrinter>\n"
                             "    <RowCount>\n</RowCount>\n"
                             "  </Global>\n"
                             "  <Paras>\n"
                             "    <TLabelPara>\n"
                             "      <Name>P</Name>\n"
                             "      <Value>v</Value>\n"
                             "    </TLabelPara>\n"
                             "  </Paras>\n"
                             "  <Items>\n"
                             "    <TLabelText>\n"
                             "      <Text>a</Text>\n"
                             "    </TLabelText>\n"
                             "  </Items>\n"
                             "  <Table1>\n"
                             "    <RecNo> </RecNo>\n"
                             "    <Data>\n"
                             "    </Data>\n"
                             "  </Table1>\n"
                             "</LablePrint>\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("indented.zlt");
    WriteFile(path, bytes);
    TLabelPrint doc;
    // The Data element holds only a line break and indentation, which must load as an empty table;
    // this row shows that the old content goes.
    AddRow(doc.DataTable(), 1, QStringLiteral("old"));
    ASSERT_NO_THROW(doc.LoadFromFile(path));
    EXPECT_EQ(doc.DPI, 200);
    EXPECT_EQ(doc.PaperWidth, Mm(60));
    EXPECT_TRUE(doc.IsDefPrinter);
    EXPECT_EQ(doc.RowCount, 1);
    ASSERT_EQ(doc.Paras.size(), 1u);
    EXPECT_EQ(doc.Paras.front()->Name, QStringLiteral("P"));
    EXPECT_EQ(doc.Paras.front()->Value, QStringLiteral("v"));
    ASSERT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(doc.Items.front()->Text(), QStringLiteral("a"));
    EXPECT_EQ(doc.DataTable().RecordCount(), 0);
}

TEST(LabelFile, AValueNoFileCanHoldIsRefusedAndTheOldFileKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.zlt");
    TLabelPrint doc;
    doc.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("P"), QStringLiteral("ok"), 0));
    doc.SaveToFile(path);
    const QByteArray old = ReadFile(path);
    // Half of a surrogate pair on its own. It has no valid UTF-8 form, so neither plain text nor
    // Base64 of UTF-8 could carry it, and the save raises instead of replacing it with another
    // character.
    doc.Paras.front()->Value = QStringLiteral("half ") + QChar(0xDC00);
    try {
        doc.SaveToFile(path);
        ADD_FAILURE() << "the value was saved";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("U+dc00"))) << e.Message().toStdString();
    }
    // The refusal comes before the old file is replaced, so the last good save is still there.
    EXPECT_EQ(ReadFile(path), old);
}

// A save replaces the file a link names and keeps the link and the file's permissions.
TEST(LabelFile, SavingKeepsLinksAndPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zlt");
    const QString link = dir.filePath("link.zlt");
    TLabelPrint doc;
    doc.SaveToFile(path);
    // Set after the first save, because the second one puts a new file in place by renaming and
    // has to carry these permissions over itself.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::link(path, link));
    doc.Width = Length::FromMm(77);
    // Renaming onto the link's own path would replace the link with a plain file, so the save has
    // to work on the file it points to.
    doc.SaveToFile(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The bits of user, group and others: only the user's read and write.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    TLabelPrint again;
    again.LoadFromFile(path);
    EXPECT_EQ(again.Width, Length::FromMm(77));
}

TEST(LabelFile, EachDocumentIsBoundToItsTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.zlt");
    TLabelPrint source;
    AddRow(source.DataTable(), 1, "from file");
    source.SaveToFile(path);

    // Filled before the other document loads, to show that a document made without a table uses
    // one of its own and leaves this one alone.
    auto designerTable = NewLabelDataTable();
    AddRow(*designerTable, 9, "designer");
    TLabelPrint serviceDoc;
    serviceDoc.LoadFromFile(path);
    EXPECT_EQ(designerTable->Value(0, 1), QVariant("designer"));
    EXPECT_EQ(serviceDoc.DataTable().Value(0, 1), QVariant("from file"));

    // Given a table, the document works on that very object: the load replaces the row "designer"
    // in it, and whoever else holds the table sees the new rows.
    TLabelPrint designerDoc(designerTable);
    designerDoc.LoadFromFile(path);
    EXPECT_EQ(&designerDoc.DataTable(), designerTable.get());
    EXPECT_EQ(designerTable->Value(0, 1), QVariant("from file"));
}

// Unlike a settings object, which keeps its values when its section is absent, the table is
// emptied, so rows of the previous label can't be printed with the new one.
TEST(LabelFile, MissingTableEmptiesTheDataTable) {
    TLabelPrint doc;
    AddRow(doc.DataTable(), 1, "x");
    doc.LoadFromString(QString::fromUtf8(LabelXml("<Global/>")));
    EXPECT_TRUE(doc.DataTable().IsEmpty());
}

TEST(LabelFile, ItemsSectionFoundAtAnyDepthIgnoringCase) {
    TLabelPrint doc;
    doc.LoadFromString(QString::fromUtf8(
        LabelXml("<Wrap><items><TLabelConvert><Name>C</Name></TLabelConvert></items></Wrap>")));
    ASSERT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(doc.Items[0]->Name, "C");
}

TEST(LabelFile, LoadWithoutItemsLeavesNoDanglingCurrentElement) {
    TLabelPrint doc;
    doc.LoadFromString(
        QString::fromUtf8(LabelXml("<Items><TLabelLine><Selected>1</Selected></TLabelLine></Items>")));
    ASSERT_NE(doc.CurPrintItem, nullptr);
    // This load destroys the line that CurPrintItem points to, so the pointer must be reset along
    // with the list.
    doc.LoadFromString(QString::fromUtf8(LabelXml("<Global/>")));
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_EQ(doc.CurPrintItem, nullptr);
}

TEST(LabelFile, DocumentsLoadAndSaveOnSeveralThreadsAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.zlt");
    TLabelPrint source;
    FillDocument(source);
    source.SaveToFile(path);
    const QString expected = source.SaveToString();

    // The threads share the path, the expected text and this counter; each document lives inside
    // one loop pass. Mismatches are counted here and reported once after the join, over 4 * 20 =
    // 80 loads.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                TLabelPrint doc;
                doc.LoadFromFile(path);
                if (doc.SaveToString() != expected || doc.DataTable().RecordCount() != 2)
                    ++mismatches;
            }
        });
    // The lambdas hold references to locals of this test, so the threads must end before it
    // returns and before the counter is read.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}
