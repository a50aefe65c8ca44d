/*
 * Evaluates named calculations and finds references that lead back to themselves. Evaluate has the
 * caller's resolver turn the operand templates into text, then DoAction computes Value from the
 * first one. The resolver may evaluate further expressions, so a nesting count bounds the
 * recursion. CheckExpCycles works on the templates alone, without evaluating anything, and
 * searches from each expression in turn.
 */
#include "label/settings/label_exp.h"

#include "label/foundation/glang.h"
#include "label/foundation/shift_codec.h"
#include "platform/exception.h"

#include <QSet>
#include <array>

namespace zentrik {

namespace {

// Entry i names the child for entry i of ExpFields; adding a field means extending both lists at
// the same position.
const char* const kExpChildren[] = {"Name",        "CacuAction",  "ParaA",       "ParaB", "ParaC",
                                    "ParaA_Value", "ParaB_Value", "ParaC_Value", "Value", "SonExps"};

std::array<QString TLabelExp::*, 10> ExpFields() {
    return {&TLabelExp::Name,  &TLabelExp::CacuAction,  &TLabelExp::ParaA,       &TLabelExp::ParaB,
            &TLabelExp::ParaC, &TLabelExp::ParaA_Value, &TLabelExp::ParaB_Value, &TLabelExp::ParaC_Value,
            &TLabelExp::Value, &TLabelExp::SonExps};
}

int DigitValue(QChar c) {
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

// The offset shifts the digit sum so that division by 18 gives an index into letters. With n
// digits of 1 to 9 the sum lies between n and 9n, and each row has a letter for every index this
// range can produce.
struct JFRow {
    const char* letters;
    int offset;
};

// Row n holds the letters for n non-zero digits among the first 18 characters.
const JFRow kJFRows[] = {
    {"A", 0},        {"CD", 12},       {"FG", 6},         {"IJ", 0},          {"KLM", 12},
    {"NOP", 6},      {"QRST", 0},      {"TUVW", -6},      {"VWXYZ", 6},       {"YZABC", 0},
    {"BCDEF", -6},   {"DEFGHI", 6},    {"GHIJKLM", 0},    {"JKLMNOP", -6},    {"MNOPQRS", -12},
    {"OPQRSTUV", 0}, {"RSTUVWXY", -6}, {"UVWXYZAB", -12}, {"XYZABCDEF", -18},
};

// The names reachable from `from` through operand references, collected depth first; true and the
// chain from `from` to target in path when target is reached.
bool ReachesName(const std::vector<const TLabelExp*>& exps, const QString& from, const QString& target,
                 const TExpRefFinder& refsOf, QSet<QString>& seen, QStringList& path) {
    // The path holds the names on the current branch only: each call adds its own name and takes
    // it off again at a dead end.
    path.append(from);
    for (const TLabelExp* exp : exps) {
        if (exp->Name != from)
            continue;
        for (const QString* operand : {&exp->ParaA, &exp->ParaB, &exp->ParaC}) {
            for (const QString& ref : refsOf(*operand)) {
                // Tested before the seen set, so reaching the target always ends the search. With
                // A referring to B and B to A, the path grows to A, B, A.
                if (ref == target) {
                    path.append(ref);
                    return true;
                }
                if (seen.contains(ref))
                    continue;
                // Marked before descending, so a loop that does not contain the target cannot
                // recurse forever.
                seen.insert(ref);
                if (ReachesName(exps, ref, target, refsOf, seen, path))
                    return true;
            }
        }
    }
    path.removeLast();
    return false;
}

} // namespace

void TLabelExp::Save2Node(TXmlNode node) const {
    const auto fields = ExpFields();
    for (size_t i = 0; i < fields.size(); ++i)
        node.vecSetSonValue(QString::fromLatin1(kExpChildren[i]), this->*fields[i]);
}

void TLabelExp::Load4Node(TXmlNode node) {
    const auto fields = ExpFields();
    for (size_t i = 0; i < fields.size(); ++i)
        this->*fields[i] = node.vecGetSonValue(QString::fromLatin1(kExpChildren[i]));
}

void TLabelExp::DoAction() {
    // Cleared first, so an unknown action leaves no result from an earlier run.
    Value.clear();
    if (CacuAction == u"JFCheckSum")
        Value = CalcJFCheckSum(ParaA_Value);
    else if (CacuAction == u"JFEncode")
        Value = ShiftEncodeDefault(ParaA_Value);
    else if (CacuAction == u"JFDecode")
        Value = ShiftDecode(ParaA_Value);
    else if (CacuAction == u"CheckSum_Mod10")
        Value = CalcCheckSumMod10(ParaA_Value);
}

void TLabelExp::Evaluate(const TExpResolver& resolve, int nesting) {
    // Counting from 0, level 31 is the last that resolves its operands. Clearing all values keeps
    // texts of an earlier evaluation from showing through.
    if (nesting >= kMaxExpNesting) {
        ParaA_Value.clear();
        ParaB_Value.clear();
        ParaC_Value.clear();
        Value.clear();
        return;
    }
    // All three operands are resolved, although DoAction computes from ParaA_Value alone.
    ParaA_Value = resolve(ParaA, nesting + 1);
    ParaB_Value = resolve(ParaB, nesting + 1);
    ParaC_Value = resolve(ParaC, nesting + 1);
    DoAction();
}

QString CalcCheckSumMod10(const QString& text) {
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Weights run from the right, starting with 3, so the length of the text decides the
        // weight of its first digit. For "12" the sum is 2*3 + 1*1 = 7 and the check digit is 3.
        const qsizetype fromRight = text.size() - i;
        sum += DigitValue(text.at(i)) * (fromRight % 2 == 1 ? 3 : 1);
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten; an empty text gives
    // "0" too.
    return QString::number((10 - sum % 10) % 10);
}

QString CalcJFCheckSum(const QString& text, bool* longEnough) {
    const bool enough = text.size() >= 18;
    if (longEnough)
        *longEnough = enough;
    if (!enough)
        return QString::number(text.size());
    int a = 0;
    int n = 0;
    for (QChar c : text.left(18)) {
        // Zeros and other characters add neither to the sum nor to the count, so n stays within 0
        // to 18, the rows of the table.
        if (c >= u'1' && c <= u'9') {
            a += DigitValue(c);
            ++n;
        }
    }
    const JFRow& row = kJFRows[n];
    // Digits 1 and 2 alone give a = 3, n = 2 and (3 + 6) / 18 = 0, hence "F"; a sum of 15 gives
    // index 1, hence "G".
    return QString(QChar::fromLatin1(row.letters[(a + row.offset) / 18]));
}

QStringList FindExpCycle(const std::vector<const TLabelExp*>& exps, const QString& name,
                         const TExpRefFinder& refsOf) {
    QSet<QString> seen;
    QStringList path;
    if (ReachesName(exps, name, name, refsOf, seen, path))
        return path;
    return QStringList();
}

void CheckExpCycles(const std::vector<const TLabelExp*>& exps, const TExpRefFinder& refsOf) {
    for (const TLabelExp* exp : exps) {
        // A search reports only cycles through its starting name, so each expression needs its
        // own; the first cycle in list order is the one raised.
        const QStringList chain = FindExpCycle(exps, exp->Name, refsOf);
        if (!chain.isEmpty())
            throw Exception(GLangMsg(&TGLang::sMsgExpCycle) + QStringLiteral(": ") +
                            chain.join(QStringLiteral(" -> ")));
    }
}

} // namespace zentrik
