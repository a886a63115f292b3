// The camera slots of every screen that shows cameras, the four weighing
// screens (purchase and sales) and the pay desk, through their real
// ShowMDIForm on both engines: a slot without a camera address is a camera
// not set up, which the panel says and no box interrupts; a slot whose
// address or port cannot be used is named in one notice that points to the
// camera setup; either way the screen weighs or pays and stores its rows.

#include "ScreenTest.h"
#include "WeighingFixture.h"

#include "granary/modkit/TicketStatus.h"

#include <QLabel>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

const QString kNotSetUp = u"未设置摄像头"_s;
const QString kToSetup = u"\n该通道的摄像头没有启动，请在“摄像头设置”中改正。"_s;

enum class Desk { PurchaseWeighing, SalesWeighing, PayDesk };

struct Screen {
    QString group;
    QString module;
    QString form;
    Desk desk;
    QString listed;  // the status of the tickets it lists
    QString written; // the status it leaves
};

const Screen kBuyGross{u"korb"_s,       u"buyweighgross"_s, u"fm_buyweigh"_s, Desk::PurchaseWeighing,
                       status::kIssued, status::kGross};
const Screen kBuyTare{u"korb"_s,      u"buyweightare"_s, u"fm_buyweightare"_s, Desk::PurchaseWeighing,
                      status::kGross, status::kTare};
const Screen kSaleGross{u"xsgl"_s,           u"saleweighgross"_s, u"fm_saleweighgross"_s,
                        Desk::SalesWeighing, u"发号"_s,           u"称毛重"_s};
const Screen kSaleTare{u"xsgl"_s,           u"saleweightare"_s, u"fm_saleweightare"_s,
                       Desk::SalesWeighing, u"发号"_s,          u"称皮重"_s};
const Screen kPayDesk{u"korb"_s, u"paysettle"_s, u"fm_paysettle"_s, Desk::PayDesk, status::kTare, status::kPaid};

// The camera panels of the screen, with their settings-file sections.
QStringList panelNames(const Screen &screen)
{
    return screen.desk == Desk::PayDesk ? QStringList{u"p_e"_s} : kSlotPanels;
}
QStringList sections(const Screen &screen)
{
    return screen.desk == Desk::PayDesk ? QStringList{u"TDE"_s} : kSlotSections;
}

// A slot's section as the camera setup may leave it.
struct SlotValues {
    QString section;
    QString address;
    QString port;
};

} // namespace

Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(QList<SlotValues>)

class CameraSlotsTest : public ScreenTestBase<WeighingFixture> {
    Q_OBJECT

private:
    // A ticket that the screen lists; its ID.
    QString listedTicket(const Screen &screen)
    {
        if (screen.desk != Desk::SalesWeighing)
            return f->insertTicket(u"1219-001"_s, screen.listed, today(), u"15000"_s);
        f->execute(u"insert into c_slingo (收购单号,客户名称,车辆牌号,品名,单价,销售日期,状态) "
                   u"values ('1219-001','东方粮油','苏A12345','小麦',1.2,?,?)"_s,
                   {QString(today() + u" 10:00:00"_s), screen.listed});
        return f->select(u"select max(ID) from c_slingo"_s).constFirst().constFirst();
    }

    // Weighs or pays the ticket as the operator does; true when the ticket
    // has its new status and its pictures are stored.
    bool works(QWidget *form, const Screen &screen, const QString &id)
    {
        const qsizetype shown = f->dialogs.messages().size();
        if (screen.desk == Desk::PayDesk) {
            if (!pickRow(component<ui::StringGrid>(form, u"g"_s), 20, id))
                return false;
            f->dialogs.answerNext(ui::kIdYes);
            ScreenFixture::click(form, u"bt_fk"_s);
            // The confirmation is the one box.
            return f->dialogs.messages().size() == shown + 1
                   && f->select(u"select 状态 from b_slinfo where ID=?"_s, {id.toInt()})
                          == QList<QStringList>{{screen.written}}
                   && f->select(u"select FKID from b_fkinfo"_s) == QList<QStringList>{{id}}
                   && f->pictureRows(id)
                          == QList<QStringList>{
                              {u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"fk"_s}};
        }
        const bool sales = screen.desk == Desk::SalesWeighing;
        if (!pickRow(grid(form), sales ? 8 : 13, id))
            return false;
        f->host->receiveReading(u"012340"_s);
        ScreenFixture::click(form, u"bt_cz"_s);
        ScreenFixture::click(form, u"bt_tj"_s);
        const QString table = sales ? u"c_slingo"_s : u"b_slinfo"_s;
        // The gross weighings fill m1 to m4, the tare weighings p1 to p4.
        const bool tare = screen.written == status::kTare;
        QStringList pictures(9, u"-"_s);
        for (int slot = 0; slot < 4; ++slot)
            pictures[(tare ? 4 : 0) + slot] = (tare ? u"p"_s : u"m"_s) + QString::number(slot + 1);
        return f->dialogs.messages().size() == shown
               && f->select(u"select 状态 from "_s + table + u" where ID=?"_s, {id.toInt()})
                      == QList<QStringList>{{screen.written}}
               && f->pictureRows(id, sales ? pictureKind::kSales : pictureKind::kPurchase)
                      == QList<QStringList>{pictures};
    }

private Q_SLOTS:
    void screensWithoutCameras_data();
    void screensWithoutCameras();
    void unusableSlotIsNamedOnce_data();
    void unusableSlotIsNamedOnce();
};

void CameraSlotsTest::screensWithoutCameras_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("port"); // of sections without an address; null: no sections at all
    for (const Screen &screen : {kBuyGross, kBuyTare, kSaleGross, kSaleTare, kPayDesk}) {
        const QByteArray name = screen.module.toUtf8();
        QTest::addRow("%s, no camera sections", name.constData()) << screen << QString();
        QTest::addRow("%s, empty camera sections", name.constData()) << screen << u""_s;
        QTest::addRow("%s, a port but no address", name.constData()) << screen << u"abc"_s;
    }
}

// A fresh database: no camera rows, so the host has exported no camera, or
// sections without an address.
void CameraSlotsTest::screensWithoutCameras()
{
    QFETCH(Screen, screen);
    QFETCH(QString, port);
    f->programFolder.writeSettingsFile({});
    if (!port.isNull()) {
        for (const QString &section : sections(screen))
            f->writeCamera(section, QString(), QString(), QString(), port);
    }
    const QString id = listedTicket(screen);

    QWidget *form = f->open(screen.group, screen.module, screen.form);
    QVERIFY(form);
    QCOMPARE(f->dialogs.texts(), QStringList());
    for (const QString &name : panelNames(screen)) {
        camera::CameraPanel *panel = component<camera::CameraPanel>(form, name);
        QCOMPARE(panel->note(), kNotSetUp);
        QVERIFY(panel->caption().startsWith(u"摄像头通道"_s));
    }
    f->saveShot(screen.module + u"-without-cameras"_s);
    QVERIFY(works(form, screen, id));
}

void CameraSlotsTest::unusableSlotIsNamedOnce_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QList<SlotValues>>("unusable"); // the other slots have no camera
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("notes"); // of the panels, in order

    const QString host = u"192.168.1.64"_s;
    const QStringList notSetUp(4, kNotSetUp);
    auto with = [&](int slot, const QString &note) {
        QStringList notes = notSetUp;
        notes[slot] = note;
        return notes;
    };
    QTest::newRow("port not a number") << kBuyGross << QList<SlotValues>{{u"TDC"_s, host, u"abc"_s}}
                                       << u"摄像头通道3的端口“abc”不是 1 到 65535 之间的整数。"_s + kToSetup
                                       << with(2, u"摄像头端口有误"_s);
    QTest::newRow("port out of range") << kSaleTare << QList<SlotValues>{{u"TDA"_s, host, u"70000"_s}}
                                       << u"摄像头通道1的端口“70000”不是 1 到 65535 之间的整数。"_s + kToSetup
                                       << with(0, u"摄像头端口有误"_s);
    QTest::newRow("no port") << kBuyTare << QList<SlotValues>{{u"TDB"_s, host, QString()}}
                             << u"摄像头通道2没有填写端口。"_s + kToSetup << with(1, u"摄像头端口有误"_s);
    QTest::newRow("address of another scheme")
        << kSaleGross << QList<SlotValues>{{u"TDD"_s, u"ftp://192.168.1.64/live"_s, u"554"_s}}
        << u"摄像头通道4的地址不是有效的摄像头地址。"_s + kToSetup << with(3, u"摄像头地址有误"_s);
    QTest::newRow("pay desk port zero") << kPayDesk << QList<SlotValues>{{u"TDE"_s, host, u"0"_s}}
                                        << u"摄像头通道5的端口“0”不是 1 到 65535 之间的整数。"_s + kToSetup
                                        << QStringList{u"摄像头端口有误"_s};
    QStringList two = with(0, u"摄像头端口有误"_s);
    two[3] = u"摄像头端口有误"_s;
    QTest::newRow("two slots, one notice")
        << kBuyGross << QList<SlotValues>{{u"TDA"_s, host, u"abc"_s}, {u"TDD"_s, host, u"-1"_s}}
        << u"摄像头通道1的端口“abc”不是 1 到 65535 之间的整数。\n"
           u"摄像头通道4的端口“-1”不是 1 到 65535 之间的整数。\n"
           u"这些通道的摄像头没有启动，请在“摄像头设置”中改正。"_s
        << two;
}

void CameraSlotsTest::unusableSlotIsNamedOnce()
{
    QFETCH(Screen, screen);
    QFETCH(QList<SlotValues>, unusable);
    QFETCH(QString, notice);
    QFETCH(QStringList, notes);
    f->programFolder.writeSettingsFile({});
    for (const SlotValues &slot : unusable)
        f->writeCamera(slot.section, slot.address, u"admin"_s, u"pw"_s, slot.port);
    const QString id = listedTicket(screen);

    QWidget *form = f->open(screen.group, screen.module, screen.form);
    QVERIFY(form);
    QCOMPARE(f->dialogs.messages().size(), 1);
    const ui::MessageRequest shown = f->dialogs.messages().constFirst();
    QCOMPARE(shown.kind, ui::MessageKind::Notice);
    QCOMPARE(shown.caption, u"提示"_s);
    QCOMPARE(shown.text, notice);
    QStringList panelNotes;
    for (const QString &name : panelNames(screen))
        panelNotes << component<camera::CameraPanel>(form, name)->note();
    QCOMPARE(panelNotes, notes);
    f->saveShot(screen.module + u"-unusable-camera"_s);
    QVERIFY(works(form, screen, id));
}

QTEST_MAIN(CameraSlotsTest)
#include "CameraSlotsTest.moc"
