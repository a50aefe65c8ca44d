#include "binding/scan/fm_search_work.h"

#include "binding/lang_section.h"
#include "binding/scan/fm_search_set.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/sql_source.h"
#include "platform/exception.h"
#include "platform/message_box.h"

namespace zentrik {

QString SearchDataFieldName(const QString& fieldName) {
    const QStringList forms = {
        QStringLiteral("字段"), QStringLiteral("Field"),
        TLangSection(QStringLiteral("FmFieldSelect")).Text("Field", QStringLiteral("字段"))};
    for (const QString& form : forms) {
        if (form.isEmpty() || !fieldName.startsWith(form, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int number = fieldName.mid(form.size()).toInt(&ok);
        if (ok && number >= 1 && number <= 20)
            return QStringLiteral("field%1").arg(number);
    }
    return QString(fieldName).replace(QStringLiteral("字段"), QStringLiteral("Field"));
}

TFmSearchWork::TFmSearchWork(TWorkHooks hooks, QWidget* parent)
    : TScanWorkShell(QStringLiteral("FmSearchWork"), QStringLiteral("查询打印"), std::move(hooks), parent) {
    setObjectName(QStringLiteral("FmSearchWork"));
    resize(633, 354);
    msgNoMatch = Text(QStringLiteral("msgNoMatch"), QStringLiteral("没有符合的记录"));
}

void TFmSearchWork::SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint) {
    aSet = aLabelSearchSet;
    aLabel = aLabelPrint;
}

void TFmSearchWork::Start() {
    StartWork(aSet->EnableCom, aSet->ComPort, aSet->ComBaud);
}

void TFmSearchWork::ShowSettings() {
    TFmSearchSet dialog(hooks_, this);
    dialog.SetData(aSet, aLabel);
    if (dialog.exec() == QDialog::Accepted && hooks_.saveAfterSettings)
        hooks_.saveAfterSettings();
}

// The keyboard searches whether or not the window is working.
void TFmSearchWork::BarEntered() {
    const QString code = TakeBarCode();
    if (code.isEmpty())
        return;
    Submit({code, true, [this, code] { return SearchAndPrint(code, windowTitle()); }});
}

void TFmSearchWork::ChunkReceived(const QByteArray& chunk) {
    AppendLog(HexLine(chunk));
    const QString code = DecodeScanChunk(chunk);
    Submit({code, false, [this, code] { return SearchAndPrint(code, msgErr); }});
}

// The search runs on the data table as the label file holds it, under its lock: a record found in
// an older copy would be saved back without the print marks the print service stored meanwhile.
bool TFmSearchWork::SearchAndPrint(const QString& code, const QString& caption) {
    bool searched = false;
    bool found = false;
    const bool printed = PrintScan(*aLabel, aSet->RepeatCnt, true, [&] {
        searched = true;
        found = Search(code);
        return found;
    });
    if (!searched || found)
        return printed;
    ShowMsgLang(msgNoMatch, caption, gLang ? gLang->langID : 0);
    return true;
}

bool TFmSearchWork::Search(const QString& code) {
    if (aSet->TableIndex == 0)
        return aLabel->DataTable().Locate(SearchDataFieldName(aSet->FieldName), code, true);
    if (aSet->TableIndex == 1)
        return SearchSql(code);
    return false;
}

// The first record of the database read query whose field equals the code ignoring case becomes
// current; without a match the query stays where it was.
bool TFmSearchWork::SearchSql(const QString& code) {
    TDbQuery& query = aLabel->DataContext().sqlSource->qrSql;
    if (!query.Active())
        throw EDatabaseError(QStringLiteral("The database query is not open"));
    const int previous = query.RecNo();
    for (int recNo = 1; recNo <= query.RecordCount(); ++recNo) {
        query.SetRecNo(recNo);
        if (QString::compare(query.FieldValue(aSet->FieldName).toString(), code, Qt::CaseInsensitive) == 0)
            return true;
    }
    query.SetRecNo(previous);
    return false;
}

void TFmSearchWork::ShowStopWork() {
    ShowMsgLang(msgStopWork, windowTitle(), gLang ? gLang->langID : 0);
}

} // namespace zentrik
