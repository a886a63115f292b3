#include "granary/db/Query.h"

#include "EngineMessage.h"
#include "SqlText.h"
#include "SqliteFunctions.h"

#include "granary/db/Log.h"
#include "granary/platform/Error.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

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
QStringList columnLabels(const QSqlRecord &record, const QString &statement, Engine engine)
{
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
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

void Query::execute(const QString &sql, const QVariantList &params, bool open)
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
    const Engine engine = m_connection->engine();
    const std::vector<detail::SqlStatement> statements = detail::splitBatch(sql, engine);
    const int marks = std::accumulate(statements.begin(), statements.end(), 0,
                                      [](int sum, const auto &statement) { return sum + statement.markCount; });
    if (marks != params.size())
        throw DbError(QStringLiteral("SQL 文本有 %1 个参数标记，但给出了 %2 个值")
                          .arg(marks)
                          .arg(params.size()));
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
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (engine == Engine::PostgreSQL)
                q.setNumericalPrecisionPolicy(QSql::HighPrecision); // see numericValue
            const bool ok = runStatement(q, statement, params, nextParam);
            nextParam += statement.markCount;
            try {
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

void Query::readRows(QSqlQuery &q, const QString &statement, Engine engine)
{
    const QSqlRecord record = q.record();
    m_labels = columnLabels(record, statement, engine);
    m_fieldIndex.clear();
    for (qsizetype i = m_labels.size() - 1; i >= 0; --i)
        m_fieldIndex.insert(m_labels[i].toCaseFolded(), int(i));
    m_cells.clear();
    m_rowCount = 0;
    const int fields = record.count();
    std::vector<bool> numeric;
    for (int i = 0; i < fields; ++i)
        numeric.push_back(record.field(i).metaType().id() == QMetaType::Double);
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            m_cells.push_back(numeric[size_t(i)] ? numericValue(q.value(i)) : q.value(i));
        ++m_rowCount;
    }
    // A fetch can fail half-way (a lost connection, a row that cannot be computed).
    if (q.lastError().type() != QSqlError::NoError)
        throw DbError(failureText(*m_connection, q.lastError()));
}

void Query::close()
{
    m_open = false;
    m_labels.clear();
    m_fieldIndex.clear();
    m_cells.clear();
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

const QVariant &Query::cell(int field) const
{
    static const QVariant none;
    if (field < 0 || field >= fieldCount())
        throw DbError(QStringLiteral("没有第 %1 个字段").arg(field));
    if (eof())
        return none;
    return m_cells[size_t(m_row) * size_t(fieldCount()) + size_t(field)];
}

QString Query::text(int field) const
{
    return fieldText(cell(field));
}

QString Query::text(const QString &name) const
{
    return fieldText(cell(requireField(name)));
}

QVariant Query::value(int field) const
{
    return cell(field);
}

QVariant Query::value(const QString &name) const
{
    return cell(requireField(name));
}

QByteArray Query::bytes(const QString &name) const
{
    const QVariant &v = cell(requireField(name));
    return v.isNull() ? QByteArray() : v.toByteArray();
}

bool Query::isNull(const QString &name) const
{
    return cell(requireField(name)).isNull();
}

int Query::asInteger(const QString &name) const
{
    const QVariant &v = cell(requireField(name));
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return std::isfinite(v.toDouble()) ? int(std::lround(v.toDouble())) : 0;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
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
