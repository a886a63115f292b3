/*
 * Lists the operators and lets the user modify or delete the selected one. Modifying copies the
 * row's cells into a dialog, which checks the new name and writes the change under the operator's
 * ID; deleting asks first and then relists. The key always comes from the ID column of the grid,
 * so the list statement, the column table and the column numbers have to agree.
 */
#include "OperatorEdit.h"

#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::admin {

namespace {

// The password column is never selected.
const QString kListSql = u"select 序号,姓名,权限,id from a_czyh order by id"_s;

// Column 0 of the grid is the narrow margin, so each selected field stands one further right than
// in the select: 姓名 is second there and in column 2 here. A change to the select moves these
// numbers too.
constexpr int kNameColumn = 2;
constexpr int kPermissionColumn = 3;
constexpr int kIdColumn = 4;

// Same order as the fields of kListSql, after the margin column.
constexpr GridColumn kColumns[] = {
    {u"", 5}, {u"序号", 60}, {u"姓名", 100}, {u"权限", 900}, {u"ID", 70},
};

} // namespace

// --- the modify dialog ---------------------------------------------------

Tfm_operatoredit_xg::Tfm_operatoredit_xg(QWidget *owner, db::Query &query)
    : ChangeDialog(owner, query,
                   Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"fm_operatoredit_xg"_s);
    setWindowTitle(u"修改操作员信息"_s);
    setFixedSize(840, 380);

    BuildOperatorFields(*this, this);
    bt_xg = Make<QPushButton>(this, u"bt_xg"_s, {640, 320, 74, 25}, u"保存"_s);
    bt_qx = Make<QPushButton>(this, u"bt_qx"_s, {720, 320, 73, 25}, u"关闭"_s);
    // Comes after the fixed size, from which the centre is worked out.
    NoDefaultAndCentred({bt_xg, bt_qx});

    connectGuarded(bt_xg, &QPushButton::clicked, this, &Tfm_operatoredit_xg::bt_xgClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &Tfm_operatoredit_xg::bt_qxClick);
}

void Tfm_operatoredit_xg::FormCreate()
{
    // An unreadable key file throws from here; the caller catches it and gives up the change.
    SetPermissionItems(chbx_qx, ReadPermissionKeys());
}

void Tfm_operatoredit_xg::bt_xgClick()
{
    // Stored without blanks at either end, as the login takes them.
    const QString name = TrimControl(et_xm->text());
    const bool passwordTyped = !et_pw->text().isEmpty();
    const QString password = TrimControl(et_pw->text());
    const QString permissions = TickedPermissionText(chbx_qx);
    const QVariant key = operatorKey.param();

    // The operator's own row is left out, so saving with the name unchanged is no clash: for ID 7
    // only a row with another ID and that name counts.
    RunSql(pQuery, u"select ID from a_czyh where 姓名=? and ID<>?"_s, {name, key}, true);
    if (!pQuery.eof()) {
        ShowMessageBox(u"你要修改的操作员的姓名已经存在，请重新修改操作员姓名！"_s, ui::kFlagsOk);
    } else if (passwordTyped) {
        RunSql(pQuery, u"update a_czyh set 姓名=?,权限=?,密码=? where ID=?"_s,
               {name, permissions, MakePasswordHash(password), key}, false);
        qCInfo(lcModule).noquote() << "操作员" << operatorKey.text() << "的姓名、权限和密码已修改";
    } else {
        // An empty password field keeps the stored password.
        RunSql(pQuery, u"update a_czyh set 姓名=?,权限=? where ID=?"_s, {name, permissions, key}, false);
        qCInfo(lcModule).noquote() << "操作员" << operatorKey.text() << "的姓名和权限已修改";
    }
    accept();
}

void Tfm_operatoredit_xg::bt_qxClick()
{
    reject();
}

// --- the list form -----------------------------------------------------

Tfm_operatoredit::Tfm_operatoredit() : EditListScreen(kColumns, u"fm_operatoredit"_s, u"修改操作员"_s, kListSql)
{
    g_ryxx = ListGrid(u"g_ryxx"_s);
    // The grid has to exist first, because stacking places it in the layout over the buttons.
    StackEditList(g_ryxx);
}

void Tfm_operatoredit::bt_xgClick()
{
    ChangeInDialog<Tfm_operatoredit_xg>([this](Tfm_operatoredit_xg &dialog, int row) {
        // Without its key list the dialog could only save an operator with no
        // permissions at all; the error is shown and the operator stays as is.
        if (!ui::guarded([&dialog] { dialog.FormCreate(); }))
            return false;
        // The password field is left empty, since the list does not hold the password; unless the
        // user types one, saving keeps the stored one.
        dialog.et_xm->setText(g_ryxx->cell(kNameColumn, row));
        // Ticks can only be set on items that exist, so this follows FormCreate, which creates
        // them unticked.
        TickGranted(dialog.chbx_qx, g_ryxx->cell(kPermissionColumn, row));
        // Both the name check and the update use this key, so it must be set before the user can
        // press save.
        dialog.operatorKey = tickets::RowKey::fromText(g_ryxx->cell(kIdColumn, row));
        return true;
    });
}

void Tfm_operatoredit::bt_scClick()
{
    // The key is read before the question, because after the deletion the grid is refilled and the
    // selected row may be another operator.
    const QString key = g_ryxx->cell(kIdColumn, g_ryxx->row());
    // The delete and the list select go out as one text, so the query ends up holding the
    // remaining operators for the grid. The test for an empty key comes last and decides only
    // about the log entry.
    if (ConfirmRunAndRelist(pQuery, g_ryxx, u"确实需要删除选中的人员信息吗？删除后不可撤销，请谨慎操作！"_s,
                            u"delete from a_czyh where ID=?;"_s + kListSql, {db::keyParam(key)})
        && !key.isEmpty())
        qCInfo(lcModule).noquote() << "操作员" << key << "已删除";
}

} // namespace granary::admin

GRANARY_FORM_VARIABLE_OF(granary::admin::Tfm_operatoredit_xg, fm_operatoredit_xg)
GRANARY_MODULE(granary::admin::Tfm_operatoredit, fm_operatoredit)
