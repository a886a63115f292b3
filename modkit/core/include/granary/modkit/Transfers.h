#pragma once

#include "granary/modkit/Tickets.h"

// The money transfers (d_fkinfo): pay-outs to buyers and their hand-ins.
namespace granary::tickets {

struct Transfer {
    QString giver;
    QString receiver;
    QString amount; // a number text, already checked
    QString time;   // "yyyy-mm-dd hh:mm:ss"
    QString kind;   // 标识: the screen's kind of transfer
};

Outcome AddTransfer(db::Query &query, const Transfer &transfer, const ThenSelect &then = {});

// Deletes the transfer of that kind only: a key read from a list of one kind
// never deletes a row of the other, whatever became of the list meanwhile;
// one already deleted changes nothing.
Outcome DeleteTransfer(db::Query &query, TransferKey transfer, const QString &kind, const ThenSelect &then = {});

} // namespace granary::tickets
