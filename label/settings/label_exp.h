#pragma once

#include "platform/xml_node.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zentrik {

// Resolves one operand template to its text. nesting is the expression depth at which the
// template is resolved; the resolver hands it on to any expression placeholder inside.
using TExpResolver = std::function<QString(const QString& templ, int nesting)>;
// The expression names a template refers to, each once.
using TExpRefFinder = std::function<QStringList(const QString& templ)>;

// Expressions nested deeper than this evaluate to "", so a cycle that slipped into a file can
// never exhaust the stack.
inline constexpr int kMaxExpNesting = 32;

// A named calculation over the evaluated text of its first operand.
class TLabelExp {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // Value := the calculation CacuAction over ParaA_Value; "" for an unknown calculation.
    void DoAction();
    // Resolves the three operands at nesting + 1 and applies the calculation; beyond
    // kMaxExpNesting every value is left "" and nothing is resolved.
    void Evaluate(const TExpResolver& resolve, int nesting = 0);

    QString Name;
    // "CheckSum_Mod10", "JFCheckSum", "JFEncode" or "JFDecode".
    QString CacuAction;
    QString ParaA;
    QString ParaB;
    QString ParaC;
    QString ParaA_Value;
    QString ParaB_Value;
    QString ParaC_Value;
    QString Value;
    // Names of the expressions the operands refer to, joined with ";" (kept by the editor).
    QString SonExps;
};

// The modulo-10 check digit of GTIN numbers; characters other than digits count as 0.
QString CalcCheckSumMod10(const QString& text);
// The check letter over the first 18 characters; the decimal length for shorter texts.
// longEnough tells whether the text had 18 characters or more.
QString CalcJFCheckSum(const QString& text, bool* longEnough = nullptr);

// The chain of names from the named expression back to itself through the references of the
// expressions' current operands (for example A, B, A), or empty when there is no cycle.
QStringList FindExpCycle(const std::vector<const TLabelExp*>& exps, const QString& name,
                         const TExpRefFinder& refsOf);
// Raises sMsgExpCycle naming the chain when any expression of the list lies on a cycle.
void CheckExpCycles(const std::vector<const TLabelExp*>& exps, const TExpRefFinder& refsOf);

} // namespace zentrik
