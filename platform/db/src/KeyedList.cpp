#include "granary/db/KeyedList.h"

#include "SqlText.h"
#include "SqliteFunctions.h"

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace granary::db {

namespace {

// The keys as the summary lists them, comma-separated in the order the
// engine met them; false for a key that is not an integer.
bool readKeys(QStringView text, std::vector<qint64> &keys)
{
    if (text.isEmpty())
        return true;
    const QByteArray latin = text.toLatin1();
    const char *at = latin.constData();
    const char *end = at + latin.size();
    while (at < end) {
        qint64 key = 0;
        const auto [next, error] = std::from_chars(at, end, key);
        if (error != std::errc() || (next != end && *next != ','))
            return false;
        keys.push_back(key);
        at = next == end ? end : next + 1;
    }
    return true;
}

// A PostgreSQL value as its field text shows it: the text of the nearest
// double, rounded at six decimals, is round(x::float8::numeric, 6) (the
// cast writes 15 significant digits, the rounding is half away from zero);
// a value under 10^9 with at most six decimals is its own text, and summed
// as it is, which is much cheaper. NaN for a value beyond a double's range,
// whose text the server cannot make so.
QString postgresCellValue(const QString &expression)
{
    return u"case when (%1) is null then null "
           u"when scale((%1)::numeric) <= 6 and abs((%1)::numeric) < 1e9 then (%1)::numeric "
           u"when (%1)::numeric = 0 or abs((%1)::numeric) between 1e-300 and 1e300 "
           u"then round((%1)::float8::numeric, 6) else 'NaN'::numeric end"_s.arg(expression);
}

} // namespace

KeyedList::KeyedList(const detail::KeyedListParts &parts) : m_parts(std::make_unique<detail::KeyedListParts>(parts)) {}
KeyedList::KeyedList(const KeyedList &other) : KeyedList(*other.m_parts) {}
KeyedList &KeyedList::operator=(const KeyedList &other)
{
    m_parts = std::make_unique<detail::KeyedListParts>(*other.m_parts);
    return *this;
}
KeyedList::~KeyedList() = default;

std::optional<KeyedList> KeyedList::of(const QString &sql, Engine engine)
{
    const std::optional<detail::KeyedListParts> parts = detail::keyedListParts(sql, engine);
    if (!parts)
        return std::nullopt;
    return KeyedList(*parts);
}

int KeyedList::fieldCount() const
{
    return int(m_parts->items.size());
}

QString KeyedList::whereClause() const
{
    return m_parts->condition.isEmpty() ? QString() : u" where ("_s + m_parts->condition + u')';
}

std::optional<KeyedList::Summary> KeyedList::summarize(Query &query, const QVariantList &params,
                                                       std::span<const int> sumFields,
                                                       const std::function<void()> &whileWaiting) const
{
    const detail::KeyedListParts &p = *m_parts;
    const bool sqlite = query.connection()->engine() == Engine::SQLite;
    // SQLite: one call a row of its own aggregate. PostgreSQL: per field the
    // sum of its values as their texts show them; the keys in a statement of
    // their own, as the sums' scan is shared among the server's workers and
    // a list of every key is not.
    QStringList expressions;
    for (const int field : sumFields) {
        if (field < 0 || field >= fieldCount())
            return std::nullopt;
        expressions << p.expressions[size_t(field)];
    }
    const QString from = u" from "_s + p.source + whereClause();
    Summary summary;
    bool usable = true;
    int rows = 0;
    if (sqlite) {
        const QString call = u"%1(%2)"_s.arg(QLatin1StringView(detail::kListSummaryFunction),
                                             (QStringList(p.key) + expressions).join(u", "_s));
        query.executeRowByRow(
            u"select "_s + call + from, params,
            [&] {
                const QStringView text = query.rowText(0);
                if (text.isEmpty())
                    return; // no rows
                const QList<QStringView> parts = text.split(u';');
                usable = parts.size() == expressions.size() + 2;
                for (qsizetype k = 1; usable && k <= expressions.size(); ++k) {
                    usable = !parts[k].isEmpty();
                    summary.sums.push_back(parts[k].toString());
                }
                rows = usable ? parts.front().toInt() : 0;
                usable = usable && readKeys(parts.back(), summary.keys);
            },
            whileWaiting);
        if (summary.sums.empty())
            summary.sums.assign(size_t(expressions.size()), u"0"_s);
    } else {
        QStringList columns{u"count(*)"_s};
        for (const QString &e : expressions)
            columns << u"(sum(%1))::text"_s.arg(postgresCellValue(e));
        query.executeRowByRow(
            u"select "_s + columns.join(u", "_s) + from, params,
            [&] {
                rows = query.rowText(0).toInt();
                for (qsizetype k = 1; k <= expressions.size(); ++k) {
                    const QStringView sum = query.rowText(int(k));
                    usable = usable && sum != u"NaN"_s;
                    summary.sums.push_back(sum.isEmpty() ? u"0"_s : sum.toString());
                }
            },
            whileWaiting);
        if (usable) {
            summary.keys.reserve(size_t(rows));
            query.executeRowByRow(
                u"select string_agg((%1)::text, ',')"_s.arg(p.key) + from, params,
                [&] { usable = readKeys(query.rowText(0), summary.keys); }, whileWaiting);
        }
    }
    // A row added or removed between the two statements: read the list whole.
    if (!usable || int(summary.keys.size()) != rows)
        return std::nullopt;
    // In the order of a day index, nearly sorted already.
    std::sort(summary.keys.begin(), summary.keys.end());
    if (std::adjacent_find(summary.keys.begin(), summary.keys.end()) != summary.keys.end())
        return std::nullopt;
    return summary;
}

QString KeyedList::rangeStatement() const
{
    const detail::KeyedListParts &p = *m_parts;
    QStringList items{p.key};
    items.append(QStringList(p.items.begin(), p.items.end()));
    // The list's own condition inside a CASE, which no index serves: the
    // planners then read the range of keys, however many rows of a whole
    // history the condition alone would match (without planner statistics
    // SQLite would walk a status index over all of them, and sort).
    QString where = u" where "_s + p.key + u" between ? and ?"_s;
    if (!p.condition.isEmpty())
        where += u" and (case when "_s + p.condition + u" then 1 end) = 1"_s;
    return u"select "_s + items.join(u',') + u" from "_s + p.source + where + u" order by "_s + p.key;
}

int KeyedList::readRange(Query &query, const QVariantList &params, qint64 first, qint64 last,
                         const std::function<void()> &eachRow) const
{
    QVariantList bounded{first, last};
    bounded += params;
    return query.executeRowByRow(rangeStatement(), bounded, eachRow);
}

} // namespace granary::db
