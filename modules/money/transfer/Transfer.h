#pragma once

#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/ScreenParts.h"

#include <QRect>
#include <QStringView>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::money {

// What tells the hand-out of purchase money from the hand-back of what is
// left of it.
struct TransferTexts {
    const char *module;        // the build's module name
    QStringView formName;      // the form's objectName
    QStringView caption;       // the form's caption
    QStringView kind;          // 标识 written and listed
    QStringView personCaption; // Label2
    int personCaptionLeft;
    QRect personBox;           // cb_skr
    QStringView amountCaption; // Label1
    int amountCaptionLeft;
    QStringView amountName; // the amount as a notice names it
    QRect amountBox;        // et_je
    QStringView addCaption; // bsSkinButton1
    QRect addButton;
    QRect deleteButton; // bt_sc
    QRect closeButton;  // bt_gb
    QRect operatorBox;  // et_dlr, hidden
    std::array<GridColumn, 7> columns;
};

// Money moved between the logged-in operator and a person, listed for today
// by kind: added from a person and an amount, deleted from the list.
class TransferScreen : public ModuleForm {
    Q_OBJECT
public:
    explicit TransferScreen(const TransferTexts &texts);

    void bt_cxClick();
    void bt_scClick();

    ui::StringGrid *g;
    QFrame *bsSkinPanel2;
    QLabel *Label2;
    QComboBox *cb_skr;
    QLabel *Label1;
    QLineEdit *et_je;
    QPushButton *bsSkinButton1;
    QPushButton *bt_sc;
    QPushButton *bt_gb;
    QLineEdit *et_dlr;

protected:
    void FormCreate() override;
    void LoadOpeningData(int operatorId) override;

private:
    // The select of the day's transfers of this build's kind.
    tickets::ThenSelect TransferList(const QDate &day) const;
    void ShowTransferList();
    void ClearInputs();

    const TransferTexts &m_texts;
};

} // namespace granary::money
