#include "label/foundation/printer.h"

#include "label/foundation/glang.h"
#include "platform/exception.h"
#include "platform/message_texts.h"
#include "platform/round.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <mutex>

namespace zentrik {

namespace {

constexpr double kMmPerInch = 25.4;
// The paper of a job whose device mode names none.
constexpr int kA4WidthTenths = 2100;
constexpr int kA4LengthTenths = 2970;

// The print system spools a job into a temporary file first, and a painter that cannot make one
// fails as for a missing printer: the temporary folder is named instead. The folder is the one
// TMPDIR names, as given: Qt's own temporary path is empty for a folder that does not exist.
void ThrowIfNoTemporaryFile() {
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("zentrik-probe-XXXXXX")));
    if (!probe.open())
        throw Exception(GLangMsg(&TGLang::sMsgTempFolderUnusable).arg(folder, probe.errorString()));
}

bool HasUserPaper(const TDevMode& devMode) {
    return (devMode.dmFields & TDevMode::DM_PAPERSIZE) && devMode.dmPaperSize == TDevMode::DMPAPER_USER &&
           devMode.dmPaperWidth > 0 && devMode.dmPaperLength > 0;
}

bool IsLandscape(const TDevMode& devMode) {
    return (devMode.dmFields & TDevMode::DM_ORIENTATION) &&
           devMode.dmOrientation == TDevMode::DMORIENT_LANDSCAPE;
}

} // namespace

QStringList TPrintSystem::PrinterNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString TPrintSystem::DefaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<QPrinter> TPrintSystem::NewPrinter(const QString& name) const {
    return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
}

TDpi TPrintSystem::Resolution(const QString& name) const {
    return CupsQueueResolution(name);
}

bool TPrintSystem::AcceptsJobs(const QString& name) const {
    return CupsQueueAcceptsJobs(name);
}

TPrintSystemState TPrintSystem::State() const {
    return CupsServerState();
}

// A system printer's object, built once and used for every job, and its page layout and paper
// source as built, which a job without a paper of its own keeps.
struct TPrinter::TSystemPrinter {
    std::unique_ptr<QPrinter> printer;
    QPageLayout layout;
    QPrinter::PaperSource source;
    // As the print system reported it when the printer was last selected.
    TDpi dpi;
};

TPrinter::TPrinter() : system_(std::make_shared<TPrintSystem>()) {
    SetPrinterIndex(-1);
}

TPrinter::~TPrinter() = default;

// Asking the print system takes a round trip to its server: the list is kept until a name is not
// found in it or a job fails.
void TPrinter::ReadSystemPrinters() const {
    const std::lock_guard lock(systemMutex_);
    systemPrinters_ = system_->PrinterNames();
    defaultPrinter_ = system_->DefaultPrinterName();
    defaultAsked_ = clock_();
    systemRead_ = true;
}

void TPrinter::ThrowNoPrinter() const {
    if (!systemRead_)
        ReadSystemPrinters();
    std::shared_ptr<TPrintSystem> system;
    {
        const std::lock_guard lock(systemMutex_);
        if (systemPrinters_.isEmpty())
            system = system_;
    }
    // Qt shows no printer both for a server it cannot reach and for one with no queue; the
    // server itself tells the two apart.
    const TPrintSystemState state = system ? system->State() : TPrintSystemState::HasQueues;
    if (state == TPrintSystemState::Unreachable)
        throw Exception(GLangMsg(&TGLang::sMsgPrintSystemUnreachable));
    if (state == TPrintSystemState::NoQueues)
        throw Exception(GLangMsg(&TGLang::sMsgNoPrinterSetUp));
    throw Exception(GLangMsg(&TGLang::sMsgPrinterNotExist));
}

QStringList TPrinter::Printers() const {
    if (!systemRead_)
        ReadSystemPrinters();
    QStringList names;
    {
        const std::lock_guard lock(systemMutex_);
        names = systemPrinters_;
    }
    for (const auto& capture : captures_)
        names.append(capture->Name());
    return names;
}

// The user may make another printer the default at any time, so the default is asked again, but
// at most once a recheck period: one round trip then serves every job until the next. The caller
// that finds the answer old asks alone; the others keep the old answer meanwhile.
QString TPrinter::DefaultPrinterName() const {
    if (!systemRead_)
        ReadSystemPrinters();
    std::shared_ptr<TPrintSystem> system;
    {
        const std::lock_guard lock(systemMutex_);
        const auto now = clock_();
        if (now - defaultAsked_ < kDefaultRecheck)
            return defaultPrinter_;
        defaultAsked_ = now;
        system = system_;
    }
    const QString name = system->DefaultPrinterName();
    const std::lock_guard lock(systemMutex_);
    if (system == system_)
        defaultPrinter_ = name;
    return name;
}

int TPrinter::PrinterIndex() const {
    return selected_.isEmpty() ? -1 : int(Printers().indexOf(selected_));
}

QString TPrinter::DefaultSelection() const {
    const QString name = DefaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = Printers();
    return names.isEmpty() ? QString() : names.first();
}

void TPrinter::SetPrinterIndex(int index) {
    if (index == -1) {
        Select(DefaultSelection());
        return;
    }
    const QStringList names = Printers();
    if (index < 0 || index >= names.size())
        ThrowNoPrinter();
    Select(names[index]);
}

void TPrinter::SelectPrinter(const QString& name) {
    if (!Printers().contains(name))
        ReadSystemPrinters();
    if (!Printers().contains(name))
        ThrowNoPrinter();
    Select(name);
}

void TPrinter::Select(const QString& name) {
    if (Printing())
        Abort();
    selected_ = name;
    devMode_ = TDevMode{};
    printer_ = nullptr;
    if (name.isEmpty() || SelectedCapture())
        return;
    printer_ = SystemPrinter(name);
    printer_->printer->setPageLayout(printer_->layout);
    printer_->dpi = SystemResolution(name);
}

TPrinter::TSystemPrinter* TPrinter::SystemPrinter(const QString& name) {
    std::unique_ptr<TSystemPrinter>& entry = systemPrinterObjects_[name];
    if (!entry) {
        entry = std::make_unique<TSystemPrinter>();
        entry->printer = system_->NewPrinter(name);
        entry->layout = entry->printer->pageLayout();
        entry->source = entry->printer->paperSource();
    }
    return entry.get();
}

void TPrinter::ForgetSystemPrinter() {
    {
        const std::lock_guard lock(systemMutex_);
        systemDpi_.erase(selected_);
    }
    systemPrinterObjects_.erase(selected_);
    printer_ = nullptr;
    systemRead_ = false;
}

QString TPrinter::FindPrinter(const QString& name) const {
    const QString target = name.isEmpty() ? DefaultSelection() : name;
    if (target.isEmpty())
        return target;
    for (const auto& capture : captures_)
        if (capture->Name() == target)
            return target;
    if (!name.isEmpty() && !Printers().contains(name)) {
        ReadSystemPrinters();
        if (!Printers().contains(name))
            return QString();
    }
    return target;
}

void TPrinter::CheckPrinter(const QString& name) const {
    const QString target = FindPrinter(name);
    if (target.isEmpty())
        ThrowNoPrinter();
    for (const auto& capture : captures_)
        if (capture->Name() == target)
            return;
    std::shared_ptr<TPrintSystem> system;
    {
        const std::lock_guard lock(systemMutex_);
        system = system_;
    }
    // Qt's print engine drops the print system's answer to a job, so a queue that refuses jobs
    // would take the job's labels, records and serial numbers without a word.
    if (!system->AcceptsJobs(target))
        throw Exception(GLangMsg(&TGLang::sMsgPrinterRefusesJobs).arg(target));
}

int TPrinter::DpiXOf(const QString& name) const {
    const QString target = FindPrinter(name);
    if (target.isEmpty())
        return 0;
    for (const auto& capture : captures_)
        if (capture->Name() == target)
            return capture->DpiX();
    return SystemResolution(target).x;
}

// An administrator may set a queue to another resolution at any time; like the default printer,
// it is asked again at most once a recheck period.
TDpi TPrinter::SystemResolution(const QString& name) const {
    std::shared_ptr<TPrintSystem> system;
    {
        const std::lock_guard lock(systemMutex_);
        const auto found = systemDpi_.find(name);
        if (found != systemDpi_.end() && clock_() - found->second.second < kDefaultRecheck)
            return found->second.first;
        system = system_;
    }
    const TDpi dpi = system->Resolution(name);
    const std::lock_guard lock(systemMutex_);
    if (system == system_)
        systemDpi_[name] = {dpi, clock_()};
    return dpi;
}

std::shared_ptr<TPrintSystem> TPrinter::SetPrintSystem(std::shared_ptr<TPrintSystem> system) {
    if (Printing())
        Abort();
    const bool captureSelected = SelectedCapture() != nullptr;
    {
        const std::lock_guard lock(systemMutex_);
        std::swap(system_, system);
        systemRead_ = false;
        systemDpi_.clear();
    }
    systemPrinterObjects_.clear();
    printer_ = nullptr;
    if (!captureSelected)
        Select(QString());
    return system;
}

TPrinter::Clock TPrinter::SetClock(Clock clock) {
    const std::lock_guard lock(systemMutex_);
    std::swap(clock_, clock);
    defaultAsked_ = {};
    return clock;
}

QString TPrinter::DeviceName() const {
    return selected_.left(256);
}

TPageCapture* TPrinter::SelectedCapture() const {
    for (const auto& capture : captures_)
        if (capture->Name() == selected_)
            return capture.get();
    return nullptr;
}

int TPrinter::DpiX() const {
    if (const TPageCapture* capture = SelectedCapture())
        return capture->DpiX();
    return printer_ ? printer_->dpi.x : 0;
}

// A system printer's job draws on the square dots of its print engine, at the horizontal
// resolution, which the bars of linear symbols need whole.
int TPrinter::DpiY() const {
    if (const TPageCapture* capture = SelectedCapture())
        return capture->DpiY();
    return printer_ && printer_->dpi.y > 0 ? printer_->dpi.x : 0;
}

int TPrinter::JobDpiX() const {
    if (ResolutionKnown())
        return DpiX();
    return printer_ ? printer_->printer->logicalDpiX() : 0;
}

int TPrinter::JobDpiY() const {
    if (ResolutionKnown())
        return DpiY();
    return printer_ ? printer_->printer->logicalDpiY() : 0;
}

TDevMode* TPrinter::DevMode() {
    return selected_.isEmpty() ? nullptr : &devMode_;
}

// Every setting a job makes is made again for the next one, from the layout and paper source the
// printer was built with, so no job inherits the paper of the one before.
void TPrinter::ApplyDevModeToPrinter() {
    QPrinter& printer = *printer_->printer;
    printer.setResolution(JobDpiX());
    printer.setPageLayout(printer_->layout);
    if (HasUserPaper(devMode_)) {
        const QSizeF size(devMode_.dmPaperWidth / 10.0, devMode_.dmPaperLength / 10.0);
        printer.setPageSize(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    }
    printer.setPageOrientation(IsLandscape(devMode_) ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPaperSource(devMode_.dmDefaultSource == TDevMode::DMBIN_MANUAL ? QPrinter::Manual
                                                                              : printer_->source);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(title_);
    printer.setCopyCount(std::max(copies_, 1));
}

void CheckImageSize(double width, double height) {
    if (!(width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels))
        throw Exception(MessageText(TMsg::PageTooLargeSize)
                            .arg(GLangMsg(&TGLang::sMsgPageTooLarge))
                            .arg(width, 0, 'f', 0)
                            .arg(height, 0, 'f', 0)
                            .arg(kMaxImagePixels / 1e6, 0, 'f', 0));
}

QImage TPrinter::NewCapturePage(QImage previous) const {
    const TPageCapture* capture = SelectedCapture();
    const bool user = HasUserPaper(devMode_);
    const double widthMm = (user ? devMode_.dmPaperWidth : kA4WidthTenths) / 10.0;
    const double lengthMm = (user ? devMode_.dmPaperLength : kA4LengthTenths) / 10.0;
    CheckImageSize(widthMm * capture->DpiX() / kMmPerInch, lengthMm * capture->DpiY() / kMmPerInch);
    int width = int(Round(widthMm * capture->DpiX() / kMmPerInch));
    int height = int(Round(lengthMm * capture->DpiY() / kMmPerInch));
    if (IsLandscape(devMode_))
        std::swap(width, height);
    QImage page = std::move(previous);
    if (page.isDetached() && page.size() == QSize(width, height))
        page.fill(ToQColor(clWhite));
    else
        page = MakeBitmap(width, height);
    if (page.isNull())
        throw Exception(GLangMsg(&TGLang::sMsgPageTooLarge));
    const double dotsPerMetreX = capture->DpiX() / kMmPerInch * 1000;
    const double dotsPerMetreY = capture->DpiY() / kMmPerInch * 1000;
    page.setDotsPerMeterX(int(Round(dotsPerMetreX)));
    page.setDotsPerMeterY(int(Round(dotsPerMetreY)));
    return page;
}

void TPrinter::FinishCapturePage() {
    canvas_.reset();
    TPageCapture* capture = SelectedCapture();
    ++capture->pageCount_;
    if (capture->KeepPages)
        capture->pages_.push_back(page_);
}

void TPrinter::BeginDoc() {
    if (selected_.isEmpty())
        ThrowNoPrinter();
    if (Printing())
        Abort();
    pageNumber_ = 1;
    if (TPageCapture* capture = SelectedCapture()) {
        capture->jobTitle_ = title_;
        capture->copies_ = std::max(copies_, 1);
        capture->aborted_ = false;
        capture->jobDevMode_ = devMode_;
        page_ = NewCapturePage();
        canvas_ = std::make_unique<TCanvas>(page_);
        return;
    }
    if (!printer_)
        printer_ = SystemPrinter(selected_);
    ApplyDevModeToPrinter();
    canvas_ = std::make_unique<TCanvas>(printer_->printer.get());
    if (!canvas_->Painter().isActive()) {
        canvas_.reset();
        ForgetSystemPrinter();
        ThrowIfNoTemporaryFile();
        ThrowNoPrinter();
    }
}

void TPrinter::NewPage() {
    if (!Printing())
        return;
    ++pageNumber_;
    if (SelectedCapture()) {
        FinishCapturePage();
        page_ = NewCapturePage(std::move(page_));
        canvas_ = std::make_unique<TCanvas>(page_);
        return;
    }
    printer_->printer->newPage();
}

void TPrinter::EndDoc() {
    if (!Printing())
        return;
    if (SelectedCapture())
        FinishCapturePage();
    else
        canvas_.reset();
    page_ = QImage();
}

void TPrinter::Abort() {
    if (!Printing())
        return;
    if (TPageCapture* capture = SelectedCapture())
        capture->aborted_ = true;
    else
        printer_->printer->abort();
    canvas_.reset();
    page_ = QImage();
    // An aborted printer object does not start another job.
    if (!SelectedCapture())
        ForgetSystemPrinter();
}

TCanvas& TPrinter::Canvas() {
    if (!canvas_)
        throw Exception(QStringLiteral("Printer is not printing"));
    return *canvas_;
}

int TPrinter::PageWidth() const {
    if (SelectedCapture())
        return Printing() ? page_.width() : NewCapturePage().width();
    return printer_ ? printer_->printer->width() : 0;
}

int TPrinter::PageHeight() const {
    if (SelectedCapture())
        return Printing() ? page_.height() : NewCapturePage().height();
    return printer_ ? printer_->printer->height() : 0;
}

void TPrinter::InstallCapture(const std::shared_ptr<TPageCapture>& capture) {
    captures_.push_back(capture);
    Select(capture->Name());
}

void TPrinter::RemoveCapture(const std::shared_ptr<TPageCapture>& capture) {
    const bool wasSelected = SelectedCapture() == capture.get();
    if (wasSelected && Printing())
        Abort();
    std::erase(captures_, capture);
    if (wasSelected)
        SetPrinterIndex(-1);
}

TPrinter& Printer() {
    static TPrinter printer;
    return printer;
}

int PrinterDpiX() {
    return Printer().JobDpiX();
}

int PrinterDpiY() {
    return Printer().JobDpiY();
}

double MmToPrinterX(double x) {
    return x * PrinterDpiX() / kMmPerInch;
}

double MmToPrinterY(double y) {
    return y * PrinterDpiY() / kMmPerInch;
}

void SetPrinterPaper(int width, int length, int orientation) {
    TDevMode* devMode = Printer().DevMode();
    if (!devMode)
        return;
    devMode->dmFields |= TDevMode::DM_ORIENTATION | TDevMode::DM_PAPERSIZE | TDevMode::DM_PAPERLENGTH |
                         TDevMode::DM_PAPERWIDTH;
    devMode->dmPaperSize = TDevMode::DMPAPER_USER;
    devMode->dmPaperWidth = width;
    devMode->dmPaperLength = length;
    devMode->dmOrientation = orientation;
    devMode->dmDefaultSource = TDevMode::DMBIN_MANUAL;
}

QString GetPrinterDeviceName() {
    return Printer().DeviceName();
}

} // namespace zentrik
