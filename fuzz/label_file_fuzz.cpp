// Feeds arbitrary bytes to the label file loader. A load either fails with the program's exception
// or gives a document whose saved text loads back to the same text; that document then prints one
// label to an in-process page capture, so sheet, page and table bounds are met as a printer meets
// them.
#include "label/document/label_print.h"
#include "label/foundation/printer.h"
#include "label/settings/label_sql.h"
#include "label/settings/label_txt_data.h"
#include "platform/exception.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace zentrik;

namespace {

const QString& InputPath() {
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_label_file_%1.zlt").arg(getpid()));
    return path;
}

// Prints the label to the capture; its database and text-file sources are dropped, so a loaded
// file never makes the fuzzer reach a server or read another file.
void PrintToCapture(TLabelPrint& doc) {
    *doc.LabelSql = TLabelSql();
    *doc.LabelTxtData = TLabelTxtData();
    doc.IsDefPrinter = false;
    doc.PrinterName = QStringLiteral("Capture");
    try {
        doc.Print(1, 1, false, 0, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    } catch (const Exception&) {
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the fonts it caches stay reachable until the process ends.
    new QGuiApplication(*argc, *argv);
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("Capture"), 50, 50);
    capture->KeepPages = false;
    Printer().InstallCapture(capture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(InputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TLabelPrint doc;
    try {
        doc.LoadFromFile(InputPath());
    } catch (const Exception&) {
        return 0;
    }
    const QString saved = doc.SaveToString();
    TLabelPrint again;
    again.LoadFromString(saved);
    if (again.SaveToString() != saved)
        std::abort();
    PrintToCapture(doc);
    return 0;
}
