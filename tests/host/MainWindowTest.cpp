// The main window after a login: the menu and toolbar, the permission test,
// the module loader with a test module library, the closing with the release
// of every library, the weighbridge reading, and the small commands.

#include "MainWindow.h"
#include "AboutDialog.h"
#include "HostTestSupport.h"

#include "TestDatabase.h"
#include "TestDialogs.h"
#include "TestProgramFolder.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/WeighbridgeReading.h"
#include "granary/platform/IniFile.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::host;
using namespace granary::test;

namespace {

const QString kRefused = u"对不起，你没有操作权限，请与管理员联系！"_s;

// Every PermissionKey of the menu.
QString allPermissions()
{
    // Built from the module items themselves, so an item added to the menu is permitted in the
    // default fixture without a change here.
    QStringList keys;
    for (const ModuleItem &item : moduleItems())
        keys.append(QString::fromUtf16(item.permissionKey));
    return ComposePermissionText(keys);
}

// The lines the test module wrote, each "<event>" for the library at path.
class ModuleLog {
public:
    ModuleLog() : m_path(m_dir.filePath(u"modules.log"_s))
    {
        // Tells the test module where to write, so a ModuleLog must exist before the first library
        // is loaded. The variable holds for the whole process, so only one log can be in use at a
        // time.
        qputenv("GRANARY_TEST_MODULE_LOG", QFile::encodeName(m_path));
    }
    ~ModuleLog() { qunsetenv("GRANARY_TEST_MODULE_LOG"); }

    // Events of one module file ("korb/buyticket.so"), in order.
    QStringList events(const QString &moduleFile) const
    {
        QStringList result;
        for (const auto &[path, event] : lines()) {
            // The slash in front makes the match start at a folder name, so "korb/buyticket.so" is
            // found at the end of a full path but not inside a longer folder name.
            if (path.endsWith(u'/' + moduleFile))
                result.append(event);
        }
        return result;
    }
    // Every event, "<module file>: <event>", in order.
    QStringList all() const
    {
        QStringList result;
        for (const auto &[path, event] : lines())
            result.append(QFileInfo(path).dir().dirName() + u'/' + QFileInfo(path).fileName() + u": "_s + event);
        return result;
    }

private:
    // Splits each line at its first tab into the library path and the event. Later tabs stay in
    // the event.
    QList<std::pair<QString, QString>> lines() const
    {
        QFile file(m_path);
        QList<std::pair<QString, QString>> result;
        // The file does not exist until a module has written something, so failing to open it
        // means that there are no events yet.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return result;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Drops the empty piece that split() leaves after the last line end, and lines without
            // a path.
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                result.append({QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1))});
        }
        return result;
    }

    // Declared before m_path, whose initializer asks this folder for the file name.
    QTemporaryDir m_dir;
    QString m_path;
};

// A logged-in main window over a database of the engine under test, with the
// test module library copied to the module files a case asks for.
class MainFixture {
public:
    // Puts the window into the state after a login without running the dialog: operator ID 42 and
    // the permission text are set by hand. The ID turns up again in the "show" events of the log.
    explicit MainFixture(const QString &permissions = allPermissions())
    {
        writeStoredConnection(folder, database.settings());
        main = std::make_unique<Tfm_main>(HostOptions{database.settings().database});
        main->Tag = 42;
        main->et_qx->setText(permissions);
        main->resize(1000, 700);
        main->show();
    }

    void installModule(const QString &moduleFile, const char *builtLibrary = GRANARY_TEST_MODULE)
    {
        // The path is relative to the program folder, and its subfolder is created when needed.
        const QString target = folder.filePath(moduleFile);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so an earlier library has to go first. That lets a case
        // replace a module file.
        QFile::remove(target);
        // A failed check returns only from this helper. The failure is recorded, but the calling
        // test goes on.
        QVERIFY2(QFile::copy(QString::fromLocal8Bit(builtLibrary), target), qPrintable(target));
    }
    void installAllModules()
    {
        for (const ModuleItem &item : moduleItems())
            installModule(item.moduleFile());
    }

    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < main->pg->count(); ++i)
            captions.append(main->pg->tabText(i));
        return captions;
    }
    QString currentCaption() const { return main->pg->tabText(main->pg->currentIndex()); }
    // Looks for the form inside the page with this caption, so a tab without its form gives null
    // just as a missing tab does.
    QWidget *moduleForm(const QString &caption) const
    {
        for (int i = 0; i < main->pg->count(); ++i) {
            if (main->pg->tabText(i) == caption)
                return main->pg->widget(i)->findChild<QWidget *>(u"fm_testmodule"_s);
        }
        return nullptr;
    }
    void trigger(const QString &menuItem) const
    {
        QAction *action = main->findChild<QAction *>(menuItem);
        QVERIFY2(action, qPrintable(menuItem));
        action->trigger();
    }

    // The main window is declared last and so destroyed first. Libraries released by its
    // destructor can still write their events, because the log folder is the last to go.
    ModuleLog log;
    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder responder;
    std::unique_ptr<Tfm_main> main;
};

// Carries out pending deleteLater() calls at once. Without a running event loop they would stay
// queued, and a closed form would seem to be still there.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The menu as the operator sees it: "menu: item, item, -, item".
QStringList menuOutline(QMenuBar *bar)
{
    // Relies on each entry of the menu bar having a menu of its own, since the pointer is used
    // unchecked.
    QStringList outline;
    for (QAction *menuAction : bar->actions()) {
        QStringList items;
        for (QAction *item : menuAction->menu()->actions())
            items.append(item->isSeparator() ? u"-"_s : item->text());
        outline.append(menuAction->text() + u": "_s + items.join(u", "_s));
    }
    return outline;
}

// QDesktopServices calls the slot by its name with the URL, so it must stay a slot named "open"
// that takes a QUrl.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void menuAndToolbarAsTheOperatorSeesThem();
    void hiddenEditsAndStatusPanels();
    void everyItemOpensItsModuleTab_data();
    void everyItemOpensItsModuleTab();
    void toolbarButtonsOpenTheirItems_data();
    void toolbarButtonsOpenTheirItems();
    void refusedPermissionOpensNothing();
    void keyInsideLongerKeyIsNotGranted();
    void openTabIsOnlyActivated();
    void closedFormReopensFromLoadedLibrary();
    void loaderRunsEveryOverriddenStep();
    void unloadableModuleLeavesNoTab_data();
    void unloadableModuleLeavesNoTab();
    void failingModuleOpeningLeavesNoTab();
    void purchaseWeighingExportsCameraSlots();
    void failedCameraExportOpensNothing();
    void closingClosesFormsThenReleasesEachLibraryOnce();
    void destroyedWindowStillReleasesItsModules();
    void welcomeLogoStaysCentred_data();
    void welcomeLogoStaysCentred();
    void weighbridgeReadingReachesTheHiddenEdit();
    void messageBoxesLookTheSameEachTime();
    void helpOpensHelpFileOfCurrentFolder();
    void aboutDialog();
    void customisationNotice();

private:
    // Kept as a member because the weighbridge test points the variable at another device for a
    // while and then has to put this path back.
    QString m_scaleDevice;
};

void MainWindowTest::initTestCase()
{
    // A path that does not exist, so the windows report that the port cannot be opened, whatever
    // hardware the machine has.
    m_scaleDevice = u"/nonexistent/granary-test-tty"_s;
    qputenv("GRANARY_COM3", m_scaleDevice.toLocal8Bit());
}

void MainWindowTest::menuAndToolbarAsTheOperatorSeesThem()
{
    MainFixture fixture;
    QCOMPARE(fixture.main->windowTitle(), u"穗川粮食购销管理系统"_s);
    const QStringList expected{
        u"文件: 退出系统"_s,
        u"收购管理: 发号定价, 发号修改, -, 称量毛重, 称量皮重, 称重撤销, -, 付款结账, 结账撤销, 付款销账, -, 收购统计, -, 查阅截图"_s,
        u"销售管理: 销售发号, -, 称量毛重, 称量皮重, -, 数据录入, 修改数据, -, 销售统计"_s,
        u"钱流管理: 发收购款, 收取余款, -, 收购款统计"_s,
        u"操作员管理: 新增操作员, 修改操作员, -, 修改密码"_s,
        u"参数设置: 收购粮食品种, 收购粮食等级, 收购车辆型号, -, 销售车辆车号, 销售客户名称, -, 摄像头参数, 结算方式"_s,
        u"帮助: 帮助, -, 关于系统"_s,
    };
    QCOMPARE(menuOutline(fixture.main->bsmainBar), expected);

    QStringList toolbar;
    // findChildren gives the buttons in the order of the child list, and the comparison below pins
    // that order too.
    for (QToolButton *button : fixture.main->bsSkinPanel1->findChildren<QToolButton *>()) {
        toolbar.append(button->objectName() + u'=' + button->text());
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
        QCOMPARE(button->size(), QSize(52, 52));
    }
    QCOMPARE(toolbar,
             (QStringList{u"bt_xz=发号定价"_s, u"bt_xg=称量毛重"_s, u"bt_bc=称量皮重"_s, u"bt_cz=付款结账"_s,
                          u"bt_sx=收购统计"_s, u"bt_cxfh=销售发号"_s, u"bt_cxmz=销售皮重"_s, u"bt_cxpz=销售毛重"_s,
                          u"bsSkinSpeedButton1=数据录入"_s, u"bsSkinSpeedButton2=定制说明"_s, u"bt_cls=关闭"_s}));
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
}

void MainWindowTest::hiddenEditsAndStatusPanels()
{
    MainFixture fixture;
    Tfm_main &main = *fixture.main;
    // isVisible() is true only for a widget whose parents are shown, so the window must be up
    // before hidden and visible panels are told apart.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(!main.et_my_db->isVisible());
    QVERIFY(!main.et_qx->isVisible());
    QCOMPARE(main.et_my_db->text(), u"0"_s);
    QCOMPARE(main.p_zt_c->text(), u"服务器连接：正常"_s);
    QCOMPARE(main.p_zt_e->text(), u"地磅连接：端口无法打开"_s);
    // With no port open there is nothing to poll, so the reading timer must not run.
    QVERIFY(!main.tm_db->isActive());
    QCOMPARE(main.p_zt_a->width(), 201);
    QCOMPARE(main.p_zt_c->width(), 145);
    QCOMPARE(main.p_zt_e->width(), 160);
    QCOMPARE(main.p_zt_b->width(), 160);
    QVERIFY(!main.p_zt_d->text().isEmpty());
    QVERIFY(main.p_zt_d->isVisible());
}

// The caption is what identifies a tab. "称量毛重" exists for purchases and for sales, so the sales
// caption carries the name of its menu in front to keep the two apart.
void MainWindowTest::everyItemOpensItsModuleTab_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("moduleFile");
    QTest::addColumn<QString>("caption");
    const QList<std::array<const char16_t *, 3>> items{
        {u"N10", u"korb/buyticket.so", u"发号定价"},
        {u"N24", u"korb/ticketedit.so", u"发号修改"},
        {u"N19", u"korb/buyweighgross.so", u"称量毛重"},
        {u"N36", u"korb/buyweightare.so", u"称量皮重"},
        {u"N26", u"korb/weighrevoke.so", u"称重撤销"},
        {u"N21", u"korb/paysettle.so", u"付款结账"},
        {u"N34", u"korb/payrevoke.so", u"结账撤销"},
        {u"N35", u"korb/paywriteoff.so", u"付款销账"},
        {u"N23", u"korb/buystats.so", u"收购统计"},
        {u"N32", u"korb/snapviewer.so", u"查阅截图"},
        {u"N46", u"xsgl/saleticket.so", u"销售管理>>销售发号"},
        {u"N27", u"xsgl/saleweighgross.so", u"销售管理>>称量毛重"},
        {u"N28", u"xsgl/saleweightare.so", u"销售管理>>称量皮重"},
        {u"N41", u"xsgl/saledataentry.so", u"销售管理>>数据录入"},
        {u"N42", u"xsgl/saledataedit.so", u"销售管理>>修改数据"},
        {u"N38", u"xsgl/salestats.so", u"销售管理>>数据统计"},
        {u"N4", u"qlgl/payout.so", u"钱流管理>>发收购款"},
        {u"N37", u"qlgl/balancecollect.so", u"钱流管理>>收取余款"},
        {u"N44", u"qlgl/buymoneystats.so", u"钱流管理>>收购款统计"},
        {u"N11", u"czygl/operatoradd.so", u"新增操作员"},
        {u"N12", u"czygl/operatoredit.so", u"修改操作员"},
        {u"N14", u"czygl/passwordchange.so", u"修改密码"},
        {u"N15", u"cssz/grainvarieties.so", u"粮食品种参数"},
        {u"N16", u"cssz/graingrades.so", u"粮食等级参数"},
        {u"N17", u"cssz/vehiclemodels.so", u"车辆型号参数"},
        {u"N39", u"cssz/salevehicles.so", u"参数设置>>销售车辆车号"},
        {u"N40", u"cssz/salecustomers.so", u"参数设置>>销售客户名称"},
        {u"N31", u"cssz/camerasetup.so", u"摄像头参数"},
        {u"N45", u"cssz/settlemodes.so", u"数据设置>>结算方式"},
    };
    // The rows are named after the menu action, so a failure shows at once which item is wrong.
    for (const auto &[menuItem, moduleFile, caption] : items)
        QTest::newRow(qPrintable(QString::fromUtf16(menuItem)))
            << QString::fromUtf16(menuItem) << QString::fromUtf16(moduleFile) << QString::fromUtf16(caption);
}

void MainWindowTest::everyItemOpensItsModuleTab()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, moduleFile);
    QFETCH(QString, caption);
    MainFixture fixture;
    // Only the one expected library is installed. An item wired to another file would fail to load
    // and give a message.
    fixture.installModule(moduleFile);
    // The leading zeros must reach the module, so the reading has to be passed on as text and not
    // as a number.
    fixture.main->et_my_db->setText(u"001234"_s);

    fixture.trigger(menuItem);

    QVERIFY2(fixture.responder.texts().isEmpty(), qPrintable(fixture.responder.texts().join(u" / ")));
    QCOMPARE(fixture.tabCaptions(), (QStringList{u"欢迎使用穗川软件"_s, caption}));
    QCOMPARE(fixture.currentCaption(), caption);
    QVERIFY(fixture.moduleForm(caption));
    // The entry gets the tab sheet, the weighbridge edit, the operator's ID
    // and the open connection.
    QCOMPARE(fixture.log.events(moduleFile), (QStringList{u"load"_s, u"show "_s + caption + u"|42|001234|open"_s}));
}

// Covers the nine buttons that open a module; the notice button and the close button have tests of
// their own.
void MainWindowTest::toolbarButtonsOpenTheirItems_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("bt_xz") << u"bt_xz"_s << u"发号定价"_s;
    QTest::newRow("bt_xg") << u"bt_xg"_s << u"称量毛重"_s;
    QTest::newRow("bt_bc") << u"bt_bc"_s << u"称量皮重"_s;
    QTest::newRow("bt_cz") << u"bt_cz"_s << u"付款结账"_s;
    QTest::newRow("bt_sx") << u"bt_sx"_s << u"收购统计"_s;
    QTest::newRow("bt_cxfh") << u"bt_cxfh"_s << u"销售管理>>销售发号"_s;
    // The object names and the labels are crossed: bt_cxmz opens 称量皮重 and bt_cxpz opens 称量毛重. What
    // counts here is the label the operator reads.
    QTest::newRow("bt_cxmz 销售皮重") << u"bt_cxmz"_s << u"销售管理>>称量皮重"_s;
    QTest::newRow("bt_cxpz 销售毛重") << u"bt_cxpz"_s << u"销售管理>>称量毛重"_s;
    QTest::newRow("bsSkinSpeedButton1") << u"bsSkinSpeedButton1"_s << u"销售管理>>数据录入"_s;
}

void MainWindowTest::toolbarButtonsOpenTheirItems()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    MainFixture fixture;
    // With every module present, a button wired to the wrong item opens a wrong tab, which the
    // caption check then names.
    fixture.installAllModules();

    QToolButton *toolButton = fixture.main->findChild<QToolButton *>(button);
    QVERIFY(toolButton);
    QTest::mouseClick(toolButton, Qt::LeftButton);

    QVERIFY2(fixture.responder.texts().isEmpty(), qPrintable(fixture.responder.texts().join(u" / ")));
    QCOMPARE(fixture.tabCaptions(), (QStringList{u"欢迎使用穗川软件"_s, caption}));
}

void MainWindowTest::refusedPermissionOpensNothing()
{
    // A lone star is a permission text without any key in it.
    MainFixture fixture(u"★"_s);
    fixture.installAllModules();

    fixture.trigger(u"N10"_s);
    // The toolbar must ask for the permission just as the menu does, hence the two refusals
    // expected below.
    QTest::mouseClick(fixture.main->bt_xz, Qt::LeftButton);

    QCOMPARE(fixture.responder.texts(), (QStringList{kRefused, kRefused}));
    QCOMPARE(fixture.responder.messages().constFirst().flags, 0);
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
    // An empty log and no handle show that the permission is tested before the library is loaded.
    QVERIFY(fixture.log.all().isEmpty());
    QCOMPARE(fixture.main->ModuleHandles.count(), 0);
}

void MainWindowTest::keyInsideLongerKeyIsNotGranted()
{
    // "称量毛重" is part of "称量毛重(销售)", so a plain search in the text would grant the purchase item. A
    // key counts only as a whole between its stars.
    MainFixture fixture(u"★称量毛重(销售)★称量皮重(销售)★"_s);
    fixture.installAllModules();

    fixture.trigger(u"N19"_s);
    fixture.trigger(u"N36"_s);
    QCOMPARE(fixture.responder.texts(), (QStringList{kRefused, kRefused}));

    // Forgets the two refusals, so the check below sees only what the sales items cause.
    fixture.responder.clear();
    fixture.trigger(u"N27"_s);
    fixture.trigger(u"N28"_s);
    QVERIFY(fixture.responder.texts().isEmpty());
    QCOMPARE(fixture.tabCaptions(),
             (QStringList{u"欢迎使用穗川软件"_s, u"销售管理>>称量毛重"_s, u"销售管理>>称量皮重"_s}));
    QVERIFY(fixture.log.events(u"korb/buyweighgross.so"_s).isEmpty());
}

void MainWindowTest::openTabIsOnlyActivated()
{
    MainFixture fixture;
    fixture.installModule(u"korb/buyticket.so"_s);

    fixture.trigger(u"N10"_s);
    // A QPointer turns null when the form is deleted, so it shows that the first form lived on and
    // was not replaced by an equal one.
    QPointer<QWidget> form = fixture.moduleForm(u"发号定价"_s);
    // Goes back to the welcome tab, so that the button has something to activate.
    fixture.main->pg->setCurrentIndex(0);
    QTest::mouseClick(fixture.main->bt_xz, Qt::LeftButton);
    fixture.trigger(u"N10"_s);

    QCOMPARE(fixture.tabCaptions(), (QStringList{u"欢迎使用穗川软件"_s, u"发号定价"_s}));
    QCOMPARE(fixture.currentCaption(), u"发号定价"_s);
    QVERIFY(form);
    QCOMPARE(fixture.moduleForm(u"发号定价"_s), form.data());
    // One "load" and one "show" after three requests: the entry of the module is not called again
    // for an open tab.
    QCOMPARE(fixture.log.events(u"korb/buyticket.so"_s), (QStringList{u"load"_s, u"show 发号定价|42|0|open"_s}));
}

void MainWindowTest::closedFormReopensFromLoadedLibrary()
{
    MainFixture fixture;
    fixture.installModule(u"korb/buyticket.so"_s);

    fixture.trigger(u"N10"_s);
    QWidget *form = fixture.moduleForm(u"发号定价"_s);
    QVERIFY(form);
    QTest::mouseClick(form->findChild<QPushButton *>(u"bt_gb"_s), Qt::LeftButton);
    // The form goes through a deferred delete, so its tab is checked only after that has been
    // carried out.
    flushDeferredDeletes();
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});

    fixture.trigger(u"N10"_s);
    QCOMPARE(fixture.tabCaptions(), (QStringList{u"欢迎使用穗川软件"_s, u"发号定价"_s}));
    QVERIFY(fixture.moduleForm(u"发号定价"_s));
    // There is no second "load" before the second "show": closing a form leaves the library in
    // memory until the window closes.
    QCOMPARE(fixture.log.events(u"korb/buyticket.so"_s),
             (QStringList{u"load"_s, u"show 发号定价|42|0|open"_s, u"close"_s, u"show 发号定价|42|0|open"_s}));
    QCOMPARE(fixture.main->ModuleHandles.count(), 1);
}

// The form of the test module overrides every step of the module template;
// opened and closed through the menu, each runs once, in order, with what
// the template handed the form.
void MainWindowTest::loaderRunsEveryOverriddenStep()
{
    qputenv("GRANARY_TEST_MODULE_STEPS", "1");
    // Unsets the variable also when a failed check leaves the function early; otherwise the steps
    // would appear in the logs of later tests.
    const auto unset = qScopeGuard([] { qunsetenv("GRANARY_TEST_MODULE_STEPS"); });
    MainFixture fixture;
    fixture.installModule(u"korb/buyticket.so"_s);
    fixture.main->et_my_db->setText(u"012340"_s);

    fixture.trigger(u"N10"_s);
    QWidget *form = fixture.moduleForm(u"发号定价"_s);
    QVERIFY(form);
    // The cast works only if the window and the library share one ModuleForm type at run time.
    QVERIFY(qobject_cast<ModuleForm *>(form));
    QTest::mouseClick(form->findChild<QPushButton *>(u"bt_gb"_s), Qt::LeftButton);
    flushDeferredDeletes();

    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
    // The LoadOpeningData line must carry operator 42 and the reading with its leading zero, as
    // set on the main window above.
    QCOMPARE(fixture.log.events(u"korb/buyticket.so"_s),
             (QStringList{u"load"_s, u"show 发号定价|42|012340|open"_s, u"FormCreate alone"_s, u"FormShow alone"_s,
                          u"LoadOpeningData 42: tag 42, weight 012340, query open in page"_s, u"FormClose in page"_s,
                          u"close"_s}));
}

// The two ways loading can fail: no file at all, and a file that loads but does not export
// ShowMDIForm. The reason is the part of the message that differs.
void MainWindowTest::unloadableModuleLeavesNoTab_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << false << u"文件不存在："_s;
    QTest::newRow("library without the entry") << true << u"模块中没有入口 ShowMDIForm"_s;
}

void MainWindowTest::unloadableModuleLeavesNoTab()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, reason);
    MainFixture fixture;
    if (fileExists)
        fixture.installModule(u"korb/buyticket.so"_s, GRANARY_TEST_NOENTRY_MODULE);

    fixture.trigger(u"N10"_s);

    QCOMPARE(fixture.responder.messages().size(), 1);
    QCOMPARE(fixture.responder.messages().constFirst().kind, ui::MessageKind::Notice);
    QCOMPARE(fixture.responder.messages().constFirst().flags, 0);
    const QString text = fixture.responder.lastText();
    // The message names the module by its relative path on the first line and gives the reason
    // after it.
    QVERIFY2(text.startsWith(u"无法加载模块文件：korb/buyticket.so\n"_s), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
    // A library that loaded but has no entry must not stay on the list of handles.
    QCOMPARE(fixture.main->ModuleHandles.count(), 0);

    // Once the file is there, the same item opens it.
    fixture.installModule(u"korb/buyticket.so"_s);
    // In the second row the copy above has replaced the library without the entry, so success here
    // shows that the failed attempt was not remembered.
    fixture.trigger(u"N10"_s);
    QCOMPARE(fixture.tabCaptions(), (QStringList{u"欢迎使用穗川软件"_s, u"发号定价"_s}));
}

void MainWindowTest::failingModuleOpeningLeavesNoTab()
{
    MainFixture fixture;
    fixture.installModule(u"korb/buyticket.so"_s);

    // Set only around the first opening, so the second one further down runs without the failure.
    qputenv("GRANARY_TEST_MODULE_THROW", "1");
    fixture.trigger(u"N10"_s);
    qunsetenv("GRANARY_TEST_MODULE_THROW");
    flushDeferredDeletes();

    QCOMPARE(fixture.responder.errors(), QStringList{u"测试模块：打开时的查询失败"_s});
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
    QCOMPARE(fixture.currentCaption(), u"欢迎使用穗川软件"_s);
    // The handle is kept under the full path of the file. The library itself loaded well; only
    // opening its form failed.
    QVERIFY(fixture.main->ModuleHandles.contains(fixture.folder.filePath(u"korb/buyticket.so"_s)));

    // The caption is free again: choosing the item opens the module afresh
    // from the library that stayed loaded.
    fixture.trigger(u"N10"_s);
    QCOMPARE(fixture.tabCaptions(), (QStringList{u"欢迎使用穗川软件"_s, u"发号定价"_s}));
    QCOMPARE(fixture.log.events(u"korb/buyticket.so"_s).count(u"load"_s), 1);
    // The first "show" is written although that opening failed, so two are expected against a
    // single "load".
    QCOMPARE(fixture.log.events(u"korb/buyticket.so"_s).filter(u"show"_s).size(), 2);
}

void MainWindowTest::purchaseWeighingExportsCameraSlots()
{
    MainFixture fixture;
    fixture.installAllModules();
    // One camera in slot 1, which belongs to section TDA. The address is changed before each later
    // step, so the value in the file tells which step exported last.
    exec(fixture.database.connection(), u"insert into a_sxt (IP地址,用户名,密码,端口,通道) values (?,?,?,?,?)"_s,
         {u"192.168.1.64"_s, u"cam"_s, u"cam-pass"_s, u"37777"_s, u"1"_s});

    fixture.trigger(u"N19"_s);
    QCOMPARE(storedValue(fixture.folder, u"TDA"_s, u"IP"_s), QByteArray("192.168.1.64"));

    // Chosen again with its tab open, the export still runs.
    exec(fixture.database.connection(), u"update a_sxt set IP地址='192.168.1.65'"_s);
    fixture.trigger(u"N19"_s);
    QCOMPARE(storedValue(fixture.folder, u"TDA"_s, u"IP"_s), QByteArray("192.168.1.65"));
    exec(fixture.database.connection(), u"update a_sxt set IP地址='192.168.1.66'"_s);
    // The tare item exports as well, not only the gross item before it.
    fixture.trigger(u"N36"_s);
    QCOMPARE(storedValue(fixture.folder, u"TDA"_s, u"IP"_s), QByteArray("192.168.1.66"));

    // The sales weighing items do not export.
    exec(fixture.database.connection(), u"update a_sxt set IP地址='192.168.1.67'"_s);
    fixture.trigger(u"N27"_s);
    // Choosing the payment item must not export either, so the file still ends in .66 although the
    // table already says .67.
    fixture.trigger(u"N21"_s);
    QCOMPARE(storedValue(fixture.folder, u"TDA"_s, u"IP"_s), QByteArray("192.168.1.66"));
    QVERIFY(fixture.responder.texts().isEmpty());
}

void MainWindowTest::failedCameraExportOpensNothing()
{
    MainFixture fixture;
    fixture.installAllModules();
    // The export comes before the module is opened, so its failure must stop the item before a
    // library is loaded.
    exec(fixture.database.connection(), u"drop table a_sxt"_s);

    fixture.trigger(u"N19"_s);

    QCOMPARE(fixture.responder.errors().size(), 1);
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
    QVERIFY(fixture.log.all().isEmpty());
}

void MainWindowTest::closingClosesFormsThenReleasesEachLibraryOnce()
{
    MainFixture fixture;
    fixture.installAllModules();
    fixture.trigger(u"N10"_s);
    fixture.trigger(u"N27"_s);
    fixture.trigger(u"N11"_s);
    // A module whose form was closed earlier is still loaded and released.
    fixture.trigger(u"N15"_s);
    QTest::mouseClick(fixture.moduleForm(u"粮食品种参数"_s)->findChild<QPushButton *>(u"bt_gb"_s), Qt::LeftButton);
    flushDeferredDeletes();
    // Four libraries are loaded although only three forms are still open.
    QCOMPARE(fixture.main->ModuleHandles.count(), 4);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.main.get()));

    QElapsedTimer clock;
    clock.start();
    // The click returns only when the closing is done, so the clock covers all of it. The window
    // must take at least 450 ms.
    QTest::mouseClick(fixture.main->bt_cls, Qt::LeftButton);
    const qint64 elapsed = clock.elapsed();

    QVERIFY(!fixture.main->isVisible());
    QVERIFY2(elapsed >= 450, qPrintable(QString::number(elapsed)));
    QCOMPARE(fixture.main->ModuleHandles.count(), 0);
    QCOMPARE(fixture.tabCaptions(), QStringList{u"欢迎使用穗川软件"_s});
    const QStringList all = fixture.log.all();
    // These three forms were still open, so the window has to close them itself before it unloads
    // their libraries.
    for (const QString &file : {u"korb/buyticket.so"_s, u"xsgl/saleweighgross.so"_s, u"czygl/operatoradd.so"_s}) {
        const QStringList events = fixture.log.events(file);
        QCOMPARE(events.size(), 4);
        QCOMPARE(events.at(0), u"load"_s);
        QVERIFY(events.at(1).startsWith(u"show "_s));
        QCOMPARE(events.at(2), u"close"_s);
        QCOMPARE(events.at(3), u"unload"_s);
    }
    QCOMPARE(fixture.log.events(u"cssz/grainvarieties.so"_s).count(u"unload"_s), 1);
    // Every form is closed before the first library goes.
    const qsizetype lastClose = all.lastIndexOf(QRegularExpression(u".*: close$"_s));
    const qsizetype firstUnload = all.indexOf(QRegularExpression(u".*: unload$"_s));
    QVERIFY2(lastClose < firstUnload, qPrintable(all.join(u"\n"_s)));
    QCOMPARE(all.filter(u": unload"_s).size(), 4);

    // Closing twice releases nothing twice.
    fixture.main->close();
    // A second close and then the destructor go over the same window, and the count of unloads
    // must stay at four.
    fixture.main.reset();
    QCOMPARE(fixture.log.all().filter(u": unload"_s).size(), 4);
}

void MainWindowTest::destroyedWindowStillReleasesItsModules()
{
    MainFixture fixture;
    fixture.installAllModules();
    fixture.trigger(u"N10"_s);
    fixture.trigger(u"N46"_s);

    // The window is destroyed without close(), so its destructor alone has to close the forms and
    // release the libraries.
    fixture.main.reset();

    // mid(2) skips "load" and "show", leaving what the destruction caused.
    QCOMPARE(fixture.log.events(u"korb/buyticket.so"_s).mid(2), (QStringList{u"close"_s, u"unload"_s}));
    QCOMPARE(fixture.log.events(u"xsgl/saleticket.so"_s).mid(2), (QStringList{u"close"_s, u"unload"_s}));
}

void MainWindowTest::welcomeLogoStaysCentred_data()
{
    QTest::addColumn<QSize>("sheet");
    QTest::addColumn<QPoint>("logo");
    // The logo is 822 by 80, so x is (1000 - 822) / 2 = 89 and y is (600 - 80) / 2 = 260.
    QTest::newRow("larger than the logo") << QSize(1000, 600) << QPoint(89, 260);
    // 179 / 2 gives 89 and 521 / 2 gives 260 in integer division, the same place as in the row
    // above.
    QTest::newRow("odd differences round toward zero") << QSize(1001, 601) << QPoint(89, 260);
    // The differences are negative: -221 / 2 gives -110 and -29 / 2 gives -14, since C++ cuts
    // toward zero. The logo then sticks out evenly on both sides instead of being moved to 0.
    QTest::newRow("smaller than the logo") << QSize(601, 51) << QPoint(-110, -14);
}

void MainWindowTest::welcomeLogoStaysCentred()
{
    QFETCH(QSize, sheet);
    QFETCH(QPoint, logo);
    MainFixture fixture;
    fixture.main->sht_log->resize(sheet);
    QCOMPARE(fixture.main->img_log->size(), QSize(822, 80));
    QCOMPARE(fixture.main->img_log->pos(), logo);
    // The background picture has no margin and follows the sheet at every size.
    QCOMPARE(fixture.main->img_back->geometry(), QRect(QPoint(0, 0), sheet));
}

void MainWindowTest::weighbridgeReadingReachesTheHiddenEdit()
{
    // A pseudo terminal plays the weighbridge: the window opens the slave side as its port, and
    // the test writes to the master side. O_NOCTTY keeps it from becoming the controlling terminal
    // of the test.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    // ptsname() returns a pointer to a buffer that the next call may overwrite; QByteArray takes a
    // copy.
    const QByteArray device = ptsname(master);
    // The window opens its port while it is built, so the variable must be set before the fixture.
    // It is put back right after, so a failed check below cannot pass this device on to later
    // tests.
    qputenv("GRANARY_COM3", device);
    MainFixture fixture;
    qputenv("GRANARY_COM3", m_scaleDevice.toLocal8Bit());

    QCOMPARE(fixture.main->p_zt_e->text(), u"通信正常"_s);
    QVERIFY(fixture.main->tm_db->isActive());
    QCOMPARE(fixture.main->tm_db->interval(), 300);
    QCOMPARE(fixture.main->et_my_db->text(), u"0"_s);

    // The reading is the six digits after the sign: "+0012345" gives "001234", and the last digit
    // is left out. The second frame "+0012500" gives "001250" in the same way.
    const QByteArray frame = "+0012345";
    QCOMPARE(::write(master, frame.constData(), size_t(frame.size())), ssize_t(frame.size()));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.main->et_my_db->text(), u"001234"_s, 3000);
    QElapsedTimer silent;
    // Started once the reading has arrived, so it measures how long the line has been silent.
    silent.start();
    QVERIFY(IsReadingCurrent(fixture.main->et_my_db));

    // The indicator stops sending: the reading keeps its text, the status
    // bar tells it is stale and the weighing screens refuse to copy it.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.main->p_zt_e->text(), u"地磅连接：无数据"_s, 4000);
    // The reading may not go stale too early: at least two seconds of silence must pass, and the
    // wait above allows four at most.
    QVERIFY(silent.elapsed() >= 2000);
    QVERIFY(!IsReadingCurrent(fixture.main->et_my_db));
    QCOMPARE(fixture.main->et_my_db->text(), u"001234"_s);

    const QByteArray next = "+0012500";
    QCOMPARE(::write(master, next.constData(), size_t(next.size())), ssize_t(next.size()));
    // A new frame alone must bring back the normal status, without reopening the port or the
    // window.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.main->p_zt_e->text(), u"通信正常"_s, 3000);
    QCOMPARE(fixture.main->et_my_db->text(), u"001250"_s);
    QVERIFY(IsReadingCurrent(fixture.main->et_my_db));
    // The window lets go of the device before the master side is closed, so it never sees the line
    // break down.
    fixture.main.reset();
    ::close(master);
}

// A box shown while the main window is active, while another window is, and
// while none is: each time over the main window, skinned, of one size, with
// "是" left of "否".
void MainWindowTest::messageBoxesLookTheSameEachTime()
{
    MainFixture fixture;
    ui::setDialogResponder(nullptr); // the real boxes; the fixture's goes back at its end
    struct Seen {
        QWidget *parent = nullptr;
        QSize size;
        QFont font;
        QString style;
        // Stays at -1 if the box was never found, which the check for yesX >= 0 then reports.
        int yesX = -1;
        int noX = -1;
    };
    const auto show = [](Seen &seen) {
        // ShowMessageBox blocks until it is answered. The timer fires inside the event loop of the
        // box, where its looks are noted and "否" is clicked so that the call can return.
        QTimer::singleShot(0, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.parent = box->parentWidget();
            seen.size = box->size();
            seen.font = box->font();
            seen.style = QString::fromLatin1(box->style()->metaObject()->className());
            // Both positions are mapped to the box, since the x of a button on its own is relative
            // to its direct parent.
            seen.yesX = box->findChild<QPushButton *>(u"yesButton"_s)->mapTo(box, QPoint()).x();
            seen.noX = box->findChild<QPushButton *>(u"noButton"_s)->mapTo(box, QPoint()).x();
            QTest::mouseClick(box->findChild<QPushButton *>(u"noButton"_s), Qt::LeftButton);
        });
        QCOMPARE(ShowMessageBox(u"确定要删除该收购单吗？"_s, ui::kFlagsYesNo), ui::kIdNo);
    };

    Seen overMain;
    QApplication::setActiveWindow(fixture.main.get());
    show(overMain);

    Seen overOther;
    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    show(overOther);

    Seen overNone;
    other.hide();
    // Now no window of the program is active, so the box cannot take its parent from the active
    // window.
    QApplication::setActiveWindow(nullptr);
    show(overNone);

    // Put back before the checks, because a failed one would leave the function early.
    ui::setDialogResponder(&fixture.responder);
    for (const Seen *seen : {&overMain, &overOther, &overNone}) {
        QCOMPARE(seen->parent, fixture.main.get());
        QCOMPARE(seen->style, u"QStyleSheetStyle"_s);
        QVERIFY2(seen->yesX >= 0 && seen->yesX < seen->noX, qPrintable(QString::number(seen->yesX)));
        QCOMPARE(seen->size, overMain.size);
        QCOMPARE(seen->font, fixture.main->font());
    }
}

void MainWindowTest::helpOpensHelpFileOfCurrentFolder()
{
    MainFixture fixture;
    UrlRecorder recorder;
    // Catches URLs of the "file" scheme, so no outside viewer starts and the URL can be compared.
    QDesktopServices::setUrlHandler(u"file"_s, &recorder, "open");
    fixture.trigger(u"N50"_s);
    // Removed before the recorder goes out of scope, as the handler refers to it.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    // The help file is looked up in the current folder of the process, not in the program folder
    // of the fixture.
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(u"help.chm"_s))});
    QVERIFY(fixture.responder.texts().isEmpty());
}

void MainWindowTest::aboutDialog()
{
    MainFixture fixture;
    QString title;
    QSize size;
    QStringList lines;
    bool pictureShown = false;
    // The menu item blocks while the dialog is open, so its looks are copied out from a timer
    // inside the dialog's own event loop. Visibility in particular can only be asked while it is
    // shown.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<Tfrm_about *>(QApplication::activeModalWidget());
        if (!about)
            return;
        title = about->windowTitle();
        size = about->size();
        pictureShown = about->Image1->isVisible() && about->Image1->size() == QSize(100, 100);
        for (QLabel *label : about->findChildren<QLabel *>())
            lines.append(label->text());
        QTest::mouseClick(about->bsSkinButton1, Qt::LeftButton);
    });
    // A way out if the click did not end the dialog: after five seconds the open modal window is
    // closed, and the test goes on to its checks instead of hanging.
    QTimer::singleShot(5000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    fixture.trigger(u"N52"_s);

    QCOMPARE(title, u"关于粮食收购管理系统"_s);
    QCOMPARE(size, QSize(524, 237));
    QVERIFY(pictureShown);
    QVERIFY2(lines.contains(u"版本号：2018.001.002"_s), qPrintable(lines.join(u" / ")));
    QVERIFY(fixture.main->isVisible());
}

void MainWindowTest::customisationNotice()
{
    MainFixture fixture;
    QTest::mouseClick(fixture.main->bsSkinSpeedButton2, Qt::LeftButton);
    QCOMPARE(fixture.responder.messages().size(), 1);
    QCOMPARE(fixture.responder.messages().constFirst().kind, ui::MessageKind::Notice);
    QCOMPARE(fixture.responder.messages().constFirst().flags, 0);
    // Pins only that the notice has more than one line, not its wording.
    QVERIFY(fixture.responder.lastText().contains(u'\n'));
    QVERIFY(fixture.main->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
