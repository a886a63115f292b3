#pragma once

#include "granary/modkit/SalesTickets.h"
#include "granary/modkit/WeighingForm.h"

#include <QStringView>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace granary::sales {

// What tells the sales gross weighing from the sales tare weighing.
struct SaleWeighingTexts {
    const char *module; // the build's module name
    WeighingFrame frame;
    QStringView submitCaption;                 // bt_tj
    const QString *secondListed;               // the other weighing's first status
    tickets::SalesWeighing weighing;           // what the submit writes
    QStringView noTicketPicked;                // the notice of a submit without a pick
    std::array<QStringView, 4> pictureColumns; // CameraSlots 1 to 4
};

// A weighing of today's sales tickets, gross or tare in either order: the
// first weighing gives the ticket this build's status, the second one
// settles it, with a picture per camera each time.
class SaleWeighingScreen : public WeighingForm {
    Q_OBJECT
public:
    explicit SaleWeighingScreen(const SaleWeighingTexts &texts);

    void g1Click();
    void bt_tjClick();
    void bsSkinButton1Click();

    QLabel *lb_xm;
    QLineEdit *et_xm; // its "Hint" property mirrors the picked ticket's ID
    QLabel *lb_cp;
    QLineEdit *et_cp;
    QLabel *lb_pm;
    QLineEdit *et_pm;
    QLabel *lb_clzl;
    QPushButton *bsSkinButton1;
    QPushButton *bt_tj;

protected:
    void LoadOpeningData(int operatorId) override;

private:
    // The select of today's tickets waiting for this weighing.
    tickets::ThenSelect WaitingList() const;
    // Reads them into g1.
    void ReadList();
    void ClearPick() override;

    const SaleWeighingTexts &m_texts;
    tickets::TicketKey m_picked;
};

} // namespace granary::sales
