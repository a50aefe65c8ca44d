// Feeds arbitrary bytes to the print service's framer, in pieces whose sizes the first byte sets,
// and every request it completes to the request handler, which prints a label of its program
// folder ("a" is its short name) to an in-process page capture. Every request gets a reply; nothing
// may crash or exhaust memory.
#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_request_handler.h"
#include "label/document/label_print.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace zentrik;

namespace {

struct Service {
    QTemporaryDir folder;
    std::unique_ptr<TGSET> settings;
    std::unique_ptr<TPrintRequestHandler> handler;
};

Service* service = nullptr;

// A label with a parameter and a serial number on the capture, and its short name.
void MakeLabel(Service& s) {
    const QString path = s.folder.filePath(QStringLiteral("a.zlt"));
    TLabelPrint label;
    label.IsDefPrinter = false;
    label.PrinterName = QStringLiteral("Capture");
    label.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Lot"), QStringLiteral("L1"), 0));
    label.SNs.push_back(std::make_unique<TLabelSN>(QStringLiteral("SN1")));
    label.SaveToFile(path);
    s.settings->Change([&path](TSettingValues& values) { values.PathItems = {{QStringLiteral("a"), path}}; });
    s.settings->WriteSetting();
}

void Answer(TPrintRequestFramer& framer, TPrintRequestFramer::TState state) {
    using S = TPrintRequestFramer::TState;
    for (; state != S::Incomplete; state = framer.Scan()) {
        if (state == S::TooLong)
            return;
        const TPrintReply reply = state == S::NotObject
                                      ? service->handler->FormatError("fuzz")
                                      : service->handler->Handle(framer.TakeRequest(), "fuzz");
        if (reply.Bytes.isEmpty())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the fonts it caches stay reachable until the process ends.
    new QGuiApplication(*argc, *argv);
    service = new Service;
    qputenv("ZENTRIK_PROGRAM_DIR", service->folder.path().toUtf8());
    service->settings = std::make_unique<TGSET>(service->folder.filePath(QStringLiteral("Setting.ini")));
    gSet = service->settings.get();
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("Capture"), 50, 50);
    capture->KeepPages = false;
    Printer().InstallCapture(capture);
    service->handler =
        std::make_unique<TPrintRequestHandler>(*service->settings, DocumentPrinter(), [](const QString&) {});
    MakeLabel(*service);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    TPrintRequestFramer framer;
    for (size_t at = 1; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        Answer(framer,
               framer.Append(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length))));
    }
    return 0;
}
