/*
 * Handles the record sources of a label during a print job: opens and checks them, works out how
 * many records remain, writes results back and steps to the next record. LoadAllData returns the
 * flags that the other steps take as their sources argument, so it comes first. GetRecordsLeft
 * gathers the limits for both GetMaxRecordCnt and CapRecordCnt. SetSqlWritePara must fill the
 * parameter names before NextRecord hands them to WriteDataToDB. Positions are saved before the
 * job and put back after it.
 */
#include "label/document/print_sources.h"

#include "label/document/label_print.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QFile>
#include <algorithm>
#include <exception>

namespace zentrik {

namespace {

// Rows from the current one on when printing starts there, else all of them.
uint64_t RowsLeft(int rows, int recNo, bool fromCurrent) {
    // The current row counts too: 10 rows from row 4 leave 7.
    const int64_t left = fromCurrent ? int64_t(rows) - recNo + 1 : rows;
    // A position beyond the end gives a negative number, which would turn into a huge count if it
    // were cast without the lower bound of 0.
    return uint64_t(std::max<int64_t>(left, 0));
}

// A source's count joins the smallest so far; the first source to give the smallest names it.
void Limit(TRecordsLeft& left, uint64_t count, const QString& sMsg) {
    // Set even for a count of 0, so that CapRecordCnt can tell an exhausted source from a label
    // without a limiting one.
    left.bHasActiveData = true;
    if (count < left.Count) {
        left.Count = count;
        left.sMsg = sMsg;
    }
}

} // namespace

TPrintSources TLabelPrint::LoadAllData() {
    // The values must stand in the field order of TPrintSources: data table, database, text file.
    TPrintSources sources{IsUseData(), IsUseSqlData(), IsUseTxtData()};
    if (sources.IsSqlData)
        OpenSqlSource();
    if (sources.IsTxtData)
        LoadTxtSource();
    if (sources.IsData && DataTable().IsEmpty())
        throw Exception(GLangMsg(&TGLang::sMsgNoData));
    return sources;
}

void TLabelPrint::OpenSqlSource() {
    TSqlSource& source = *DataContext().sqlSource;
    try {
        source.OpenFor(*LabelSql);
    } catch (const Exception& e) {
        // The new exception keeps the cause on a second line and the class name of the original,
        // so the reason for the failed connection is not lost.
        throw Exception(GLangMsg(&TGLang::sMsgConnectToSqlError) + QLatin1Char('\n') + e.Message(),
                        e.ClassName());
    }
    TDbQuery& query = source.qrSql;
    if (query.RecordCount() == 0)
        throw Exception(GLangMsg(&TGLang::sMsgSqlDataIsEmpty));
    // A fresh query stands on its first record and a refreshed one where it stood; RecNo is
    // only set when a caller asks for a record.
    if (LabelSql->RecNo >= 1)
        query.SetRecNo(LabelSql->RecNo <= query.RecordCount() ? LabelSql->RecNo : 1);
}

void TLabelPrint::LoadTxtSource() {
    const QString fileName = LabelTxtData->FileName;
    if (fileName.isEmpty())
        throw Exception(GLangMsg(&TGLang::sMsgTextFileNameCannotEmpty));
    // Asked before reading, so that a missing file gets its own message.
    if (!QFile::exists(fileName))
        throw Exception(GLangMsg(&TGLang::sMsgTextFileNotExist) + QLatin1Char(':') + fileName);
    listTxtData = ReadTextFileLines(fileName);
    if (listTxtData.isEmpty())
        throw Exception(GLangMsg(&TGLang::sMsgTextFileNameIsEmpty) + QLatin1Char(':') + fileName);
}

// With no advancing source and no used serial number, the result keeps kNoRecordLimit and a false
// flag. The order of the blocks matters on a tie, where the earlier source supplies the message.
TRecordsLeft TLabelPrint::GetRecordsLeft(const TPrintSources& sources) {
    TRecordsLeft left;
    if (sources.IsSqlData && LabelSql->RecStep == 1) {
        const TDbQuery& query = DataContext().sqlSource->qrSql;
        const bool fromCurrent = LabelSql->BeginPos == 1;
        // The end is asked for separately because a record number alone does not tell standing on
        // the last row from having passed it: RowsLeft would count one row for record 10 of 10.
        Limit(left,
              fromCurrent && query.PastEnd() ? 0 : RowsLeft(query.RecordCount(), query.RecNo(), fromCurrent),
              GLangMsg(&TGLang::sMsgSqlDataIsEmpty));
    }
    if (sources.IsData && dataMoveStep1 == 1) {
        const TMemTable& table = DataTable();
        const bool fromCurrent = dataPrintPos1 == 1;
        Limit(left,
              fromCurrent && table.Eof() ? 0 : RowsLeft(table.RecordCount(), table.RecNo(), fromCurrent),
              GLangMsg(&TGLang::sMsgNoData));
    }
    if (sources.IsTxtData && LabelTxtData->RecStep == 1) {
        const bool fromCurrent = LabelTxtData->BeginPos == 1;
        // CurPos counts from 0 and RowsLeft from 1: with 10 lines, CurPos 3 becomes row 4 and
        // leaves 7, and CurPos 10 becomes row 11 and leaves 0.
        Limit(left, RowsLeft(int(listTxtData.size()), std::max(LabelTxtData->CurPos, 0) + 1, fromCurrent),
              GLangMsg(&TGLang::sMsgTextFilePrintComplete));
    }
    if (IsUseSNAny())
        Limit(left, SNGetLeftMin(), GLangMsg(&TGLang::sMsgSnEnd));
    return left;
}

uint64_t TLabelPrint::GetMaxRecordCnt(const TPrintSources& sources, bool& bHasActiveData) {
    const TRecordsLeft left = GetRecordsLeft(sources);
    bHasActiveData = left.bHasActiveData;
    return left.Count;
}

int TLabelPrint::CapRecordCnt(const TPrintSources& sources, int CntRecord) {
    IsSNOver();
    const TRecordsLeft left = GetRecordsLeft(sources);
    // A request of zero or less is taken as one record.
    const int wanted = std::max(CntRecord, 1);
    if (!left.bHasActiveData)
        return wanted;
    if (left.Count == 0)
        throw Exception(left.sMsg);
    // The result fits an int because it is never above wanted: 20 asked with 7 left gives 7, with
    // 50 left gives 20.
    return int(std::min<uint64_t>(uint64_t(wanted), left.Count));
}

// The text position and the serial numbers are saved outside the returned value. LoadCurPrintPos
// puts back the text position but leaves the serial numbers alone, so restoring those is a
// separate step.
TPrintPos TLabelPrint::SaveCurPrintPos() {
    TPrintPos pos;
    pos.posData = DataTable().RecNo();
    pos.dataEof = DataTable().Eof();
    const TDbQuery& query = DataContext().sqlSource->qrSql;
    if (query.Active())
        pos.posDataSql = query.RecNo();
    LabelTxtData->SavePos();
    SaveSNs();
    return pos;
}

void TLabelPrint::LoadCurPrintPos(const TPrintSources& sources, const TPrintPos& pos) {
    if (sources.IsData) {
        DataTable().SetRecNo(pos.posData);
        // Setting a record number puts the table on a row; one more step takes it past the end
        // again, as it was when saved.
        if (pos.dataEof)
            DataTable().Next();
    }
    if (sources.IsSqlData)
        DataContext().sqlSource->qrSql.SetRecNo(pos.posDataSql);
    if (sources.IsTxtData)
        LabelTxtData->LoadPos();
}

void TLabelPrint::RewindSources(const TPrintSources& sources) {
    if (sources.IsData && dataPrintPos1 == 0)
        DataTable().First();
    if (sources.IsSqlData && LabelSql->BeginPos == 0)
        DataContext().sqlSource->qrSql.First();
    if (sources.IsTxtData && LabelTxtData->BeginPos == 0)
        LabelTxtData->CurPos = 0;
}

void TLabelPrint::SetSqlWritePara(QStringList& WriteParas) {
    TSqlSource& source = *DataContext().sqlSource;
    const QStringList fields = source.qrSql.FieldNames();
    // The statement is set before its parameter names are asked for, since they come from it.
    source.cmdWrite.SetSQL(LabelSql->SqlWrite);
    source.cmdWrite.ClearParams();
    // Each parameter must carry the name of a field of the read query, in the same case. A
    // mismatch throws here, ahead of the first write. Names are appended, so the caller should
    // pass an empty list.
    for (const QString& name : source.cmdWrite.ParamNames()) {
        if (!fields.contains(name, Qt::CaseSensitive))
            throw Exception(GLangMsg(&TGLang::sMsgField) + name + GLangMsg(&TGLang::sMsgNotExist));
        WriteParas << name;
    }
}

// Works on the current records, so it has to run before MoveToNextRecord. The data table row is
// marked before the database command runs.
void TLabelPrint::WriteDataToDB(const TPrintSources& sources, const QStringList& WriteParas) {
    if (sources.IsData && !DataTable().IsEmpty())
        MarkRowPrinted();
    if (sources.IsSqlData && LabelSql->EnableWrite == 1) {
        TSqlSource& source = *DataContext().sqlSource;
        for (const QString& name : WriteParas)
            source.cmdWrite.SetParam(name, source.qrSql.FieldValue(name));
        source.cmdWrite.ExecSQL();
    }
}

void TLabelPrint::MarkRowPrinted() {
    TMemTable& table = DataTable();
    table.Edit();
    table.SetFieldValue(QStringLiteral("print_time"),
                        Clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    table.SetFieldValue(QStringLiteral("print_cnt"),
                        table.FieldValue(QStringLiteral("print_cnt")).toInt() + 1);
    // A failed Post cancels the edit, so the table does not stay in edit mode, and the error still
    // reaches the caller.
    try {
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

// The steps have no upper bound here; GetRecordsLeft recognises a source that has run past its
// end.
void TLabelPrint::MoveToNextRecord(const TPrintSources& sources) {
    if (sources.IsData && dataMoveStep1 == 1)
        DataTable().Next();
    if (sources.IsSqlData && LabelSql->RecStep == 1)
        DataContext().sqlSource->qrSql.Next();
    if (sources.IsTxtData && LabelTxtData->RecStep == 1)
        ++LabelTxtData->CurPos;
}

void TLabelPrint::NextRecord(const TPrintSources& sources, const QStringList& WriteParas, bool& IsEnd) {
    // A failed write is held back until serial numbers and sources have moved on. Thrown at once,
    // it would leave them in place, and the next label would repeat the same number and record.
    std::exception_ptr writeError;
    try {
        WriteDataToDB(sources, WriteParas);
    } catch (...) {
        writeError = std::current_exception();
    }
    NextSN(IsEnd, 1);
    MoveToNextRecord(sources);
    // The GUID and the new positions must be in place before the texts are evaluated, or they
    // would still show the previous record.
    NextGUID();
    UpdateTextValue();
    if (writeError)
        std::rethrow_exception(writeError);
}

} // namespace zentrik
