#pragma once

#include "platform/mem_table.h"

#include <QStringList>
#include <memory>

namespace zentrik {

// The data table of imported rows that every label file embeds: id, field1..field20 (texts of at
// most 100 characters), print_cnt and print_time (text of at most 30 characters), in this order.
std::shared_ptr<TMemTable> NewLabelDataTable();
// field1..field20: the data fields of that table, which imports fill and exports write.
QStringList DataFieldNames();

// The table in its stream format packed as ASCII text (PackToAscii), and back: the table is
// emptied, and a non-empty text is unpacked and loaded. Bad text throws and leaves the rows as
// they were. A table past the bounds that a load reads back is refused before it is packed.
QByteArray SaveTableToText(const TMemTable& table);
void LoadTableFromText(TMemTable& table, const QString& text);

// Puts the cursor on row recNo (1-based); a used-up table stands past its last row, which RecNo
// still names.
void RestoreCursor(TMemTable& table, int recNo, bool usedUp);

// Each row of target that equals a printed row of source in every field but the print marks takes
// that row's print count and time when source printed it more often, so a record once printed
// stays printed whatever else was changed in target. Equal rows pair up in their order. Both are
// label data tables; the cursor stays where it was.
void TakePrintMarks(TMemTable& target, const TMemTable& source);

} // namespace zentrik
