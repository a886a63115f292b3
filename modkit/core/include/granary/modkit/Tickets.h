#pragma once

#include "granary/db/Query.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The statements that move a ticket, a payment or a transfer on, each written
// once, beside the statuses they test and write (TicketStatus.h). Every change
// tests the row's own state in its condition, so a list read before another
// PC's change cannot overwrite it: the operation then says that the row
// changed elsewhere. A screen that reads its list again hands the list's
// select to the operation, which runs it in the same batch (one round trip,
// one transaction); the query then holds the list's rows.
//
// The families: PurchaseTickets.h, Payments.h, SalesTickets.h, Transfers.h.
namespace granary::tickets {

// A row's key (its ID) as a list shows it.
class RowKey {
public:
    RowKey() = default;
    explicit RowKey(qint64 id) : m_id(id) {}
    // The key of a list's ID cell; none for an empty or non-numeric text
    // (the blank row of an empty list).
    static RowKey fromText(const QString &text);

    bool isNull() const { return !m_id.has_value(); }
    // The bound value: the integer, or NULL, which matches no row.
    QVariant param() const;
    // As the list shows it; empty for none.
    QString text() const;

    bool operator==(const RowKey &) const = default;

private:
    std::optional<qint64> m_id;
};

using TicketKey = RowKey;   // a purchase or sales ticket
using PaymentKey = RowKey;  // a payment record of a purchase ticket
using TransferKey = RowKey; // a money transfer

enum class Outcome {
    Applied,          // the row was changed (or added)
    ChangedElsewhere, // the row is no longer as listed: another PC moved it on, revoked or deleted it
    Gone,             // the row no longer exists (told apart only where a screen says so)
    NoTicket,         // no row was named (the blank row of an empty list): nothing changed
};

// The statement a screen runs after the change in the same batch, with its
// marks; empty: none, and the query holds no rows.
struct ThenSelect {
    ThenSelect() = default;
    ThenSelect(QString select, QVariantList marks = {}) : sql(std::move(select)), values(std::move(marks)) {}

    QString sql;
    QVariantList values;
};

// Reads the list alone (the query then holds its rows).
void ReadList(db::Query &query, const ThenSelect &list);

} // namespace granary::tickets
