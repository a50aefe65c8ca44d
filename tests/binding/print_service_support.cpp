/*
 * Builds the surroundings a print service test needs: settings, label files, a printer that
 * records, and a server. A handler calls the routine it got from FakePrinter with a loaded label;
 * both kinds of routine end in Record, which notes the call and moves the label's serial numbers
 * on. ServiceFixture makes its settings the global gSet while it lives, and DocumentServiceTest
 * prints through the document's own printer onto a capture instead. Worker threads share the
 * recorded calls and the log with the test, each under a mutex.
 */
#include "print_service_support.h"

#include "binding/print_service/json_reader.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "platform/exception.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <thread>

namespace zentrik::test {

FakePrinter::~FakePrinter() {
    if (capture_)
        Printer().RemoveCapture(capture_);
}

// The routine keeps a pointer to this object, which must outlive the handler that holds the
// routine.
TLabelPrinter FakePrinter::Routine() {
    return [this](TLabelPrint& label, int repeat, int record, bool systemCopy) {
        Record(label, repeat, record, systemCopy, false);
    };
}

TLabelPrinter FakePrinter::CaptureRoutine() {
    // A low resolution keeps hundreds of captured pages small.
    capture_ = std::make_shared<TPageCapture>(QStringLiteral("Capture"), 50, 50);
    Printer().InstallCapture(capture_);
    return [this](TLabelPrint& label, int repeat, int record, bool systemCopy) {
        // Requests for other files print beside this one: the printer is taken as the document's
        // own printing takes it.
        const std::unique_lock<std::mutex> printerHeld =
            label.ClaimPrinter ? label.ClaimPrinter() : std::unique_lock<std::mutex>();
        // A label set to the default printer goes to the capture; any other keeps the printer it
        // names.
        Printer().SelectPrinter(label.IsDefPrinter ? capture_->Name() : label.PrinterName);
        Printer().BeginDoc();
        Record(label, repeat, record, systemCopy, true);
        Printer().EndDoc();
    };
}

void FakePrinter::Record(TLabelPrint& label, int repeat, int record, bool systemCopy, bool onPrinter) {
    // Held for the whole call, so Calls() sees a print completely or not at all.
    const std::lock_guard lock(mutex_);
    // Thrown before anything is recorded or a serial number moves on.
    if (!failure_.isEmpty())
        throw Exception(failure_);
    PrintCall call;
    call.repeat = repeat;
    call.record = record;
    call.systemCopy = systemCopy;
    for (const auto& para : label.Paras)
        call.paras.insert(para->Name, para->Value);
    // With record 3 and a current value of 1, this notes A-00001, A-00002 and A-00003 and leaves
    // the label at 4. Only the second and third start a new page, as BeginDoc has opened the
    // first. repeat is noted but prints nothing extra.
    for (int i = 0; i < record; ++i) {
        if (onPrinter && i > 0)
            Printer().NewPage();
        for (const auto& sn : label.SNs) {
            call.printed.append(sn->Prefix + sn->DisplayValue(sn->ValueCur) + sn->Suffix);
            // A new page of a capture is a new canvas: it is asked for on every page.
            if (onPrinter)
                Printer().Canvas().ExtTextOut(2, 2, QRect(), call.printed.last());
            sn->NextValue();
        }
    }
    call.isDefPrinter = label.IsDefPrinter;
    call.printerName = label.PrinterName;
    call.paperWidth = label.PaperWidth;
    call.paperHeight = label.PaperHeight;
    call.width = label.Width;
    call.height = label.Height;
    calls_.push_back(call);
}

std::vector<PrintCall> FakePrinter::Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

// Each later print fails with this message until an empty one is set.
void FakePrinter::FailWith(const QString& message) {
    const std::lock_guard lock(mutex_);
    failure_ = message;
}

// previous_ takes the old gSet in the initializer list, before the body replaces it, so the
// destructor can put it back.
ServiceFixture::ServiceFixture()
    : settings(std::make_unique<TGSET>(folder.FilePath(QStringLiteral("Setting.ini")))), previous_(gSet) {
    gSet = settings.get();
}

ServiceFixture::~ServiceFixture() {
    gSet = previous_;
}

QString ServiceFixture::MakeLabel(const QString& name, int rows, int columns) {
    TLabelPrint label;
    label.RowCount = rows;
    label.ColumnCount = columns;
    label.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Lot"), QStringLiteral("L1"), 0));
    label.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Qty"), QStringLiteral("5"), 1));
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    sn->Prefix = QStringLiteral("A-");
    sn->ValueLast = QStringLiteral("99999");
    label.SNs.push_back(std::move(sn));
    const QString path = folder.FilePath(name);
    label.SaveToFile(path);
    return path;
}

QByteArray ServiceFixture::FileBytes(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ServiceFixture::SetShortNames(const QList<TPathItem>& items) {
    settings->Change([&items](TSettingValues& values) { values.PathItems = items; });
    settings->WriteSetting();
}

// Called from worker threads, hence the lock; the fixture must outlive the handler that logs here.
TServiceLog ServiceFixture::Log() {
    return [this](const QString& text) {
        const std::lock_guard lock(logMutex);
        logged.append(text);
    };
}

bool ServiceFixture::Logged(const QString& text) {
    const std::lock_guard lock(logMutex);
    return logged.contains(text);
}

int ServiceFixture::LoggedCount(const QString& head) {
    const std::lock_guard lock(logMutex);
    return int(std::count_if(logged.begin(), logged.end(),
                             [&](const QString& line) { return line.startsWith(head); }));
}

DocumentServiceTest::DocumentServiceTest(const QString& captureName, int dpi,
                                         std::function<QDateTime()> clock)
    : capture(std::make_shared<TPageCapture>(captureName, dpi, dpi)),
      handler(*fixture.settings, DocumentPrinter(std::move(clock)), fixture.Log()), server(handler) {
    // The capture and dmMaster are in place before the server starts, so the first request already
    // finds them. The destructor stops the server before it takes them away.
    master.DataModuleCreate();
    dmMaster = &master;
    Printer().InstallCapture(capture);
    server.Start(0);
}

DocumentServiceTest::~DocumentServiceTest() {
    server.Stop();
    Printer().RemoveCapture(capture);
    dmMaster = nullptr;
}

// members is appended as raw JSON and brings its own leading comma, as in ,"PRINT_COUNT":1. Both
// arguments are filled in by one arg call, so a %2 within a file name stays as it is.
QByteArray RequestFor(const QString& files, const QString& members) {
    return QStringLiteral("{\"FILE_NAME\":%1%2}").arg(JsonQuote(files), members).toUtf8();
}

void AddRows(TMemTable& table, const QStringList& field1) {
    for (const QString& value : field1) {
        table.Append();
        table.SetFieldValue(QStringLiteral("field1"), value);
        table.Post();
    }
    // Back to the first row, as appending leaves the table on the last.
    table.First();
}

bool Eventually(const std::function<bool()>& condition) {
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The condition is tested before the time, so it is tried at least once; the 120 seconds do
    // not interrupt a condition that blocks.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > ceiling)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Reads the file anew, so it shows what was saved rather than what a service holds in memory. An
// unknown name gives an empty string.
QString StoredSNValue(const QString& path, const QString& snName) {
    TLabelPrint label;
    label.LoadFromFile(path);
    for (const auto& sn : label.SNs)
        if (sn->Name == snName)
            return sn->ValueCur;
    return QString();
}

// Extends the saved plain label: it names the printer "Capture", as CaptureRoutine does, and
// prints text as its one item. With recorded, the same text is also the value saved to table rec,
// so the record can be compared with the print.
QString MakeCaptureLabel(ServiceFixture& fixture, const QString& name, bool recorded, const QString& text) {
    const QString path = fixture.MakeLabel(name);
    TLabelPrint label;
    label.LoadFromFile(path);
    label.IsDefPrinter = false;
    label.PrinterName = QStringLiteral("Capture");
    auto item = std::make_unique<TLabelText>(&label);
    item->SetText(text);
    label.Items.push_back(std::move(item));
    if (recorded) {
        label.SaveTableName = QStringLiteral("rec");
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", text));
    }
    label.SaveToFile(path);
    return path;
}

} // namespace zentrik::test
