#pragma once

#include "granary/modkit/PurchaseTickets.h"
#include "granary/modkit/WeighingForm.h"

#include <QStringView>

#include <array>

class QLabel;
class QPushButton;

namespace granary::purchase {

// What tells the gross weighing from the tare weighing.
struct WeighingTexts {
    const char *module; // the build's module name
    WeighingFrame frame;
    const QString *statusListed;               // the tickets waiting for this weighing
    QStringView listFields;                    // the select list of the ticket list
    QStringView submitCaption;                 // bt_tj
    tickets::PurchaseWeighing weighing;        // what the submit writes
    std::array<QStringView, 4> pictureColumns; // CameraSlots 1 to 4
    QStringView noTicketPicked;                // the notice of a submit without a pick
};

// A weighing of today's purchase tickets: the tickets waiting for this
// weighing, and a submit that stores the weight, moves the ticket on and
// keeps a picture per camera.
class WeighingScreen : public WeighingForm {
    Q_OBJECT
public:
    explicit WeighingScreen(const WeighingTexts &texts);

    void g1Click();
    void bt_tjClick();
    void bt_sxClick();

    QLabel *Label3;
    QLineEdit *et_sgdh; // its "Hint" property mirrors the picked ticket's ID
    QLabel *Label4;
    QPushButton *bt_sx;
    QPushButton *bt_tj;

protected:
    void LoadOpeningData(int operatorId) override;

private:
    QString ListSql() const;
    QVariantList ListValues() const;
    void ClearInputs();
    void ClearPick() override;

    const WeighingTexts &m_texts;
    tickets::TicketKey m_picked;
};

} // namespace granary::purchase
