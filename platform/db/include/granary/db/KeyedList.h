#pragma once

#include "granary/db/Query.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace granary::db {

namespace detail {
struct KeyedListParts;
}

// A list in the order of a unique integer key, read in two steps so that a
// list of a whole history is never held at once: first its keys with the
// exact sums of chosen fields, in one statement that sends no row, then its
// rows a range of keys at a time, as they are shown. A row changed by
// another PC after the first step shows as it is when its range is read.
class KeyedList {
public:
    // For a select "select <fields> from <source> [where <condition>] order
    // by <key>" with every clause at the top level, no mark and no "*" in
    // the select list, aliases only with "as", and the key a column
    // reference ("ID", "f.ID"); nullopt for any other statement.
    static std::optional<KeyedList> of(const QString &sql, Engine engine);

    KeyedList(const KeyedList &);
    KeyedList &operator=(const KeyedList &);
    ~KeyedList();

    int fieldCount() const;

    struct Summary {
        std::vector<qint64> keys; // in order
        // For each field asked for: the exact sum of its field texts (the
        // rules of Query::text) as a decimal text, "0" when none had a value.
        std::vector<QString> sums;
    };
    // nullopt when the keys are not unique integers, a value to sum is one
    // whose text the database cannot sum (not a number, or beyond a
    // double's range), or the list changed between the statements: the
    // list must then be read whole. Throws DbError as Query::execute does;
    // the query is closed after. whileWaiting is called every few
    // milliseconds meanwhile.
    std::optional<Summary> summarize(Query &query, const QVariantList &params, std::span<const int> sumFields,
                                     const std::function<void()> &whileWaiting = {}) const;

    // The rows with keys from first to last, in key order, one at a time as
    // Query::executeRowByRow hands them: field 0 is the key, the list's
    // fields follow. Returns the rows read.
    int readRange(Query &query, const QVariantList &params, qint64 first, qint64 last,
                  const std::function<void()> &eachRow) const;
    // The statement readRange runs: its marks are the first and the last
    // key, then the list's own.
    QString rangeStatement() const;

private:
    explicit KeyedList(const detail::KeyedListParts &parts);
    QString whereClause() const;

    std::unique_ptr<detail::KeyedListParts> m_parts;
};

} // namespace granary::db
