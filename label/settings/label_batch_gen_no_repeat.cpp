/*
 * Copies the batch generator's settings to and from the children of an XML node, one child per
 * field. Saving and loading share nothing but the child names, so a field added or renamed on one
 * side must change on the other as well. Nothing is checked for range here; values pass through as
 * they are.
 */
#include "label/settings/label_batch_gen_no_repeat.h"

namespace zentrik {

// The switches IsDate1 and IsDate2 are written as integers like the indexes, and must be read back
// the same way.
void TLabelBatchGenNoRepeat::Save2Node(TXmlNode node) const {
    node.SetSonInt(QStringLiteral("FieldIndex"), FieldIndex);
    node.vecSetSonValue(QStringLiteral("Prefix1"), Prefix1);
    node.vecSetSonValue(QStringLiteral("Prefix2"), Prefix2);
    node.vecSetSonValue(QStringLiteral("Prefix3"), Prefix3);
    node.vecSetSonValue(QStringLiteral("Suffix1"), Suffix1);
    node.vecSetSonValue(QStringLiteral("Suffix2"), Suffix2);
    node.vecSetSonValue(QStringLiteral("Suffix3"), Suffix3);
    node.SetSonInt(QStringLiteral("IsDate1"), IsDate1);
    node.SetSonInt(QStringLiteral("IsDate2"), IsDate2);
    node.SetSonInt(QStringLiteral("DateFmt1"), DateFmt1);
    node.SetSonInt(QStringLiteral("DateFmt2"), DateFmt2);
    node.SetSonInt(QStringLiteral("SNLen"), SNLen);
    node.vecSetSonValue(QStringLiteral("ValueFirst"), ValueFirst);
    node.SetSonInt(QStringLiteral("ValueStep"), ValueStep);
    node.SetSonInt(QStringLiteral("Count"), Count);
    node.SetSonInt(QStringLiteral("Style"), Style);
    node.vecSetSonValue(QStringLiteral("CharsUsed"), CharsUsed);
}

// Assigns every field, so an object that already holds settings can be loaded again without
// keeping old ones.
void TLabelBatchGenNoRepeat::Load4Node(TXmlNode node) {
    FieldIndex = node.GetSonInt(QStringLiteral("FieldIndex"));
    Prefix1 = node.vecGetSonValue(QStringLiteral("Prefix1"));
    Prefix2 = node.vecGetSonValue(QStringLiteral("Prefix2"));
    Prefix3 = node.vecGetSonValue(QStringLiteral("Prefix3"));
    Suffix1 = node.vecGetSonValue(QStringLiteral("Suffix1"));
    Suffix2 = node.vecGetSonValue(QStringLiteral("Suffix2"));
    Suffix3 = node.vecGetSonValue(QStringLiteral("Suffix3"));
    IsDate1 = node.GetSonInt(QStringLiteral("IsDate1"));
    IsDate2 = node.GetSonInt(QStringLiteral("IsDate2"));
    DateFmt1 = node.GetSonInt(QStringLiteral("DateFmt1"));
    DateFmt2 = node.GetSonInt(QStringLiteral("DateFmt2"));
    // The fallbacks of SNLen, ValueFirst, ValueStep and Count repeat the member initialisers in
    // the header; change both together, or a new object and a loaded one start from different
    // settings.
    SNLen = node.GetSonInt(QStringLiteral("SNLen"), QStringLiteral("5"), 5);
    ValueFirst = node.vecGetSonValue(QStringLiteral("ValueFirst"), QStringLiteral("1"));
    ValueStep = node.GetSonInt(QStringLiteral("ValueStep"), QStringLiteral("1"), 1);
    Count = node.GetSonInt(QStringLiteral("Count"), QStringLiteral("100"), 100);
    Style = node.GetSonInt(QStringLiteral("Style"));
    CharsUsed = node.vecGetSonValue(QStringLiteral("CharsUsed"));
}

} // namespace zentrik
