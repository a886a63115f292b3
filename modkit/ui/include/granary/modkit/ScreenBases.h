#pragma once

#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/ScreenParts.h"

#include <span>

class QResizeEvent;

namespace granary {

namespace ui {
class StringGrid;
}

// A list screen: its grid stacked over a bottom panel, the grid's columns
// set from a column table once the skin is on (FormCreate), and the panel's
// buttons placed by the screen's p_aResize whenever the panel changes size.
class ListScreen : public ModuleForm {
    Q_OBJECT
protected:
    explicit ListScreen(std::span<const GridColumn> columns);

    // The screen's list grid on the form: objectName, rows 20 pixels high.
    ui::StringGrid *ListGrid(const QString &objectName);

    // The end of the screen's construction, once the panel holds its
    // buttons: stacks grid over panel and places the buttons now and on
    // each resize of the panel.
    void StackList(ui::StringGrid *grid, QWidget *panel);

    // Places the panel's buttons.
    virtual void p_aResize() = 0;

    void FormCreate() override;

private:
    std::span<const GridColumn> m_columns;
    ui::StringGrid *m_grid = nullptr;
};

// A screen whose inputs sit on one panel kept in the middle of the form.
class CentredScreen : public ModuleForm {
    Q_OBJECT
protected:
    // Keeps panel in the middle from now on.
    void KeepCentred(QWidget *panel);
    void FormResize();

    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_centred = nullptr;
};

} // namespace granary
