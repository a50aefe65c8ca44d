// Print-service throughput: 16 clients on loopback send one-label print requests, each on a new
// connection as clients do, all to one label file or each to a file of its own. Target: at least
// 400 requests per second and a p99 under 100 ms, with the latency percentiles reported beside it. The
// program folder lies on tmpfs so that the disk does not set the pace; the label, a serial number shown as
// text and as a Code 128, prints through the document's own printing onto the page capture. With disk:1
// the folder lies beside this program instead, on the disk it was built on, where every job waits for
// its label file to reach the disk: that case shows what the disk allows.
//
// A print system is reachable, as on a working machine: scripts/bench_print_service.sh starts the
// test command's private CUPS server with its PDF queue as the default printer and runs this program.
// Without a default printer the benchmarks stop with an error rather than report a figure no machine
// with printers sees. A second case prints to the PDF queue itself and reports what CUPS allows.
//
// Memory: while the clients print, 6,000 silent connections arrive (targets: the resident memory
// after the flood, rss_mb, and its peak, peak_mb, under 1 GB), or 6,000 that reconnect as soon as
// the service closes one (targets: p99 under 1 s, peak_mb under 256 MB); and one print of a label of 50,000
// elements, after which the service holds less than 1 GB (rss_mb).
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/process_memory.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_text.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"
#include "platform/open_files_limit.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <linux/magic.h>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zentrik;

namespace {

constexpr int kClients = 16;
constexpr double kMb = 1024.0 * 1024.0;

int Connect(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool RequestOnce(uint16_t port, const QByteArray& request) {
    const int fd = Connect(port);
    if (fd < 0)
        return false;
    bool ok = send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    QByteArray reply;
    char buffer[256];
    for (ssize_t n; ok && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, n);
    close(fd);
    return ok && reply.startsWith("OK,");
}

// A 60 x 30 mm label for the printer: the parameter Lot and the serial number SN1 as text, and
// the serial number as a Code 128.
void WriteLabel(const QString& path, const QString& printer) {
    TLabelPrint label;
    label.IsDefPrinter = false;
    label.PrinterName = printer;
    label.DPI = 203;
    label.Width = label.PaperWidth = Length::FromMm(60);
    label.Height = label.PaperHeight = Length::FromMm(30);
    label.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Lot"), QStringLiteral("L1"), 0));
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    sn->SNLen = 8;
    sn->ValueLast = QStringLiteral("99999999");
    label.SNs.push_back(std::move(sn));
    auto text = std::make_unique<TLabelText>(&label);
    text->SetText(QStringLiteral("[#%Lot%#] [#&SN1&#]"));
    label.Items.push_back(std::move(text));
    auto bar = std::make_unique<TLabelBar1D>(&label);
    bar->SetBarcodeType(bcCode128);
    bar->Left = Length::FromMm(5);
    bar->Top = Length::FromMm(10);
    bar->Right = Length::FromMm(55);
    bar->Bottom = Length::FromMm(28);
    bar->SetText(QStringLiteral("[#&SN1&#]"));
    label.Items.push_back(std::move(bar));
    label.SaveToFile(path);
}

bool OnTmpfs(const QString& path) {
    struct statfs info {};
    return statfs(QFile::encodeName(path).constData(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

double Percentile(std::vector<double> sorted, double p) {
    return sorted.empty() ? 0 : sorted[size_t(p * double(sorted.size() - 1))];
}

// Opens silent connections to the port and keeps them until it ends; reconnecting, it opens a new
// one as soon as the service closes one, as an attacker does who wants to keep the service full.
class Flood {
public:
    Flood(uint16_t port, int connections, bool reconnecting = false)
        : port_(port), stop_(eventfd(0, EFD_CLOEXEC)), epoll_(epoll_create1(EPOLL_CLOEXEC)),
          thread_([this, connections, reconnecting] {
              for (int i = 0; i < connections; ++i)
                  Open();
              if (reconnecting)
                  Reconnect();
          }) {}
    ~Flood() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
        thread_.join();
        for (const int fd : fds_)
            close(fd);
        close(epoll_);
        close(stop_);
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

private:
    void Open() {
        const int fd = Connect(port_);
        if (fd < 0)
            return;
        fds_.insert(fd);
        epoll_event event{EPOLLIN, {.fd = fd}};
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    }
    void Reconnect() {
        epoll_event event{EPOLLIN, {.fd = stop_}};
        epoll_ctl(epoll_, EPOLL_CTL_ADD, stop_, &event);
        epoll_event events[64];
        for (;;) {
            const int n = epoll_wait(epoll_, events, 64, -1);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == stop_)
                    return;
                // Whatever the service says, the connection goes and a new one takes its place.
                fds_.erase(fd);
                close(fd);
                Open();
            }
        }
    }

    const uint16_t port_;
    const int stop_;
    const int epoll_;
    std::set<int> fds_;
    std::thread thread_;
};

// A service on a port of the system's choosing whose requests print onto the page capture
// "Capture", which keeps no pages.
class CaptureService {
public:
    explicit CaptureService(TGSET& settings)
        : capture_(std::make_shared<TPageCapture>(QStringLiteral("Capture"), 203, 203)),
          handler_(settings, DocumentPrinter(), [](const QString&) {}), server_(handler_) {
        capture_->KeepPages = false;
        Printer().InstallCapture(capture_);
        server_.Start(0);
    }
    ~CaptureService() {
        server_.Stop();
        Printer().RemoveCapture(capture_);
    }
    CaptureService(const CaptureService&) = delete;
    CaptureService& operator=(const CaptureService&) = delete;

    uint16_t Port() const { return server_.Port(); }
    const TPageCapture& Capture() const { return *capture_; }

private:
    std::shared_ptr<TPageCapture> capture_;
    TPrintRequestHandler handler_;
    TPrintServer server_;
};

void ReportMemory(benchmark::State& state) {
    state.counters["rss_mb"] = double(bench::CurrentRss()) / kMb;
    state.counters["peak_mb"] = double(bench::PeakRss()) / kMb;
}

// The clients' requests, printed to the given printer: all to one label file, or each to a file of
// its own; silent connections arrive meanwhile.
void ServeClients(benchmark::State& state, const QString& printer, int requestsPerClient, int silent = 0,
                  bool reconnecting = false) {
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        state.SkipWithError("no default printer: run scripts/bench_print_service.sh");
        return;
    }
    const QString parent =
        state.range(1) == 0 ? QStringLiteral("/dev/shm") : QCoreApplication::applicationDirPath();
    QTemporaryDir folder(parent + QStringLiteral("/zentrik-bench-XXXXXX"));
    if (state.range(1) != 0 && OnTmpfs(folder.path())) {
        state.SkipWithError("the benchmark program lies on tmpfs: build it on a disk");
        return;
    }
    TGSET settings(folder.filePath(QStringLiteral("Setting.ini")));
    // Requests for one file take turns from its load to its save; other files' requests go on
    // beside them and wait only for the printer.
    const int files = int(state.range(0));
    std::vector<QByteArray> requests;
    for (int f = 0; f < files; ++f) {
        const QString path = folder.filePath(QStringLiteral("bench%1.zlt").arg(f));
        WriteLabel(path, printer);
        requests.push_back(QStringLiteral("{\"FILE_NAME\":\"%1\",\"P_Lot\":\"B7\"}").arg(path).toUtf8());
    }
    const CaptureService server(settings);

    // The service as it runs for hours: its workers have started and set up their fonts.
    std::vector<std::thread> warmUp;
    for (int c = 0; c < kClients; ++c)
        warmUp.emplace_back([&, c] { RequestOnce(server.Port(), requests[size_t(c % files)]); });
    for (std::thread& client : warmUp)
        client.join();

    std::vector<double> latencies;
    std::mutex latencyMutex;
    int64_t failures = 0;
    bench::ResetPeakRss();
    for (auto _ : state) {
        const Flood flood(server.Port(), silent, reconnecting);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                const QByteArray& request = requests[size_t(c % files)];
                std::vector<double> own;
                int64_t failed = 0;
                for (int r = 0; r < requestsPerClient; ++r) {
                    const auto start = std::chrono::steady_clock::now();
                    failed += RequestOnce(server.Port(), request) ? 0 : 1;
                    own.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count());
                }
                const std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), own.begin(), own.end());
                failures += failed;
            });
        for (std::thread& client : clients)
            client.join();
    }
    std::sort(latencies.begin(), latencies.end());
    state.SetItemsProcessed(state.iterations() * kClients * requestsPerClient);
    state.counters["requests_per_s"] = benchmark::Counter(
        double(state.iterations() * kClients * requestsPerClient), benchmark::Counter::kIsRate);
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["failures"] = double(failures);
    if (printer == server.Capture().Name())
        state.counters["pages"] = double(server.Capture().PageCount() - kClients);
    ReportMemory(state);
}

void BM_PrintService16Clients(benchmark::State& state) {
    ServeClients(state, QStringLiteral("Capture"), 50);
}
BENCHMARK(BM_PrintService16Clients)
    ->ArgNames({"files", "disk"})
    ->ArgsProduct({{1, kClients}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PrintServiceUnderFlood(benchmark::State& state) {
    RaiseOpenFilesLimit();
    ServeClients(state, QStringLiteral("Capture"), 50, 6000);
}
BENCHMARK(BM_PrintServiceUnderFlood)
    ->ArgName("files")
    ->Arg(kClients)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same flood from an attacker who opens a new connection whenever the service closes one
// (targets: the clients' p99 under 1 s, the peak memory under 256 MB).
void BM_PrintServiceUnderReconnectingFlood(benchmark::State& state) {
    RaiseOpenFilesLimit();
    ServeClients(state, QStringLiteral("Capture"), 50, 6000, true);
}
BENCHMARK(BM_PrintServiceUnderReconnectingFlood)
    ->ArgNames({"files", "disk"})
    ->Args({kClients, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One print of a label of as many elements as a label may hold, and what the service keeps of it.
void BM_PrintService50000Elements(benchmark::State& state) {
    constexpr int kElements = 50000;
    QTemporaryDir folder(QStringLiteral("/dev/shm/zentrik-bench-XXXXXX"));
    TGSET settings(folder.filePath(QStringLiteral("Setting.ini")));
    const QString path = folder.filePath(QStringLiteral("large.zlt"));
    {
        TLabelPrint label;
        label.IsDefPrinter = false;
        label.PrinterName = QStringLiteral("Capture");
        label.Width = label.PaperWidth = Length::FromMm(100);
        label.Height = label.PaperHeight = Length::FromMm(100);
        for (int i = 0; i < kElements; ++i) {
            auto text = std::make_unique<TLabelText>(&label);
            text->SetText(QString::number(i));
            text->Left = Length::FromMm(i % 90);
            text->Top = Length::FromMm(i / 90 % 90);
            text->Right = text->Left + Length::FromMm(10);
            text->Bottom = text->Top + Length::FromMm(5);
            label.Items.push_back(std::move(text));
        }
        label.SaveToFile(path);
    }
    const CaptureService server(settings);
    const QByteArray request = QStringLiteral("{\"FILE_NAME\":\"%1\"}").arg(path).toUtf8();
    bench::ResetPeakRss();
    int64_t failures = 0;
    for (auto _ : state)
        failures += RequestOnce(server.Port(), request) ? 0 : 1;
    state.counters["failures"] = double(failures);
    ReportMemory(state);
}
BENCHMARK(BM_PrintService50000Elements)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every request a job of the PDF queue: the rate at which CUPS takes jobs, not ours. Few rounds, as
// the queue's driver converts every job after it.
void BM_PrintService16ClientsToCups(benchmark::State& state) {
    ServeClients(state, QPrinterInfo::defaultPrinterName(), 4);
}
BENCHMARK(BM_PrintService16ClientsToCups)
    ->ArgNames({"files", "disk"})
    ->Args({kClients, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
