/*
 * Checks an operator's name and password against table a_czyh and hands the result to the main
 * window. The constructor builds the form and lets FormCreate bind pQuery and fill the name list;
 * the login click then uses the same query. A match sets Hint to AppRun and passes on the
 * operator's ID, permissions and name. StartHost reads Hint after the dialog's exec() returns and
 * shows the main window only for AppRun.
 */
#include "LoginDialog.h"

#include "DialogFrame.h"
#include "Log.h"
#include "MainWindow.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Log.h"
#include "granary/ui/Dialogs.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace granary::host {

namespace {

// The matching row's values, copied out because the loop steps pQuery on once more after a match
// and the password update reuses it.
struct MatchedOperator {
    int id = 0;
    QString permissions;
    bool needsRestore = false;
};

} // namespace

Tfrm_dl::Tfrm_dl(Tfm_main &main) : QDialog(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frm_dl"));
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    dialogframe::makeBorderless(this, QStringLiteral("用户登录"));

    dialogframe::addFieldLabel(this, QStringLiteral("用户名："), 96);
    et_yhm = new QComboBox(this);
    et_yhm->setEditable(true);
    // Typed text is not added to the list, which keeps just the names read from the table.
    et_yhm->setInsertPolicy(QComboBox::NoInsert);
    et_yhm->completer()->setCompletionMode(QCompleter::InlineCompletion);
    dialogframe::placeField(et_yhm, QStringLiteral("et_yhm"), 96);
    dialogframe::addFieldLabel(this, QStringLiteral("密   码："), 134);
    et_pw = new QLineEdit(this);
    et_pw->setEchoMode(QLineEdit::Password);
    dialogframe::placeField(et_pw, QStringLiteral("et_pw"), 134);

    bt_dl = dialogframe::addButton(this, QStringLiteral("bt_dl"), QStringLiteral("登录"), 210, 180);
    bt_dl->setDefault(true);
    bt_qx = dialogframe::addButton(this, QStringLiteral("bt_qx"), QStringLiteral("取消"), 318, 180);
    connectGuarded(bt_dl, &QPushButton::clicked, this, &Tfrm_dl::bt_dlClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &Tfrm_dl::bt_qxClick);

    auto *note = new QLabel(QStringLiteral("说明：原始登录用户名：admin"), this);
    note->setObjectName(QStringLiteral("lb_sm"));
    note->setTextFormat(Qt::PlainText);
    note->setGeometry(210, 222, 260, 24);

    // Enter in the name goes on to the password instead of logging in
    // with an empty one.
    et_yhm->installEventFilter(this);
    et_yhm->lineEdit()->installEventFilter(this);

    main.bsdt.applyTo(this);
    // A failing name list still leaves the dialog usable: a name can be typed.
    ui::guarded([this] { FormCreate(); });
    // Adding items to an empty combo box selects the first one; clearing the index keeps that name
    // from standing there as if chosen.
    et_yhm->setCurrentIndex(-1);
    et_yhm->clearEditText();
}

void Tfrm_dl::FormCreate()
{
    // Bound before the select, so that the login click still has a connected query when reading
    // the names fails.
    pQuery.setConnection(&m_main.ado);
    RunSql(pQuery, QStringLiteral("select 姓名 from a_czyh order by 姓名"), {}, true);
    QStringList names;
    for (; !pQuery.eof(); pQuery.next())
        names.append(pQuery.text(QStringLiteral("姓名")));
    et_yhm->addItems(names);
}

void Tfrm_dl::bt_dlClick()
{
    const QString name = TrimControl(et_yhm->currentText());
    const QString password = TrimControl(et_pw->text());

    RunSql(pQuery, QStringLiteral("select ID,密码,权限 from a_czyh where 姓名=?"), {name}, true);
    std::optional<MatchedOperator> match;
    // Rows sharing a name are tried in turn until a password fits: if the first row's check fails
    // and the second's succeeds, the operator is logged in with the second row's ID and
    // permissions.
    for (; !pQuery.eof() && !match; pQuery.next()) {
        const PasswordCheck check = CheckPasswordHash(password, pQuery.text(QStringLiteral("密码")));
        if (check.matches)
            match = MatchedOperator{pQuery.asInteger(QStringLiteral("ID")), pQuery.text(QStringLiteral("权限")),
                                    check.needsRestore};
    }
    // An unknown name and a wrong password end here alike, with the dialog still open for another
    // try.
    if (!match) {
        ShowMessageBox(QStringLiteral("对不起，您输入的用户名和密码不正确，请重新输入！"), ui::kFlagsOk);
        et_yhm->setCurrentIndex(-1);
        et_yhm->clearEditText();
        et_pw->clear();
        // The operator types the name again from the start.
        et_yhm->setFocus();
        et_yhm->lineEdit()->selectAll();
        return;
    }
    if (match->needsRestore) {
        // An older row still holds its password in plain text; a failed
        // re-store leaves it for the next login and does not stop this one.
        const QString hash = MakePasswordHash(password);
        try {
            // Selected by ID, so that another operator of the same name keeps their own password.
            RunSql(pQuery, QStringLiteral("update a_czyh set 密码=? where ID=?"), {hash, match->id}, false);
        } catch (...) {
            qCWarning(lcHost).noquote() << "操作员" << match->id << "的密码未能改存为散列形式："
                                        << CaughtErrorText({password, hash});
        }
    }
    // This only asks the dialog to close; exec() returns after the handler has finished, so the
    // values set below are in place when StartHost looks at Hint.
    accept();
    m_main.Hint = startup::AppRun;
    m_main.Tag = match->id;
    m_main.et_qx->setText(match->permissions);
    m_main.p_zt_b->setText(QStringLiteral("登录用户：") + name);
}

// Escape rejects the dialog without coming through here and leaves Hint at Connected; StartHost
// ends the program in both cases.
void Tfrm_dl::bt_qxClick()
{
    m_main.Hint = startup::AppClose;
    reject();
}

bool Tfrm_dl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed here, otherwise it would go on to the dialog and press the
            // default button bt_dl. The password field has no such filter, so Enter there does log
            // in.
            et_pw->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_dl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    dialogframe::centreOnScreen(this);
}

} // namespace granary::host
