/*
 * Checks how print requests are read and how text is written as JSON. TPrintRequestFramer gathers
 * pieces of bytes through Append until a request is whole, and TakeRequest hands over its text and
 * starts afresh. ReadJsonValue turns text into a value whose members come in hash order and can be
 * fetched as text by name, and it gives no value for malformed input. JsonQuote goes the other way
 * and is checked against Qt's own parser.
 */
#include "binding/print_service/json_reader.h"
#include "binding/print_service/print_request_framer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Keeps the order in which the value holds its members, since that order is what the tests
// compare.
QStringList NamesOf(const TJsonValue& value) {
    QStringList names;
    for (const TJsonMember& member : value.Members)
        names.append(member.Name);
    return names;
}

TEST(JsonReader, MembersFollowTheHashOrderNotTheTextOrder) {
    // LABEL_HEIGHT is last in this text but first in the result, so the order of the text tells
    // nothing about the order of Members.
    const auto value = ReadJsonValue(
        QStringLiteral(R"({"FILE_NAME":"a","LABEL_WIDTH":1,"PAPER_WIDTH":2,"PARA_GET":0,"PRINT_COUNT":3,)"
                       R"("PRINT_REPEAT":4,"PRINTER_NAME":"p","PAPER_HEIGHT":5,"LABEL_HEIGHT":6})"));
    ASSERT_TRUE(value);
    EXPECT_EQ(NamesOf(*value),
              QStringList({"LABEL_HEIGHT", "PAPER_HEIGHT", "PRINTER_NAME", "PRINT_REPEAT", "PRINT_COUNT",
                           "PARA_GET", "PAPER_WIDTH", "FILE_NAME", "LABEL_WIDTH"}));
}

TEST(JsonReader, HashOfKnownNames) {
    EXPECT_EQ(JsonMemberHash(QString()), 0u);
    EXPECT_EQ(JsonMemberHash(QStringLiteral("PARA_GET")), 0xB409726Bu);
    EXPECT_EQ(JsonMemberHash(QStringLiteral("LABEL_HEIGHT")), 0xF5510604u);
}

TEST(JsonReader, EqualHashesSortByName) {
    // "A" then code unit 129 + x equals "B" then code unit x: one hash, so the names decide.
    const QString first = QStringLiteral("A") + QChar(char16_t(129 + 'x'));
    const QString second = QStringLiteral("Bx");
    // Without equal hashes the order below would say nothing about names. The members are passed
    // in with Bx first, so they have to be swapped.
    ASSERT_EQ(JsonMemberHash(first), JsonMemberHash(second));
    const auto ordered = OrderJsonMembers({{second, "2"}, {first, "1"}});
    EXPECT_EQ(ordered[0].Name, first);
    EXPECT_EQ(ordered[1].Name, second);
}

TEST(JsonReader, ANameGivenTwiceKeepsItsLastValue) {
    const auto value = ReadJsonValue(QStringLiteral(R"({"P_Lot":"a","FILE_NAME":"f","P_Lot":"b"})"));
    ASSERT_TRUE(value);
    // The repeated name leaves one member, not two, and the later value b replaces a.
    EXPECT_EQ(value->Members.size(), 2);
    EXPECT_EQ(value->Member("P_Lot"), QString("b"));
}

TEST(JsonReader, ValuesAsText) {
    const auto value = ReadJsonValue(QStringLiteral(
        R"({"s":"a\"b\\c\/d\u00e9\ud83d\ude00\n","n":3,"f":-1.5e2,"t":true,"z":null,"o":{"k":[1, 2]},"e":""})"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Member("s"), QString::fromUtf8("a\"b\\c/d\u00e9\U0001F600\n"));
    EXPECT_EQ(value->Member("n"), QString("3"));
    // Numbers keep their spelling and are not worked out to -150. Likewise the nested object below
    // comes back as its source text, including the blank after the comma.
    EXPECT_EQ(value->Member("f"), QString("-1.5e2"));
    EXPECT_EQ(value->Member("t"), QString("true"));
    EXPECT_EQ(value->Member("z"), QString("null"));
    EXPECT_EQ(value->Member("o"), QString(R"({"k":[1, 2]})"));
    EXPECT_EQ(value->Member("e"), QString(""));
    // A name that is absent gives no value, which differs from the empty string of "e".
    EXPECT_FALSE(value->Member("missing"));
}

TEST(JsonReader, TextAfterTheFirstValueIsIgnored) {
    // Leading blanks and line ends are skipped. Reading stops after the first value, so the
    // unfinished object behind it does no harm.
    const auto value = ReadJsonValue(QStringLiteral(" \r\n{\"a\":1} trailing {\"b\":2"));
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->IsObject);
    EXPECT_EQ(NamesOf(*value), QStringList({"a"}));
}

TEST(JsonReader, ValuesThatAreNoObjectHaveNoMembers) {
    for (const char* text : {"[1,{\"FILE_NAME\":\"x\"}]", "\"FILE_NAME\"", "12", "true", "null"}) {
        // The array contains an object with a FILE_NAME, but members of nested values are not
        // passed up.
        const auto value = ReadJsonValue(QString::fromUtf8(text));
        ASSERT_TRUE(value) << text;
        EXPECT_FALSE(value->IsObject) << text;
        EXPECT_TRUE(value->Members.isEmpty()) << text;
    }
}

TEST(JsonReader, MalformedTextIsRefused) {
    // Trailing text is ignored only after a complete value. These texts hold no value at all or
    // break off or go wrong inside the first one, for example by a leading zero, a comma before a
    // closing bracket or a raw line break in a string.
    for (const char* text :
         {"", "   ", "}", "{", "{\"a\"}", "{\"a\":}", "{a:1}", "{'a':1}", "{\"a\":1,}", "{\"a\":01x",
          "{\"a\":\"\\x\"}", "{\"a\":\"\\u12G4\"}", "{\"a\":\"line\nbreak\"}", "{\"a\":tru}", "{\"a\":[1,]}",
          "{\"a\":-}", "{\"a\":1.}", "{\"a\" 1}"}) {
        EXPECT_FALSE(ReadJsonValue(QString::fromUtf8(text))) << text;
    }
}

TEST(JsonReader, DeepNestingIsRefusedNotACrash) {
    // A reader that calls itself for each bracket without a limit would run out of stack at 200000
    // levels. The limit must still let 100 levels through.
    const QString deep = QStringLiteral("{\"a\":") + QString(200000, '[') + QString(200000, ']') + '}';
    EXPECT_FALSE(ReadJsonValue(deep));
    const QString shallow = QStringLiteral("{\"a\":") + QString(100, '[') + QString(100, ']') + '}';
    EXPECT_TRUE(ReadJsonValue(shallow));
}

TEST(JsonQuote, EscapesOnlyWhatJsonNeeds) {
    EXPECT_EQ(JsonQuote(QString::fromUtf8("a/b 中文\u00e9")), QString::fromUtf8("\"a/b 中文\u00e9\""));
    EXPECT_EQ(JsonQuote(QStringLiteral("q\"b\\")), QStringLiteral("\"q\\\"b\\\\\""));
    EXPECT_EQ(JsonQuote(QString(QChar(0)) + "\x01\t\n\r"), QStringLiteral("\"\\u0000\\u0001\\t\\n\\r\""));
}

TEST(JsonQuote, AnyTextReadsBackThroughAnotherReader) {
    QString all;
    // Covers the control characters, ASCII and the letters after it, and stays below the
    // surrogates, which would not survive the conversion to UTF-8 when standing alone.
    for (char16_t c = 0; c < 0x300; ++c)
        all.append(QChar(c));
    all += QString::fromUtf8("中文/\U0001F600");
    const QByteArray object = ("{\"v\":" + JsonQuote(all) + "}").toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(object, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(doc.object().value("v").toString(), all);
}

// states[i] is what Append must return for pieces[i], so both vectors need the same length.
struct FramerCase {
    std::vector<QByteArray> pieces;
    std::vector<TPrintRequestFramer::TState> states;
};

TEST(PrintRequestFramer, ARequestEndsWithABraceBeforeTrailingBlanks) {
    using S = TPrintRequestFramer::TState;
    // A brace at the end is not enough: {"a":{} stays incomplete until the outer brace arrives.
    // The last case splits a three-byte UTF-8 character between two pieces, so the bytes must be
    // joined before they are decoded.
    const std::vector<FramerCase> cases = {
        {{"{\"a\":1}"}, {S::Complete}},
        {{"{\"a\":1}\n"}, {S::Complete}},
        {{"{\"a\":1}\r\n \t"}, {S::Complete}},
        {{"{\"a\":", "1", "}"}, {S::Incomplete, S::Incomplete, S::Complete}},
        {{"{\"a\":{}", "}"}, {S::Incomplete, S::Complete}},
        {{"\n"}, {S::Incomplete}},
        {{"{\"a\":\"\xe4\xb8", "\xad\"}"}, {S::Incomplete, S::Complete}},
    };
    for (const FramerCase& c : cases) {
        // A new framer for each case, because it keeps the bytes of earlier pieces.
        TPrintRequestFramer framer;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(framer.Append(c.pieces[i]), c.states[i]) << c.pieces[0].constData() << " piece " << i;
    }
}

TEST(PrintRequestFramer, TakingTheRequestStartsAnew) {
    TPrintRequestFramer framer;
    framer.Append("{\"a\":\"\xe4\xb8\xad\"}\n");
    // The line end after the brace is not part of the text. The lone brace appended next is
    // incomplete, which shows that the old bytes are gone.
    EXPECT_EQ(framer.TakeRequest(), QString::fromUtf8("{\"a\":\"中\"}"));
    EXPECT_EQ(framer.Append("{"), TPrintRequestFramer::TState::Incomplete);
    EXPECT_EQ(framer.Append("}"), TPrintRequestFramer::TState::Complete);
    EXPECT_EQ(framer.TakeRequest(), QStringLiteral("{}"));
}

TEST(PrintRequestFramer, ARequestBeyondTheLimitIsTooLong) {
    TPrintRequestFramer framer;
    // Two halves fill the limit without passing it. One more byte is too much, even though it is a
    // closing brace.
    const QByteArray half(TPrintRequestFramer::kMaxRequestBytes / 2, ' ');
    EXPECT_EQ(framer.Append(half), TPrintRequestFramer::TState::Incomplete);
    EXPECT_EQ(framer.Append(half), TPrintRequestFramer::TState::Incomplete);
    EXPECT_EQ(framer.Append("}"), TPrintRequestFramer::TState::TooLong);
}

} // namespace
