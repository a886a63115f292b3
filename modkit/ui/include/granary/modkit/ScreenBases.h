#pragma once

#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/ScreenParts.h"

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class QFrame;
class QPushButton;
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
    // A list screen of the usual design size, 957 × 414, named formName and
    // titled caption.
    ListScreen(std::span<const GridColumn> columns, const QString &formName, const QString &caption);

    // The screen's list grid on the form: objectName, rows 20 pixels high.
    ui::StringGrid *ListGrid(const QString &objectName);

    // The end of the screen's construction, once the panel holds its
    // buttons: stacks grid over panel and places the buttons now and on
    // each resize of the panel.
    void StackList(ui::StringGrid *grid, QWidget *panel);

    // Places the panel's buttons.
    virtual void p_aResize() = 0;

    void FormCreate() override;

    // The grid StackList stacked.
    ui::StringGrid *Grid() const { return m_grid; }

private:
    std::span<const GridColumn> m_columns;
    ui::StringGrid *m_grid = nullptr;
};

// A list screen whose bottom panel p_a, 78 pixels high, holds a row of
// buttons: 刷新 (bt_sx), the screen's actions and 关闭 (bt_gb), 80 pixels
// apart at the panel's top 32, 关闭 140 pixels from its right edge.
class ButtonListScreen : public ListScreen {
    Q_OBJECT
public:
    // Reads the list again.
    virtual void bt_sxClick() = 0;

    QFrame *p_a = nullptr;
    QPushButton *bt_sx = nullptr;
    QPushButton *bt_gb = nullptr;

protected:
    using ListScreen::ListScreen;

    // An action's button: where the screen keeps it, its name and caption.
    struct ListAction {
        QPushButton **button;
        QString objectName;
        QString caption;
    };

    // Makes p_a, for a screen that puts more on it than its buttons.
    QFrame *MakeListPanel();
    // The end of the construction: makes p_a unless made already, then the
    // buttons 刷新, one per action and 关闭, 74 pixels wide (关闭 73),
    // connects 刷新 and 关闭, and stacks grid over p_a. The screen connects
    // its actions.
    void StackButtonList(ui::StringGrid *grid, std::initializer_list<ListAction> actions);

    void p_aResize() override;

private:
    std::vector<QWidget *> m_row; // 刷新 to 关闭
};

// A list screen whose rows are changed in a dialog (修改, bt_xg) or deleted
// (删除, bt_sc); the list is what listSql selects, read at the opening and
// on 刷新.
class EditListScreen : public ButtonListScreen {
    Q_OBJECT
public:
    void bt_sxClick() override;
    virtual void bt_xgClick() = 0;
    virtual void bt_scClick() = 0;

    QPushButton *bt_xg = nullptr;
    QPushButton *bt_sc = nullptr;

protected:
    EditListScreen(std::span<const GridColumn> columns, const QString &formName, const QString &caption,
                   const QString &listSql);

    // The end of the construction, once grid is made.
    void StackEditList(ui::StringGrid *grid);

    void LoadOpeningData(int operatorId) override;

    // The change step: a Dialog made on the screen's query, wearing the
    // screen's skin (a dialog has no skin file of its own); prepare fills it
    // from the grid's row shown selected and says whether to show it. The
    // list is read again once the dialog has closed.
    template <class Dialog, class Prepare>
    void ChangeInDialog(Prepare prepare)
    {
        auto dialog = std::make_unique<Dialog>(this, pQuery);
        WearSkin(dialog.get());
        if (!prepare(*dialog, Grid()->row()))
            return;
        dialog->exec();
        dialog.reset();
        bt_sxClick();
    }

private:
    void WearSkin(QWidget *dialog);

    QString m_listSql;
};

// The dialog in which an EditListScreen changes one row: it runs its
// statements on the list form's query.
class ChangeDialog : public QDialog {
    Q_OBJECT
protected:
    ChangeDialog(QWidget *owner, db::Query &query, Qt::WindowFlags flags);

    // The end of the construction: Enter in an input presses none of the
    // dialog's buttons (only a click closes it), and the dialog stands in
    // the middle of the screen.
    void NoDefaultAndCentred(std::initializer_list<QPushButton *> buttons);

    db::Query &pQuery;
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
