// The way from the start to the main window, on the engine under test:
// which dialog comes when, what the connection-settings dialog stores, and
// that no path but a login ever shows the main window.

#include "ConnectionDialog.h"
#include "HostStartup.h"
#include "HostTestSupport.h"
#include "LoginDialog.h"
#include "MainWindow.h"

#include "TestDatabase.h"
#include "TestDialogs.h"
#include "TestProgramFolder.h"

#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/IniFile.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::host;
using namespace granary::test;

namespace {

// Compared as complete entries of the responder's list, so a changed character in the notices the
// program shows fails these tests. The order counts too: a corrected set-up must give the failure
// notice first and this one second.
const QString kSuccessNotice = QStringLiteral("正确设置服务器链接信息，可以正常登录系统！");
const QString kFailureNotice = QStringLiteral("未能正确连接服务器，请重新设置登录信息！");

// What the start-up showed, recorded by the hooks; the checks come after
// StartHost has returned, so a failed check never leaves a modal dialog open.
struct Observed {
    // Borrowed, not owned. The hooks use it while the window exists; once StartHost has returned
    // null it is only tested for being set, never followed.
    Tfm_main *main = nullptr;
    // Empty until the window-created hook has run. It lives here rather than in the hook so that
    // the count can still be read after StartHost has returned.
    std::unique_ptr<ShowCounter> mainShows;
    // A copy of the window's Hint taken at creation, since later steps of the start-up change it.
    // It stays empty if creation stops before a connection state is set, as without the skin file.
    QString stateAfterCreation;
    QString scalePanelAfterCreation;
    QString readingAfterCreation;
    int settingsDialogs = 0;
    int loginDialogs = 0;
    // Stays empty when no login dialog appears, so it only means something together with a
    // loginDialogs count of 1.
    QString stateAfterLogin;
};

// Only fills the three fields. The caller presses the button itself, so it can look at the dialog
// or the files before and after the click.
void typeConnection(Tfrm_xtsz &dialog, const QString &server, const QString &user, const QString &password)
{
    dialog.et_ip->setText(server);
    dialog.et_sa->setText(user);
    dialog.et_pw->setText(password);
}

// The start-up hooks of a test: record what appears, then act as given.
StartupHooks hooksFor(Observed &observed, const TestDatabase &database, std::function<void(Tfrm_xtsz &)> onSettings,
                      std::function<void(Tfrm_dl &)> onLogin)
{
    StartupHooks hooks;
    // Points the window at the test's own database. A test that needs the built-in name has to
    // create the window without these options.
    hooks.options.databaseName = database.settings().database;
    // Observed is captured by reference, so it must outlive the StartHost call; the tests declare
    // it before the hooks for that reason.
    hooks.mainWindowCreated = [&observed](Tfm_main &main) {
        observed.main = &main;
        // The counter is attached as soon as the window exists, before either dialog can run, so
        // that even a brief showing between the dialogs would be counted.
        observed.mainShows = std::make_unique<ShowCounter>(&main);
        observed.stateAfterCreation = main.Hint;
        observed.scalePanelAfterCreation = main.p_zt_e->text();
        observed.readingAfterCreation = main.et_my_db->text();
    };
    // The action is captured by value, because the parameter of hooksFor is gone by the time
    // StartHost calls the hook.
    hooks.connectionDialogShown = [&observed, onSettings](Tfrm_xtsz &dialog) {
        ++observed.settingsDialogs;
        onSettings(dialog);
    };
    hooks.loginDialogShown = [&observed, onLogin](Tfrm_dl &dialog) {
        ++observed.loginDialogs;
        onLogin(dialog);
        // Read after the test's action, so it holds the state the action left behind: pressing
        // cancel gives AppClose, merely closing the dialog leaves Connected. It follows
        // observed.main, which the window-created hook must have set earlier.
        observed.stateAfterLogin = observed.main->Hint;
    };
    return hooks;
}

// The stored connection pointed at a server that refuses it.
db::ConnectionSettings unreachable(db::ConnectionSettings settings)
{
    // For SQLite the server is a folder, so "/data/t1" becomes "/data/t1/missing", which is not
    // there. For the other engine it is port 1 on the local machine, where normally nothing
    // listens, so the refusal comes at once instead of after a network timeout. The settings came
    // in by value, so the caller's good copy stays usable for the correction.
    settings.server = settings.engine == db::Engine::SQLite ? settings.server + u"/missing"_s : u"127.0.0.1:1"_s;
    return settings;
}

// Also passed by tests that expect no settings dialog. If one appears after all, it is closed and
// counted, and the test fails on the count instead of hanging in a modal loop.
void cancelSettings(Tfrm_xtsz &dialog)
{
    dialog.bt_qx->click();
}

// Ends the modal login so that StartHost can return. The result is then a null window, which the
// tests using this action rely on.
void cancelLogin(Tfrm_dl &dialog)
{
    dialog.bt_qx->click();
}

// Limits the size of files this process may write, so that writing the
// settings file fails even for root; the key file is made beforehand.
class FileWritesFail {
public:
    // Acts on the whole process, not on one file: while an instance lives, every regular file
    // written by any part of the test is limited, so its scope must stay as small as possible.
    FileWritesFail()
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with EFBIG instead, the ordinary error the dialog has to
        // handle. This comes before the limit is lowered, so there is no moment when a write could
        // kill the test.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the saved limits and lowers only the soft one. An unprivileged process can
        // raise its soft limit again up to the hard limit, but could never get a lowered hard
        // limit back.
        rlimit limit = m_previous;
        // One byte may still be written at offset 0; anything past it fails. A settings file with
        // real content therefore cannot be completed.
        limit.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit is lifted first and the signal handler put back
    // afterwards, so the default action is never in force while the low limit still applies.
    ~FileWritesFail()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

// QtTest runs each private slot as a test, once per row where a matching _data slot exists. Every
// test builds its own program folder, database and responder, so none depends on what another left
// behind. Most drive StartHost through the hooks, which record and act while the dialogs are open;
// the checks follow once it has returned. Two tests create the main window directly, because they
// look only at what its creation does.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void firstStartStoresTypedConnectionAndLeadsToLogin();
    void failedSetupKeepsDialogOpenUntilCorrected();
    void unwritableSettingsFileIsNotReportedAsSuccess();
    void storedConnectionLeadsToLoginAndMainWindow();
    void editMenusAreInChinese();
    void connectionDialogSaysWhatIsMissing_data();
    void connectionDialogSaysWhatIsMissing();
    void olderDatabaseIsUpgradedAtTheStart();
    void unusableStoredConnectionOpensDialogSilently_data();
    void unusableStoredConnectionOpensDialogSilently();
    void unknownStoredEngineIsNamed_data();
    void unknownStoredEngineIsNamed();
    void userOutsideCodePage936IsRefused();
    void leavingTheLoginEndsWithoutMainWindow_data();
    void leavingTheLoginEndsWithoutMainWindow();
    void olderShiftedPasswordIsStoredProtected();
    void organisationNameInStatusBar_data();
    void organisationNameInStatusBar();
    void missingSkinEndsBeforeAnyDialog();
    void databaseIsAlwaysTavkKorb();
    void weighbridgeFollowsTheStartupConnection_data();
    void weighbridgeFollowsTheStartupConnection();
};

// QtTest calls this once before the first test. The variable stays set for the whole run, so a
// test that changes it has to put this value back.
void StartupTest::initTestCase()
{
    // No weighbridge in the tests: the port cannot be opened.
    qputenv("GRANARY_COM3", "/nonexistent/granary-test-tty");
}

void StartupTest::firstStartStoresTypedConnectionAndLeadsToLogin()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    const db::ConnectionSettings good = database.settings();
    // The precondition of a first start: without it, the empty file found later by the dialog hook
    // would prove nothing.
    QVERIFY(!folder.settingsFileExists());

    Observed observed;
    QByteArray fileAtDialog;
    bool fileExistedAtDialog = false;
    const StartupHooks hooks = hooksFor(
        observed, database,
        [&](Tfrm_xtsz &dialog) {
            // Both values are taken before anything is typed or written. They show that the
            // start-up has already created the file, still empty, by the time the dialog opens.
            fileExistedAtDialog = folder.settingsFileExists();
            fileAtDialog = folder.settingsFileBytes();
            // The setup program names the engine; the dialog keeps it.
            IniFile(folder.settingsFilePath())
                .writeString(QStringLiteral("DLINFO"), QStringLiteral("PROVIDER"), db::providerName(good.engine));
            // Server and user are padded with blanks and a tab, while the checks below expect the
            // bare values: "  host \t" must be stored as "host". The password is typed exactly,
            // since blanks could belong to it.
            typeConnection(dialog, u"  "_s + good.server + u" \t"_s, good.user + u' ', good.password);
            dialog.bt_dl->click();
        },
        cancelLogin);
    const std::unique_ptr<Tfm_main> main = StartHost(hooks);

    QVERIFY(!main);
    QVERIFY(fileExistedAtDialog);
    QVERIFY(fileAtDialog.isEmpty());
    QCOMPARE(observed.settingsDialogs, 1);
    QCOMPARE(observed.loginDialogs, 1);
    QCOMPARE(observed.mainShows->count(), 0);
    QCOMPARE(responder.texts(), QStringList{kSuccessNotice});

    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"IP"_s), ScrambleIniValue(good.server));
    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"US"_s), ScrambleIniValue(good.user));
    // The protected password is checked by its form and by opening it again, not against fixed
    // bytes. The Latin-1 conversion maps each byte to one character, so nothing is lost on the
    // way.
    const QByteArray storedPassword = storedValue(folder, u"DLINFO"_s, u"PW"_s);
    QVERIFY(IsProtectedIniValue(storedPassword));
    QCOMPARE(UnprotectIniValue(QString::fromLatin1(storedPassword)).value, good.password);
    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"PROVIDER"_s), db::providerName(good.engine).toLatin1());
    // An empty password is left out because every byte array contains the empty one, and the check
    // would fail without any leak.
    if (!good.password.isEmpty())
        QVERIFY(!folder.settingsFileBytes().contains(good.password.toUtf8()));
}

void StartupTest::failedSetupKeepsDialogOpenUntilCorrected()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    const db::ConnectionSettings good = database.settings();
    // A stored connection that is refused brings up the settings dialog at the start. The bytes
    // saved next are the reference for showing that a failed attempt writes nothing.
    writeStoredConnection(folder, unreachable(good));
    const QByteArray before = folder.settingsFileBytes();

    Observed observed;
    bool stillOpenAfterFailure = false;
    QString keptServer;
    QStringList noticesAfterFailure;
    QByteArray fileAfterFailure;
    const StartupHooks hooks = hooksFor(
        observed, database,
        [&](Tfrm_xtsz &dialog) {
            typeConnection(dialog, unreachable(good).server, good.user, u"wrong-password"_s);
            dialog.bt_dl->click();
            // Has to be read inside the hook, as the dialog is closed by the time the checks run.
            // The result alone would not do: QDialog::Rejected is also 0, so only the visibility
            // tells an open dialog from a cancelled one.
            stillOpenAfterFailure = dialog.isVisible() && dialog.result() == 0;
            keptServer = dialog.et_ip->text();
            // A snapshot taken between the two clicks. The responder goes on collecting, and after
            // the second click its list holds the success notice as well.
            noticesAfterFailure = responder.texts();
            fileAfterFailure = folder.settingsFileBytes();
            typeConnection(dialog, good.server, good.user, good.password);
            dialog.bt_dl->click();
        },
        cancelLogin);
    const std::unique_ptr<Tfm_main> main = StartHost(hooks);

    QVERIFY(!main);
    QVERIFY(stillOpenAfterFailure);
    QCOMPARE(keptServer, unreachable(good).server);
    QCOMPARE(noticesAfterFailure, QStringList{kFailureNotice});
    QCOMPARE(fileAfterFailure, before);
    QCOMPARE(responder.texts(), (QStringList{kFailureNotice, kSuccessNotice}));
    QCOMPARE(observed.loginDialogs, 1);
    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"IP"_s), ScrambleIniValue(good.server));
}

void StartupTest::unwritableSettingsFileIsNotReportedAsSuccess()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    const db::ConnectionSettings good = database.settings();
    writeStoredConnection(folder, unreachable(good));
    const QByteArray before = folder.settingsFileBytes();

    Observed observed;
    bool stillOpen = false;
    const StartupHooks hooks = hooksFor(
        observed, database,
        [&](Tfrm_xtsz &dialog) {
            typeConnection(dialog, good.server, good.user, good.password);
            {
                // The block ends right after the click, so the limit is lifted before the dialog
                // is cancelled and before the test database or the file is touched again.
                const FileWritesFail noWrites;
                dialog.bt_dl->click();
            }
            stillOpen = dialog.isVisible();
            dialog.bt_qx->click();
        },
        cancelLogin);
    const std::unique_ptr<Tfm_main> main = StartHost(hooks);

    QVERIFY(!main);
    // The server was reached: the notice tells the file, not the connection.
    QCOMPARE(responder.texts().size(), 1);
    // The newline is part of the expected start: the fixed sentence must be followed by a further
    // line, whose wording is left open here.
    QVERIFY2(responder.texts().at(0).startsWith(kSettingsNotStored + u'\n'), qPrintable(responder.texts().at(0)));
    QVERIFY(good.password.isEmpty() || !responder.texts().at(0).contains(good.password));
    // A file rewritten in place under the limit would be left with at most one byte. Equality
    // shows that the earlier contents survive a failed write.
    QCOMPARE(folder.settingsFileBytes(), before);
    QVERIFY(stillOpen);
    QCOMPARE(observed.loginDialogs, 0);
    QCOMPARE(observed.mainShows->count(), 0);
}

void StartupTest::storedConnectionLeadsToLoginAndMainWindow()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());
    // The login needs an operator to find. The table gets the hash, while the dialog below is
    // given the plain password, so the login's own hashing is exercised as well.
    exec(database.connection(), u"insert into a_czyh (姓名,密码,权限) values (?,?,?)"_s,
         {u"值班员"_s, MakePasswordHash(u"pass-1"_s), u"★发号定价★"_s});

    Observed observed;
    const StartupHooks hooks = hooksFor(observed, database, cancelSettings, [](Tfrm_dl &dialog) {
        dialog.et_yhm->setEditText(u"值班员"_s);
        dialog.et_pw->setText(u"pass-1"_s);
        dialog.bt_dl->click();
    });
    const std::unique_ptr<Tfm_main> main = StartHost(hooks);

    QVERIFY(main);
    QCOMPARE(observed.settingsDialogs, 0);
    QCOMPARE(observed.loginDialogs, 1);
    QCOMPARE(main->Hint, startup::AppRun);
    QVERIFY(main->isVisible());
    // Tested as a flag, since windowState may carry others such as WindowActive at the same time.
    QVERIFY(main->windowState() & Qt::WindowMaximized);
    QCOMPARE(main->p_zt_b->text(), u"登录用户：值班员"_s);
    QVERIFY(!main->et_my_db->isVisible());
    QVERIFY(!main->et_qx->isVisible());
    QVERIFY(responder.texts().isEmpty());
}

void StartupTest::connectionDialogSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("missing"); // "settings file", "key file" or "" (a server that refuses)
    QTest::newRow("no settings file") << u"settings file"_s;
    QTest::newRow("no key file") << u"key file"_s;
    QTest::newRow("nothing missing") << QString();
}

// The dialog names a missing file in one sentence, and asks for what the
// stored engine needs: the database folder for the embedded database.
void StartupTest::connectionDialogSaysWhatIsMissing()
{
    QFETCH(QString, missing);
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    // Each row has a single cause. Without a settings file nothing is written, the key-file row
    // stores a good connection, and the row with nothing missing stores one that is refused,
    // because a good one would lead past this dialog.
    if (missing != u"settings file"_s)
        writeStoredConnection(folder, missing.isEmpty() ? unreachable(database.settings()) : database.settings());
    // Done after the connection is written, so the settings file is complete and the key is the
    // only thing missing.
    if (missing == u"key file"_s)
        folder.removeKeyFile();

    Observed observed;
    QString why;
    bool whyShown = false;
    QString firstCaption;
    bool userShown = false;
    const StartupHooks hooks = hooksFor(
        observed, database,
        [&](Tfrm_xtsz &dialog) {
            why = dialog.lb_why->text();
            // Asks whether the label would be seen with the dialog shown, so the answer does not
            // depend on the dialog already being on the screen when the hook runs.
            whyShown = dialog.lb_why->isVisibleTo(&dialog);
            firstCaption = dialog.lb_ip->text();
            userShown = dialog.et_sa->isVisibleTo(&dialog);
            dialog.bt_qx->click();
        },
        cancelLogin);
    QVERIFY(!StartHost(hooks));

    QCOMPARE(observed.settingsDialogs, 1);
    QVERIFY(responder.texts().isEmpty());
    if (missing == u"settings file"_s) {
        QVERIFY2(why.contains(u"a_info.ini"_s) && why.contains(u"granary-dbsetup"_s), qPrintable(why));
    } else if (missing == u"key file"_s) {
        QVERIFY2(why.contains(QDir::toNativeSeparators(folder.keyFilePath())), qPrintable(why));
    } else {
        QCOMPARE(why, QString());
    }
    QCOMPARE(whyShown, !missing.isEmpty());
    // Counts the Chinese full stop: one sentence when a file is missing, none when the explanation
    // is empty.
    QCOMPARE(why.count(u'。'), missing.isEmpty() ? 0 : 1);
    // Without a settings file no engine is stored: the server form.
    const bool embedded = missing != u"settings file"_s && database.engine() == db::Engine::SQLite;
    QCOMPARE(firstCaption, embedded ? u"数据库文件夹："_s : u"IP地址："_s);
    QCOMPARE(userShown, !embedded);
}

// Qt's own texts come from Qt's Chinese translations, loaded by the start-up.
void StartupTest::editMenusAreInChinese()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());

    Observed observed;
    QStringList menu;
    const StartupHooks hooks = hooksFor(observed, database, cancelSettings, [&menu](Tfrm_dl &dialog) {
        // Qt hands the menu over to the caller, so it is owned here and destroyed before the
        // dialog closes.
        const std::unique_ptr<QMenu> context(dialog.et_pw->createStandardContextMenu());
        for (const QAction *action : context->actions()) {
            // Separators carry no text. The shortcut follows a tab in the action's text, so
            // "粘贴(&P)\tCtrl+V" is recorded as "粘贴(&P)".
            if (!action->isSeparator())
                menu << action->text().section(u'\t', 0, 0);
        }
        dialog.bt_qx->click();
    });
    QVERIFY(!StartHost(hooks));

    QCOMPARE(observed.loginDialogs, 1);
    // With an empty menu the loop below would pass without having checked anything.
    QVERIFY(!menu.isEmpty());
    for (const QString &text : std::as_const(menu)) {
        QVERIFY2(!text.contains(u"Undo"_s) && !text.contains(u"Paste"_s) && !text.contains(u"Select"_s),
                 qPrintable(menu.join(u" | "_s)));
    }
    QVERIFY2(menu.join(u' ').contains(u"粘贴"_s), qPrintable(menu.join(u" | "_s)));
}

void StartupTest::olderDatabaseIsUpgradedAtTheStart()
{
    // A database of the schema before versions were kept, with its tickets.
    TestProgramFolder folder;
    TestDatabaseOptions options;
    // Keeps the fixture from creating the current tables, so that version 0 of the schema can be
    // built by hand in an empty database.
    options.createTables = false;
    TestDatabase database(options);
    schema::createTablesAtVersion(database.connection(), 0);
    schema::insertSeeds(database.connection(), granary::test::defaultSeedOptions());
    exec(database.connection(), u"insert into b_slinfo (收购单号,日期,状态) values (?,?,?)"_s,
         {u"1219-001"_s, u"2026-12-19"_s, status::kIssued});
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());

    Observed observed;
    const StartupHooks hooks = hooksFor(observed, database, cancelSettings, cancelLogin);
    // The returned window is not needed. What counts is the database, read afterwards through the
    // test's own connection.
    StartHost(hooks);

    QCOMPARE(observed.loginDialogs, 1);
    QCOMPARE(schema::databaseVersion(database.connection()), schema::currentVersion());
    // The whole result is compared, so the upgrade may neither lose nor duplicate the ticket, nor
    // change its status.
    QCOMPARE(rows(database.connection(), u"select 收购单号, 状态 from b_slinfo"_s),
             QList<QStringList>({{u"1219-001"_s, status::kIssued}}));
    QVERIFY(responder.texts().isEmpty());
}

void StartupTest::unusableStoredConnectionOpensDialogSilently_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("server that does not answer") << u"server"_s;
    // Only a database server checks a password; SQLite opens a file and has no users, so this row
    // would not fail there.
    if (test::engineUnderTest() == db::Engine::PostgreSQL)
        QTest::newRow("wrong password") << u"password"_s;
    QTest::newRow("damaged settings file") << u"garbage"_s;
    QTest::newRow("settings file without DLINFO") << u"empty"_s;
    QTest::newRow("database without a_zcxx") << u"no a_zcxx"_s;
}

void StartupTest::unusableStoredConnectionOpensDialogSilently()
{
    QFETCH(QString, damage);
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    db::ConnectionSettings stored = database.settings();
    if (damage == u"server")
        stored = unreachable(stored);
    if (damage == u"password")
        stored.password = u"not-the-password"_s;
    writeStoredConnection(folder, stored);
    // Replaces the valid file written just above, as the next case does with a file that has a
    // section but no DLINFO.
    if (damage == u"garbage")
        folder.writeSettingsFile(QByteArray("\x01\xff[DL\nINFO]]\r\nIP\xfe\xfe=\x80\x80\x80\r\n=\r\n", 26));
    if (damage == u"empty")
        folder.writeSettingsLines({"[PJPY]", "IX=3"});
    // Here the database itself can be opened; only the table is gone. The start-up must still
    // count this as no usable connection and end up Disconnected like the other rows.
    if (damage == u"no a_zcxx")
        exec(database.connection(), u"drop table a_zcxx"_s);

    Observed observed;
    const std::unique_ptr<Tfm_main> main = StartHost(hooksFor(observed, database, cancelSettings, cancelLogin));

    QVERIFY(!main);
    QCOMPARE(observed.stateAfterCreation, startup::Disconnected);
    QCOMPARE(observed.settingsDialogs, 1);
    QCOMPARE(observed.loginDialogs, 0);
    QCOMPARE(observed.mainShows->count(), 0);
    QVERIFY2(responder.texts().isEmpty(), qPrintable(responder.texts().join(u" / ")));
    // The weighbridge is opened only after a successful connection.
    QCOMPARE(observed.scalePanelAfterCreation, u"地磅连接：正常"_s);
    QCOMPARE(observed.readingAfterCreation, u"0"_s);
}

void StartupTest::unknownStoredEngineIsNamed_data()
{
    QTest::addColumn<QString>("provider");
    QTest::newRow("another engine") << u"MSSQL"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("damaged") << u"PG\u00e9SQL"_s;
}

// A damaged engine name is never taken for PostgreSQL: the start-up says
// which name it found, then the connection-settings dialog appears.
void StartupTest::unknownStoredEngineIsNamed()
{
    QFETCH(QString, provider);
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());
    // Overwrites only the engine name in an otherwise good connection, so nothing else can be the
    // reason for the dialog.
    IniFile(folder.settingsFilePath()).writeString(u"DLINFO"_s, u"PROVIDER"_s, provider);

    Observed observed;
    const std::unique_ptr<Tfm_main> main = StartHost(hooksFor(observed, database, cancelSettings, cancelLogin));

    QVERIFY(!main);
    QCOMPARE(observed.stateAfterCreation, startup::Disconnected);
    QCOMPARE(observed.settingsDialogs, 1);
    // The expected name is read back from the file and trimmed, not taken from the test row, so
    // the text matches what the file really kept. For the empty row the quotation marks enclose
    // nothing.
    QCOMPARE(responder.texts(),
             QStringList{u"设置文件中保存的数据库类型“"_s
                         + IniFile(folder.settingsFilePath()).readString(u"DLINFO"_s, u"PROVIDER"_s).trimmed()
                         + u"”未知（应为 SQLITE 或 PGSQL），请用数据库安装程序重新设置。"_s});
}

// A user name that code page 936 cannot hold would be stored changed
// ("j?rg") while the dialog reported success; it is refused, naming the
// field, and nothing is stored.
void StartupTest::userOutsideCodePage936IsRefused()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    const db::ConnectionSettings good = database.settings();
    writeStoredConnection(folder, unreachable(good));
    const QByteArray before = folder.settingsFileBytes();

    Observed observed;
    bool stillOpen = false;
    const StartupHooks hooks = hooksFor(
        observed, database,
        [&](Tfrm_xtsz &dialog) {
            // Server and password are right, so only the user name can cause the refusal: code
            // page 936 has no "ö".
            typeConnection(dialog, good.server, u"jörg"_s, good.password);
            dialog.bt_dl->click();
            stillOpen = dialog.isVisible() && dialog.result() == 0;
            dialog.bt_qx->click();
        },
        cancelLogin);
    const std::unique_ptr<Tfm_main> main = StartHost(hooks);

    QVERIFY(!main);
    QVERIFY(stillOpen);
    // The list holds this one notice and neither the success nor the failure notice, so the name
    // is refused before any outcome of a connection is reported.
    QCOMPARE(
        responder.texts(),
        QStringList{u"“数据库用户”中含有设置文件无法保存的字符（只能保存中文代码页 936 中的字符），请重新输入！"_s});
    QCOMPARE(folder.settingsFileBytes(), before);
    QCOMPARE(observed.loginDialogs, 0);
}

void StartupTest::leavingTheLoginEndsWithoutMainWindow_data()
{
    QTest::addColumn<bool>("pressCancel");
    QTest::addColumn<QString>("finalState");
    // Both rows end without a main window but differ in the state left behind: the cancel button
    // sets AppClose, while closing the dialog in another way leaves the state at Connected.
    QTest::newRow("取消") << true << startup::AppClose;
    QTest::newRow("dialog closed otherwise") << false << startup::Connected;
}

void StartupTest::leavingTheLoginEndsWithoutMainWindow()
{
    QFETCH(bool, pressCancel);
    QFETCH(QString, finalState);
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());

    Observed observed;
    const std::unique_ptr<Tfm_main> main =
        StartHost(hooksFor(observed, database, cancelSettings, [pressCancel](Tfrm_dl &dialog) {
            if (pressCancel)
                dialog.bt_qx->click();
            else
                dialog.close();
        }));

    QVERIFY(!main);
    QCOMPARE(observed.loginDialogs, 1);
    QCOMPARE(observed.stateAfterLogin, finalState);
    QCOMPARE(observed.mainShows->count(), 0);
}

void StartupTest::olderShiftedPasswordIsStoredProtected()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    const db::ConnectionSettings good = database.settings();
    writeStoredConnection(folder, good, PasswordForm::Shifted);
    // Server and user are read before the start, so that the checks can show the conversion
    // touches the password alone.
    const QByteArray ip = storedValue(folder, u"DLINFO"_s, u"IP"_s);
    const QByteArray us = storedValue(folder, u"DLINFO"_s, u"US"_s);

    Observed observed;
    const std::unique_ptr<Tfm_main> main = StartHost(hooksFor(observed, database, cancelSettings, cancelLogin));

    // No settings dialog means the older form was still understood. The file is therefore
    // converted during a normal start, without the operator typing anything.
    QCOMPARE(observed.settingsDialogs, 0);
    QCOMPARE(observed.loginDialogs, 1);
    const QByteArray password = storedValue(folder, u"DLINFO"_s, u"PW"_s);
    QVERIFY(IsProtectedIniValue(password));
    QCOMPARE(UnprotectIniValue(QString::fromLatin1(password)).value, good.password);
    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"IP"_s), ip);
    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"US"_s), us);
    QCOMPARE(storedValue(folder, u"DLINFO"_s, u"PROVIDER"_s), db::providerName(good.engine).toLatin1());
}

void StartupTest::organisationNameInStatusBar_data()
{
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("caption");
    QTest::newRow("named") << u"城北粮食收储库"_s << u"注册单位：城北粮食收储库"_s;
    QTest::newRow("no 注册单位 row") << QString() << u"注册单位："_s;
}

void StartupTest::organisationNameInStatusBar()
{
    QFETCH(QString, organisation);
    QFETCH(QString, caption);
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());
    // An empty name stands for a missing row, not for a row with empty contents. The status bar
    // must then still show the caption with nothing after the colon.
    if (organisation.isEmpty())
        exec(database.connection(), u"delete from a_zcxx where 项目='注册单位'"_s);
    else
        exec(database.connection(), u"update a_zcxx set 内容=? where 项目='注册单位'"_s, {organisation});

    // Created directly, without StartHost: the constructor alone connects and fills the status
    // bar, and no dialog is involved.
    const Tfm_main main(HostOptions{database.settings().database});

    QCOMPARE(main.Hint, startup::Connected);
    QCOMPARE(main.DatabaseName, database.settings().database);
    QCOMPARE(main.p_zt_a->text(), caption);
    QVERIFY(main.ado.isOpen());
    QVERIFY(responder.texts().isEmpty());
}

void StartupTest::missingSkinEndsBeforeAnyDialog()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());
    QFile::remove(folder.filePath(u"a_skin.skn"_s));

    Observed observed;
    const std::unique_ptr<Tfm_main> main = StartHost(hooksFor(observed, database, cancelSettings, cancelLogin));

    QVERIFY(!main);
    // The window was created, yet its state is still empty: the start-up stopped before it tried
    // to connect, although the stored connection is good.
    QVERIFY(observed.main);
    QVERIFY(observed.stateAfterCreation.isEmpty());
    QCOMPARE(observed.settingsDialogs, 0);
    QCOMPARE(observed.loginDialogs, 0);
    // Looks at the responder's errors, not its texts, and expects exactly one, naming the file.
    QCOMPARE(responder.errors().size(), 1);
    QVERIFY2(responder.errors().constFirst().contains(u"a_skin.skn"_s), qPrintable(responder.errors().constFirst()));
}

void StartupTest::databaseIsAlwaysTavkKorb()
{
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    writeStoredConnection(folder, database.settings());
    // Keys that would name another database if the host read any of them:
    // on PostgreSQL the test's own database, on SQLite a file that is not there.
    const QString other =
        database.engine() == db::Engine::PostgreSQL ? database.settings().database : u"TAVK_KORB_OTHER"_s;
    IniFile ini(folder.settingsFilePath());
    for (const QString &key : {u"DATABASE"_s, u"DB"_s, u"Initial Catalog"_s})
        ini.writeString(u"DLINFO"_s, key, other);

    // Created without options, unlike in the other tests, so the database name is the program's
    // own default.
    const Tfm_main main;

    QCOMPARE(main.DatabaseName, u"TAVK_KORB"_s);
    // The engines prove the same rule from opposite sides. On SQLite, following one of the extra
    // keys would lead to a file that is not there, so Connected shows they were ignored. On
    // PostgreSQL it would lead to the test's existing database, so Disconnected shows it.
    if (database.engine() == db::Engine::SQLite) {
        // The test database is the file TAVK_KORB.db in the stored folder.
        QCOMPARE(main.Hint, startup::Connected);
        QCOMPARE(main.p_zt_a->text(), u"注册单位：测试粮库"_s);
    } else {
        // The server holds only the test's uniquely named database.
        QCOMPARE(main.Hint, startup::Disconnected);
    }
    QVERIFY(responder.texts().isEmpty());
}

void StartupTest::weighbridgeFollowsTheStartupConnection_data()
{
    QTest::addColumn<bool>("storedConnection");
    QTest::newRow("stored connection: port opened, polled during the login") << true;
    QTest::newRow("connection set up in the dialog: port stays closed") << false;
}

void StartupTest::weighbridgeFollowsTheStartupConnection()
{
    QFETCH(bool, storedConnection);
    // A pseudo-terminal plays the serial port: the test writes to the master end as the weighing
    // indicator would, and the program opens the other end by its path. O_NOCTTY keeps it from
    // becoming the test's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // Both calls must succeed before the other end can be opened, so they come before its path is
    // handed to the program.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    // Must be set before StartHost, because the port is opened while the main window is being
    // created.
    qputenv("GRANARY_COM3", ptsname(master));

    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    const db::ConnectionSettings good = database.settings();
    writeStoredConnection(folder, storedConnection ? good : unreachable(good));

    // Copied out inside the login hook, since the window no longer exists for the test once
    // StartHost has returned null.
    struct AtLogin {
        bool polling = false;
        QString scalePanel;
        QString organisation;
        QString reading;
    } atLogin;
    Observed observed;
    const StartupHooks hooks = hooksFor(
        observed, database,
        [&](Tfrm_xtsz &dialog) {
            // Reached only in the row with the refused connection. It makes the connection good
            // after the window was created, which is the point of that row.
            typeConnection(dialog, good.server, good.user, good.password);
            dialog.bt_dl->click();
        },
        [&](Tfrm_dl &dialog) {
            const Tfm_main &main = *observed.main;
            atLogin.polling = main.tm_db->isActive();
            atLogin.scalePanel = main.p_zt_e->text();
            atLogin.organisation = main.p_zt_a->text();
            // The indicator sends while the operator is still logging in.
            const QByteArray frame = "+0012345";
            // Waiting makes sense only if the whole frame went out. After a short write the
            // reading is taken at once, and the stored-connection row fails on it.
            if (::write(master, frame.constData(), size_t(frame.size())) == ssize_t(frame.size())) {
                // With the port open this is an upper limit, and the loop ends as soon as the
                // reading leaves "0". With the port closed nothing should arrive, so the full
                // second passes to show that the reading stays.
                QDeadlineTimer deadline(storedConnection ? 3000 : 1000);
                // qWait keeps the event loop running, so the window's timer can poll the port
                // while the modal login is open. A plain sleep would block the very thing being
                // tested.
                while (main.et_my_db->text() == u"0"_s && !deadline.hasExpired())
                    QTest::qWait(20);
            }
            atLogin.reading = main.et_my_db->text();
            dialog.bt_qx->click();
        });
    const std::unique_ptr<Tfm_main> main = StartHost(hooks);
    // No check stands between setting the variable and this line, so a failed one cannot leave the
    // terminal's path behind for later tests.
    qputenv("GRANARY_COM3", "/nonexistent/granary-test-tty");
    ::close(master);

    QVERIFY(!main);
    QCOMPARE(observed.settingsDialogs, storedConnection ? 0 : 1);
    QCOMPARE(observed.loginDialogs, 1);
    if (storedConnection) {
        QVERIFY(atLogin.polling);
        QCOMPARE(atLogin.scalePanel, u"通信正常"_s);
        QCOMPARE(atLogin.organisation, u"注册单位：测试粮库"_s);
        // Of the frame "+0012345" the sign is dropped and the next six characters, 001234, are
        // shown; the final 5 does not appear.
        QCOMPARE(atLogin.reading, u"001234"_s);
    } else {
        // The organisation name and the weighbridge wait for the next start.
        QVERIFY(!atLogin.polling);
        QCOMPARE(atLogin.scalePanel, u"地磅连接：正常"_s);
        QVERIFY2(!atLogin.organisation.contains(u"测试粮库"_s), qPrintable(atLogin.organisation));
        QCOMPARE(atLogin.reading, u"0"_s);
    }
    // Only the connection typed into the dialog is reported to the operator; a stored one that
    // works passes without a notice.
    QCOMPARE(responder.texts(), storedConnection ? QStringList{} : QStringList{kSuccessNotice});
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
