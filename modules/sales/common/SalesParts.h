#pragma once

#include "granary/db/Query.h"
#include "granary/modkit/ScreenParts.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <initializer_list>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace granary::ui {
class StringGrid;
}

// What the sales screens share: the day range of a sales time, the result
// grid of the data entry, the modification and the statistics, the edit
// panel of the first two, and the day edit of the last two.
namespace granary::sales {

// The bounds of a day for the sales time: the day ("yyyy-mm-dd") followed
// by " 00:00:00" and by " 23:59:59"; both ends belong to the day.
QVariantList DayRange(const QString &day);
QVariantList DayRange(const QString &firstDay, const QString &lastDay);

// The fourteen columns every sales list selects, in this order, and its
// source: "select <fields> from c_slingo".
QString SalesListFields();
QString SalesListSelect();

// The columns of the result grid that the list fills: field k in column
// k + 1, the key last.
enum SalesGridColumn {
    kCustomerColumn = 3,
    kPlateColumn = 4,
    kVarietyColumn = 5,
    kLocalGrossColumn = 6,
    kLocalTareColumn = 7,
    kCustomerGrossColumn = 8,
    kCustomerTareColumn = 9,
    kNetColumn = 10,
    kPriceColumn = 11,
    kTotalColumn = 12,
    kSalesTimeColumn = 13,
    kKeyColumn = 14,
};

// The result grid "g": rows 25 pixels high, whole rows selected, columns the
// operator can widen.
ui::StringGrid *SalesGrid(QWidget *parent);
// Fifteen columns with their widths and the header row.
void SetUpSalesGrid(ui::StringGrid *grid);

// The eight edits of the panel below the grid, in two rows of four, each
// with its caption and, for the weights and the price, its unit below, and
// the key of the picked ticket (mirrored in the save button's "Hint").
struct SalesEditFields {
    QLineEdit *et_cph = nullptr;
    QLineEdit *et_cc = nullptr;
    QLineEdit *et_bdmz = nullptr;
    QLineEdit *et_bdpz = nullptr;
    QLineEdit *et_khmc = nullptr;
    QLineEdit *et_khmz = nullptr;
    QLineEdit *et_khpz = nullptr;
    QLineEdit *et_xsdj = nullptr;
    QPushButton *bt_xz = nullptr;

    // The picked row r of the grid into the edits and its key.
    void PickRow(const ui::StringGrid *grid, int row);
    // Empties the eight edits and forgets the key.
    void ClearEdits();
    tickets::TicketKey Key() const { return m_picked; }

private:
    tickets::TicketKey m_picked;
};

// Creates the edits on panel; localWeightsEditable: the modification
// corrects the depot's own weights too.
void BuildSalesEdits(SalesEditFields &fields, QWidget *panel, bool localWeightsEditable);

// The tallied tickets whose sale lies in the days from firstDay to lastDay
// ("yyyy-mm-dd", both whole) into the grid, then the row "合计" with the
// exact sums of the customers' net weights and of the totals.
void ShowSalesStatistics(db::Query &query, ui::StringGrid *grid, const QString &firstDay, const QString &lastDay);

// A caption above a grid, bold, 33 pixels high.
QLabel *GridTitle(QWidget *parent, const QString &objectName, const QString &caption);

// The form's parts from top to bottom; stretch takes the height left.
void StackColumn(QWidget *form, std::initializer_list<QWidget *> parts, QWidget *stretch);

// Keeps the buttons side by side at the right edge of the panel, at top,
// whatever the panel's width.
void ButtonsAtRight(QWidget *panel, QList<QPushButton *> buttons, int top);

} // namespace granary::sales
