#pragma once

#include "granary/db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

// Reading SQL text the way the engine will: literals, quoted names and
// comments are recognised so that a ";" or a "?" inside them keeps its
// meaning as data.
namespace granary::db::detail {

struct SqlStatement {
    // The text to hand to the engine. For PostgreSQL the marks are already
    // numbered ($1, $2, ...) and comments are blanked, so that the driver's
    // own mark rewriting has nothing left to misread.
    QString text;
    int markCount = 0;
    // Starts with a word that only reads (SELECT, VALUES, ...).
    bool readOnly = false;
};

// Splits a batch at the ";" that end statements. Empty statements (only
// blanks or comments) are dropped. A SQLite trigger body keeps its inner
// ";" up to its END.
std::vector<SqlStatement> splitBatch(const QString &sql, Engine engine);

// One item of the select list of a statement.
struct SelectItem {
    QString label; // the spelling the statement gives the column, if known
    bool known = false;
    bool star = false; // "*" or "t.*"
};

// The items of the first top-level select list of a statement; empty when
// the statement has none that can be read.
std::vector<SelectItem> selectListItems(const QString &statement, Engine engine);

} // namespace granary::db::detail

namespace granary::db::detail {

// The clauses of "select <items> from <source> [where <condition>] order by
// <key>", each as written.
struct KeyedListParts {
    std::vector<QString> items;       // the select list's items
    std::vector<QString> expressions; // the same without an "as" alias
    QString source;
    QString condition; // empty without a where clause
    QString key;
};

// The parts of a list ordered by one column: every clause at the top level
// (a join or a subquery inside the source is fine), no mark and no "*" in
// the select list, no alias without "as", and the order a plain column
// reference ("ID", "f.ID"). nullopt for any other statement.
std::optional<KeyedListParts> keyedListParts(const QString &statement, Engine engine);

} // namespace granary::db::detail
