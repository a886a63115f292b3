/*
 * Drives the screens for adding and for modifying operators through their own widgets, then checks
 * the outcome in the a_czyh table, in the recorded message dialogs and in the grid. A test
 * prepares rows and the key list file first, because the add screen reads that file as it opens
 * and the modify screen reads it when its dialog opens. Values seen in a modal dialog are copied
 * into locals inside the callback and compared after it. Row counts and grid positions rest on
 * each test starting with admin as the only operator.
 */
#include "OperatorFixture.h"
#include "ScreenTest.h"

#include "granary/ui/StringGrid.h"

#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// Compared in full with the recorded dialog texts, so a change of one character in the screens'
// wording fails the tests. This one says that the operator to add already exists.
const QString kExistsOnAdd = u"你要增加的操作员已经存在，请新增另外的操作员！"_s;
const QString kExistsOnSave = u"你要修改的操作员的姓名已经存在，请重新修改操作员姓名！"_s;
const QString kDeleteQuestion = u"确实需要删除选中的人员信息吗？删除后不可撤销，请谨慎操作！"_s;

QLineEdit *edit(QWidget *form, const QString &name)
{
    return component<QLineEdit>(form, name);
}

// Takes the add form or the modify dialog alike, as both name their key list chbx_qx.
QListWidget *keys(QWidget *form)
{
    return component<QListWidget>(form, u"chbx_qx"_s);
}

// The left edges of the list's columns, and whether every key shows whole
// inside the list without scrolling sideways.
struct KeyLayout {
    // Distinct values in order of first appearance, so the size is the number of columns.
    QList<int> columnLefts;
    // Stays true for a list without items, so a caller must check separately that there are keys.
    bool allInside = true;
};

// Measures the items as they are laid out at this moment; callers process pending events first so
// that the layout has settled.
KeyLayout keyLayout(QListWidget *list)
{
    KeyLayout layout;
    for (int i = 0; i < list->count(); ++i) {
        const QRect place = list->visualItemRect(list->item(i));
        // Items below each other share a left edge and count once: lefts of 0, 100, 0, 100 give
        // two columns.
        if (!layout.columnLefts.contains(place.left()))
            layout.columnLefts.append(place.left());
        const QListWidgetItem *item = list->item(i);
        // Whole: inside the list, and as wide as the key's text needs.
        if (place.right() >= list->viewport()->width()
            || place.width() < list->fontMetrics().horizontalAdvance(item->text()))
            layout.allInside = false;
    }
    return layout;
}

} // namespace

class AddEditTest : public ScreenTestBase<OperatorFixture> {
    Q_OBJECT

private:
    // A test that needs to ask the host about the page passes a pointer for it; the others take
    // just the form.
    QWidget *openAdd(QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"czygl"_s, u"operatoradd"_s, u"fm_operatoradd"_s, page);
    }

    QWidget *openEdit(QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"czygl"_s, u"operatoredit"_s, u"fm_operatoredit"_s, page);
    }

    static ui::StringGrid *grid(QWidget *form) { return component<ui::StringGrid>(form, u"g_ryxx"_s); }

    // Picks the grid row of the operator, as a click on it would.
    static void pick(QWidget *form, const QString &id)
    {
        ui::StringGrid *g = grid(form);
        // Row 0 holds the headers, so the search starts at 1. Column 4 holds the operator's ID.
        for (int row = 1; row < g->rowCount(); ++row) {
            if (g->cell(4, row) == id)
                g->setRow(row);
        }
        // Fails when no row has the ID, since the current row then belongs to another operator. By
        // default a failed QCOMPARE returns from this helper only, so the calling test still runs
        // on, already marked as failed.
        QCOMPARE(g->cell(4, g->row()), id);
    }

private Q_SLOTS:
    // The keys stand in four columns on the skinned screen and in the modify dialog.
    void keysStandInFourColumns()
    {
        // The key list from the build folder replaces the fixture's seven short keys, so the
        // layout is measured with the real texts.
        QFile shipped(qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR") + u"/a_qxxx.dt"_s);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        f->writeKeyList(shipped.readAll());
        QWidget *add = openAdd();
        QVERIFY(add);
        QCoreApplication::processEvents();
        // Guards the layout checks below: an empty list would pass allInside, and too few keys
        // could not show that the columns wrap.
        QVERIFY(keys(add)->count() > 8);
        const KeyLayout onScreen = keyLayout(keys(add));
        QCOMPARE(onScreen.columnLefts.size(), 4);
        QVERIFY(onScreen.allInside);
        f->saveShot(u"operatoradd"_s);

        QWidget *form = openEdit();
        QVERIFY(form);
        // Filled inside the dialog callback but compared after it, because a failing QCOMPARE in
        // the lambda would leave only the lambda.
        KeyLayout inDialog;
        runModal([&] { press(form, u"bt_xg"_s); },
                 [&](QDialog *d) {
                     QCoreApplication::processEvents();
                     inDialog = keyLayout(component<QListWidget>(d, u"chbx_qx"_s));
                 });
        QCOMPARE(inDialog.columnLefts.size(), 4);
        QVERIFY(inDialog.allInside);
    }

    // --- operatoradd -----------------------------------------------------

    void addComposesThePermissionText_data()
    {
        // Zero-based positions in kKeys, in the order in which they are toggled.
        QTest::addColumn<QList<int>>("tickedRows");
        QTest::addColumn<QString>("expected");
        // Without any tick the stored text is a single star, not an empty string.
        QTest::newRow("nothing ticked") << QList<int>{} << u"★"_s;
        QTest::newRow("first and third") << QList<int>{0, 2} << u"★发号定价★称量毛重★"_s;
        // Row 3's key begins with the whole of row 2's key, so a plain substring search would
        // wrongly find row 2's permission in it.
        QTest::newRow("a key inside a longer key") << QList<int>{3} << u"★称量毛重(销售)★"_s;
        // Row 6 is ticked before row 1, yet row 1's key comes first in the stored text.
        QTest::newRow("ticked out of order, stored in list order") << QList<int>{6, 1} << u"★发号修改★手录称重★"_s;
    }

    void addComposesThePermissionText()
    {
        QFETCH(QList<int>, tickedRows);
        QFETCH(QString, expected);
        QWidget *form = openAdd();
        QVERIFY(form);
        // The ticked rows are positions, so they mean the expected keys only if the list shows
        // kKeys in order. The line break at the end of the file must not add an eighth item.
        QCOMPARE(itemTexts(keys(form)), kKeys);

        toggle(keys(form), tickedRows);
        retype(form, u"et_xm"_s, u"zhao"_s);
        retype(form, u"et_pw"_s, u"pw123"_s);
        press(form, u"bt_xg"_s);

        // If nothing was saved the row list is empty, and value() then gives an empty string, so
        // the comparison fails instead of reading past the end.
        const QStringList stored = f->operatorRow(f->idOf(u"zhao"_s));
        QCOMPARE(stored.value(2), expected);
        // Row 2 is 称量毛重. With {0, 2} ticked it must be granted; with {3} it must not, although its
        // text occurs in the stored one.
        QCOMPARE(HasPermission(stored.value(2), u"称量毛重"_s), tickedRows.contains(2));
    }

    void addStoresAHashAndStartsAfresh()
    {
        QWidget *form = openAdd();
        QVERIFY(form);
        QCOMPARE(edit(form, u"et_pw"_s)->echoMode(), QLineEdit::Password);
        toggle(keys(form), {0});
        retype(form, u"et_xm"_s, u"赵六"_s);
        retype(form, u"et_pw"_s, u"pw123"_s);
        press(form, u"bt_xg"_s);

        QCOMPARE(f->dialogs.messages().size(), 0);
        const QStringList stored = f->operatorRow(f->idOf(u"赵六"_s));
        QCOMPARE(stored.value(0), u"赵六"_s);
        // The typed text itself must not end up in the column.
        QVERIFY(stored.value(1) != u"pw123"_s);
        const PasswordCheck check = CheckPasswordHash(u"pw123"_s, stored.value(1));
        QVERIFY(check.matches);
        QVERIFY(!check.needsRestore);
        // Differs from the real password in its last character only.
        QVERIFY(!logsIn(u"pw124"_s, stored.value(1)));
        // A successful save clears ticks, name and password, leaving the form ready for the next
        // operator.
        QCOMPARE(ticked(keys(form)), QStringList());
        QCOMPARE(edit(form, u"et_xm"_s)->text(), QString());
        QCOMPARE(edit(form, u"et_pw"_s)->text(), QString());
    }

    void addRefusesAnExistingName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("same name") << u"admin"_s;
        // The screen must drop the blanks before it looks for the name, or this would be stored as
        // a second admin.
        QTest::newRow("same name with blanks around it") << u"  admin "_s;
    }

    void addRefusesAnExistingName()
    {
        QFETCH(QString, typed);
        // A snapshot of the whole table, ordered by ID so that two reads compare row by row. It
        // catches an added row as well as an overwritten admin.
        const QList<QStringList> before = f->select(u"select 姓名,密码,权限,ID from a_czyh order by ID"_s);
        QWidget *form = openAdd();
        QVERIFY(form);
        toggle(keys(form), {1, 2});
        retype(form, u"et_xm"_s, typed);
        retype(form, u"et_pw"_s, u"other"_s);
        press(form, u"bt_xg"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kExistsOnAdd});
        QCOMPARE(f->select(u"select 姓名,密码,权限,ID from a_czyh order by ID"_s), before);
        // A refusal clears the form just as a successful save does.
        QCOMPARE(ticked(keys(form)), QStringList());
        QCOMPARE(edit(form, u"et_xm"_s)->text(), QString());
        QCOMPARE(edit(form, u"et_pw"_s)->text(), QString());
    }

    void addStoresNameAndPasswordAsTheLoginTakesThem()
    {
        QWidget *form = openAdd();
        QVERIFY(form);
        retype(form, u"et_xm"_s, u"  钱七 "_s);
        // logsIn trims what is typed, so a hash made with these blanks included could never match.
        retype(form, u"et_pw"_s, u"  secret "_s);
        press(form, u"bt_xg"_s);

        const QStringList stored = f->operatorRow(f->idOf(u"钱七"_s));
        QCOMPARE(stored.value(0), u"钱七"_s);
        // Typed with or without the blanks, the password logs in.
        QVERIFY(logsIn(u"secret"_s, stored.value(1)));
        QVERIFY(logsIn(u"  secret "_s, stored.value(1)));
        // One character short must fail, so the whole password counts.
        QVERIFY(!logsIn(u"secre"_s, stored.value(1)));
    }

    void keyListIsReadInItsEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");

        const QString text = u"发号定价\r\n称量毛重(销售)\r\n手录称重"_s;
        const QStringList three = {u"发号定价"_s, u"称量毛重(销售)"_s, u"手录称重"_s};
        QTest::newRow("UTF-8 with byte-order mark") << (QByteArray("\xEF\xBB\xBF") + text.toUtf8()) << three;
        QTest::newRow("GBK without byte-order mark") << gbk::encode(text) << three;
        // FF FE marks little-endian UTF-16. The units appended next are in the machine's own byte
        // order, which agrees with the mark on a little-endian machine.
        QByteArray utf16("\xFF\xFE");
        // The length is given in bytes, two for each UTF-16 unit, and leaves out the terminating
        // zero.
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with byte-order mark") << utf16 << three;
        // LF followed by CR is two breaks, not one, so an empty item stands between the two keys.
        // The final LF ends the last key and adds no item.
        QTest::newRow("LF and CR, an empty line, a break at the end")
            << gbk::encode(u"发号定价\n\r修改操作员\n"_s) << QStringList{u"发号定价"_s, QString(), u"修改操作员"_s};
        QTest::newRow("blanks kept") << gbk::encode(u" 发号定价 "_s) << QStringList{u" 发号定价 "_s};
        // An existing file without content gives an empty list and no message, unlike a missing
        // file.
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }

    void keyListIsReadInItsEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        f->writeKeyList(bytes);
        QWidget *form = openAdd();
        QVERIFY(form);
        QCOMPARE(itemTexts(keys(form)), expected);
        QCOMPARE(ticked(keys(form)), QStringList());
        QCOMPARE(f->dialogs.messages().size(), 0);
    }

    void missingKeyListIsReported()
    {
        // The fixture's constructor has already written the file, so it has to go before the
        // screen opens.
        f->removeKeyList();
        QPointer<QWidget> page;
        QWidget *form = openAdd(&page);
        QVERIFY(form);
        QCOMPARE(f->dialogs.errors().size(), 1);
        QVERIFY(f->dialogs.errors().first().contains(u"a_qxxx.dt"_s));
        // The error does not stop the screen from opening; it stays current with an empty key
        // list.
        QVERIFY(f->host->isCurrent(page));
        QCOMPARE(keys(form)->count(), 0);
    }

    // --- operatoredit ----------------------------------------------------

    void listShowsOperatorsWithoutPasswords()
    {
        const QString adminId = f->idOf(u"admin"_s);
        const QString id = f->addOperator(u"孙八"_s, MakePasswordHash(u"pw"_s), u"★发号定价★"_s);
        QWidget *form = openEdit();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);

        QCOMPARE(g->colCount(), 5);
        // The header row, admin and the operator just added.
        QCOMPARE(g->rowCount(), 3);
        // The headers as the list query spells its columns.
        QCOMPARE(gridRow(g, 0), (QStringList{QString(), u"序号"_s, u"姓名"_s, u"权限"_s, u"id"_s}));
        // Column 0 is blank, then come the running number, name, permissions and ID. Admin's
        // permissions are read from the table so that the test does not depend on their content.
        QCOMPARE(gridRow(g, 1),
                 (QStringList{QString(), u"1"_s, u"admin"_s, f->operatorRow(adminId).value(2), adminId}));
        QCOMPARE(gridRow(g, 2), (QStringList{QString(), u"2"_s, u"孙八"_s, u"★发号定价★"_s, id}));
        QVERIFY(g->colWidth(3) >= 900);
    }

    void dialogTicksTheGrantedKeys()
    {
        // Stored against the list order, row 3's key before row 0's. The ticks are collected in
        // list order, so the expected result has them the other way round.
        const QString id = f->addOperator(u"孙八"_s, MakePasswordHash(u"pw"_s), u"★称量毛重(销售)★发号定价★"_s);
        QWidget *form = openEdit();
        QVERIFY(form);
        pick(form, id);

        QStringList items;
        QStringList tickedKeys;
        QString name;
        // Starts with a value that the dialog must not show: the expected password is empty, so an
        // empty start would pass even if the callback never ran.
        QString password = u"unset"_s;
        int echo = -1;
        const QString dialog = runModal([&] { press(form, u"bt_xg"_s); },
                                        [&](QDialog *d) {
                                            items = itemTexts(keys(d));
                                            tickedKeys = ticked(keys(d));
                                            name = edit(d, u"et_xm"_s)->text();
                                            password = edit(d, u"et_pw"_s)->text();
                                            echo = edit(d, u"et_pw"_s)->echoMode();
                                        });
        QCOMPARE(dialog, u"fm_operatoredit_xg"_s);
        QCOMPARE(items, kKeys);
        // "称量毛重" lies inside "称量毛重(销售)" and is not ticked by it.
        QCOMPARE(tickedKeys, (QStringList{u"发号定价"_s, u"称量毛重(销售)"_s}));
        QCOMPARE(name, u"孙八"_s);
        QCOMPARE(password, QString());
        QCOMPARE(echo, int(QLineEdit::Password));
    }

    void dialogSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("logsInWith"); // empty: the password is unchanged

        // The operator's own name must not count as taken when it is saved unchanged.
        QTest::newRow("own unchanged name, empty password keeps the hash")
            << u"孙八"_s << QString() << u"孙八"_s << QString();
        QTest::newRow("renamed, blanks around the name") << u" 孙九 "_s << QString() << u"孙九"_s << QString();
        QTest::newRow("typed password replaces it") << u"孙八"_s << u"neu"_s << u"孙八"_s << u"neu"_s;
        QTest::newRow("blanks around the typed password") << u"孙八"_s << u"  neu "_s << u"孙八"_s << u"neu"_s;
    }

    void dialogSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, storedName);
        QFETCH(QString, logsInWith);
        // Kept in a variable because an unchanged password must leave exactly this text in the
        // row.
        const QString hash = MakePasswordHash(u"alt"_s);
        const QString id = f->addOperator(u"孙八"_s, hash, u"★发号定价★"_s);
        QWidget *form = openEdit();
        QVERIFY(form);
        pick(form, id);

        runModal([&] { press(form, u"bt_xg"_s); },
                 [&](QDialog *d) {
                     retype(d, u"et_xm"_s, name);
                     retype(d, u"et_pw"_s, password);
                     // Row 0 is already ticked from the stored permissions, so toggling unticks
                     // it, while rows 2 and 5 become ticked. That gives ★称量毛重★修改操作员★.
                     toggle(keys(d), {0, 2, 5});
                     press(d, u"bt_xg"_s);
                 });

        QCOMPARE(f->dialogs.messages().size(), 0);
        const QStringList stored = f->operatorRow(id);
        QCOMPARE(stored.value(0), storedName);
        QCOMPARE(stored.value(2), u"★称量毛重★修改操作员★"_s);
        if (logsInWith.isEmpty()) {
            QCOMPARE(stored.value(1), hash);
        } else {
            QVERIFY(logsIn(logsInWith, stored.value(1)));
            // The old password must stop working once a new one is saved.
            QVERIFY(!logsIn(u"alt"_s, stored.value(1)));
        }
        // The list was read again.
        QCOMPARE(grid(form)->cell(2, 2), storedName);
        // Grid row 2 is this operator, as admin with the lower ID takes row 1.
        QCOMPARE(grid(form)->cell(3, 2), u"★称量毛重★修改操作员★"_s);
    }

    void dialogRefusesAnotherOperatorsName()
    {
        const QString id = f->addOperator(u"孙八"_s, MakePasswordHash(u"alt"_s), u"★发号定价★"_s);
        const QStringList before = f->operatorRow(id);
        QWidget *form = openEdit();
        QVERIFY(form);
        pick(form, id);

        bool closed = false;
        runModal([&] { press(form, u"bt_xg"_s); },
                 [&](QDialog *d) {
                     // The blank at the end must not let a taken name through.
                     retype(d, u"et_xm"_s, u"admin "_s);
                     retype(d, u"et_pw"_s, u"neu"_s);
                     toggle(keys(d), {6});
                     // Another workstation adds an operator meanwhile.
                     f->addOperator(u"周十"_s, QString(), u"★"_s);
                     press(d, u"bt_xg"_s);
                     // Read inside the callback, while the dialog object is still at hand, to show
                     // that the refusal itself closes it.
                     closed = !d->isVisible();
                 });

        QCOMPARE(f->dialogs.texts(), QStringList{kExistsOnSave});
        QVERIFY(closed);
        // The typed password and the changed tick are dropped together with the refused name.
        QCOMPARE(f->operatorRow(id), before);
        // Header, admin, 孙八 and 周十. The fourth row was added while the dialog was open, so it
        // shows that the list is read again even after a refusal.
        QCOMPARE(grid(form)->rowCount(), 4);
        QCOMPARE(grid(form)->cell(2, 3), u"周十"_s);
    }

    void closingTheDialogSavesNothing()
    {
        const QString id = f->addOperator(u"孙八"_s, MakePasswordHash(u"alt"_s), u"★发号定价★"_s);
        const QStringList before = f->operatorRow(id);
        QWidget *form = openEdit();
        QVERIFY(form);
        pick(form, id);
        runModal([&] { press(form, u"bt_xg"_s); },
                 [&](QDialog *d) {
                     retype(d, u"et_xm"_s, u"改名"_s);
                     retype(d, u"et_pw"_s, u"neu"_s);
                     // Leaves by the dialog's other button after both fields were changed, so any
                     // write would show in the row.
                     press(d, u"bt_qx"_s);
                 });
        QCOMPARE(f->dialogs.messages().size(), 0);
        QCOMPARE(f->operatorRow(id), before);
    }

    // Supplies the answer and deleted columns that the test fetches.
    void deleteAsksFirst_data() { addYesNoRows("deleted"); }

    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        const QString id = f->addOperator(u"孙八"_s, MakePasswordHash(u"alt"_s), u"★"_s);
        QWidget *form = openEdit();
        QVERIFY(form);
        pick(form, id);
        // Must be queued before the press, because the question comes up while the press is being
        // handled.
        f->dialogs.answerNext(answer);
        press(form, u"bt_sc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsYesNo);
        QCOMPARE(f->operatorRow(id).isEmpty(), deleted);
        // Only the picked row may go; admin has to survive either answer.
        QVERIFY(!f->idOf(u"admin"_s).isEmpty());
        // The header and admin remain after a deletion; otherwise 孙八 makes it three.
        QCOMPARE(grid(form)->rowCount(), deleted ? 2 : 3);
    }

    void emptyList()
    {
        f->execute(u"delete from a_czyh"_s);
        QWidget *form = openEdit();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        // With no operators the grid keeps one blank row under the header, and that blank row is
        // the current selection for the two buttons tried below.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 1), QStringList(5, QString()));

        QString name = u"unset"_s;
        QStringList tickedKeys = {u"unset"_s};
        const QString dialog = runModal([&] { press(form, u"bt_xg"_s); },
                                        [&](QDialog *d) {
                                            name = edit(d, u"et_xm"_s)->text();
                                            tickedKeys = ticked(keys(d));
                                            retype(d, u"et_xm"_s, u"新人"_s);
                                            retype(d, u"et_pw"_s, u"pw"_s);
                                            press(d, u"bt_xg"_s);
                                        });
        QCOMPARE(dialog, u"fm_operatoredit_xg"_s);
        QCOMPARE(name, QString());
        QCOMPARE(tickedKeys, QStringList());
        // Saving from a row without an ID must not insert 新人 as a new operator.
        QCOMPARE(f->select(u"select ID from a_czyh"_s), QList<QStringList>());

        // The question is asked even though no operator is selected, and answering yes leaves the
        // table empty without an error.
        f->dialogs.answerNext(ui::kIdYes);
        press(form, u"bt_sc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(f->select(u"select ID from a_czyh"_s), QList<QStringList>());
    }

    void missingKeyListOpensNoDialog()
    {
        const QString id = f->addOperator(u"孙八"_s, MakePasswordHash(u"alt"_s), u"★发号定价★手录称重★"_s);
        const QStringList before = f->operatorRow(id);
        QWidget *form = openEdit();
        QVERIFY(form);
        pick(form, id);
        // Removed after the screen has opened, so the one error expected below comes from pressing
        // the button.
        f->removeKeyList();

        // Should a dialog open after all, the callback saves it at once, and a save with no keys
        // to tick would change the row compared below. An empty name from runModal means that no
        // dialog appeared.
        const QString dialog = runModal([&] { press(form, u"bt_xg"_s); }, [&](QDialog *d) { press(d, u"bt_xg"_s); });
        QCOMPARE(dialog, QString());
        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(f->operatorRow(id), before);
    }
};

// Supplies main(). The moc output is included after it because the Q_OBJECT class is declared in
// this source and not in a header.
QTEST_MAIN(AddEditTest)
#include "AddEditTest.moc"
