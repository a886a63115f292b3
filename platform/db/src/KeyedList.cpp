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
    // Per field its sum, then what tells whether that sum is the cells':
    // SQLite's cell sum is empty for values it cannot sum so; PostgreSQL's
    // numeric values are their texts up to 10^9 and six decimals.
    QStringList columns{u"count(*)"_s};
    for (const int field : sumFields) {
        if (field < 0 || field >= fieldCount())
            return std::nullopt;
        const QString &e = p.expressions[size_t(field)];
        if (sqlite)
            columns << u"%1(%2), count(%2)"_s.arg(QLatin1StringView(detail::kCellSumFunction), e);
        else
            columns << u"(sum((%1)::numeric))::text, max(scale((%1)::numeric)), min(%1), max(%1)"_s.arg(e);
    }
    // PostgreSQL shares the sums' scan among its workers, but not a list of
    // every key: that is a statement of its own there.
    const QString keys = sqlite ? u"group_concat(%1)"_s.arg(p.key) : u"string_agg((%1)::text, ',')"_s.arg(p.key);
    if (sqlite)
        columns << keys;
    const QString from = u" from "_s + p.source + whereClause();

    Summary summary;
    bool usable = true;
    int rows = 0;
    const auto readSums = [&] {
        rows = query.rowText(0).toInt();
        int field = 1;
        for (size_t k = 0; k < sumFields.size(); ++k) {
            const QString sum = query.rowText(field).toString();
            if (sqlite) {
                usable = usable && (!sum.isEmpty() || query.rowText(field + 1) == u"0"_s);
                field += 2;
            } else {
                const QStringView scale = query.rowText(field + 1);
                usable = usable
                         && (scale.isEmpty()
                             || (scale.toInt() <= 6 && query.rowText(field + 2).toDouble() > -1e9
                                 && query.rowText(field + 3).toDouble() < 1e9));
                field += 4;
            }
            summary.sums.push_back(sum.isEmpty() ? u"0"_s : sum);
        }
        if (sqlite && usable)
            usable = readKeys(query.rowText(field), summary.keys);
    };
    query.executeRowByRow(u"select "_s + columns.join(u", "_s) + from, params, readSums, whileWaiting);
    if (usable && !sqlite) {
        summary.keys.reserve(size_t(rows));
        query.executeRowByRow(
            u"select "_s + keys + from, params, [&] { usable = readKeys(query.rowText(0), summary.keys); },
            whileWaiting);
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

int KeyedList::readRange(Query &query, const QVariantList &params, qint64 first, qint64 last,
                         const std::function<void()> &eachRow) const
{
    const detail::KeyedListParts &p = *m_parts;
    QStringList items{p.key};
    items.append(QStringList(p.items.begin(), p.items.end()));
    const QString range = p.key + u" between ? and ?"_s;
    const QString where =
        p.condition.isEmpty() ? QString(u" where "_s + range) : QString(whereClause() + u" and "_s + range);
    QVariantList bounded = params;
    bounded << first << last;
    return query.executeRowByRow(
        u"select "_s + items.join(u',') + u" from "_s + p.source + where + u" order by "_s + p.key, bounded, eachRow);
}

} // namespace granary::db
