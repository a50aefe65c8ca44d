#pragma once

#include <QByteArray>

namespace zentrik {

// A byte array of that size whose bytes are not set. One of 8 MiB or more is backed by huge pages
// where the system allows: filling tens of megabytes page by page costs more in page faults than
// the work that fills them. Smaller ones keep small pages, since a huge page partly used by a
// buffer set aside for more than it receives would cost more memory than it saves time.
QByteArray UninitializedBuffer(qsizetype size);

} // namespace zentrik
