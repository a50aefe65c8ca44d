/*
 * Carries a settings section through load and save as a deep copy, so the source document may be
 * gone by the time it is written.
 */
#include "label/document/xml_section.h"

namespace zentrik {

void TXmlSection::Load4Node(TXmlNode node) {
    // Cleared first, so that a second load does not add to the first.
    held_.reset();
    for (pugi::xml_node child : node.Raw().children())
        held_.append_copy(child);
}

void TXmlSection::Save2Node(TXmlNode node) const {
    for (pugi::xml_node child : held_.children())
        node.Raw().append_copy(child);
}

QString TXmlSection::Value(const QString& name) const {
    // The first matching element in document order wins; comments and bare text are skipped.
    for (pugi::xml_node child : held_.children())
        if (child.type() == pugi::node_element &&
            QString::compare(QString::fromUtf8(child.name()), name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(child.child_value());
    return {};
}

} // namespace zentrik
