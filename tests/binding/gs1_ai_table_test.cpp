/*
 * Checks the table of GS1 application identifiers for order, FUC1 marks, sample data and formats.
 * The expected identifiers and the marked ones are written out here and compared as whole lists,
 * so adding, removing or moving a row means changing them as well. Another test compares chosen
 * samples, and the last one turns each format into a regular expression that the row's own sample
 * must match.
 */
#include "binding/pickers/gs1_ai_table.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Includes both ends. The suffix goes behind each number: 310 to 312 with "n" gives 310n, 311n,
// 312n.
QStringList Range(int first, int last, const QString& suffix = QString()) {
    QStringList ids;
    for (int id = first; id <= last; ++id)
        ids << QString::number(id) + suffix;
    return ids;
}

// The order is part of the expectation and is not purely numeric: 710 to 713 follow 7039, and
// 9012K and 9012Q stand between 90 and 91.
QStringList ExpectedIdentifiers() {
    QStringList ids = {"00", "01", "02",  "10",  "11",  "12",  "13",  "15",  "16",  "17",  "20",  "21",
                       "22", "23", "240", "241", "242", "243", "250", "251", "253", "254", "255", "30"};
    ids << Range(310, 316, "n") << Range(320, 329, "n") << Range(330, 337, "n") << Range(340, 349, "n")
        << Range(350, 357, "n") << Range(360, 369, "n") << "37" << Range(390, 394, "n") << Range(400, 403)
        << Range(410, 415) << Range(420, 427) << Range(7001, 7010) << Range(7030, 7039) << Range(710, 713)
        << Range(8001, 8008) << QStringList{"8010", "8011", "8012", "8017", "8018", "8019", "8020",  "8100",
                                            "8101", "8102", "8110", "8111", "8200", "90",   "9012K", "9012Q"}
        << Range(91, 99);
    return ids;
}

// Lists the marked rows in table order. A row left out, such as 394n or 427, must have an empty
// mark.
QStringList ExpectedFuc1() {
    QStringList ids = {"10",  "21",  "22",  "240", "241", "242", "243",
                       "250", "251", "253", "254", "255", "30",  "37"};
    ids << Range(390, 393, "n") << Range(400, 403) << Range(420, 426) << Range(7001, 7003)
        << Range(7030, 7039) << Range(8001, 8008)
        << QStringList{"8018", "8020", "8100", "8101", "8102", "8110", "90", "9012K", "9012Q"}
        << Range(91, 99);
    return ids;
}

// A format such as "n2 + an..20" as a pattern over the identifier followed by the data: nK is K
// digits, n..K up to K digits, anK and an..K the same over GS1's printable characters.
QRegularExpression FormatPattern(const QString& format) {
    // Captures the kind, the leading dots, the first number and an upper number. "an..20" gives
    // an, "..", 20 and nothing; "n3..9" would give n, nothing, 3 and 9. Blanks around a piece are
    // optional, as in "+an..27".
    static const QRegularExpression part(QStringLiteral(R"(^\s*(an|n)(\.\.)?(\d+)(?:\.\.(\d+))?\s*$)"));
    QString pattern;
    for (const QString& piece : format.split(QLatin1Char('+'))) {
        const QRegularExpressionMatch m = part.match(piece);
        if (!m.hasMatch())
            return QRegularExpression(QStringLiteral("(?!)"));
        const QString chars = m.captured(1) == "n" ? QStringLiteral("[0-9]") : QStringLiteral("[!-~]");
        // Leading dots mean at least one character, otherwise the first number is the minimum. So
        // n14 becomes {14,14}, an..20 becomes {1,20} and n3..9 becomes {3,9}.
        const QString min = m.captured(2).isEmpty() ? m.captured(3) : QStringLiteral("1");
        const QString max = m.captured(4).isEmpty() ? m.captured(3) : m.captured(4);
        pattern += chars + "{" + min + "," + max + "}";
    }
    return QRegularExpression("^" + pattern + "$");
}

TEST(Gs1AiTable, IdentifiersInOrderWithFuc1OnTheVariableRows) {
    QStringList ids;
    QStringList fuc1;
    for (const TGs1Ai& row : Gs1AiTable()) {
        ids << row.Ai;
        if (row.Fuc1 == "FUC1")
            fuc1 << row.Ai;
        // Catches a mark with any other text, which would otherwise look the same as an unmarked
        // row.
        EXPECT_TRUE(row.Fuc1.isEmpty() || row.Fuc1 == "FUC1") << row.Ai.toStdString();
    }
    EXPECT_EQ(ids.size(), 158);
    EXPECT_EQ(ids, ExpectedIdentifiers());
    EXPECT_EQ(fuc1, ExpectedFuc1());
}

TEST(Gs1AiTable, ListedSamples) {
    // Looking up an absent identifier yields a default row, so it shows up as a wrong sample.
    QHash<QString, TGs1Ai> byAi;
    for (const TGs1Ai& row : Gs1AiTable())
        byAi.insert(row.Ai, row);
    const struct {
        QStringList ids;
        QString format;
        QString demo;
    } cases[] = {
        {{"01", "02"}, "n2 + n14", "00000123000017"},
        {{"10"}, "n2 + an..20", "ABC123"},
        {{"11", "12", "13", "15", "16", "17"}, "n2 + n6", "250207"},
        {{"20"}, "n2 + n2", "12"},
        {Range(310, 316, "n") + Range(320, 329, "n") + Range(360, 369, "n"), "n4 + n6", "123456"},
        {{"424", "425", "426"}, "n3 + n3", "840"},
        {{"427"}, "", "WA"},
        {Range(7030, 7039), "n4 + n3 +an..27", "840123456789012345678901234567"},
        {{"9012Q"}, "", "12345USD"},
        {{"21"}, "", "12345678901234567890"},
        {Range(91, 99), "", "123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        for (const QString& id : c.ids) {
            EXPECT_EQ(byAi[id].Demo, c.demo) << id.toStdString();
            // An empty format in a case means the format is not compared, not that the row has
            // none.
            if (!c.format.isEmpty()) {
                EXPECT_EQ(byAi[id].Fmt, c.format) << id.toStdString();
            }
        }
    EXPECT_TRUE(byAi["8200"].Demo.startsWith("http")) << byAi["8200"].Demo.toStdString();
}

TEST(Gs1AiTable, EverySampleFitsItsFormat) {
    for (const TGs1Ai& row : Gs1AiTable()) {
        if (row.Fmt.isEmpty())
            continue;
        // The n in an identifier stands for a digit, so a digit is put in before matching: 310n
        // becomes 3103, and 3103123456 fits "n4 + n6".
        const QString digitsOfAi = QString(row.Ai).replace(QLatin1Char('n'), QLatin1Char('3'));
        const QString data = digitsOfAi + row.Demo;
        EXPECT_TRUE(FormatPattern(row.Fmt).match(data).hasMatch())
            << row.Ai.toStdString() << " " << row.Fmt.toStdString() << " " << row.Demo.toStdString();
    }
}

} // namespace
