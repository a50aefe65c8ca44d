/*
 * Checks how the placeholders in label texts are replaced and how templates are searched for them.
 * A fake context supplies fixed values and a fixed clock, a resolver built on it replaces the
 * tokens of a template, and most tests are tables of a template, a GS1 flag and the expected text.
 * Each kind of token has its own pair of marks, and the kinds are replaced in a set order, which
 * decides whether a token that arrives inside a value is still replaced. The remaining tests cover
 * the functions that find or rename names in templates without a context.
 */
#include "label/document/placeholders.h"
#include "label/settings/label_exp.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QMap>
#include <deque>

using namespace zentrik;

namespace {

// Stands in for the label that owns the data. Its members are open, so a test can change the
// clock, the locale or the expressions between calls to a resolver that refers to it.
class FakeContext : public TPlaceholderContext {
public:
    QDateTime Now() const override { return now; }
    QLocale Locale() const override { return locale; }
    QString GetParaValue(const QString& name) override { return paras.value(name); }
    QString GetSNValue(const QString& name) override { return sns.value(name); }
    QString GetFieldValue(const QString& name) override {
        // Field names match without regard to case, and an unknown one throws. The other lookups
        // by name here are case-sensitive, and for an unknown name they return an empty text or a
        // null pointer.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        throw Exception(QStringLiteral("Field '%1' not found").arg(name));
    }
    QString GetSqlFieldValue(const QString& name) override { return sqlFields.value(name); }
    // An index outside the list gives an empty text, so T3 with three columns is not an error.
    QString GetTxtDataFieldValue(int idx) override { return txtColumns.value(idx); }
    TPrintCounters Counters() const override { return counters; }
    QString LabelGuid() override {
        ++guidReads;
        return QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    }
    TLabelExp* FindExp(const QString& name) override {
        for (TLabelExp& exp : exps)
            if (exp.Name == name)
                return &exp;
        return nullptr;
    }

    TLabelExp& AddExp(const QString& name, const QString& action, const QString& paraA) {
        // The action and its first parameter are enough for these tests. The reference returned
        // lets a caller fill in more fields.
        exps.emplace_back();
        exps.back().Name = name;
        exps.back().CacuAction = action;
        exps.back().ParaA = paraA;
        return exps.back();
    }

    // The 7th of October 2026 is a Wednesday, the 280th day of the year and in ISO week 41. The
    // date tests rest on these facts.
    QDateTime now{QDate(2026, 10, 7), QTime(9, 5, 3, 4)};
    QLocale locale = QLocale::c();
    // The values of PS and PD are themselves tokens, of a serial number and a date, and serve to
    // test the order in which the kinds are replaced.
    QMap<QString, QString> paras{{"P", "ABCDE"},
                                 {"P12", "400638133393"},
                                 {"PS", "[#&SN1&#]"},
                                 {"a+b(", "literal"},
                                 {"PD", "[#@yy@#]"}};
    QMap<QString, QString> sns{{"SN1", "A0042B"}};
    QMap<QString, QString> fields{{"field1", "ABCDEFG"}, {"field2", "中文"}};
    QMap<QString, QString> sqlFields{{"Qty", "12"}};
    QStringList txtColumns{"a", "", "c"};
    // Six different numbers, so a counter mixed up with another shows in the result.
    TPrintCounters counters{3, 2, 5, 4, 7, 6};
    int guidReads = 0;
    // A deque keeps its elements in place when more are added at the end, so the references from
    // AddExp and the pointers from FindExp stay valid. A vector would not promise that.
    std::deque<TLabelExp> exps;
};

struct Case {
    const char* templ;
    bool gs1;
    QString expected;
};

void ExpectCases(FakeContext& context, std::initializer_list<Case> cases) {
    TPlaceholderResolver resolver(context);
    for (const Case& c : cases)
        EXPECT_EQ(resolver.GetTextValue(QString::fromUtf8(c.templ), c.gs1), c.expected) << c.templ;
}

} // namespace

// Names of parameters may carry a start, counted from 0, and a length: P is "ABCDE", so ",1,2"
// gives "BC". A negative start counts as 0 and a negative length gives nothing. Numbers that
// cannot be read, or too many of them, give the whole value.
TEST(Placeholders, EachKindResolves) {
    FakeContext context;
    // With B a field is cut from its end. For "ABCDEFG", "B,2" drops two characters, and "B,2,3"
    // starts at 7 - 2 - 3 = 2 and takes three, "CDE". For "B,6,3" the start would be -2, so it
    // becomes 0 and the result is "ABC". System names respect case, so "datacnt" gives nothing,
    // and FUC1 gives its mark only when the GS1 flag is set.
    ExpectCases(context, {
                             {"no placeholders ?#] here", false, "no placeholders ?#] here"},
                             {"[#{65}#][#{0X41}#][#{0X 4 2}#]", false, "AAB"},
                             {"a[#{9}#]b", false, "a\tb"},
                             {"[#{$41}#]", false, "A"},
                             {"[#%P%#]", false, "ABCDE"},
                             {"[#%P,1%#]", false, "BCDE"},
                             {"[#%P,1,2%#]", false, "BC"},
                             {"[#%P,9%#]", false, ""},
                             {"[#%P,-2,2%#]", false, "AB"},
                             {"[#%P,1,-1%#]", false, ""},
                             {"[#%P,1,2,3%#]", false, "ABCDE"},
                             {"[#%P,x%#]", false, "ABCDE"},
                             {"[#%Missing%#]", false, ""},
                             {"No.[#&SN1&#]", false, "No.A0042B"},
                             {"[#&Missing&#]", false, ""},
                             {"[#(field1)#]", false, "ABCDEFG"},
                             {"[#(FIELD1,B,2)#]", false, "ABCDE"},
                             {"[#(Field1,B,2,3)#]", false, "CDE"},
                             {"[#(field1,2,3)#]", false, "CDE"},
                             {"[#(field1,1,2,3)#]", false, "ABCDEFG"},
                             {"[#(field1,2)#]", false, "CDEFG"},
                             {"[#(field1,B,9)#]", false, ""},
                             {"[#(field1,B,6,3)#]", false, "ABC"},
                             {"[#(field1,B,1,2,3)#]", false, "ABCDEFG"},
                             {"[#(field2)#]", false, "中文"},
                             {"[#$Qty$#] pcs", false, "12 pcs"},
                             {"[#$Nope$#]", false, ""},
                             {"[#<DataCnt>#]/[#<DataIdx>#]/[#<RepeatCnt>#]", false, "3/2/5"},
                             {"[#<RepeatIdx>#]/[#<PageCnt>#]/[#<PageIdx>#]", false, "4/7/6"},
                             {"[#<GUID>#]", false, "0F8FAD5B-D9CB-469F-A165-70867728950E"},
                             {"01[#<FUC1>#]10", true, "01&1;10"},
                             {"01[#<FUC1>#]10", false, "0110"},
                             {"[#<datacnt>#]", false, ""},
                             {"[#T0T#]|[#T1T#]|[#T2T#]|[#T3T#]", false, "a||c|"},
                             {"[#A(01)A#]0950[#A(10)A#]", true, "(01)0950(10)"},
                         });
}

TEST(Placeholders, DatesWithAFixedClock) {
    FakeContext context;
    // The letters mm mean the month except after hh, where they mean minutes, and quoted text is
    // copied. A single y is the last digit of the year. The codes ma and da use one character,
    // with letters from 10 on: October is A and the 7th is 7.
    ExpectCases(context, {
                             {"[#@yyyymmdd@#]", false, "20261007"},
                             {"[#@mmddyy@#]", false, "100726"},
                             {"[#@ddmmyyyy@#]", false, "07102026"},
                             {"[#@yyyy-mm-dd hh:nn:ss@#]", false, "2026-10-07 09:05:03"},
                             {"[#@hh:mm@#]", false, "09:05"},
                             {"[#@hhnnss.zzz@#]", false, "090503.004"},
                             {"[#@'hh' hh@#]", false, "hh 09"},
                             {"[#@yy@#]", false, "26"},
                             {"[#@week@#]", false, "41"},
                             {"[#@y@#]", false, "6"},
                             {"[#@ma@#][#@da@#]", false, "A7"},
                             {"[#@dayofweek@#]", false, "3"},
                             {"[#@dayofyear@#]", false, "280"},
                         });
    // The slash stands for the date separator of the locale, which is a dot in German.
    context.locale = QLocale(QLocale::German, QLocale::Germany);
    ExpectCases(context, {{"[#@dd/mm/yyyy@#]", false, "07.10.2026"}});

    struct DayCase {
        QDate date;
        const char* templ;
        const char* expected;
    };
    // The day of the year is padded to three digits, and the day counter gives 001 one day after
    // its start date. December is C and the 31st is V, the 22nd letter after the ten digits. The
    // 3rd of January 2027 is a Sunday and still belongs to ISO week 53 of 2026.
    const DayCase days[] = {{QDate(2026, 2, 1), "[#@dayofyear@#]", "032"},
                            {QDate(2017, 1, 2), "[#@date_cnt_20170101_36@#]", "001"},
                            {QDate(2026, 12, 31), "[#@ma@#][#@da@#]", "CV"},
                            {QDate(2027, 1, 3), "[#@week@#]", "53"}};
    for (const DayCase& d : days) {
        context.now = QDateTime(d.date, QTime(23, 59));
        ExpectCases(context, {{d.templ, false, QString::fromUtf8(d.expected)}});
    }
}

TEST(Placeholders, KindsResolveInFixedOrderOnlyWhenTheTemplateUsesThem) {
    FakeContext context;
    // Which kinds are replaced depends on the template as it was given, not on what the values
    // bring in. In the last pair, code 91 is "[", which completes the text of a parameter token.
    // It is replaced only in the second template, which has a parameter token from the start.
    ExpectCases(context, {
                             // The serial number arrives through a parameter: unresolved without a
                             // serial-number token of the template's own.
                             {"[#%PS%#]", false, "[#&SN1&#]"},
                             {"[#%PS%#]-[#&SN1&#]", false, "A0042B-A0042B"},
                             // Dates come before parameters, so a date inside a value stays.
                             {"[#%PD%#][#@yy@#]", false, "[#@yy@#]26"},
                             // Control characters come first: one cannot build a later token.
                             {"[#{91}#]#%P%#]", false, "[#%P%#]"},
                             {"[#{91}#]#%P%#][#%P%#]", false, "ABCDEABCDE"},
                         });
}

TEST(Placeholders, TokensNeverSpanLinesAndTakeTheShortestInnerText) {
    FakeContext context;
    // In the second case the first opening mark finds no end on its line, so the token on the next
    // line is still replaced. A token with no inner text stays as it is, and the last case ends at
    // the first closing mark and keeps the rest as plain text.
    ExpectCases(context, {
                             {"[#%P\n%#]", false, "[#%P\n%#]"},
                             {"[#%\n[#%P%#]", false, "[#%\nABCDE"},
                             {"[#%%#]", false, "[#%%#]"},
                             {"[#%P%#]%#]", false, "ABCDE%#]"},
                         });
}

TEST(Placeholders, NamesWithRegexCharactersMatchLiterally) {
    FakeContext context;
    // Read as a pattern, "P.*" would match other names, but here it is only an unknown parameter
    // and gives an empty text.
    ExpectCases(context, {{"[#%a+b(%#]", false, "literal"}, {"[#%P.*%#]", false, ""}});
    EXPECT_TRUE(IsUsePara({"x[#%a+b(%#]"}, "a+b("));
    EXPECT_FALSE(IsUsePara({"[#%PX%#]"}, "P."));
    // Neither the bar nor the dot may act as a pattern sign in these searches, or "SN1|SN12" would
    // be found.
    EXPECT_FALSE(IsUseSN({"[#&SN12&#]"}, "SN1|SN12"));
    EXPECT_EQ(RenamePara("[#%a+b(,1%#]", "a+b(", "Q"), "[#%Q,1%#]");
}

TEST(Placeholders, UnknownDataTableFieldRaises) {
    FakeContext context;
    TPlaceholderResolver resolver(context);
    // A missing data field is reported through the exception of the context, unlike an unknown
    // parameter, which gives an empty text.
    EXPECT_THROW(resolver.GetTextValue("[#(field21)#]", false), Exception);
}

TEST(Placeholders, ExpressionsResolveInnermostFirst) {
    FakeContext context;
    // The check digit of 400638133393 is 1: the digits in odd places add up to 20, those in even
    // places to 23, and 20 + 3 x 23 = 89 needs 1 to reach 90. OUT then works on 400638133391,
    // where 20 + 3 x 21 = 83 needs 7.
    context.AddExp("IN", "CheckSum_Mod10", "[#%P12%#]");
    context.AddExp("OUT", "CheckSum_Mod10", "40063813339[#?IN?#]");
    context.AddExp("SELF", "CheckSum_Mod10", "1[#?SELF?#]");
    context.AddExp("MARKS", "JFEncode", "");
    // In the third case the unknown inner expression becomes an empty text, which joins the outer
    // name into IN. A closing mark ahead of the first opening one stops the replacement and leaves
    // the whole text as it was, while one left over at the end stays as plain text.
    ExpectCases(context, {
                             {"[#%P12%#][#?IN?#]", false, "4006381333931"},
                             {"[#?OUT?#]", false, "7"},
                             {"[#?I[#?Missing?#]N?#]", false, "1"},
                             {"x?#]y[#?IN?#]", false, "x?#]y[#?IN?#]"},
                             {"[#?IN?#]?#]z", false, "1?#]z"},
                             {"[#?Missing?#]", false, ""},
                         });
    TPlaceholderResolver resolver(context);
    // An expression that refers to itself must still come to an end. Only the length is checked:
    // the action yields one check digit.
    EXPECT_EQ(resolver.GetTextValue("[#?SELF?#]", false).size(), 1);
}

TEST(Placeholders, UseTestsOfKinds) {
    using Test = bool (*)(const QString&);
    // Each function is listed with a token of its own kind. The pairs are compared both ways, so a
    // test must accept its own token inside other text and refuse the tokens of the other eight
    // kinds.
    const std::pair<Test, const char*> kinds[] = {{IsUseControlChar, "[#{13}#]"},
                                                  {IsUseDateChar, "[#@yy@#]"},
                                                  {IsUseParaChar, "[#%P%#]"},
                                                  {IsUseSNChar, "[#&S&#]"},
                                                  {IsUseTableFieldChar, "[#(field1)#]"},
                                                  {IsUseSqlFieldChar, "[#$F$#]"},
                                                  {IsUseSysVarChar, "[#<GUID>#]"},
                                                  {IsUseTxtFieldChar, "[#T0T#]"},
                                                  {IsUseAiChar, "[#A(01)A#]"}};
    for (const auto& [test, token] : kinds) {
        EXPECT_TRUE(test(QStringLiteral("x") + token + "y")) << token;
        for (const auto& [other, otherToken] : kinds) {
            if (other != test) {
                EXPECT_FALSE(test(otherToken)) << token << " " << otherToken;
            }
        }
    }
    const QStringList templates{"[#%P,1%#]", "[#$Qty$#]", "[#&SN1&#]"};
    // A parameter token with a start or length does not count as a use of P here, only the plain
    // token in the next line does.
    EXPECT_FALSE(IsUsePara(templates, "P"));
    EXPECT_TRUE(IsUsePara({"[#%P%#]"}, "P"));
    EXPECT_TRUE(IsUseSqlData(templates));
    // The only field token in the list is an SQL one, so the tests for the data table and for text
    // data must both say no.
    EXPECT_FALSE(IsUseData(templates));
    EXPECT_FALSE(IsUseTxtData(templates));
    EXPECT_TRUE(IsUseSN(templates, "SN1"));
    // The name has to match as a whole, so "SN" is not found in a token for "SN1".
    EXPECT_FALSE(IsUseSN(templates, "SN"));
}

TEST(Placeholders, RenameParameter) {
    struct RenameCase {
        const char* before;
        const char* after;
    };
    // A rename keeps up to two numbers after the name but drops three, which make no valid range.
    // The longer name AB, a token of another kind and plain text with the same letter stay as they
    // are.
    const RenameCase cases[] = {
        {"[#%A%#]", "[#%X%#]"},
        {"x[#%A,1%#]y[#%AB%#]", "x[#%X,1%#]y[#%AB%#]"},
        {"[#%A,1,2%#][#%A,1,2%#]", "[#%X,1,2%#][#%X,1,2%#]"},
        {"[#%A,1,2,3%#]", "[#%X%#]"},
        {"[#&A&#] A", "[#&A&#] A"},
    };
    for (const RenameCase& c : cases)
        EXPECT_EQ(RenamePara(QString::fromUtf8(c.before), "A", "X"), QString::fromUtf8(c.after)) << c.before;
}

TEST(Placeholders, ExpressionNamesOfATemplate) {
    // The list already holds B, so B keeps its place and is not added again. New names follow in
    // the order they are found, the inner C included, while the blank name and the stray closing
    // mark add nothing.
    QStringList names{"B"};
    GetSonExps("[#?A?#] [#?B[#?C?#]?#] [#? ?#] [#?A?#] ?#]", names);
    EXPECT_EQ(names, (QStringList{"B", "A", "C"}));
}

TEST(Placeholders, ExpressionNamesOfExpressions) {
    // The fields differ on purpose: E appears only in the SonExps list of b, so the last check
    // shows that this list is read and not just the parameters.
    TLabelExp a;
    a.Name = "A";
    a.ParaA = "[#?B?#]";
    a.ParaC = "x[#?C?#]";
    a.SonExps = "B;C";
    TLabelExp b;
    b.Name = "B";
    b.ParaB = "[#?D?#]";
    b.SonExps = "D;;E";
    const std::vector<const TLabelExp*> exps{&a, &b};

    QStringList names;
    GetSonExpsFromExp(exps, "A", names);
    EXPECT_EQ(names, (QStringList{"B", "C"}));
    // An unknown expression adds nothing and leaves the names already gathered.
    GetSonExpsFromExp(exps, "Z", names);
    EXPECT_EQ(names, (QStringList{"B", "C"}));

    QStringList sons{"D"};
    // The lists of A and B are joined to the D already present: the empty entry between the two
    // semicolons is skipped, and D is not repeated.
    GetSonExpsFromSon(exps, {"A", "B"}, sons);
    EXPECT_EQ(sons, (QStringList{"D", "B", "C", "E"}));
}
