#pragma once

#include "granary/modkit/ScreenBases.h"

#include <QHash>
#include <QString>

class QDateEdit;
class QLabel;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::money {

// Takes a payment back: a paid ticket of the chosen issue day returns to the
// pay desk as "称皮重", with nothing paid and no payment record.
class Tfm_payrevoke final : public ButtonListScreen {
    Q_OBJECT
public:
    Tfm_payrevoke();

    void bt_sxClick() override;
    void bt_cxClick();

    ui::StringGrid *g;
    QLabel *Label1;
    QDateEdit *dt_rq;
    QPushButton *bt_cx;

protected:
    void LoadOpeningData(int operatorId) override;

private:
    // Reads the paid tickets of the day on pQuery and shows them.
    void ListPaidTickets(const QDate &day, bool withHeader);
    // Shows the paid tickets that pQuery holds.
    void ShowPaidTickets(bool withHeader);

    // For each listed ticket (by its ID text) the newest of its payment
    // records when the list was read: a ticket revoked and paid again on
    // another PC since then has a newer one, and is left alone.
    QHash<QString, QString> m_listedPayment;
};

} // namespace granary::money
