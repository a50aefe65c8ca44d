/*
 * Runs the data side of one print or preview of a label: opens its sources, limits the record
 * count to what they have left, evaluates the templates and steps from record to record.
 * LoadAllData sets the three source flags that the later methods test, so it has to come before
 * them. SavePositions must run before Rewind, NextSN or MoveSources changes anything, or
 * RestorePositions cannot bring the old state back. The sources and serial numbers live in the
 * label, which is held by reference, so each step here is visible to whoever else uses that label.
 */
#include "label/document/print_run.h"

#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "label/foundation/sn_arithmetic.h"
#include "label/foundation/sql_source.h"
#include "platform/exception.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <limits>

namespace zentrik {

namespace {

// IsRecordRefused reads this column and MarkRecordPrinted writes it; the shared constant keeps
// both on the same field.
const QString kPrintCnt = QStringLiteral("print_cnt");
const QString kPrintTime = QStringLiteral("print_time");

// Throws the text for the key with the tail, such as a file name, appended unchanged. As it does
// not return, callers need no else branch after it.
[[noreturn]] void Fail(const QString& key, const QString& builtIn, const QString& tail = QString()) {
    throw Exception(GLangText(key, builtIn) + tail);
}

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(file.errorString() + QStringLiteral(": ") + path);
    QStringDecoder decoder(DetectFileEncoding(path).toLatin1().constData(), QStringDecoder::Flag::Stateless);
    // An encoding name that Qt has no decoder for gives an invalid decoder, and the system
    // encoding takes over.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::System);
    QString text = decoder.decode(file.readAll());
    // A byte order mark left after decoding would otherwise become part of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The two-character break stands first in the pattern, so "a\r\nb" gives two lines and not
    // three with an empty one between.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A closing line break leaves one empty piece at the end: "a\nb\n" counts as two lines. An
    // empty file ends up as an empty list, which LoadTxtData refuses.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Combines the records left in one source with those of the others: the smallest counts.
void Combine(uint64_t& a, uint64_t n) {
    // Zero in a means that no count has been taken yet, so the first one is copied: counts of 7
    // and then 5 give 7, then 5.
    a = (a == 0) ? n : std::min(a, n);
}

} // namespace

void TPrintRun::LoadAllData() {
    IsData = label_.IsUseData();
    IsSqlData = label_.IsUseSqlData();
    IsTxtData = label_.IsUseTxtData();
    if (IsSqlData) {
        TSqlSource& source = *label_.DataContext().sqlSource;
        try {
            source.OpenFor(*label_.LabelSql);
        } catch (const Exception&) {
            Fail(QStringLiteral("sMsgConnectToSqlError"), QStringLiteral("无法和数据库建立连接"));
        }
        if (source.qrSql.RecordCount() == 0)
            Fail(QStringLiteral("sMsgSqlDataIsEmpty"), QStringLiteral("数据库数据为空"));
        // A stored record number outside 1 to RecordCount falls back to the first record: with 5
        // rows, 3 stays 3 and 9 becomes 1.
        const int recNo = label_.LabelSql->RecNo;
        source.qrSql.SetRecNo(recNo >= 1 && recNo <= source.qrSql.RecordCount() ? recNo : 1);
    }
    if (IsTxtData)
        LoadTxtData();
    // The data table is not opened here, just checked for rows as it stands.
    if (IsData && label_.DataTable().IsEmpty())
        Fail(QStringLiteral("sMsgNoData"), QStringLiteral("数据为空"));
}

void TPrintRun::LoadTxtData() {
    const QString fileName = label_.LabelTxtData->FileName;
    if (fileName.isEmpty())
        Fail(QStringLiteral("sMsgTextFileNameCannotEmpty"), QStringLiteral("记事本文件名不能为空"));
    if (!QFile::exists(fileName))
        Fail(QStringLiteral("sMsgTextFileNotExist"), QStringLiteral("记事本文件不存在"), ":" + fileName);
    label_.listTxtData = ReadLines(fileName);
    if (label_.listTxtData.isEmpty())
        Fail(QStringLiteral("sMsgTextFileNameIsEmpty"), QStringLiteral("记事本文件为空"), ":" + fileName);
}

uint64_t TPrintRun::SNGetLeftMin() const {
    uint64_t v = 0;
    for (const auto& sn : label_.SNs) {
        if (!label_.IsUseSN(sn->Name))
            continue;
        // With ActionEnd 1 the serial number sets no practical limit and counts as the largest
        // int64 value; otherwise its remaining steps are worked out from its current value,
        // alphabet, length and step.
        uint64_t n = std::numeric_limits<int64_t>::max();
        if (sn->ActionEnd != 1)
            n = SNStepsLeft(sn->ValueCur, sn->Alphabet(), sn->SNLen, sn->ValueStep, sn->LastJump4);
        if (v == 0 || n < v)
            v = n;
    }
    return v;
}

// Sources that stay on one record during the run are left out, since they can feed it without end.
int TPrintRun::CapRecordCount(int CntRecord) const {
    uint64_t a = 0;
    bool active = false;
    if (IsSqlData && label_.LabelSql->RecStep == 1) {
        const TDbQuery& query = label_.DataContext().sqlSource->qrSql;
        const int rows = query.RecordCount();
        // The current record is still to be printed, hence the plus one: 10 rows standing on
        // record 4 leave 7. When BeginPos is not 1, the full row count is used.
        Combine(a, label_.LabelSql->BeginPos == 1 ? rows - query.RecNo() + 1 : rows);
        active = true;
    }
    if (IsData && label_.dataMoveStep1 == 1) {
        const TMemTable& table = label_.DataTable();
        const int rows = table.RecordCount();
        Combine(a, label_.dataPrintPos1 == 1 ? rows - table.RecNo() + 1 : rows);
        active = true;
    }
    if (IsTxtData && label_.LabelTxtData->RecStep == 1) {
        const int lines = int(label_.listTxtData.size());
        // CurPos counts from 0, so no one is added: 10 lines at CurPos 3 leave 7. MoveSources can
        // push CurPos past the end, where the count stops at 0.
        Combine(a, label_.LabelTxtData->BeginPos == 1 ? std::max(lines - label_.LabelTxtData->CurPos, 0)
                                                      : lines);
        active = true;
    }
    if (label_.IsUseSNAny()) {
        // A serial number's steps left count only when it limits the run; zero steps end the job.
        const uint64_t m = SNGetLeftMin();
        a = (a == 0) ? m : std::min(a, m);
        active = true;
    }
    // Without the active flag, a label with no advancing source would be capped at the initial 0.
    if (active && uint64_t(CntRecord) > a)
        return int(a);
    return CntRecord;
}

// The source flags are not tested here, but the database position is taken just from an active
// query. There is one set of saved positions, so a second call overwrites the first.
void TPrintRun::SavePositions() {
    posData_ = label_.DataTable().RecNo();
    const TDbQuery& query = label_.DataContext().sqlSource->qrSql;
    if (query.Active())
        posDataSql_ = query.RecNo();
    label_.LabelTxtData->SavePos();
    for (const auto& sn : label_.SNs)
        sn->SaveCur();
}

void TPrintRun::RestorePositions() {
    for (const auto& sn : label_.SNs)
        sn->LoadCur();
    if (IsData)
        label_.DataTable().SetRecNo(posData_);
    if (IsSqlData)
        label_.DataContext().sqlSource->qrSql.SetRecNo(posDataSql_);
    if (IsTxtData)
        label_.LabelTxtData->LoadPos();
}

// A source whose start option is not 0 keeps its place, so the run goes on from its current
// record.
void TPrintRun::Rewind() {
    if (IsData && label_.dataPrintPos1 == 0)
        label_.DataTable().First();
    if (IsSqlData && label_.LabelSql->BeginPos == 0)
        label_.DataContext().sqlSource->qrSql.First();
    if (IsTxtData && label_.LabelTxtData->BeginPos == 0)
        label_.LabelTxtData->CurPos = 0;
}

void TPrintRun::Evaluate() {
    // The GUID is renewed first, so that templates evaluated below can pick up the new one.
    label_.LabelGuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Expressions run in list order with their parameters read just before the action, so a later
    // one is evaluated after the earlier ones have their results. Element texts, save items and
    // checks follow for the same reason.
    for (const auto& exp : label_.ExpItems) {
        exp->ParaA_Value = label_.GetTextValue(exp->ParaA, false);
        exp->ParaB_Value = label_.GetTextValue(exp->ParaB, false);
        exp->ParaC_Value = label_.GetTextValue(exp->ParaC, false);
        exp->DoAction();
    }
    label_.UpdateTextValue();
    for (const auto& item : label_.SaveItems)
        item->Value = label_.GetTextValue(item->Text, false);
    for (const auto& check : label_.CheckItems)
        check->ParaA_Value = label_.GetTextValue(check->ParaA, false);
}

// Works on the values that Evaluate stored in the checks, so it must follow Evaluate for the same
// record. The first failing check in list order gives the message.
QString TPrintRun::CheckValues() const {
    QString sErr;
    for (const auto& check : label_.CheckItems)
        if (!check->DoCheck(sErr))
            return sErr;
    return QString();
}

bool TPrintRun::CheckBarcodes() const {
    return std::all_of(label_.Items.begin(), label_.Items.end(), [](const auto& item) {
        // Elements of other classes give a null pointer here and pass.
        const auto* bar = dynamic_cast<const TLabelBar1D*>(item.get());
        return !bar || bar->CheckContent();
    });
}

bool TPrintRun::IsRecordRefused() const {
    // An empty or non-numeric count converts to 0, so such a record counts as not yet printed.
    return IsData && label_.dataPrintOnce1 == 1 && label_.DataTable().FieldValue(kPrintCnt).toInt() > 0;
}

void TPrintRun::MarkRecordPrinted() {
    if (!IsData)
        return;
    TMemTable& table = label_.DataTable();
    table.Edit();
    table.SetFieldValue(kPrintTime,
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    table.SetFieldValue(kPrintCnt, table.FieldValue(kPrintCnt).toInt() + 1);
    table.Post();
}

bool TPrintRun::NextSN(int nCnt) {
    std::vector<TLabelSN*> used;
    for (const auto& sn : label_.SNs)
        if (label_.IsUseSN(sn->Name))
            used.push_back(sn.get());
    // If one used serial number has already ended, none is advanced, which keeps the set in step.
    if (std::any_of(used.begin(), used.end(), [](TLabelSN* sn) { return sn->IsEnd(); }))
        return true;
    bool isEnd = false;
    // The loop does not stop at the first one to end: the others still advance by the same nCnt.
    for (TLabelSN* sn : used) {
        sn->NextValue(nCnt);
        isEnd = sn->IsEnd() || isEnd;
    }
    return isEnd;
}

void TPrintRun::MoveSources(int n) {
    if (n <= 0)
        return;
    if (IsData && label_.dataMoveStep1 == 1) {
        TMemTable& table = label_.DataTable();
        // The move stops at the last record: from record 8 of 10, a step of 5 lands on 10. The
        // text position below has no such stop.
        table.SetRecNo(std::min(table.RecNo() + n, table.RecordCount()));
    }
    if (IsSqlData && label_.LabelSql->RecStep == 1) {
        TDbQuery& query = label_.DataContext().sqlSource->qrSql;
        query.SetRecNo(std::min(query.RecNo() + n, query.RecordCount()));
    }
    if (IsTxtData && label_.LabelTxtData->RecStep == 1)
        label_.LabelTxtData->CurPos += n;
}

} // namespace zentrik
