#pragma once

#include <QStringList>

namespace zentrik {

// The 28 columns of a print-record table that a save item may write, in the order the editor
// offers them and the browser shows them.
QStringList SaveItemColumns();

} // namespace zentrik
