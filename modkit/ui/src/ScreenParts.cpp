#include "granary/modkit/ScreenParts.h"

#include "granary/modkit/Decimal.h"
#include "granary/modkit/FillGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace granary {

namespace {

class ResizeWatcher final : public QObject {
public:
    ResizeWatcher(QWidget *watched, std::function<void()> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void OnResize(QWidget *watched, std::function<void()> handler)
{
    new ResizeWatcher(watched, std::move(handler));
}

void SetGridColumns(ui::StringGrid *grid, std::span<const GridColumn> columns, bool withHeaders)
{
    grid->setColCount(int(columns.size()));
    for (int col = 0; col < int(columns.size()); ++col) {
        grid->setColWidth(col, columns[col].width);
        if (withHeaders)
            grid->setCell(col, 0, columns[col].header.toString());
    }
}

void FillListGrid(db::Query &query, ui::StringGrid *grid)
{
    FillGrid(query, grid, true);
    if (grid->row() < 1)
        grid->setRow(1);
}

void AppendTotalsRow(ui::StringGrid *grid, int firstSum, int lastSum)
{
    const int rows = grid->rowCount();
    QStringList sums;
    for (int col = firstSum; col <= lastSum; ++col) {
        QStringList cells;
        for (int row = 1; row < rows; ++row)
            cells.append(grid->cell(col, row));
        sums.append(SumTexts(cells).toText());
    }
    grid->setRowCount(rows + 1);
    grid->setCell(1, rows, QStringLiteral("合计"));
    for (int col = 2; col < grid->colCount(); ++col) {
        const bool summed = col >= firstSum && col <= lastSum;
        grid->setCell(col, rows, summed ? sums[col - firstSum] : QString());
    }
}

QLabel *CaptionBeside(QWidget *parent, const QString &objectName, const QString &caption, int left,
                      const QWidget *control, Qt::Alignment vertical)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignLeft | vertical);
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

QDateEdit *DayEdit(QWidget *parent, const QString &objectName, int left, int top, int width, int height)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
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

void StackGridOverPanel(QWidget *form, QWidget *grid, QWidget *panel)
{
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(panel);
}

void PlaceQuadrants(QWidget *area, QWidget *topLeft, QWidget *topRight, QWidget *bottomLeft,
                    QWidget *bottomRight)
{
    const int w = (area->width() - 15) / 2;
    const int h = (area->height() - 15) / 2;
    topLeft->setGeometry(5, 5, w, h);
    topRight->setGeometry(w + 10, 5, w, h);
    bottomLeft->setGeometry(5, h + 10, w, h);
    bottomRight->setGeometry(w + 10, h + 10, w, h);
}

} // namespace granary
