/*
 * Replaces an operator's password once the old one has been confirmed. Opening the screen shows
 * the name stored under the ID in Tag; the change button reads the stored hash for that same ID,
 * compares the typed old password with it, and writes a new hash only on a match. These statements
 * share pQuery, so a result has to be used before the next RunSql. Success and cancel close the
 * screen, while a failed check leaves it open with both password boxes emptied.
 */
#include "PasswordChange.h"

#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::admin {

namespace {

QLineEdit *Edit(QWidget *parent, const QString &objectName, int left, int top, int height)
{
    auto *edit = Make<QLineEdit>(parent, objectName, {left, top, 247, height});
    // The skin's line is taller than these edits; held at the bottom, the
    // line gives up its empty top instead of the descenders.
    edit->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return edit;
}

// The limit of 20 counts characters as typed, before bt_xgClick trims them.
QLineEdit *PasswordEdit(QWidget *parent, const QString &objectName, int top)
{
    QLineEdit *edit = Edit(parent, objectName, 184, top, 21);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(20);
    return edit;
}

} // namespace

Tpasswordchangefrm::Tpasswordchangefrm()
{
    setObjectName(u"passwordchangefrm"_s);
    setWindowTitle(u"修改密码"_s);
    resize(656, 352);

    P = new QFrame(this);
    P->setObjectName(u"P"_s);
    P->setFrameShape(QFrame::StyledPanel);
    P->resize(561, 273);

    et_user = Edit(P, u"et_user"_s, 184, 49, 20);
    et_user->setReadOnly(true);
    // A caption takes its place from its edit, so the edit has to be created first.
    lb_user = CaptionBeside(P, u"lb_user"_s, u"用户名："_s, 122, et_user);
    et_oldpswd = PasswordEdit(P, u"et_oldpswd"_s, 85);
    lb_oldpswd = CaptionBeside(P, u"lb_oldpswd"_s, u"旧密码："_s, 122, et_oldpswd);

    bv_line = new QFrame(P);
    bv_line->setObjectName(u"bv_line"_s);
    bv_line->setFrameShape(QFrame::HLine);
    bv_line->setFrameShadow(QFrame::Sunken);
    bv_line->setGeometry(122, 123, 309, 2);

    et_newpswd = PasswordEdit(P, u"et_newpswd"_s, 141);
    lb_newpswd = CaptionBeside(P, u"lb_newpswd"_s, u"新密码："_s, 122, et_newpswd);

    bt_xg = Make<QPushButton>(P, u"bt_xg"_s, {270, 186, 74, 25}, u"修改"_s);
    bt_qx = Make<QPushButton>(P, u"bt_qx"_s, {358, 186, 73, 25}, u"取消"_s);

    KeepCentred(P);

    connectGuarded(bt_xg, &QPushButton::clicked, this, &Tpasswordchangefrm::bt_xgClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &Tpasswordchangefrm::bt_qxClick);
}

void Tpasswordchangefrm::LoadOpeningData(int)
{
    // The argument is ignored: Tag decides whose name is shown, as it decides whose password is
    // changed. Without a matching row the name stays empty.
    RunSql(pQuery, u"select 姓名 from a_czyh where ID=?"_s, {Tag}, true);
    et_user->setText(pQuery.eof() ? QString() : pQuery.text(u"姓名"_s));
}

void Tpasswordchangefrm::bt_xgClick()
{
    const QString oldPassword = TrimControl(et_oldpswd->text());
    const QString newPassword = TrimControl(et_newpswd->text());

    RunSql(pQuery, u"select 密码 from a_czyh where ID=?"_s, {Tag}, true);
    // The end test comes first because without a row there is no 密码 to compare; a missing operator
    // gets the same message as a wrong password.
    if (!pQuery.eof() && CheckPasswordHash(oldPassword, pQuery.text(u"密码"_s)).matches) {
        // Running the update on pQuery gives up the row just read, which is possible because the
        // comparison is already done.
        RunSql(pQuery, u"update a_czyh set 密码=? where ID=?"_s, {MakePasswordHash(newPassword), Tag}, false);
        qCInfo(lcModule) << "操作员" << Tag << "已修改自己的密码";
        ShowMessageBox(u"密码修改成功！请记住你的新密码"_s, ui::kFlagsOk);
        close();
        return;
    }
    qCInfo(lcModule) << "操作员" << Tag << "修改密码时输入的旧密码不正确";
    ShowMessageBox(u"你输入的旧密码不正确！请输入正确的旧密码再执行修改密码功能！"_s, ui::kFlagsOk);
    et_oldpswd->clear();
    et_newpswd->clear();
}

void Tpasswordchangefrm::bt_qxClick()
{
    close();
}

} // namespace granary::admin

GRANARY_MODULE(granary::admin::Tpasswordchangefrm, passwordchangefrm)
