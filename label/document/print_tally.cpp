/*
 * Words the notice for a print that ended short: 7 of 10 gives both numbers and endedBy, 10 of 10
 * an empty string.
 */
#include "label/document/print_tally.h"

#include "label/foundation/glang.h"

namespace zentrik {

QString TPrintTally::ShortText() const {
    if (printed >= asked)
        return QString();
    return GLangMsg(&TGLang::sMsgPrintedShort).arg(QString::number(printed), QString::number(asked), endedBy);
}

} // namespace zentrik
