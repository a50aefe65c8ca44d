#pragma once

#include "label/document/label_print.h"
#include "platform/exception.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace zentrik::test {

// An element standing in for the content-bearing element classes, known by class name.
class ContentItem : public TLabelItem {
public:
    ContentItem(TLabelPrint* owner, QString className)
        : TLabelItem(owner), className_(std::move(className)) {}
    QString ClassName() const override { return className_; }

private:
    QString className_;
};

inline TLabelItem& AddText(TLabelPrint& label, const QString& text) {
    label.Items.push_back(std::make_unique<ContentItem>(&label, QStringLiteral("TLabelText")));
    label.Items.back()->SetText(text);
    return *label.Items.back();
}

inline TLabelSN& AddSN(TLabelPrint& label, const QString& name, const QString& cur, int len = 3,
                       const QString& last = QStringLiteral("999")) {
    label.SNs.push_back(std::make_unique<TLabelSN>(name));
    TLabelSN& sn = *label.SNs.back();
    sn.ValueCur = cur;
    sn.SNLen = len;
    sn.ValueLast = last;
    return sn;
}

inline void AppendRows(TMemTable& table, const QStringList& field1) {
    for (const QString& value : field1) {
        table.Append();
        table.SetFieldValue(QStringLiteral("id"), table.RecordCount() + 1);
        table.SetFieldValue(QStringLiteral("field1"), value);
        table.Post();
    }
}

// The steps a print makes around its records, without a printer: open and cap the sources,
// remember and rewind them, evaluate; then per record read the first element's value and move on.
// Returns the values of the records printed.
inline QStringList RunJob(TLabelPrint& label, int CntRecord) {
    const TPrintSources sources = label.LoadAllData();
    const int count = label.CapRecordCnt(sources, CntRecord);
    label.SaveCurPrintPos();
    label.RewindSources(sources);
    label.NextGUID();
    label.UpdateTextValue();
    QStringList writeParas;
    if (sources.IsSqlData && label.LabelSql->EnableWrite == 1)
        label.SetSqlWritePara(writeParas);
    QStringList printed;
    for (int r = 0; r < count; ++r) {
        printed << label.Items.front()->TextValue();
        bool isEnd = false;
        label.NextRecord(sources, writeParas, isEnd);
        if (isEnd)
            break;
    }
    return printed;
}

// The message of the program's exception that the action raises, or "" when it raises none.
inline QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace zentrik::test
