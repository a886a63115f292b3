// The purchase weighing screens on a PC whose camera runtime cannot start
// (no video plug-ins to be found): the notice at every opening, and a screen
// that weighs and submits all the same, its snapshots showing the captions.
// A test program of its own, since the runtime starts once per process.

#include "ScreenTest.h"
#include "WeighingFixture.h"

#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

Q_DECLARE_METATYPE(granary::test::WeighingBuild)

class NoCameraSdkTest : public ScreenTestBase<WeighingFixture> {
    Q_OBJECT

private:
    QTemporaryDir m_noPlugins;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_noPlugins.isValid());
        // Before anything starts the runtime: empty plug-in paths and a
        // registry of its own, so that no earlier scan is reused.
        const QByteArray empty = QFile::encodeName(m_noPlugins.path());
        for (const char *name :
             {"GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"})
            qputenv(name, empty);
        qputenv("GST_REGISTRY_1_0", empty + "/registry.bin");
        qputenv("GST_REGISTRY", empty + "/registry.bin");
    }

    void noticeThenTheScreenWorks_data()
    {
        QTest::addColumn<WeighingBuild>("build");
        QTest::newRow("gross") << grossBuild();
        QTest::newRow("tare") << tareBuild();
    }
    void noticeThenTheScreenWorks();
};

void NoCameraSdkTest::noticeThenTheScreenWorks()
{
    QFETCH(WeighingBuild, build);
    const QString id = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"15000"_s);

    QWidget *form = f->open(u"korb"_s, build.module, build.form);
    QVERIFY(form);
    QCOMPARE(f->dialogs.messages().size(), 1);
    const ui::MessageRequest notice = f->dialogs.messages().constFirst();
    QCOMPARE(notice.kind, ui::MessageKind::Notice);
    QCOMPARE(notice.caption, u"提示"_s);
    QCOMPARE(notice.text, u"摄像头初始化失败！"_s);
    QCOMPARE(notice.flags, ui::kFlagsOk);

    // The opening went on: the list, today's picture table.
    QCOMPARE(gridColumn(form, 13), QStringList{id});
    QVERIFY(f->dayTableExists());

    QVERIFY(pickTicket(form, id));
    f->host->receiveReading(u"012340"_s);
    QTRY_COMPARE_WITH_TIMEOUT(readOut(form), u"012340"_s, 2000);
    ScreenFixture::click(form, u"bt_cz"_s);
    ScreenFixture::click(form, u"bt_tj"_s);
    QCOMPARE(f->dialogs.messages().size(), 1);
    QCOMPARE(f->ticket(id).constFirst(), build.statusWritten);
    for (int slot = 0; slot < 4; ++slot) {
        const QImage picture = f->picture(id, build.pictureColumns[slot]);
        QCOMPARE(picture.size(), slotPanel(form, slot)->size());
        QVERIFY(!slotPanel(form, slot)->showsVideo());
    }
}

QTEST_MAIN(NoCameraSdkTest)
#include "NoCameraSdkTest.moc"
