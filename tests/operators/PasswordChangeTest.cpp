/*
 * Drives the password change screen through its widgets and checks what it shows and what the
 * operator table holds afterwards. A test adds an operator row, opens the screen with that row's
 * ID as the one logged in, fills the two password fields and clicks bt_xg to change or bt_qx to
 * cancel. The outcome is read from the recorded dialog texts, from whether the host still has the
 * page, and from the stored password column. One test then starts the main window and the login
 * dialog on the same database and tries both passwords there.
 */
#include "OperatorFixture.h"
#include "ScreenTest.h"

#include "HostTestSupport.h"
#include "LoginDialog.h"
#include "MainWindow.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// The tests compare these texts whole, mostly against the full list of recorded dialogs, so a
// changed character or an extra dialog fails them.
const QString kChanged = u"密码修改成功！请记住你的新密码"_s;
const QString kWrongOld = u"你输入的旧密码不正确！请输入正确的旧密码再执行修改密码功能！"_s;
const QString kWrongLogin = u"对不起，您输入的用户名和密码不正确，请重新输入！"_s;

QLineEdit *edit(QWidget *form, const QString &name)
{
    return component<QLineEdit>(form, name);
}

} // namespace

class PasswordChangeTest : public ScreenTestBase<OperatorFixture> {
    Q_OBJECT

private:
    // Opens the screen for the operator as the one logged in.
    QWidget *openAs(const QString &id, QPointer<QWidget> *page = nullptr)
    {
        // The host page takes the operator's ID when it is built, so a new one must be in place
        // before the screen opens. The assignment also destroys the host of an earlier call, and a
        // form obtained from that one must not be used again.
        f->host = std::make_unique<TestHostPage>(f->connection(), id.toInt());
        f->host->window()->resize(1320, 620);
        return f->open(u"czygl"_s, u"passwordchange"_s, u"passwordchangefrm"_s, page);
    }

    QString storedPassword(const QString &id) { return f->operatorRow(id).value(1); }

private Q_SLOTS:
    // The host's main window opens the weighbridge port; there is none here.
    void initTestCase() { qputenv("GRANARY_COM3", "/nonexistent/granary-test-tty"); }

    void showsTheOperatorsName()
    {
        const QString id = f->addOperator(u"吴一"_s, MakePasswordHash(u"old"_s), u"★"_s);
        QWidget *form = openAs(id);
        QVERIFY(form);
        QCOMPARE(edit(form, u"et_user"_s)->text(), u"吴一"_s);
        QVERIFY(edit(form, u"et_user"_s)->isReadOnly());
        for (const QString &name : {u"et_oldpswd"_s, u"et_newpswd"_s}) {
            QCOMPARE(edit(form, name)->echoMode(), QLineEdit::Password);
            // The limit counts characters, not bytes, so twenty Chinese characters still fit.
            QCOMPARE(edit(form, name)->maxLength(), 20);
        }
    }

    void wrongOldPasswordClearsBothAndStays()
    {
        const QString id = f->addOperator(u"吴一"_s, MakePasswordHash(u"old"_s), u"★"_s);
        // Comparing the stored text itself shows a rewrite of the column that a login check with
        // the old password could miss.
        const QString before = storedPassword(id);
        QPointer<QWidget> page;
        QWidget *form = openAs(id, &page);
        QVERIFY(form);
        retype(form, u"et_oldpswd"_s, u"olt"_s);
        retype(form, u"et_newpswd"_s, u"neu"_s);
        ScreenFixture::click(form, u"bt_xg"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kWrongOld});
        QCOMPARE(edit(form, u"et_oldpswd"_s)->text(), QString());
        QCOMPARE(edit(form, u"et_newpswd"_s)->text(), QString());
        QVERIFY(f->host->hasPage(page));
        QCOMPARE(storedPassword(id), before);
    }

    // typedOld and typedNew go into the fields as they stand; newLogin is what must match
    // afterwards. With "  old " and " neu  " typed, "neu" has to match, so the blanks must not
    // become part of the password. An empty new password is accepted too.
    void rightOldPasswordChangesIt_data()
    {
        QTest::addColumn<bool>("storedPlain");
        QTest::addColumn<QString>("typedOld");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("newLogin");

        QTest::newRow("hashed") << false << u"old"_s << u"neu"_s << u"neu"_s;
        QTest::newRow("blanks around both") << false << u"  old "_s << u" neu  "_s << u"neu"_s;
        QTest::newRow("stored plain, replaced by a hash") << true << u"old"_s << u"neu"_s << u"neu"_s;
        QTest::newRow("empty new password") << false << u"old"_s << QString() << QString();
    }

    void rightOldPasswordChangesIt()
    {
        QFETCH(bool, storedPlain);
        QFETCH(QString, typedOld);
        QFETCH(QString, typedNew);
        QFETCH(QString, newLogin);
        const QString id = f->addOperator(u"吴一"_s, storedPlain ? u"old"_s : MakePasswordHash(u"old"_s), u"★"_s);
        // A second operator as a witness: an update that is not limited to the one ID would change
        // this row as well.
        const QString otherId = f->idOf(u"admin"_s);
        const QString otherBefore = storedPassword(otherId);
        QPointer<QWidget> page;
        QWidget *form = openAs(id, &page);
        QVERIFY(form);
        retype(form, u"et_oldpswd"_s, typedOld);
        retype(form, u"et_newpswd"_s, typedNew);
        ScreenFixture::click(form, u"bt_xg"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kChanged});
        QVERIFY(!f->host->hasPage(page));
        // The login accepts the new password, refuses the old one, and finds
        // nothing left to re-store.
        const QString stored = storedPassword(id);
        const PasswordCheck check = CheckPasswordHash(TrimControl(newLogin), stored);
        QVERIFY(check.matches);
        QVERIFY(!check.needsRestore);
        QVERIFY(!logsIn(u"old"_s, stored));
        QCOMPARE(storedPassword(otherId), otherBefore);
    }

    void hostLoginTakesTheNewPassword_data()
    {
        QTest::addColumn<bool>("storedPlain");
        QTest::newRow("hashed before") << false;
        QTest::newRow("plain before") << true;
    }

    // Changes the password on the screen, then logs in through the host's own dialog, first with
    // the old password and then with the new one. The Chinese characters in the new password make
    // both sides agree on how text becomes bytes.
    void hostLoginTakesTheNewPassword()
    {
        QFETCH(bool, storedPlain);
        const QString id =
            f->addOperator(u"吴一"_s, storedPlain ? u"old"_s : MakePasswordHash(u"old"_s), u"★发号定价★"_s);
        QWidget *form = openAs(id);
        QVERIFY(form);
        retype(form, u"et_oldpswd"_s, u"old"_s);
        retype(form, u"et_newpswd"_s, u"麦子2025"_s);
        ScreenFixture::click(form, u"bt_xg"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{kChanged});

        // The next start of the host, on the same database.
        writeStoredConnection(f->programFolder, f->database.settings());
        // Hint is already Connected when the constructor returns, so the stored connection has to
        // be written before this line.
        host::Tfm_main main(host::HostOptions{f->database.settings().database});
        QCOMPARE(main.Hint, host::startup::Connected);
        // Declared after main, so it is destroyed before the window it works on.
        host::Tfrm_dl login(main);
        login.show();
        // Drops kChanged and anything shown during the start, so that the next comparison sees the
        // login's dialogs alone.
        f->dialogs.clear();

        // Sets both fields on each attempt, so the second one does not depend on what a refusal
        // leaves in them.
        const auto logIn = [&](const QString &password) {
            login.et_yhm->setEditText(u"吴一"_s);
            login.et_pw->setText(password);
            login.bt_dl->click();
        };
        logIn(u"old"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{kWrongLogin});
        QCOMPARE(main.Hint, host::startup::Connected);
        QVERIFY(login.isVisible());

        f->dialogs.clear();
        logIn(u"麦子2025"_s);
        QCOMPARE(f->dialogs.texts(), QStringList());
        QCOMPARE(main.Hint, host::startup::AppRun);
        QCOMPARE(main.Tag, id.toInt());
        QCOMPARE(main.et_qx->text(), u"★发号定价★"_s);
    }

    void operatorDeletedMeanwhile()
    {
        const QString id = f->addOperator(u"吴一"_s, MakePasswordHash(u"old"_s), u"★"_s);
        QPointer<QWidget> page;
        QWidget *form = openAs(id, &page);
        QVERIFY(form);
        // Deleted after the screen has opened, so the click finds no row. The answer is the one
        // for a wrong old password, and the select below shows that the row was not created again.
        f->execute(u"delete from a_czyh where ID=?"_s, {id.toInt()});
        retype(form, u"et_oldpswd"_s, u"old"_s);
        retype(form, u"et_newpswd"_s, u"neu"_s);
        ScreenFixture::click(form, u"bt_xg"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kWrongOld});
        QVERIFY(f->host->hasPage(page));
        QCOMPARE(f->select(u"select ID from a_czyh where ID=?"_s, {id.toInt()}), QList<QStringList>());

        // Opened again, the name stays empty and no attempt gets through.
        ScreenFixture::click(form, u"bt_qx"_s);
        form = openAs(id);
        QVERIFY(form);
        QCOMPARE(edit(form, u"et_user"_s)->text(), QString());
        // Nothing is typed this time: a missing row must not pass for an empty stored password
        // that an empty entry would match.
        ScreenFixture::click(form, u"bt_xg"_s);
        // The text of the first attempt is still in the list, hence the last one only.
        QCOMPARE(f->dialogs.lastText(), kWrongOld);
    }

    void cancelChangesNothing()
    {
        const QString id = f->addOperator(u"吴一"_s, MakePasswordHash(u"old"_s), u"★"_s);
        const QString before = storedPassword(id);
        QPointer<QWidget> page;
        QWidget *form = openAs(id, &page);
        QVERIFY(form);
        // Valid entries, so that the button alone decides that nothing is stored.
        retype(form, u"et_oldpswd"_s, u"old"_s);
        retype(form, u"et_newpswd"_s, u"neu"_s);
        ScreenFixture::click(form, u"bt_qx"_s);
        QVERIFY(!f->host->hasPage(page));
        QCOMPARE(f->dialogs.messages().size(), 0);
        QCOMPARE(storedPassword(id), before);
    }
};

QTEST_MAIN(PasswordChangeTest)
#include "PasswordChangeTest.moc"
