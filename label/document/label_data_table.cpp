/*
 * Builds the table of imported rows, turns it into text and back, and carries print marks from one
 * copy of it to another. The carrying reduces each printed source row to a text key of its record
 * fields, queues the row numbers under that key, then walks the target rows and draws from the
 * queues. It moves the target's cursor to write, so scroll events are held back and the position
 * is put back at the end.
 */
#include "label/document/label_data_table.h"

#include "label/foundation/file_routines.h"

#include <QHash>
#include <deque>
#include <utility>

namespace zentrik {

namespace {

const QString kPrintCount = QStringLiteral("print_cnt");
const QString kPrintTime = QStringLiteral("print_time");

// The fields of a row that say which record it is: all but its print marks.
std::vector<int> RecordFields(const TMemTable& table) {
    std::vector<int> fields;
    for (size_t i = 0; i < table.Fields().size(); ++i) {
        const QString& name = table.Fields()[i].Name;
        if (name != kPrintCount && name != kPrintTime)
            fields.push_back(int(i));
    }
    return fields;
}

// A row's record fields as one text that tells an empty field from an empty text.
QString RecordKey(const TMemTable& table, int row, const std::vector<int>& fields) {
    QString key;
    for (const int field : fields) {
        const QVariant value = table.Value(row, field);
        if (!value.isValid()) {
            key += QLatin1Char('-');
            continue;
        }
        const QString text = value.toString();
        // The length in front keeps neighbouring fields apart: "ab", "c" gives 2:ab1:c while "a",
        // "bc" gives 1:a2:bc. An empty text gives 0: and so differs from the dash of an unset
        // field.
        key += QString::number(text.size()) + QLatin1Char(':') + text;
    }
    return key;
}

// Moving through the rows to mark them is no move of the user's: nobody hears of it.
class TQuietScroll {
public:
    explicit TQuietScroll(TMemTable& table)
        : table_(table), afterScroll_(std::exchange(table.AfterScroll, nullptr)) {}
    ~TQuietScroll() { table_.AfterScroll = std::move(afterScroll_); }
    // A copy's destructor would put the handler back too, while the original still keeps the table
    // quiet.
    TQuietScroll(const TQuietScroll&) = delete;
    TQuietScroll& operator=(const TQuietScroll&) = delete;

private:
    TMemTable& table_;
    std::function<void(TMemTable&)> afterScroll_;
};

} // namespace

std::shared_ptr<TMemTable> NewLabelDataTable() {
    auto table = std::make_shared<TMemTable>();
    table->AddField(QStringLiteral("id"), TFieldType::ftInteger, 4);
    for (const QString& name : DataFieldNames())
        table->AddField(name, TFieldType::ftWideString, 100);
    // These two names must equal kPrintCount and kPrintTime, or RecordFields would take the marks
    // for part of the record.
    table->AddField(QStringLiteral("print_cnt"), TFieldType::ftInteger, 4);
    table->AddField(QStringLiteral("print_time"), TFieldType::ftWideString, 30);
    return table;
}

QStringList DataFieldNames() {
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("field%1").arg(i);
    return names;
}

QByteArray SaveTableToText(const TMemTable& table) {
    table.CheckBounds();
    return PackToAscii(table.SaveToStream());
}

void LoadTableFromText(TMemTable& table, const QString& text) {
    // The text is parsed in full before ReplaceRows is entered, so a throw on the way cannot leave
    // a half-filled table.
    table.ReplaceRows(text.isEmpty() ? TMemTable::Rows() : table.ParseStream(UnpackText(text)));
}

void RestoreCursor(TMemTable& table, int recNo, bool usedUp) {
    table.SetRecNo(recNo);
    // Stepping on from the last row is what makes the table used up again. With row 3 of 5 the
    // flag is ignored, since Next would merely land on row 4.
    if (usedUp && table.RecNo() == table.RecordCount())
        table.Next();
}

void TakePrintMarks(TMemTable& target, const TMemTable& source) {
    const int count = source.FieldIndex(kPrintCount);
    const int time = source.FieldIndex(kPrintTime);
    // Indexes found in source are used on target as well, which holds because both have the same
    // field order.
    const std::vector<int> fields = RecordFields(source);
    QHash<QString, std::deque<int>> printed;
    for (int row = 0; row < source.RecordCount(); ++row)
        if (source.Value(row, count).toInt() > 0)
            printed[RecordKey(source, row, fields)].push_back(row);
    if (printed.isEmpty())
        return;
    const int recNo = target.RecNo();
    // Taken along with RecNo, which is the same on the last row and past it.
    const bool usedUp = target.Eof();
    const TQuietScroll quiet(target);
    for (int row = 0; row < target.RecordCount(); ++row) {
        const auto found = printed.find(RecordKey(target, row, fields));
        if (found == printed.end() || found->empty())
            continue;
        const int from = found->front();
        // A source row is spent even when its count is not higher. With equal rows counting 3 and
        // 1 in source, 1 and 2 in target, the first becomes 3 and the second keeps 2.
        found->pop_front();
        if (source.Value(from, count).toInt() <= target.Value(row, count).toInt())
            continue;
        target.SetRecNo(row + 1);
        target.Edit();
        target.SetFieldValue(count, source.Value(from, count));
        target.SetFieldValue(time, source.Value(from, time));
        target.Post();
    }
    RestoreCursor(target, recNo, usedUp);
}

} // namespace zentrik
