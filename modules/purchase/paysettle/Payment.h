#pragma once

#include "granary/db/Query.h"

#include <QString>

namespace granary::purchase {

// One payment at the pay desk, as the operator confirmed it.
struct Payment {
    QString ticketId; // the ticket's ID as the list shows it
    QString amount;   // a number text, already checked
    QString payer;
    QString date; // "yyyy-mm-dd"
    QString remark;
};

// Moves the ticket to "付款" with its paid amount and writes its payment
// record, in one transaction, followed by thenSelect (when given) whose rows
// the query then holds. A ticket that is no longer "称皮重" (paid, revoked or
// written off on another PC since it was listed) is left alone and gets no
// record; of two PCs paying one ticket at once only one pays it. Returns
// whether this call paid the ticket.
bool StorePayment(db::Query &query, const Payment &payment, const QString &thenSelect = {});

} // namespace granary::purchase
