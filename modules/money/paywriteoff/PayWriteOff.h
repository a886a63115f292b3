#pragma once

#include "granary/modkit/ScreenBases.h"

#include <QStringList>

class QDate;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::money {

// Closes the books on payments: the open payment records of a payer and a
// payment day are written off together with the tickets they paid.
class Tfm_paywriteoff final : public ButtonListScreen {
    Q_OBJECT
public:
    Tfm_paywriteoff();

    void bt_sxClick() override;
    void bt_xzClick();

    ui::StringGrid *g;
    QPushButton *bt_xz;

protected:
    void LoadOpeningData(int operatorId) override;

private:
    // Reads the open payment lines on pQuery and shows them.
    void ListOpenPayments(bool withHeader);
    // The amounts of the grid's lines of the payer and the day.
    QStringList ListedAmounts(const QString &payer, const QDate &day) const;
};

} // namespace granary::money
