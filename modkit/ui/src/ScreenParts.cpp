/*
 * Helpers from which screens are put together: placing controls, filling and totalling grids, and
 * asking before a change. The placing helpers calculate from the sizes that parents and neighbours
 * have at the moment of the call, so those must be set first, and OnResize is the way to repeat a
 * placement later. The relisting helpers share one query between the change and the grid: whatever
 * result the change leaves in it is what the grid shows next.
 */
#include "granary/modkit/ScreenParts.h"

#include <QMap>

#include <vector>

#include "granary/modkit/Decimal.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QCollator>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace granary {

namespace {

// Calls a handler at each resize of one widget. It is a child of that widget and goes away with
// it.
class ResizeWatcher final : public QObject {
public:
    ResizeWatcher(QWidget *watched, std::function<void()> handler) : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_handler();
        // The base filter returns false, so the widget still handles the event itself after the
        // handler has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// Nobody has to keep the watcher, but whatever the handler captures must live as long as the
// watched widget. A second call adds a second handler and does not replace the first.
void OnResize(QWidget *watched, std::function<void()> handler)
{
    new ResizeWatcher(watched, std::move(handler));
}

void FillListGrid(db::Query &query, ui::StringGrid *grid)
{
    FillGrid(query, grid, true);
    // Row 0 is the heading, so the selection is moved down to the first data row.
    if (grid->row() < 1)
        grid->setRow(1);
}

// Adds up the data rows of each given column. In a grid of 4 rows, heading included, it sums rows
// 1 to 3, and the totals go into the new row 4.
void AppendTotalsRow(ui::StringGrid *grid, std::span<const int> sumColumns)
{
    const int rows = grid->rowCount();
    std::vector<Decimal> sums;
    for (const int col : sumColumns) {
        QStringList cells;
        for (int row = 1; row < rows; ++row)
            cells.append(grid->cell(col, row));
        sums.push_back(SumTexts(cells));
    }
    AppendTotalsRow(grid, sumColumns, sums);
}

void AppendTotalsRow(ui::StringGrid *grid, std::span<const int> sumColumns, std::span<const Decimal> sums)
{
    const int rows = grid->rowCount();
    QMap<int, QString> texts;
    // Columns and sums are paired by position; if one list is longer, its surplus is ignored.
    for (size_t k = 0; k < sumColumns.size() && k < sums.size(); ++k)
        texts.insert(sumColumns[k], sums[k].toText());
    grid->setRowCount(rows + 1);
    grid->setCell(1, rows, QStringLiteral("合计"));
    // Column 1 holds the label, so sums start at column 2. A column without a sum gets an empty
    // text, because the map returns an empty string for a missing key.
    for (int col = 2; col < grid->colCount(); ++col)
        grid->setCell(col, rows, texts.value(col));
}

void AppendTotalsRow(ui::StringGrid *grid, int firstSum, int lastSum)
{
    std::vector<int> columns;
    // Both ends are included; if lastSum lies below firstSum, the row carries only its label.
    for (int col = firstSum; col <= lastSum; ++col)
        columns.push_back(col);
    AppendTotalsRow(grid, columns);
}

QLabel *CaptionBeside(QWidget *parent, const QString &objectName, const QString &caption, int left,
                      const QWidget *control, Qt::Alignment vertical)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignLeft | vertical);
    // The label fills the gap up to the control, so the control must have its geometry already.
    // With left at 22 and the control at x 68, the label is 46 wide.
    label->setGeometry(left, control->y(), control->x() - left, control->height());
    return label;
}

QPushButton *PanelButton(QWidget *panel, const QString &objectName, const QString &caption, int width)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(objectName);
    button->resize(width, 25);
    return button;
}

void PlaceButtonsFromRight(QWidget *panel, std::initializer_list<QWidget *> buttons, int top, int lastFromRight)
{
    PlaceButtonsFromRight(panel, std::span<QWidget *const>(buttons.begin(), buttons.size()), top, lastFromRight);
}

void PlaceButtonsFromRight(QWidget *panel, std::span<QWidget *const> buttons, int top, int lastFromRight)
{
    // lastFromRight is measured from the panel's right edge to the left edge of the last button.
    // Four buttons on a panel 957 wide with lastFromRight 120 start at 957 - 120 - 240 = 597, then
    // 677, 757 and 837. The step of 80 includes the gap, so a button of 74 leaves 6 free.
    int left = panel->width() - lastFromRight - 80 * (int(buttons.size()) - 1);
    for (QWidget *button : buttons) {
        button->move(left, top);
        left += 80;
    }
}

void CentreInParent(QWidget *panel)
{
    const QWidget *parent = panel->parentWidget();
    // A form of 957 by 414 puts a panel of 829 by 377 at (64,18). The panel must have a parent;
    // one larger than its parent gets negative coordinates.
    panel->move((parent->width() - panel->width()) / 2, (parent->height() - panel->height()) / 2);
}

// Returns no value when the user declines, and then neither the data nor the grid is touched.
// Otherwise the grid is refilled whatever the outcome, so the change must end with the list's rows
// in the query.
std::optional<tickets::Outcome> ConfirmChangeAndRelist(db::Query &query, ui::StringGrid *grid, const QString &question,
                                                       const std::function<tickets::Outcome()> &change)
{
    if (ShowMessageBox(question, ui::kFlagsYesNo) != ui::kIdYes)
        return std::nullopt;
    const tickets::Outcome outcome = change();
    FillListGrid(query, grid);
    return outcome;
}

// The statement text has to end with the list's own select, since the grid is filled from the same
// query right after it. True means the user agreed and the statement ran.
bool ConfirmRunAndRelist(db::Query &query, ui::StringGrid *grid, const QString &question, const QString &sql,
                         const QVariantList &values)
{
    return ConfirmChangeAndRelist(query, grid, question,
                                  [&] {
                                      RunSql(query, sql, values, true);
                                      return tickets::Outcome::Applied;
                                  })
        .has_value();
}

QDateEdit *DayEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QDateEdit *DayEdit(QWidget *parent, const QString &objectName, int left, int top, int width, int height)
{
    QDateEdit *edit = DayEdit(parent, objectName);
    edit->setGeometry(left, top, width, height);
    return edit;
}

QFrame *BottomPanel(QWidget *form, const QString &objectName, int height)
{
    auto *panel = new QFrame(form);
    panel->setObjectName(objectName);
    panel->setFixedHeight(height);
    return panel;
}

// The grid takes the height the panel leaves over, given a panel of fixed height such as
// BottomPanel makes.
void StackGridOverPanel(QWidget *form, QWidget *grid, QWidget *panel)
{
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(panel);
}

void PlaceQuadrants(QWidget *area, QWidget *topLeft, QWidget *topRight, QWidget *bottomLeft, QWidget *bottomRight)
{
    // The 15 are three gaps of 5: before, between and after the two widgets. An area 415 wide
    // gives w = 200, with the right-hand pair at x 210; an odd pixel stays unused at the far edge.
    const int w = (area->width() - 15) / 2;
    const int h = (area->height() - 15) / 2;
    topLeft->setGeometry(5, 5, w, h);
    topRight->setGeometry(w + 10, 5, w, h);
    bottomLeft->setGeometry(5, h + 10, w, h);
    bottomRight->setGeometry(w + 10, h + 10, w, h);
}

void SetSortedItems(QComboBox *combo, QStringList items)
{
    // Sorted the way a Chinese desk sorts words: by pronunciation, letters
    // without regard to case.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });

    // Clearing the box would lose what the user has typed, so the text is kept here and put back
    // at the end, even if it is not among the items.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // Adding items to an empty box would choose the first one.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace granary
