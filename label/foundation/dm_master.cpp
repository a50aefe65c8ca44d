/*
 * Builds the SQL for the print-record tables and runs it on one SQLite connection.
 * DataModuleCreate opens that connection and has to come before the other database calls.
 * RecordColumns supplies the value columns to both the CREATE and the INSERT statement, so the two
 * agree. SaveData leaves the check for repeated values to the table's unique constraint and turns
 * its failure into ERepeatedPrint. GetDataCount creates a missing table and reads the highest
 * number of a day.
 */
#include "label/foundation/dm_master.h"

#include "label/foundation/glang.h"
#include "label/settings/label_save_item.h"
#include "platform/program_folder.h"

namespace zentrik {

TdmMaster* dmMaster = nullptr;

namespace {

// A column added here enters new tables and every INSERT, but CREATE TABLE IF NOT EXISTS does not
// add it to a table that is already there.
QStringList RecordColumns() {
    QStringList columns{QStringLiteral("SN_200")};
    for (int i = 1; i <= 20; ++i)
        columns << QStringLiteral("FIELD_50_%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 5; ++i)
        columns << QStringLiteral("FIELD_200_%1").arg(i, 2, 10, QLatin1Char('0'));
    columns << QStringLiteral("FIELD_500_01") << QStringLiteral("FIELD_500_02");
    return columns;
}

QString ColumnType(const QString& column) {
    if (column == QLatin1String("SN_200"))
        return QStringLiteral("varchar(200)");
    // The width is the second part of the name: "FIELD_50_07" gives "50" and so varchar(50).
    return QStringLiteral("varchar(%1)").arg(column.section(QLatin1Char('_'), 1, 1));
}

QString CreateStatement() {
    // The table name is a macro because SQL parameters can stand for values only, not for names.
    QStringList lines{QStringLiteral("CREATE TABLE IF NOT EXISTS !TB_NAME ("),
                      QStringLiteral("ID Integer NOT NULL,")};
    for (const QString& column : RecordColumns())
        lines << column + QLatin1Char(' ') + ColumnType(column) + QLatin1Char(',');
    lines << QStringLiteral("USER_NAME Varchar(50),") << QStringLiteral("LABEL_SN Bigint,")
          << QStringLiteral("LABEL_DATE varchar(20),") << QStringLiteral("PRINT_TIME varchar(20),")
          << QStringLiteral("TRIGGER_CNT Smallint,") << QStringLiteral("PRIMARY KEY (ID),")
          << QStringLiteral("UNIQUE (SN_200))");
    return lines.join(QLatin1Char('\n'));
}

// ID is left out: as an Integer primary key it is SQLite's row id, which the database assigns
// itself.
QString InsertStatement() {
    const QStringList columns =
        RecordColumns() + QStringList{QStringLiteral("USER_NAME"), QStringLiteral("LABEL_DATE"),
                                      QStringLiteral("LABEL_SN"), QStringLiteral("PRINT_TIME"),
                                      QStringLiteral("TRIGGER_CNT")};
    // Joining with ", :" puts a colon before each name but the first, whose colon is in the
    // pattern: "(:SN_200, :FIELD_50_01, ...".
    return QStringLiteral("INSERT INTO !TB_NAME (%1)\nVALUES (:%2)")
        .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :")));
}

// The pointer leads into the caller's list and is valid only while that list lives unchanged.
const TSaveValue* UniqueColumnItem(const QList<TSaveValue>& items) {
    for (const TSaveValue& item : items)
        if (item.FieldName == QLatin1String("SN_200"))
            return &item;
    return nullptr;
}

QString RepeatedValueMessage(const TSaveValue* item) {
    if (!item)
        return QStringLiteral("不能重复打印");
    return QStringLiteral("不能重复打印,(") + item->Caption + QLatin1Char(':') + item->Value +
           QLatin1Char(')');
}

} // namespace

// Copies the caption and value, since the exception outlives the list that item points into.
// named_ tells a missing item from one with empty texts.
ERepeatedPrint::ERepeatedPrint(const TSaveValue* item)
    : EDatabaseError(RepeatedValueMessage(item)), named_(item != nullptr),
      caption_(item ? item->Caption : QString()), value_(item ? item->Value : QString()) {}

// The texts of the section "GLang"; "%1" stands for the caption and "%2" for the value.
QString ERepeatedPrint::ShownMessage() const {
    const auto text = [](const char* key, const char* builtIn) {
        const QString builtInText = QString::fromUtf8(builtIn);
        return gLang ? gLang->Text(QStringLiteral("GLang"), QString::fromLatin1(key), builtInText)
                     : builtInText;
    };
    if (!named_)
        return text("sMsgPrintedBefore", "不能重复打印");
    // Both places are filled in one pass, so a caption that itself contains "%2" is not replaced
    // again.
    return text("sMsgPrintedBeforeValue", "不能重复打印,(%1:%2)").arg(caption_, value_);
}

TdmMaster::TdmMaster() = default;

void TdmMaster::DataModuleCreate() {
    connData.SetParams({QStringLiteral("DriverID=SQLite"),
                        QStringLiteral("Database=") + ProgramPath(QStringLiteral("data.db3")),
                        QStringLiteral("CharacterSet=UTF8"), QStringLiteral("DateTimeFormat=DateTime"),
                        QStringLiteral("LockingMode=Normal"), QStringLiteral("StringFormat=Unicode")});
    connData.Open();
}

// The name becomes part of the SQL text, where nothing quotes it, so it has to be checked before
// each SetMacro.
void TdmMaster::CheckTableName(const QString& tbName) const {
    if (tbName.isEmpty())
        throw EDatabaseError(GLangMsg(&TGLang::sMsgTableNameCannotEmpty));
    if (!TDbQuery::IsPlainIdentifier(tbName))
        throw EDatabaseError(GLangMsg(&TGLang::sMsgTableNameInvalid) + QStringLiteral(": ") + tbName);
}

bool TdmMaster::IsTableExist(const QString& tbName) {
    TDbQuery query(connData);
    // SQLite compares table names without regard to case.
    query.SetSQL(QStringLiteral("SELECT COUNT(*) AS cnt FROM sqlite_master WHERE type = 'table' AND "
                                "name = :TB_NAME COLLATE NOCASE"));
    // The name is bound as a value here, so this query needs no name check.
    query.SetParam(QStringLiteral("TB_NAME"), tbName);
    query.Open();
    return query.FieldValue(QStringLiteral("cnt")).toInt() > 0;
}

void TdmMaster::CreateTable(const QString& tbName) {
    CheckTableName(tbName);
    TDbQuery create(connData);
    create.SetSQL(CreateStatement());
    create.SetMacro(QStringLiteral("TB_NAME"), tbName);
    create.ExecSQL();
}

void TdmMaster::SaveData(const QString& tbName, const QList<TSaveValue>& listSaveItems,
                         const QDateTime& label_date, int nTriggerCnt, qint64 label_sn) {
    CheckTableName(tbName);
    TDbQuery insert(connData);
    insert.SetSQL(InsertStatement());
    insert.SetMacro(QStringLiteral("TB_NAME"), tbName);
    for (const TSaveValue& item : listSaveItems)
        insert.SetParam(item.FieldName, item.Value);
    insert.SetParam(QStringLiteral("LABEL_SN"), label_sn);
    insert.SetParam(QStringLiteral("LABEL_DATE"), label_date.toString(QStringLiteral("yyyy-MM-dd")));
    insert.SetParam(QStringLiteral("PRINT_TIME"), Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    insert.SetParam(QStringLiteral("TRIGGER_CNT"), nTriggerCnt);
    try {
        insert.ExecSQL();
    } catch (const EDatabaseError& error) {
        // SQLite reports "UNIQUE constraint failed" for such a row. SN_200 is the only unique
        // column filled from outside, so it is the one that repeated.
        if (error.Message().contains(QLatin1String("UNIQUE")))
            throw ERepeatedPrint(UniqueColumnItem(listSaveItems));
        // Other failures go on unchanged, with their own type and message.
        throw;
    }
}

void TdmMaster::SaveData(const QString& tbName,
                         const std::vector<std::unique_ptr<TLabelSaveItem>>& listSaveItems,
                         const QDateTime& label_date, int nTriggerCnt, qint64 label_sn) {
    // Takes the item values as they stand; evaluating them is the caller's step before this call.
    QList<TSaveValue> values;
    for (const auto& item : listSaveItems)
        values.append({item->FieldName, item->Caption, item->Value});
    SaveData(tbName, values, label_date, nTriggerCnt, label_sn);
}

int TdmMaster::GetDataCount(const QString& tbName, const QString& sDate) {
    if (tbName.isEmpty())
        return 0;
    // On a label's first use the table is missing and the query below would fail. A malformed name
    // is not found either, so CreateTable refuses it before it reaches the SQL.
    if (!IsTableExist(tbName))
        CreateTable(tbName);
    TDbQuery query(connData);
    // date() compares calendar days; a cast to a date type would keep only the year in SQLite.
    query.SetSQL(
        QStringLiteral("SELECT MAX(LABEL_SN) LABEL_SN\nFROM !TB_NAME\nwhere date(LABEL_DATE) = date(:P_T)"));
    query.SetMacro(QStringLiteral("TB_NAME"), tbName);
    query.SetParam(QStringLiteral("P_T"), sDate);
    query.Open();
    // MAX over no rows yields one row holding NULL, which reads as 0. The result is the highest
    // number, not a row count: records 1, 2 and 5 give 5.
    return static_cast<int>(query.FieldValue(QStringLiteral("LABEL_SN")).toLongLong());
}

} // namespace zentrik
