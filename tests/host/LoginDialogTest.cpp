// The login dialog against a real database of the engine under test: the
// name list, the check with its trimming rules, plain passwords re-stored
// hashed, and what a login hands to the main window.

#include "LoginDialog.h"
#include "HostTestSupport.h"
#include "MainWindow.h"

#include "TestDatabase.h"
#include "TestDialogs.h"
#include "TestProgramFolder.h"

#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Log.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::host;
using namespace granary::test;

namespace {

// The full text is compared, so a refusal can be told from a database error or another message.
const QString kWrongLogin = u"对不起，您输入的用户名和密码不正确，请重新输入！"_s;

// One stored operator: "hash:" in front of the password stores it as a
// PasswordHash, otherwise it is stored as plain text as older builds did.
struct Operator {
    QString name;
    QString password;
    QString permissions;
};

// A program folder with a stored connection, a database with the operators
// of a case, and the main window connected to it.
class LoginFixture {
public:
    // The order matters: settings and operators must be in place before the main window is built,
    // because the window connects while it is constructed. The tests find Hint at Connected
    // straight afterwards.
    explicit LoginFixture(const QList<Operator> &operators)
    {
        writeStoredConnection(folder, database.settings());
        // Empties the table first, so the rows are exactly those of the case and idOf() can count
        // from 0.
        exec(database.connection(), u"delete from a_czyh"_s);
        for (const Operator &op : operators) {
            // mid(5) cuts off the five characters "hash:", so "hash:pw" is stored as the hash of
            // "pw". An operator without the prefix keeps the password as written, blanks included.
            const QString stored =
                op.password.startsWith(u"hash:"_s) ? MakePasswordHash(op.password.mid(5)) : op.password;
            exec(database.connection(), u"insert into a_czyh (姓名,密码,权限) values (?,?,?)"_s,
                 {op.name, stored, op.permissions});
        }
        main = std::make_unique<Tfm_main>(HostOptions{database.settings().database});
    }

    // The a_czyh row of the n-th operator inserted (0-based): ID and 密码.
    int idOf(int n) { return rows(database.connection(), u"select ID from a_czyh order by ID"_s).at(n).at(0).toInt(); }
    // Reads the column straight from the database, past the dialog, to show what is really stored.
    QString storedPasswordOf(int id)
    {
        return rows(database.connection(), u"select 密码 from a_czyh where ID="_s + QString::number(id)).at(0).at(0);
    }

    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    // Declared last, so it is destroyed first, while the database and the folder it was built on
    // still exist.
    std::unique_ptr<Tfm_main> main;
};

// Sets the texts directly and sends no key events, so nothing is submitted until the caller clicks
// a button.
void typeLogin(Tfrm_dl &dialog, const QString &name, const QString &password)
{
    dialog.et_yhm->setEditText(name);
    dialog.et_pw->setText(password);
}

} // namespace

class LoginDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsEveryOperatorByName();
    void login_data();
    void login();
    void plainPasswordIsStoredHashedAndStillLogsIn();
    void failedRestoreIsLoggedWithoutTheSecrets();
    void enterInTheNameGoesOnToThePassword();
    void cancelEndsTheRun();
    void failingNameListLeavesDialogUsable();
    void failingCheckHandsNothingOver();
};

void LoginDialogTest::initTestCase()
{
    // Set before the first main window is built, so that no window in these tests opens a real
    // serial port of the machine.
    qputenv("GRANARY_COM3", "/nonexistent/granary-test-tty");
}

void LoginDialogTest::listsEveryOperatorByName()
{
    // The names go in unsorted, so the alphabetical list expected below cannot come from the order
    // of insertion.
    LoginFixture fixture(
        {{u"zhao"_s, u"hash:1"_s, u"★"_s}, {u"admin"_s, u"hash:2"_s, u"★"_s}, {u"li"_s, u"hash:3"_s, u"★"_s}});
    QCOMPARE(fixture.main->Hint, startup::Connected);
    Tfrm_dl dialog(*fixture.main);

    QStringList names;
    for (int i = 0; i < dialog.et_yhm->count(); ++i)
        names.append(dialog.et_yhm->itemText(i));
    QCOMPARE(names, (QStringList{u"admin"_s, u"li"_s, u"zhao"_s}));
    QVERIFY(dialog.et_yhm->isEditable());
    // Although the list is filled, no name may be chosen beforehand; the operator has to type or
    // pick one.
    QVERIFY(dialog.et_yhm->currentText().isEmpty());
    QVERIFY(dialog.et_pw->text().isEmpty());
    QCOMPARE(dialog.et_pw->echoMode(), QLineEdit::Password);
    QVERIFY(fixture.responder.texts().isEmpty());
}

// expectedRow is the 0-based place in "operators", used both for the ID and for the permissions.
// shownName is the name the status bar must show.
void LoginDialogTest::login_data()
{
    QTest::addColumn<QList<Operator>>("operators");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<int>("expectedRow"); // -1: refused
    QTest::addColumn<QString>("shownName");

    const QList<Operator> one{{u"张三"_s, u"hash:麦子2024"_s, u"★发号定价★称量毛重★"_s}};
    QTest::newRow("hashed password") << one << u"张三"_s << u"麦子2024"_s << 0 << u"张三"_s;
    // Blanks around the typed name are dropped, a tab included, and the status bar shows the
    // trimmed name.
    QTest::newRow("name with blanks at both ends") << one << u"  张三 \t"_s << u"麦子2024"_s << 0 << u"张三"_s;
    QTest::newRow("password with blanks at both ends") << one << u"张三"_s << u" 麦子2024  "_s << 0 << u"张三"_s;
    QTest::newRow("wrong password") << one << u"张三"_s << u"麦子2025"_s << -1 << QString();
    QTest::newRow("unknown name") << one << u"李四"_s << u"麦子2024"_s << -1 << QString();
    // The typed name is the first character of the stored one, which a search by prefix would
    // wrongly accept.
    QTest::newRow("name must match whole") << one << u"张"_s << u"麦子2024"_s << -1 << QString();
    QTest::newRow("empty name and password, no such row") << one << QString() << QString() << -1 << QString();
    // An empty login is refused only for want of a matching row. Here the second operator has an
    // empty name and password, so row 1 is logged in with its own permissions.
    QTest::newRow("empty name and password, such a row")
        << QList<Operator>{{u"张三"_s, u"hash:x"_s, u"★"_s}, {QString(), QString(), u"★查阅截图★"_s}} << QString()
        << QString() << 1 << QString();
    // A plain password is compared without its trailing blank as well: "abc " in the table matches
    // a typed "abc".
    QTest::newRow("plain password stored with a trailing blank")
        << QList<Operator>{{u"王五"_s, u"abc "_s, u"★"_s}} << u"王五"_s << u"abc"_s << 0 << u"王五"_s;
    QTest::newRow("a name quote is plain data")
        << QList<Operator>{{u"o'neil"_s, u"hash:pw"_s, u"★"_s}} << u"o'neil"_s << u"pw"_s << 0 << u"o'neil"_s;
    QTest::newRow("an injected name matches nothing") << one << u"' or '1'='1"_s << u"麦子2024"_s << -1 << QString();

    // Names need not be unique. The password decides between the two rows, so the check may not
    // stop at the first row with the right name.
    const QList<Operator> twins{{u"李四"_s, u"hash:first"_s, u"★一★"_s}, {u"李四"_s, u"hash:second"_s, u"★二★"_s}};
    QTest::newRow("same name, first password") << twins << u"李四"_s << u"first"_s << 0 << u"李四"_s;
    QTest::newRow("same name, second password") << twins << u"李四"_s << u"second"_s << 1 << u"李四"_s;
}

void LoginDialogTest::login()
{
    QFETCH(QList<Operator>, operators);
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(int, expectedRow);
    QFETCH(QString, shownName);
    LoginFixture fixture(operators);
    Tfm_main &main = *fixture.main;
    QCOMPARE(main.Hint, startup::Connected);
    Tfrm_dl dialog(main);
    dialog.show();

    typeLogin(dialog, typedName, typedPassword);
    dialog.bt_dl->click();

    // A refusal gives one message, keeps the dialog open with both fields emptied, and leaves the
    // main window as it was before the login.
    if (expectedRow < 0) {
        QCOMPARE(fixture.responder.texts(), QStringList{kWrongLogin});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.et_yhm->currentText().isEmpty());
        QVERIFY(dialog.et_pw->text().isEmpty());
        QCOMPARE(main.Hint, startup::Connected);
        QCOMPARE(main.Tag, 0);
        QCOMPARE(main.et_qx->text(), u"0"_s);
        return;
    }
    QVERIFY2(fixture.responder.texts().isEmpty(), qPrintable(fixture.responder.texts().join(u" / ")));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(main.Hint, startup::AppRun);
    // The main window gets the database ID of the row, which need not equal its place in the list.
    QCOMPARE(main.Tag, fixture.idOf(expectedRow));
    // The ID must also be readable as a Qt property under the same name.
    QCOMPARE(main.property("Tag").toInt(), main.Tag);
    // The permission text is handed over unchanged, stars included.
    QCOMPARE(main.et_qx->text(), operators.at(expectedRow).permissions);
    QCOMPARE(main.p_zt_b->text(), u"登录用户："_s + shownName);
}

// As the operator types: Enter in the name moves on, Enter in the password
// logs in; a refused login starts again at the name.
void LoginDialogTest::enterInTheNameGoesOnToThePassword()
{
    LoginFixture fixture({{u"zhang"_s, u"hash:wheat2024"_s, u"★发号定价★"_s}});
    Tfrm_dl dialog(*fixture.main);
    dialog.show();
    // Without an active window no widget has the keyboard focus, and the focus checks below would
    // mean nothing.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.et_yhm->setFocus();

    QTest::keyClicks(dialog.et_yhm->lineEdit(), u"zhang"_s);
    // The key goes to whatever widget has the focus, as it would from a keyboard, and not to a
    // widget picked by the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(fixture.responder.texts().isEmpty());
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), dialog.et_pw);
    QCOMPARE(fixture.main->Hint, startup::Connected);

    QTest::keyClicks(dialog.et_pw, u"wrong"_s);
    QTest::keyClick(dialog.et_pw, Qt::Key_Return);
    QCOMPARE(fixture.responder.texts(), QStringList{kWrongLogin});
    QWidget *focused = QApplication::focusWidget();
    // For an editable combo box the focus may be reported on the box or on the line edit inside
    // it, so both are accepted.
    QVERIFY2(focused == dialog.et_yhm || dialog.et_yhm->isAncestorOf(focused),
             qPrintable(focused ? focused->objectName() : u"nothing"_s));
    // Whatever text stands in the name must be selected as a whole, so that typing replaces it.
    // With an empty name both sides are empty.
    QCOMPARE(dialog.et_yhm->lineEdit()->selectedText(), dialog.et_yhm->currentText());

    QTest::keyClicks(dialog.et_yhm->lineEdit(), u"zhang"_s);
    // Key_Enter is the key of the number pad and Key_Return the main one; both have to work.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    // Typed into the focused widget on purpose: the login succeeds only if Enter really moved the
    // focus to the password.
    QTest::keyClicks(QApplication::focusWidget(), u"wheat2024"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fixture.main->Hint, startup::AppRun);
    QCOMPARE(fixture.main->p_zt_b->text(), u"登录用户：zhang"_s);
}

void LoginDialogTest::plainPasswordIsStoredHashedAndStillLogsIn()
{
    LoginFixture fixture({{u"老职工"_s, u"old-secret"_s, u"★"_s}});
    const int id = fixture.idOf(0);
    {
        Tfrm_dl dialog(*fixture.main);
        typeLogin(dialog, u"老职工"_s, u"old-secret"_s);
        dialog.bt_dl->click();
        QCOMPARE(fixture.main->Hint, startup::AppRun);
    }
    const QString stored = fixture.storedPasswordOf(id);
    QVERIFY(stored != u"old-secret"_s);
    QVERIFY(!stored.contains(u"old-secret"_s));
    // The new value must match the old password and must no longer ask to be stored again.
    const PasswordCheck check = CheckPasswordHash(u"old-secret"_s, stored);
    QVERIFY(check.matches);
    QVERIFY(!check.needsRestore);

    // A second run logs in with the same password against the hash.
    Tfm_main second(HostOptions{fixture.database.settings().database});
    // A new main window stands for the next start of the program, so the login now runs against
    // the stored hash.
    Tfrm_dl dialog(second);
    typeLogin(dialog, u"老职工"_s, u"old-secret"_s);
    dialog.bt_dl->click();
    QCOMPARE(second.Hint, startup::AppRun);
    QCOMPARE(second.Tag, id);
    // A hash that needs no renewal stays as it is; the second login must not write a new one.
    QCOMPARE(fixture.storedPasswordOf(id), stored);
    QVERIFY(fixture.responder.texts().isEmpty());
}

// The re-store of a plain password fails (the table refuses every change and
// quotes the value it was given); the login goes on, and the log tells why in
// the host's category, with neither the password nor the bound hash.
void LoginDialogTest::failedRestoreIsLoggedWithoutTheSecrets()
{
    LoginFixture fixture({{u"老职工"_s, u"old-secret"_s, u"★"_s}});
    const int id = fixture.idOf(0);
    const bool postgres = fixture.database.engine() == db::Engine::PostgreSQL;
    QSqlQuery refuse(fixture.database.connection().database());
    // The PostgreSQL trigger puts the new password value into its error text, which tests the
    // masking in the log. The SQLite trigger raises a fixed text without the value.
    if (postgres) {
        QVERIFY(refuse.exec(u"create function refuse_change() returns trigger language plpgsql as "
                            u"$$ begin raise exception 'refused %', new.密码; end $$"_s));
        QVERIFY(refuse.exec(u"create trigger a_czyh_refuse before update on a_czyh for each row "
                            u"execute function refuse_change()"_s));
    } else {
        QVERIFY(refuse.exec(u"create trigger a_czyh_refuse before update on a_czyh "
                            u"begin select raise(abort, 'refused'); end"_s));
    }
    QTemporaryDir logFolder;
    // Sends the log to a folder of this test, so the file read below holds what is logged from
    // here on.
    InstallLogSink(logFolder.path());
    QCOMPARE(LogFilePath(), logFolder.filePath(u"granary.log"_s));
    {
        Tfrm_dl dialog(*fixture.main);
        typeLogin(dialog, u"老职工"_s, u"old-secret"_s);
        dialog.bt_dl->click();
        QCOMPARE(fixture.main->Hint, startup::AppRun);
        // A failed re-store must not cost the operator the login.
        QCOMPARE(fixture.main->Tag, id);
    }
    QCOMPARE(fixture.storedPasswordOf(id), u"old-secret"_s);
    QVERIFY(fixture.responder.texts().isEmpty());

    QFile file(LogFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    const QString line = u" W host: 操作员 %1 的密码未能改存为散列形式："_s.arg(id);
    QVERIFY2(log.contains(line), qPrintable(log));
    // On PostgreSQL the quoted value has to show as "***", while the rest of the database's
    // message stays readable.
    QVERIFY2(log.contains(postgres ? u"refused ***"_s : u"refused"_s), qPrintable(log));
    QVERIFY(!log.contains(u"old-secret"_s));
    // "$argon2" is how an encoded Argon2 hash begins, so its absence shows that the hash was not
    // logged either.
    QVERIFY(!log.contains(u"$argon2"_s));
}

void LoginDialogTest::cancelEndsTheRun()
{
    LoginFixture fixture({{u"张三"_s, u"hash:pw"_s, u"★"_s}});
    Tfrm_dl dialog(*fixture.main);
    dialog.show();
    // A valid name and password are typed in, so only the cancel button can be the reason that
    // nobody is logged in.
    typeLogin(dialog, u"张三"_s, u"pw"_s);
    dialog.bt_qx->click();
    QCOMPARE(fixture.main->Hint, startup::AppClose);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fixture.main->Tag, 0);
    QCOMPARE(fixture.main->et_qx->text(), u"0"_s);
}

void LoginDialogTest::failingNameListLeavesDialogUsable()
{
    LoginFixture fixture({});
    // Dropped after the main window connected but before the dialog exists, so the query that
    // fails is the one for the name list.
    exec(fixture.database.connection(), u"drop table a_czyh"_s);
    Tfrm_dl dialog(*fixture.main);
    QCOMPARE(fixture.responder.errors().size(), 1);
    QCOMPARE(dialog.et_yhm->count(), 0);
    QVERIFY(dialog.et_yhm->isEnabled());
    QVERIFY(dialog.et_yhm->isEditable());
}

void LoginDialogTest::failingCheckHandsNothingOver()
{
    LoginFixture fixture({{u"张三"_s, u"hash:pw"_s, u"★发号定价★"_s}});
    Tfrm_dl dialog(*fixture.main);
    dialog.show();
    // Here the dialog has already loaded its names, and only the check on the click fails. That is
    // reported as an error and not as a wrong password, and the main window keeps its state.
    exec(fixture.database.connection(), u"drop table a_czyh"_s);
    typeLogin(dialog, u"张三"_s, u"pw"_s);
    dialog.bt_dl->click();
    QCOMPARE(fixture.responder.errors().size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(fixture.main->Hint, startup::Connected);
    QCOMPARE(fixture.main->Tag, 0);
    QCOMPARE(fixture.main->et_qx->text(), u"0"_s);
}

QTEST_MAIN(LoginDialogTest)
#include "LoginDialogTest.moc"
