#pragma once

#include "granary/db/Query.h"
#include "granary/modkit/Decimal.h"
#include "granary/modkit/Tickets.h"
#include "granary/ui/StringGrid.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Building blocks that many screens share: the column table of a result grid,
// the buttons of a bottom panel, and the grid-over-panel arrangement of the
// list screens.
namespace granary {

struct GridColumn {
    QStringView header;
    int width;
};

// Gives the grid one column per entry with its width; withHeaders also writes
// the header texts into row 0. The widths are minimums: FitGridColumns
// widens the columns from then on.
void SetGridColumns(ui::StringGrid *grid, std::span<const GridColumn> columns, bool withHeaders = true);

// Widens each column of the grid to what its cells need in the grid's fonts:
// its header text, a typical value of its kind (plate, vehicle model, ticket
// number, date) and its widest cell, so that no amount, weight, price, date,
// ticket number, key, identity card or telephone number is cut. A free text
// (one with Chinese characters: names, customers, remarks) widens its column
// up to 16 Chinese characters, and further as far as the grid has room left
// over. The widths SetGridColumns gave, and otherwise the widths the columns
// had at the first call, are the minimums; no column is made narrower.
//
// Every fill calls it (FillGrid and its kin, and whoever hands the grid its
// rows with setRows); rows above firstRow are taken as measured already (a
// page appended to them). Cost: one pass over the texts' lengths and
// character codes, and the font metrics of a few of the longest texts of
// each column, so a million rows cost tens of milliseconds. From the first
// call on, cells written one by one (a totals row, a corrected cell) widen
// their column as they are written, and the grid is fitted again when its
// font or skin changes and as it grows.
void FitGridColumns(ui::StringGrid *grid, int firstRow = 1);

// Fills a list screen's grid, header included, with the list just read on
// the query and keeps a row selected: the screen's buttons act on the row
// shown selected.
void FillListGrid(db::Query &query, ui::StringGrid *grid);

// Adds the TotalsRow of a statistics grid below its rows: "合计" in column
// 1, in each summed column the exact sum of the cells of rows 1 to the last
// (empty cells skipped) in the 15-significant-digit form, the empty text in
// the other columns from 2 on; column 0 is not written. A cell that is not a
// number throws before the row is added.
void AppendTotalsRow(ui::StringGrid *grid, std::span<const int> sumColumns);
// The same row with sums already taken, sums[k] that of sumColumns[k].
void AppendTotalsRow(ui::StringGrid *grid, std::span<const int> sumColumns, std::span<const Decimal> sums);
// The same with the columns firstSum to lastSum summed.
void AppendTotalsRow(ui::StringGrid *grid, int firstSum, int lastSum);

// A caption from its left edge up to the control it names, level with the
// control: the skin's font is larger than the one the places were laid out
// for, so the caption keeps to its control instead of its own top.
QLabel *CaptionBeside(QWidget *parent, const QString &objectName, const QString &caption, int left,
                      const QWidget *control, Qt::Alignment vertical = Qt::AlignVCenter);

// A component of a screen: a T made on parent (after the arguments args,
// as Qt's constructors take the parent last), named objectName and placed
// at geometry.
template <class T, class... Args>
T *Make(QWidget *parent, const QString &objectName, const QRect &geometry, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(objectName);
    widget->setGeometry(geometry);
    return widget;
}

// A button of a screen panel: objectName, caption, width × 25 pixels, placed
// by the screen.
QPushButton *PanelButton(QWidget *panel, const QString &objectName, const QString &caption, int width);

// Keeps buttons in a row at top, the last one lastFromRight pixels left of
// the panel's right edge and each 80 pixels left of the next: the body of a
// panel's resize handler.
void PlaceButtonsFromRight(QWidget *panel, std::initializer_list<QWidget *> buttons, int top, int lastFromRight = 140);
void PlaceButtonsFromRight(QWidget *panel, std::span<QWidget *const> buttons, int top, int lastFromRight = 140);

// Keeps panel in the middle of the widget it lies on: the body of a form's
// resize handler whose inputs sit on one centred panel.
void CentreInParent(QWidget *panel);

// The delete or take-back step of a list screen: asks question with Yes and
// No and, on Yes, runs sql (the change followed by the list's select) with
// values and shows the list read again in grid. Returns whether it ran.
bool ConfirmRunAndRelist(db::Query &query, ui::StringGrid *grid, const QString &question, const QString &sql,
                         const QVariantList &values);

// The same for a ticket's change (granary/modkit/Tickets.h): on Yes, change
// runs the operation with the list's select after it. Returns the
// operation's outcome, none when the operator said No.
std::optional<tickets::Outcome> ConfirmChangeAndRelist(db::Query &query, ui::StringGrid *grid, const QString &question,
                                                       const std::function<tickets::Outcome()> &change);

// A day picker of a statistics screen: the day as "yyyy-mm-dd", a calendar
// to drop down, today at the start.
QDateEdit *DayEdit(QWidget *parent, const QString &objectName);
QDateEdit *DayEdit(QWidget *parent, const QString &objectName, int left, int top, int width, int height);

// A panel with a fixed height, for the bottom of a screen.
QFrame *BottomPanel(QWidget *form, const QString &objectName, int height);

// Fills the form with the grid above and the panel docked at the bottom.
void StackGridOverPanel(QWidget *form, QWidget *grid, QWidget *panel);

// Runs handler each time watched changes its size: a panel's resize handler
// that keeps its buttons at their places from the right edge.
void OnResize(QWidget *watched, std::function<void()> handler);

// Lays four picture panels out as two rows of two inside area, 5 pixels
// apart and from its edges.
void PlaceQuadrants(QWidget *area, QWidget *topLeft, QWidget *topRight, QWidget *bottomLeft, QWidget *bottomRight);

// Replaces the items of an editable combo box, sorted, without touching
// its text.
void SetSortedItems(QComboBox *combo, QStringList items);

// The row of a build table (rows with a `module` name) that belongs to the
// module being compiled, for the screens that are built once per module.
template <class Row, std::size_t N>
constexpr int BuildIndex(const Row (&builds)[N], std::string_view module)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (module == builds[i].module)
            return int(i);
    }
    return -1;
}

// A build's form class of a screen built once per module: Screen made with
// row Build of its build table.
template <class Screen, const auto &Builds, int Build>
class BuildOf final : public Screen {
    static_assert(Build >= 0, "this module name has no row in the screen's build table");

public:
    BuildOf() : Screen(Builds[Build]) {}
};

#ifdef GRANARY_MODULE_NAME
// The form class of the build being compiled.
template <class Screen, const auto &Builds>
using ThisBuildOf = BuildOf<Screen, Builds, BuildIndex(Builds, GRANARY_MODULE_NAME)>;
#endif

} // namespace granary
