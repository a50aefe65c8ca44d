#include "label/document/label_print.h"
#include "label/document/print_cell.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "platform/canvas.h"
#include "platform/exception.h"
#include "platform/round.h"

namespace zentrik {

namespace {

constexpr TColor kSilver = 0x00C0C0C0;

[[noreturn]] void Fail(QString TGLang::*message) {
    throw Exception(GLangMsg(message));
}

void SizeToPaper(const TLabelPrint& label, QImage& bit, double r) {
    const int paperWidth = int(Round(label.PaperWidth.Mm() * r));
    const int paperHeight = int(Round(label.PaperHeight.Mm() * r));
    const bool turned = label.RotateAngle == 1 || label.RotateAngle == 3;
    bit = MakeBitmap(turned ? paperHeight : paperWidth, turned ? paperWidth : paperHeight, kSilver);
    bit.setDotsPerMeterX(int(Round(r * 1000)));
    bit.setDotsPerMeterY(int(Round(r * 1000)));
}

// The printer a job of the label selects: the one it names, or (empty) the system's default.
QString JobPrinterName(const TLabelPrint& label) {
    return !label.IsDefPrinter && !label.PrinterName.isEmpty() ? label.PrinterName : QString();
}

class TPreviewPage {
public:
    TPreviewPage(TLabelPrint& label, const TPrintSources& sources, int CntRepeat, int CntRecord)
        : label_(label), sources_(sources), cntRepeat_(CntRepeat), cntRecord_(CntRecord) {}

    void Draw(QImage& bit, int idxPage);

private:
    bool SkipToPage();
    bool NextRecord();
    void DrawCells(TCanvas& canvas, double r);

    TLabelPrint& label_;
    const TPrintSources& sources_;
    int cntRepeat_;
    int cntRecord_;
    // The job's number of the label being drawn, 0-based.
    int64_t k_ = 0;
    int64_t Total() const { return int64_t(cntRepeat_) * cntRecord_; }
};

void TPreviewPage::Draw(QImage& bit, int idxPage) {
    label_.RewindSources(sources_);
    const int64_t cells = int64_t(label_.ColumnCount) * label_.RowCount;
    label_.gDataCnt = cntRecord_;
    label_.gRepeatCnt = cntRepeat_;
    label_.gPageCnt = int((Total() + cells - 1) / cells);
    label_.gPageIdx = idxPage + 1;
    k_ = int64_t(idxPage) * cells;
    const bool printed = SkipToPage();
    label_.gDataIdx = int(k_ / cntRepeat_ + 1);
    label_.gRepeatIdx = int(k_ % cntRepeat_ + 1);
    label_.NextGUID();
    label_.UpdateTextValue();
    const double r = label_.PrinterDotsPerMm();
    // The page may start among the copies of a record begun on the page before.
    label_.CheckBarcodes(r, r, k_, cntRepeat_ - k_ % cntRepeat_);
    SizeToPaper(label_, bit, r);
    label_.UpdatePicBitsP(r);
    TCanvas canvas(bit);
    canvas.SetBrushClear(true);
    canvas.SetPenColor(clBlack);
    canvas.SetPenWidth(1);
    canvas.Rectangle(0, 0, bit.width(), bit.height());
    if (printed)
        DrawCells(canvas, r);
}

// Steps the serial numbers and sources record by record to the page's first label, as the job
// would have; false when the job ends before that label.
bool TPreviewPage::SkipToPage() {
    if (k_ >= Total())
        return false;
    for (int64_t record = 0; record < k_ / cntRepeat_; ++record)
        if (NextRecord())
            return false;
    return true;
}

// The step after a record's last copy; true when a serial number ended the job.
bool TPreviewPage::NextRecord() {
    bool isEnd = false;
    label_.NextSN(isEnd, 1);
    label_.MoveToNextRecord(sources_);
    return isEnd;
}

void TPreviewPage::DrawCells(TCanvas& canvas, double r) {
    for (int row = 0; row < label_.RowCount; ++row)
        for (int column = 0; column < label_.ColumnCount; ++column) {
            Length xOff;
            Length yOff;
            CellOffset(label_, row, column, xOff, yOff);
            PrintCell(label_, canvas, xOff, yOff, r, r, true);
            ++k_;
            ++label_.gRepeatIdx;
            bool isEnd = false;
            if (k_ % cntRepeat_ == 0) {
                ++label_.gDataIdx;
                label_.gRepeatIdx = 1;
                isEnd = NextRecord();
                label_.NextGUID();
                label_.UpdateTextValue();
                if (!isEnd && k_ < Total())
                    label_.CheckBarcodes(r, r, k_, cntRepeat_);
            }
            if (isEnd || k_ >= Total())
                return;
        }
}

} // namespace

double TLabelPrint::PrinterDotsPerMm() const {
    const QString name = JobPrinterName(*this);
    const int dpi = Printer().DpiXOf(name);
    if (dpi > 0)
        return dpi / 25.4;
    // No resolution: either no such printer, which raises, or one that names none.
    Printer().CheckPrinter(name);
    return DPI / 25.4;
}

double TLabelPrint::DensityDotsPerMm() const {
    const int dpi = Printer().DpiXOf(JobPrinterName(*this));
    return (dpi > 0 ? dpi : DPI) / 25.4;
}

void TLabelPrint::Preview(int CntRepeat, int CntRecord, QImage& bit, int idxPage) {
    if (RowCount < 1 || ColumnCount < 1 || CntRepeat < 0 || CntRecord < 0 || idxPage < 0)
        Fail(&TGLang::sMsgPrintCountInvalid);
    const TPrintSources sources = LoadAllData();
    CntRecord = CapRecordCnt(sources, CntRecord);
    CntRepeat = std::max(CntRepeat, 1);
    const TPrintPos pos = SaveCurPrintPos();
    try {
        TPreviewPage(*this, sources, CntRepeat, CntRecord).Draw(bit, idxPage);
    } catch (...) {
        LoadSNs();
        LoadCurPrintPos(sources, pos);
        throw;
    }
    LoadSNs();
    LoadCurPrintPos(sources, pos);
}

} // namespace zentrik
