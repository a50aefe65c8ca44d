#pragma once

#include "platform/database.h"
#include "platform/exception.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zentrik {

class TLabelSaveItem;

// One value of a print record: the column it goes to, the save item's caption (named in the
// repeated-value message) and its evaluated value.
struct TSaveValue {
    QString FieldName;
    QString Caption;
    QString Value;
};

// A value printed before in the print-record table's unique column. Its message is the text the
// print service replies with, which clients parse, so it never changes with the language; a
// person is shown it in the chosen language.
class ERepeatedPrint : public EDatabaseError {
public:
    // The caption and value of the save item of the unique column; none when no item names it.
    explicit ERepeatedPrint(const TSaveValue* item);
    // The text a person is shown.
    QString ShownMessage() const;

private:
    bool named_;
    QString caption_;
    QString value_;
};

// The print-record database "data.db3" in the program folder: one table per label, one row per
// printed label, whose unique column SN_200 refuses a value printed before.
class TdmMaster {
public:
    TdmMaster();

    // Points the connection at the program folder's "data.db3" and connects (creating the file).
    void DataModuleCreate();

    bool IsTableExist(const QString& tbName);
    // Creates the label's table unless it exists; a name that is not a plain identifier is refused.
    void CreateTable(const QString& tbName);
    // Inserts one print record. A value of SN_200 recorded before is refused with the repeated-value
    // message and writes nothing; a field name that is not a column fails and writes nothing.
    void SaveData(const QString& tbName, const QList<TSaveValue>& listSaveItems, const QDateTime& label_date,
                  int nTriggerCnt, qint64 label_sn);
    // The same with the evaluated values of a label's save items.
    void SaveData(const QString& tbName, const std::vector<std::unique_ptr<TLabelSaveItem>>& listSaveItems,
                  const QDateTime& label_date, int nTriggerCnt, qint64 label_sn);
    // The largest LABEL_SN recorded on the date sDate ("yyyy-mm-dd"); 0 for an empty table name.
    int GetDataCount(const QString& tbName, const QString& sDate);

    // The clock of PRINT_TIME; tests replace it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    TDbConnection connData;

private:
    void CheckTableName(const QString& tbName) const;
};

// The process's print-record module (created at start-up).
extern TdmMaster* dmMaster;

} // namespace zentrik
