#pragma once

#include "platform/table_bounds.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace zentrik {

// Field types of the in-memory table with their codes in the table stream.
enum class TFieldType : int16_t { ftInteger = 3, ftWideString = 20 };

struct TMemField {
    QString Name;
    TFieldType Type = TFieldType::ftWideString;
    // Characters of a text field, 4 for an integer field.
    int32_t Size = 0;
};

// An in-memory table of rows with a current-row cursor, an edit buffer and hooks, which reads and
// writes its own binary stream ("Ver", version 1.91, field definitions, records). A value is an
// invalid QVariant when the field is empty, an int for integer fields and a QString for texts.
class TMemTable {
public:
    using Row = std::vector<QVariant>;
    // The stored rows: each row's values one after the other in the stream's own layout for this
    // table's fields, all in one buffer. A value is decoded when it is read, so loading and saving
    // a table copy bytes rather than make an object per cell. The buffer starts with the stream's
    // header, so a table whose rows stand in order is its own stream and saves without a copy.
    struct Rows {
        struct Span {
            qsizetype offset;
            qsizetype size;
        };
        QByteArray data;
        std::vector<Span> spans;
        // Bytes of data no span refers to any more (rows edited to another size or deleted).
        qsizetype unused = 0;
    };

    enum class TState { dsBrowse, dsInsert, dsEdit };

    void AddField(const QString& name, TFieldType type, int32_t size);
    const std::vector<TMemField>& Fields() const { return fields_; }
    // The field of that name ignoring case, or -1.
    int FieldIndex(const QString& name) const;

    int RecordCount() const { return int(rows_.spans.size()); }
    // 1-based number of the current row; 0 when the table is empty.
    int RecNo() const { return current_ + 1; }
    // Moving posts a pending edit first. A number outside 1..RecordCount leaves the cursor where
    // it is.
    void SetRecNo(int recNo);
    void First() { SetRecNo(1); }
    // Moves one row on; at the last row the cursor stays and Eof turns true, so a reader can tell
    // that the last row was passed, not just reached. Any other move clears it.
    void Next();
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return rows_.spans.empty(); }
    TState State() const { return state_; }

    // A value of a row (0-based) or of the current row; the edit buffer while editing.
    QVariant Value(int row, int field) const;
    QVariant FieldValue(const QString& name) const;
    // Sets a value in the edit buffer; throws outside an edit.
    void SetFieldValue(const QString& name, const QVariant& value);
    // The same by field index, for bulk work that looked the fields up once.
    void SetFieldValue(int field, QVariant value);

    // Starts a new empty row after the current one (AfterInsert runs), or an edit of the current
    // row. Post runs BeforePost (which may throw to refuse the row) and stores the buffer; it
    // throws, keeping the buffer, when the row would take the table past the bounds of
    // TTableBounds (a new row past kMaxAppendBytes), so no table grows beyond what its label file
    // can hold. Cancel drops it.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    // Deletes the current row; the next one (or the new last one) becomes current.
    void Delete();
    // Posts a pending edit, then moves to the first row whose field equals the value, ignoring
    // case when asked.
    bool Locate(const QString& fieldName, const QString& value, bool ignoreCase);
    // Drops every row (the table is closed and opened empty).
    void EmptyTable();

    QByteArray SaveToStream() const;
    // The size of the stream SaveToStream writes.
    qsizetype StreamSize() const { return headerSize_ + rows_.data.size() - rows_.unused; }
    // Throws when the table is past the bounds of TTableBounds, which a load reads back.
    void CheckBounds() const;
    // Reads a stream into rows of this table's fields without touching the table, so a caller can
    // check everything before it commits. Throws EConvertError "Invalid stream format", and for a
    // stream past the bounds of TTableBounds (a few kilobytes of packed empty rows must not take
    // gigabytes).
    Rows ParseStream(const QByteArray& bytes) const;
    // Replaces every row; the cursor goes to the first row.
    void ReplaceRows(Rows rows);
    // Hands every row over and leaves the table empty, so rows move between tables uncopied.
    Rows TakeRows();
    void LoadFromStream(const QByteArray& bytes) { ReplaceRows(ParseStream(bytes)); }

    // Counts the changes of the fields and rows (not of the cursor), so a holder of the table can
    // tell whether it was changed since it last looked without comparing its rows.
    uint64_t ContentVersion() const { return version_; }

    std::function<void(TMemTable&)> BeforePost;
    std::function<void(TMemTable&)> AfterInsert;
    std::function<void(TMemTable&)> AfterScroll;

private:
    int RequireField(const QString& name) const;
    void MoveTo(int index);
    QByteArray StreamHeader() const;
    Rows EmptyRows() const;
    // Whether the buffer holds exactly the header and then every row in order.
    bool StoredAsStream(const QByteArray& header) const;
    Row DecodeRow(int row) const;
    QByteArray EncodeRow(const Row& row) const;
    void StoreRow(int row, const QByteArray& bytes);
    void Compact();

    std::vector<TMemField> fields_;
    qsizetype headerSize_ = 0;
    Rows rows_;
    int current_ = -1;
    bool eof_ = false;
    uint64_t version_ = 0;
    TState state_ = TState::dsBrowse;
    Row buffer_;
};

} // namespace zentrik
