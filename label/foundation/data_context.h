#pragma once

#include "label/foundation/sql_source.h"
#include "platform/mem_table.h"

#include <memory>

namespace zentrik {

// The data a label prints from: the data table and the database source state. The designer's
// documents share the one of the data module; each print-service request makes its own, so a
// request never moves, refills or reuses the designer's rows and queries.
struct TDataContext {
    std::shared_ptr<TMemTable> qrData;
    std::shared_ptr<TSqlSource> sqlSource;

    // A context with an empty data table and a closed database source of its own.
    static TDataContext New();
};

} // namespace zentrik
