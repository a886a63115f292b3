/*
 * Opens list editor modules through the fixture's host page, fills the text box m_pz, saves with
 * bt_bc and closes with bt_gb. Results are checked in two places: the item string read back with
 * f->item(), and the messages f->dialogs collected. A stored list starts and ends with a slash and
 * has one between values, so an empty list is a lone "/". Saving turns displayed lines into such a
 * string, and opening turns it back into lines, so several tests run the trip in both directions.
 * Stored items have to be set before the form opens, because the box is filled during opening.
 */
#include "AdminFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/Subsoft.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

const QString kGroup = u"cssz"_s;
// The last item, 销售车型, has no editor among the modules opened here. It still takes part in the
// loops that check that a save leaves the other items alone.
const QStringList kListItems = {u"粮食品种"_s, u"粮食等级"_s, u"车辆型号"_s,
                                u"销售客户"_s, u"销售车号"_s, u"销售车型"_s};

} // namespace

class ListEditorTest : public ScreenTestBase<AdminFixture> {
    Q_OBJECT

private:
    // The form is looked up in the sheet by the object name "fm_" plus the module name. Pass page
    // when the test must also follow the sheet itself, for instance to see whether a click closed
    // it.
    QWidget *open(const QString &module, QWidget **page = nullptr)
    {
        QWidget *sheet = f->host->openModule(kGroup, module);
        if (page)
            *page = sheet;
        return f->host->form(sheet, u"fm_"_s + module);
    }

    // The form must not be null, so callers verify the result of open() first.
    static QPlainTextEdit *box(QWidget *form) { return form->findChild<QPlainTextEdit *>(u"m_pz"_s); }

    // Text as a keyboard delivers it (keyClicks takes ASCII only).
    static void type(QWidget *widget, const QString &text)
    {
        // The text travels in the event itself, so no key code has to match the Chinese
        // characters. sendEvent delivers at once, and the box holds the text when this returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
    }

private Q_SLOTS:
    void savesTheLinesAndReopensThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("reopened");

        QTest::newRow("empty box") << QString() << u"/"_s << QStringList();
        // A line of blanks or tabs counts as empty. With no value left, the stored string shrinks
        // to the single slash.
        QTest::newRow("only blank lines") << u"\n   \n\t\n"_s << u"/"_s << QStringList();
        QTest::newRow("blank lines dropped")
            << u"小麦\n\n  \n玉米\n"_s << u"/小麦/玉米/"_s << QStringList{u"小麦"_s, u"玉米"_s};
        // Outer blanks alone do not cause quoting: "  小麦 " is stored as typed between its slashes,
        // and the reader strips them.
        QTest::newRow("blanks around kept, read back trimmed")
            << u"  小麦 \n玉米"_s << u"/  小麦 /玉米/"_s << QStringList{u"小麦"_s, u"玉米"_s};
        // A blank inside a value would split it on reading, so such a line is trimmed, put in
        // quotes, and its own quotes are doubled: 5"寸 x becomes "5""寸 x".
        QTest::newRow("inner blank kept in quotes")
            << u"红 麦\n 白 麦 \n5\"寸 x"_s << u"/\"红 麦\"/\"白 麦\"/\"5\"\"寸 x\"/"_s
            << QStringList{u"红 麦"_s, u"白 麦"_s, u"5\"寸 x"_s};
        // A typed slash is not escaped. One line 小麦/玉米 therefore gives the same stored string as
        // two lines would.
        QTest::newRow("slash inside gives several values")
            << u"小麦/玉米"_s << u"/小麦/玉米/"_s << QStringList{u"小麦"_s, u"玉米"_s};
        // A line that already carries its quotes is stored unchanged, not quoted a second time.
        QTest::newRow("quoted value comes back whole")
            << u"\"红 麦\"\n玉米"_s << u"/\"红 麦\"/玉米/"_s << QStringList{u"红 麦"_s, u"玉米"_s};
        QTest::newRow("duplicates kept in order")
            << u"玉米\n小麦\n玉米"_s << u"/玉米/小麦/玉米/"_s << QStringList{u"玉米"_s, u"小麦"_s, u"玉米"_s};
        // The blanks in this text bring the quotes. That the other items are still "/" afterwards
        // shows the text was not run as a statement.
        QTest::newRow("quotes and SQL words are plain data")
            << u"x');delete from a_zcxx;--"_s << u"/\"x');delete from a_zcxx;--\"/"_s
            << QStringList{u"x');delete from a_zcxx;--"_s};
    }

    void savesTheLinesAndReopensThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, reopened);

        // A QPointer turns null if the sheet is destroyed, so hasPage() can be asked after closing
        // without a dangling pointer.
        QPointer<QWidget> page;
        QWidget *form = nullptr;
        {
            QWidget *sheet = nullptr;
            form = open(u"grainvarieties"_s, &sheet);
            page = sheet;
        }
        QVERIFY(form);
        QCOMPARE(boxLines(box(form)), QStringList());

        box(form)->setFocus();
        box(form)->setPlainText(typed);
        AdminFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{u"粮食品种参数信息保存成功！"_s});
        QCOMPARE(f->item(u"粮食品种"_s), std::optional<QString>(stored));
        // The other items must still hold the bare slash they start with, so a save that touched
        // more than its own row fails here.
        for (const QString &other : kListItems) {
            if (other != u"粮食品种"_s)
                QCOMPARE(f->item(other), std::optional<QString>(u"/"_s));
        }
        // The form stays open with the lines as typed.
        QVERIFY(f->host->hasPage(page));
        QCOMPARE(box(form)->toPlainText(), typed);

        AdminFixture::click(form, u"bt_gb"_s);
        QVERIFY(!f->host->hasPage(page));

        // A second form is built from the stored string, so the comparison covers the reader and
        // not text left over in the first box.
        QWidget *again = open(u"grainvarieties"_s);
        QVERIFY(again);
        QCOMPARE(boxLines(box(again)), reopened);
    }

    void opensTheStoredList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("empty list") << u"/"_s << QStringList();
        // Outside quotes a blank ends a value just as a slash does, so 红 麦 without quotes opens as
        // two lines.
        QTest::newRow("blanks separate values")
            << u"/小麦/ 玉米 /红 麦/"_s << QStringList{u"小麦"_s, u"玉米"_s, u"红"_s, u"麦"_s};
        // Once a quote is open, slashes are ordinary text: 红 麦/玉米 comes back as one value, without
        // the closing slash of the list.
        QTest::newRow("unclosed quote runs to the end") << u"/\"红 麦/玉米/"_s << QStringList{u"红 麦/玉米"_s};
        QTest::newRow("appended by the sales screen")
            << u"/小麦/玉米/大豆/"_s << QStringList{u"小麦"_s, u"玉米"_s, u"大豆"_s};
    }

    void opensTheStoredList()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);

        f->setItem(u"粮食品种"_s, stored);
        QWidget *form = open(u"grainvarieties"_s);
        QVERIFY(form);
        QCOMPARE(boxLines(box(form)), lines);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void wrappedLineSavesEachDisplayedPart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("wrapsAt"); // what the box wraps the line at

        // Ten characters repeated 12 times make a line of 120. Chinese text can break between
        // characters, so nothing is swallowed at a wrap and the parts join with an empty string.
        QTest::newRow("chinese") << QString(u"小麦玉米大豆高粱稻谷"_s).repeated(12) << QString();
        // Here the wrap falls on a blank, which belongs to neither part, so joining needs it back.
        // trimmed() removes the blank after the last word, which would otherwise spoil that
        // comparison.
        QTest::newRow("words") << QString(u"wheat corn soybean "_s).repeated(14).trimmed() << u" "_s;
    }

    void wrappedLineSavesEachDisplayedPart()
    {
        QFETCH(QString, line);
        QFETCH(QString, wrapsAt);

        QWidget *form = open(u"grainvarieties"_s);
        QVERIFY(form);
        QPlainTextEdit *editor = box(form);
        editor->setPlainText(line);
        AdminFixture::click(form, u"bt_bc"_s);

        const QString stored = f->item(u"粮食品种"_s).value_or(QString());
        QVERIFY2(stored.startsWith(u'/') && stored.endsWith(u'/'), qPrintable(stored));
        const QStringList parts = ReadReferenceList(stored);
        // With a single part the line never wrapped, and the checks below would pass without
        // testing anything.
        QVERIFY2(parts.size() >= 2, qPrintable(stored));
        // The values are the line cut where the box wraps it, nothing lost or added.
        QCOMPARE(parts.join(wrapsAt), line);
        // Measured in the box's own font, a part wider than the viewport could not have been one
        // displayed line.
        const QFontMetrics metrics(editor->font());
        for (const QString &part : parts)
            QVERIFY2(metrics.horizontalAdvance(part) <= editor->viewport()->width(), qPrintable(part));
    }

    // Typed as the operator types: Enter and Shift+Enter both start a new
    // line of the box, and each line is a value.
    void typedLinesAreSaved()
    {
        QWidget *form = open(u"grainvarieties"_s);
        QVERIFY(form);
        QPlainTextEdit *editor = box(form);
        editor->setFocus();
        type(editor, u"小麦"_s);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        type(editor, u"玉米"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // The second Enter leaves an empty line, which the save drops. 大豆 keeps its leading blank
        // in the stored string because no blank stands inside it.
        QTest::keyClick(editor, Qt::Key_Return);
        type(editor, u" 大豆"_s);
        // Tab leaves the box for the buttons instead of typing a tab.
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(!editor->toPlainText().contains(u'\t'));
        AdminFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->item(u"粮食品种"_s), std::optional<QString>(u"/小麦/玉米/ 大豆/"_s));
    }

    void eachBuildOpensItsOwnList_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("notice");

        // The notice has a column of its own because its wording does not follow from the item:
        // 销售客户 adds 名称, and 销售车号 speaks of 车辆车号.
        QTest::newRow("grainvarieties") << u"grainvarieties"_s << u"粮食品种设置"_s << u"粮食品种"_s
                                        << u"粮食品种参数信息保存成功！"_s;
        QTest::newRow("graingrades") << u"graingrades"_s << u"粮食等级设置"_s << u"粮食等级"_s
                                     << u"粮食等级参数信息保存成功！"_s;
        QTest::newRow("vehiclemodels") << u"vehiclemodels"_s << u"车辆型号设置"_s << u"车辆型号"_s
                                       << u"车辆型号参数信息保存成功！"_s;
        QTest::newRow("salecustomers") << u"salecustomers"_s << u"销售客户设置"_s << u"销售客户"_s
                                       << u"销售客户名称信息保存成功！"_s;
        QTest::newRow("salevehicles") << u"salevehicles"_s << u"销售车号设置"_s << u"销售车号"_s
                                      << u"销售车辆车号参数信息保存成功！"_s;
    }

    void eachBuildOpensItsOwnList()
    {
        QFETCH(QString, module);
        QFETCH(QString, caption);
        QFETCH(QString, item);
        QFETCH(QString, notice);

        // Every list holds a value of its own, so a build that read or wrote
        // another build's item shows.
        for (const QString &name : kListItems)
            f->setItem(name, u"/"_s + name + u"值/"_s);

        QWidget *form = open(module);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(boxLines(box(form)), QStringList{item + u"值"_s});

        box(form)->setPlainText(item + u"值\n新值"_s);
        AdminFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        for (const QString &name : kListItems) {
            // For 粮食品种 the string grows from /粮食品种值/ to /粮食品种值/新值/, while the other five keep
            // their single value.
            const QString expected = name == item ? u"/"_s + item + u"值/新值/"_s : u"/"_s + name + u"值/"_s;
            QCOMPARE(f->item(name), std::optional<QString>(expected));
        }

        QLibrary &library = f->host->library(kGroup, module);
        // The library must export a symbol named like the form, fm_ plus the module name.
        QVERIFY(library.resolve(qPrintable(u"fm_"_s + module)));

        // The buttons keep their places in the bottom panel.
        auto *panel = form->findChild<QFrame *>(u"P"_s);
        auto *save = form->findChild<QPushButton *>(u"bt_bc"_s);
        auto *close = form->findChild<QPushButton *>(u"bt_gb"_s);
        QVERIFY(panel && save && close);
        QCOMPARE(panel->height(), 80);
        // QRect::bottom() is top + height - 1, so a panel flush with the form's lower edge ends at
        // height() - 1.
        QCOMPARE(panel->geometry().bottom(), form->height() - 1);
        QCOMPARE(panel->width(), form->width());
        QVERIFY(box(form)->geometry().bottom() < panel->y());
        // Both buttons are measured from the panel's right edge. Save ends at width - 126 and
        // close starts at width - 120, which leaves 6 pixels between them.
        QCOMPARE(save->geometry(), QRect(panel->width() - 200, 26, 74, 25));
        QCOMPARE(close->geometry(), QRect(panel->width() - 120, 26, 73, 25));
    }

    // Without a row the box opens empty. Saving then creates no row, yet the success notice
    // appears as usual.
    void missingRowSavesNothingButNotifies()
    {
        f->execute(u"delete from a_zcxx where 项目=?"_s, {u"粮食品种"_s});

        QWidget *form = open(u"grainvarieties"_s);
        QVERIFY(form);
        QCOMPARE(boxLines(box(form)), QStringList());

        box(form)->setPlainText(u"小麦"_s);
        AdminFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{u"粮食品种参数信息保存成功！"_s});
        QCOMPARE(f->item(u"粮食品种"_s), std::nullopt);
        QCOMPARE(f->item(u"粮食等级"_s), std::optional<QString>(u"/"_s));
    }

    void failedSaveShowsTheErrorAndKeepsTheForm()
    {
        QPointer<QWidget> page;
        QWidget *sheet = nullptr;
        QWidget *form = open(u"grainvarieties"_s, &sheet);
        page = sheet;
        QVERIFY(form);

        // The table goes away only after the form has opened, so loading succeeds and the save is
        // the step that fails.
        f->execute(u"drop table a_zcxx"_s);
        box(form)->setPlainText(u"小麦"_s);
        AdminFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(f->dialogs.texts().size(), 1); // the error only, no success notice
        QVERIFY(f->host->hasPage(page));
        QCOMPARE(box(form)->toPlainText(), u"小麦"_s);
    }
};

QTEST_MAIN(ListEditorTest)
#include "ListEditorTest.moc"
