#pragma once

#include "granary/modkit/Tickets.h"

// Sales tickets (c_slingo) from their issue to the tally.
namespace granary::tickets {

// A sales ticket as the operator entered it, trimmed; the price checked.
struct SalesTicketData {
    QString number;
    QString customer;
    QString vehicleKind;
    QString plate;
    QString product;
    QString grade;
    QString unitPrice;
    QString saleTime; // "yyyy-mm-dd hh:mm:ss"
};

// The two weighings of the depot's own weighbridge, in either order: the
// first gives the ticket its own status, the second settles it.
enum class SalesWeighing { Gross, Tare };

// The customer's weights and the price, checked number texts.
struct CustomerFigures {
    QString gross;
    QString tare;
    QString unitPrice;
};

// All weights and the price of a ticket; any may be empty.
struct SalesFigures {
    QString localGross;
    QString localTare;
    QString gross;
    QString tare;
    QString unitPrice;
};

// Adds the ticket as "发号". The database keeps ticket numbers unique: a
// number stored a moment ago by another PC raises the engine's error.
Outcome IssueSalesTicket(db::Query &query, const SalesTicketData &ticket, const ThenSelect &then = {});

// Writes the weight (a checked number text) and decides the status in the
// same statement: an issued ticket gets this weighing's status, one that the
// other weighing has had is settled; any other ticket is left as it is.
Outcome WeighSalesTicket(db::Query &query, TicketKey ticket, SalesWeighing weighing, const QString &weight,
                         const ThenSelect &then = {});

// Tallies a ticket that is still "结算" with the customer's figures; net
// weight and total are computed from what the first statement stored.
Outcome EnterSalesData(db::Query &query, TicketKey ticket, const CustomerFigures &figures, const ThenSelect &then = {});

// Corrects the figures of a ticket whatever its status, then its net weight
// and total; ChangedElsewhere only when the ticket is gone.
Outcome EditSalesData(db::Query &query, TicketKey ticket, const SalesFigures &figures);

} // namespace granary::tickets
