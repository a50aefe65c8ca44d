#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace zentrik {

class TLabelExp;

// The counters of the print job that the system variables show; each is 1 in a new document.
struct TPrintCounters {
    int gDataCnt = 1;
    int gDataIdx = 1;
    int gRepeatCnt = 1;
    int gRepeatIdx = 1;
    int gPageCnt = 1;
    int gPageIdx = 1;
};

// What the placeholders read: the label's parameters, serial numbers, expressions and counters and
// the data sources of its data context. The label document implements it.
class TPlaceholderContext {
public:
    virtual ~TPlaceholderContext() = default;

    // The local date and time; read anew for every date placeholder.
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
    // The locale whose separators date patterns use.
    virtual QLocale Locale() const { return QLocale::system(); }

    // The value of the first parameter of that name; empty when there is none.
    virtual QString GetParaValue(const QString& ParaName) = 0;
    // Prefix, display form and suffix of the serial number; empty when there is none.
    virtual QString GetSNValue(const QString& SNName) = 0;
    // The current data-table record's field (names ignore case); an unknown field raises.
    virtual QString GetFieldValue(const QString& FieldName) = 0;
    // The current record of the database read query; empty when it cannot be read.
    virtual QString GetSqlFieldValue(const QString& FieldName) = 0;
    // A column of the text file's current line; empty when it cannot be read.
    virtual QString GetTxtDataFieldValue(int FieldIdx) = 0;
    virtual TPrintCounters Counters() const = 0;
    // The label's GUID, created first when it is empty.
    virtual QString LabelGuid() = 0;
    // The first expression of that name, or null.
    virtual TLabelExp* FindExp(const QString& ExpName) = 0;
};

// Resolves templates: every placeholder "[#" kind inner kind "#]" is replaced by the current value
// of what it names, the kinds in a fixed order (control character, date, parameter, serial number,
// data-table field, database field, system variable, text-file field, GS1 identifier, expression).
class TPlaceholderResolver {
public:
    explicit TPlaceholderResolver(TPlaceholderContext& context);

    // nesting is the expression depth at which the template is resolved.
    QString GetTextValue(const QString& sTxt, bool IsGS1, int nesting = 0);

    QString ReplaceControlChar(const QString& sTxt);
    QString ReplaceDateChar(const QString& sTxt);
    QString ReplaceParaChar(const QString& sTxt);
    QString ReplaceSNChar(const QString& sTxt);
    QString ReplaceTableFieldChar(const QString& sTxt);
    QString ReplaceSqlFieldChar(const QString& sTxt);
    QString ReplaceSysVarChar(const QString& sTxt, bool IsGS1);
    QString ReplaceTxtFieldChar(const QString& sTxt);
    QString ReplaceAiChar(const QString& sTxt);
    // Innermost expression tokens first, so the value of one may complete the name of another.
    QString ReplaceExpChar(const QString& sTxt, bool IsGS1, int nesting = 0);

    QString GetExpValue(const QString& ExpName, bool IsGS1, int nesting = 0);

    // The value of one date placeholder's inner text at a given time.
    QString DateValue(const QString& inner, const QDateTime& now);

private:
    QString SysVarValue(const QString& inner, bool IsGS1);

    TPlaceholderContext& context_;
    QLocale locale_;
    QChar dateSeparator_;
    QChar timeSeparator_;
};

bool IsUseControlChar(const QString& sTxt);
bool IsUseDateChar(const QString& sTxt);
bool IsUseParaChar(const QString& sTxt);
bool IsUseSNChar(const QString& sTxt);
bool IsUseTableFieldChar(const QString& sTxt);
bool IsUseSqlFieldChar(const QString& sTxt);
bool IsUseSysVarChar(const QString& sTxt);
bool IsUseTxtFieldChar(const QString& sTxt);
bool IsUseAiChar(const QString& sTxt);

// Whether the template holds the bare token of that serial number or parameter; the name is taken
// literally.
bool IsUseSNToken(const QString& sTxt, const QString& SNName);
bool IsUseParaToken(const QString& sTxt, const QString& ParaName);

// The templates a label's use tests scan: the contents of its text, 1D-barcode and 2D-code elements,
// its non-empty save-item texts and its non-empty first operands of expressions. A database field
// in a barcode counts like one in a text, so its source advances per record there too.
bool IsUseData(const QStringList& templates);
bool IsUseSqlData(const QStringList& templates);
bool IsUseTxtData(const QStringList& templates);
bool IsUseSN(const QStringList& templates, const QString& SNName);
bool IsUsePara(const QStringList& templates, const QString& ParaName);

// sTxt with the parameter's tokens (bare or with options) naming sNewName instead of sOldName.
QString RenamePara(const QString& sTxt, const QString& sOldName, const QString& sNewName);
// Adds the expression names sTxt refers to (trimmed not empty, each once) to listExp.
void GetSonExps(const QString& sTxt, QStringList& listExp);
// Adds the names referred to by the three operands of every expression named sExp.
void GetSonExpsFromExp(const std::vector<const TLabelExp*>& exps, const QString& sExp, QStringList& listExp);
// Adds, for each name of listSons, the stored SonExps (";"-separated) of the expressions of that
// name that are not in listExp yet; one level deep.
void GetSonExpsFromSon(const std::vector<const TLabelExp*>& exps, const QStringList& listSons,
                       QStringList& listExp);

// A date-time pattern of the label language ("yyyy-mm-dd hh:nn:ss", quotes copied, "/" and ":"
// the locale's separators).
QString FormatDateTimePattern(const QString& pattern, const QDateTime& dt, const QLocale& locale);

} // namespace zentrik
