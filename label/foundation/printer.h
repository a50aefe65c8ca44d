#pragma once

#include "platform/canvas.h"
#include "platform/cups_queues.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QPrinter;

namespace zentrik {

// The fields of a Windows device mode that printing writes before a job.
struct TDevMode {
    static constexpr uint32_t DM_ORIENTATION = 0x1;
    static constexpr uint32_t DM_PAPERSIZE = 0x2;
    static constexpr uint32_t DM_PAPERLENGTH = 0x4;
    static constexpr uint32_t DM_PAPERWIDTH = 0x8;
    static constexpr int DMPAPER_USER = 256;
    static constexpr int DMORIENT_PORTRAIT = 1;
    static constexpr int DMORIENT_LANDSCAPE = 2;
    static constexpr int DMBIN_MANUAL = 4;

    uint32_t dmFields = 0;
    int dmOrientation = DMORIENT_PORTRAIT;
    int dmPaperSize = 0;
    // Tenths of a millimetre, as the paper stands in portrait.
    int dmPaperLength = 0;
    int dmPaperWidth = 0;
    int dmDefaultSource = 0;
};

// A printer that is no system queue: every page of a job is rendered into a white QImage at the
// capture's resolution, so printing can be checked pixel by pixel without a printer.
class TPageCapture {
public:
    TPageCapture(const QString& name, int dpiX, int dpiY) : name_(name), dpiX_(dpiX), dpiY_(dpiY) {}

    const QString& Name() const { return name_; }
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }
    // The finished pages of every job, in print order; only counted while pages are not kept.
    const std::vector<QImage>& Pages() const { return pages_; }
    int PageCount() const { return pageCount_; }
    // Long runs (benchmarks) drop every finished page so the capture's memory stays flat.
    bool KeepPages = true;
    const QString& JobTitle() const { return jobTitle_; }
    int Copies() const { return copies_; }
    bool Aborted() const { return aborted_; }
    const TDevMode& JobDevMode() const { return jobDevMode_; }

private:
    friend class TPrinter;

    QString name_;
    int dpiX_;
    int dpiY_;
    std::vector<QImage> pages_;
    int pageCount_ = 0;
    QString jobTitle_;
    int copies_ = 1;
    bool aborted_ = false;
    TDevMode jobDevMode_;
};

// The system's printers as the print system (CUPS) reports them. Every question is a round trip to
// its server and a printer object reads the queue's description, so the printer asks as seldom as
// it can; tests put a print system of their own in its place.
class TPrintSystem {
public:
    virtual ~TPrintSystem() = default;
    virtual QStringList PrinterNames() const;
    // Empty when the system has no default printer.
    virtual QString DefaultPrinterName() const;
    virtual std::unique_ptr<QPrinter> NewPrinter(const QString& name) const;
    // The resolution the printer's jobs are rendered at, as the print system reports it; zero when
    // it names none (Qt's own answer is a placeholder, the same for every queue).
    virtual TDpi Resolution(const QString& name) const;
    // False when the print system says the printer refuses jobs.
    virtual bool AcceptsJobs(const QString& name) const;
    // Asked when the system shows no printer: whether it cannot be reached or has none set up.
    virtual TPrintSystemState State() const;
};

// The process's current printer: the system's printers (CUPS queues) and any installed page
// captures, one of them selected, its device mode, and one print job at a time on its canvas.
class TPrinter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The system's default printer is asked again once this long has passed since the last answer.
    static constexpr std::chrono::seconds kDefaultRecheck{1};

    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // System printer names first, then the installed captures.
    QStringList Printers() const;
    // The selected printer's position in Printers(), -1 when none is selected.
    int PrinterIndex() const;
    // Selects by position; -1 selects the system's default printer (none when there is none).
    void SetPrinterIndex(int index);
    // Selects by name; a name no printer has fails with the "printer does not exist" message.
    void SelectPrinter(const QString& name);
    QString DeviceName() const;

    // The selected printer's dots per inch as the print system reports them (a capture's own);
    // 0 while no printer is selected or the print system names no resolution for it.
    int DpiX() const;
    int DpiY() const;
    bool ResolutionKnown() const { return DpiX() > 0 && DpiY() > 0; }
    // The resolution of the job's canvas: the printer's own, so that a whole dot drawn is a whole
    // dot printed; where the print system names none, the print engine's own (the job then scales
    // what it draws at the label's resolution).
    int JobDpiX() const;
    int JobDpiY() const;
    // The horizontal dots per inch of the printer a job for the name would select (empty: the
    // system's default printer), found without selecting it, so a window can ask while a job on
    // another thread holds the printer; 0 when there is no such printer or its resolution is
    // unknown (HasPrinter tells the two apart).
    int DpiXOf(const QString& name) const;
    bool HasPrinter(const QString& name) const { return !FindPrinter(name).isEmpty(); }
    // Raises unless a job for the name (empty: the system's default printer) finds its printer
    // and the printer takes jobs; asked the same way, without building a printer object.
    void CheckPrinter(const QString& name) const;
    // The device mode the next job uses; null while no printer is selected.
    TDevMode* DevMode();

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    int Copies() const { return copies_; }
    void SetCopies(int copies) { copies_ = copies; }

    // A job: BeginDoc opens the first page, NewPage the next, EndDoc finishes, Abort drops it.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return canvas_ != nullptr; }
    int PageNumber() const { return pageNumber_; }
    // The page's canvas in device pixels, the paper's top-left corner at (0, 0).
    TCanvas& Canvas();
    int PageWidth() const;
    int PageHeight() const;

    // Adds a capture to the printers and selects it; removing it selects the default printer.
    void InstallCapture(const std::shared_ptr<TPageCapture>& capture);
    void RemoveCapture(const std::shared_ptr<TPageCapture>& capture);

    // Puts another print system in place of the present one and returns that one; what was
    // learnt from the old system is forgotten, a selected capture stays selected.
    std::shared_ptr<TPrintSystem> SetPrintSystem(std::shared_ptr<TPrintSystem> system);
    // Puts another clock in place of the present one (tests) and returns that one.
    Clock SetClock(Clock clock);

private:
    struct TSystemPrinter;

    void Select(const QString& name);
    // The printer object of a system printer, built on first use.
    TSystemPrinter* SystemPrinter(const QString& name);
    // After a failed job the printer is built again and the list asked again for the next one.
    void ForgetSystemPrinter();
    TPageCapture* SelectedCapture() const;
    // A white page of the capture; a finished page that nothing else holds is cleared and given
    // back instead, so a long job allocates no page per label.
    QImage NewCapturePage(QImage previous = {}) const;
    void FinishCapturePage();
    void ApplyDevModeToPrinter();

    // The "printer does not exist" message, or, when the print system shows no printer at all,
    // that it cannot be reached: a user who looks for a misspelt name there looks in vain.
    [[noreturn]] void ThrowNoPrinter() const;
    void ReadSystemPrinters() const;
    QString DefaultPrinterName() const;
    // The printer SetPrinterIndex(-1) selects.
    QString DefaultSelection() const;
    // The printer a job for the name would select; empty when there is none.
    QString FindPrinter(const QString& name) const;
    // A system printer's resolution, asked again once it is kDefaultRecheck old, like the default.
    TDpi SystemResolution(const QString& name) const;

    std::vector<std::shared_ptr<TPageCapture>> captures_;
    std::shared_ptr<TPrintSystem> system_;
    mutable std::mutex systemMutex_;
    mutable std::atomic<bool> systemRead_ = false;
    mutable QStringList systemPrinters_;
    mutable QString defaultPrinter_;
    Clock clock_ = std::chrono::steady_clock::now;
    mutable std::chrono::steady_clock::time_point defaultAsked_;
    // Each system printer's resolution and when it was asked, kept apart from the job's printer
    // objects, which only the thread holding the printer may touch.
    mutable std::map<QString, std::pair<TDpi, std::chrono::steady_clock::time_point>> systemDpi_;
    QString selected_;
    std::map<QString, std::unique_ptr<TSystemPrinter>> systemPrinterObjects_;
    // The selected system printer's entry; null for a capture or no printer.
    TSystemPrinter* printer_ = nullptr;
    TDevMode devMode_;
    QString title_;
    int copies_ = 1;
    int pageNumber_ = 0;
    QImage page_;
    std::unique_ptr<TCanvas> canvas_;
};

// No page or label image is larger: a size from a file or a request cannot make the process
// allocate more than about a gigabyte for one image (an A3 page at 1200 dpi still fits).
inline constexpr double kMaxImagePixels = 300e6;
// Nor is any side or position longer, so pixel coordinates stay far inside int.
inline constexpr double kMaxImageSide = 1 << 20;
// Raises the "page image cannot be made" message for an image beyond the bounds.
void CheckImageSize(double width, double height);

// The one printer object of the process.
TPrinter& Printer();

int PrinterDpiX();
int PrinterDpiY();
// Millimetres to printer dots, unrounded; callers use MmToPrinterX(1) as dots per millimetre.
double MmToPrinterX(double x);
double MmToPrinterY(double y);
// A user-defined paper (tenths of a millimetre) and orientation (1 portrait, 2 landscape), fed
// by hand, for the next job of the current printer; nothing while no printer is selected.
void SetPrinterPaper(int width, int length, int orientation);
QString GetPrinterDeviceName();

} // namespace zentrik
