/*
 * Turns a laid-out sheet into the bytes of an .xls file in layers: a ByteWriter gathers fields,
 * Record frames them, WorkbookStream joins the records into one stream, and CompoundFile lays that
 * stream out in sectors. The worksheet is built before the globals, although it follows them in
 * the stream, because writing its cells fills the SharedStrings that the globals then list. Fonts
 * and cell formats are known only by their position, so the order in which Globals writes them
 * must match the numbers that the rows use. WriteXlsWorkbook builds everything in memory before it
 * saves.
 */
#include "platform/exception.h"
#include "platform/message_texts.h"
#include "platform/workbook/compound_file.h"
#include "platform/workbook/sheet_layout.h"

#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>

// A BIFF8 workbook of one sheet inside an OLE compound file, holding just what the table exports
// need: shared strings, fonts with sizes, centred and bordered cell formats with a solid fill, row
// heights, column widths and merged cells.
namespace zentrik {
namespace {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
// The largest record body; longer shared-string tables go on in CONTINUE records.
constexpr int kMaxRecordData = 8224;
// The palette entry that the fills use (the first one a workbook may redefine).
constexpr int kFillColourIndex = 8;
// The automatic colour of borders and fill backgrounds.
constexpr int kAutomaticColour = 64;
// Cell formats 0..14 are the style formats and 15 the default cell format every workbook has.
constexpr int kFirstCellFormat = 16;

// Gathers values in little-endian order, as both BIFF and compound files need, whatever the
// machine's own order. A value wider than its field loses its high bits without notice, so callers
// must keep it in range.
class ByteWriter {
public:
    void U8(unsigned v) { bytes.append(char(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Utf16(const QString& text) {
        for (QChar ch : text)
            U16(ch.unicode());
    }
    void Zeros(qsizetype n) { bytes.append(n, '\0'); }
    QByteArray bytes;
};

// The length field has 16 bits and BIFF8 allows kMaxRecordData bytes, so a body that could grow
// past that has to be split by the caller, as SharedStringTable does.
void Record(ByteWriter& out, unsigned type, const QByteArray& body) {
    out.U16(type);
    out.U16(unsigned(body.size()));
    out.bytes.append(body);
}

// Fills a separate writer, so that Record knows the body's length before it writes the header.
QByteArray Body(const std::function<void(ByteWriter&)>& fill) {
    ByteWriter w;
    fill(w);
    return w.bytes;
}

void Bof(ByteWriter& out, unsigned kind) {
    Record(out, 0x0809, Body([&](ByteWriter& w) {
               w.U16(0x0600);
               w.U16(kind);
               w.U16(0x0DBB);
               w.U16(0x07CC);
               w.U32(0);
               w.U32(0x06);
           }));
}

void Font(ByteWriter& out, double points) {
    Record(out, 0x0031, Body([&](ByteWriter& w) {
               // Font heights are in twentieths of a point: 10 points give 200.
               w.U16(unsigned(std::lround(points * 20)));
               w.U16(0);
               w.U16(0x7FFF);
               w.U16(400);
               w.U16(0);
               w.U8(0);
               w.U8(0);
               w.U8(1);
               w.U8(0);
               const QString name = QStringLiteral("Arial");
               w.U8(unsigned(name.size()));
               // 1 marks 16-bit characters, which is what Utf16 writes. The length before it
               // counts characters, not bytes: 5 for "Arial".
               w.U8(1);
               w.Utf16(name);
           }));
}

// A cell format: font, centred both ways, thin borders in the automatic colour, optional fill.
void CellXf(ByteWriter& out, unsigned font, bool styled, bool filled) {
    Record(out, 0x00E0, Body([&](ByteWriter& w) {
               w.U16(font);
               w.U16(0);
               // 0x0001 is a cell format whose parent is style format 0; 0xFFF5 marks a style
               // format, which has no parent.
               w.U16(styled ? 0x0001 : 0xFFF5);
               // 0x12 is centred across (2) and centred down (1 in the upper four bits); 0x20 is
               // general alignment at the bottom.
               w.U8(styled ? 0x12 : 0x20);
               w.U8(0);
               w.U8(0);
               w.U8(styled ? 0xF8 : 0xF4);
               const uint32_t thin = styled ? 0x1111 : 0;
               // Each side has four bits for its line, 1 being thin, and seven bits for its
               // colour. Left and right colours start at bits 16 and 23 here; top and bottom start
               // at bits 0 and 7 of the next value, where 1 at bit 26 makes the fill solid.
               w.U32(thin |
                     (styled ? uint32_t(kAutomaticColour) << 16 | uint32_t(kAutomaticColour) << 23 : 0));
               w.U32((styled ? uint32_t(kAutomaticColour) | uint32_t(kAutomaticColour) << 7 : 0) |
                     (filled ? 1u << 26 : 0));
               // The pattern colour takes the low seven bits and the background the next seven: 8
               // | 65 << 7 = 0x2088 with a fill, 64 | 65 << 7 = 0x20C0 without. A solid fill shows
               // the pattern colour.
               w.U16(filled ? unsigned(kFillColourIndex) | unsigned(kAutomaticColour + 1) << 7
                            : unsigned(kAutomaticColour) | unsigned(kAutomaticColour + 1) << 7);
           }));
}

// The palette: entry 8 is the fill colour; the rest stay white since no cell uses them.
void Palette(ByteWriter& out, uint32_t fill) {
    Record(out, 0x0092, Body([&](ByteWriter& w) {
               w.U16(56);
               for (int i = 0; i < 56; ++i) {
                   const uint32_t rgb = i == 0 ? fill : 0xFFFFFF;
                   // Red goes first, so a fill of 0xFFCC00 becomes the bytes FF CC 00 00.
                   w.U8(rgb >> 16);
                   w.U8(rgb >> 8);
                   w.U8(rgb);
                   w.U8(0);
               }
           }));
}

// The shared strings in order of first use, and each cell's index into them.
struct SharedStrings {
    std::vector<QString> unique;
    QHash<QString, uint32_t> index;
    uint32_t total = 0;

    // Counts every use but stores a text once. Adding "A", "B", "A" returns 0, 1, 0 and leaves
    // total at 3 with two unique strings; the table's head needs both counts.
    uint32_t Add(const QString& text) {
        ++total;
        auto found = index.constFind(text);
        if (found != index.constEnd())
            return found.value();
        const uint32_t i = uint32_t(unique.size());
        unique.push_back(text);
        index.insert(text, i);
        return i;
    }
};

// SST and its CONTINUE records: a string's header never splits; its characters may, the next
// record then starting with the flag byte of 16-bit characters.
void SharedStringTable(ByteWriter& out, const SharedStrings& strings) {
    std::vector<QByteArray> records(1);
    ByteWriter head;
    head.U32(strings.total);
    head.U32(uint32_t(strings.unique.size()));
    records.back() = head.bytes;
    for (const QString& text : strings.unique) {
        // The three header bytes must stay together, so a string whose header no longer fits
        // starts a new record. That record begins with the header itself, without a flag byte.
        if (records.back().size() + 3 > kMaxRecordData)
            records.emplace_back();
        ByteWriter h;
        h.U16(unsigned(text.size()));
        h.U8(1);
        records.back().append(h.bytes);
        ByteWriter chars;
        chars.Utf16(text);
        qsizetype done = 0;
        while (done < chars.bytes.size()) {
            // Rounded down to an even number so that a 16-bit character is never cut in half.
            const qsizetype room = (kMaxRecordData - records.back().size()) & ~qsizetype(1);
            if (room <= 0) {
                // The flag byte takes one of the 8224 bytes, which leaves room for 8222 bytes, or
                // 4111 characters. This also happens when a header exactly fills its record.
                records.emplace_back(1, char(1));
                continue;
            }
            const qsizetype n = std::min(room, chars.bytes.size() - done);
            records.back().append(chars.bytes.mid(done, n));
            done += n;
        }
    }
    Record(out, 0x00FC, records.front());
    for (size_t i = 1; i < records.size(); ++i)
        Record(out, 0x003C, records[i]);
}

// Writes the workbook-wide records. sheetOffset goes into the sheet's entry, and
// sheetOffsetPosition returns where that field lies, because its value depends on the length of
// everything written here.
void Globals(ByteWriter& out, const TSheetLayout& sheet, const SharedStrings& strings, uint32_t sheetOffset,
             qsizetype& sheetOffsetPosition) {
    Bof(out, 0x0005);
    Record(out, 0x0042, Body([](ByteWriter& w) { w.U16(1200); }));
    Record(out, 0x003D, Body([](ByteWriter& w) {
               for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
                   w.U16(v);
           }));
    // Font index 4 does not exist in BIFF, so four default fonts come first and the formats'
    // fonts are numbered from 5.
    for (int i = 0; i < 4; ++i)
        Font(out, 10);
    for (const TCellFormat& f : sheet.formats)
        Font(out, f.fontSize);
    for (int i = 0; i < 15; ++i)
        CellXf(out, 0, false, false);
    Record(out, 0x00E0, Body([](ByteWriter& w) {
               w.U16(0);
               w.U16(0);
               w.U16(0x0001);
               w.U8(0x20);
               w.Zeros(3);
               w.U32(0);
               w.U32(0);
               w.U16(unsigned(kAutomaticColour) | unsigned(kAutomaticColour + 1) << 7);
           }));
    // Format i uses font 5 + i. Sixteen formats come before these, so it gets the number 16 + i,
    // which SheetRows computes from kFirstCellFormat; adding a format above would shift them.
    for (size_t i = 0; i < sheet.formats.size(); ++i)
        CellXf(out, unsigned(5 + i), true, sheet.formats[i].fill != TCellFormat::kNoFill);
    Record(out, 0x0293, Body([](ByteWriter& w) {
               w.U16(0x8000);
               w.U8(0);
               w.U8(0xFF);
           }));
    // The palette holds a single fill colour, so all filled formats show the colour of the first
    // one.
    const auto filled = std::find_if(sheet.formats.begin(), sheet.formats.end(),
                                     [](const TCellFormat& f) { return f.fill != TCellFormat::kNoFill; });
    Palette(out, filled != sheet.formats.end() ? filled->fill : 0xFFFFFF);
    // The offset field comes right after the record's four header bytes.
    sheetOffsetPosition = out.bytes.size() + 4;
    Record(out, 0x0085, Body([&](ByteWriter& w) {
               w.U32(sheetOffset);
               w.U16(0);
               w.U8(unsigned(sheet.name.size()));
               w.U8(1);
               w.Utf16(sheet.name);
           }));
    SharedStringTable(out, strings);
    Record(out, 0x000A, {});
}

// Takes the larger of the width count and the longest row, so that the sheet's stated range covers
// both.
int ColumnCount(const TSheetLayout& sheet) {
    qsizetype n = qsizetype(sheet.columnWidths.size());
    for (const TSheetRow& row : sheet.rows)
        n = std::max(n, row.texts.size());
    return int(n);
}

void SheetRows(ByteWriter& out, const TSheetLayout& sheet, SharedStrings& strings) {
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const TSheetRow& row = sheet.rows[r];
        const unsigned xf = unsigned(kFirstCellFormat + row.format);
        Record(out, 0x0208, Body([&](ByteWriter& w) {
                   w.U16(unsigned(r));
                   w.U16(0);
                   w.U16(unsigned(row.texts.size()));
                   // In twentieths of a point, so 15 points give 300. A row without a height gets
                   // 255, and the flag 0x0040 below, which marks a custom height, stays off.
                   w.U16(row.height > 0 ? unsigned(std::lround(row.height * 20)) : 0x00FF);
                   w.U32(0);
                   w.U32((row.height > 0 ? 0x0140u : 0x0100u) | 0x0Fu << 16);
               }));
        for (qsizetype c = 0; c < row.texts.size(); ++c) {
            // An empty text still gets a record, without a string index, so that the cell keeps
            // its borders and fill.
            const bool blank = row.texts[c].isEmpty();
            Record(out, blank ? 0x0201 : 0x00FD, Body([&](ByteWriter& w) {
                       w.U16(unsigned(r));
                       w.U16(unsigned(c));
                       w.U16(xf);
                       if (!blank)
                           w.U32(strings.Add(row.texts[c]));
                   }));
        }
    }
}

QByteArray Worksheet(const TSheetLayout& sheet, SharedStrings& strings) {
    ByteWriter out;
    Bof(out, 0x0010);
    const int columns = ColumnCount(sheet);
    // The ranges run from the first row or column to one past the last: 3 rows of 5 columns give
    // 0, 3, 0, 5.
    Record(out, 0x0200, Body([&](ByteWriter& w) {
               w.U32(0);
               w.U32(uint32_t(sheet.rows.size()));
               w.U16(0);
               w.U16(unsigned(columns));
               w.U16(0);
           }));
    for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
        Record(out, 0x007D, Body([&](ByteWriter& w) {
                   w.U16(unsigned(c));
                   w.U16(unsigned(c));
                   // Widths are in 1/256 of a character: 10.5 gives 2688. The clamp keeps the
                   // result within 16 bits.
                   w.U16(unsigned(std::clamp(std::lround(sheet.columnWidths[c] * 256), 0L, 0xFFFFL)));
                   w.U16(15);
                   w.U16(0);
                   w.U16(0);
               }));
    SheetRows(out, sheet, strings);
    Record(out, 0x023E, Body([](ByteWriter& w) {
               for (unsigned v : {0x06B6u, 0u, 0u, 64u, 0u, 0u, 0u, 0u, 0u})
                   w.U16(v);
           }));
    if (!sheet.merges.empty())
        Record(out, 0x00E5, Body([&](ByteWriter& w) {
                   w.U16(unsigned(sheet.merges.size()));
                   for (const TMergedRange& m : sheet.merges)
                       for (int v : {m.firstRow, m.lastRow, m.firstColumn, m.lastColumn})
                           w.U16(unsigned(v));
               }));
    Record(out, 0x000A, {});
    return out.bytes;
}

QByteArray WorkbookStream(const TSheetLayout& sheet) {
    SharedStrings strings;
    const QByteArray worksheet = Worksheet(sheet, strings);
    ByteWriter globals;
    qsizetype offsetPosition = 0;
    Globals(globals, sheet, strings, 0, offsetPosition);
    // The worksheet starts where the globals end, so their length is the offset that was left as
    // 0. Overwriting it in place keeps that length unchanged.
    qToLittleEndian<uint32_t>(uint32_t(globals.bytes.size()), globals.bytes.data() + offsetPosition);
    QByteArray stream = globals.bytes + worksheet;
    // Streams under 4096 bytes would belong in the mini stream; padding after the last record
    // keeps every stream in ordinary sectors, as spreadsheet programs also do.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    return stream;
}

constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr int kSector = 512;

// Writes one entry of exactly 128 bytes, so that four fill the directory sector. The name needs to
// fit its 64-byte field with a closing null; the stored length counts that null, giving 18 for
// "Workbook". An empty name with type 0 is an unused entry.
void DirectoryEntry(ByteWriter& w, const QString& name, unsigned type, uint32_t child, uint32_t start,
                    uint32_t size) {
    const qsizetype begin = w.bytes.size();
    w.Utf16(name);
    w.Zeros(64 - (w.bytes.size() - begin));
    w.U16(name.isEmpty() ? 0 : unsigned(name.size() + 1) * 2);
    w.U8(type);
    w.U8(1);
    w.U32(kFreeSector);
    w.U32(kFreeSector);
    w.U32(child);
    w.Zeros(16 + 4 + 16);
    w.U32(start);
    w.U32(size);
    w.U32(0);
}

// The compound file: the stream's sectors, one directory sector, the FAT and, for large streams,
// DIFAT sectors listing the FAT sectors beyond the header's 109.
QByteArray CompoundFile(QByteArray stream) {
    // Taken before the padding, since the directory states the real length.
    const uint32_t streamSize = uint32_t(stream.size());
    const uint32_t n = (streamSize + kSector - 1) / kSector;
    stream.append(qsizetype(n) * kSector - stream.size(), '\0');
    uint32_t fat = 1, difat = 0;
    // The FAT also has to cover its own sectors and the DIFAT's, so the counts are repeated until
    // they settle. With n = 126 the total is 128 and one FAT sector is enough; n = 127 makes 129,
    // which needs two, and the next pass confirms it at 130.
    for (;;) {
        const uint32_t total = n + 1 + fat + difat;
        const uint32_t needFat = (total + 127) / 128;
        const uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    const uint32_t dirSector = n, firstFat = n + 1, firstDifat = n + 1 + fat;
    std::vector<uint32_t> table(size_t(fat) * 128, kFreeSector);
    // The stream's sectors lie in a row from 0, so each entry points to the next and the last ends
    // the chain.
    for (uint32_t i = 0; i < n; ++i)
        table[i] = i + 1 < n ? i + 1 : kEndOfChain;
    table[dirSector] = kEndOfChain;
    for (uint32_t i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSector;
    for (uint32_t i = 0; i < difat; ++i)
        table[firstDifat + i] = kDifatSector;

    ByteWriter out;
    out.bytes.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.Zeros(16);
    // The 9 and 6 are powers of two: sectors of 512 bytes and mini sectors of 64.
    for (unsigned v : {0x003Eu, 0x0003u, 0xFFFEu, 9u, 6u})
        out.U16(v);
    out.Zeros(6);
    for (uint32_t v :
         {0u, fat, dirSector, 0u, 4096u, kEndOfChain, 0u, difat ? firstDifat : kEndOfChain, difat})
        out.U32(v);
    // These 109 entries complete the 512-byte header, and sector 0 starts right after it. The
    // sectors must then follow in the order of the numbers given out above: stream, directory,
    // FAT, DIFAT.
    for (uint32_t i = 0; i < 109; ++i)
        out.U32(i < fat ? firstFat + i : kFreeSector);
    out.bytes.append(stream);
    // The root's child is entry 1, the workbook stream, which starts at sector 0. The root has no
    // start sector of its own because there is no mini stream.
    DirectoryEntry(out, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    DirectoryEntry(out, QStringLiteral("Workbook"), 2, kFreeSector, 0, streamSize);
    DirectoryEntry(out, QString(), 0, kFreeSector, 0, 0);
    DirectoryEntry(out, QString(), 0, kFreeSector, 0, 0);
    for (uint32_t v : table)
        out.U32(v);
    for (uint32_t d = 0; d < difat; ++d) {
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t k = 109 + d * 127 + i;
            out.U32(k < fat ? firstFat + k : kFreeSector);
        }
        // The last of a sector's 128 slots links to the next DIFAT sector, which leaves 127 for
        // FAT sectors.
        out.U32(d + 1 < difat ? firstDifat + d + 1 : kEndOfChain);
    }
    return out.bytes;
}

} // namespace

// Does no padding up to 4096 bytes, as WorkbookStream does, so the caller passes a stream of at
// least that size.
QByteArray WorkbookCompoundFile(const QByteArray& stream) {
    return CompoundFile(stream);
}

void WriteXlsWorkbook(const TSheetLayout& sheet, const QString& fileName) {
    CheckSheetFits(sheet, {QStringLiteral(".xls"), kMaxRows, kMaxColumns, false}, fileName);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(CompoundFile(WorkbookStream(sheet))) < 0 ||
        !file.commit())
        throw EFileError(MessageText(TMsg::CannotWrite).arg(fileName, file.errorString()));
}

} // namespace zentrik
