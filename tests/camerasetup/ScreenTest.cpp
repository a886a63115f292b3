// The camera table screen, opened through its real entry, against a database
// of the engine under test and an RTSP camera started inside the test.

#include "ScreenTest.h"
#include "RtspTestServer.h"
#include "ScreenFixture.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace granary;
using namespace granary::test;

namespace {

// Drives the camera table form with simulated clicks and keys and compares the a_sxt rows, the
// inputs and list on the form, and the count of live video pipelines. One RTSP server, started
// before the first test, serves the whole run, while database, host page and dialogs are reached
// through the fixture f. Tests insert their rows before opening the form, because the list is read
// on opening. After each test the form is torn down and the pipeline count must fall to zero, so
// that a login left running cannot distort the count in the next test.
const QByteArray kCameraUser = "admin";
const QByteArray kCameraPassword = "Kc7#pw";
// An upper limit, not a delay: qWaitFor returns as soon as the video shows, so the full five
// seconds pass only in a run that fails.
constexpr int kVideoWithinMs = 5000;

// All fields are text, as the form's inputs are, so a test can hold a port such as "abc" or a
// missing slot. Rows are built by position, so the field order must stay the same as in the column
// lists and in inputs(). The password is plain when typed and as stored when read from the table.
struct Camera {
    QString address;
    QString user;
    QString password;
    QString port;
    QString slot;
};

} // namespace

// savesNewCamera hands whole rows through addColumn and QFETCH, which carry them by meta-type. The
// macro specialises a template outside the anonymous namespace, so it has to stand after that
// namespace is closed.
Q_DECLARE_METATYPE(Camera)

class ScreenTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. Its port is known only once it runs, so tests
    // take their login data from rtspCamera() instead of a constant.
    std::unique_ptr<RtspTestServer> m_rtsp;

    // Callers check the returned form for null before using it. The page is asked for only where a
    // test wants to know from the host whether the page is still there.
    QWidget *open(QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"cssz"_s, u"camerasetup"_s, u"fm_sxtcs"_s, page);
    }

    // The lookup goes by object name through all levels below the form and gives null for an
    // unknown name. The helpers below use the result directly, so the names must match the form
    // exactly.
    static QLineEdit *edit(QWidget *form, const QString &name) { return form->findChild<QLineEdit *>(name); }
    static QComboBox *slotBox(QWidget *form) { return form->findChild<QComboBox *>(u"cb_td"_s); }
    static QListWidget *list(QWidget *form) { return form->findChild<QListWidget *>(u"l_sxt"_s); }
    static camera::CameraPanel *panel(QWidget *form) { return form->findChild<camera::CameraPanel *>(u"p_sxt"_s); }

    // The texts stand in list order, so one comparison checks number, order and wording at once,
    // and an index here is also the row for clickItem.
    static QStringList items(QWidget *form)
    {
        QStringList texts;
        for (int i = 0; i < list(form)->count(); ++i)
            texts << list(form)->item(i)->text();
        return texts;
    }

    // Replaces whatever the inputs held; a null string empties one. The slot goes in by
    // setEditText, which works on an editable box only and also takes a text that is not among its
    // entries, such as "7".
    static void type(QWidget *form, const Camera &camera)
    {
        edit(form, u"et_ip"_s)->setText(camera.address);
        edit(form, u"et_us"_s)->setText(camera.user);
        edit(form, u"et_pw"_s)->setText(camera.password);
        edit(form, u"et_dk"_s)->setText(camera.port);
        slotBox(form)->setEditText(camera.slot);
    }

    // The order is that of the fields of Camera. text() gives the password in clear even though
    // the input shows mask characters, so tests can compare the real value.
    static QStringList inputs(QWidget *form)
    {
        return {edit(form, u"et_ip"_s)->text(), edit(form, u"et_us"_s)->text(), edit(form, u"et_pw"_s)->text(),
                edit(form, u"et_dk"_s)->text(), slotBox(form)->currentText()};
    }

    // The click goes to the viewport because visualItemRect is given in viewport coordinates.
    // Unlike setCurrentRow it makes the form act on the camera, login included. A failed check
    // returns from this helper only, and the calling test runs on.
    static void clickItem(QWidget *form, int row)
    {
        QListWidget *box = list(form);
        QVERIFY(row < box->count());
        const QRect rect = box->visualItemRect(box->item(row));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Writes past the form, with the password exactly as given: callers seal it with
    // ProtectIniValue themselves, or leave it plain to imitate an older row.
    void insertCamera(const Camera &camera)
    {
        f->execute(u"insert into a_sxt (IP地址,用户名,密码,端口,通道) values (?,?,?,?,?)"_s,
                   {camera.address, camera.user, camera.password, camera.port, camera.slot});
    }

    // Every camera row, in id order, the password as stored.
    QList<Camera> cameraRows()
    {
        QList<Camera> cameras;
        // Ordering by id puts an added camera last, which is why tests find it at the highest
        // index. The positions 0 to 4 follow the column list of the select.
        for (const QStringList &row : f->select(u"select IP地址,用户名,密码,端口,通道 from a_sxt order by id"_s))
            cameras.append({row.at(0), row.at(1), row.at(2), row.at(3), row.at(4)});
        return cameras;
    }

    // Login data the test server accepts, with its stream path as part of the address. Passing
    // another password changes nothing else, so a refusal can be put down to the password. The
    // server must be running, as its port is read here.
    Camera rtspCamera(const QByteArray &password = kCameraPassword) const
    {
        return {u"127.0.0.1"_s + QLatin1String(RtspTestServer::kPath), QString::fromUtf8(kCameraUser),
                QString::fromUtf8(password), QString::number(m_rtsp->port()), u"1"_s};
    }

    // Checks by round trip: the stored text must be recognised as protected and must open to the
    // same password. The size condition lets "Gate#6688" with nine characters through to the last
    // check and leaves out "Kc7#pw" with six. It also leaves out an empty password, which every
    // text contains.
    static void verifyProtected(const QString &stored, const QString &password)
    {
        QVERIFY2(IsProtectedIniValue(stored.toUtf8()), qPrintable(stored));
        QCOMPARE(UnprotectIniValue(stored).value, password);
        // A short password can turn up in the sealed text by chance.
        if (password.size() >= 8)
            QVERIFY(!stored.contains(password));
    }

    // No text the operator can see on the form holds the password.
    static void verifyNeverShown(QWidget *form, const QString &password)
    {
        QLineEdit *pw = edit(form, u"et_pw"_s);
        QCOMPARE(pw->echoMode(), QLineEdit::Password);
        // Each password character is shown as one mask character, so equal sizes prove that the
        // input is filled and not merely blank. The password must not be empty, or the searches
        // below would find it in any text.
        QCOMPARE(pw->displayText().size(), password.size());
        for (const QLineEdit *line : form->findChildren<QLineEdit *>())
            QVERIFY2(!line->displayText().contains(password), qPrintable(line->objectName()));
        for (const QLabel *label : form->findChildren<QLabel *>())
            QVERIFY(!label->text().contains(password));
        for (const QString &item : items(form))
            QVERIFY2(!item.contains(password), qPrintable(item));
        QVERIFY(!slotBox(form)->currentText().contains(password));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(camera::CameraSdkInit() != 0);
        // Clicks on listed cameras also start logins to addresses where no test camera runs. One
        // second stays well under the 5000 ms that cleanup allows for the pipelines to end.
        camera::setConnectTimeout(1000ms);
        m_rtsp = std::make_unique<RtspTestServer>(kCameraUser, kCameraPassword);
        QVERIFY2(m_rtsp->port() > 0, "the RTSP test camera did not start (is an H.264 encoder installed?)");
    }
    // The teardown has to come first: a test may end with its video still running, and waiting
    // before the form is gone would use up the five seconds. The count is polled because the
    // pipelines need not have ended when the teardown returns.
    void cleanup()
    {
        tearDownFixture();
        // The live view ends with the form's panel.
        QVERIFY2(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 5000), "pipelines outlived the form");
    }
    // Runs after the last cleanup, so no view is connected any more when the server goes.
    void cleanupTestCase() { m_rtsp.reset(); }

    void listShowsCamerasInIdOrder()
    {
        insertCamera({u"192.168.1.64"_s, u"admin"_s, u"x"_s, u"554"_s, u"3"_s});
        insertCamera({u"192.168.1.10"_s, u"admin"_s, u"y"_s, u"554"_s, u"1"_s});
        insertCamera({u"10.0.0.5"_s, u"admin"_s, u"z"_s, u"8554"_s, u"5"_s});

        QWidget *form = open();
        QVERIFY(form);
        // The extra parentheses keep the commas of the list from being read as further macro
        // arguments.
        QCOMPARE(items(form), (QStringList{u"192.168.1.64[3]"_s, u"192.168.1.10[1]"_s, u"10.0.0.5[5]"_s}));
        QVERIFY(f->dialogs.messages().isEmpty());
        QVERIFY(!panel(form)->showsVideo());
        QCOMPARE(panel(form)->caption(), u"摄像头显示"_s);
    }

    // What the operator sees before touching anything: the video panel on the
    // left, the side panel with its two groups, their inputs and buttons.
    void screenShowsItsGroupsAndInputs()
    {
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"摄像头设置"_s);
        QCOMPARE(panel(form)->font().pixelSize(), 21);

        auto *side = component<QWidget>(form, u"Panel2"_s);
        QVERIFY(side);
        QCOMPARE(side->width(), 280);
        // right() is the last pixel inside, x + width - 1. With a form 1000 wide the side panel
        // starts at 720 and ends at 999, and the video panel must end at 719, leaving neither gap
        // nor overlap.
        QCOMPARE(side->geometry().right(), form->width() - 1);
        QCOMPARE(panel(form)->geometry().right() + 1, side->x());

        QStringList groups;
        for (const QGroupBox *group : side->findChildren<QGroupBox *>())
            groups.append(group->title());
        QCOMPARE(groups, (QStringList{u"新增摄像头"_s, u"编辑摄像头"_s}));
        // Taking the first group is sound only because the titles were compared in order just
        // above.
        auto *add = side->findChildren<QGroupBox *>().first();
        QCOMPARE(add->height(), 285);

        QStringList labels;
        for (const QLabel *label : add->findChildren<QLabel *>())
            labels.append(label->text());
        QCOMPARE(labels, (QStringList{u"摄像头IP："_s, u"用户名："_s, u"密码："_s, u"端口："_s, u"通道："_s}));
        for (const QString &name : {u"et_ip"_s, u"et_us"_s, u"et_pw"_s, u"et_dk"_s})
            QVERIFY2(edit(form, name) && add->isAncestorOf(edit(form, name)), qPrintable(name));
        QCOMPARE(edit(form, u"et_pw"_s)->echoMode(), QLineEdit::Password);

        QComboBox *slotCombo = slotBox(form);
        QVERIFY(slotCombo->isEditable());
        QStringList slotItems;
        for (int i = 0; i < slotCombo->count(); ++i)
            slotItems.append(slotCombo->itemText(i));
        QCOMPARE(slotItems, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        // Five entries are offered but none is chosen beforehand, so a camera saved without
        // touching the box gets an empty slot.
        QCOMPARE(slotCombo->currentText(), QString());

        // clang-format off
        const struct {
            // Both close buttons carry the same caption, so they are told apart by object name and
            // by the group they sit in.
            QString name, caption;
            bool inAddGroup;
        } buttons[] = {{u"bt_cs"_s, u"测试"_s, true},  {u"bt_bc"_s, u"保存"_s, true}, {u"bt_gb1"_s, u"关闭"_s, true},
                       {u"bt_sc"_s, u"删除"_s, false}, {u"bt_gb2"_s, u"关闭"_s, false}};
        // clang-format on
        for (const auto &b : buttons) {
            auto *button = component<QPushButton>(form, b.name);
            QVERIFY2(button, qPrintable(b.name));
            QCOMPARE(button->text(), b.caption);
            QCOMPARE(button->size(), QSize(60, 25));
            QCOMPARE(add->isAncestorOf(button), b.inAddGroup);
        }
        // The three buttons of the inputs stand side by side below them.
        const QRect slotRect = slotCombo->geometry();
        for (const QString &name : {u"bt_cs"_s, u"bt_bc"_s, u"bt_gb1"_s}) {
            // Positions are relative to the parent widget, so this comparison counts on the slot
            // box and the buttons sharing one.
            QVERIFY(component<QPushButton>(form, name)->y() > slotRect.bottom());
            QCOMPARE(component<QPushButton>(form, name)->y(), component<QPushButton>(form, u"bt_cs"_s)->y());
        }
        QVERIFY(!add->isAncestorOf(list(form)));
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    // Whatever is typed must come back unchanged from the table: no trimming, no checks, no part
    // of it run as SQL.
    void savesNewCamera_data()
    {
        QTest::addColumn<Camera>("row");

        QTest::addRow("weighbridge camera")
            << Camera{u"192.168.1.64"_s, u"admin"_s, u"Dh#2024-gate"_s, u"37777"_s, u"1"_s};
        QTest::addRow("pay desk, Chinese user")
            << Camera{u"192.168.1.70"_s, u"收款员"_s, u"密码12"_s, u"554"_s, u"5"_s};
        // The blanks at either end must survive, and slot 7 is not among the five entries of the
        // box.
        QTest::addRow("blanks kept, typed slot") << Camera{u" 10.0.0.9 "_s, u" op "_s, u" p w "_s, u" 80"_s, u"7"_s};
        // All five values are missing, yet a row is stored and the list shows it as "[]".
        QTest::addRow("nothing validated") << Camera{QString(), QString(), QString(), QString(), QString()};
        // Pasted into a statement, this address would close the literal and empty the table. The
        // camera inserted beforehand must still be there afterwards.
        QTest::addRow("quotes stay data")
            << Camera{u"1.2.3.4'; delete from a_sxt; --"_s, u"o'neil"_s, u"'\";--"_s, u"554"_s, u"2"_s};
    }

    // One camera exists before the save, so a save that replaced rows or emptied the table would
    // show in the count. The new row has the higher id and is therefore the second one.
    void savesNewCamera()
    {
        QFETCH(Camera, row);
        const QString &address = row.address;
        const QString &user = row.user;
        const QString &password = row.password;
        const QString &port = row.port;
        const QString &slot = row.slot;
        insertCamera({u"192.168.1.200"_s, u"old"_s, ProtectIniValue(u"old"_s), u"554"_s, u"4"_s});

        QWidget *form = open();
        QVERIFY(form);
        type(form, {address, user, password, port, slot});
        ScreenFixture::click(form, u"bt_bc"_s);

        QVERIFY(f->dialogs.messages().isEmpty());
        const QList<Camera> cameras = cameraRows();
        QCOMPARE(cameras.size(), 2);
        const Camera &saved = cameras.at(1);
        QCOMPARE(saved.address, address.isNull() ? u""_s : address);
        QCOMPARE(saved.user, user.isNull() ? u""_s : user);
        QCOMPARE(saved.port, port.isNull() ? u""_s : port);
        QCOMPARE(saved.slot, slot.isNull() ? u""_s : slot);
        verifyProtected(saved.password, password.isNull() ? u""_s : password);

        QCOMPARE(items(form), (QStringList{u"192.168.1.200[4]"_s, address + u'[' + slot + u']'}));
        // Five empty texts: a successful save clears every input, the password included.
        QCOMPARE(inputs(form), QStringList(5, QString()));
        // A save logs in nowhere.
        QCOMPARE(camera::livePipelineCount(), 0);
    }

    // The address decides between changing and adding: a known one updates its row, a new one
    // makes a row. The second camera is there to show that the update touches no other row.
    void savingKnownAddressChangesThatCamera()
    {
        insertCamera({u"192.168.1.64"_s, u"admin"_s, ProtectIniValue(u"old"_s), u"554"_s, u"1"_s});
        insertCamera({u"192.168.1.65"_s, u"admin"_s, ProtectIniValue(u"other"_s), u"554"_s, u"2"_s});

        QWidget *form = open();
        QVERIFY(form);
        type(form, {u"192.168.1.64"_s, u"guard"_s, u"new-pw-8000"_s, u"8000"_s, u"3"_s});
        ScreenFixture::click(form, u"bt_bc"_s);

        const QList<Camera> cameras = cameraRows();
        QCOMPARE(cameras.size(), 2);
        QCOMPARE(cameras.at(0).address, u"192.168.1.64"_s);
        QCOMPARE(cameras.at(0).user, u"guard"_s);
        QCOMPARE(cameras.at(0).port, u"8000"_s);
        QCOMPARE(cameras.at(0).slot, u"3"_s);
        verifyProtected(cameras.at(0).password, u"new-pw-8000"_s);
        QCOMPARE(cameras.at(1).user, u"admin"_s);
        verifyProtected(cameras.at(1).password, u"other"_s);
        QCOMPARE(items(form), (QStringList{u"192.168.1.64[3]"_s, u"192.168.1.65[2]"_s}));

        // An edited address is another camera; the old one stays.
        type(form, {u"192.168.1.66"_s, u"guard"_s, u"new-pw-8000"_s, u"8000"_s, u"3"_s});
        // Only the address differs from the save before, so nothing else can be the reason for the
        // third row.
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(items(form), (QStringList{u"192.168.1.64[3]"_s, u"192.168.1.65[2]"_s, u"192.168.1.66[3]"_s}));
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    // A click fills the inputs from the row; the password only as mask
    // characters. Saving unchanged stores the same values, protected anew,
    // also for a row that still held its password plain.
    void clickFillsInputsPasswordMasked_data()
    {
        QTest::addColumn<bool>("storedPlain");
        QTest::newRow("protected") << false;
        QTest::newRow("older plain row") << true;
    }

    // The first row is a decoy with other values throughout; it must neither fill the inputs nor
    // change when the second camera is saved.
    void clickFillsInputsPasswordMasked()
    {
        QFETCH(bool, storedPlain);
        const QString password = u"Gate#6688"_s;
        insertCamera({u"192.168.1.20"_s, u"other"_s, ProtectIniValue(u"zzz"_s), u"554"_s, u"2"_s});
        // The plain variant goes in unsealed. The click has to read both kinds, and the save
        // afterwards must leave a protected value in either case.
        insertCamera(
            {u"192.168.1.64"_s, u"门岗"_s, storedPlain ? password : ProtectIniValue(password), u"37777"_s, u"4"_s});

        QWidget *form = open();
        QVERIFY(form);
        clickItem(form, 1);
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.64"_s, u"门岗"_s, password, u"37777"_s, u"4"_s}));
        verifyNeverShown(form, password);
        QVERIFY(f->dialogs.messages().isEmpty());

        ScreenFixture::click(form, u"bt_bc"_s);
        const QList<Camera> cameras = cameraRows();
        QCOMPARE(cameras.size(), 2);
        QCOMPARE(cameras.at(1).user, u"门岗"_s);
        QCOMPARE(cameras.at(1).port, u"37777"_s);
        QCOMPARE(cameras.at(1).slot, u"4"_s);
        verifyProtected(cameras.at(1).password, password);
        verifyProtected(cameras.at(0).password, u"zzz"_s);
    }

    // Moving through the list with the keyboard works on the camera shown
    // selected, as a click does.
    void arrowKeysActAsClicks()
    {
        insertCamera({u"192.168.1.20"_s, u"east"_s, ProtectIniValue(u"e1"_s), u"554"_s, u"1"_s});
        insertCamera({u"192.168.1.21"_s, u"west"_s, ProtectIniValue(u"w2"_s), u"555"_s, u"2"_s});

        QWidget *form = open();
        QVERIFY(form);
        // The click makes row 0 current, so Down leads to row 1 and Up back again. The two cameras
        // differ in every field, so an input left over from the previous row would be noticed.
        clickItem(form, 0);
        QTest::keyClick(list(form), Qt::Key_Down);
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.21"_s, u"west"_s, u"w2"_s, u"555"_s, u"2"_s}));
        QTest::keyClick(list(form), Qt::Key_Up);
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.20"_s, u"east"_s, u"e1"_s, u"554"_s, u"1"_s}));
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void deleteRemovesTheSelectedCamera()
    {
        insertCamera({u"192.168.1.1"_s, u"a"_s, ProtectIniValue(u"1"_s), u"554"_s, u"1"_s});
        insertCamera({u"192.168.1.2"_s, u"b"_s, ProtectIniValue(u"2"_s), u"555"_s, u"2"_s});
        insertCamera({u"192.168.1.3"_s, u"c"_s, ProtectIniValue(u"3"_s), u"556"_s, u"3"_s});

        QWidget *form = open();
        QVERIFY(form);
        // Nothing selected: the button does nothing.
        ScreenFixture::click(form, u"bt_sc"_s);
        QCOMPARE(cameraRows().size(), 3);

        clickItem(form, 1);
        // Typed after the selection, to show that the delete goes by the selected item and not by
        // the address input, and that it leaves the inputs alone.
        type(form, {u"typed"_s, u"u"_s, u"p"_s, u"1"_s, u"9"_s});
        ScreenFixture::click(form, u"bt_sc"_s);

        QVERIFY(f->dialogs.messages().isEmpty()); // no confirmation
        const QList<Camera> cameras = cameraRows();
        QCOMPARE(cameras.size(), 2);
        QCOMPARE(cameras.at(0).address, u"192.168.1.1"_s);
        QCOMPARE(cameras.at(1).address, u"192.168.1.3"_s);
        QCOMPARE(items(form), (QStringList{u"192.168.1.1[1]"_s, u"192.168.1.3[3]"_s}));
        QCOMPARE(inputs(form), (QStringList{u"typed"_s, u"u"_s, u"p"_s, u"1"_s, u"9"_s}));

        // The remaining items still find their rows.
        clickItem(form, 1);
        // The third camera has moved up from row 2 to row 1. The click must fill in its values,
        // not those of the camera that stood in row 1 before.
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.3"_s, u"c"_s, u"3"_s, u"556"_s, u"3"_s}));
    }

    // The item's text ends in "[slot]" whatever the slot is; a click and a
    // delete use the row's own address. Cutting three characters off the
    // text would have made "192.168.1.65[]" into "192.168.1.6", another
    // camera, and deleted that one instead.
    void slotOfOtherLengthStillFindsItsRow()
    {
        insertCamera({u"192.168.1.64"_s, u"admin"_s, ProtectIniValue(u"pw"_s), u"554"_s, u"12"_s});
        insertCamera({u"192.168.1.6"_s, u"gate"_s, ProtectIniValue(u"pw6"_s), u"8000"_s, u"2"_s});
        insertCamera({u"192.168.1.65"_s, u"admin"_s, ProtectIniValue(u"pw"_s), u"554"_s, QString()});

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(items(form), (QStringList{u"192.168.1.64[12]"_s, u"192.168.1.6[2]"_s, u"192.168.1.65[]"_s}));
        clickItem(form, 0);
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.64"_s, u"admin"_s, u"pw"_s, u"554"_s, u"12"_s}));
        clickItem(form, 2);
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.65"_s, u"admin"_s, u"pw"_s, u"554"_s, QString()}));
        ScreenFixture::click(form, u"bt_sc"_s);
        QCOMPARE(items(form), (QStringList{u"192.168.1.64[12]"_s, u"192.168.1.6[2]"_s}));
        QCOMPARE(cameraRows().size(), 2);
        // Shows that the neighbour with the shorter address is the one that stayed.
        QCOMPARE(cameraRows().at(1).address, u"192.168.1.6"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    // Another PC deleted the camera after this list was read: the click
    // fills the address only, and the empty port stops the test login.
    void clickOnCameraDeletedElsewhere()
    {
        insertCamera({u"192.168.1.64"_s, u"admin"_s, ProtectIniValue(u"pw"_s), u"554"_s, u"1"_s});
        QWidget *form = open();
        QVERIFY(form);
        // Removes the row behind the form's back, so the list still shows an item without a row.
        f->execute(u"delete from a_sxt"_s);

        clickItem(form, 0);
        // The address is known from the item itself; the other four inputs are emptied because
        // there is no row to fill them from.
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.64"_s, QString(), QString(), QString(), QString()}));
        QCOMPARE(f->dialogs.errors(), QStringList{u"'' 不是有效的整数值"_s});
        QCOMPARE(camera::livePipelineCount(), 0);
        // A click does not read the list again, so the stale item stays.
        QCOMPARE(items(form), QStringList{u"192.168.1.64[1]"_s});
    }

    // A statement that fails stops the handler after the list was emptied;
    // the inputs keep what was typed.
    void failingStatementLeavesTheListEmpty_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << u"bt_bc"_s;
        QTest::newRow("delete") << u"bt_sc"_s;
    }

    void failingStatementLeavesTheListEmpty()
    {
        QFETCH(QString, button);
        insertCamera({u"192.168.1.64"_s, u"admin"_s, ProtectIniValue(u"pw"_s), u"554"_s, u"1"_s});
        QWidget *form = open();
        QVERIFY(form);
        // The delete button needs a selection, or it would do nothing and no statement could fail.
        // Selecting without a click also avoids a login.
        list(form)->setCurrentRow(0);
        type(form, {u"192.168.1.70"_s, u"u"_s, u"p"_s, u"554"_s, u"2"_s});
        // Dropped only now, as opening the form has to read the table first.
        f->execute(u"drop table a_sxt"_s);

        ScreenFixture::click(form, button);
        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(items(form), QStringList());
        QCOMPARE(inputs(form), (QStringList{u"192.168.1.70"_s, u"u"_s, u"p"_s, u"554"_s, u"2"_s}));
    }

    // Five port texts for each of the two ways to a login, the test button and a click in the
    // list, make ten rows.
    void portMustBeAnInteger_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("fromList"); // the port of a listed camera, not a typed one

        for (const bool fromList : {false, true}) {
            const char *where = fromList ? "list click" : "test button";
            QTest::addRow("%s, letters", where) << u"abc"_s << fromList;
            QTest::addRow("%s, empty", where) << QString() << fromList;
            QTest::addRow("%s, decimal", where) << u"554.5"_s << fromList;
            // Larger than 2147483647, the highest 32-bit integer, though made of digits only.
            QTest::addRow("%s, beyond an integer", where) << u"99999999999"_s << fromList;
            // These are digits in Unicode, but the conversion must refuse them as it refuses
            // letters.
            QTest::addRow("%s, full-width digits", where) << u"５５４"_s << fromList;
        }
    }

    // The conversion error is shown and no login is made; a test login held
    // from before is logged out first.
    void portMustBeAnInteger()
    {
        QFETCH(QString, port);
        QFETCH(bool, fromList);
        const Camera good = rtspCamera();
        // Everything but the port would work, so the port alone can stop the login from the list.
        insertCamera({good.address, good.user, ProtectIniValue(good.password), port, u"2"_s});

        QWidget *form = open();
        QVERIFY(form);
        type(form, good);
        ScreenFixture::click(form, u"bt_cs"_s);
        // Video has to run first, or the checks below could not show that the earlier login is
        // ended.
        QVERIFY2(QTest::qWaitFor([&] { return panel(form)->showsVideo(); }, kVideoWithinMs), "no video");

        if (fromList) {
            clickItem(form, 0);
            // The inputs are filled before the conversion fails.
            QCOMPARE(edit(form, u"et_dk"_s)->text(), port.isNull() ? u""_s : port);
        } else {
            edit(form, u"et_dk"_s)->setText(port);
            ScreenFixture::click(form, u"bt_cs"_s);
        }

        QCOMPARE(f->dialogs.errors(), QStringList{u"'"_s + port + u"' 不是有效的整数值"_s});
        // The panel must be blank as soon as the handler returns, while the pipeline behind it
        // gets up to three seconds to end.
        QVERIFY(!panel(form)->showsVideo());
        QVERIFY(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 3000));
        // A login started by mistake might raise the count a little later, so both checks are
        // repeated after a pause.
        QTest::qWait(200);
        QCOMPARE(camera::livePipelineCount(), 0);
        QVERIFY(!panel(form)->showsVideo());
    }

    void testLoginShowsTheCamera()
    {
        QWidget *form = open();
        QVERIFY(form);
        type(form, rtspCamera());
        slotBox(form)->setEditText(u"not a slot"_s); // plays no part in a test
        ScreenFixture::click(form, u"bt_cs"_s);

        QVERIFY2(QTest::qWaitFor([&] { return panel(form)->showsVideo(); }, kVideoWithinMs), "no video");
        QVERIFY(f->dialogs.messages().isEmpty());
        QCOMPARE(camera::livePipelineCount(), 1);
        // A test stores nothing and keeps the inputs.
        QVERIFY(cameraRows().isEmpty());
        QCOMPARE(edit(form, u"et_ip"_s)->text(), rtspCamera().address);

        // A second test replaces the first login.
        ScreenFixture::click(form, u"bt_cs"_s);
        QVERIFY(QTest::qWaitFor([&] { return panel(form)->showsVideo(); }, kVideoWithinMs));
        // The first pipeline may still be ending while the second one runs, so the count is
        // awaited and not compared at once.
        QVERIFY(QTest::qWaitFor([] { return camera::livePipelineCount() == 1; }, 3000));
    }

    // The stored password is protected; the login gets it back in clear.
    void savedCameraShowsVideoOnClick()
    {
        QWidget *form = open();
        QVERIFY(form);
        type(form, rtspCamera());
        ScreenFixture::click(form, u"bt_bc"_s);
        verifyProtected(cameraRows().at(0).password, QString::fromUtf8(kCameraPassword));
        // No login so far, so the video awaited below can only come from the click.
        QCOMPARE(camera::livePipelineCount(), 0);

        clickItem(form, 0);
        QVERIFY2(QTest::qWaitFor([&] { return panel(form)->showsVideo(); }, kVideoWithinMs), "no video");
        verifyNeverShown(form, QString::fromUtf8(kCameraPassword));
        QVERIFY(f->dialogs.messages().isEmpty());
        f->saveShot(u"camerasetup"_s);
    }

    // A refused login raises no dialog, unlike a port that cannot be converted; the panel simply
    // shows no video.
    void wrongPasswordLeavesTheCaption()
    {
        QWidget *form = open();
        QVERIFY(form);
        type(form, rtspCamera("wrong"));
        ScreenFixture::click(form, u"bt_cs"_s);
        QVERIFY2(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 5000), "the view did not give up");
        QVERIFY(!panel(form)->showsVideo());
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    // The deleted camera is not the one being shown: the delete button ends the running test login
    // whichever row it removes.
    void deleteLogsTheTestCameraOut()
    {
        insertCamera({u"192.168.1.9"_s, u"a"_s, ProtectIniValue(u"1"_s), u"554"_s, u"1"_s});
        QWidget *form = open();
        QVERIFY(form);
        type(form, rtspCamera());
        ScreenFixture::click(form, u"bt_cs"_s);
        QVERIFY(QTest::qWaitFor([&] { return panel(form)->showsVideo(); }, kVideoWithinMs));

        list(form)->setCurrentRow(0); // selected without a click, so without a login
        ScreenFixture::click(form, u"bt_sc"_s);
        QVERIFY(cameraRows().isEmpty());
        QVERIFY(!panel(form)->showsVideo());
        QVERIFY(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 3000));
    }

    void closeButtonsCloseTheForm_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("add group") << u"bt_gb1"_s;
        QTest::newRow("edit group") << u"bt_gb2"_s;
    }

    void closeButtonsCloseTheForm()
    {
        QFETCH(QString, button);
        // Turns null by itself if the page is destroyed, so the host is never asked about a
        // dangling pointer.
        QPointer<QWidget> page;
        QWidget *form = open(&page);
        QVERIFY(form);
        QVERIFY(f->host->isCurrent(page));
        ScreenFixture::click(form, button);
        QVERIFY(!f->host->hasPage(page));
    }
};

// The form is made of widgets, so the run needs a full application object. The moc file is
// included because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
