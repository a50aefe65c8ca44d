/*
 * Resolves the placeholders in a label's texts and tells which data, series and parameters those
 * texts draw on. A value lookup builds a fresh context over the label and hands it to
 * TPlaceholderResolver. The use tests scan template lists instead: ValueTemplates feeds the data
 * tests and UsedSNs, and so decides which series a job steps, while UseTemplates adds the later
 * expression operands for questions about one named series or parameter.
 */
#include "label/document/label_placeholder_context.h"
#include "label/document/label_print.h"
#include "label/document/placeholders.h"

namespace zentrik {

namespace {

// The element classes whose contents are templates of the use tests.
bool HasTemplate(const TLabelItem& item) {
    const QString name = item.ClassName();
    return name == QLatin1String("TLabelText") || name == QLatin1String("TLabelBar1D") ||
           name == QLatin1String("TLabelBar2D");
}

template <class T> std::vector<T*> Pointers(const TOwnList<T>& list) {
    std::vector<T*> pointers;
    pointers.reserve(list.size());
    for (const auto& object : list)
        pointers.push_back(object.get());
    return pointers;
}

// The context owns nothing: its lists point at the label's own objects, so it must not outlive
// them or a change to those lists. The counters are taken by value, so a context kept while
// gDataIdx moves on would still show the old index; hence one is built per lookup.
TLabelPlaceholderContext MakeContext(TLabelPrint& label) {
    TLabelPlaceholderContext context;
    context.paras = Pointers(label.Paras);
    context.sns = Pointers(label.SNs);
    context.exps = Pointers(label.ExpItems);
    context.labelSql = label.LabelSql.get();
    context.labelTxtData = label.LabelTxtData.get();
    context.listTxtData = &label.listTxtData;
    context.data = label.DataContext();
    context.counters = {label.gDataCnt,   label.gDataIdx, label.gRepeatCnt,
                        label.gRepeatIdx, label.gPageCnt, label.gPageIdx};
    context.labelGuid = &label.LabelGuid;
    context.Clock = label.Clock;
    return context;
}

std::vector<const TLabelExp*> ConstPointers(const TOwnList<TLabelExp>& list) {
    std::vector<const TLabelExp*> pointers;
    for (const auto& exp : list)
        pointers.push_back(exp.get());
    return pointers;
}

} // namespace

// Without a SQL source in the context, sqlSource_ stays as the delegated constructor left it.
TLabelPrint::TLabelPrint(const TDataContext& context) : TLabelPrint(context.qrData) {
    if (context.sqlSource)
        sqlSource_ = context.sqlSource;
}

QString TLabelPrint::GetTextValue(const QString& sTxt, bool IsGS1) {
    // Text with no placeholder opening comes back as it is, whatever IsGS1 says, and costs no
    // context.
    if (!sTxt.contains(u"[#"))
        return sTxt;
    TLabelPlaceholderContext context = MakeContext(*this);
    return TPlaceholderResolver(context).GetTextValue(sTxt, IsGS1);
}

QString TLabelPrint::GetExpValue(const QString& ExpName, bool IsGS1) {
    TLabelPlaceholderContext context = MakeContext(*this);
    return TPlaceholderResolver(context).GetExpValue(ExpName, IsGS1);
}

// An unknown name gives an empty string, just as an empty parameter does; IsParaExist tells the
// two apart.
QString TLabelPrint::GetParaValue(const QString& ParaName) const {
    for (const auto& para : Paras)
        if (para->Name == ParaName)
            return para->Value;
    return QString();
}

bool TLabelPrint::IsParaExist(const QString& ParaName) const {
    return std::any_of(Paras.begin(), Paras.end(), [&](const auto& para) { return para->Name == ParaName; });
}

QStringList TLabelPrint::ValueTemplates() const {
    QStringList templates;
    for (const auto& item : Items)
        if (HasTemplate(*item))
            templates << item->Text();
    for (const auto& saveItem : SaveItems)
        templates << saveItem->Text;
    for (const auto& exp : ExpItems)
        templates << exp->ParaA;
    for (const auto& check : CheckItems)
        templates << check->ParaA;
    return templates;
}

// Wider than ValueTemplates by ParaB and ParaC. A series named only in some ParaB therefore counts
// as used in IsUseSN, yet UsedSNs leaves it out, so NextSN does not step it and IsUseSNAny ignores
// it.
QStringList TLabelPrint::UseTemplates() const {
    QStringList templates = ValueTemplates();
    for (const auto& exp : ExpItems)
        templates << exp->ParaB << exp->ParaC;
    return templates;
}

bool TLabelPrint::IsUseData() const {
    return zentrik::IsUseData(ValueTemplates());
}

bool TLabelPrint::IsUseSqlData() const {
    return zentrik::IsUseSqlData(ValueTemplates());
}

bool TLabelPrint::IsUseTxtData() const {
    return zentrik::IsUseTxtData(ValueTemplates());
}

bool TLabelPrint::IsUseSN(const QString& SNName) const {
    return zentrik::IsUseSN(UseTemplates(), SNName);
}

bool TLabelPrint::IsUsePara(const QString& ParaName) const {
    return zentrik::IsUsePara(UseTemplates(), ParaName);
}

// Goes through the series in SNs, so a template naming a series the label does not define counts
// for nothing here.
bool TLabelPrint::IsUseSNAny() const {
    return !UsedSNs().empty();
}

bool TLabelPrint::TakesFromFile() const {
    return IsUseSNAny() || IsUseData() || IsUseTxtData();
}

// Rewrites the references only: the parameter in Paras keeps its Name, which the caller has to
// change as well.
void TLabelPrint::RenameParaAll(const QString& sOldName, const QString& sNewName) {
    for (const auto& item : Items)
        if (HasTemplate(*item))
            item->SetText(RenamePara(item->Text(), sOldName, sNewName));
    // Every operand is a template of its own, so a rename must reach each one, or a check or a
    // later operand would go on asking for a parameter that no longer exists.
    const auto rename = [&](QString& text) { text = RenamePara(text, sOldName, sNewName); };
    for (const auto& saveItem : SaveItems)
        rename(saveItem->Text);
    for (const auto& exp : ExpItems)
        for (QString* operand : {&exp->ParaA, &exp->ParaB, &exp->ParaC})
            rename(*operand);
    for (const auto& check : CheckItems)
        rename(check->ParaA);
}

void TLabelPrint::GetSonExpsFromExp(const QString& sExp, QStringList& listExp) const {
    zentrik::GetSonExpsFromExp(ConstPointers(ExpItems), sExp, listExp);
}

void TLabelPrint::GetSonExpsFromSon(const QStringList& listSons, QStringList& listExp) const {
    zentrik::GetSonExpsFromSon(ConstPointers(ExpItems), listSons, listExp);
}

} // namespace zentrik
