#pragma once

#include "platform/mem_table.h"

#include <memory>

namespace zentrik {

// The data table of imported rows that every label file embeds: id, field1..field20 (texts of at
// most 100 characters), print_cnt and print_time (text of at most 30 characters), in this order.
std::shared_ptr<TMemTable> NewLabelDataTable();

} // namespace zentrik
