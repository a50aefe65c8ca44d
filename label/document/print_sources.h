#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

namespace zentrik {

// The record sources a print draws from: the data table, the database read query and the text
// file. Each is used when a template of the label names one of its fields.
struct TPrintSources {
    bool IsData = false;
    bool IsSqlData = false;
    bool IsTxtData = false;
};

// Where the sources and serial numbers stood before a print or preview, to put them back.
struct TPrintPos {
    int posData = 0;
    // The data table had passed its last row.
    bool dataEof = false;
    int posDataSql = 0;
};

// What a print job takes for itself before its first label: the serial numbers and records of all
// its labels, for the log to name when a killed job leaves some of them unprinted.
struct TPrintJobClaim {
    struct TSerial {
        QString name;
        // The printed forms of the job's first and last value.
        QString first;
        QString last;
    };
    // The serial numbers that count with the printed labels.
    std::vector<TSerial> serials;
    // 1-based numbers of the job's first and last data-table row and text-file line; 0 when the
    // job prints from none.
    int firstRow = 0;
    int lastRow = 0;
    int firstLine = 0;
    int lastLine = 0;

    // A job that takes nothing has no progress to keep in its file.
    bool TakesNothing() const { return serials.empty() && firstRow == 0 && firstLine == 0; }
};

// No source limits the number of records.
inline constexpr uint64_t kNoRecordLimit = std::numeric_limits<uint64_t>::max();

// The records a print can still take: the smallest count left over the sources that advance per
// record and the used serial numbers, and the message of the source that gives it.
struct TRecordsLeft {
    // Some source advances per record, so the count limits the print.
    bool bHasActiveData = false;
    uint64_t Count = kNoRecordLimit;
    QString sMsg;
};

} // namespace zentrik
