#pragma once

#include "label/elements/label_item.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zentrik {

// An element class as the label file and the element names know it: the node name (the class
// name, compared exactly), the prefix of generated names ("Line" gives "Line1", "Line2", ...), how
// to create an element of it for a document, and the children of its node that hold a list of
// comma-separated entries (each entry a value the element reads, which the bounds count).
struct TItemClass {
    QString ClassName;
    QString NamePrefix;
    std::unique_ptr<TLabelItem> (*Create)(TLabelPrint* owner);
    QStringList ListValues;
};

// The element class of that exact name, or null for a name the program does not know.
const TItemClass* FindItemClass(const QString& className);

} // namespace zentrik
