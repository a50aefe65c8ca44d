// Resolution of a template with ten placeholders of mixed kinds; target: at least 100,000
// resolutions per second on one core.
#include "label/document/placeholders.h"
#include "label/document/label_print.h"
#include "label/settings/label_exp.h"

#include <benchmark/benchmark.h>

using namespace zentrik;

namespace {

// Answers the resolver's lookups from constants and two members, so ResolveTenPlaceholders runs
// with no label document or table behind it.
class BenchContext : public TPlaceholderContext {
public:
    BenchContext() {
        exp.Name = QStringLiteral("CHK");
        exp.CacuAction = QStringLiteral("CheckSum_Mod10");
        // The parameter is itself a placeholder, naming the same GTIN that GetParaValue answers
        // with twelve digits.
        exp.ParaA = QStringLiteral("[#%GTIN%#]");
    }
    QDateTime Now() const override { return now; }
    QLocale Locale() const override { return QLocale::c(); }
    // Every name other than GTIN, LOT included, gets LOT-A7.
    QString GetParaValue(const QString& name) override {
        return name == QLatin1String("GTIN") ? QStringLiteral("400638133393") : QStringLiteral("LOT-A7");
    }
    QString GetSNValue(const QString&) override { return QStringLiteral("SN000042"); }
    QString GetFieldValue(const QString&) override { return QStringLiteral("ABCDEFGHIJ"); }
    QString GetSqlFieldValue(const QString&) override { return QStringLiteral("12"); }
    QString GetTxtDataFieldValue(int) override { return QStringLiteral("column"); }
    TPrintCounters Counters() const override { return {}; }
    QString LabelGuid() override { return QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"); }
    // The pointer refers to the context's own member, so it is valid only while the context lives;
    // an unknown name gives null.
    TLabelExp* FindExp(const QString& name) override { return name == exp.Name ? &exp : nullptr; }

    TLabelExp exp;
    // A fixed moment keeps the date placeholder's input the same in every iteration and every run.
    const QDateTime now{QDate(2026, 10, 7), QTime(9, 5, 3)};
};

void ResolveTenPlaceholders(benchmark::State& state) {
    // Declared before the resolver that is built on it, so it is also destroyed after it.
    BenchContext context;
    TPlaceholderResolver resolver(context);
    const QString templ = QStringLiteral(
        "[#A(01)A#][#%GTIN%#][#?CHK?#][#{29}#][#A(10)A#][#%LOT,0,6%#] [#@yyyy-mm-dd@#] [#&SN1&#] "
        "[#(field1,B,2)#] [#$Qty$#] [#<PageIdx>#]/[#<PageCnt>#] [#T1T#]");
    for (auto _ : state)
        benchmark::DoNotOptimize(resolver.GetTextValue(templ, true));
    // One item is a whole template, not one placeholder, so the reported rate compares directly
    // with the target.
    state.SetItemsProcessed(state.iterations());
}

// The same through the label document, which gathers its lists into a context for every template.
void DocumentTenPlaceholders(benchmark::State& state) {
    // All the filling below happens before the loop and stays out of the timing.
    TLabelPrint label;
    label.Paras.push_back(std::make_unique<TLabelPara>("GTIN", "400638133393", 0));
    label.Paras.push_back(std::make_unique<TLabelPara>("LOT", "LOT-A7", 1));
    label.SNs.push_back(std::make_unique<TLabelSN>("SN1"));
    label.ExpItems.push_back(std::make_unique<TLabelExp>());
    label.ExpItems.back()->Name = "CHK";
    label.ExpItems.back()->CacuAction = "CheckSum_Mod10";
    label.ExpItems.back()->ParaA = "[#%GTIN%#]";
    TMemTable& table = label.DataTable();
    table.Append();
    table.SetFieldValue("field1", "ABCDEFGHIJ");
    table.Post();
    label.listTxtData = {"a,column,c"};
    // Differs from the other benchmark's template in one place: GUID stands where that one has
    // $Qty$, so the two rates are close but not for identical work.
    const QString templ = QStringLiteral(
        "[#A(01)A#][#%GTIN%#][#?CHK?#][#{29}#][#A(10)A#][#%LOT,0,6%#] [#@yyyy-mm-dd@#] [#&SN1&#] "
        "[#(field1,B,2)#] [#<GUID>#] [#<PageIdx>#]/[#<PageCnt>#] [#T1T#]");
    for (auto _ : state)
        benchmark::DoNotOptimize(label.GetTextValue(templ, true));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(ResolveTenPlaceholders);
BENCHMARK(DocumentTenPlaceholders);
