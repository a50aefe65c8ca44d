#pragma once

#include "platform/exception.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDatabase;
class QSqlQuery;
class QThread;

namespace zentrik {

// The value of a "name=value" line of a parameter list; names ignore case, the last line wins.
QString ParamValue(const QStringList& params, const QString& name);

// The ODBC connection string of a "DriverID=MSSQL" parameter list (FreeTDS driver). Every value
// is enclosed in braces with "}" doubled, so no value can add attributes of its own.
QString OdbcConnectionString(const QStringList& params);

// A database connection configured by "name=value" lines ("DriverID" SQLite, FB, MySQL or MSSQL,
// "Database", "Server", "Port", "User_Name", "Password", "CharacterSet"). A Qt connection may only
// be used by the thread that opened it, and printing also runs on print-service threads, so each
// thread gets a connection of its own with the same parameters.
class TDbConnection {
public:
    TDbConnection();
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // Replaces the parameters; closes every thread's connection.
    void SetParams(const QStringList& params);
    QStringList Params() const;

    // Opens the calling thread's connection (a no-op when it is open); throws EDatabaseError.
    void Open();
    // Closes every thread's connection.
    void Close();
    bool Connected() const;

    // The calling thread's connection, opened when needed.
    QSqlDatabase Database();

private:
    QString ConnectionName(QThread* thread) const;
    void Configure(QSqlDatabase& db) const;
    void DropThread(QThread* thread);

    mutable QMutex mutex_;
    QStringList params_;
    QHash<QThread*, QString> names_;
    // Ends the thread-finished hand-overs together with the connection object.
    QObject guard_;
};

// A statement with named parameters (":NAME") and raw macros ("!NAME"). Parameters are always
// bound, never pasted into the text; a macro takes a plain identifier only and is quoted. A query
// fetches all its rows at once and walks them with a 1-based record number.
class TDbQuery {
public:
    explicit TDbQuery(TDbConnection& connection);

    void SetSQL(const QString& sql);
    void SetSQL(const QStringList& lines);
    QString SQL() const { return sql_; }

    // The names of the statement's parameters, in order of first use.
    QStringList ParamNames() const;
    bool HasParam(const QString& name) const;
    // Sets a parameter (names ignore case); an unknown name throws EDatabaseError.
    void SetParam(const QString& name, const QVariant& value);
    // Every parameter back to NULL.
    void ClearParams();

    // Identifier rule of a macro value: letters, digits and "_", not starting with a digit.
    static bool IsPlainIdentifier(const QString& name);
    // Sets a macro; a value that is not a plain identifier throws EDatabaseError.
    void SetMacro(const QString& name, const QString& identifier);

    // Runs a statement that returns rows and keeps them; throws EDatabaseError.
    void Open();
    // Runs the same statement again and stands on the record it stood on (or the last).
    void Refresh();
    // Runs a statement without rows; returns the number of rows it changed.
    int ExecSQL();
    void Close();
    bool Active() const { return active_; }

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    // 1-based; 0 when there is no row.
    int RecNo() const { return recNo_; }
    // Moves to a record, kept inside 1..RecordCount.
    void SetRecNo(int recNo);
    void First() { SetRecNo(1); }
    // On the last record it stays there and the query is past its end.
    void Next();
    bool Eof() const { return recNo_ >= RecordCount(); }
    // Next was called on the last record: every record has been passed. Moving to a record ends it.
    bool PastEnd() const { return pastEnd_; }

    QStringList FieldNames() const;
    // The current record's value of a field (names ignore case); unknown names throw EDatabaseError.
    QVariant FieldValue(const QString& name) const;
    QMetaType FieldType(const QString& name) const;

private:
    struct Parsed {
        QString text;
        QStringList order;
    };
    Parsed Prepare(const QSqlDatabase& db) const;
    QSqlQuery Execute();
    void Parse();

    TDbConnection& connection_;
    QString sql_;
    QStringList paramNames_;
    QHash<QString, QVariant> params_;
    QHash<QString, QString> macros_;
    QSqlRecord fields_;
    QVector<QSqlRecord> rows_;
    int recNo_ = 0;
    bool pastEnd_ = false;
    bool active_ = false;
};

} // namespace zentrik
