/*
 * Answers placeholder lookups for one label from the lists and sources its owner points it at.
 * Named objects are found by a linear search, and a missing object or source mostly yields an
 * empty text instead of an error. The pointers are borrowed, so what they point to must outlive
 * the lookups.
 */
#include "label/document/label_placeholder_context.h"

#include "label/settings/label_exp.h"
#include "label/settings/label_para.h"
#include "label/settings/label_sn.h"
#include "label/settings/label_sql.h"
#include "label/settings/label_txt_data.h"

#include <QUuid>

namespace zentrik {

namespace {

template <class T> T* FindByName(const std::vector<T*>& list, const QString& name) {
    for (T* object : list)
        if (object->Name == name)
            return object;
    return nullptr;
}

QChar TxtSeparator(int delimeter) {
    switch (delimeter) {
    case 1:
        return QLatin1Char('\t');
    case 2:
        return QLatin1Char(';');
    case 3:
        return QLatin1Char('|');
    // Any other number, 0 included, means a comma.
    default:
        return QLatin1Char(',');
    }
}

} // namespace

QString NewGuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString TLabelPlaceholderContext::GetParaValue(const QString& ParaName) {
    const TLabelPara* para = FindByName(paras, ParaName);
    return para ? para->Value : QString();
}

QString TLabelPlaceholderContext::GetSNValue(const QString& SNName) {
    const TLabelSN* sn = FindByName(sns, SNName);
    return sn ? sn->Prefix + sn->DisplayValue(sn->ValueCur) + sn->Suffix : QString();
}

QString TLabelPlaceholderContext::GetFieldValue(const QString& FieldName) {
    // Checked first, so that an empty name does not reach the table and raise its unknown-field
    // error.
    if (FieldName.isEmpty() || !data.qrData)
        return QString();
    return data.qrData->FieldValue(FieldName).toString();
}

QString TLabelPlaceholderContext::GetSqlFieldValue(const QString& FieldName) {
    if (!labelSql || !data.sqlSource)
        return QString();
    return data.sqlSource->GetSqlFieldValue(*labelSql, FieldName);
}

QString TLabelPlaceholderContext::GetTxtDataFieldValue(int FieldIdx) {
    if (!listTxtData || listTxtData->isEmpty() || !labelTxtData)
        return QString();
    // The empty list was ruled out above, as clamp needs an upper bound of at least 0. With 3
    // lines, a CurPos of 7 reads index 2, the last line.
    const qsizetype line = std::clamp<qsizetype>(labelTxtData->CurPos, 0, listTxtData->size() - 1);
    const QStringList fields = listTxtData->at(line).split(TxtSeparator(labelTxtData->Delimeter));
    // Columns count from 0 and empty ones keep their place: "a,,b" has three, so index 1 is empty,
    // and so is the result for index 3.
    return FieldIdx >= 0 && FieldIdx < fields.size() ? fields.at(FieldIdx) : QString();
}

QString TLabelPlaceholderContext::LabelGuid() {
    if (!labelGuid)
        return QString();
    // The new value is stored in the owner's string, so further placeholders show the same GUID
    // until that string is emptied or replaced.
    if (labelGuid->isEmpty())
        *labelGuid = NewGuidText();
    return *labelGuid;
}

TLabelExp* TLabelPlaceholderContext::FindExp(const QString& ExpName) {
    return FindByName(exps, ExpName);
}

} // namespace zentrik
