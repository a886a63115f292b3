#include "granary/db/Query.h"

#include "EngineMessage.h"
#include "SqlText.h"
#include "SqliteFunctions.h"

#include "granary/db/Log.h"
#include "granary/platform/Error.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "NativeHandles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

#include <poll.h>

using namespace Qt::StringLiterals;

namespace granary::db {

namespace {

// The engine's words for a failure, or, when the database did not answer in
// time, that it did not (with the engine's words after it).
QString failureText(Connection &connection, const QSqlError &error)
{
    const QString message = detail::engineMessage(error);
    if (!connection.noteFailure(error.nativeErrorCode()))
        return message;
    return QStringLiteral("数据库在 %1 秒内没有应答，操作没有完成，请稍后再试。（%2）")
        .arg(connection.timeoutMs() / 1000.0)
        .arg(message);
}

// While a batch runs, a server that does not answer is cut off.
class StatementWatch {
public:
    explicit StatementWatch(Connection &connection) : m_connection(connection) { connection.watchStatement(); }
    ~StatementWatch() { m_connection.statementDone(); }
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

private:
    Connection &m_connection;
};

// A batch that changes data is all or nothing.
class Transaction {
public:
    Transaction(Connection &connection, bool wanted) : m_connection(connection), m_db(connection.database())
    {
        if (!wanted)
            return;
        // SQLite: take the write lock up front, so two PCs writing at once
        // wait for each other instead of failing half-way.
        run(connection.engine() == Engine::SQLite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
        m_active = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    ~Transaction() { rollback(); }

    // Also before a failed statement is freed: PostgreSQL refuses to free a
    // prepared statement inside an aborted transaction, which would leave it
    // allocated for the rest of the session.
    void rollback()
    {
        if (!m_active)
            return;
        m_active = false;
        QSqlQuery rollback(m_db);
        rollback.exec(u"ROLLBACK"_s); // a lost connection has nothing to roll back
    }

    void commit()
    {
        if (!m_active)
            return;
        run(u"COMMIT"_s);
        m_active = false;
    }

private:
    void run(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throw DbError(failureText(m_connection, q.lastError()));
    }

    Connection &m_connection;
    QSqlDatabase m_db;
    bool m_active = false;
};

// Spellings that PostgreSQL's numeric takes as a value that is not a
// number; SQLite refuses them. No operator means one as a price or weight.
bool isNonFiniteSpelling(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.size() < 3 || t.size() > 9)
        return false;
    QStringView word = t;
    if (word.front() == u'+' || word.front() == u'-')
        word = word.sliced(1);
    return word.compare("nan"_L1, Qt::CaseInsensitive) == 0 || word.compare("inf"_L1, Qt::CaseInsensitive) == 0
           || word.compare("infinity"_L1, Qt::CaseInsensitive) == 0;
}

// Values that one engine would store and the other refuse are refused on
// both, before anything of the batch runs.
void checkValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.contains(QChar(u'\0')))
            throw DbError(u"文本中含有空字符（NUL），数据库不能保存这样的文本"_s);
        if (isNonFiniteSpelling(text))
            throw DbError(u"“"_s + text.trimmed() + u"”不是有限的数值，数据库不保存它"_s);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        if (!std::isfinite(value.toDouble()))
            throw DbError(u"“"_s + value.toString() + u"”不是有限的数值，数据库不保存它"_s);
    }
}

// A text is always bound as text, so an empty input is "" (which a number
// column refuses) and never NULL; a caller that means NULL passes a null
// QVariant. Date values go to the engine as the wall-clock text they show,
// never shifted to another time zone by the driver.
QVariant bindable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(u""_s);
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    default:
        return value;
    }
}

// The engine's column names, spelt as the select list spells them where the
// two agree but for case (PostgreSQL folds unquoted names to lower case,
// SQLite answers a plain column with its declared name).
QStringList columnLabels(QStringList names, const QString &statement, Engine engine)
{
    const std::vector<detail::SelectItem> items = detail::selectListItems(statement, engine);
    const bool star = std::any_of(items.begin(), items.end(), [](const auto &item) { return item.star; });
    if (!star && qsizetype(items.size()) == names.size()) {
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (items[size_t(i)].known && items[size_t(i)].label.compare(names[i], Qt::CaseInsensitive) == 0)
                names[i] = items[size_t(i)].label;
        }
        return names;
    }
    for (QString &name : names) {
        const auto match = std::find_if(items.begin(), items.end(), [&](const auto &item) {
            return item.known && item.label.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match != items.end())
            name = match->label;
    }
    return names;
}

QStringList recordNames(const QSqlRecord &record)
{
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QString numberText(double value)
{
    // SQLite computes with binary fractions, so a sum or difference of
    // amounts carries a tail ("0.199999999998909") that PostgreSQL's exact
    // numeric does not. The stored values have at most four decimals; at six
    // decimals every such tail of amounts and weights up to 10^9 is gone, on
    // both engines alike.
    // Whole numbers (most weights and amounts) need neither the rounding nor
    // the general format: a grid of a long history shows millions of them.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    value = detail::roundHalfAwayFromZero(value, kNumberTextDecimals);
    if (value == 0.0)
        return u"0"_s; // also for -0
    // The general format with 15 significant digits, as printf's %.15g.
    char buffer[32];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, printed.ptr - buffer);
}

// A numeric beyond a double's range, as numberText would write it if a double
// could hold it: one far below the kept decimals is 0, a huge one keeps 15
// significant digits (halves away from zero) before its exponent.
QString beyondDoubleText(const QByteArray &text)
{
    const bool negative = text.startsWith('-');
    const qsizetype start = negative ? 1 : 0;
    const qsizetype point = text.contains('.') ? text.indexOf('.') : text.size();
    qsizetype first = start;
    while (first < point && text[first] == '0')
        ++first;
    if (first == point)
        return u"0"_s;
    QByteArray digits = text.mid(first, point - first) + text.mid(point + 1);
    qsizetype exponent = point - first - 1;
    if (digits.size() > 15) {
        const bool up = digits[15] >= '5';
        digits.truncate(15);
        qsizetype k = 14;
        for (; up && k >= 0 && digits[k] == '9'; --k)
            digits[k] = '0';
        if (up && k < 0) {
            digits.prepend('1');
            digits.chop(1);
            ++exponent;
        } else if (up) {
            ++digits[k];
        }
    }
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QString result = negative ? u"-"_s : QString();
    result += QLatin1Char(digits[0]);
    if (digits.size() > 1)
        result += u'.' + QString::fromLatin1(digits.mid(1));
    return result + u"e+"_s + QString::number(exponent);
}

// PostgreSQL hands its numeric fields over as their text, so that none is
// lost on the way: a value that a double holds becomes that double, as the
// same field on SQLite; one beyond a double's range (1e400, 1e-400), for
// which the driver's own conversion gives no value at all, its field text.
QVariant numericValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QByteArray text = value.toString().toLatin1();
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size())
        return number;
    if (error == std::errc::result_out_of_range)
        return beyondDoubleText(text);
    return value;
}

QString dateTimeText(const QDate &date, const QTime &time)
{
    const QString day = date.toString(u"yyyy-MM-dd"_s);
    if (time == QTime(0, 0))
        return day;
    return day + u' ' + time.toString(u"HH:mm:ss"_s);
}

// A statement without marks goes to the engine as it stands (one round trip
// on PostgreSQL); one with marks is prepared and its values bound in order.
bool runStatement(QSqlQuery &q, const detail::SqlStatement &statement, const QVariantList &params, qsizetype first)
{
    if (statement.markCount == 0)
        return q.exec(statement.text);
    if (!q.prepare(statement.text))
        return false;
    for (int k = 0; k < statement.markCount; ++k)
        q.addBindValue(bindable(params[first + k]));
    return q.exec();
}

// Only these statements have a count of their own: SQLite answers any other
// statement with the count of the last change before it.
bool changesRows(const QString &statement)
{
    const QStringView text(statement);
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    const QStringView word = text.first(end);
    return word.compare("INSERT"_L1, Qt::CaseInsensitive) == 0 || word.compare("UPDATE"_L1, Qt::CaseInsensitive) == 0
           || word.compare("DELETE"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace

Query::Query(Connection *connection) : m_connection(connection) {}

std::vector<detail::SqlStatement> Query::checkedStatements(const QString &sql, const QVariantList &params)
{
    close();
    m_rowsAffected = 0;
    for (const QVariant &value : params)
        checkValue(value);
    if (!m_connection)
        throw DbError(u"查询没有打开的数据库连接"_s);
    m_connection->reopenIfLost();
    if (!m_connection->isOpen())
        throw DbError(u"查询没有打开的数据库连接"_s);
    // An event handler that runs while a long read paints the windows (from
    // inside SQLite's callback, or while libpq hands out rows) must not
    // start a statement of the same connection in the middle of it.
    if (m_connection->isBusy())
        throw DbError(u"数据库连接正在执行另一条查询，请稍候再试"_s);
    std::vector<detail::SqlStatement> statements = detail::splitBatch(sql, m_connection->engine());
    const int marks = std::accumulate(statements.begin(), statements.end(), 0,
                                      [](int sum, const auto &statement) { return sum + statement.markCount; });
    if (marks != params.size())
        throw DbError(QStringLiteral("SQL 文本有 %1 个参数标记，但给出了 %2 个值").arg(marks).arg(params.size()));
    return statements;
}

void Query::execute(const QString &sql, const QVariantList &params, bool open)
{
    const std::vector<detail::SqlStatement> statements = checkedStatements(sql, params);
    const Engine engine = m_connection->engine();
    if (statements.empty()) {
        if (open)
            throw DbError(u"SQL 文本中没有语句"_s);
        return;
    }
    const bool changes = std::any_of(statements.begin(), statements.end(), [](const auto &s) { return !s.readOnly; });

    const QSqlDatabase db = m_connection->database();
    try {
        const StatementWatch watch(*m_connection);
        Transaction transaction(*m_connection, changes && (statements.size() > 1 || open));
        bool haveRows = false;
        int changed = 0;
        qsizetype nextParam = 0;
        for (const detail::SqlStatement &statement : statements) {
            // The text only: bound values can be passwords.
            qCDebug(lcDb).noquote() << statement.text;
            try {
                // SQLite's rows come straight from the engine (same
                // transaction: the same connection handle).
                if (open && engine == Engine::SQLite && statement.readOnly) {
                    haveRows = readSqliteRows(statement, params, nextParam) || haveRows;
                    nextParam += statement.markCount;
                    continue;
                }
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (engine == Engine::PostgreSQL)
                    q.setNumericalPrecisionPolicy(QSql::HighPrecision); // see numericValue
                const bool ok = runStatement(q, statement, params, nextParam);
                nextParam += statement.markCount;
                if (!ok)
                    throw DbError(failureText(*m_connection, q.lastError()));
                if (changesRows(statement.text))
                    changed += std::max(0, q.numRowsAffected());
                if (open && q.isSelect()) {
                    readRows(q, statement.text, engine);
                    haveRows = true;
                }
            } catch (...) {
                transaction.rollback();
                throw;
            }
        }
        if (open && !haveRows)
            throw DbError(u"SQL 文本不返回记录"_s);
        transaction.commit();
        m_rowsAffected = changed;
    } catch (...) {
        close();
        throw;
    }
    m_open = open;
    m_row = 0;
}

void Query::setLabels(const QStringList &engineNames, const QString &statement, Engine engine)
{
    m_labels = columnLabels(engineNames, statement, engine);
    m_fieldIndex.clear();
    for (qsizetype i = m_labels.size() - 1; i >= 0; --i)
        m_fieldIndex.insert(m_labels[i].toCaseFolded(), int(i));
    const size_t fields = size_t(m_labels.size());
    m_rowTexts.assign(fields, QString());
    m_rowKinds.assign(fields, 0);
    m_rowBytes.assign(fields, QByteArray());
    m_texts = GridRows(int(fields));
    m_cellCount = 0;
    m_nulls.clear();
    m_columnKinds.assign(fields, 0);
    m_otherKinds.clear();
    m_bytes.clear();
    m_rowCount = 0;
}

namespace {

// What a held cell was read as, so that value() gives it back in its kind.
enum CellKind : std::uint8_t { kNull, kText, kInteger, kReal, kBool, kDateTime, kDate, kTime, kBytes };

CellKind kindOfValue(const QVariant &value)
{
    if (value.isNull())
        return kNull;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return kInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return kReal;
    case QMetaType::Bool:
        return kBool;
    case QMetaType::QDateTime:
        return kDateTime;
    case QMetaType::QDate:
        return kDate;
    case QMetaType::QTime:
        return kTime;
    case QMetaType::QByteArray:
        return kBytes;
    default:
        return kText;
    }
}

} // namespace

void Query::holdRow()
{
    const size_t fields = m_rowTexts.size();
    m_nulls.resize((m_cellCount + fields + 63) / 64);
    for (size_t i = 0; i < fields; ++i, ++m_cellCount) {
        const std::uint8_t kind = m_rowKinds[i];
        if (kind == kNull)
            m_nulls[m_cellCount / 64] |= std::uint64_t(1) << (m_cellCount % 64);
        else if (m_columnKinds[i] == kNull)
            m_columnKinds[i] = kind; // the column's first value
        else if (kind != m_columnKinds[i])
            m_otherKinds.emplace_back(m_cellCount, kind);
        // A binary value is kept as its bytes only.
        if (kind == kBytes) {
            m_texts.append({});
            m_bytes.emplace_back(m_cellCount, m_rowBytes[i]);
        } else {
            m_texts.append(m_rowTexts[i]);
        }
    }
    ++m_rowCount;
}

std::uint8_t Query::kindOf(std::size_t cell) const
{
    if (m_nulls[cell / 64] & (std::uint64_t(1) << (cell % 64)))
        return kNull;
    const auto other = std::lower_bound(m_otherKinds.begin(), m_otherKinds.end(), cell,
                                        [](const auto &entry, std::size_t wanted) { return entry.first < wanted; });
    if (other != m_otherKinds.end() && other->first == cell)
        return other->second;
    return m_columnKinds[cell % m_columnKinds.size()];
}

void Query::readRows(QSqlQuery &q, const QString &statement, Engine engine)
{
    const QSqlRecord record = q.record();
    setLabels(recordNames(record), statement, engine);
    const int fields = record.count();
    std::vector<bool> numeric;
    for (int i = 0; i < fields; ++i)
        numeric.push_back(record.field(i).metaType().id() == QMetaType::Double);
    while (q.next()) {
        for (int i = 0; i < fields; ++i) {
            const QVariant value = numeric[size_t(i)] ? numericValue(q.value(i)) : q.value(i);
            const CellKind kind = kindOfValue(value);
            m_rowKinds[size_t(i)] = kind;
            if (kind == kBytes)
                m_rowBytes[size_t(i)] = value.toByteArray();
            else
                m_rowTexts[size_t(i)] = fieldText(value);
        }
        holdRow();
    }
    // A fetch can fail half-way (a lost connection, a row that cannot be computed).
    if (q.lastError().type() != QSqlError::NoError)
        throw DbError(failureText(*m_connection, q.lastError()));
}

int Query::executeRowByRow(const QString &sql, const QVariantList &params, const std::function<void()> &eachRow,
                           const std::function<void()> &whileWaiting)
{
    const std::vector<detail::SqlStatement> statements = checkedStatements(sql, params);
    if (statements.size() != 1 || !statements.front().readOnly)
        throw DbError(u"逐行读取只用于一条只读的查询语句"_s);
    try {
        const StatementWatch watch(*m_connection);
        qCDebug(lcDb).noquote() << statements.front().text;
        m_rowByRow = true;
        const int rows = m_connection->engine() == Engine::SQLite
                             ? stepSqlite(statements.front(), params, 0, eachRow, whileWaiting)
                             : readRowByRow(statements.front(), params, eachRow, whileWaiting);
        close();
        return rows;
    } catch (...) {
        close();
        throw;
    }
}

namespace {

struct SqliteStatementFree {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFree>;

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    sqlite3 *handle = detail::sqliteHandle(db);
    if (!handle)
        throw DbError(u"SQLite 驱动未提供数据库句柄"_s);
    return handle;
}

// A value bound as the Qt SQLite driver binds it.
int bindSqlite(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    }
    }
}

// Writes the characters over the text's own, keeping its storage: a long
// read reuses one string per field instead of making one per cell.
void assignText(QString &text, const char16_t *characters, qsizetype size)
{
    text.resize(size);
    if (size > 0)
        std::memcpy(static_cast<void *>(text.data()), characters, size_t(size) * sizeof(char16_t));
}

void assignLatin1(QString &text, const char *characters, qsizetype size)
{
    text.resize(size);
    QChar *to = text.data();
    for (qsizetype i = 0; i < size; ++i)
        to[i] = QLatin1Char(characters[i]);
}

// A PostgreSQL value's text by the rules of fieldText() for what the Qt
// PostgreSQL driver would have read from it (numbers as doubles, times as
// date-times), straight from the server's text form.
void postgresFieldText(Oid type, const char *value, int length, QString &text)
{
    constexpr Oid kBool = 16, kBytes = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
                  kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;
    switch (type) {
    case kBool:
        assignLatin1(text, value[0] == 't' ? "1" : "0", 1);
        return;
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
        assignLatin1(text, value, length);
        return;
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        double number = 0;
        const auto parsed = std::from_chars(value, value + length, number);
        if (parsed.ec == std::errc::result_out_of_range && type == kNumeric)
            text = beyondDoubleText(QByteArray(value, length));
        else if (parsed.ec != std::errc() || parsed.ptr != value + length)
            text.resize(0); // as the driver: no double, no value
        else
            text = numberText(number);
        return;
    }
    case kTimestamp:
    case kTimestampTz: {
        // "yyyy-mm-dd hh:mm:ss[.ffffff]": the seconds without their
        // fraction, the day alone at midnight (to the millisecond).
        bool midnight = length >= 19 && std::memcmp(value + 11, "00:00:00", 8) == 0;
        for (int k = 20; midnight && k < std::min(length, 23) && value[19] == '.'; ++k)
            midnight = value[k] == '0';
        assignLatin1(text, value, midnight ? 10 : std::min(length, 19));
        return;
    }
    case kBytes: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &size);
        text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return;
    }
    default:
        text = QString::fromUtf8(value, length);
        return;
    }
}

// A bound value as the server reads the Qt driver's literal of it: text,
// or the bytes themselves for a binary value; nullopt for NULL.
struct PostgresParam {
    QByteArray data;
    bool binary = false;
};

std::optional<PostgresParam> postgresParam(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return PostgresParam{QByteArray(value.toBool() ? "true" : "false")};
    case QMetaType::Double:
    case QMetaType::Float:
        return PostgresParam{QByteArray::number(value.toDouble(), 'g', 17)};
    case QMetaType::QByteArray:
        return PostgresParam{value.toByteArray(), true};
    default:
        return PostgresParam{value.toString().toUtf8()};
    }
}

// The engine's failure as the Qt SQLite driver reports it.
QSqlError sqliteError(sqlite3 *db)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_errcode(db)));
}

// The field's text by the rules of fieldText() for what the Qt SQLite
// driver would have read, and its kind; a binary value's bytes go to bytes.
CellKind sqliteField(sqlite3_stmt *statement, int column, QString &text, QByteArray &bytes)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        text.resize(0);
        return kNull;
    case SQLITE_INTEGER: {
        char buffer[24];
        const auto printed = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_int64(statement, column));
        assignLatin1(text, buffer, printed.ptr - buffer);
        return kInteger;
    }
    case SQLITE_FLOAT:
        text = numberText(sqlite3_column_double(statement, column));
        return kReal;
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        bytes = QByteArray(data, sqlite3_column_bytes(statement, column));
        text = QString::fromUtf8(bytes);
        return kBytes;
    }
    default: {
        const auto *characters = static_cast<const char16_t *>(sqlite3_column_text16(statement, column));
        assignText(text, characters, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(char16_t)));
        return kText;
    }
    }
}

// Calls whileWaiting now and then while SQLite works on a statement of the
// connection (every few thousand of its steps), for as long as it lives.
class SqliteProgress {
public:
    SqliteProgress(sqlite3 *db, const std::function<void()> &whileWaiting) : m_db(db), m_whileWaiting(whileWaiting)
    {
        constexpr int kSteps = 4000;
        if (m_whileWaiting)
            sqlite3_progress_handler(m_db, kSteps, &SqliteProgress::called, this);
    }
    ~SqliteProgress()
    {
        if (m_whileWaiting)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    SqliteProgress(const SqliteProgress &) = delete;
    SqliteProgress &operator=(const SqliteProgress &) = delete;

private:
    static int called(void *self)
    {
        auto *progress = static_cast<SqliteProgress *>(self);
        try {
            progress->m_whileWaiting();
        } catch (...) {
            qCWarning(lcDb) << "the wait indication failed during a statement";
        }
        return 0;
    }

    sqlite3 *m_db;
    const std::function<void()> &m_whileWaiting;
};

} // namespace

namespace {

// The server's error as the Qt PostgreSQL driver reports it: the message,
// and the SQLSTATE as the native code.
QSqlError postgresError(PGconn *pg, const PGresult *result)
{
    const char *message = result ? PQresultErrorMessage(result) : PQerrorMessage(pg);
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QString(), QString::fromUtf8(message).trimmed(), QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

// Leaves the connection ready for the next statement however a read ends:
// an unfinished one is cancelled, and what the server still sends is read.
class PostgresResults {
public:
    explicit PostgresResults(PGconn *pg) : m_pg(pg) {}
    PostgresResults(const PostgresResults &) = delete;
    PostgresResults &operator=(const PostgresResults &) = delete;
    ~PostgresResults()
    {
        if (!m_finished) {
            if (PGcancel *cancel = PQgetCancel(m_pg)) {
                char reason[256];
                PQcancel(cancel, reason, int(sizeof reason));
                PQfreeCancel(cancel);
            }
        }
        while (PGresult *rest = PQgetResult(m_pg))
            PQclear(rest);
    }
    void finished() { m_finished = true; }

private:
    PGconn *m_pg;
    bool m_finished = false;
};

// The next result of a read, calling whileWaiting every few milliseconds
// while the server has not sent it yet.
PGresult *nextPostgresResult(PGconn *pg, const std::function<void()> &whileWaiting)
{
    constexpr int kWaitMs = 20;
    while (whileWaiting && PQisBusy(pg)) {
        whileWaiting();
        pollfd socket{PQsocket(pg), POLLIN, 0};
        if (socket.fd < 0 || ::poll(&socket, 1, kWaitMs) < 0 || (socket.revents && !PQconsumeInput(pg)))
            break; // PQgetResult reports the connection's failure
    }
    return PQgetResult(pg);
}

} // namespace

int Query::readRowByRow(const detail::SqlStatement &statement, const QVariantList &params,
                        const std::function<void()> &eachRow, const std::function<void()> &whileWaiting)
{
    // The rows one at a time from the server (libpq's single-row mode), each
    // text made from the server's own text form: the driver's values on the
    // way (a date-time parsed, then written again) were most of a long
    // read's time.
    PGconn *pg = detail::postgresHandle(m_connection->database());
    if (!pg)
        throw DbError(u"PostgreSQL 驱动未提供连接句柄"_s);
    std::vector<std::optional<PostgresParam>> bound;
    for (int k = 0; k < statement.markCount; ++k)
        bound.push_back(postgresParam(bindable(params[k])));
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const std::optional<PostgresParam> &param : bound) {
        values.push_back(param ? param->data.constData() : nullptr);
        lengths.push_back(param ? int(param->data.size()) : 0);
        formats.push_back(param && param->binary ? 1 : 0);
    }
    const QByteArray text = statement.text.toUtf8();
    if (!PQsendQueryParams(pg, text.constData(), int(values.size()), nullptr, values.data(), lengths.data(),
                           formats.data(), 0))
        throw DbError(failureText(*m_connection, postgresError(pg, nullptr)));
    PostgresResults results(pg);
    PQsetSingleRowMode(pg);
    std::vector<Oid> types;
    bool described = false;
    int rows = 0;
    while (PGresult *raw = nextPostgresResult(pg, whileWaiting)) {
        const std::unique_ptr<PGresult, decltype(&PQclear)> result(raw, PQclear);
        const ExecStatusType status = PQresultStatus(raw);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
            const QSqlError error = postgresError(pg, raw);
            results.finished();
            throw DbError(failureText(*m_connection, error));
        }
        const int fields = PQnfields(raw);
        if (!described) {
            QStringList names;
            for (int i = 0; i < fields; ++i) {
                names << QString::fromUtf8(PQfname(raw, i));
                types.push_back(PQftype(raw, i));
            }
            setLabels(names, statement.text, Engine::PostgreSQL);
            m_open = true;
            m_rowCount = 1;
            described = true;
        }
        if (status != PGRES_SINGLE_TUPLE)
            continue;
        for (int i = 0; i < fields; ++i) {
            if (PQgetisnull(raw, 0, i))
                m_rowTexts[size_t(i)].resize(0);
            else
                postgresFieldText(types[size_t(i)], PQgetvalue(raw, 0, i), PQgetlength(raw, 0, i),
                                  m_rowTexts[size_t(i)]);
        }
        eachRow();
        ++rows;
    }
    results.finished();
    return rows;
}

int Query::stepSqlite(const detail::SqlStatement &statement, const QVariantList &params, qsizetype firstParam,
                      const std::function<void()> &eachRow, const std::function<void()> &whileWaiting)
{
    // Straight from the engine into the row's texts: no value of the
    // driver's is made on the way, which is most of a long read's time.
    sqlite3 *db = sqliteHandle(m_connection->database());
    const QByteArray text = statement.text.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throw DbError(failureText(*m_connection, sqliteError(db)));
    const SqliteStatement prepared(raw);
    for (int k = 0; k < statement.markCount; ++k) {
        if (bindSqlite(raw, k + 1, bindable(params[firstParam + k])) != SQLITE_OK)
            throw DbError(failureText(*m_connection, sqliteError(db)));
    }
    const int fields = sqlite3_column_count(raw);
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << QString::fromUtf8(sqlite3_column_name(raw, i)).remove(u'"');
    setLabels(names, statement.text, Engine::SQLite);
    if (m_rowByRow) {
        m_open = true;
        m_rowCount = 1;
    }
    const SqliteProgress progress(db, whileWaiting);
    int rows = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int i = 0; i < fields; ++i)
            m_rowKinds[size_t(i)] = sqliteField(raw, i, m_rowTexts[size_t(i)], m_rowBytes[size_t(i)]);
        eachRow();
        ++rows;
    }
    if (step != SQLITE_DONE)
        throw DbError(failureText(*m_connection, sqliteError(db)));
    return rows;
}

bool Query::readSqliteRows(const detail::SqlStatement &statement, const QVariantList &params, qsizetype firstParam)
{
    stepSqlite(statement, params, firstParam, [this] { holdRow(); });
    // A statement without columns has no rows to show, as Qt's isSelect().
    return fieldCount() > 0;
}

void Query::close()
{
    m_open = false;
    m_rowByRow = false;
    m_rowTexts.clear();
    m_rowKinds.clear();
    m_rowBytes.clear();
    m_labels.clear();
    m_fieldIndex.clear();
    m_texts = GridRows(1);
    m_cellCount = 0;
    m_nulls.clear();
    m_columnKinds.clear();
    m_otherKinds.clear();
    m_bytes.clear();
    m_rowCount = 0;
    m_row = 0;
}

QString Query::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("没有第 %1 个字段").arg(index));
    return m_labels[index];
}

int Query::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toCaseFolded(), -1);
}

int Query::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(u"找不到字段 \""_s + name + u"\""_s);
    return index;
}

std::size_t Query::cell(int field) const
{
    if (m_rowByRow)
        throw DbError(u"逐行读取的查询只保留字段文本"_s);
    if (field < 0 || field >= fieldCount())
        throw DbError(QStringLiteral("没有第 %1 个字段").arg(field));
    if (eof())
        return kNoCell;
    return size_t(m_row) * size_t(fieldCount()) + size_t(field);
}

QString Query::cellText(std::size_t cell) const
{
    const size_t fields = size_t(fieldCount());
    return m_texts.cell(int(cell / fields), int(cell % fields)).toString();
}

const QByteArray &Query::cellBytes(std::size_t cell) const
{
    static const QByteArray none;
    const auto found = std::lower_bound(m_bytes.begin(), m_bytes.end(), cell,
                                        [](const auto &entry, std::size_t wanted) { return entry.first < wanted; });
    return found != m_bytes.end() && found->first == cell ? found->second : none;
}

QString Query::text(int field) const
{
    if (m_rowByRow)
        return rowText(field).toString();
    const std::size_t at = cell(field);
    if (at == kNoCell)
        return {};
    if (kindOf(at) == kBytes)
        return QString::fromUtf8(cellBytes(at));
    return cellText(at);
}

QStringView Query::rowText(int field) const
{
    if (!m_rowByRow)
        throw DbError(u"只有逐行读取的查询有当前行的文本"_s);
    if (field < 0 || field >= fieldCount())
        throw DbError(QStringLiteral("没有第 %1 个字段").arg(field));
    return m_rowTexts[size_t(field)];
}

QString Query::text(const QString &name) const
{
    return text(requireField(name));
}

QVariant Query::value(int field) const
{
    const std::size_t at = cell(field);
    if (at == kNoCell)
        return {};
    const QString text = cellText(at);
    switch (kindOf(at)) {
    case kNull:
        return {};
    case kInteger:
        return QVariant(text.toLongLong());
    case kReal:
        return QVariant(text.toDouble());
    case kBool:
        return QVariant(text == u"1");
    case kDateTime: {
        // "yyyy-mm-dd" stands for midnight.
        const QString spelt = text.size() == 10 ? text + u" 00:00:00"_s : text;
        return QVariant(QDateTime::fromString(spelt, u"yyyy-MM-dd HH:mm:ss"_s));
    }
    case kDate:
        return QVariant(QDate::fromString(text, u"yyyy-MM-dd"_s));
    case kTime:
        return QVariant(QTime::fromString(text, u"HH:mm:ss"_s));
    case kBytes:
        return QVariant(cellBytes(at));
    default:
        return QVariant(text);
    }
}

QVariant Query::value(const QString &name) const
{
    return value(requireField(name));
}

QByteArray Query::bytes(const QString &name) const
{
    const std::size_t at = cell(requireField(name));
    if (at == kNoCell || kindOf(at) == kNull)
        return {};
    if (kindOf(at) == kBytes)
        return cellBytes(at);
    return cellText(at).toUtf8();
}

bool Query::isNull(const QString &name) const
{
    const std::size_t at = cell(requireField(name));
    return at == kNoCell || kindOf(at) == kNull;
}

int Query::asInteger(const QString &name) const
{
    const std::size_t at = cell(requireField(name));
    if (at == kNoCell || kindOf(at) == kNull)
        return 0;
    const QString text = cellText(at);
    if (kindOf(at) == kReal) {
        const double number = text.toDouble();
        return std::isfinite(number) ? int(std::lround(number)) : 0;
    }
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? int(n) : 0;
}

QVariant keyParam(const QString &text)
{
    bool ok = false;
    const qlonglong key = text.trimmed().toLongLong(&ok);
    if (!ok)
        return QVariant(QMetaType(QMetaType::LongLong)); // NULL: matches no row
    return QVariant(key);
}

QString fieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(value.constData());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dateTimeText(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace granary::db
