#pragma once

#include "label/document/placeholders.h"
#include "label/foundation/data_context.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace zentrik {

class TLabelPara;
class TLabelSN;
class TLabelSql;
class TLabelTxtData;

// The placeholder context of one label: the document points it at its settings lists, its text-file
// lines, its counters and its data context. Lookups by name take the first object of that name.
class TLabelPlaceholderContext : public TPlaceholderContext {
public:
    QDateTime Now() const override { return Clock(); }
    QString GetParaValue(const QString& ParaName) override;
    // Prefix + the current value padded to its length + suffix.
    QString GetSNValue(const QString& SNName) override;
    // An empty name gives the empty text; a name that is not a field raises the table's error.
    QString GetFieldValue(const QString& FieldName) override;
    QString GetSqlFieldValue(const QString& FieldName) override;
    // The column of the line at CurPos (the last line beyond the end), split at the separator
    // chosen by Delimeter without quoting rules.
    QString GetTxtDataFieldValue(int FieldIdx) override;
    TPrintCounters Counters() const override { return counters; }
    QString LabelGuid() override;
    TLabelExp* FindExp(const QString& ExpName) override;

    std::vector<TLabelPara*> paras;
    std::vector<TLabelSN*> sns;
    std::vector<TLabelExp*> exps;
    const TLabelSql* labelSql = nullptr;
    const TLabelTxtData* labelTxtData = nullptr;
    const QStringList* listTxtData = nullptr;
    TDataContext data;
    TPrintCounters counters;
    // The document's FLabelGuid, created on first use.
    QString* labelGuid = nullptr;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
};

// A new GUID in upper-case groups 8-4-4-4-12 without braces.
QString NewGuidText();

} // namespace zentrik
