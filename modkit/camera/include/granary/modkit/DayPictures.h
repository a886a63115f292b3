#pragma once

#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"

#include <QString>

namespace granary::camera {
class CameraPanel;
}

// The day picture tables: one table per calendar day, named "yyyymmdd",
// holding one row per ticket and kind ("收购" for purchase tickets, "销售"
// for sales tickets) with a JPEG column per camera and occasion (m1..m4, p1..p4, fk).
// Their names come from DayPictureTableName (Subsoft.h).
namespace granary {

// Creates today's picture table when it is missing. A table that another PC
// created in the same moment counts as created.
void EnsureDayPictureTable(db::Query &query);

// Adds the purchase row of the ticket to today's table unless it has one.
void EnsurePictureRow(db::Query &query, const QString &ticketId);

// Stores what the panel shows now, as a JPEG at quality 60, into the column
// ("M1".."M4", "P1".."P4", "fk", any case) of the ticket's purchase row in
// the table of the day of capture; the row and the table are created when
// missing. Throws on a column that is not a picture column.
void CaptureSnapshot(db::Query &query, camera::CameraPanel *panel, const QString &column, const QString &ticketId);

// The same for a sales ticket: its row of the kind "销售", which the gross
// and the tare weighing of one day share.
void CaptureSalesSnapshot(db::Query &query, camera::CameraPanel *panel, const QString &column, const QString &ticketId);

// The store of a capture: the JPEG file into the column of the ticket's
// purchase row of the day of the call.
void StorePicture(db::Query &query, const QByteArray &jpeg, const QString &column, const QString &ticketId);

} // namespace granary
