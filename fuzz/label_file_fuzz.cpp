// Feeds arbitrary bytes to the label file loader. A load either fails with the program's exception
// or gives a document whose saved text loads back to the same text.
#include "label/document/label_print.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace zentrik;

namespace {

const QString& InputPath() {
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_label_file_%1.zlt").arg(getpid()));
    return path;
}

} // namespace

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
    return 0;
}
