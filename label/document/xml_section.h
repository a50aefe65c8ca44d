#pragma once

#include "platform/xml_node.h"

#include <pugixml.hpp>

namespace zentrik {

// A settings section of the label file held exactly as it was read and written back as it stands,
// so that a document passes a section it holds no settings class for through load and save
// without losing it. It answers Load4Node and Save2Node like the settings classes do.
class TXmlSection {
public:
    TXmlSection() = default;
    TXmlSection(const TXmlSection&) = delete;
    TXmlSection& operator=(const TXmlSection&) = delete;

    // Replaces the held children by copies of the node's children.
    void Load4Node(TXmlNode node);
    // Appends copies of the held children to the node.
    void Save2Node(TXmlNode node) const;
    // The text of a held child ignoring case; empty when there is none.
    QString Value(const QString& name) const;

private:
    pugi::xml_document held_;
};

} // namespace zentrik
