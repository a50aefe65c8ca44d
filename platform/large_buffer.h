#pragma once

#include <QByteArray>

namespace zentrik {

// A byte array of that size whose bytes are not set. A large one is backed by huge pages where the
// system allows: filling tens of megabytes page by page costs more in page faults than the work
// that fills them.
QByteArray UninitializedBuffer(qsizetype size);

} // namespace zentrik
