// Hostile workbooks, made here byte by byte, each imported as the data-table window imports it in a
// child process that may map no more than 1 GiB for it: every one imports what it holds or is
// refused with a message that names the user's file, and none exhausts the memory or hangs.
#include "binding/data_table/data_import_export.h"
#include "common/capped_child.h"
#include "label/document/label_data_table.h"
#include "label/english_texts.h"
#include "platform/message_box.h"
#include "platform/table_bounds.h"
#include "platform/workbook/compound_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <sys/stat.h>
#include <zip.h>

using namespace zentrik;

namespace {

// The address space an import may map beyond what the test program holds when it forks.
constexpr int64_t kImportAddressSpace = test::kOneGiB;

// The package of one sheet with its shared strings, written as a spreadsheet program lays it out.
void WriteXlsx(const QString& path, const QByteArray& worksheet, const QByteArray& sharedStrings = {}) {
    // zip_source_buffer does not copy the bytes, and with 0 as its last argument it does not take
    // them over either; libzip reads them in zip_close. The list therefore keeps each part's bytes
    // alive until the function ends, after the argument of add is gone.
    std::list<QByteArray> parts;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    const auto add = [&](const char* name, const QByteArray& bytes) {
        parts.push_back(bytes);
        zip_source_t* source =
            zip_source_buffer(zip, parts.back().constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    };
    add("[Content_Types].xml",
        R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
    add("_rels/.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
        R"(relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    add("xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                           R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    add("xl/_rels/workbook.xml.rels",
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
        R"(relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
        R"(relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    add("xl/worksheets/sheet1.xml", worksheet);
    // The default argument is a null array, which leaves the part out although the relationships
    // above still name it. An empty array that is not null would be written as an empty part.
    if (!sharedStrings.isNull())
        add("xl/sharedStrings.xml", sharedStrings);
    ASSERT_EQ(zip_close(zip), 0);
}

QByteArray Worksheet(const QByteArray& sheetData, const QByteArray& before = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
           before + "<sheetData>" + sheetData + "</sheetData></worksheet>";
}

QByteArray SharedStrings(const QByteArray& items) {
    return R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + items + "</sst>";
}

// Each row "<row r=N>" with what cell(N) gives.
QByteArray Rows(int count, const std::function<QByteArray(int)>& cell) {
    QByteArray rows;
    for (int r = 1; r <= count; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\">" + cell(r) + "</row>";
    return rows;
}

// BIFF8 records of a workbook stream with one sheet.
QByteArray Record(unsigned type, const QByteArray& body) {
    // A record is its type and the length of its body, 16 bits each with the low byte first, then
    // the body. Record(0x000A, {}) gives the bytes 0A 00 00 00. The length is cut to 16 bits, so a
    // body must stay below 65536 bytes for the header to match it.
    QByteArray head(4, '\0');
    qToLittleEndian<uint16_t>(uint16_t(type), head.data());
    qToLittleEndian<uint16_t>(uint16_t(body.size()), head.data() + 2);
    return head + body;
}

QByteArray U16(unsigned v) {
    QByteArray b(2, '\0');
    qToLittleEndian<uint16_t>(uint16_t(v), b.data());
    return b;
}

QByteArray U32(uint32_t v) {
    QByteArray b(4, '\0');
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}

// Starts a substream: WriteXls passes 0x0005 for the workbook globals and 0x0010 for the sheet.
// Each substream ends with an empty record of type 0x000A.
QByteArray Bof(unsigned kind) {
    return Record(0x0809, U16(0x0600) + U16(kind) + QByteArray(12, '\0'));
}

// A workbook of one sheet "S" whose shared strings are the given ASCII texts and whose sheet
// holds the given cell records.
void WriteXls(const QString& path, const QByteArrayList& strings, const QByteArray& cells) {
    QByteArray sst = U32(uint32_t(strings.size())) + U32(uint32_t(strings.size()));
    // Each text is its length in characters, a flag byte and the characters. Flag 0 means one byte
    // per character, so for ASCII texts the byte count is also the character count.
    for (const QByteArray& s : strings)
        sst += U16(unsigned(s.size())) + '\0' + s;
    // The globals hold the stream offset at which the sheet starts, and the sheet starts right
    // after them. The offset takes four bytes whatever its value, so a first call with 0 measures
    // the length and the second call writes it in.
    const auto globals = [&](uint32_t sheetOffset) {
        return Bof(0x0005) + Record(0x0085, U32(sheetOffset) + QByteArray(2, '\0') + '\1' + '\0' + "S") +
               Record(0x00FC, sst) + Record(0x000A, {});
    };
    QByteArray stream = globals(uint32_t(globals(0).size()));
    stream += Bof(0x0010) + cells + Record(0x000A, {});
    // Compound files keep streams shorter than 4096 bytes in a separate mini stream. Zeros after
    // the sheet's last record bring a small workbook up to the size of an ordinary stream without
    // changing the sheet.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WorkbookCompoundFile(stream));
}

QByteArray LabelSst(unsigned row, unsigned column, uint32_t index) {
    return Record(0x00FD, U16(row) + U16(column) + U16(0) + U32(index));
}

// A row of RK numbers from column 0 on, as many as fit one record.
QByteArray MulRk(unsigned row, unsigned count) {
    QByteArray body = U16(row) + U16(0);
    // An RK value with bit 1 set and bit 0 clear is an integer in its upper 30 bits: column 3 gets
    // 3 << 2 | 2 = 14, which reads as 3. The two bytes before it are the cell's format index.
    for (unsigned c = 0; c < count; ++c)
        body += U16(0) + U32((c << 2) | 0x02);
    // The record closes with its last column, so count must be at least 1. With 1360 cells the
    // body is 4 + 1360 * 6 + 2 = 8166 bytes, under the 8224 that a BIFF8 record may hold.
    return Record(0x00BD, body + U16(count - 1));
}

// What the parent learns of one import. A text in failure means the child gave no result, and then
// imported, rows and the other texts keep their defaults; the times are filled either way.
struct Outcome {
    bool imported = false;
    int rows = -1;
    QString first;
    QString last;
    QString message;
    QString failure;
    qint64 ms = 0;
    qint64 cpuMs = 0;
};

// The import of the data-table window (first sheet, no row skipped), in a child process under the
// address-space cap; the child reports its outcome as JSON.
Outcome ImportUnderCap(const QString& path) {
    // The body runs in the child, so the message routine it sets and the memory it takes vanish
    // with that process and the next case starts from the same state. Only the returned text
    // crosses back, hence the JSON.
    const test::CappedResult run = test::RunCapped(kImportAddressSpace, test::kRunawaySeconds, [&] {
        QString shown;
        // Keeps the text instead of opening a box that would wait for a user; if several are
        // shown, the last one stays.
        SetMessageBoxRoutine([&](const QString& text, const QString&, uint32_t) { shown = text; });
        auto table = NewLabelDataTable();
        const bool imported = ImportExcelFile(path, *table, DataFieldNames(), 0, 0, false);
        const int field1 = table->FieldIndex(QStringLiteral("field1"));
        const int rows = table->RecordCount();
        // An import may succeed with no row at all, and then there is no record to read the first
        // and last value from.
        const QJsonObject result{{"imported", imported},
                                 {"rows", rows},
                                 {"first", rows ? table->Value(0, field1).toString() : QString()},
                                 {"last", rows ? table->Value(rows - 1, field1).toString() : QString()},
                                 {"message", shown}};
        return QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
    });
    Outcome outcome;
    outcome.ms = run.ms;
    outcome.cpuMs = run.cpuMs;
    // A child that used up its processor time was ended by a signal and reads as died, while one
    // that was still blocked at the parent's deadline was killed and reads as hung.
    if (!run.finished || run.threw) {
        outcome.failure = run.threw     ? QStringLiteral("threw: ") + run.text
                          : run.crashed ? QStringLiteral("died by signal %1").arg(run.signal)
                                        : QStringLiteral("hung");
        return outcome;
    }
    const QJsonObject result = QJsonDocument::fromJson(run.text.toUtf8()).object();
    outcome.imported = result["imported"].toBool();
    outcome.rows = result["rows"].toInt();
    outcome.first = result["first"].toString();
    outcome.last = result["last"].toString();
    outcome.message = result["message"].toString();
    return outcome;
}

struct Case {
    const char* name;
    std::function<void(const QString& path)> write;
    // Rows imported with their first and last field1, or, when rows is -1, a part of the message.
    int rows;
    const char* first;
    const char* last = "";
};

// XFD is column 16384, the last one a sheet may have, so each row has a single cell as far right
// as possible. FarCell fills both places: FarCell(3) gives cell XFD3 with the text v3.
const QByteArray kFarCell = R"(<c r="XFD%1" t="inlineStr"><is><t>v%1</t></is></c>)";

QByteArray FarCell(int r) {
    return QByteArray(kFarCell).replace("%1", QByteArray::number(r));
}

// The index is pasted in as text, so it can be empty, a word or a number too large. 4294967296 is
// 2 to the power 32 and would turn into the valid index 0 if it were cut to 32 bits.
QByteArray SharedCell(const QByteArray& index) {
    return Worksheet(R"(<row r="1"><c r="A1" t="s"><v>)" + index + "</v></c></row>");
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"far columns .xlsx", [](const QString& p) { WriteXlsx(p, Worksheet(Rows(10000, FarCell))); }, 10000,
         "v1", "v10000"},
        {"far columns .xlsx from shared strings",
         [](const QString& p) {
             WriteXlsx(p,
                       Worksheet(Rows(10000,
                                      [](int r) {
                                          return R"(<c r="XFD)" + QByteArray::number(r) +
                                                 R"(" t="s"><v>0</v></c>)";
                                      })),
                       SharedStrings("<si><t>far</t></si>"));
         },
         10000, "far", "far"},
        {"far columns .xls",
         [](const QString& p) {
             QByteArray cells;
             for (unsigned r = 0; r < 10000; ++r)
                 cells += LabelSst(r, 16383, 0);
             WriteXls(p, {"far"}, cells);
         },
         10000, "far", "far"},
        {"more rows than the table holds",
         [](const QString& p) {
             WriteXlsx(p, Worksheet(QByteArray("<row><c><v>1</v></c></row>").repeated(400000)));
         },
         -1, "rows to import"},
        {"dense cells past the cell bound",
         [](const QString& p) {
             // 500 rows of 16384 cells are 8192000 cells, in far fewer rows than the 10000 that
             // other cases import, so the refusal must come from the number of cells.
             WriteXlsx(
                 p, Worksheet(
                        ("<row>" + QByteArray("<c><v>1</v></c>").repeated(16384) + "</row>").repeated(500)));
         },
         -1, "cells"},
        {"dense .xls past the cell bound",
         [](const QString& p) {
             QByteArray cells;
             for (unsigned r = 0; r < 6000; ++r)
                 cells += MulRk(r, 1360);
             WriteXls(p, {}, cells);
         },
         -1, "cells"},
        {"many empty shared strings",
         [](const QString& p) {
             // One text more than the bound. The sheet itself has a single cell, so counting cells
             // alone would not refuse this workbook.
             WriteXlsx(p, SharedCell("0"),
                       SharedStrings(QByteArray("<si/>").repeated(TTableBounds::kMaxCells + 1)));
         },
         -1, "texts"},
        {"cells of empty shared strings",
         [](const QString& p) {
             // Rows whose only cell is empty do not count: 100000 of them import successfully as 0
             // rows.
             WriteXlsx(p, Worksheet(QByteArray(R"(<row><c t="s"><v>0</v></c></row>)").repeated(100000)),
                       SharedStrings("<si/>"));
         },
         0, ""},
        {"sheetData repeated in a comment",
         [](const QString& p) {
             WriteXlsx(p, Worksheet(R"(<row r="1"><c t="inlineStr"><is><t>found</t></is></c></row>)",
                                    "<!--" + QByteArray(" sheetData <sheetData>").repeated(20000) + "-->"));
         },
         1, "found"},
        {"</row> in CDATA and comments",
         [](const QString& p) {
             // Only real markup ends a row or the sheet data: the tags in comments are skipped,
             // and the one in CDATA is the value of the first cell.
             WriteXlsx(p, Worksheet(R"(<!-- </sheetData> --><row r="1"><!-- </row> <row> -->)"
                                    R"(<c t="str"><v><![CDATA[</row>]]></v></c></row>)"
                                    R"(<row r="2"><c t="inlineStr"><is><t>two</t></is></c></row>)",
                                    "<!-- <sheetData> -->"));
         },
         2, "</row>", "two"},
        {"shared string index out of range",
         [](const QString& p) {
             WriteXlsx(p, SharedCell("2"), SharedStrings("<si><t>a</t></si><si><t>b</t></si>"));
         },
         -1, "shared string"},
        {"shared string index empty",
         [](const QString& p) { WriteXlsx(p, SharedCell(""), SharedStrings("<si><t>a</t></si>")); }, -1,
         "shared string"},
        {"shared string index not a number",
         [](const QString& p) { WriteXlsx(p, SharedCell("one"), SharedStrings("<si><t>a</t></si>")); }, -1,
         "shared string"},
        {"shared string index past 32 bits",
         [](const QString& p) { WriteXlsx(p, SharedCell("4294967296"), SharedStrings("<si><t>a</t></si>")); },
         -1, "shared string"},
        {".xls shared string index out of range",
         [](const QString& p) { WriteXls(p, {"a"}, LabelSst(0, 0, 1)); }, -1, "shared string"},
        {"row number past 31 bits",
         [](const QString& p) { WriteXlsx(p, Worksheet(R"(<row r="2147483648"/>)")); }, -1, "row number"},
        {"row number 0", [](const QString& p) { WriteXlsx(p, Worksheet(R"(<row r="0"/>)")); }, -1,
         "row number"},
        {"row number past the sheet",
         [](const QString& p) { WriteXlsx(p, Worksheet(R"(<row r="1048577"><c><v>1</v></c></row>)")); }, -1,
         "row number"},
        {"last row of the sheet",
         [](const QString& p) { WriteXlsx(p, Worksheet(R"(<row r="1048576"><c><v>7</v></c></row>)")); }, 1,
         "7"},
        {"cell reference past the last column",
         [](const QString& p) { WriteXlsx(p, Worksheet(R"(<row><c r="XFE1"><v>1</v></c></row>)")); }, -1,
         "cell reference"},
        {"cell reference past 31 bits",
         [](const QString& p) { WriteXlsx(p, Worksheet(R"(<row><c r="A2147483648"><v>1</v></c></row>)")); },
         -1, "cell reference"},
        {"sheet part that is not XML", [](const QString& p) { WriteXlsx(p, "not <xml at all"); }, -1,
         "not XML: xl/worksheets/sheet1.xml"},
        {"sheet part cut short",
         [](const QString& p) { WriteXlsx(p, Worksheet("<row><c><v>1</v></c></row>").chopped(30)); }, -1,
         "not XML"},
        {"device", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); }, -1,
         "not a regular file"},
        {"pipe", [](const QString& p) { mkfifo(QFile::encodeName(p).constData(), 0600); }, -1,
         "not a regular file"},
    };
    return cases;
}

TEST(WorkbookAttack, EachImportsWhatItHoldsOrIsRefusedUnderTheCap) {
    const test::EnglishTexts english;
    QTemporaryDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The case's number keeps the names apart. Workbooks in the .xls format get this suffix
        // too, and one of them must import, so the format has to be told from the content.
        const QString path = dir.filePath(QStringLiteral("hostile %1.xlsx").arg(&c - Cases().data()));
        c.write(path);
        const Outcome outcome = ImportUnderCap(path);
        ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
        std::printf("[ %5lld ms, %5lld ms of processor time ] %s\n", static_cast<long long>(outcome.ms),
                    static_cast<long long>(outcome.cpuMs), c.name);
        if (c.rows >= 0) {
            EXPECT_TRUE(outcome.imported) << outcome.message.toStdString();
            EXPECT_EQ(outcome.rows, c.rows);
            EXPECT_EQ(outcome.first, c.first);
            EXPECT_EQ(outcome.last, *c.last ? c.last : c.first);
            continue;
        }
        EXPECT_FALSE(outcome.imported);
        EXPECT_TRUE(outcome.message.startsWith(QDir::toNativeSeparators(path) + ": "))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QLatin1String(c.first))) << outcome.message.toStdString();
        // Takes away the pipe or the link itself, not the device it leads to; imported workbooks
        // stay until the temporary directory goes.
        QFile::remove(path);
    }
}

} // namespace
