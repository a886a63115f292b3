#include "SettleModes.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::admin {

namespace {
const QString kItem = u"结算方式"_s;
}

Tfm_settlemodes::Tfm_settlemodes()
{
    setObjectName(u"fm_settlemodes"_s);
    setWindowTitle(u"结算方式"_s);
    resize(835, 352);

    P = new QFrame(this);
    P->setObjectName(u"P"_s);
    P->setFrameShape(QFrame::StyledPanel);
    P->resize(656, 80);

    // Designed at 72 in a small font, the caption ends just before the box;
    // kept right-aligned there, a wider skin font does not run it under the box.
    lb_settlemodes = new QLabel(u"结算方式："_s, P);
    lb_settlemodes->setObjectName(u"lb_settlemodes"_s);
    lb_settlemodes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_settlemodes->setGeometry(8, 32, 116, 20);

    cb_settlemodes = Make<QComboBox>(P, u"cb_settlemodes"_s, {128, 32, 249, 20});
    cb_settlemodes->setEditable(true);
    // Typed text is stored as it stands; it never becomes an item of its own.
    cb_settlemodes->setInsertPolicy(QComboBox::NoInsert);
    cb_settlemodes->addItems({u"去尾法"_s, u"四舍五入法"_s});
    cb_settlemodes->setMaxVisibleItems(8);
    cb_settlemodes->setCurrentIndex(-1);

    bt_bc = Make<QPushButton>(P, u"bt_bc"_s, {462, 26, 74, 25}, u"保存"_s);
    bt_gb = Make<QPushButton>(P, u"bt_gb"_s, {550, 26, 73, 25}, u"关闭"_s);

    KeepCentred(P);

    connectGuarded(bt_bc, &QPushButton::clicked, this, &Tfm_settlemodes::bt_bcClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_settlemodes::bt_gbClick);
}

void Tfm_settlemodes::LoadOpeningData(int)
{
    RunSql(pQuery, u"select 内容 from a_zcxx where 项目=?"_s, {kItem}, true);
    cb_settlemodes->setEditText(pQuery.eof() ? QString() : pQuery.text(u"内容"_s));
}

void Tfm_settlemodes::bt_bcClick()
{
    RunSql(pQuery, u"update a_zcxx set 内容=? where 项目=?"_s, {cb_settlemodes->currentText(), kItem}, false);
    ShowMessageBox(u"结算方式设置成功！"_s, ui::kFlagsOk);
}

} // namespace granary::admin

GRANARY_MODULE(granary::admin::Tfm_settlemodes, fm_settlemodes)
