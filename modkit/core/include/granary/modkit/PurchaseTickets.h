#pragma once

#include "granary/modkit/Tickets.h"

// Purchase tickets (b_slinfo) from their issue to the payable amount.
namespace granary::tickets {

// A purchase ticket's issue data as the operator typed it, trimmed; the
// numbers already checked (an empty quality figure stays empty).
struct PurchaseTicketData {
    QString number;
    QString seller;
    QString phone;
    QString idCard;
    QString vehicleKind;
    QString plate;
    QString variety;
    QString grade;
    QString moisture;
    QString impurity;
    QString mouldRate;
    QString millingYield;
    QString unitPrice;
};

// The two weighings: gross moves an issued ticket to "称毛重", tare a gross
// weighed one to "称皮重".
enum class PurchaseWeighing { Gross, Tare };

// Adds the ticket as "发号" for the issue date ("yyyy-mm-dd").
Outcome IssuePurchaseTicket(db::Query &query, const PurchaseTicketData &ticket, const QString &issueDate,
                            const ThenSelect &then = {});

// Replaces the issue data of a ticket that is still only issued; Gone when
// the ticket no longer exists, ChangedElsewhere when it has been weighed or
// paid since it was listed, NoTicket (nothing sent) for no key.
Outcome EditIssuedTicket(db::Query &query, TicketKey ticket, const PurchaseTicketData &data);

// Deletes a ticket that is still only issued.
Outcome DeleteIssuedTicket(db::Query &query, TicketKey ticket, const ThenSelect &then = {});

// Writes the weight (kg, a checked number text) and the weighing's status,
// only from the status before it.
Outcome WeighPurchaseTicket(db::Query &query, TicketKey ticket, PurchaseWeighing weighing, const QString &weight,
                            const ThenSelect &then = {});

// Takes the weighing back: the weight to 0 and the status before it, only
// from the weighing's own status.
Outcome RevokeWeighing(db::Query &query, TicketKey ticket, PurchaseWeighing weighing, const ThenSelect &then = {});

// Net weight and payable amount of every ticket weighed twice, computed by
// the database (a price changed since the weighing is taken up).
void RecomputePayables(db::Query &query, const ThenSelect &then = {});

} // namespace granary::tickets
