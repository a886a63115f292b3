#pragma once

#include "granary/modkit/Tickets.h"

// What the ticket operations share: running the change with the screen's
// select after it, and judging from the rows changed whether it applied.
namespace granary::tickets::detail {

// Runs change (with its marks) followed by then, as one batch.
void RunChange(db::Query &query, const QString &change, QVariantList values, const ThenSelect &then);

// NoTicket without a key; otherwise Applied when the batch changed at least
// rowsWhenApplied rows, else ChangedElsewhere.
Outcome Judge(const db::Query &query, const RowKey &key, int rowsWhenApplied = 1);

} // namespace granary::tickets::detail
