/*
 * A screen that adds one operator from a name, a password and ticked permissions. The controls are
 * built on a panel of fixed size that stays centred, the permission list is filled in FormCreate,
 * and the add button checks the name before it inserts.
 */
#include "OperatorAdd.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::admin {

Tfm_operatoradd::Tfm_operatoradd()
{
    setObjectName(u"fm_operatoradd"_s);
    setWindowTitle(u"新增操作员"_s);
    resize(957, 414);

    p_a = new QFrame(this);
    p_a->setObjectName(u"p_a"_s);
    p_a->resize(829, 377);
    BuildOperatorFields(*this, p_a);

    bt_xg = Make<QPushButton>(p_a, u"bt_xg"_s, {640, 320, 74, 25}, u"新增"_s);
    bt_qx = Make<QPushButton>(p_a, u"bt_qx"_s, {720, 320, 73, 25}, u"关闭"_s);

    // The panel has its size by now, which the first centring needs.
    KeepCentred(p_a);

    connectGuarded(bt_xg, &QPushButton::clicked, this, &Tfm_operatoradd::bt_xgClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &Tfm_operatoradd::bt_qxClick);
}

void Tfm_operatoradd::FormCreate()
{
    ModuleForm::FormCreate();
    // ReadPermissionKeys throws when the key file cannot be read; the check-list then stays empty.
    SetPermissionItems(chbx_qx, ReadPermissionKeys());
}

void Tfm_operatoradd::bt_xgClick()
{
    // The login takes name and password without blanks at either end, so
    // they are stored that way: a blank typed before them would otherwise
    // make an account that can never log in.
    const QString name = TrimControl(et_xm->text());
    const QString password = TrimControl(et_pw->text());
    const QString permissions = TickedPermissionText(chbx_qx);

    // The trimmed name is looked up, the same form that is stored, so blanks at the ends cannot
    // make a second entry of one name.
    RunSql(pQuery, u"select ID from a_czyh where 姓名=?"_s, {name}, true);
    if (pQuery.eof()) {
        // The table receives a hash of the password, not the typed text.
        RunSql(pQuery, u"insert into a_czyh (姓名,密码,权限) values (?,?,?)"_s,
               {name, MakePasswordHash(password), permissions}, false);
    } else {
        ShowMessageBox(u"你要增加的操作员已经存在，请新增另外的操作员！"_s, ui::kFlagsOk);
    }

    // The fields are emptied after a refused name too, ready for the next entry.
    UntickAll(chbx_qx);
    et_xm->clear();
    et_pw->clear();
}

void Tfm_operatoradd::bt_qxClick()
{
    close();
}

} // namespace granary::admin

GRANARY_MODULE(granary::admin::Tfm_operatoradd, fm_operatoradd)
