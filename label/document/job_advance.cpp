#include "label/document/job_advance.h"

#include "label/document/label_print.h"

namespace zentrik {

namespace {

const QString kPrintCount = QStringLiteral("print_cnt");
const QString kPrintTime = QStringLiteral("print_time");

QString Printed(const TLabelSN& sn, const QString& value) {
    return sn.Prefix + sn.DisplayValue(value) + sn.Suffix;
}

} // namespace

TJobAdvance::TJobAdvance(TLabelPrint& label, const TPrintSources& sources, int records)
    : label_(label), sources_(sources) {
    for (const auto& sn : label_.SNs)
        serials_.push_back(sn->Position());
    const TMemTable& table = label_.DataTable();
    recNo_ = table.RecNo();
    eof_ = table.Eof();
    line_ = label_.LabelTxtData->CurPos;
    const TDbQuery& query = label_.DataContext().sqlSource->qrSql;
    sqlRecNo_ = query.RecNo();
    sqlPastEnd_ = query.PastEnd();
    try {
        Advance(records);
    } catch (...) {
        Restore();
        throw;
    }
}

// The steps that printing takes after each record, without the write-back to the database, which
// only a printed record makes.
void TJobAdvance::Advance(int records) {
    std::vector<QString> last;
    for (const TLabelSN::TPosition& position : serials_)
        last.push_back(position.value);
    for (int r = 0; r < records; ++r) {
        NoteRecord(r == 0);
        for (size_t i = 0; i < last.size(); ++i)
            last[i] = label_.SNs[i]->ValueCur;
        MarkRow();
        bool isEnd = false;
        label_.NextSN(isEnd, 1);
        label_.MoveToNextRecord(sources_);
        if (isEnd)
            break;
    }
    DescribeSerials(last);
}

void TJobAdvance::NoteRecord(bool first) {
    if (sources_.IsData && !label_.DataTable().IsEmpty()) {
        claim_.lastRow = label_.DataTable().RecNo();
        if (first)
            claim_.firstRow = claim_.lastRow;
    }
    if (sources_.IsTxtData) {
        claim_.lastLine = label_.LabelTxtData->CurPos + 1;
        if (first)
            claim_.firstLine = claim_.lastLine;
    }
}

void TJobAdvance::MarkRow() {
    TMemTable& table = label_.DataTable();
    if (!sources_.IsData || table.IsEmpty())
        return;
    const int row = table.RecNo() - 1;
    QVariant count = table.Value(row, table.FieldIndex(kPrintCount));
    QVariant time = table.Value(row, table.FieldIndex(kPrintTime));
    // A row that cannot take its marks stays as it was and has nothing to put back.
    label_.MarkRowPrinted();
    marks_.try_emplace(row, std::move(count), std::move(time));
}

// The serial numbers the job moves on, from its first label's value to its last.
void TJobAdvance::DescribeSerials(const std::vector<QString>& last) {
    for (size_t i = 0; i < serials_.size(); ++i) {
        const TLabelSN& sn = *label_.SNs[i];
        if (sn.Position() != serials_[i])
            claim_.serials.push_back({sn.Name, Printed(sn, serials_[i].value), Printed(sn, last[i])});
    }
}

void TJobAdvance::Restore() {
    for (size_t i = 0; i < serials_.size(); ++i)
        label_.SNs[i]->SetPosition(serials_[i]);
    if (sources_.IsData) {
        TMemTable& table = label_.DataTable();
        // Each row goes back to the size it had, so putting the marks back stays within the bounds.
        for (const auto& [row, marks] : marks_) {
            table.SetRecNo(row + 1);
            table.Edit();
            table.SetFieldValue(kPrintCount, marks.first);
            table.SetFieldValue(kPrintTime, marks.second);
            table.Post();
        }
        marks_.clear();
        table.SetRecNo(recNo_);
        if (eof_)
            table.Next();
    }
    label_.LabelTxtData->CurPos = line_;
    if (sources_.IsSqlData) {
        TDbQuery& query = label_.DataContext().sqlSource->qrSql;
        query.SetRecNo(sqlRecNo_);
        if (sqlPastEnd_)
            query.Next();
    }
}

} // namespace zentrik
