/*
 * Checks the binary stream of the in-memory table, its row bound, its editing calls and the
 * packing of bytes as text. The stream tests build the expected bytes with an independent writer,
 * then compare them with what the table saves or hand them to the table to load. A stream holds an
 * optional signature with a version, a field count, the field definitions and then the records up
 * to the end of the data, with no record count. Most edits follow one path: choose a row, call
 * Edit or Append, set fields, then Post or Cancel.
 */
#include "label/document/label_data_table.h"
#include "label/english_texts.h"
#include "label/foundation/file_routines.h"
#include "platform/exception.h"
#include "platform/mem_table.h"
#include "platform/table_bounds.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Writes the table stream the way another program would, field by field with QDataStream.
class StrangerStream {
public:
    // Numbers go out in little-endian order whatever the platform, and the version as an
    // eight-byte double.
    StrangerStream() : out_(&bytes_, QIODevice::WriteOnly) {
        out_.setByteOrder(QDataStream::LittleEndian);
        out_.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    StrangerStream& Raw(const char* p, int n) {
        out_.writeRawData(p, n);
        return *this;
    }
    // The signature takes 11 bytes: three letters without a terminating zero, then the double.
    StrangerStream& Header(double version = 1.91) {
        Raw("Ver", 3);
        out_ << version;
        return *this;
    }
    StrangerStream& I32(qint32 v) {
        out_ << v;
        return *this;
    }
    StrangerStream& I16(qint16 v) {
        out_ << v;
        return *this;
    }
    StrangerStream& Byte(quint8 v) {
        out_ << v;
        return *this;
    }
    // The stored name length counts the terminating zero, which is written too. For "id" that is 4
    // + 2 + 2 + 3 = 11 bytes.
    StrangerStream& Def(const char* name, qint32 size, qint16 type) {
        const int n = int(qstrlen(name)) + 1;
        I32(size).I16(type).I16(qint16(n));
        return Raw(name, n);
    }
    // The definitions of the label data table.
    StrangerStream& LabelDefs() {
        // The count of 23 is id, the 20 text fields, print_cnt and print_time, and it must match
        // the definitions that follow.
        I32(23).Def("id", 4, 3);
        for (int i = 1; i <= 20; ++i)
            Def(QByteArray("field" + QByteArray::number(i)).constData(), 100, 20);
        return Def("print_cnt", 4, 3).Def("print_time", 30, 20);
    }
    // An integer field always takes five bytes: the flag is followed by the number even when there
    // is no value. A text without a value is the flag byte alone.
    StrangerStream& Int(bool has, qint32 v) { return Byte(has ? 1 : 0).I32(v); }
    // The length counts UTF-16 units, not bytes, and each unit takes two bytes. "Ab中" gives 1 + 4
    // + 6 = 11 bytes.
    StrangerStream& Text(const QString& s) {
        Byte(1).I32(qint32(s.size()));
        for (QChar c : s)
            out_ << quint16(c.unicode());
        return *this;
    }
    StrangerStream& NoText() { return Byte(0); }
    const QByteArray& Bytes() const { return bytes_; }

private:
    // The buffer must be declared before the stream, because the stream is built with its address.
    QByteArray bytes_;
    QDataStream out_;
};

// One record of the label table: id, field1, field2..field20 empty, print_cnt, print_time.
StrangerStream& Record(StrangerStream& s, qint32 id, const QString& field1, bool hasCnt, qint32 cnt,
                       const QString& time) {
    // A null string means a field without a value, while an empty string that is not null is
    // written as a text of length 0. Callers choose between the two with QString() and
    // QStringLiteral("").
    s.Int(true, id);
    if (field1.isNull())
        s.NoText();
    else
        s.Text(field1);
    for (int i = 2; i <= 20; ++i)
        s.NoText();
    s.Int(hasCnt, cnt);
    return time.isNull() ? s.NoText() : s.Text(time);
}

// Null texts are not set at all, so those fields keep no value. The count is always set, and an
// invalid QVariant there means no value.
void AppendRow(TMemTable& t, int id, const QString& field1, const QVariant& cnt, const QString& time) {
    t.Append();
    t.SetFieldValue("id", id);
    if (!field1.isNull())
        t.SetFieldValue("field1", field1);
    t.SetFieldValue("print_cnt", cnt);
    if (!time.isNull())
        t.SetFieldValue("print_time", time);
    t.Post();
}

} // namespace

TEST(MemTableStream, HeaderOfTheLabelTableIs374Bytes) {
    auto table = NewLabelDataTable();
    StrangerStream expected;
    expected.Header().LabelDefs();
    // The sum is 11 for the signature, 4 for the count, 11 for id, 9 x 15 for field1 to field9, 11
    // x 16 for field10 to field20, 18 for print_cnt and 19 for print_time.
    EXPECT_EQ(expected.Bytes().size(), 374);
    EXPECT_EQ(table->SaveToStream(), expected.Bytes());
}

TEST(MemTableStream, RecordsMatchTheExpectedBytes) {
    auto table = NewLabelDataTable();
    // The invalid count must come out as flag 0 followed by a zero number, as the stranger writes
    // it below.
    AppendRow(*table, 7, QStringLiteral("Ab中"), QVariant(), QStringLiteral("2026-01-02 03:04:05"));
    AppendRow(*table, 8, QString(), 3, QString());
    StrangerStream expected;
    expected.Header().LabelDefs();
    Record(expected, 7, QStringLiteral("Ab中"), false, 0, QStringLiteral("2026-01-02 03:04:05"));
    Record(expected, 8, QString(), true, 3, QString());
    EXPECT_EQ(table->SaveToStream(), expected.Bytes());
}

TEST(MemTableStream, StrangerStreamLoads) {
    StrangerStream s;
    s.Header().LabelDefs();
    Record(s, 1, QStringLiteral("first"), true, 2, QString());
    Record(s, 2, QStringLiteral(""), false, 0, QStringLiteral("t"));
    auto table = NewLabelDataTable();
    table->LoadFromStream(s.Bytes());
    ASSERT_EQ(table->RecordCount(), 2);
    // Loading leaves the first row current. RecNo counts from 1, while the row and column indexes
    // of Value count from 0.
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(table->Value(0, 0), QVariant(1));
    EXPECT_EQ(table->Value(0, 1), QVariant(QStringLiteral("first")));
    // Column 21 is print_cnt and column 22 is print_time, after id at 0 and the 20 text fields.
    EXPECT_EQ(table->Value(0, 21), QVariant(2));
    EXPECT_FALSE(table->Value(0, 22).isValid());
    // An empty text that has a value stays a value, unlike an empty field.
    EXPECT_TRUE(table->Value(1, 1).isValid());
    EXPECT_FALSE(table->Value(1, 21).isValid());
    EXPECT_EQ(table->SaveToStream(), s.Bytes());
}

// Rows live in the loaded stream's bytes: edits of the same length, longer and shorter ones, deletes
// and many rewrites (which compact the rows) must save exactly what a stranger writes, and must
// not touch the stream they were loaded from.
TEST(MemTableStream, EditedRowsSaveAsAStrangerWritesThem) {
    StrangerStream s;
    s.Header().LabelDefs();
    Record(s, 1, QStringLiteral("one"), true, 0, QStringLiteral("t1"));
    Record(s, 2, QStringLiteral("two"), true, 0, QString());
    Record(s, 3, QStringLiteral("three"), false, 0, QString());
    const QByteArray loaded = s.Bytes();
    auto table = NewLabelDataTable();
    table->LoadFromStream(loaded);
    // Each call is a full cycle of choosing the row, editing and posting, so every change reaches
    // the stored rows separately.
    const auto edit = [&](int recNo, const char* field, const QVariant& value) {
        table->SetRecNo(recNo);
        table->Edit();
        table->SetFieldValue(field, value);
        table->Post();
    };
    // This text has the length of the old one, while the next edit makes the first row longer than
    // the space it was loaded into.
    edit(2, "field1", QStringLiteral("TWO"));
    edit(1, "field1", QStringLiteral("a longer text"));
    // The text length cycles through 1, 2 and 3, so the row keeps growing and shrinking. The last
    // round leaves 49 in print_cnt, which the expected record repeats.
    for (int i = 0; i < 50; ++i) {
        edit(1, "print_cnt", i);
        edit(1, "print_time", QString(i % 3 + 1, QChar('x')));
    }
    // An invalid value clears the field, so the record saves only a flag byte for it.
    edit(1, "print_time", QVariant());
    table->SetRecNo(3);
    table->Delete();
    StrangerStream expected;
    expected.Header().LabelDefs();
    Record(expected, 1, QStringLiteral("a longer text"), true, 49, QString());
    Record(expected, 2, QStringLiteral("TWO"), true, 0, QString());
    EXPECT_EQ(table->SaveToStream(), expected.Bytes());
    EXPECT_EQ(loaded, s.Bytes());

    // A new field widens rows that already exist: the old values keep their columns, and the new
    // column 23 has no value in them.
    table->AddField(QStringLiteral("extra"), TFieldType::ftInteger, 4);
    EXPECT_EQ(table->Value(0, 1), QVariant(QStringLiteral("a longer text")));
    EXPECT_EQ(table->Value(1, 21), QVariant(0));
    EXPECT_FALSE(table->Value(1, 23).isValid());
}

// A table whose rows stand in order is saved as its own buffer: every change that leaves a gap,
// moves a row or adds one must still save exactly the stranger's bytes, and a saved stream must
// not change with later edits of the table.
TEST(MemTableStream, TableKeptAsItsStreamSavesEveryChange) {
    StrangerStream s;
    s.Header().LabelDefs();
    Record(s, 1, QStringLiteral("one"), true, 0, QString());
    Record(s, 2, QStringLiteral("two"), true, 0, QString());
    Record(s, 3, QStringLiteral("three"), true, 0, QString());
    const auto edit = [](TMemTable& t, int recNo, const QVariant& value) {
        t.SetRecNo(recNo);
        t.Edit();
        t.SetFieldValue("field1", value);
        t.Post();
    };
    const auto remove = [](TMemTable& t, int recNo) {
        t.SetRecNo(recNo);
        t.Delete();
    };
    // Each case names a change and the ids and texts that must remain after it, in row order. The
    // expected stream is built from these two lists, so they must have the same length.
    const struct {
        const char* what;
        std::function<void(TMemTable&)> change;
        std::vector<int> ids;
        QStringList texts;
    } cases[] = {
        {"nothing", [](TMemTable&) {}, {1, 2, 3}, {"one", "two", "three"}},
        {"same length", [&](TMemTable& t) { edit(t, 2, "TWO"); }, {1, 2, 3}, {"one", "TWO", "three"}},
        {"longer", [&](TMemTable& t) { edit(t, 1, "eleven"); }, {1, 2, 3}, {"eleven", "two", "three"}},
        {"last deleted", [&](TMemTable& t) { remove(t, 3); }, {1, 2}, {"one", "two"}},
        {"first deleted", [&](TMemTable& t) { remove(t, 1); }, {2, 3}, {"two", "three"}},
        {"appended",
         [](TMemTable& t) { AppendRow(t, 4, "four", 0, QString()); },
         {1, 2, 3, 4},
         {"one", "two", "three", "four"}},
    };
    for (const auto& c : cases) {
        auto table = NewLabelDataTable();
        table->LoadFromStream(s.Bytes());
        c.change(*table);
        StrangerStream expected;
        expected.Header().LabelDefs();
        for (size_t i = 0; i < c.ids.size(); ++i)
            Record(expected, c.ids[i], c.texts[qsizetype(i)], true, 0, QString());
        const QByteArray saved = table->SaveToStream();
        EXPECT_EQ(saved, expected.Bytes()) << c.what;
        // The table is edited again after saving to show that the saved bytes are separate from
        // it. In every case but "longer" the first row's text also has three letters, so "six"
        // fits exactly over it.
        edit(*table, 1, "six");
        EXPECT_EQ(saved, expected.Bytes()) << c.what;
    }
}

TEST(MemTableStream, DefinitionsMatchByNameAndUnknownFieldsAreSkipped) {
    StrangerStream s;
    // Names match without regard to case and in whatever order the stream lists them, and the
    // version 0.5 is accepted. The value 99 of the unknown field must still be read past, or the
    // id after it would not come out as 5.
    s.Header(0.5).I32(3).Def("FIELD2", 100, 20).Def("extra", 4, 3).Def("id", 4, 3);
    s.Text(QStringLiteral("two")).Int(true, 99).Int(true, 5);
    auto table = NewLabelDataTable();
    table->LoadFromStream(s.Bytes());
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->Value(0, 0), QVariant(5));
    EXPECT_EQ(table->Value(0, 2), QVariant(QStringLiteral("two")));
}

TEST(MemTableStream, OlderLayoutWithoutSignatureLoads) {
    StrangerStream s;
    // This stream starts with the field count instead of the signature, so the loader has to tell
    // the two layouts apart by the first bytes.
    s.I32(1).Def("field1", 100, 20).Text(QStringLiteral("old"));
    auto table = NewLabelDataTable();
    table->LoadFromStream(s.Bytes());
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->Value(0, 1), QVariant(QStringLiteral("old")));
}

TEST(MemTableStream, BadStreamsFailAndKeepTheRows) {
    const test::EnglishTexts english;
    StrangerStream good;
    good.Header().LabelDefs();
    Record(good, 1, QStringLiteral("x"), true, 1, QStringLiteral("y"));
    const QByteArray whole = good.Bytes();

    // Each stream breaks one rule of the layout. The cut at 200 falls inside the 374 bytes of
    // header and definitions. The name length counts the terminating zero, so 257 stands for a
    // name of 256 bytes. With no fields a record takes up no bytes, so a byte left after the
    // definitions could never be consumed.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"record cut short", whole.left(whole.size() - 1)},
        {"definitions cut short", whole.left(200)},
        {"huge field count", StrangerStream().Header().I32(0x7FFFFFFF).Bytes()},
        {"negative field count", StrangerStream().Header().I32(-1).Bytes()},
        {"text longer than the stream",
         StrangerStream().Header().I32(1).Def("field1", 100, 20).Byte(1).I32(1000).Bytes()},
        {"negative text length",
         StrangerStream().Header().I32(1).Def("field1", 100, 20).Byte(1).I32(-5).Bytes()},
        {"name of 256 bytes", StrangerStream()
                                  .Header()
                                  .I32(1)
                                  .I32(100)
                                  .I16(20)
                                  .I16(257)
                                  .Raw(QByteArray(257, 'a').constData(), 257)
                                  .Bytes()},
        {"unknown field type", StrangerStream().Header().I32(1).Def("field1", 8, 6).Bytes()},
        {"records without fields", StrangerStream().Header().I32(0).Byte(1).Bytes()},
    };
    for (const auto& c : cases) {
        auto table = NewLabelDataTable();
        // The row posted here must survive the load that fails, which shows that the stream is
        // checked before the old rows are replaced.
        AppendRow(*table, 42, QStringLiteral("kept"), 1, QString());
        try {
            table->LoadFromStream(c.bytes);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid stream format")) << c.what;
        }
        ASSERT_EQ(table->RecordCount(), 1) << c.what;
        EXPECT_EQ(table->Value(0, 0), QVariant(42)) << c.what;
    }
}

// One row bound for every way in: a post past it is refused and the table keeps its rows, a
// stream past it does not load, and a table that grew past it (by a field added to its rows) is
// refused before it is packed for a label file.
TEST(MemTableBounds, PostLoadAndSaveShareTheRowBound) {
    const test::EnglishTexts english;
    // The bound depends on the number of fields, and 23 is the field count of the label table.
    const qsizetype maxRows = TTableBounds::MaxRows(23);
    const QString refusal = QStringLiteral("A table holds at most %1 rows of 23 fields").arg(maxRows);
    auto table = NewLabelDataTable();
    // The loop stops exactly at the bound, so every one of these posts must succeed and only the
    // next one may fail.
    for (qsizetype i = 0; i < maxRows; ++i) {
        table->Append();
        table->Post();
    }
    const QByteArray stream = table->SaveToStream();
    table->Append();
    try {
        table->Post();
        ADD_FAILURE() << "posted past the bound";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), refusal);
    }
    // The refused row is still being inserted after the failed post. Cancel drops it and leaves
    // the rows already posted.
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), maxRows);
    // A stream with exactly the largest number of rows must still be accepted.
    EXPECT_EQ(NewLabelDataTable()->ParseStream(stream).spans.size(), size_t(maxRows));

    StrangerStream past;
    // The stream stores no record count, so one more record written at its end is enough to go one
    // row past the bound.
    past.Raw(stream.constData(), int(stream.size()));
    Record(past, 1, QString(), false, 0, QString());
    try {
        NewLabelDataTable()->LoadFromStream(past.Bytes());
        ADD_FAILURE() << "loaded past the bound";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), refusal);
    }

    table->AddField(QStringLiteral("extra"), TFieldType::ftInteger, 4);
    EXPECT_THROW(SaveTableToText(*table), EConvertError);
}

TEST(MemTable, AppendPostCancelDeleteAndHooks) {
    auto table = NewLabelDataTable();
    QStringList events;
    // The hook runs within Append, before the caller sets its own fields, so it can give a new row
    // its default values.
    table->AfterInsert = [&](TMemTable& t) {
        events << "insert";
        t.SetFieldValue("print_cnt", 0);
    };
    table->BeforePost = [&](TMemTable& t) {
        events << "post";
        if (t.FieldValue("field1").toString() == "bad")
            throw Exception("refused");
    };
    AppendRow(*table, 1, "a", 0, QString());
    table->Append();
    table->SetFieldValue("field1", "bad");
    // An exception from BeforePost stops the post and leaves the row in insert state with its
    // values. The caller must then correct it or call Cancel.
    EXPECT_THROW(table->Post(), Exception);
    EXPECT_EQ(table->State(), TMemTable::TState::dsInsert);
    table->Cancel();
    AppendRow(*table, 2, "b", 5, QString());
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->RecNo(), 2);
    // The three pairs are row 1, the refused row and row 2. The refused row counts as a post
    // because the hook notes the event before it throws, and Cancel adds no event.
    EXPECT_EQ(events, QStringList({"insert", "post", "insert", "post", "insert", "post"}));

    table->Edit();
    table->SetFieldValue("field1", "B2");
    table->Post();
    EXPECT_EQ(table->FieldValue("FIELD1"), QVariant("B2"));

    table->First();
    // After a delete the following row becomes current, here the one with id 2. Deleting the last
    // row leaves RecNo at 0.
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldValue("id"), QVariant(2));
    table->Delete();
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_EQ(table->RecNo(), 0);
}

TEST(MemTable, LocateIgnoringCaseAndScrollHook) {
    auto table = NewLabelDataTable();
    for (int i = 1; i <= 3; ++i)
        AppendRow(*table, i, QStringLiteral("Code%1").arg(i), 0, QString());
    int scrolls = 0;
    // The hook is set after the rows are added, so only the moves below are counted.
    table->AfterScroll = [&](TMemTable&) { ++scrolls; };
    EXPECT_TRUE(table->Locate("field1", "CODE2", true));
    EXPECT_EQ(table->RecNo(), 2);
    // With case respected "CODE3" does not equal "Code3", and a search that fails leaves the
    // current row where it was.
    EXPECT_FALSE(table->Locate("field1", "CODE3", false));
    EXPECT_EQ(table->RecNo(), 2);
    // Row 9 does not exist, so the call changes nothing and runs no hook. The only scroll counted
    // is the move from row 3 to row 2.
    table->SetRecNo(9);
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(scrolls, 1);
    // Moving away from an edit keeps the edit.
    table->Edit();
    table->SetFieldValue("field1", "changed");
    // The id is an integer field, yet the text "1" finds it. The move away from row 2 posts its
    // open edit, which the next line reads by index 1.
    EXPECT_TRUE(table->Locate("id", "1", false));
    EXPECT_EQ(table->Value(1, 1), QVariant("changed"));
}

TEST(PackBytes, LargeDataIsOneZlibStreamForAnyReader) {
    QByteArray data;
    // The product wraps as an unsigned number, so the text is scattered but the same on each run.
    // Every seventh number ends a line. The size just over 3 MB is not a round one.
    for (int i = 0; data.size() < 3 * 1024 * 1024 + 123; ++i)
        data.append(QByteArray::number(i * 2654435761u % 1000003)).append(i % 7 ? ',' : '\n');
    const QByteArray packed = QByteArray::fromBase64(PackBytes(data).toLatin1());
    // The bytes 78 9C are the zlib header for the default compression level.
    EXPECT_EQ(packed.left(2), QByteArray("\x78\x9C"));
    // qUncompress reads a zlib stream behind a big-endian length: zlib's own one-shot decoder.
    QByteArray prefixed(4, '\0');
    qToBigEndian(quint32(data.size()), prefixed.data());
    EXPECT_EQ(qUncompress(prefixed + packed), data);
    EXPECT_EQ(UnpackText(PackBytes(data)), data);
}
