/*
 * Builds and runs the host's main window: static tables describe the menu and toolbar, and each
 * menu choice or button ends in a handler of the window. Module handlers go through runModuleItem,
 * which tests the permission text in et_qx, and OpenModule, which loads the library and gives its
 * form a tab. The modules share one connection, ado, and read the weight from et_my_db, which a
 * timer fills from the weighbridge port. The widgets must exist before FormCreate connects,
 * because it writes to the status bar and starts that timer. On closing, module forms go before
 * their libraries are unloaded.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "Artwork.h"
#include "CameraSlots.h"
#include "Log.h"
#include "StoredConnection.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/WeighbridgeReading.h"
#include "granary/platform/IniFile.h"
#include "granary/platform/Log.h"
#include "granary/platform/Secrets.h"
#include "granary/ui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace granary::host {

namespace {

using Handler = void (Tfm_main::*)();

// One line of a menu; an entry without an action is a separator line.
struct MenuEntry {
    // Pointer to the window's field that receives the created action. Since it also marks
    // separators when null, an entry that leaves it out is drawn as a line whatever its other
    // fields hold.
    QAction *Tfm_main::*action = nullptr;
    const char16_t *name = nullptr;
    const char16_t *caption = nullptr; // nullptr: the module item's menu caption
    Handler handler = nullptr;
};

// One top-level menu. Both the menus and their entries appear in the order in which the table
// lists them.
struct MenuLayout {
    const char16_t *caption;
    std::vector<MenuEntry> entries;
};

const MenuEntry kSeparator{};

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid. A null caption needs a name that moduleItem knows; entries with a caption of their
// own, such as N9, are not looked up there.
const std::vector<MenuLayout> &menuLayouts()
{
    static const std::vector<MenuLayout> layouts{
        {u"文件", {{&Tfm_main::N9, u"N9", u"退出系统", &Tfm_main::N9Click}}},
        {u"收购管理",
         {{&Tfm_main::N10, u"N10", nullptr, &Tfm_main::N10Click},
          {&Tfm_main::N24, u"N24", nullptr, &Tfm_main::N24Click},
          kSeparator,
          {&Tfm_main::N19, u"N19", nullptr, &Tfm_main::N19Click},
          {&Tfm_main::N36, u"N36", nullptr, &Tfm_main::N36Click},
          {&Tfm_main::N26, u"N26", nullptr, &Tfm_main::N26Click},
          kSeparator,
          {&Tfm_main::N21, u"N21", nullptr, &Tfm_main::N21Click},
          {&Tfm_main::N34, u"N34", nullptr, &Tfm_main::N34Click},
          {&Tfm_main::N35, u"N35", nullptr, &Tfm_main::N35Click},
          kSeparator,
          {&Tfm_main::N23, u"N23", nullptr, &Tfm_main::N23Click},
          kSeparator,
          {&Tfm_main::N32, u"N32", nullptr, &Tfm_main::N32Click}}},
        {u"销售管理",
         {{&Tfm_main::N46, u"N46", nullptr, &Tfm_main::N46Click},
          kSeparator,
          {&Tfm_main::N27, u"N27", nullptr, &Tfm_main::N27Click},
          {&Tfm_main::N28, u"N28", nullptr, &Tfm_main::N28Click},
          kSeparator,
          {&Tfm_main::N41, u"N41", nullptr, &Tfm_main::N41Click},
          {&Tfm_main::N42, u"N42", nullptr, &Tfm_main::N42Click},
          kSeparator,
          {&Tfm_main::N38, u"N38", nullptr, &Tfm_main::N38Click}}},
        {u"钱流管理",
         {{&Tfm_main::N4, u"N4", nullptr, &Tfm_main::N4Click},
          {&Tfm_main::N37, u"N37", nullptr, &Tfm_main::N37Click},
          kSeparator,
          {&Tfm_main::N44, u"N44", nullptr, &Tfm_main::N44Click}}},
        {u"操作员管理",
         {{&Tfm_main::N11, u"N11", nullptr, &Tfm_main::N11Click},
          {&Tfm_main::N12, u"N12", nullptr, &Tfm_main::N12Click},
          kSeparator,
          {&Tfm_main::N14, u"N14", nullptr, &Tfm_main::N14Click}}},
        {u"参数设置",
         {{&Tfm_main::N15, u"N15", nullptr, &Tfm_main::N15Click},
          {&Tfm_main::N16, u"N16", nullptr, &Tfm_main::N16Click},
          {&Tfm_main::N17, u"N17", nullptr, &Tfm_main::N17Click},
          kSeparator,
          {&Tfm_main::N39, u"N39", nullptr, &Tfm_main::N39Click},
          {&Tfm_main::N40, u"N40", nullptr, &Tfm_main::N40Click},
          kSeparator,
          {&Tfm_main::N31, u"N31", nullptr, &Tfm_main::N31Click},
          {&Tfm_main::N45, u"N45", nullptr, &Tfm_main::N45Click}}},
        {u"帮助",
         {{&Tfm_main::N50, u"N50", u"帮助", &Tfm_main::N50Click},
          kSeparator,
          {&Tfm_main::N52, u"N52", u"关于系统", &Tfm_main::N52Click}}},
    };
    return layouts;
}

// One toolbar button; an entry without a button is a vertical divider.
struct ToolLayout {
    // Same scheme as in MenuEntry: the field to fill, and null for a divider. An empty {} in the
    // table therefore gives a divider through these defaults.
    QToolButton *Tfm_main::*button = nullptr;
    const char16_t *name = nullptr;
    const char16_t *caption = nullptr;
    artwork::ToolIcon icon = artwork::ToolIcon::Close;
    Handler handler = nullptr;
};

// Built once, like the menu table, and read from left to right. The captions are written out here
// and are independent of the menu captions of the items the buttons lead to.
const std::vector<ToolLayout> &toolLayouts()
{
    using artwork::ToolIcon;
    static const std::vector<ToolLayout> layouts{
        {&Tfm_main::bt_xz, u"bt_xz", u"发号定价", ToolIcon::TicketIssue, &Tfm_main::bt_xzClick},
        {&Tfm_main::bt_xg, u"bt_xg", u"称量毛重", ToolIcon::WeighGross, &Tfm_main::bt_xgClick},
        {&Tfm_main::bt_bc, u"bt_bc", u"称量皮重", ToolIcon::WeighTare, &Tfm_main::bt_bcClick},
        {&Tfm_main::bt_cz, u"bt_cz", u"付款结账", ToolIcon::Payment, &Tfm_main::bt_czClick},
        {&Tfm_main::bt_sx, u"bt_sx", u"收购统计", ToolIcon::Statistics, &Tfm_main::bt_sxClick},
        {},
        {&Tfm_main::bt_cxfh, u"bt_cxfh", u"销售发号", ToolIcon::SaleTicket, &Tfm_main::bt_cxfhClick},
        {&Tfm_main::bt_cxmz, u"bt_cxmz", u"销售皮重", ToolIcon::SaleTare, &Tfm_main::bt_cxmzClick},
        {&Tfm_main::bt_cxpz, u"bt_cxpz", u"销售毛重", ToolIcon::SaleGross, &Tfm_main::bt_cxpzClick},
        {&Tfm_main::bsSkinSpeedButton1, u"bsSkinSpeedButton1", u"数据录入", ToolIcon::DataEntry,
         &Tfm_main::bsSkinSpeedButton1Click},
        {},
        {&Tfm_main::bsSkinSpeedButton2, u"bsSkinSpeedButton2", u"定制说明", ToolIcon::Customisation,
         &Tfm_main::bsSkinSpeedButton2Click},
        {&Tfm_main::bt_cls, u"bt_cls", u"关闭", ToolIcon::Close, &Tfm_main::bt_clsClick},
    };
    return layouts;
}

// No length is passed, so the text has to end with a zero character, as the u"" literals in the
// tables do.
QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

// A width of 0 leaves the panel free to grow, which p_zt_d relies on to fill the rest of the bar.
// Plain text format keeps a name read from the database from being interpreted as markup.
QLabel *statusPanel(QWidget *parent, const QString &name, const QString &caption, int width)
{
    auto *panel = new QLabel(caption, parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    if (width > 0)
        panel->setFixedWidth(width);
    return panel;
}

constexpr int kMenuBarHeight = 41;
// Has to hold a button and the row's margins: 52 + 3 + 3 = 58, which fits into 59. Changing the
// button size means changing this too.
constexpr int kToolbarHeight = 59;
constexpr int kToolButtonSize = 52;
constexpr int kStatusBarHeight = 21;
constexpr int kClosingAnimationMs = 500;
constexpr int kScalePollMs = 300;

// A stored password sealed with a key that is not there cannot be read; the
// operator has to bring the key file back (or the setup program store the
// connection again).
QString missingKeyFileProblem(const QString &iniPath)
{
    // This runs while FormCreate is already handling a failed connection, so an exception from
    // reading the file must not escape and is only logged. The result is then empty, just as it is
    // for an unprotected password or a key file that exists.
    try {
        const QByteArray password = IniFile(iniPath).readRaw(QStringLiteral("DLINFO"), QStringLiteral("PW"));
        if (IsProtectedIniValue(password) && !QFileInfo::exists(secrets::keyFilePath()))
            return QStringLiteral("找不到密钥文件 %1，设置文件中的数据库密码无法读出。")
                .arg(QDir::toNativeSeparators(secrets::keyFilePath()));
    } catch (...) {
        // The failed connection is reported all the same, only without the cause.
        qCWarning(lcHost).noquote() << "设置文件未能读出：" << CaughtErrorText();
    }
    return {};
}
const QString kScaleConnected = QStringLiteral("通信正常");

} // namespace

// The order matters: buildToolbar creates bsSkinPanel1 before the column takes it, and pg must
// exist before buildWelcomeSheet adds its tab. FormCreate comes last because it uses the status
// panels and may start tm_db.
Tfm_main::Tfm_main(HostOptions options) : m_options(std::move(options))
{
    setObjectName(QStringLiteral("fm_main"));
    ui::setMainWindow(this);
    setWindowTitle(QStringLiteral("穗川粮食购销管理系统"));
    setWindowIcon(artwork::windowIcon());

    buildMenu();
    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("fm_main_client"));
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar(centre);
    column->addWidget(bsSkinPanel1);
    pg = new QTabWidget(centre);
    pg->setObjectName(QStringLiteral("pg"));
    pg->setDocumentMode(true);
    column->addWidget(pg, 1);
    setCentralWidget(centre);
    buildWelcomeSheet();
    buildStatusBar();

    // Only set up here; ToggleScalePort starts it once the port is open. Without an open port no
    // polling takes place.
    tm_db = new QTimer(this);
    tm_db->setObjectName(QStringLiteral("tm_db"));
    tm_db->setInterval(kScalePollMs);
    connectGuarded(tm_db, &QTimer::timeout, this, &Tfm_main::tm_dbTimer);

    ui::guarded([this] { FormCreate(); });
}

Tfm_main::~Tfm_main()
{
    // Another window may have been registered in the meantime; its registration must not be
    // cleared.
    if (ui::mainWindow() == this)
        ui::setMainWindow(nullptr);
    // A window destroyed without having been closed still has to let go of
    // its modules before their code is unloaded.
    tm_db->stop();
    // Does nothing if FormClose has already released the modules. It has to run in the
    // destructor's body, while pg and ModuleHandles still exist.
    releaseModules();
    // The call toggles, so without this test it would open a closed port during destruction.
    if (scalePort.isOpen())
        ToggleScalePort();
}

void Tfm_main::buildMenu()
{
    bsmainBar = new QMenuBar(this);
    bsmainBar->setObjectName(QStringLiteral("bsmainBar"));
    bsmainBar->setFixedHeight(kMenuBarHeight);
    for (const MenuLayout &menuLayout : menuLayouts()) {
        QMenu *menu = bsmainBar->addMenu(text(menuLayout.caption));
        for (const MenuEntry &entry : menuLayout.entries) {
            // Separators carry neither name nor handler, so they must be skipped before the lookup
            // and the connection below.
            if (!entry.action) {
                menu->addSeparator();
                continue;
            }
            // An entry's own caption wins; otherwise the name is the key into the module items.
            // N10, for example, has a null caption and gets the menuCaption of the item "N10".
            const QString caption =
                entry.caption ? text(entry.caption) : text(moduleItem(QStringView(entry.name)).menuCaption);
            QAction *action = menu->addAction(caption);
            action->setObjectName(text(entry.name));
            // Stores the action in the field the table row names, for instance in N10 for the
            // first purchase entry. A row pointing to the wrong field would leave the intended one
            // null.
            this->*entry.action = action;
            const Handler handler = entry.handler;
            connectGuarded(action, &QAction::triggered, this, handler);
        }
    }
    setMenuBar(bsmainBar);
}

void Tfm_main::buildToolbar(QWidget *parent)
{
    bsSkinPanel1 = new QWidget(parent);
    bsSkinPanel1->setObjectName(QStringLiteral("bsSkinPanel1"));
    bsSkinPanel1->setAttribute(Qt::WA_StyledBackground);
    bsSkinPanel1->setFixedHeight(kToolbarHeight);
    // Four characters under a picture have to fit the 52-pixel buttons.
    bsSkinPanel1->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    QFont captionFont = bsSkinPanel1->font();
    captionFont.setPixelSize(12);
    auto *row = new QHBoxLayout(bsSkinPanel1);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    for (const ToolLayout &tool : toolLayouts()) {
        if (!tool.button) {
            auto *divider = new QFrame(bsSkinPanel1);
            divider->setFrameShape(QFrame::VLine);
            divider->setFrameShadow(QFrame::Sunken);
            // Eight pixels shorter than the buttons, 44 against 52, so the line stays inside the
            // row.
            divider->setFixedHeight(kToolButtonSize - 8);
            row->addSpacing(4);
            row->addWidget(divider);
            row->addSpacing(4);
            continue;
        }
        auto *button = new QToolButton(bsSkinPanel1);
        button->setObjectName(text(tool.name));
        button->setText(text(tool.caption));
        button->setIcon(artwork::toolIcon(tool.icon));
        button->setIconSize(QSize(26, 26));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedSize(kToolButtonSize, kToolButtonSize);
        // A click leaves the keyboard focus where it was, so an input field in the open module
        // does not lose it to the toolbar.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(captionFont);
        row->addWidget(button);
        this->*tool.button = button;
        const Handler handler = tool.handler;
        connectGuarded(button, &QToolButton::clicked, this, handler);
    }
    // Takes up the spare width, which keeps the buttons together at the left when the window is
    // wide.
    row->addStretch(1);
}

void Tfm_main::buildWelcomeSheet()
{
    // Created without a parent; addTab at the end hands it to pg. The two pictures are placed by
    // hand in sht_logResize because the sheet has no layout.
    sht_log = new QWidget;
    sht_log->setObjectName(QStringLiteral("sht_log"));
    img_back = new QLabel(sht_log);
    img_back->setObjectName(QStringLiteral("img_back"));
    img_back->setScaledContents(true);
    img_back->setPixmap(artwork::welcomeBackground());
    // Created after img_back and so stacked above it. Creating it first would hide the logo behind
    // the background.
    img_log = new QLabel(sht_log);
    img_log->setObjectName(QStringLiteral("img_log"));
    img_log->setPixmap(artwork::welcomeLogo());
    img_log->setFixedSize(822, 80);
    img_log->setAttribute(Qt::WA_TranslucentBackground);

    // Data carriers, never shown: the weighbridge reading the weighing screens
    // copy, and the logged-in operator's PermissionText.
    et_my_db = new QLineEdit(QStringLiteral("0"), sht_log);
    et_my_db->setObjectName(QStringLiteral("et_my_db"));
    et_my_db->hide();
    et_qx = new QLineEdit(QStringLiteral("0"), sht_log);
    et_qx->setObjectName(QStringLiteral("et_qx"));
    et_qx->hide();

    // The sheet is a plain QWidget, so its resize events are caught by the window's eventFilter,
    // which then repositions the pictures.
    sht_log->installEventFilter(this);
    // The first tab added, and so index 0. closeModuleForms counts on that when it treats the tabs
    // from index 1 on as modules.
    pg->addTab(sht_log, QStringLiteral("欢迎使用穗川软件"));
}

void Tfm_main::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("bsStatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    p_zt_a = statusPanel(bar, QStringLiteral("p_zt_a"), QStringLiteral("注册单位：（未读取）"), 201);
    p_zt_c = statusPanel(bar, QStringLiteral("p_zt_c"), QStringLiteral("服务器连接：正常"), 145);
    p_zt_e = statusPanel(bar, QStringLiteral("p_zt_e"), QStringLiteral("地磅连接：正常"), 160);
    p_zt_b = statusPanel(bar, QStringLiteral("p_zt_b"), QStringLiteral("登录用户："), 160);
    p_zt_d = statusPanel(bar, QStringLiteral("p_zt_d"), QStringLiteral("粮库购销管理系统 · 开源项目"), 0);
    bar->addWidget(p_zt_a);
    bar->addWidget(p_zt_c);
    bar->addWidget(p_zt_e);
    bar->addWidget(p_zt_b);
    bar->addWidget(p_zt_d, 1);
}

namespace {

bool IniFileExists(const QString &iniPath)
{
    // Answering true for an unreadable file also keeps FormCreate from creating an empty one in
    // its place, which would lose the stored connection. Only Error is caught; other exceptions
    // pass to the caller.
    try {
        return IniFile(iniPath).exists();
    } catch (const Error &) {
        qCWarning(lcHost).noquote() << "设置文件无法读取：" << CaughtErrorText();
        return true; // there, but unreadable: the reading below fails
    }
}

} // namespace

// Ends with Hint set to Connected or Disconnected. StartupProblem is filled only for a missing
// settings file or a missing key file; other failures leave it empty.
void Tfm_main::FormCreate()
{
    bsdt.loadFromCompressedFile(ProgramFolder() + QStringLiteral("/a_skin.skn"));
    bsdt.applyTo(this);
    DatabaseName = m_options.databaseName;

    const QString iniPath = SettingsFilePath();
    // Read by opening: a test for existence can miss the file for the moment
    // in which another program renames its new version over it.
    if (!IniFileExists(iniPath)) {
        IniFile::createEmpty(iniPath);
        Hint = startup::Disconnected;
        StartupProblem = QStringLiteral("找不到设置文件 %1，请先用设置程序 granary-dbsetup 创建数据库和设置文件。")
                             .arg(QDir::toNativeSeparators(iniPath));
        return;
    }

    // Whatever goes wrong from here on (a damaged file, a refused connection,
    // a database without a_zcxx) leads to the connection-settings dialog,
    // without a message.
    try {
        StoredConnection stored = readStoredConnection(iniPath);
        // The name given in the options takes precedence over the one in the settings file, so a
        // run with its own test database cannot end up in the stored one.
        stored.settings.database = DatabaseName;
        ado.close();
        ado.open(stored.settings);
        // Comes before the first query, so that later statements and the modules meet the upgraded
        // schema.
        upgradeSchemaWhenBehind(ado);
        pQuery.setConnection(&ado);
        // An empty result leaves the name blank and the start goes on; an error in the statement
        // goes to the handlers below and counts as a failed connection.
        RunSql(pQuery, QStringLiteral("select 内容 from a_zcxx where 项目='注册单位' "), {}, true);
        p_zt_a->setText(QStringLiteral("注册单位：")
                        + (pQuery.eof() ? QString() : pQuery.text(QStringLiteral("内容"))));
        Hint = startup::Connected;
        ToggleScalePort();
        // Reached only after the connection has opened, so the password rewritten in protected
        // form is one that has just worked. The inner try keeps a failed rewrite from turning a
        // good connection into Disconnected.
        if (!stored.passwordWasProtected) {
            try {
                storeProtectedPassword(iniPath, stored.settings.password);
            } catch (...) {
                // The older form stays for the next start.
                qCWarning(lcHost).noquote()
                    << "连接设置文件中的密码未能改存为保护形式：" << CaughtErrorText({stored.settings.password});
            }
        }
    } catch (const UnknownProviderError &error) {
        // Not guessed: the connection-settings dialog cannot choose the engine.
        ShowMessageBox(error.text(), ui::kFlagsOk);
        // StartupProblem stays empty here, since the message box has already given the reason.
        Hint = startup::Disconnected;
    } catch (...) {
        qCWarning(lcHost).noquote() << "启动时未能连接数据库：" << CaughtErrorText();
        Hint = startup::Disconnected;
        StartupProblem = missingKeyFileProblem(iniPath);
    }
}

// The port's own state decides the direction: open means stop and close, closed means open and
// poll. A port that cannot be opened is only noted in the status bar and does not affect the
// database connection.
void Tfm_main::ToggleScalePort()
{
    if (scalePort.isOpen()) {
        // The poll stops first, so no tick asks a closed port for a reading.
        tm_db->stop();
        scalePort.close();
        return;
    }
    if (!scalePort.open()) {
        p_zt_e->setText(QStringLiteral("地磅连接：端口无法打开"));
        return;
    }
    p_zt_e->setText(kScaleConnected);
    // Counting from the opening lets a device that has sent nothing at all be reported as silent,
    // not just one that falls silent later.
    m_sinceFrame.start();
    tm_db->start();
}

// Each tick takes at most one reading. The silence test runs only on ticks without one, so with a
// 300 ms poll the notice can appear up to about 300 ms after the limit. The next reading sets the
// text back to normal.
void Tfm_main::tm_dbTimer()
{
    if (const std::optional<QString> reading = scalePort.poll()) {
        et_my_db->setText(*reading);
        MarkReadingReceived(et_my_db);
        m_sinceFrame.start();
        p_zt_e->setText(kScaleConnected);
        return;
    }
    // An indicator that has stopped sending leaves its last value in the
    // read-outs; the status bar says so.
    if (m_sinceFrame.isValid() && m_sinceFrame.elapsed() > ReadingCurrentMs())
        p_zt_e->setText(QStringLiteral("地磅连接：无数据"));
}

// The caption is the only identity of an open module, compared exactly. Two items with the same
// tab caption would therefore share one tab, even with different libraries.
bool Tfm_main::ActivateModuleTab(const QString &caption)
{
    for (int i = 0; i < pg->count(); ++i) {
        if (pg->tabText(i) == caption) {
            pg->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void Tfm_main::OpenModule(const QString &path, const QString &caption)
{
    if (ActivateModuleTab(caption))
        return;
    QString failure;
    // An empty result means the library or its entry could not be had; failure then holds the text
    // to show. This happens before a sheet is created, so nothing has to be undone.
    const ShowMDIFormFunction showForm =
        ModuleHandles.entry(path, QDir(ProgramFolder()).relativeFilePath(path), &failure);
    if (!showForm) {
        ShowMessageBox(failure, ui::kFlagsOk);
        return;
    }

    // The module shows the sheet and makes it the current tab; from the call
    // on it owns the sheet and frees it when its form closes.
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sht_module"));
    pg->addTab(sheet, caption);
    // The module may already have freed the sheet when it throws. The guarded pointer turns null
    // in that case, and the cleanup is skipped instead of touching a deleted widget.
    QPointer<QWidget> guard(sheet);
    try {
        // The module works on the window's own connection and read-out, not on copies, so ado and
        // et_my_db have to outlive its form. Tag passes on the operator's ID.
        showForm(&ado, sheet, et_my_db, Tag);
    } catch (...) {
        // A module that failed to open leaves no half-built tab behind: the
        // caption stays free, so choosing the item again opens it afresh.
        if (guard) {
            // removeTab only takes the page out of pg and does not delete it, hence the separate
            // deleteLater.
            pg->removeTab(pg->indexOf(guard));
            guard->deleteLater();
        }
        throw;
    }
}

// The permission is tested on every choice against the current text of et_qx, even if the module's
// tab is already open. The toolbar buttons for modules arrive here too, through the menu handlers.
void Tfm_main::runModuleItem(QStringView menuItem)
{
    const ModuleItem &item = moduleItem(menuItem);
    if (!HasPermission(et_qx->text(), QString::fromUtf16(item.permissionKey))) {
        ShowMessageBox(QStringLiteral("对不起，你没有操作权限，请与管理员联系！"), ui::kFlagsOk);
        return;
    }
    // Done before the module opens, so the camera slots are in place when its form starts. It is
    // repeated when the item is chosen again, even if that only brings an existing tab forward.
    if (item.exportsCameraSlots)
        ExportCameraSlots(pQuery, SettingsFilePath());
    OpenModule(item.libraryPath(), QString::fromUtf16(item.tabCaption));
}

void Tfm_main::closeEvent(QCloseEvent *event)
{
    ui::guarded([this] { FormClose(); });
    event->accept();
}

void Tfm_main::FormClose()
{
    // The animation runs an event loop of its own, in which a second close request can arrive. It
    // must not start another animation or release the modules in the middle of the first.
    if (m_closing)
        return;
    m_closing = true;
    // Otherwise ticks would still be delivered during the closing animation. The port itself stays
    // open until the destructor closes it.
    tm_db->stop();
    if (isVisible())
        playClosingAnimation();
    hide();
    releaseModules();
}

// Reached from FormClose and again from the destructor. The flag is set before the work, so a
// repeated or nested call returns at once. The forms have to go first because their code lies in
// the libraries.
void Tfm_main::releaseModules()
{
    if (m_modulesReleased)
        return;
    m_modulesReleased = true;
    closeModuleForms();
    ModuleHandles.releaseAll();
}

void Tfm_main::playClosingAnimation()
{
    const QRect start = geometry();
    auto *group = new QParallelAnimationGroup(this);
    auto *collapse = new QPropertyAnimation(this, "geometry", group);
    collapse->setDuration(kClosingAnimationMs);
    collapse->setStartValue(start);
    // The window shrinks to one pixel at its centre: 800 by 600 at (100, 100) ends at (499, 399),
    // as QRect's right and bottom edges are 899 and 699.
    collapse->setEndValue(QRect(start.center(), QSize(1, 1)));
    collapse->setEasingCurve(QEasingCurve::InCubic);
    auto *fade = new QPropertyAnimation(this, "windowOpacity", group);
    fade->setDuration(kClosingAnimationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QEventLoop wait;
    // Connected before the group starts, so the signal that ends the waiting cannot be missed.
    connect(group, &QAbstractAnimation::finished, &wait, &QEventLoop::quit);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    // Holds FormClose here for the half second while timers and painting go on. User input is held
    // back, so clicks cannot reach a module that is about to go.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void Tfm_main::closeModuleForms()
{
    // Each module form is a child of its sheet and frees the sheet when it
    // closes; the forms delete themselves later, so the deferred deletions
    // are carried out before any library goes.
    std::vector<QPointer<QWidget>> sheets;
    // Guarded pointers are collected first because closing a form can remove its tab and shift the
    // indexes of the others. Index 0, the welcome sheet, is left out.
    for (int i = 1; i < pg->count(); ++i)
        sheets.emplace_back(pg->widget(i));
    for (const QPointer<QWidget> &sheet : sheets) {
        if (!sheet)
            continue;
        // Copied for the same reason: closing one form may delete its siblings or the whole sheet,
        // and the pointers then read as null.
        std::vector<QPointer<QWidget>> forms;
        for (QWidget *form : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            forms.emplace_back(form);
        for (const QPointer<QWidget> &form : forms) {
            if (form)
                form->close();
        }
    }
    // Without this the deletions would wait for the event loop and run form destructors after
    // their library had been unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A sheet its module did not free goes now, while the module's code is
    // still loaded.
    while (pg->count() > 1) {
        // Works from the last tab back to the welcome sheet: with three tabs, index 2 goes and
        // then index 1. A form that refused to close is deleted here along with its sheet.
        QWidget *sheet = pg->widget(pg->count() - 1);
        pg->removeTab(pg->count() - 1);
        delete sheet;
    }
}

bool Tfm_main::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class still decides the result, so the sheet handles
    // its own resize as usual.
    if (watched == sht_log && event->type() == QEvent::Resize)
        ui::guarded([this] { sht_logResize(); });
    return QMainWindow::eventFilter(watched, event);
}

// Centres the logo over a background that fills the sheet. With the logo 822 wide, a sheet of 1000
// puts it at x = 89, and one of 700 at x = -61.
void Tfm_main::sht_logResize()
{
    img_back->setGeometry(sht_log->rect());
    // Integer division toward zero, so a sheet smaller than the logo moves it
    // past the top left corner.
    img_log->move((sht_log->width() - img_log->width()) / 2, (sht_log->height() - img_log->height()) / 2);
}

// clang-format off
void Tfm_main::N9Click() { close(); }
// Like the menu's exit item, this goes through closeEvent and so through the full release of the
// modules.
void Tfm_main::bt_clsClick() { close(); }

// The tables hold handlers without arguments, so each item needs a method that supplies its own
// name. That name must be the one in the menu table, or caption, permission and module would come
// from different items.
void Tfm_main::N10Click() { runModuleItem(u"N10"); }
void Tfm_main::N24Click() { runModuleItem(u"N24"); }
void Tfm_main::N19Click() { runModuleItem(u"N19"); }
void Tfm_main::N36Click() { runModuleItem(u"N36"); }
void Tfm_main::N26Click() { runModuleItem(u"N26"); }
void Tfm_main::N21Click() { runModuleItem(u"N21"); }
void Tfm_main::N34Click() { runModuleItem(u"N34"); }
void Tfm_main::N35Click() { runModuleItem(u"N35"); }
void Tfm_main::N23Click() { runModuleItem(u"N23"); }
void Tfm_main::N32Click() { runModuleItem(u"N32"); }
void Tfm_main::N46Click() { runModuleItem(u"N46"); }
void Tfm_main::N27Click() { runModuleItem(u"N27"); }
void Tfm_main::N28Click() { runModuleItem(u"N28"); }
void Tfm_main::N41Click() { runModuleItem(u"N41"); }
void Tfm_main::N42Click() { runModuleItem(u"N42"); }
void Tfm_main::N38Click() { runModuleItem(u"N38"); }
void Tfm_main::N4Click() { runModuleItem(u"N4"); }
void Tfm_main::N37Click() { runModuleItem(u"N37"); }
void Tfm_main::N44Click() { runModuleItem(u"N44"); }
void Tfm_main::N11Click() { runModuleItem(u"N11"); }
void Tfm_main::N12Click() { runModuleItem(u"N12"); }
void Tfm_main::N14Click() { runModuleItem(u"N14"); }
void Tfm_main::N15Click() { runModuleItem(u"N15"); }
void Tfm_main::N16Click() { runModuleItem(u"N16"); }
void Tfm_main::N17Click() { runModuleItem(u"N17"); }
void Tfm_main::N39Click() { runModuleItem(u"N39"); }
void Tfm_main::N40Click() { runModuleItem(u"N40"); }
void Tfm_main::N31Click() { runModuleItem(u"N31"); }
void Tfm_main::N45Click() { runModuleItem(u"N45"); }

// The buttons call the menu handlers, so both ways apply the same permission test and reach the
// same tab. Note the crossing below: bt_cxmz leads to N28 and bt_cxpz to N27, the reverse of the
// menu's order.
void Tfm_main::bt_xzClick() { N10Click(); }
void Tfm_main::bt_xgClick() { N19Click(); }
void Tfm_main::bt_bcClick() { N36Click(); }
void Tfm_main::bt_czClick() { N21Click(); }
void Tfm_main::bt_sxClick() { N23Click(); }
void Tfm_main::bt_cxfhClick() { N46Click(); }
void Tfm_main::bt_cxmzClick() { N28Click(); }
void Tfm_main::bt_cxpzClick() { N27Click(); }
void Tfm_main::bsSkinSpeedButton1Click() { N41Click(); }
// clang-format on

void Tfm_main::N50Click()
{
    // No folder: the help file is looked for in the current folder; whether
    // it opened is not checked.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("help.chm"))));
}

void Tfm_main::N52Click()
{
    // Lives on the stack, which works because exec returns only after the dialog has closed.
    Tfrm_about about(this);
    about.exec();
}

void Tfm_main::bsSkinSpeedButton2Click()
{
    // Shows a text only; unlike the other toolbar buttons apart from closing, it opens no module
    // and tests no permission.
    ShowMessageBox(QStringLiteral("本系统可以按粮库自己的业务定制开发，例如：\n"
                                  "　· 收购、销售票据和付款凭证的格式；\n"
                                  "　· 称重、结算和撤销的流程；\n"
                                  "　· 统计报表和数据导出。\n"
                                  "本系统为开源项目，定制需求请向负责本系统维护的技术人员提出。"),
                   ui::kFlagsOk);
}

} // namespace granary::host
