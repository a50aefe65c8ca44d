/*
 * Tests the functions behind label expressions and content checks: check digits, a shift codec,
 * nested evaluation, cycle detection and pass/fail rules. The evaluation tests run through a small
 * in-memory set of expressions whose resolver and Evaluate call each other, a nesting number
 * passing between them. The cycle tests reuse the same token scanner, so evaluation and cycle
 * search agree on what counts as a reference. Tables of cases drive the plain functions, and
 * outputs are often preloaded with stale values to show that a call overwrites them.
 */
#include "label/foundation/glang.h"
#include "label/foundation/shift_codec.h"
#include "label/settings/label_check.h"
#include "label/settings/label_exp.h"
#include "platform/exception.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

namespace zentrik {
namespace {

// The expected digits follow weights of 3 and 1 alternating from the right, with the check digit
// filling the sum up to a multiple of ten: "12" gives 2*3 + 1 = 7, so "3", and "7" gives 21, so
// "9". Empty text and a lone letter sum to zero and give "0".
TEST(ExpressionActions, CheckSumMod10) {
    const struct {
        const char* text;
        const char* digit;
    } cases[] = {{"590123412345", "7"},  {"12", "3"}, {"7", "9"}, {"", "0"},
                 {"590123412345A", "7"}, {"A", "0"},  {"0", "0"}, {"400638133393", "1"},
                 {"9638507", "4"}};
    for (const auto& c : cases)
        EXPECT_EQ(CalcCheckSumMod10(QString::fromLatin1(c.text)), QString::fromLatin1(c.digit)) << c.text;
}

// Below 18 characters the result is not a letter but the text's length, so 17 digits give "17" and
// empty text gives "0", with the flag false. The 21-character case yields the same letter as its
// first 18 characters.
TEST(ExpressionActions, JFCheckSum) {
    const struct {
        const char* text;
        const char* letter;
        bool longEnough;
    } cases[] = {
        {"12345678901234567", "17", false}, {"", "0", false},
        {"000000000000000000", "A", true},  {"123456789012345678", "X", true},
        {"111111111111111111", "X", true},  {"123456789012345678999", "X", true},
        {"100000000000000000", "C", true},  {"999999999999999999", "F", true},
        {"ABCDEFGHIJKLMNOPQ1", "C", true},  {"555550000000000000", "O", true},
        {"965550000000000000", "P", true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the test.
        bool longEnough = !c.longEnough;
        EXPECT_EQ(CalcJFCheckSum(QString::fromLatin1(c.text), &longEnough), QString::fromLatin1(c.letter))
            << c.text;
        EXPECT_EQ(longEnough, c.longEnough) << c.text;
    }
}

TEST(ExpressionActions, ShiftCodec) {
    const QString encoded = ShiftEncodeDefault(QStringLiteral("abc"));
    // Encoding adds five characters: two digits at indexes 2 and 3, and "105" at the end. Only the
    // form of the two inner digits is checked, not their exact values.
    ASSERT_EQ(encoded.size(), 8);
    EXPECT_TRUE(encoded.at(2).isDigit() && encoded.at(3).isDigit());
    EXPECT_NE(encoded.at(2), u'0');
    EXPECT_TRUE(encoded.endsWith(QStringLiteral("105")));
    EXPECT_EQ(ShiftDecode(encoded), "abc");
    for (int shift = 1; shift <= 9; ++shift) {
        const QString text = QStringLiteral("Zq-7$(ImK_p)*");
        EXPECT_EQ(ShiftDecode(ShiftEncode(text, shift)), text) << shift;
    }
    // The codec reports failure through its returned text, not by throwing. Length is tested
    // first: seven characters give Err1, while eight get as far as Err2 or Err3.
    const struct {
        const char* text;
        const char* result;
    } decodeErrors[] = {{"abc", "xxxxxxx:Err1"},      {"abcdefg", "xxxxxxx:Err1"},
                        {"abcdefgh", "xxxxxxx:Err2"}, {"abcdef05", "xxxxxxx:Err3"},
                        {"abcde005", "xxxxxxx:Err3"}, {"a~cdef105", "xxxxxxx:Err4"}};
    for (const auto& c : decodeErrors)
        EXPECT_EQ(ShiftDecode(QString::fromLatin1(c.text)), QString::fromLatin1(c.result)) << c.text;
    EXPECT_EQ(ShiftEncodeDefault(QStringLiteral("a b")), "xxxxxxx:Err4");
    // Two characters grow by the same five to seven, one short of the eight the decoder needs, so
    // this text encodes but does not decode.
    EXPECT_EQ(ShiftDecode(ShiftEncodeDefault(QStringLiteral("ab"))), "xxxxxxx:Err1");
}

// Action names are matched exactly, case included. An unknown or empty action clears Value instead
// of keeping the earlier result, which is why Value starts as "stale". JFCheckSum gives "12" here
// because the operand has only 12 characters.
TEST(ExpressionActions, DoActionByExactName) {
    TLabelExp exp;
    exp.Value = QStringLiteral("stale");
    exp.ParaA_Value = QStringLiteral("590123412345");
    exp.ParaB_Value = QStringLiteral("9");
    const struct {
        const char* action;
        const char* value;
    } cases[] = {
        {"CheckSum_Mod10", "7"}, {"JFCheckSum", "12"}, {"checksum_mod10", ""}, {"", ""}, {"Sum", ""}};
    for (const auto& c : cases) {
        exp.CacuAction = QString::fromLatin1(c.action);
        exp.DoAction();
        EXPECT_EQ(exp.Value, QString::fromLatin1(c.value)) << c.action;
    }
    exp.CacuAction = QStringLiteral("JFEncode");
    exp.DoAction();
    // Copied now because the next DoAction overwrites Value, and the decoder reads its input from
    // ParaA_Value.
    const QString encoded = exp.Value;
    EXPECT_TRUE(encoded.endsWith(QStringLiteral("105")));
    exp.CacuAction = QStringLiteral("JFDecode");
    exp.ParaA_Value = encoded;
    exp.DoAction();
    EXPECT_EQ(exp.Value, "590123412345");
    exp.ParaA_Value = QStringLiteral("short");
    exp.DoAction();
    EXPECT_EQ(exp.Value, "xxxxxxx:Err1");
}

// Lists the names in [#?name?#] tokens once each, in order of first appearance. The lazy match
// keeps neighbours apart: "[#?A?#][#?C?#]" gives A and C, where a greedy one would run on to the
// last closing mark.
QStringList ExpRefs(const QString& templ) {
    static const QRegularExpression token(QStringLiteral("\\[#\\?(.*?)\\?#\\]"));
    QStringList names;
    for (const QRegularExpressionMatch& m : token.globalMatch(templ)) {
        if (!names.contains(m.captured(1)))
            names << m.captured(1);
    }
    return names;
}

TLabelExp MakeExp(const QString& name, const QString& paraA,
                  const QString& action = QStringLiteral("CheckSum_Mod10")) {
    TLabelExp exp;
    exp.Name = name;
    exp.ParaA = paraA;
    exp.CacuAction = action;
    return exp;
}

// Resolves expression tokens the way a document hands the nesting down.
struct ExpWorld {
    std::vector<TLabelExp> exps;
    int deepest = 0;

    QString Resolve(const QString& templ, int nesting) {
        deepest = std::max(deepest, nesting);
        QString out = templ;
        // One replace call fills in all occurrences of a token, so a name needs evaluating only
        // once per template.
        for (const QString& name : ExpRefs(templ))
            out.replace(QStringLiteral("[#?%1?#]").arg(name), ExpValue(name, nesting));
        return out;
    }
    QString ExpValue(const QString& name, int nesting) {
        // Taken by reference so that Evaluate's results stay in exps, where the tests read them
        // afterwards.
        for (TLabelExp& exp : exps) {
            if (exp.Name == name) {
                exp.Evaluate([this](const QString& t, int n) { return Resolve(t, n); }, nesting);
                return exp.Value;
            }
        }
        // An unknown name yields an empty string, so its token simply disappears from the
        // template.
        return QString();
    }
    // The pointers lead into exps itself, so they hold only until the vector is reassigned or
    // resized.
    std::vector<const TLabelExp*> Pointers() const {
        std::vector<const TLabelExp*> list;
        for (const TLabelExp& exp : exps)
            list.push_back(&exp);
        return list;
    }
};

TEST(ExpressionEvaluation, NestedExpressionsResolveInside) {
    ExpWorld world;
    world.exps = {MakeExp(QStringLiteral("A"), QStringLiteral("[#?B?#]")),
                  MakeExp(QStringLiteral("B"), QStringLiteral("12"))};
    world.exps[0].ParaB = QStringLiteral("x[#?B?#]");
    // B turns "12" into "3", and A takes the check digit of that: 3*3 = 9, so "1". Evaluate hands
    // its resolver a nesting one higher than its own, so A's operands resolve at 1 and B's at 2.
    EXPECT_EQ(world.ExpValue(QStringLiteral("A"), 0), "1");
    EXPECT_EQ(world.exps[0].ParaA_Value, "3");
    EXPECT_EQ(world.exps[0].ParaB_Value, "x3");
    EXPECT_EQ(world.deepest, 2);
}

// A cycle that slipped past the editors ends at the nesting limit instead of the stack.
TEST(ExpressionEvaluation, CycleStopsAtTheNestingLimit) {
    ExpWorld world;
    world.exps = {MakeExp(QStringLiteral("A"), QStringLiteral("[#?B?#]")),
                  MakeExp(QStringLiteral("B"), QStringLiteral("[#?A?#]"), QStringLiteral("JFCheckSum"))};
    world.ExpValue(QStringLiteral("A"), 0);
    EXPECT_EQ(world.deepest, kMaxExpNesting);
    // The innermost evaluation gives an empty value, but both actions turn empty text into "0", so
    // the levels above it still produce a result.
    EXPECT_FALSE(world.exps[0].Value.isEmpty());

    TLabelExp deep = MakeExp(QStringLiteral("D"), QStringLiteral("12"));
    deep.Value = QStringLiteral("old");
    bool resolved = false;
    // At the limit itself, Evaluate must clear the old Value without calling the resolver; this is
    // what ends the recursion of a cycle.
    deep.Evaluate(
        [&](const QString&, int) {
            resolved = true;
            return QStringLiteral("x");
        },
        kMaxExpNesting);
    EXPECT_FALSE(resolved);
    EXPECT_EQ(deep.Value, "");
}

TEST(ExpressionCycles, FoundFromTheCurrentOperands) {
    ExpWorld world;
    world.exps = {MakeExp(QStringLiteral("A"), QStringLiteral("[#?B?#]")),
                  MakeExp(QStringLiteral("B"), QStringLiteral("1[#?C?#]")),
                  MakeExp(QStringLiteral("C"), QStringLiteral("2")),
                  MakeExp(QStringLiteral("D"), QStringLiteral("[#?A?#][#?C?#]"))};
    // A stale stored list neither hides nor invents a cycle.
    world.exps[3].SonExps = QStringLiteral("D");
    EXPECT_TRUE(FindExpCycle(world.Pointers(), QStringLiteral("A"), ExpRefs).isEmpty());
    EXPECT_NO_THROW(CheckExpCycles(world.Pointers(), ExpRefs));

    // A reference in the third operand closes the loop, so the search has to read more than ParaA.
    // The path returned begins and ends with the name asked about.
    world.exps[2].ParaC = QStringLiteral("[#?A?#]");
    EXPECT_EQ(FindExpCycle(world.Pointers(), QStringLiteral("A"), ExpRefs),
              QStringList({"A", "B", "C", "A"}));
    EXPECT_EQ(FindExpCycle(world.Pointers(), QStringLiteral("C"), ExpRefs),
              QStringList({"C", "A", "B", "C"}));
    // D leads into the cycle but is not on it, so asking about D finds nothing.
    EXPECT_TRUE(FindExpCycle(world.Pointers(), QStringLiteral("D"), ExpRefs).isEmpty());

    const TLabelExp self = MakeExp(QStringLiteral("S"), QString());
    TLabelExp selfRef = self;
    selfRef.ParaB = QStringLiteral("[#?S?#]");
    EXPECT_EQ(FindExpCycle({&selfRef}, QStringLiteral("S"), ExpRefs), QStringList({"S", "S"}));
    EXPECT_TRUE(FindExpCycle({&self}, QStringLiteral("S"), ExpRefs).isEmpty());
}

TEST(ExpressionCycles, RefusedWithTheLanguageMessage) {
    const TLabelExp a = MakeExp(QStringLiteral("A"), QStringLiteral("[#?B?#]"));
    const TLabelExp b = MakeExp(QStringLiteral("B"), QStringLiteral("[#?A?#]"));
    try {
        CheckExpCycles({&a, &b}, ExpRefs);
        ADD_FAILURE() << "cycle not refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("表达式循环引用"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("A -> B -> A"))) << e.what();
    }
    // The cycle message comes from the global language object when one is set. The global is put
    // back at the end because lang is a local, and the pointer would otherwise outlive it.
    TGLang lang;
    lang.sMsgExpCycle = QStringLiteral("Expressions refer to each other");
    TGLang* previous = gLang;
    gLang = &lang;
    try {
        CheckExpCycles({&b, &a}, ExpRefs);
        ADD_FAILURE() << "cycle not refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Expressions refer to each other"))) << e.what();
    }
    gLang = previous;
}

struct CheckCase {
    const char* action;
    const char* value;
    const char* minV;
    const char* maxV;
    bool passes;
};

TEST(ContentChecks, EveryRule) {
    // For Mod10 and Length the limits bound the number of characters. An empty limit is not
    // applied, and a non-numeric one acts as 0: "x" as minimum lets "abc" through, as maximum it
    // refuses it. Check_Value compares as text, so "9" passes a minimum of "10" and "a" sorts
    // after "B". An unknown action passes, which is why "check_length" accepts empty text despite
    // its minimum of 3.
    const CheckCase cases[] = {
        {"Check_Mod10", "5901234123457", "", "", true},
        {"Check_Mod10", "5901234123458", "", "", false},
        {"Check_Mod10", "7", "", "", false},
        {"Check_Mod10", "", "", "", false},
        {"Check_Mod10", "5901234123457", "14", "", false},
        {"Check_Mod10", "5901234123457", "", "12", false},
        {"Check_Mod10", "5901234123457", "13", "13", true},
        {"Check_Mod10", "96385074", "x", "", true},
        {"Check_Length", "abc", "3", "", true},
        {"Check_Length", "abcdefgh", "3", "", true},
        {"Check_Length", "ab", "3", "", false},
        {"Check_Length", "", "3", "", false},
        {"Check_Length", "abcde", "", "4", false},
        {"Check_Length", "abcd", "", "4", true},
        {"Check_Length", "abc", "x", "", true},
        {"Check_Length", "abc", "", "x", false},
        {"Check_Length", "", "", "", true},
        {"Check_Value", "9", "10", "", true},
        {"Check_Value", "1", "10", "", false},
        {"Check_Value", "3", "", "20", false},
        {"Check_Value", "20", "10", "20", true},
        {"Check_Value", "a", "B", "", true},
        {"Check_Value", "B", "a", "", false},
        {"Check_IsDigit", "", "", "", true},
        {"Check_IsDigit", "0123", "", "", true},
        {"Check_IsDigit", "12a", "", "", false},
        {"Check_IsDigit", "1.5", "", "", false},
        {"Check_IsLetter", "abcXYZ", "", "", true},
        {"Check_IsLetter", "ab1", "", "", false},
        {"Check_IsLetter", "a b", "", "", false},
        {"Check_IsLetterOrDigit", "ab12", "", "", true},
        {"Check_IsLetterOrDigit", "a-1", "", "", false},
        {"check_length", "", "3", "", true},
        {"Unknown", "anything", "", "", true},
    };
    for (const CheckCase& c : cases) {
        TLabelCheck check;
        check.Name = QStringLiteral("C1");
        check.CheckAction = QString::fromLatin1(c.action);
        check.ParaA_Value = QString::fromLatin1(c.value);
        check.MinV = QString::fromLatin1(c.minV);
        check.MaxV = QString::fromLatin1(c.maxV);
        // A passing check must empty the error text, not just leave it alone; a failing one sets
        // it to the check's name followed by " Fail".
        QString sErr = QStringLiteral("stale");
        EXPECT_EQ(check.DoCheck(sErr), c.passes) << c.action << " " << c.value;
        EXPECT_EQ(sErr, c.passes ? QString() : QStringLiteral("C1 Fail")) << c.action << " " << c.value;
    }
}

// Letters and digits are judged by Unicode class, not by ASCII range: Arabic-Indic digits count as
// digits, but the fraction sign does not. The mathematical bold letters each take two UTF-16
// units, so a check that looked at single units would refuse them.
TEST(ContentChecks, UnicodeLettersAndDigits) {
    const struct {
        const char* action;
        // Held as QString because these values lie outside Latin-1, which the conversion used for
        // the action names could not carry.
        QString value;
        bool passes;
    } cases[] = {
        {"Check_IsLetter", QStringLiteral("条码标签"), true},
        {"Check_IsLetter", QStringLiteral("条码1"), false},
        {"Check_IsLetter", QString::fromUcs4(U"\U0001D400\U0001D401"), true},
        {"Check_IsDigit", QStringLiteral("١٢٣"), true},
        {"Check_IsDigit", QStringLiteral("½"), false},
        {"Check_IsLetterOrDigit", QStringLiteral("标签١2"), true},
        {"Check_IsLetterOrDigit", QStringLiteral("标签。"), false},
    };
    for (const auto& c : cases) {
        TLabelCheck check;
        check.Name = QStringLiteral("U");
        check.CheckAction = QString::fromLatin1(c.action);
        check.ParaA_Value = c.value;
        QString sErr;
        EXPECT_EQ(check.DoCheck(sErr), c.passes) << c.action << " " << c.value.toStdString();
    }
}

} // namespace
} // namespace zentrik
