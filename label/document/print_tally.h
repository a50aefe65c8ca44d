#pragma once

#include <QString>
#include <cstdint>

namespace zentrik {

// What a print that returned did: the labels it was asked for (copies of every record) and the
// labels it printed. A print ends short without failing when a serial number or a data source
// reaches its end; endedBy then says which.
struct TPrintTally {
    int64_t asked = 0;
    int64_t printed = 0;
    QString endedBy;

    // The message telling how many printed and why, or empty when all that was asked printed.
    QString ShortText() const;
};

} // namespace zentrik
