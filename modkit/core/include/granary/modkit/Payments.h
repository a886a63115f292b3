#pragma once

#include "granary/modkit/Decimal.h"
#include "granary/modkit/Tickets.h"

#include <QDate>

// The payment of purchase tickets (b_fkinfo), its revocation and write-off.
namespace granary::tickets {

// One payment at the pay desk, as the operator confirmed it.
struct Payment {
    TicketKey ticket;
    QString amount; // a number text, already checked
    QString payer;
    QString date; // "yyyy-mm-dd"
    QString remark;
};

// Moves the ticket to "付款" with its paid amount and writes its payment
// record, in one transaction. A ticket that is no longer "称皮重" (paid,
// revoked or written off on another PC since it was listed) is left alone and
// gets no record; of two PCs paying one ticket at once only one pays it.
Outcome StorePayment(db::Query &query, const Payment &payment, const ThenSelect &then = {});

// Takes a payment back: the ticket to "称皮重" and its records up to the
// newest one the list showed deleted, only while the ticket is still the
// payment that was listed (a ticket written off, or revoked and paid again,
// elsewhere keeps everything).
Outcome RevokePayment(db::Query &query, TicketKey ticket, PaymentKey newestListed, const ThenSelect &then = {});

// What a write-off wrote off: how many tickets, and their amount.
struct WriteOff {
    int tickets = 0;
    Decimal amount;
};

// Writes off the open payments of the payer's day: their tickets that are
// still "付款" become "已销账", then the records of just those tickets. When
// the amount is not what the list showed, or the day still has open
// payments, another PC has changed the day meanwhile.
WriteOff WriteOffPayerDay(db::Query &query, const QString &payer, const QDate &day);

} // namespace granary::tickets
