// Feeds arbitrary bytes to the data-table stream reader. A stream either fails with "Invalid
// stream format" or loads rows that write and read back to the same rows.
#include "label/document/label_data_table.h"
#include "platform/exception.h"

#include <cstdint>
#include <cstdlib>

using namespace zentrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto table = NewLabelDataTable();
    try {
        table->LoadFromStream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const EConvertError&) {
        return 0;
    }
    const QByteArray saved = table->SaveToStream();
    auto again = NewLabelDataTable();
    again->LoadFromStream(saved);
    if (again->SaveToStream() != saved)
        std::abort();
    return 0;
}
