/*
 * Checks how ShowModuleForm brings a module form into a host page, and what is left when a step
 * fails. A probe form logs the handler calls and can be told to throw in one of them; the
 * remaining tests open the real grainvarieties editor to look at placement, size, closing and
 * skin. Errors in FormCreate, FormShow or the skin are shown and the opening goes on, whereas an
 * error in loading or placement reaches the caller and leaves the tab open but not current. The
 * probe's log is static, so init() has to clear it before each test.
 */
#include "AdminFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/ModuleTemplate.h"
#include "granary/platform/Error.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// A form that records what the template does to it and when.
class ProbeForm final : public ModuleForm {
public:
    // Static, so a test can read the log without holding the form that ShowModuleForm was given.
    static inline QStringList events;
    // Name of the handler that shall throw. Empty means none, since no step has an empty name.
    static inline QString failIn;

    ProbeForm()
    {
        setObjectName(u"fm_probe"_s);
        resize(300, 200);
    }

protected:
    void FormCreate() override
    {
        // The base handler runs first, so the step is logged, and a requested error thrown, only
        // after the base part is done.
        ModuleForm::FormCreate();
        step(u"FormCreate"_s);
    }
    void FormShow() override { step(u"FormShow"_s); }
    void LoadOpeningData(int operatorId) override
    {
        step(u"LoadOpeningData"_s);
        // Logs the operator number next to Tag, to show that both carry the value passed to
        // ShowModuleForm. If step() throws, this entry is missing.
        events.append(u"operator %1, tag %2"_s.arg(operatorId).arg(Tag));
    }

private:
    void step(const QString &name)
    {
        // Logged before the throw, so a failing step still appears in the list. The suffix tells
        // whether the form already had a parent at that moment.
        events.append(name + (parentWidget() ? u" in page"_s : u" alone"_s));
        if (failIn == name)
            throw Error(name + u" failed"_s);
    }
};

const QString kEditor = u"grainvarieties"_s;
const QString kEditorForm = u"fm_grainvarieties"_s;

} // namespace

class ModuleTemplateTest : public ScreenTestBase<AdminFixture> {
    Q_OBJECT

private:
    ProbeForm *openProbe(QWidget *page)
    {
        // The probe is created without a parent, and putting it into the page is left to
        // ShowModuleForm. The lookup covers direct children only and gives null if the form did
        // not end up there.
        ShowModuleForm(new ProbeForm(), &f->connection(), page, f->host->weightEdit(), 42);
        return page->findChild<ProbeForm *>(u"fm_probe"_s, Qt::FindDirectChildrenOnly);
    }

private Q_SLOTS:
    void init()
    {
        setUpFixture();
        ProbeForm::events.clear();
        ProbeForm::failIn.clear();
    }

    void runsTheHandlersInOrder()
    {
        QWidget *page = f->host->newPage(u"probe"_s);
        ProbeForm *form = openProbe(page);
        QVERIFY(form);

        // Creating and showing happen while the form has no parent; the data is loaded once it
        // sits in the page.
        QCOMPARE(ProbeForm::events, (QStringList{u"FormCreate alone"_s, u"FormShow alone"_s,
                                                 u"LoadOpeningData in page"_s, u"operator 42, tag 42"_s}));
        QCOMPARE(form->hostSheet.data(), page);
        QCOMPARE(form->weightEdit.data(), f->host->weightEdit());
        QCOMPARE(form->pQuery.connection(), &f->connection());
        QVERIFY(f->dialogs.messages().isEmpty());
        QVERIFY(f->host->isCurrent(page));
        QVERIFY(form->isVisible());
    }

    void errorInCreateOrShowIsShownAndTheOpeningGoesOn_data()
    {
        QTest::addColumn<QString>("failIn");
        QTest::newRow("FormCreate") << u"FormCreate"_s;
        QTest::newRow("FormShow") << u"FormShow"_s;
    }

    void errorInCreateOrShowIsShownAndTheOpeningGoesOn()
    {
        QFETCH(QString, failIn);
        ProbeForm::failIn = failIn;

        QWidget *page = f->host->newPage(u"probe"_s);
        ProbeForm *form = openProbe(page);
        QVERIFY(form);

        QCOMPARE(f->dialogs.errors(), QStringList{failIn + u" failed"_s});
        QVERIFY(ProbeForm::events.contains(u"LoadOpeningData in page"_s));
        // Exactly one FormShow in both rows: a failed FormCreate does not skip it, and a failed
        // FormShow is not tried again.
        QCOMPARE(ProbeForm::events.count(u"FormShow alone"_s), 1);
        QCOMPARE(form->size(), page->size());
        QVERIFY(f->host->isCurrent(page));
    }

    void placesTheFormFromFmsz_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QPoint>("expected");

        QTest::newRow("seed 0, 0") << u"0"_s << u"0"_s << true << QPoint(0, 0);
        QTest::newRow("offsets") << u"12"_s << u"30"_s << true << QPoint(12, 30);
        // A null QString stands for a database NULL in that column, so LF is NULL and TP is 7,
        // giving the point (0, 7).
        QTest::newRow("null reads as 0") << QString() << u"7"_s << true << QPoint(0, 7);
        QTest::newRow("no row: top left") << QString() << QString() << false << QPoint(0, 0);
    }

    void placesTheFormFromFmsz()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, hasRow);
        QFETCH(QPoint, expected);

        // Clears the rows already there, so the position can come only from the row inserted
        // below, or from none.
        f->execute(u"delete from a_fmsz"_s);
        if (hasRow) {
            f->execute(u"insert into a_fmsz (LF, TP) values (?, ?)"_s,
                       {left.isNull() ? QVariant() : QVariant(left.toInt()),
                        top.isNull() ? QVariant() : QVariant(top.toInt())});
        }

        QWidget *page = f->host->openModule(u"cssz"_s, kEditor);
        QWidget *form = f->host->form(page, kEditorForm);
        QVERIFY(form);
        // pos() is relative to the parent, so these are offsets within the page and not screen
        // coordinates.
        QCOMPARE(form->pos(), expected);
        QCOMPARE(form->size(), page->size());
        QVERIFY(f->host->isCurrent(page));
        QVERIFY(form->isVisible());
        QVERIFY(!form->isWindow());
    }

    void keepsItsSizeWhenTheHostGrows()
    {
        f->host->window()->resize(800, 500);
        QWidget *page = f->host->openModule(u"cssz"_s, kEditor);
        QWidget *form = f->host->form(page, kEditorForm);
        QVERIFY(form);
        // The form is fitted to the page once, at opening. Its size is kept here because the
        // page's own size changes below.
        const QSize opened = form->size();
        QCOMPARE(opened, page->size());

        f->host->window()->resize(1200, 800);
        // The new window size reaches the page through events, so they have to run before the
        // widths are compared.
        QCoreApplication::processEvents();
        QVERIFY(page->width() > opened.width());
        QCOMPARE(form->size(), opened);
    }

    void closingRemovesTheTabAndReopeningReadsAfresh()
    {
        f->setItem(u"粮食品种"_s, u"/小麦/"_s);
        QPointer<QWidget> page = f->host->openModule(u"cssz"_s, kEditor);
        QPointer<QWidget> form = f->host->form(page, kEditorForm);
        QVERIFY(form);
        // One tab is there from the start, and the opened module adds the second.
        QCOMPARE(f->host->tabs()->count(), 2);

        AdminFixture::click(form, u"bt_gb"_s);
        QVERIFY(!page);
        QCOMPARE(f->host->tabs()->count(), 1);
        // The page is gone as soon as the click returns, but the form may be waiting for
        // deleteLater(), so pending deletes are run before it is checked.
        TestHostPage::flushDeferredDeletes();
        QVERIFY(!form); // nothing of a closed form stays behind

        // The item changes while no form is open, so the new lines can only come from a fresh
        // read.
        f->setItem(u"粮食品种"_s, u"/玉米/大豆/"_s);
        QPointer<QWidget> again = f->host->openModule(u"cssz"_s, kEditor);
        QWidget *reopened = f->host->form(again, kEditorForm);
        QVERIFY(reopened);
        QVERIFY(f->host->isCurrent(again));
        QCOMPARE(reopened->findChild<QPlainTextEdit *>(u"m_pz"_s)->toPlainText(), u"玉米\n大豆"_s);
    }

    void failingOpeningStopsAtThatStep_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("boxText");

        // The list is read before the placement: a missing a_fmsz leaves it loaded.
        QTest::newRow("placement") << u"a_fmsz"_s << u"小麦"_s;
        // With the list table missing, the loading itself throws and the box stays empty.
        QTest::newRow("the module's own loading") << u"a_zcxx"_s << QString();
    }

    void failingOpeningStopsAtThatStep()
    {
        QFETCH(QString, table);
        QFETCH(QString, boxText);

        f->setItem(u"粮食品种"_s, u"/小麦/"_s);
        // setItem() needs a_zcxx, so the drop comes after it. A table name cannot be a bound
        // parameter, hence the joined string.
        f->execute(u"drop table "_s + table);

        QVERIFY_THROWS_EXCEPTION(std::exception, f->host->openModule(u"cssz"_s, kEditor, u"粮食品种参数"_s));

        QTabWidget *tabs = f->host->tabs();
        QCOMPARE(tabs->count(), 2);
        // The call threw and returned no page, so the sheet is fetched from the second tab.
        QPointer<QWidget> page = tabs->widget(1);
        QVERIFY(f->host->hasPage(page));
        QVERIFY(!f->host->isCurrent(page));
        QCOMPARE(tabs->currentIndex(), 0);
        QWidget *form = f->host->form(page, kEditorForm);
        QVERIFY(form); // created and put into the page, neither sized nor placed
        // 656 by 352 is the form's size before it is fitted to the page, which shows the opening
        // stopped ahead of that step.
        QCOMPARE(form->size(), QSize(656, 352));
        QCOMPARE(form->findChild<QPlainTextEdit *>(u"m_pz"_s)->toPlainText(), boxText);
        // Its close button still takes the tab away.
        AdminFixture::click(form, u"bt_gb"_s);
        QVERIFY(!page);
    }

    void skinIsLoadedOrItsErrorShown_data()
    {
        QTest::addColumn<QByteArray>("skinFile"); // empty: leave the build's skin
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("skinned");

        QTest::newRow("build's skin") << QByteArray() << false << true;
        QTest::newRow("missing") << QByteArray() << true << false;
        QTest::newRow("damaged") << QByteArray("not a skin") << false << false;
    }

    void skinIsLoadedOrItsErrorShown()
    {
        QFETCH(QByteArray, skinFile);
        QFETCH(bool, remove);
        QFETCH(bool, skinned);

        // The tests delete or overwrite the copy in the fixture's program folder, and the exists
        // check keeps the "missing" row from passing for want of a copy.
        const QString path = f->programFolder.filePath(u"a_skin.skn"_s);
        QVERIFY2(QFile::exists(path), "the build's a_skin.skn was not copied into the program folder");
        if (remove)
            QVERIFY(QFile::remove(path));
        if (!skinFile.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(skinFile);
        }

        QWidget *page = f->host->openModule(u"cssz"_s, kEditor);
        QWidget *form = f->host->form(page, kEditorForm);
        QVERIFY(form);
        QVERIFY(f->host->isCurrent(page));
        QCOMPARE(form->size(), page->size());
        // A skin that cannot be loaded costs only the look: the form opens at full size either
        // way, with one error naming the file and an empty style sheet.
        if (skinned) {
            QVERIFY(f->dialogs.messages().isEmpty());
            QVERIFY(!form->styleSheet().isEmpty());
        } else {
            QCOMPARE(f->dialogs.errors().size(), 1);
            QVERIFY2(f->dialogs.errors().first().contains(u"a_skin.skn"_s), qPrintable(f->dialogs.errors().first()));
            QVERIFY(form->styleSheet().isEmpty());
        }
    }
};

QTEST_MAIN(ModuleTemplateTest)
#include "ModuleTemplateTest.moc"
