/*
 * Base classes that carry the common build-up of list screens, change dialogs and centred screens.
 * A list screen makes its grid, stacks it over a button panel while it is being constructed, and
 * gets its column layout later in FormCreate. An edit list adds its two action buttons and fills
 * the grid by running one list statement, both on opening and on refresh. The centred screen moves
 * one remembered panel whenever the form changes size.
 */
#include "granary/modkit/ScreenBases.h"

#include "granary/modkit/Subsoft.h"
#include "granary/ui/StringGrid.h"

#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace granary {

ListScreen::ListScreen(std::span<const GridColumn> columns) : m_columns(columns) {}

ListScreen::ListScreen(std::span<const GridColumn> columns, const QString &formName, const QString &caption)
    : m_columns(columns)
{
    setObjectName(formName);
    setWindowTitle(caption);
    resize(957, 414);
}

ui::StringGrid *ListScreen::ListGrid(const QString &objectName)
{
    auto *grid = new ui::StringGrid(this);
    grid->setObjectName(objectName);
    grid->setDefaultRowHeight(20);
    return grid;
}

void ListScreen::StackList(ui::StringGrid *grid, QWidget *panel)
{
    // FormCreate reads m_grid, so a screen has to be stacked before FormCreate runs.
    m_grid = grid;
    OnResize(panel, [this] { p_aResize(); });
    // The watcher reacts only to later resizes; this call gives the buttons their first positions.
    p_aResize();
    StackGridOverPanel(this, grid, panel);
}

void ListScreen::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(m_grid, m_columns);
}

QFrame *ButtonListScreen::MakeListPanel()
{
    p_a = BottomPanel(this, u"p_a"_s, 78);
    return p_a;
}

void ButtonListScreen::StackButtonList(ui::StringGrid *grid, std::initializer_list<ListAction> actions)
{
    // A screen that needs the panel earlier calls MakeListPanel itself, and that panel is then
    // used instead of a second one.
    if (!p_a)
        MakeListPanel();
    bt_sx = PanelButton(p_a, u"bt_sx"_s, u"刷新"_s, 74);
    m_row = {bt_sx};
    // The order of m_row is the order from left to right: refresh, the actions as listed, close.
    // The row must be complete before StackList, which places the buttons at once.
    for (const ListAction &action : actions) {
        *action.button = PanelButton(p_a, action.objectName, action.caption, 74);
        m_row.push_back(*action.button);
    }
    bt_gb = PanelButton(p_a, u"bt_gb"_s, u"关闭"_s, 73);
    m_row.push_back(bt_gb);
    StackList(grid, p_a);

    connectGuarded(bt_sx, &QPushButton::clicked, this, &ButtonListScreen::bt_sxClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &ButtonListScreen::bt_gbClick);
}

void ButtonListScreen::p_aResize()
{
    PlaceButtonsFromRight(p_a, m_row, 32);
}

EditListScreen::EditListScreen(std::span<const GridColumn> columns, const QString &formName, const QString &caption,
                               const QString &listSql)
    : ButtonListScreen(columns, formName, caption), m_listSql(listSql)
{
}

void EditListScreen::StackEditList(ui::StringGrid *grid)
{
    StackButtonList(grid, {{&bt_xg, u"bt_xg"_s, u"修改"_s}, {&bt_sc, u"bt_sc"_s, u"删除"_s}});
    connectGuarded(bt_xg, &QPushButton::clicked, this, &EditListScreen::bt_xgClick);
    connectGuarded(bt_sc, &QPushButton::clicked, this, &EditListScreen::bt_scClick);
}

void EditListScreen::LoadOpeningData(int)
{
    bt_sxClick();
}

void EditListScreen::bt_sxClick()
{
    RunSql(pQuery, m_listSql, {}, true);
    FillListGrid(pQuery, Grid());
}

void EditListScreen::WearSkin(QWidget *dialog)
{
    // With no skin loaded the dialog keeps the look it has.
    if (!sDt.styleSheet().isEmpty())
        sDt.applyTo(dialog);
}

ChangeDialog::ChangeDialog(QWidget *owner, db::Query &query, Qt::WindowFlags flags)
    : QDialog(owner, flags), pQuery(query)
{
}

void ChangeDialog::NoDefaultAndCentred(std::initializer_list<QPushButton *> buttons)
{
    for (QPushButton *button : buttons) {
        // Push buttons in a QDialog are auto-default from the start, so Enter in an edit would
        // press one of them.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The dialog needs its final size by now. At 840 by 380 on a free area of 1920 by 1040 from
    // the origin, the centres are (959,519) and (419,189), so it moves to (540,330).
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

void CentredScreen::KeepCentred(QWidget *panel)
{
    m_centred = panel;
    FormResize();
}

void CentredScreen::FormResize()
{
    // A resize can arrive before KeepCentred has named a panel.
    if (m_centred)
        CentreInParent(m_centred);
}

void CentredScreen::resizeEvent(QResizeEvent *event)
{
    ModuleForm::resizeEvent(event);
    FormResize();
}

} // namespace granary
