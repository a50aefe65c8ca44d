#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zentrik {

// A row of the control-character picker: the code as decimal and two-digit hexadecimal text and
// its name.
struct TControlChar {
    QString Dec;
    QString Hex;
    QString Name;
};
// The 33 control characters 0 to 31 and 127.
const std::vector<TControlChar>& ControlCharTable();

// The date placeholder's formats in the picker's order.
const QStringList& DateFormatTable();

// A system variable and its built-in remark.
struct TSysVar {
    QString Name;
    QString Remark;
};
const std::vector<TSysVar>& SysVarTable();

} // namespace zentrik
