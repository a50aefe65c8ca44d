#pragma once

#include "platform/length.h"

#include <QString>
#include <cstdint>

namespace zentrik {

class TCanvas;
class TLabelPrint;

// The cell of row and column on the sheet, in millimetres from the paper's corner.
void CellOffset(const TLabelPrint& label, int row, int column, Length& xOff, Length& yOff);
// The label frame (when asked) and every element at the cell, turned by the label's rotation.
void PrintCell(TLabelPrint& label, TCanvas& canvas, Length xOff, Length yOff, double dx, double dy,
               bool withFrame);

// The record sources and serial numbers of one print or preview of a label: which sources the label
// uses, their positions before the run, and the steps that both printing and preview take between
// records, so the two walk the records and counters alike.
class TPrintRun {
public:
    explicit TPrintRun(TLabelPrint& label) : label_(label) {}

    // Decides which sources the label uses, opens them and refuses an empty one.
    void LoadAllData();
    // CntRecord capped by the records left in every source that advances per record and by the
    // steps left to the used serial numbers.
    int CapRecordCount(int CntRecord) const;
    void SavePositions();
    // Puts the sources and serial numbers back where SavePositions found them.
    void RestorePositions();
    // Moves the sources that start from their first record there.
    void Rewind();
    // A new GUID and every template evaluated again: expressions, elements, save items, checks.
    void Evaluate();
    // Empty when every content check passes, else the failing check's message.
    QString CheckValues() const;
    // Whether every 1D barcode accepts its value.
    bool CheckBarcodes() const;
    // The data table's current record was printed before and the label refuses that.
    bool IsRecordRefused() const;
    // The data table's current record gets its print count and time.
    void MarkRecordPrinted();
    // Advances every used serial number by nCnt steps; true when one of them has ended.
    bool NextSN(int nCnt);
    // Every source that advances per record moves n records on.
    void MoveSources(int n);

    bool IsData = false;
    bool IsSqlData = false;
    bool IsTxtData = false;

private:
    uint64_t SNGetLeftMin() const;
    void LoadTxtData();

    TLabelPrint& label_;
    int posData_ = 1;
    int posDataSql_ = 1;
};

} // namespace zentrik
