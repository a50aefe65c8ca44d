/*
 * Keeps a table's rows encoded in the same byte layout as its saved stream. rows_.data holds the
 * header followed by the rows, rows_.spans tells where each row lies, and rows_.unused counts the
 * bytes that belong to no row, the header among them. Append and Edit fill buffer_ with decoded
 * values, SetFieldValue changes them, and Post encodes them back. Next, SetRecNo and Locate post a
 * pending row first, whereas Delete, TakeRows and ReplaceRows drop it. ParseStream checks a stream
 * and returns its rows without touching the table; ReplaceRows installs rows. version_ rises
 * whenever stored rows or fields change.
 */
#include "platform/mem_table.h"

#include "platform/exception.h"
#include "platform/message_texts.h"
#include "platform/table_bounds.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace zentrik {

namespace {

constexpr char kSignature[] = {'V', 'e', 'r'};
// Written to the header but not compared on reading; ParseStream steps over it.
constexpr double kVersion = 1.91;
// Without the terminating zero, so a stored name length may be up to 256.
constexpr int kMaxNameBytes = 255;

[[noreturn]] void InvalidStream() {
    throw EConvertError(MessageText(TMsg::TableStreamDamaged));
}

[[noreturn]] void TooManyRows(size_t fields) {
    throw EConvertError(
        MessageText(TMsg::TableRowsBound).arg(TTableBounds::MaxRows(qsizetype(fields))).arg(fields));
}

// The message gives the bound in MiB: 67108864 >> 20 is 64.
[[noreturn]] void TooManyBytes(qsizetype bound = TTableBounds::kMaxBytes) {
    throw EConvertError(MessageText(TMsg::TableBytesBound).arg(bound >> 20));
}

// Reads little-endian values and refuses to go past the end of the bytes.
class StreamReader {
public:
    // Keeps a pointer into the bytes, not a copy, so the array must outlive the reader and stay
    // unmodified.
    explicit StreamReader(const QByteArray& bytes) : data_(bytes.constData()), left_(bytes.size()) {}

    qsizetype Left() const { return left_; }
    const char* Here() const { return data_; }
    bool StartsWith(const char* text, qsizetype n) const {
        return left_ >= n && std::memcmp(data_, text, n) == 0;
    }
    // Every read that advances goes through here, so this one check guards them all. Comparing n
    // with left_ before moving the pointer keeps it within the array.
    const char* Take(qsizetype n) {
        if (n < 0 || n > left_)
            InvalidStream();
        const char* p = data_;
        data_ += n;
        left_ -= n;
        return p;
    }
    uint8_t Byte() { return uint8_t(*Take(1)); }
    int16_t Int16() { return qFromLittleEndian<int16_t>(Take(2)); }
    int32_t Int32() { return qFromLittleEndian<int32_t>(Take(4)); }
    double Double() { return qFromLittleEndian<double>(Take(8)); }

private:
    const char* data_;
    qsizetype left_;
};

class StreamWriter {
public:
    explicit StreamWriter(QByteArray& out) : out_(out) {}
    void Bytes(const char* p, qsizetype n) { out_.append(p, n); }
    void Byte(uint8_t v) { out_.append(char(v)); }
    template <typename T> void Number(T v) {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        out_.append(buf, qsizetype(sizeof(T)));
    }

private:
    QByteArray& out_;
};

// A field definition of a stream and the table field it fills (-1: none, values skipped).
struct StreamField {
    TFieldType type;
    // An index into the table's fields, which may differ from the definition's position in the
    // stream.
    int target;
};

// Size, type, name length and at least the name's terminating zero: 9 bytes.
constexpr qsizetype kMinDefinitionBytes = 4 + 2 + 2 + 1;

std::vector<StreamField> ReadDefinitions(StreamReader& in, const TMemTable& table) {
    const int32_t count = in.Int32();
    // A count that the remaining bytes cannot hold is refused before anything is reserved for it:
    // 90 bytes left allow at most 10 definitions.
    if (count < 0 || count > in.Left() / kMinDefinitionBytes)
        InvalidStream();
    if (count > TTableBounds::kMaxFields)
        throw EConvertError(MessageText(TMsg::TableFieldsBound).arg(TTableBounds::kMaxFields));
    std::vector<StreamField> defs;
    defs.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // The declared field size is skipped; values are read by type alone.
        in.Int32();
        const int16_t type = in.Int16();
        const int16_t nameLength = in.Int16();
        if (nameLength < 1 || nameLength - 1 > kMaxNameBytes)
            InvalidStream();
        const char* name = in.Take(nameLength);
        if (type != int16_t(TFieldType::ftInteger) && type != int16_t(TFieldType::ftWideString))
            InvalidStream();
        // The stored length includes the terminating zero, so the name ends at the first zero byte
        // within it. The lookup ignores case.
        const QString fieldName = QString::fromLocal8Bit(name, qstrnlen(name, size_t(nameLength)));
        defs.push_back({TFieldType(type), table.FieldIndex(fieldName)});
    }
    return defs;
}

// The bytes of the value at the reader, checked against the end of the stream.
qsizetype SkipValue(StreamReader& in, TFieldType type) {
    const qsizetype before = in.Left();
    const bool hasValue = in.Byte() != 0;
    // An integer takes its four bytes even when it has no value; a text without a value is the
    // flag byte alone.
    if (type == TFieldType::ftInteger) {
        in.Take(4);
    } else if (hasValue) {
        const int32_t count = in.Int32();
        // Dividing what is left, rather than doubling the count, keeps an excessive count from
        // overflowing.
        if (count < 0 || count > in.Left() / 2)
            InvalidStream();
        in.Take(qsizetype(count) * 2);
    }
    return before - in.Left();
}

// The value stored at p, whose bytes were checked when they were stored.
QVariant DecodeValue(const char* p, TFieldType type) {
    const bool hasValue = *p != 0;
    if (type == TFieldType::ftInteger)
        return hasValue ? QVariant(qFromLittleEndian<int32_t>(p + 1)) : QVariant();
    if (!hasValue)
        return {};
    const int32_t count = qFromLittleEndian<int32_t>(p + 1);
    const char* units = p + 5;
    QString text(count, Qt::Uninitialized);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(text.data(), units, size_t(count) * 2);
    } else {
        for (int32_t i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<char16_t>(units + 2 * i));
    }
    return text;
}

// The size of the stored value at p.
qsizetype StoredSize(const char* p, TFieldType type) {
    if (type == TFieldType::ftInteger)
        return 5;
    return *p == 0 ? 1 : 5 + qsizetype(qFromLittleEndian<int32_t>(p + 1)) * 2;
}

void WriteValue(StreamWriter& out, TFieldType type, const QVariant& value) {
    // The flag follows isValid(), so an empty or null QString inside a valid QVariant is stored as
    // a text of length 0, not as missing.
    out.Byte(value.isValid() ? 1 : 0);
    if (type == TFieldType::ftInteger) {
        // The value is converted only here; one that toInt() cannot convert is stored as 0.
        out.Number<int32_t>(value.isValid() ? value.toInt() : 0);
        return;
    }
    if (!value.isValid())
        return;
    const QString text = value.toString();
    out.Number<int32_t>(int32_t(text.size()));
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        out.Bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        for (QChar c : text)
            out.Number<char16_t>(c.unicode());
    }
}

} // namespace

// Stored rows have no field markers, so they must be decoded with the old field list before it
// grows and encoded again with the new one. The new field has no value in existing rows, which
// adds 5 bytes to each for an integer and 1 for a text.
void TMemTable::AddField(const QString& name, TFieldType type, int32_t size) {
    std::vector<Row> rows;
    rows.reserve(rows_.spans.size());
    for (int i = 0; i < RecordCount(); ++i)
        rows.push_back(DecodeRow(i));
    fields_.push_back({name, type, size});
    headerSize_ = StreamHeader().size();
    Rows stored = EmptyRows();
    for (Row& row : rows) {
        row.resize(fields_.size());
        const QByteArray bytes = EncodeRow(row);
        stored.spans.push_back({stored.data.size(), bytes.size()});
        stored.data += bytes;
    }
    rows_ = std::move(stored);
    ++version_;
    // A row being edited gets a cell for the new field too, since buffer_ is indexed by field.
    if (state_ != TState::dsBrowse)
        buffer_.resize(fields_.size());
}

TMemTable::Row TMemTable::DecodeRow(int row) const {
    Row values;
    values.reserve(fields_.size());
    const char* p = rows_.data.constData() + rows_.spans[size_t(row)].offset;
    for (const TMemField& field : fields_) {
        values.push_back(DecodeValue(p, field.Type));
        p += StoredSize(p, field.Type);
    }
    return values;
}

QByteArray TMemTable::EncodeRow(const Row& row) const {
    QByteArray bytes;
    StreamWriter out(bytes);
    // Cells beyond the end of a short row are written as missing values.
    for (size_t i = 0; i < fields_.size(); ++i)
        WriteValue(out, fields_[i].Type, i < row.size() ? row[i] : QVariant());
    return bytes;
}

// A row of the same size is written over its old bytes; any other goes to the end of the buffer,
// which is compacted once half of it is no longer used.
void TMemTable::StoreRow(int row, const QByteArray& bytes) {
    Rows::Span& span = rows_.spans[size_t(row)];
    if (span.size == bytes.size()) {
        // data() detaches the array first if it is shared, so a stream handed out by SaveToStream
        // keeps its bytes.
        std::memcpy(rows_.data.data() + span.offset, bytes.constData(), size_t(bytes.size()));
        return;
    }
    rows_.unused += span.size;
    span = {rows_.data.size(), bytes.size()};
    rows_.data += bytes;
    // With 100 bytes of which 45 are unused, replacing a 10-byte row by 12 bytes gives 55 unused
    // of 112, just below half; the next row that changes size is likely to compact.
    if (rows_.unused > rows_.data.size() / 2)
        Compact();
}

// Copies the rows in table order behind a fresh header, which also makes StoredAsStream true
// again. All offsets change, so references into rows_.spans do not survive the call.
void TMemTable::Compact() {
    Rows compact = EmptyRows();
    compact.data.reserve(compact.data.size() + rows_.data.size() - rows_.unused);
    for (const Rows::Span& span : rows_.spans) {
        compact.spans.push_back({compact.data.size(), span.size});
        compact.data.append(rows_.data.constData() + span.offset, span.size);
    }
    rows_ = std::move(compact);
}

int TMemTable::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (QString::compare(fields_[i].Name, name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TMemTable::RequireField(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        throw Exception(QStringLiteral("Field \"%1\" not found").arg(name));
    return index;
}

// Does not check the index; -1 means no current row. The handler runs after the position is set,
// so it sees the new row.
void TMemTable::MoveTo(int index) {
    current_ = index;
    eof_ = false;
    if (AfterScroll)
        AfterScroll(*this);
}

void TMemTable::SetRecNo(int recNo) {
    // Posting comes first because it may add a row, and so raise RecordCount. A number out of
    // range then leaves the position alone.
    Post();
    if (recNo >= 1 && recNo <= RecordCount())
        MoveTo(recNo - 1);
}

void TMemTable::Next() {
    Post();
    if (current_ + 1 < RecordCount())
        MoveTo(current_ + 1);
    else
        eof_ = true;
}

QVariant TMemTable::Value(int row, int field) const {
    if (row < 0 || row >= RecordCount() || field < 0 || field >= int(fields_.size()))
        return {};
    const char* p = rows_.data.constData() + rows_.spans[size_t(row)].offset;
    // Texts vary in length, so a field is reached only by stepping over those before it.
    for (int i = 0; i < field; ++i)
        p += StoredSize(p, fields_[size_t(i)].Type);
    return DecodeValue(p, fields_[size_t(field)].Type);
}

QVariant TMemTable::FieldValue(const QString& name) const {
    const int field = RequireField(name);
    // During an edit or insert the pending values are seen, not the stored row.
    if (state_ != TState::dsBrowse)
        return buffer_[size_t(field)];
    return Value(current_, field);
}

void TMemTable::SetFieldValue(const QString& name, const QVariant& value) {
    const int field = RequireField(name);
    if (state_ == TState::dsBrowse)
        throw Exception(QStringLiteral("The table is not in edit or insert mode"));
    buffer_[size_t(field)] = value;
}

void TMemTable::SetFieldValue(int field, QVariant value) {
    if (field < 0 || field >= int(fields_.size()))
        throw Exception(QStringLiteral("Field index %1 out of range").arg(field));
    if (state_ == TState::dsBrowse)
        throw Exception(QStringLiteral("The table is not in edit or insert mode"));
    buffer_[size_t(field)] = std::move(value);
}

void TMemTable::Append() {
    if (state_ != TState::dsBrowse)
        Post();
    // Every field starts without a value; the state is set before AfterInsert so that its handler
    // can fill in defaults with SetFieldValue.
    buffer_.assign(fields_.size(), QVariant());
    state_ = TState::dsInsert;
    if (AfterInsert)
        AfterInsert(*this);
}

// Does nothing without a current row or while a row is already pending, so a second call keeps the
// changes made so far.
void TMemTable::Edit() {
    if (state_ != TState::dsBrowse || current_ < 0)
        return;
    buffer_ = DecodeRow(current_);
    state_ = TState::dsEdit;
}

void TMemTable::Post() {
    if (state_ == TState::dsBrowse)
        return;
    // Runs before encoding, so changes the handler makes to the pending values are stored as well.
    if (BeforePost)
        BeforePost(*this);
    const QByteArray bytes = EncodeRow(buffer_);
    const bool inserting = state_ == TState::dsInsert;
    // Both limits are tested before anything is changed, so when one throws, the pending row and
    // the state are kept.
    if (inserting && RecordCount() >= TTableBounds::MaxRows(qsizetype(fields_.size())))
        TooManyRows(fields_.size());
    // An edited row frees its old bytes: replacing 20 bytes by 30 counts as 10 more.
    const qsizetype replaced = inserting ? 0 : rows_.spans[size_t(current_)].size;
    const qsizetype bound = inserting ? TTableBounds::kMaxAppendBytes : TTableBounds::kMaxBytes;
    if (StreamSize() - replaced + bytes.size() > bound)
        TooManyBytes(bound);
    ++version_;
    if (inserting) {
        // A table that was emptied has no bytes at all. The header goes in first and counts as
        // unused, as in EmptyRows, so that the buffer again reads as a stream.
        if (rows_.data.isEmpty()) {
            rows_.data = StreamHeader();
            rows_.unused += rows_.data.size();
        }
        rows_.spans.push_back({rows_.data.size(), bytes.size()});
        rows_.data += bytes;
        // Back to browsing before MoveTo, so that an AfterScroll handler reads the stored row and
        // not buffer_.
        state_ = TState::dsBrowse;
        MoveTo(RecordCount() - 1);
    } else {
        StoreRow(current_, bytes);
        state_ = TState::dsBrowse;
    }
    buffer_.clear();
}

void TMemTable::Cancel() {
    state_ = TState::dsBrowse;
    buffer_.clear();
}

void TMemTable::Delete() {
    Cancel();
    if (current_ < 0)
        return;
    // The bytes stay in the buffer and are only counted as unused; StoreRow or SaveToStream leaves
    // them out later.
    rows_.unused += rows_.spans[size_t(current_)].size;
    rows_.spans.erase(rows_.spans.begin() + current_);
    ++version_;
    // The next row moves up into the same index. Deleting the last of three rows goes to min(2, 1)
    // = 1, and deleting the only row gives -1.
    MoveTo(std::min(current_, RecordCount() - 1));
}

// Searches from the first row and compares as text, so an integer matches its decimal digits.
// Missing values do not match, and without a match the position stays.
bool TMemTable::Locate(const QString& fieldName, const QString& value, bool ignoreCase) {
    const int field = RequireField(fieldName);
    Post();
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < RecordCount(); ++i) {
        const QVariant v = Value(i, field);
        if (v.isValid() && QString::compare(v.toString(), value, cs) == 0) {
            MoveTo(i);
            return true;
        }
    }
    return false;
}

TMemTable::Rows TMemTable::TakeRows() {
    Cancel();
    Rows rows = std::move(rows_);
    // Resets the counters that moving may leave behind, along with the position and version. The
    // rows returned can be decoded only with the same field list.
    ReplaceRows({});
    return rows;
}

void TMemTable::EmptyTable() {
    ReplaceRows({});
}

QByteArray TMemTable::StreamHeader() const {
    QByteArray bytes;
    StreamWriter out(bytes);
    out.Bytes(kSignature, sizeof kSignature);
    out.Number<double>(kVersion);
    out.Number<int32_t>(int32_t(fields_.size()));
    for (const TMemField& f : fields_) {
        const QByteArray name = f.Name.toLocal8Bit();
        out.Number<int32_t>(f.Size);
        out.Number<int16_t>(int16_t(f.Type));
        out.Number<int16_t>(int16_t(name.size() + 1));
        // One byte more than the name takes in its terminating zero: a field "ID" is defined in 4
        // + 2 + 2 + 3 = 11 bytes.
        out.Bytes(name.constData(), name.size() + 1);
    }
    return bytes;
}

TMemTable::Rows TMemTable::EmptyRows() const {
    Rows rows;
    rows.data = StreamHeader();
    rows.unused = rows.data.size();
    return rows;
}

// True when the header matches byte for byte and the rows follow it in table order without gaps. A
// deleted row, a row moved to the end by StoreRow or a header of the older layout makes it false.
bool TMemTable::StoredAsStream(const QByteArray& header) const {
    if (!rows_.data.startsWith(header))
        return false;
    qsizetype end = header.size();
    for (const Rows::Span& span : rows_.spans) {
        if (span.offset != end)
            return false;
        end += span.size;
    }
    return end == rows_.data.size();
}

// A pending row is not included until it is posted. When the buffer already is the stream, it is
// returned shared, without copying.
QByteArray TMemTable::SaveToStream() const {
    QByteArray bytes = StreamHeader();
    if (StoredAsStream(bytes))
        return rows_.data;
    bytes.reserve(bytes.size() + rows_.data.size() - rows_.unused);
    for (const Rows::Span& span : rows_.spans)
        bytes.append(rows_.data.constData() + span.offset, span.size);
    return bytes;
}

TMemTable::Rows TMemTable::ParseStream(const QByteArray& bytes) const {
    if (bytes.size() > TTableBounds::kMaxBytes)
        TooManyBytes();
    StreamReader in(bytes);
    // A stream without the signature is the older layout, which starts at the field count.
    if (in.StartsWith(kSignature, sizeof kSignature)) {
        in.Take(sizeof kSignature);
        in.Double();
    }
    const std::vector<StreamField> defs = ReadDefinitions(in, *this);
    // Without fields a row takes no bytes, so the loop below would never reach the end.
    if (defs.empty() && in.Left() > 0)
        InvalidStream();
    // Each definition must fill the field at its own position with the same type. The field's
    // index comes from its address within fields_; declared sizes do not matter.
    const bool sameLayout =
        defs.size() == fields_.size() && std::equal(defs.begin(), defs.end(), fields_.begin(),
                                                    [&](const StreamField& def, const TMemField& field) {
                                                        return def.target == int(&field - fields_.data()) &&
                                                               def.type == field.Type;
                                                    });
    Rows rows = EmptyRows();
    const size_t maxRows = size_t(TTableBounds::MaxRows(qsizetype(fields_.size())));
    // A stream of this table's own layout is kept as it is: the rows are where they stand in it.
    if (sameLayout) {
        rows.data = bytes;
        // Starts with everything unused and subtracts each row, which leaves just the header's
        // size.
        rows.unused = bytes.size();
    }
    while (in.Left() > 0) {
        // A row of empty values takes a byte per field in the stream but a cell per field here.
        if (rows.spans.size() >= maxRows)
            TooManyRows(fields_.size());
        const char* start = in.Here();
        if (sameLayout) {
            qsizetype size = 0;
            for (const StreamField& def : defs)
                size += SkipValue(in, def.type);
            rows.spans.push_back({start - bytes.constData(), size});
            rows.unused -= size;
            continue;
        }
        // Fields that the stream lacks, or holds with another type, stay without a value.
        Row row(fields_.size());
        for (const StreamField& def : defs) {
            const char* value = in.Here();
            SkipValue(in, def.type);
            if (def.target >= 0 && fields_[size_t(def.target)].Type == def.type)
                row[size_t(def.target)] = DecodeValue(value, def.type);
        }
        const QByteArray encoded = EncodeRow(row);
        // Rows of another layout may grow as they take this table's: what loads must save again.
        if (rows.data.size() - rows.unused + encoded.size() > TTableBounds::kMaxBytes - headerSize_)
            TooManyBytes();
        rows.spans.push_back({rows.data.size(), encoded.size()});
        rows.data += encoded;
    }
    if (rows.spans.empty())
        return {};
    return rows;
}

// A table exactly at a limit passes here, while Post refuses an insert once RecordCount has
// reached MaxRows.
void TMemTable::CheckBounds() const {
    if (RecordCount() > TTableBounds::MaxRows(qsizetype(fields_.size())))
        TooManyRows(fields_.size());
    if (StreamSize() > TTableBounds::kMaxBytes)
        TooManyBytes();
}

// Does not check the rows, which must be encoded for this table's fields, as those from
// ParseStream are. The first row becomes current, or none if there are no rows.
void TMemTable::ReplaceRows(Rows rows) {
    Cancel();
    rows_ = std::move(rows);
    ++version_;
    MoveTo(rows_.spans.empty() ? -1 : 0);
}

} // namespace zentrik
