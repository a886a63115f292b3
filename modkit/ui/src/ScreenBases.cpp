#include "granary/modkit/ScreenBases.h"

#include "granary/ui/StringGrid.h"

#include <QResizeEvent>

namespace granary {

ListScreen::ListScreen(std::span<const GridColumn> columns) : m_columns(columns) {}

ui::StringGrid *ListScreen::ListGrid(const QString &objectName)
{
    auto *grid = new ui::StringGrid(this);
    grid->setObjectName(objectName);
    grid->setDefaultRowHeight(20);
    return grid;
}

void ListScreen::StackList(ui::StringGrid *grid, QWidget *panel)
{
    m_grid = grid;
    OnResize(panel, [this] { p_aResize(); });
    p_aResize();
    StackGridOverPanel(this, grid, panel);
}

void ListScreen::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(m_grid, m_columns);
}

void CentredScreen::KeepCentred(QWidget *panel)
{
    m_centred = panel;
    FormResize();
}

void CentredScreen::FormResize()
{
    if (m_centred)
        CentreInParent(m_centred);
}

void CentredScreen::resizeEvent(QResizeEvent *event)
{
    ModuleForm::resizeEvent(event);
    FormResize();
}

} // namespace granary
