/*
 * Carries a label's database source between its fields and the child nodes of one XML node. Saving
 * and loading pair up by child name alone, so a name changed on one side must change on the other.
 * RecNo is not written, and loading leaves its value standing.
 */
#include "label/settings/label_sql.h"

namespace zentrik {

void TLabelSql::Save2Node(TXmlNode node) const {
    node.SetSonInt(QStringLiteral("DriverID"), DriverID);
    node.vecSetSonValue(QStringLiteral("Server"), Server);
    node.vecSetSonValue(QStringLiteral("Database"), Database);
    node.vecSetSonValue(QStringLiteral("UserName"), UserName);
    node.vecSetSonValue(QStringLiteral("Password"), Password);
    node.SetSonInt(QStringLiteral("BeginPos"), BeginPos);
    node.SetSonInt(QStringLiteral("RecStep"), RecStep);
    node.SetSonInt(QStringLiteral("EnableWrite"), EnableWrite);
    // Each statement gets a node of its own, so both lists can name their entries Item without
    // mixing.
    node.NodeNew(QStringLiteral("SqlRead")).vecSetSonStrList(QStringLiteral("Item"), SqlRead);
    node.NodeNew(QStringLiteral("SqlWrite")).vecSetSonStrList(QStringLiteral("Item"), SqlWrite);
}

void TLabelSql::Load4Node(TXmlNode node) {
    DriverID = node.GetSonInt(QStringLiteral("DriverID"));
    Server = node.vecGetSonValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    Database = node.vecGetSonValue(QStringLiteral("Database"), QStringLiteral("NorthWind"));
    UserName = node.vecGetSonValue(QStringLiteral("UserName"), DefaultUserName());
    Password = node.vecGetSonValue(QStringLiteral("Password"), DefaultPassword());
    BeginPos = node.GetSonInt(QStringLiteral("BeginPos"));
    RecStep = node.GetSonInt(QStringLiteral("RecStep"), QStringLiteral("1"), 0);
    EnableWrite = node.GetSonInt(QStringLiteral("EnableWrite"));
    // Emptied before the nodes are looked up, so settings without an SqlRead or SqlWrite node end
    // with empty lists instead of the statements of an earlier load.
    SqlRead.clear();
    SqlWrite.clear();
    const TXmlNode read = node.vecFindNode(QStringLiteral("SqlRead"));
    if (read)
        read.vecGetSonStrList(QStringLiteral("Item"), SqlRead);
    const TXmlNode write = node.vecFindNode(QStringLiteral("SqlWrite"));
    if (write)
        write.vecGetSonStrList(QStringLiteral("Item"), SqlWrite);
}

} // namespace zentrik
