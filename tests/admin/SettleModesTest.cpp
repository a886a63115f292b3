/*
 * Drives the settlement-mode page through its widgets and checks what ends up in the parameter
 * table a_zcxx. The saving tests share one path: open() brings up the page, the combo box gets its
 * text by setEditText() or by key events, a click on bt_bc saves, and the stored item is read back
 * through the fixture f. Dialog texts, a neighbouring item and a reopened page are compared where
 * the case calls for it. The tests build on the seeded value 四舍五入法; the last one looks at layout
 * alone and saves nothing.
 */
#include "AdminFixture.h"
#include "ScreenTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

class SettleModesTest : public ScreenTestBase<AdminFixture> {
    Q_OBJECT

private:
    // Returns the inner form, which holds the combo box and buttons, and hands out the surrounding
    // page through the optional argument. The page goes into a QPointer because the caller asks
    // about it again after closing it, when the widget may already be deleted.
    QWidget *open(QPointer<QWidget> *page = nullptr)
    {
        QWidget *sheet = f->host->openModule(u"cssz"_s, u"settlemodes"_s, u"数据设置>>结算方式"_s);
        if (page)
            *page = sheet;
        return f->host->form(sheet, u"fm_settlemodes"_s);
    }

    // Gives null when the form has no combo box of this name; the tests use the result unchecked.
    static QComboBox *box(QWidget *form) { return form->findChild<QComboBox *>(u"cb_settlemodes"_s); }

    // Counts rows whose content is NULL: an empty text must stay a text.
    int nullContents()
    {
        // The NULL test is left to SQL because Qt compares a null QString and an empty one as
        // equal, so comparing the stored text could not tell the two apart.
        db::Query query(&f->connection());
        RunSql(query, u"select 项目 from a_zcxx where 内容 is null"_s, {}, true);
        return query.recordCount();
    }

private Q_SLOTS:
    void storesAnyText_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("drop the fraction") << u"去尾法"_s;
        QTest::newRow("round half up") << u"四舍五入法"_s;
        // A null QString, not merely an empty one: the value most likely to arrive in the database
        // as NULL.
        QTest::newRow("empty") << QString();
        QTest::newRow("not offered, blanks kept") << u"  按整吨 "_s;
        // The quote would end a string literal if the text were spliced into the statement. The
        // checks after saving need both the table and the exact text.
        QTest::newRow("quotes and SQL words") << u"x'; drop table a_zcxx; --"_s;
    }

    void storesAnyText()
    {
        QFETCH(QString, text);

        QPointer<QWidget> page;
        QWidget *form = open(&page);
        QVERIFY(form);
        QCOMPARE(box(form)->currentText(), u"四舍五入法"_s); // the seed

        // Sets the whole text without key events, so completion has no part here and the text
        // reaches the save as given.
        box(form)->setEditText(text);
        AdminFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{u"结算方式设置成功！"_s});
        // A filled optional means the row was found; a missing row gives nullopt, as
        // missingRowSavesNothingButNotifies() expects.
        QCOMPARE(f->item(u"结算方式"_s), std::optional<QString>(text.isNull() ? u""_s : text));
        QCOMPARE(nullContents(), 0);
        // Saving must leave the other items' rows alone.
        QCOMPARE(f->item(u"粮食品种"_s), std::optional<QString>(u"/"_s));
        QVERIFY(f->host->hasPage(page));

        // Saving left the page open; bt_gb is what closes it. The reopened page then has to load
        // its text from the database.
        AdminFixture::click(form, u"bt_gb"_s);
        QVERIFY(!f->host->hasPage(page));
        QWidget *again = open();
        QVERIFY(again);
        QCOMPARE(box(again)->currentText(), text);
        // The two methods stay the only items, in their order.
        QCOMPARE(box(again)->count(), 2);
        QCOMPARE(box(again)->itemText(0), u"去尾法"_s);
        QCOMPARE(box(again)->itemText(1), u"四舍五入法"_s);
    }

    // Typed as the operator types: the start of an offered method is
    // completed from the items; other text stays as typed.
    void typedTextIsCompletedFromTheItems_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");

        QTest::newRow("start of an item") << u"四"_s << u"四舍五入法"_s;
        QTest::newRow("other item") << u"去尾"_s << u"去尾法"_s;
        // Neither item begins with 按, so there is nothing to complete.
        QTest::newRow("no item starts so") << u"按吨"_s << u"按吨"_s;
    }

    void typedTextIsCompletedFromTheItems()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);

        QWidget *form = open();
        QVERIFY(form);
        QLineEdit *edit = box(form)->lineEdit();
        QVERIFY(edit);
        // A line edit gets keyboard focus only in an active window, so showing and activating must
        // come before setFocus().
        QWidget *window = form->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        // Clears the seed first; otherwise the typed characters would be added to 四舍五入法 and match
        // no item.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Chinese characters have no key code, so each press carries its character as text. One
        // event per character lets completion run after each, as it does at a keyboard.
        for (const QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        AdminFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->item(u"结算方式"_s), std::optional<QString>(stored));
    }

    void missingRowSavesNothingButNotifies()
    {
        // Removed before the page opens, so the page loads without a value. The save then adds no
        // row, yet the success message still appears.
        f->execute(u"delete from a_zcxx where 项目=?"_s, {u"结算方式"_s});

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(box(form)->currentText(), QString());

        box(form)->setEditText(u"去尾法"_s);
        AdminFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{u"结算方式设置成功！"_s});
        QCOMPARE(f->item(u"结算方式"_s), std::nullopt);
    }

    void panelIsCentredInThePage_data()
    {
        QTest::addColumn<QSize>("window");

        QTest::newRow("large") << QSize(1200, 700);
        QTest::newRow("smaller than the panel") << QSize(500, 300);
    }

    void panelIsCentredInThePage()
    {
        QFETCH(QSize, window);

        // Sized before the page opens, so the test covers the placement made on opening, not a
        // later resize.
        f->host->window()->resize(window);
        QWidget *form = open();
        QVERIFY(form);
        auto *panel = form->findChild<QFrame *>(u"P"_s);
        QVERIFY(panel);
        QCOMPARE(panel->size(), QSize(656, 80));
        // The panel keeps its size in a form too small for it and sticks out on both sides: a form
        // 500 wide gives x = (500 - 656) / 2 = -78.
        QCOMPARE(panel->pos(), QPoint((form->width() - 656) / 2, (form->height() - 80) / 2));
    }
};

QTEST_MAIN(SettleModesTest)
#include "SettleModesTest.moc"
