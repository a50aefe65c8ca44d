#include "label/document/job_advance.h"
#include "label/document/label_print.h"
#include "label/document/print_cell.h"
#include "label/elements/rotate_in_box.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "label/foundation/sn_arithmetic.h"
#include "label/foundation/sql_source.h"
#include "platform/canvas.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zentrik {

namespace {

[[noreturn]] void Fail(QString TGLang::*message) {
    throw Exception(GLangMsg(message));
}

[[noreturn]] void DatabaseFailed(const QSqlDatabase& db) {
    const QString text = db.lastError().text().trimmed();
    throw EDatabaseError(text.isEmpty() ? QStringLiteral("Database error") : text);
}

constexpr double kMmPerInch = 25.4;

int Tenths(Length length) {
    return int(Round(length.Mm() * 10));
}

// Printers that take a label in landscape whatever its turn.
bool IsLandscapePrinter(const QString& deviceName) {
    return deviceName == QLatin1String("THERMOMARK GO.K") || deviceName == QLatin1String("VT2010");
}

void SetPaper(const TLabelPrint& label) {
    if (label.RotateAngle == 1 || label.RotateAngle == 3)
        SetPrinterPaper(Tenths(label.PaperHeight), Tenths(label.PaperWidth), TDevMode::DMORIENT_PORTRAIT);
    else if (IsLandscapePrinter(GetPrinterDeviceName()))
        SetPrinterPaper(Tenths(label.PaperHeight), Tenths(label.PaperWidth), TDevMode::DMORIENT_LANDSCAPE);
    else
        SetPrinterPaper(Tenths(label.PaperWidth), Tenths(label.PaperHeight), TDevMode::DMORIENT_PORTRAIT);
}

// The label's first serial number as a number: the print record's LABEL_SN.
qint64 LabelNumber(const TLabelPrint& label) {
    if (label.SNs.empty())
        return 0;
    const TLabelSN& sn = *label.SNs.front();
    const QString alphabet = sn.CharsUsed.isEmpty() ? SNStyleChars(sn.Style) : sn.CharsUsed;
    return qint64(SNToInt(sn.ValueCur, alphabet));
}

// The label cell at (xOff, yOff) in device pixels, turned by angle inside the paper.
TRectF TurnedCell(const TLabelPrint& label, Length xOff, Length yOff, int angle, double dx, double dy) {
    TRectF r{xOff.Mm() * dx, yOff.Mm() * dy, (xOff + label.Width).Mm() * dx, (yOff + label.Height).Mm() * dy};
    RotateRectFInBox(r, angle, label.PaperWidth.Mm() * dx, label.PaperHeight.Mm() * dy);
    return r;
}

// The cell's pixels on the page: the frame's rectangle widened to whole pixels. A cell whose image
// would pass the bound fails before any pixel is allocated.
QRect CellPixels(const TLabelPrint& label, Length xOff, Length yOff, double dx, double dy) {
    const TRectF r = TurnedCell(label, xOff, yOff, label.RotateAngle, dx, dy);
    CheckImageSize(r.Right - r.Left + 2, r.Bottom - r.Top + 2);
    if (std::max({std::abs(r.Left), std::abs(r.Top), std::abs(r.Right), std::abs(r.Bottom)}) > kMaxImageSide)
        throw Exception(GLangMsg(&TGLang::sMsgPageTooLarge));
    const int left = int(std::floor(r.Left));
    const int top = int(std::floor(r.Top));
    return QRect(left, top, int(std::ceil(r.Right)) - left + 1, int(std::ceil(r.Bottom)) - top + 1);
}

class TPrintJob {
public:
    TPrintJob(TLabelPrint& label, int CntRepeat, int CntRecord, bool IsUseSystemCopy, int nTriggerCnt,
              const QDateTime& label_date, bool startAtCurrent)
        : label_(label), cntRepeat_(CntRepeat), cntRecord_(CntRecord), systemCopy_(IsUseSystemCopy),
          triggerCnt_(nTriggerCnt), labelDate_(label_date), startAtCurrent_(startAtCurrent) {}

    void Run();

private:
    bool SavesRecords() const { return !label_.SaveTableName.isEmpty() && !label_.SaveItems.empty(); }
    void Prepare();
    void CheckRecord();
    void Claim();
    void GiveBack();
    void StartJob();
    void BeginOnFirstLabel();
    void PrintCells();
    void PrintOneCell(int row, int column);
    void WriteRecord();
    QImage RenderCell(Length xOff, Length yOff, QRect& cell);
    void PlaceCell(const QImage& image, const QRect& cell);
    bool FinishCell();
    bool NothingPrinted() const { return r_ == 0; }
    // The cells one record's labels take.
    int64_t RecordCells() const { return systemCopy_ ? 1 : cntRepeat_; }
    bool IsRecordRefused() const;

    TLabelPrint& label_;
    TPrintSources sources_;
    TPrintPos pos_;
    QStringList writeParas_;
    int cntRepeat_;
    int cntRecord_;
    bool systemCopy_;
    int triggerCnt_;
    QDateTime labelDate_;
    bool startAtCurrent_;
    // The resolution the job draws at, in dots per inch and per millimetre.
    int dpiX_ = 0;
    int dpiY_ = 0;
    double dx_ = 0;
    double dy_ = 0;
    // Cells drawn so far, the copies the printer makes not counted.
    int64_t cells_ = 0;
    // The previous label's cell image, cleared and drawn on again by the next label of its size.
    QImage cellImage_;
    int64_t r_ = 0;
    // Labels of the whole job: copies of every record.
    int64_t Total() const { return int64_t(cntRepeat_) * cntRecord_; }
    // A page is started only for a label that prints on it, so no job ends on an empty page.
    bool newPage_ = false;
    bool stopped_ = false;
    // A serial number reached its last value and ended the job before the count.
    bool serialEnded_ = false;
    // The owner keeps the state of the whole job: a failure must give back what did not print.
    bool claimed_ = false;
};

void TPrintJob::Run() {
    if (label_.RowCount < 1 || label_.ColumnCount < 1 || cntRepeat_ < 0 || cntRecord_ < 0)
        Fail(&TGLang::sMsgPrintCountInvalid);
    for (const auto& sn : label_.SNs)
        if (sn->SNLen > kMaxSNLen)
            Fail(&TGLang::sMsgSNLenTooLong);
    if (SavesRecords() && !dmMaster)
        throw Exception(QStringLiteral("The print-record database is not open"));
    label_.LastPrint = {};
    sources_ = label_.LoadAllData();
    const int wanted = std::max(cntRecord_, 1);
    cntRecord_ = label_.CapRecordCnt(sources_, cntRecord_);
    cntRepeat_ = std::max(cntRepeat_, 1);
    // A source with fewer records left than asked for ends the job short, and says why.
    TPrintTally tally{int64_t(cntRepeat_) * wanted, 0, {}};
    if (cntRecord_ < wanted)
        tally.endedBy = label_.GetRecordsLeft(sources_).sMsg;
    pos_ = label_.SaveCurPrintPos();
    std::unique_lock<std::mutex> printerHeld;
    try {
        Prepare();
        // A printer that is not there refuses the job before its records are claimed.
        Printer().CheckPrinter(label_.IsDefPrinter ? QString() : label_.PrinterName);
        // Before the printer is taken: other jobs print while this one saves its claim.
        Claim();
        if (label_.ClaimPrinter)
            printerHeld = label_.ClaimPrinter();
        // Under the printer's lock, so that two jobs never both find the table missing.
        if (SavesRecords() && !dmMaster->IsTableExist(label_.SaveTableName))
            dmMaster->CreateTable(label_.SaveTableName);
        StartJob();
        // Judged at the resolution of the printer the job now holds, before its first label.
        label_.CheckBarcodesFit(dx_, dy_, 0, RecordCells());
    } catch (...) {
        label_.LoadCurPrintPos(sources_, pos_);
        GiveBack();
        throw;
    }
    try {
        PrintCells();
    } catch (...) {
        if (NothingPrinted()) {
            Printer().Abort();
            label_.LoadCurPrintPos(sources_, pos_);
        } else {
            Printer().EndDoc();
        }
        GiveBack();
        throw;
    }
    Printer().EndDoc();
    // The labels printed so far stay counted; the caller hears that the job did not finish, and
    // how far it came.
    if (stopped_) {
        tally.printed = r_;
        label_.LastPrint = tally;
        GiveBack();
        throw Exception(QStringLiteral("Printing stopped"), QStringLiteral("EAbort"));
    }
    tally.printed = r_;
    if (serialEnded_)
        tally.endedBy = GLangMsg(&TGLang::sMsgSnEnd);
    label_.LastPrint = tally;
}

void TPrintJob::Prepare() {
    if (!startAtCurrent_)
        label_.RewindSources(sources_);
    label_.NextGUID();
    label_.UpdateTextValue();
    CheckRecord();
    if (sources_.IsSqlData && label_.LabelSql->EnableWrite == 1)
        label_.SetSqlWritePara(writeParas_);
    const int64_t cells = int64_t(label_.ColumnCount) * label_.RowCount;
    const int64_t labels = systemCopy_ ? cntRecord_ : Total();
    const int64_t pages = (labels + cells - 1) / cells;
    if (pages > std::numeric_limits<int>::max())
        Fail(&TGLang::sMsgPrintCountInvalid);
    label_.gDataCnt = cntRecord_;
    label_.gDataIdx = 1;
    label_.gRepeatCnt = cntRepeat_;
    label_.gRepeatIdx = 1;
    label_.gPageCnt = int(pages);
    label_.gPageIdx = 1;
}

// The tests a record passes before its first label prints; its symbols' density waits for the
// printer, whose resolution it is judged at.
void TPrintJob::CheckRecord() {
    QString sErr;
    if (!label_.CheckValues(sErr))
        throw Exception(sErr);
    if (IsRecordRefused())
        Fail(&TGLang::sMsgRecPrinted);
    if (!label_.CheckBarcodeErr())
        Fail(&TGLang::sMsgBarcodeContentError);
}

bool TPrintJob::IsRecordRefused() const {
    return sources_.IsData && label_.dataPrintOnce1 == 1 && !label_.DataTable().IsEmpty() &&
           label_.DataTable().FieldValue(QStringLiteral("print_cnt")).toInt() > 0;
}

// The whole job's serial numbers and rows are kept as used before its first label is recorded or
// printed; marking its rows ahead also refuses a table that could not keep them before anything
// prints. A process killed after this skips the job's unprinted labels and never prints one twice.
void TPrintJob::Claim() {
    TJobAdvance advance(label_, sources_, cntRecord_);
    try {
        if (label_.KeepPrintState) {
            label_.KeepPrintState(&advance.Claim());
            claimed_ = true;
        }
    } catch (...) {
        advance.Restore();
        throw;
    }
    advance.Restore();
}

// The state as the printed labels left it goes back in place of the claim. When that cannot be
// kept the claim stays, which skips labels but prints none twice; the job's own error is the one
// the caller hears.
void TPrintJob::GiveBack() {
    if (!claimed_)
        return;
    claimed_ = false;
    try {
        label_.KeepPrintState(nullptr);
    } catch (...) {
    }
}

void TPrintJob::StartJob() {
    TPrinter& printer = Printer();
    if (label_.IsDefPrinter || label_.PrinterName.isEmpty())
        printer.SetPrinterIndex(-1);
    else
        printer.SelectPrinter(label_.PrinterName);
    SetPaper(label_);
    printer.SetTitle(QStringLiteral("Zentrik") + label_.Clock().toString(QStringLiteral("yyMMddHHmmsszzz")));
    printer.SetCopies(systemCopy_ ? cntRepeat_ : 1);
    // Whole dots of the drawing are the printer's own dots only at its own resolution; where the
    // print system names none the label's resolution stands for it.
    dpiX_ = printer.DpiX() > 0 ? printer.DpiX() : label_.DPI;
    dpiY_ = printer.DpiY() > 0 ? printer.DpiY() : label_.DPI;
    dx_ = dpiX_ / kMmPerInch;
    dy_ = dpiY_ / kMmPerInch;
    label_.UpdatePicBitsP(dx_);
}

// The job reaches the printer with its first label, drawn and about to be recorded: a job that
// fails before it sends nothing, where aborting a started job would still leave a system printer's
// queue a blank page (a wasted label on a roll).
void TPrintJob::BeginOnFirstLabel() {
    if (!Printer().Printing())
        Printer().BeginDoc();
}

void TPrintJob::PrintCells() {
    for (int p = 0; p < label_.gPageCnt; ++p) {
        for (int row = 0; row < label_.RowCount; ++row)
            for (int column = 0; column < label_.ColumnCount; ++column) {
                PrintOneCell(row, column);
                if (FinishCell())
                    return;
            }
        ++label_.gPageIdx;
        newPage_ = true;
    }
}

void TPrintJob::PrintOneCell(int row, int column) {
    Length xOff;
    Length yOff;
    CellOffset(label_, row, column, xOff, yOff);
    QString sErr;
    if (!label_.CheckValues(sErr))
        throw Exception(sErr);
    QSqlDatabase db;
    if (SavesRecords()) {
        db = dmMaster->connData.Database();
        if (!db.transaction())
            DatabaseFailed(db);
    }
    QRect cell;
    QImage image;
    // The label reaches the page only once its print record is stored; a label that cannot be
    // drawn or recorded leaves neither.
    try {
        if (db.isValid())
            WriteRecord();
        image = RenderCell(xOff, yOff, cell);
        BeginOnFirstLabel();
        if (db.isValid() && !db.commit())
            DatabaseFailed(db);
    } catch (...) {
        if (db.isValid())
            db.rollback();
        throw;
    }
    PlaceCell(image, cell);
    ++cells_;
}

// One print record per printed label; with a unique column, one per record, so that the copies of a
// record never collide with the record's own row.
void TPrintJob::WriteRecord() {
    if (label_.GetSN200LabelSaveItem() && label_.gRepeatIdx > 1)
        return;
    dmMaster->SaveData(label_.SaveTableName, label_.SaveItems, labelDate_, triggerCnt_, LabelNumber(label_));
}

// The inverting block needs a raster image: the cell is drawn into one and then sent to the page.
QImage TPrintJob::RenderCell(Length xOff, Length yOff, QRect& cell) {
    cell = CellPixels(label_, xOff, yOff, dx_, dy_);
    if (cellImage_.isDetached() && cellImage_.size() == cell.size())
        cellImage_.fill(ToQColor(clWhite));
    else
        cellImage_ = MakeBitmap(cell.width(), cell.height());
    // Without the image the label would reach the printer blank.
    if (cellImage_.isNull())
        throw Exception(GLangMsg(&TGLang::sMsgPageTooLarge));
    cellImage_.setDotsPerMeterX(int(Round(dx_ * 1000)));
    cellImage_.setDotsPerMeterY(int(Round(dy_ * 1000)));
    {
        TCanvas canvas(cellImage_);
        canvas.Painter().translate(-cell.left(), -cell.top());
        PrintCell(label_, canvas, xOff, yOff, dx_, dy_, label_.IsPrintRect);
    }
    return cellImage_;
}

void TPrintJob::PlaceCell(const QImage& image, const QRect& cell) {
    TPrinter& printer = Printer();
    if (newPage_) {
        printer.NewPage();
        newPage_ = false;
    }
    TCanvas& page = printer.Canvas();
    std::lock_guard lock(page.Mutex());
    PlaceCellImage(page, image, cell.topLeft(), dpiX_, dpiY_);
}

// Counts the printed label and, after the last copy of a record, moves on to the next record;
// true when the job ends here.
bool TPrintJob::FinishCell() {
    r_ += systemCopy_ ? Printer().Copies() : 1;
    ++label_.gRepeatIdx;
    bool isEnd = false;
    stopped_ = r_ < Total() && label_.StopRequested && label_.StopRequested();
    // A stopped job still moves past the record it printed copies of.
    if (r_ % cntRepeat_ == 0 || stopped_) {
        ++label_.gDataIdx;
        label_.gRepeatIdx = 1;
        label_.NextRecord(sources_, writeParas_, isEnd);
        // A job that ends here refuses nothing: the next record is not printed by it.
        if (r_ < Total() && !isEnd && !stopped_) {
            if (IsRecordRefused())
                Fail(&TGLang::sMsgRecPrinted);
            label_.CheckBarcodes(dx_, dy_, cells_, RecordCells());
        }
    }
    serialEnded_ = isEnd && r_ < Total();
    return stopped_ || isEnd || r_ >= Total();
}

} // namespace

void PlaceCellImage(TCanvas& page, const QImage& image, QPoint at, int dpiX, int dpiY) {
    QPainter& painter = page.Painter();
    const QPaintDevice* device = painter.device();
    painter.save();
    // A lossy image would blur the edges of bars one dot wide.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    if (device->logicalDpiX() != dpiX || device->logicalDpiY() != dpiY)
        painter.scale(double(device->logicalDpiX()) / dpiX, double(device->logicalDpiY()) / dpiY);
    painter.drawImage(at, image);
    painter.restore();
}

void CellOffset(const TLabelPrint& label, int row, int column, Length& xOff, Length& yOff) {
    xOff = Length::FromUnits((label.ColumnMargin + label.Width).Units() * column) + label.Left;
    yOff = Length::FromUnits((label.RowMargin + label.Height).Units() * row) + label.Top;
}

void PrintCell(TLabelPrint& label, TCanvas& canvas, Length xOff, Length yOff, double dx, double dy,
               bool withFrame) {
    if (withFrame)
        label.PrintLabelRectangle(canvas, xOff, yOff, label.RotateAngle, dx, dy);
    for (const auto& item : label.Items) {
        switch (label.RotateAngle) {
        case 1:
            item->PrintSelf90(canvas, xOff, yOff, dx, dy);
            break;
        case 2:
            item->PrintSelf180(canvas, xOff, yOff, dx, dy);
            break;
        case 3:
            item->PrintSelf270(canvas, xOff, yOff, dx, dy);
            break;
        default:
            item->PrintSelf(canvas, xOff, yOff, dx, dy);
        }
    }
}

void TLabelPrint::Print(int CntRepeat, int CntRecord, bool IsUseSystemCopy, int nTriggerCnt,
                        const QDateTime& label_date, bool StartAtCurrent) {
    TPrintJob(*this, CntRepeat, CntRecord, IsUseSystemCopy, nTriggerCnt, label_date, StartAtCurrent).Run();
}

void TLabelPrint::GoNext(bool& IsOver) {
    IsOver = false;
    TMemTable& table = DataTable();
    if (IsUseData() && !table.IsEmpty()) {
        table.Edit();
        table.SetFieldValue(QStringLiteral("print_cnt"),
                            table.FieldValue(QStringLiteral("print_cnt")).toInt() + 1);
        table.SetFieldValue(QStringLiteral("print_time"),
                            QLocale::system().toString(Clock(), QLocale::ShortFormat));
        table.Post();
        if (table.RecNo() >= table.RecordCount())
            IsOver = true;
        else if (dataMoveStep1 == 1)
            table.Next();
    }
    bool IsEnd = false;
    NextSN(IsEnd);
    IsOver = IsOver || IsEnd;
    if (IsUseTxtData() && LabelTxtData->RecStep == 1 && ++LabelTxtData->CurPos >= listTxtData.size())
        IsOver = true;
    if (IsUseSqlData()) {
        TSqlSource& source = *DataContext().sqlSource;
        if (LabelSql->EnableWrite == 1 && !source.cmdWrite.SQL().isEmpty())
            source.cmdWrite.ExecSQL();
        if (LabelSql->RecStep == 1) {
            source.qrSql.Next();
            IsOver = IsOver || source.qrSql.Eof();
        }
    }
}

void TLabelPrint::PrintLabelRectangle(TCanvas& canvas, Length xOff, Length yOff, int Angle, double dx,
                                      double dy) const {
    const TRectF r = TurnedCell(*this, xOff, yOff, Angle, dx, dy);
    canvas.SetBrushClear(false);
    canvas.SetBrushColor(clWhite);
    canvas.SetPenColor(clBlack);
    canvas.SetPenWidth(1);
    canvas.Rectangle(int(Round(r.Left)), int(Round(r.Top)), int(Round(r.Right)), int(Round(r.Bottom)));
}

} // namespace zentrik
