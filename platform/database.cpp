/*
 * Runs SQL statements with named parameters and macros through Qt's SQL module, on a separate
 * connection for each thread. SetSQL collects the parameter names; values and macros are set after
 * it. Running the query rewrites the text with positional placeholders, on the calling thread's
 * connection, and binds the values in order. Open copies the rows into memory, so moving between
 * records needs no database. One mutex guards the connection parameters and the map from threads
 * to connection names; a query has no lock of its own.
 */
#include "platform/database.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>

namespace zentrik {

namespace {

// SQLite waits this long for another connection's lock instead of failing with "database is
// locked": concurrent printing writes print records from several threads.
constexpr int kSqliteBusyTimeoutMs = 30000;

// Upper case lets "SQLite" match the names compared below. A missing DriverID gives an empty
// string, which QtDriverName rejects with an exception.
QString DriverId(const QStringList& params) {
    return ParamValue(params, QStringLiteral("DriverID")).trimmed().toUpper();
}

QString QtDriverName(const QString& driverId) {
    if (driverId == QLatin1String("SQLITE"))
        return QStringLiteral("QSQLITE");
    if (driverId == QLatin1String("FB"))
        return QStringLiteral("QIBASE");
    if (driverId == QLatin1String("MYSQL"))
        return QStringLiteral("QMARIADB");
    if (driverId == QLatin1String("MSSQL"))
        return QStringLiteral("QODBC");
    throw EDatabaseError(QStringLiteral("Unknown database driver [%1]").arg(driverId));
}

// "host", "host:port" or, as Firebird writes it, "host/port".
void SplitServer(const QString& server, QString& host, int& port) {
    host = server.trimmed();
    // The last separator of either kind counts: "db1/3051" splits at 3 into host "db1" and port
    // 3051. With no separator, or one in front, the text stays whole.
    const qsizetype at = std::max(host.lastIndexOf(QLatin1Char('/')), host.lastIndexOf(QLatin1Char(':')));
    if (at <= 0)
        return;
    bool ok = false;
    const int number = host.mid(at + 1).toInt(&ok);
    // A tail that is no number belongs to the host, and the port keeps the value the caller put
    // in.
    if (!ok)
        return;
    port = number;
    host.truncate(at);
}

QString OdbcValue(const QString& value) {
    QString escaped = value;
    // "a}b" becomes "{a}}b}": the doubled brace is read as a character of the value, not as its
    // end.
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString ErrorText(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Database error") : text;
}

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The end of a quoted run that starts at i (quote doubled inside), or of a comment.
qsizetype SkipQuoted(const QString& sql, qsizetype i) {
    const QChar quote = sql.at(i);
    qsizetype j = i + 1;
    while (j < sql.size()) {
        if (sql.at(j) == quote) {
            // In 'it''s' the quotes at 3 and 4 are passed as a pair, and the one at 6 ends the
            // run, giving 7. A run that is never closed reaches to the end of the text.
            if (j + 1 < sql.size() && sql.at(j + 1) == quote) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return j;
}

qsizetype SkipComment(const QString& sql, qsizetype i) {
    if (sql.at(i + 1) == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? sql.size() : end;
    }
    const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
    return end < 0 ? sql.size() : end + 2;
}

qsizetype NameEnd(const QString& sql, qsizetype from) {
    qsizetype j = from;
    while (j < sql.size() && IsNameChar(sql.at(j)))
        ++j;
    return j;
}

// Walks the statement outside quotes and comments and hands every ":name" and "!name" to the
// visitor, which returns the text to put in its place.
template <class Visitor> QString RewriteStatement(const QString& sql, Visitor visit) {
    // Quoted runs and comments are copied unchanged, so a ":name" inside them is no parameter. A
    // colon right after another one starts no name either, which keeps a cast such as "a::int"
    // intact. The visitor's text goes straight to the output and is not scanned again.
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        qsizetype next = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            next = SkipQuoted(sql, i);
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < sql.size() &&
                   sql.at(i + 1) == (c == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('*'))) {
            next = SkipComment(sql, i);
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('!')) && i + 1 < sql.size() &&
                   IsNameChar(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            next = NameEnd(sql, i + 1);
            out += visit(c, sql.mid(i + 1, next - i - 1));
            i = next;
            continue;
        }
        out += QStringView(sql).mid(i, next - i);
        i = next;
    }
    return out;
}

} // namespace

QString ParamValue(const QStringList& params, const QString& name) {
    QString value;
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The line splits at its first "=", so "Password=a=b" gives "a=b". The value keeps its
        // spaces; callers trim where spaces do not matter.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            value = line.mid(eq + 1);
    }
    return value;
}

QString OdbcConnectionString(const QStringList& params) {
    QString host;
    // This default gives way to a port inside Server, and that one to a Port line: "db1:1500" with
    // "Port=1600" connects to 1600.
    int port = 1433;
    SplitServer(ParamValue(params, QStringLiteral("Server")), host, port);
    const QString explicitPort = ParamValue(params, QStringLiteral("Port")).trimmed();
    if (!explicitPort.isEmpty())
        port = explicitPort.toInt();
    const QList<std::pair<QString, QString>> parts = {
        {QStringLiteral("DRIVER"), QStringLiteral("FreeTDS")},
        {QStringLiteral("SERVER"), host},
        {QStringLiteral("PORT"), QString::number(port)},
        {QStringLiteral("DATABASE"), ParamValue(params, QStringLiteral("Database"))},
        {QStringLiteral("UID"), ParamValue(params, QStringLiteral("User_Name"))},
        {QStringLiteral("PWD"), ParamValue(params, QStringLiteral("Password"))},
    };
    QStringList attributes;
    for (const auto& [key, value] : parts)
        attributes << key + QLatin1Char('=') + OdbcValue(value);
    // FreeTDS reads the character set's name as it stands: in braces it is no name it knows, and
    // every connection fails with "Memory allocation failure".
    attributes << QStringLiteral("ClientCharset=UTF-8");
    return attributes.join(QLatin1Char(';'));
}

TDbConnection::TDbConnection() = default;

TDbConnection::~TDbConnection() {
    Close();
}

void TDbConnection::SetParams(const QStringList& params) {
    // Connections keep the settings they were opened with, so they are dropped first and each
    // thread configures a new one on its next use.
    Close();
    QMutexLocker lock(&mutex_);
    params_ = params;
}

QStringList TDbConnection::Params() const {
    QMutexLocker lock(&mutex_);
    return params_;
}

// Qt's connection names are shared by the whole process. The two addresses keep connection objects
// apart, and the threads within each of them.
QString TDbConnection::ConnectionName(QThread* thread) const {
    return QStringLiteral("zentrik-%1-%2")
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(reinterpret_cast<quintptr>(thread), 0, 16);
}

// Reads params_ without locking, because Database calls it with mutex_ held. The mutex is not
// recursive, so calling Params() here would deadlock.
void TDbConnection::Configure(QSqlDatabase& db) const {
    const QString driverId = DriverId(params_);
    const QString database = ParamValue(params_, QStringLiteral("Database"));
    if (driverId == QLatin1String("SQLITE")) {
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs));
        return;
    }
    if (driverId == QLatin1String("MSSQL")) {
        db.setDatabaseName(OdbcConnectionString(params_));
        return;
    }
    QString host;
    // With -1 no port is set and the driver uses its own default.
    int port = -1;
    SplitServer(ParamValue(params_, QStringLiteral("Server")), host, port);
    const QString explicitPort = ParamValue(params_, QStringLiteral("Port")).trimmed();
    if (!explicitPort.isEmpty())
        port = explicitPort.toInt();
    db.setHostName(host);
    if (port > 0)
        db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(ParamValue(params_, QStringLiteral("User_Name")));
    db.setPassword(ParamValue(params_, QStringLiteral("Password")));
    const QString charset = ParamValue(params_, QStringLiteral("CharacterSet")).trimmed();
    if (driverId == QLatin1String("FB") && !charset.isEmpty())
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=") + charset);
}

QSqlDatabase TDbConnection::Database() {
    QThread* thread = QThread::currentThread();
    QMutexLocker lock(&mutex_);
    QString name = names_.value(thread);
    if (name.isEmpty()) {
        name = ConnectionName(thread);
        QSqlDatabase db = QSqlDatabase::addDatabase(QtDriverName(DriverId(params_)), name);
        Configure(db);
        names_.insert(thread, name);
        // QThread emits finished from the ending thread, and the direct connection runs the
        // handler right there, where DropThread may still close the connection. A queued call
        // would run in guard_'s thread instead.
        QObject::connect(
            thread, &QThread::finished, &guard_, [this, thread] { DropThread(thread); },
            Qt::DirectConnection);
    }
    // Opening can take long, so it happens outside the lock and does not hold up other threads.
    lock.unlock();
    // The false keeps the lookup from opening the connection by itself, so that a failure shows up
    // at open() below and is thrown with the driver's text.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen() && !db.open())
        throw EDatabaseError(ErrorText(db.lastError()));
    return db;
}

void TDbConnection::Open() {
    Database();
}

void TDbConnection::DropThread(QThread* thread) {
    QMutexLocker lock(&mutex_);
    // Taking the name out under the lock leaves the removal to one caller only. A thread that
    // reopened after Close has more than one finished handler; the later ones find no name and
    // return.
    const QString name = names_.take(thread);
    lock.unlock();
    if (name.isEmpty())
        return;
    // Only the owning thread may touch an open connection; elsewhere the driver closes itself
    // when it is removed.
    if (thread == QThread::currentThread())
        QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void TDbConnection::Close() {
    QMutexLocker lock(&mutex_);
    // The keys are copied first, because DropThread locks the same mutex and removes entries from
    // the map.
    const QList<QThread*> threads = names_.keys();
    lock.unlock();
    for (QThread* thread : threads)
        DropThread(thread);
}

// Answers for the calling thread alone: another thread's open connection does not count.
bool TDbConnection::Connected() const {
    QMutexLocker lock(&mutex_);
    const QString name = names_.value(QThread::currentThread());
    return !name.isEmpty() && QSqlDatabase::database(name, false).isOpen();
}

TDbQuery::TDbQuery(TDbConnection& connection) : connection_(connection) {}

// New text drops the rows as well as all parameter values and macros, so these must be set again
// afterwards.
void TDbQuery::SetSQL(const QString& sql) {
    Close();
    sql_ = sql;
    Parse();
}

void TDbQuery::SetSQL(const QStringList& lines) {
    SetSQL(lines.join(QLatin1Char('\n')));
}

void TDbQuery::Parse() {
    paramNames_.clear();
    params_.clear();
    macros_.clear();
    // The rewriting serves only as a scanner here and its output is discarded. Names are kept as
    // first written but looked up in upper case, so ":Id" and ":ID" are one parameter, listed as
    // "Id".
    RewriteStatement(sql_, [this](QChar kind, const QString& name) {
        const QString key = name.toUpper();
        if (kind == QLatin1Char(':') && !params_.contains(key)) {
            paramNames_ << name;
            params_.insert(key, QVariant());
        }
        return QString();
    });
}

QStringList TDbQuery::ParamNames() const {
    return paramNames_;
}

bool TDbQuery::HasParam(const QString& name) const {
    return params_.contains(name.toUpper());
}

void TDbQuery::SetParam(const QString& name, const QVariant& value) {
    const QString key = name.toUpper();
    if (!params_.contains(key))
        throw EDatabaseError(QStringLiteral("Parameter [%1] not found").arg(name));
    params_[key] = value;
}

void TDbQuery::ClearParams() {
    // Only the values are reset; the names stay, so HasParam and SetParam still know them.
    for (QVariant& value : params_)
        value = QVariant();
}

bool TDbQuery::IsPlainIdentifier(const QString& name) {
    static const QRegularExpression rule(QStringLiteral("^[\\p{L}_][\\p{L}\\p{Nd}_]*$"));
    return rule.match(name).hasMatch();
}

void TDbQuery::SetMacro(const QString& name, const QString& identifier) {
    if (!IsPlainIdentifier(identifier))
        throw EDatabaseError(
            QStringLiteral(
                "[%1] is not a valid name: use letters, digits and \"_\", not starting with a digit")
                .arg(identifier));
    // Unlike a parameter, a macro is not checked against the statement here; one that is used but
    // not set makes Prepare throw.
    macros_.insert(name.toUpper(), identifier);
}

TDbQuery::Parsed TDbQuery::Prepare(const QSqlDatabase& db) const {
    Parsed parsed;
    parsed.text = RewriteStatement(sql_, [&](QChar kind, const QString& name) {
        const QString key = name.toUpper();
        if (kind == QLatin1Char(':')) {
            // Each occurrence gets its own "?" and its own entry: "a = :X or b = :x" lists X
            // twice, and Execute binds the same value to both places.
            parsed.order << key;
            return QStringLiteral("?");
        }
        if (!macros_.contains(key))
            throw EDatabaseError(QStringLiteral("Macro [%1] has no value").arg(name));
        return db.driver()->escapeIdentifier(macros_.value(key), QSqlDriver::TableName);
    });
    return parsed;
}

QSqlQuery TDbQuery::Execute() {
    QSqlDatabase db = connection_.Database();
    const Parsed parsed = Prepare(db);
    QSqlQuery query(db);
    // The rows are read once from front to back, which lets the driver do without a cache of its
    // own. This must be set before the statement runs.
    query.setForwardOnly(true);
    if (!query.prepare(parsed.text))
        throw EDatabaseError(ErrorText(query.lastError()));
    for (const QString& key : parsed.order)
        query.addBindValue(params_.value(key));
    if (!query.exec())
        throw EDatabaseError(ErrorText(query.lastError()));
    return query;
}

void TDbQuery::Open() {
    // Closing first means that a statement that fails leaves the query empty and inactive, not
    // with its former rows.
    Close();
    QSqlQuery query = Execute();
    // The field list is taken before the rows, so names and types are known for an empty result
    // too.
    fields_ = query.record();
    while (query.next())
        rows_.append(query.record());
    active_ = true;
    recNo_ = rows_.isEmpty() ? 0 : 1;
}

// A query past its end stands on the first row that came after it, if any.
void TDbQuery::Refresh() {
    // Both values are saved because Open resets them. Past the end of 3 rows, a refresh that finds
    // 5 stands on record 4 and is no longer past the end; one that still finds 3 stays on 3, past
    // the end.
    const int was = recNo_;
    const bool past = pastEnd_;
    Open();
    SetRecNo(past ? was + 1 : was);
    pastEnd_ = past && was >= RecordCount();
}

// Rows kept by an earlier Open stay as they are. Qt gives -1 where the driver cannot tell the
// number.
int TDbQuery::ExecSQL() {
    QSqlQuery query = Execute();
    return query.numRowsAffected();
}

// The text, parameter values and macros are kept, so the query can be opened again.
void TDbQuery::Close() {
    rows_.clear();
    fields_.clear();
    recNo_ = 0;
    pastEnd_ = false;
    active_ = false;
}

void TDbQuery::SetRecNo(int recNo) {
    // The test for no rows comes first because std::clamp needs a lower bound that is not above
    // the upper one.
    recNo_ = rows_.isEmpty() ? 0 : std::clamp(recNo, 1, RecordCount());
    pastEnd_ = false;
}

// Eof is already true while standing on the last record; only pastEnd_ tells that it was passed.
// Without rows the record number stays 0 and pastEnd_ stays false.
void TDbQuery::Next() {
    if (recNo_ > 0 && recNo_ >= RecordCount())
        pastEnd_ = true;
    else
        SetRecNo(recNo_ + 1);
}

QStringList TDbQuery::FieldNames() const {
    QStringList names;
    for (int i = 0; i < fields_.count(); ++i)
        names << fields_.fieldName(i);
    return names;
}

QVariant TDbQuery::FieldValue(const QString& name) const {
    const int index = fields_.indexOf(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field [%1] not found").arg(name));
    // Without a current record the value is an invalid QVariant, but an unknown name has already
    // thrown above.
    return recNo_ > 0 ? rows_.at(recNo_ - 1).value(index) : QVariant();
}

QMetaType TDbQuery::FieldType(const QString& name) const {
    const int index = fields_.indexOf(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field [%1] not found").arg(name));
    return fields_.field(index).metaType();
}

} // namespace zentrik
