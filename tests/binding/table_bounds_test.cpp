// A table imported right at its bounds saves, opens again and prints through the print service;
// one row or one byte more is refused by the import, so no label file is ever written that would
// not open again.
#include "binding/data_table/data_import_export.h"
#include "binding/print_service/json_reader.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/english_texts.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "platform/table_bounds.h"
#include "print_service_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Writes the lines' texts, each ended by LF, a block at a time.
void WriteLines(const QString& path, qsizetype count, const std::function<qsizetype(qsizetype)>& length) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block;
    for (qsizetype i = 0; i < count; ++i) {
        block.append(length(i), 'x').append('\n');
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

class TableBoundsTest : public DocumentServiceTest {
protected:
    TableBoundsTest() : DocumentServiceTest(QStringLiteral("BoundsCapture"), 100) {}

    // Imports the file into a label that prints "B" and the empty field2 of its current row,
    // saves it, opens it again as the designer does and prints it through the service.
    void ImportSaveOpenAndPrint(const QString& path, qsizetype rows) {
        const QString file = fixture.folder.FilePath("bounds.zlt");
        {
            TLabelPrint label;
            label.IsDefPrinter = false;
            label.PrinterName = capture->Name();
            auto bar = std::make_unique<TLabelBar1D>(&label);
            bar->SetBarcodeType(bcCode128);
            bar->IsGS1 = false;
            bar->ShowText = false;
            bar->Right = Length::FromMm(40);
            bar->Bottom = Length::FromMm(20);
            bar->SetText(QStringLiteral("[#(field2)#]B"));
            label.Items.push_back(std::move(bar));
            ImportTextFile(path, label.DataTable(), DataFieldNames(), QStringLiteral(","), 0);
            ASSERT_EQ(label.DataTable().RecordCount(), rows);
            label.SaveToFile(file);
        }
        {
            TLabelPrint reopened;
            reopened.LoadFromFile(file);
            EXPECT_EQ(reopened.DataTable().RecordCount(), rows);
        }
        const size_t pages = capture->Pages().size();
        EXPECT_EQ(QString::fromUtf8(Request(
                      server.Port(), QStringLiteral("{\"FILE_NAME\":%1}").arg(JsonQuote(file)).toUtf8())),
                  QStringLiteral("OK,打印完成"));
        ASSERT_EQ(capture->Pages().size(), pages + 1);
        EXPECT_EQ(ZbarDecode(capture->Pages().back()), QStringList{"B"});
    }
};

// The row bound and the byte bound up to which rows are added, each reached exactly by a file and
// passed by one row or one character more.
TEST_F(TableBoundsTest, AtTheBoundsImportsSavesOpensAndPrintsOnePastIsRefused) {
    const test::EnglishTexts english;
    const qsizetype header = NewLabelDataTable()->StreamSize();
    // A row holding only field1 of n characters: id and print_cnt take 5 bytes, field1 a flag, a
    // count and two bytes a character, the other 20 texts a flag each.
    const qsizetype rowBytes = 5 + 5 + 19 + 5 + 1;
    const qsizetype maxRows = TTableBounds::MaxRows(23);
    qsizetype longRows = 100;
    if ((TTableBounds::kMaxAppendBytes - header - longRows * rowBytes) % 2 != 0)
        ++longRows;
    const qsizetype characters = (TTableBounds::kMaxAppendBytes - header - longRows * rowBytes) / 2;
    const struct {
        const char* bound;
        qsizetype rows;
        std::function<qsizetype(qsizetype)> length;
        // The file one past the bound, and the line the import stops at.
        qsizetype pastRows;
        std::function<qsizetype(qsizetype)> pastLength;
    } cases[] = {
        {"rows", maxRows, [](qsizetype) { return 1; }, maxRows + 1, [](qsizetype) { return 1; }},
        {"bytes", longRows,
         [&](qsizetype i) { return characters / longRows + (i == 0 ? characters % longRows : 0); }, longRows,
         [&](qsizetype i) { return characters / longRows + (i == 0 ? characters % longRows : 0) + 1; }},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("bound.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        WriteLines(path, c.rows, c.length);
        ImportSaveOpenAndPrint(path, c.rows);

        WriteLines(path, c.pastRows, c.pastLength);
        auto table = NewLabelDataTable();
        try {
            ImportTextFile(path, *table, DataFieldNames(), QStringLiteral(","), 0);
            ADD_FAILURE() << "imported past the bound";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().startsWith(path + QStringLiteral(": line "))) << qPrintable(e.Message());
            EXPECT_TRUE(e.Message().contains(QStringLiteral("A table holds at most")))
                << qPrintable(e.Message());
        }
        QFile::remove(path);
    }
}

} // namespace
