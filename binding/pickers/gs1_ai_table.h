#pragma once

#include <QString>
#include <vector>

namespace zentrik {

// One GS1 application identifier as the GS1 picker offers it. Ai is the identifier as written (a
// trailing "n" stands for the decimal-position digit); Fmt the GS1 format notation ("n2 + an..20":
// the identifier's digits, then the data's parts), empty where none is given; Fuc1 is "FUC1" when
// the data must end with the function character because its length varies; Demo a value that
// fits Fmt.
struct TGs1Ai {
    QString Ai;
    QString Remark;
    QString Fmt;
    QString Fuc1;
    QString Demo;
    QString RemarkE;
};

// The identifiers in the picker's order.
const std::vector<TGs1Ai>& Gs1AiTable();

} // namespace zentrik
