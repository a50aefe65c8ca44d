/*
 * Pairs a newly made data table with a source object of its own.
 */
#include "label/foundation/data_context.h"

#include "label/document/label_data_table.h"

namespace zentrik {

TDataContext TDataContext::New() {
    return {NewLabelDataTable(), std::make_shared<TSqlSource>()};
}

} // namespace zentrik
