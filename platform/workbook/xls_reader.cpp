/*
 * Reads .xls workbooks by walking the binary records of the workbook stream. Opening a file
 * extracts that stream and reads its global records: sheet names and offsets, shared strings,
 * number formats and the date system. A sheet's own records are read only when it is first asked
 * for, and the resulting cells are kept for later calls. Numbers become text through the cell's
 * format (XF) index, so the globals must be complete before any sheet is read. Damage found on the
 * way throws EWorkbookError.
 */
#include "platform/workbook/xls_reader.h"

#include "platform/message_texts.h"
#include "platform/table_bounds.h"
#include "platform/workbook/compound_file.h"
#include "platform/workbook/sheet_cells.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace zentrik {
namespace {

[[noreturn]] void Damaged(const char* what) {
    throw EWorkbookError(MessageText(TMsg::XlsDamaged).arg(QLatin1String(what)));
}

// A record's body with checked little-endian reads; the bytes must outlive the reader.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    qsizetype Left() const { return bytes_.size() - pos_; }
    void Skip(qsizetype n) {
        Need(n);
        pos_ += n;
    }
    unsigned U8() {
        Need(1);
        return uint8_t(bytes_[pos_++]);
    }
    unsigned U16() {
        Need(2);
        const unsigned v = qFromLittleEndian<uint16_t>(bytes_.constData() + pos_);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        Need(4);
        const uint32_t v = qFromLittleEndian<uint32_t>(bytes_.constData() + pos_);
        pos_ += 4;
        return v;
    }
    double F64() {
        Need(8);
        double v;
        // The bits are read as an integer first, so the byte order is right on any machine, and
        // then copied into the double.
        const quint64 bits = qFromLittleEndian<quint64>(bytes_.constData() + pos_);
        std::memcpy(&v, &bits, sizeof v);
        pos_ += 8;
        return v;
    }
    // count characters of one byte (the low byte of UTF-16) or two.
    QString Chars(qsizetype count, bool wide) {
        QString text;
        text.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            text += QChar(char16_t(wide ? U16() : U8()));
        return text;
    }

private:
    void Need(qsizetype n) const {
        // Reads go through this check before they move pos_, so a record that is too short throws
        // instead of reading into its neighbour.
        if (n < 0 || pos_ + n > bytes_.size())
            Damaged("record too short");
    }
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

struct Record {
    unsigned type;
    QByteArrayView body;
};

// The records of a substream from offset up to its EOF record (or the stream's end), one at a
// time: a record costs nothing beyond the stream's own bytes.
class Records {
public:
    Records(const QByteArray& stream, qsizetype offset) : stream_(stream), offset_(offset) {}

    bool Next(Record& record) {
        // Fewer than four bytes left cannot hold a record header and count as the end of the
        // stream, whereas a header whose length runs past the end is damage.
        if (ended_ || offset_ < 0 || offset_ + 4 > stream_.size())
            return false;
        record.type = qFromLittleEndian<uint16_t>(stream_.constData() + offset_);
        const qsizetype length = qFromLittleEndian<uint16_t>(stream_.constData() + offset_ + 2);
        if (offset_ + 4 + length > stream_.size())
            Damaged("record beyond the stream");
        // The body is a view into the stream, so it is valid only as long as the stream's bytes
        // are.
        record.body = QByteArrayView(stream_).sliced(offset_ + 4, length);
        offset_ += 4 + length;
        // The EOF record is still handed out; only the call after it returns false.
        ended_ = record.type == 0x000A;
        return true;
    }
    // The type of the record Next gives, 0 at the end.
    unsigned Peek() const {
        return ended_ || offset_ < 0 || offset_ + 4 > stream_.size()
                   ? 0
                   : qFromLittleEndian<uint16_t>(stream_.constData() + offset_);
    }

private:
    const QByteArray& stream_;
    qsizetype offset_;
    bool ended_ = false;
};

// The shared strings, which run on from the SST record through its CONTINUE records: where a
// string's characters cross into the next record, that record starts with a new option byte.
class SharedStringReader {
public:
    explicit SharedStringReader(std::vector<QByteArrayView> parts) : parts_(std::move(parts)) {}

    void Read(TStringPool& strings) {
        // Skips the two string counts at the start of the SST record. The loop runs to the end of
        // the data instead of relying on them.
        Take(8);
        while (part_ < parts_.size()) {
            if (pos_ >= parts_[part_].size()) {
                ++part_;
                pos_ = 0;
                continue;
            }
            strings.Add(ReadString());
        }
    }

private:
    // Collects n bytes across as many parts as needed, for pieces that continue in the next record
    // without a new option byte.
    QByteArray Take(qsizetype n) {
        QByteArray out;
        while (out.size() < n) {
            if (part_ >= parts_.size())
                Damaged("shared strings");
            if (pos_ >= parts_[part_].size()) {
                ++part_;
                pos_ = 0;
                continue;
            }
            // Takes what this part still has, at most what is missing: for n = 4 with 3 bytes
            // left, 3 come from here and 1 from the next part.
            const qsizetype k = std::min(n - out.size(), parts_[part_].size() - pos_);
            out += parts_[part_].sliced(pos_, k);
            pos_ += k;
        }
        return out;
    }

    QString ReadString() {
        const QByteArray headBytes = Take(3);
        Reader head(headBytes);
        const qsizetype count = head.U16();
        const unsigned flags = head.U8();
        // The optional counts stand before the characters in this order: formatting runs first,
        // then the size of the extended data. Reading them in another order would shift everything
        // that follows.
        const qsizetype runs = (flags & 0x08) ? Reader(Take(2)).U16() : 0;
        const qsizetype ext = (flags & 0x04) ? Reader(Take(4)).U32() : 0;
        bool wide = flags & 0x01;
        QString text;
        while (text.size() < count) {
            if (part_ < parts_.size() && pos_ >= parts_[part_].size()) {
                ++part_;
                pos_ = 0;
                // The new option byte can change the width, so one string may be stored partly
                // with one byte per character and partly with two.
                wide = Reader(Take(1)).U8() & 0x01;
                continue;
            }
            if (part_ >= parts_.size())
                Damaged("shared strings");
            // Takes only the characters that fit in this part, so the loop gets to see the
            // boundary and the option byte behind it. The minimum of 1 keeps the loop moving when
            // a single byte of a two-byte character is left.
            const qsizetype fit = (parts_[part_].size() - pos_) / (wide ? 2 : 1);
            const qsizetype n = std::min(count - text.size(), std::max<qsizetype>(fit, 1));
            text += Reader(Take(n * (wide ? 2 : 1))).Chars(n, wide);
        }
        // Formatting runs (4 bytes each) and extended data follow the characters. They are not
        // used but must be consumed, or the next string would start in the middle of them.
        Take(4 * runs + ext);
        return text;
    }

    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype pos_ = 0;
};

QString UnicodeString(Reader& in) {
    const qsizetype count = in.U16();
    const bool wide = in.U8() & 0x01;
    return in.Chars(count, wide);
}

QString ErrorText(unsigned code) {
    static const QHash<unsigned, QString> texts{{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"},
                                                {0x17, "#REF!"},  {0x1D, "#NAME?"},  {0x24, "#NUM!"},
                                                {0x2A, "#N/A"}};
    // An unknown code is shown as "#N/A" rather than refused.
    return texts.value(code, QStringLiteral("#N/A"));
}

// An RK number packs a value into 30 bits and two flags: bit 1 says it is an integer, bit 0 that
// it is to be divided by 100. For example 49383 is 12345 * 4 + 3, so both flags are set and the
// value is 123.45.
double RkValue(uint32_t rk) {
    double value;
    if (rk & 0x02) {
        value = double(int32_t(rk) >> 2);
    } else {
        // Without the integer flag the 30 bits are the top of a double whose remaining bits are
        // zero.
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

class TXlsWorkbook : public TWorkbookReader {
public:
    explicit TXlsWorkbook(const QByteArray& file)
        : stream_(ReadCompoundStream(file, {QStringLiteral("Workbook"), QStringLiteral("Book")})) {
        ReadGlobals();
    }

    QStringList SheetNames() const override { return names_; }
    TUsedRange UsedRange(int sheet) override { return Sheet(sheet).UsedRange(); }
    QString CellText(int sheet, int row, int column) override { return Sheet(sheet).Text(row, column); }

private:
    void ReadGlobals() {
        Records records(stream_, 0);
        QHash<unsigned, bool> dateFormats;
        for (Record record; records.Next(record);) {
            Reader in(record.body);
            switch (record.type) {
            case 0x0085: {
                const uint32_t offset = in.U32();
                // The visibility byte is skipped, so hidden sheets are listed like the others.
                in.U8();
                const unsigned kind = in.U8();
                const qsizetype count = in.U8();
                const bool wide = in.U8() & 0x01;
                // Kind 0 is a worksheet; charts and macro sheets are left out. Names and offsets
                // are added together, so one sheet number serves both lists.
                if (kind == 0) {
                    offsets_.push_back(offset);
                    names_ << in.Chars(count, wide);
                }
                break;
            }
            case 0x00FC:
                // SstParts also moves the record walk past the CONTINUE records, so the loop goes
                // on behind the whole string table.
                SharedStringReader(SstParts(record, records)).Read(strings_);
                break;
            case 0x041E: {
                const unsigned id = in.U16();
                // Only the answer whether the format shows a date is kept, not the format code
                // itself.
                dateFormats.insert(id, IsDateFormatCode(UnicodeString(in)));
                break;
            }
            case 0x00E0: {
                in.U16();
                const unsigned id = in.U16();
                // XF records have no number of their own: cells refer to them by position, so each
                // one must add an entry. A format defined in the workbook takes precedence over
                // the built-in meaning of its id, and it has to come before the XF record to be
                // found.
                dateXf_.push_back(dateFormats.contains(id) ? dateFormats.value(id)
                                                           : IsBuiltInDateFormat(int(id)));
                break;
            }
            case 0x0022:
                date1904_ = in.U16() == 1;
                break;
            }
        }
    }

    // The SST record's body and those of the CONTINUE records after it.
    static std::vector<QByteArrayView> SstParts(const Record& sst, Records& records) {
        std::vector<QByteArrayView> parts{sst.body};
        // Peeking first leaves the record after the last CONTINUE for the caller's loop.
        for (Record next; records.Peek() == 0x003C && records.Next(next);)
            parts.push_back(next.body);
        return parts;
    }

    TSheetCells& Sheet(int sheet) {
        if (sheet < 0 || sheet >= names_.size())
            throw EWorkbookError(MessageText(TMsg::NoSuchSheet).arg(sheet + 1));
        auto found = sheets_.find(sheet);
        // The sheet is read before the map is changed, so a damaged sheet throws without leaving
        // an entry behind.
        if (found == sheets_.end())
            found = sheets_.emplace(sheet, ReadSheet(offsets_[size_t(sheet)])).first;
        return *found->second;
    }

    QString NumberCell(double value, unsigned xf) const {
        // A format index beyond the known XF records is not an error; the number is then shown
        // plainly.
        return xf < dateXf_.size() && dateXf_[xf] ? SerialDateText(value, date1904_) : NumberText(value);
    }

    std::unique_ptr<TSheetCells> ReadSheet(uint32_t offset) const {
        // The cells keep a pointer to strings_, so the pool must stay in place as long as the
        // sheets do.
        auto sheet = std::make_unique<TSheetCells>(&strings_);
        // A cell takes at least six bytes of a record (in a row of RK numbers).
        sheet->Reserve((stream_.size() - qsizetype(offset)) / 6);
        TSheetCells& cells = *sheet;
        Records records(stream_, qsizetype(offset));
        // The cell of a formula whose text result is still to come; -1 means that none is pending.
        int formulaRow = -1, formulaColumn = -1;
        for (Record record; records.Next(record);) {
            Reader in(record.body);
            // A formula's text result is not in the formula record but in a STRING record after
            // it. Other records may stand between the two, as they leave the remembered cell
            // alone.
            if (record.type == 0x0207 && formulaRow >= 0) {
                cells.Set(formulaRow, formulaColumn, UnicodeString(in));
                formulaRow = -1;
                continue;
            }
            // Handled before the common path because this record carries a format index for each
            // number, not one for the whole record.
            if (record.type == 0x00BD) {
                ReadMulRk(in, cells);
                continue;
            }
            if (!IsCell(record.type))
                continue;
            // The cell records accepted by IsCell all begin with row, column and format index, so
            // these are read once and the reader is left at the value.
            const int row = int(in.U16()), column = int(in.U16());
            const unsigned xf = in.U16();
            if (record.type == 0x0006 && FormulaIsString(record.body)) {
                formulaRow = row;
                formulaColumn = column;
                continue;
            }
            if (record.type == 0x00FD)
                cells.SetShared(row, column, SharedIndex(in.U32()));
            else
                cells.Set(row, column, CellValue(record.type, in, xf));
        }
        return sheet;
    }

    // The string pool does not check its index, so one from the file has to pass here first.
    uint32_t SharedIndex(uint32_t index) const {
        if (index >= uint32_t(strings_.Size()))
            throw EWorkbookError(
                QStringLiteral("A cell refers to shared string %1, which the workbook lacks").arg(index));
        return index;
    }

    static bool IsCell(unsigned type) {
        return type == 0x00FD || type == 0x0204 || type == 0x00D6 || type == 0x0203 || type == 0x027E ||
               type == 0x0205 || type == 0x0006;
    }

    static bool FormulaIsString(QByteArrayView body) {
        // The 8-byte result starts at byte 6 of the body. FF FF in its last two bytes means that
        // it is not a number, and a first byte of 0 that it is text.
        return body.size() >= 14 && uint8_t(body[12]) == 0xFF && uint8_t(body[13]) == 0xFF && body[6] == 0;
    }

    QString CellValue(unsigned type, Reader& in, unsigned xf) const {
        switch (type) {
        case 0x0204:
        case 0x00D6:
            return UnicodeString(in);
        case 0x0203:
            return NumberCell(in.F64(), xf);
        case 0x027E:
            return NumberCell(RkValue(in.U32()), xf);
        case 0x0205: {
            // The value comes before the flag that tells whether it is an error code or a boolean,
            // so both bytes are read before deciding.
            const unsigned value = in.U8();
            if (in.U8())
                return ErrorText(value);
            return value ? QStringLiteral("True") : QStringLiteral("False");
        }
        default:
            return FormulaValue(in, xf);
        }
    }

    QString FormulaValue(Reader& in, unsigned xf) const {
        const QByteArray bytes = [&] {
            QByteArray b;
            for (int i = 0; i < 8; ++i)
                b += char(in.U8());
            return b;
        }();
        // The same FF FF mark as in FormulaIsString; without it the eight bytes are an ordinary
        // double.
        if (uint8_t(bytes[6]) != 0xFF || uint8_t(bytes[7]) != 0xFF) {
            Reader number(bytes);
            return NumberCell(number.F64(), xf);
        }
        switch (bytes[0]) {
        case 1:
            return bytes[2] ? QStringLiteral("True") : QStringLiteral("False");
        case 2:
            return ErrorText(uint8_t(bytes[2]));
        // Text results were taken out by ReadSheet, so what is left here has nothing to show. The
        // empty text makes Set store no cell.
        default:
            return QString();
        }
    }

    void ReadMulRk(Reader& in, TSheetCells& cells) const {
        const int row = int(in.U16());
        int column = int(in.U16());
        // The last two bytes repeat the last column and are no number. With three numbers, 3 * 6 +
        // 2 = 20 bytes follow the first column, and the loop stops when 2 are left.
        while (in.Left() > 2) {
            const unsigned xf = in.U16();
            cells.Set(row, column++, NumberCell(RkValue(in.U32()), xf));
        }
    }

    // Kept for the life of the workbook, since sheets are read from it on demand.
    QByteArray stream_;
    QStringList names_;
    std::vector<uint32_t> offsets_;
    TStringPool strings_;
    std::vector<bool> dateXf_;
    bool date1904_ = false;
    // Sheets read so far, by sheet number. The unique_ptr keeps their addresses stable.
    std::map<int, std::unique_ptr<TSheetCells>> sheets_;
};

} // namespace

std::unique_ptr<TWorkbookReader> OpenXlsWorkbook(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(MessageText(TMsg::CannotOpenWorkbook).arg(file.errorString()));
    // An .xls file is read whole; one past a data table's bytes holds more than the table could.
    if (file.size() > TTableBounds::kMaxBytes)
        throw EWorkbookError(MessageText(TMsg::XlsTooLarge).arg(TTableBounds::kMaxBytes >> 20));
    // The constructor reads the globals, so damage there is reported on opening; damage within a
    // sheet shows only when that sheet is first used.
    return std::make_unique<TXlsWorkbook>(file.readAll());
}

} // namespace zentrik
