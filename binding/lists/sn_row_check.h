#pragma once

#include "binding/lists/key_texts.h"
#include "platform/mem_table.h"

namespace zentrik {

// The texts of the serial-number list (captions, field labels and messages).
TKeyTexts SNListTexts();

// Adds the fields of the serial-number list's table.
void AddSNFields(TMemTable& table);

// The alphabet of a style; for the custom style the distinct characters of chars, sorted.
QString SNRowAlphabet(int style, const QString& chars);

// Checks the row being posted and stores the cleaned values back (an empty current value takes
// the first value, a custom alphabet is sorted); raises the first failure's message. A name that
// another row has is refused: two serial numbers of one name would share one placeholder.
void CheckSNRow(TMemTable& table, const TKeyTexts& texts);

} // namespace zentrik
