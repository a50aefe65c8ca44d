#pragma once

#include "label/document/print_sources.h"
#include "label/settings/label_sn.h"

#include <QString>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

namespace zentrik {

class TLabelPrint;

// A print job's records taken ahead: the label moved past all of them as printing them moves it
// (the serial numbers, the data table's print marks and cursor, the text file's line, the read
// query's record), so that its owner keeps that state before the first label prints; then put back
// where the job starts. Marking the rows ahead also finds a table that cannot take the marks
// before anything prints.
class TJobAdvance {
public:
    // Moves the label past that many records, or up to the record after which a serial number
    // ends the job; raises, with the label put back, when a row cannot take its marks.
    TJobAdvance(TLabelPrint& label, const TPrintSources& sources, int records);

    const TPrintJobClaim& Claim() const { return claim_; }
    // Puts the label back where the job starts.
    void Restore();

private:
    void Advance(int records);
    void NoteRecord(bool first);
    void MarkRow();
    void DescribeSerials(const std::vector<QString>& last);

    TLabelPrint& label_;
    const TPrintSources sources_;
    std::vector<TLabelSN::TPosition> serials_;
    int recNo_ = 0;
    bool eof_ = false;
    int line_ = 0;
    int sqlRecNo_ = 0;
    bool sqlPastEnd_ = false;
    // The print count and time of each marked row (0-based) before the job.
    std::map<int, std::pair<QVariant, QVariant>> marks_;
    TPrintJobClaim claim_;
};

} // namespace zentrik
