#pragma once

#include "label/elements/label_item.h"

#include <QString>
#include <memory>

namespace zentrik {

// An element class as the label file and the element names know it: the node name (the class
// name, compared exactly), the prefix of generated names ("Line" gives "Line1", "Line2", ...) and
// how to create an element of it for a document.
struct TItemClass {
    QString ClassName;
    QString NamePrefix;
    std::unique_ptr<TLabelItem> (*Create)(TLabelPrint* owner);
};

// The element class of that exact name, or null for a name the program does not know.
const TItemClass* FindItemClass(const QString& className);

} // namespace zentrik
