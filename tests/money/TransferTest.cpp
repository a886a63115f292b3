/*
 * Drives two builds of one cash transfer screen, payout and balancecollect, through their widgets
 * and checks grid, dialogs and the rows of d_fkinfo. Both builds share that table and are told
 * apart by the text in 标识, so many tests plant a row of the other kind and expect it to stay
 * unlisted and unchanged. Data rows carry only a module name; build() turns it into the captions,
 * headers and geometry to expect. A typical test inserts rows by SQL, opens the form, queues an
 * answer if a question will come, clicks, then compares both the grid and the table.
 */
#include "GridRows.h"
#include "ScreenFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/NumberFields.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// What a test needs to know of each build of the transfer screen.
struct Build {
    // kind is the 标识 value the build lists and writes, otherKind the one it must leave alone.
    // amountName is the field name that the number and range notices are built with, not the label
    // beside the input.
    QString module, formName, caption, kind, otherKind, amountName, addCaption;
    // One entry for each grid column, starting with the empty caption of column 0, so an index
    // here is also the column index used with cell().
    QStringList headers;
    QString personCaption, amountCaption;
    QRect personBox, amountBox, addButton, deleteButton, closeButton;
};

// clang-format off
const Build kPayout{u"payout"_s, u"fm_payout"_s, u"发放收购款"_s, u"发款"_s, u"缴款"_s, u"收款金额"_s, u"发款"_s,
                    {QString(), u"序号"_s, u"发款人"_s, u"收款人"_s, u"金额"_s, u"日期"_s, u"ID "_s},
                    u"收款人："_s, u"收款金额："_s,
                    {82, 32, 215, 24}, {376, 32, 169, 26}, {565, 34, 74, 25}, {646, 34, 73, 25}, {725, 34, 73, 25}};
// The two kinds are swapped against kPayout: a row planted as otherKind for one build is a row the
// other build would list.
const Build kBalanceCollect{u"balancecollect"_s, u"fm_balancecollect"_s, u"收购余款"_s, u"缴款"_s, u"发款"_s,
                            u"余款金额"_s, u"缴余款"_s,
                            {QString(), u"序号"_s, u"收款人"_s, u"缴款人"_s, u"余款"_s, u"日期"_s, u"ID "_s},
                            u"缴款人："_s, u"余款金额："_s,
                            {90, 37, 151, 23}, {328, 37, 169, 26}, {504, 36, 74, 25}, {583, 36, 74, 25},
                            {663, 36, 73, 25}};
// clang-format on

const Build &build(const QString &module)
{
    // Any name but payout yields kBalanceCollect, so a further build needs a branch of its own
    // here as well as its data rows.
    return module == u"payout" ? kPayout : kBalanceCollect;
}

const QString kPersonMissing = u"选择接受款项的人！"_s;
const QString kAmountMissing = u"输入要付款的金额！"_s;
const QString kDeleteQuestion = u"确实你要删除选中的记录吗？"_s;
// The column order matters to addStoresTheTransfer, which reads payer, person and amount as 0 to
// 2, the time as 3 and the kind as 4.
const QString kTransferSql = u"select 发款人,收款人,金额,日期,标识 from d_fkinfo where ID=?"_s;

// The format ends in a blank, so time is appended as it stands and must be given as HH:mm:ss, the
// form the stored text is parsed with.
QString today(const QString &time)
{
    return QDate::currentDate().toString(u"yyyy-MM-dd "_s) + time;
}
// Used for the edges of the day: dayAt(-1, 23:59:59) is the last second of yesterday and dayAt(1,
// 00:00:00) the first of tomorrow.
QString dayAt(int offset, const QString &time)
{
    return QDate::currentDate().addDays(offset).toString(u"yyyy-MM-dd "_s) + time;
}

// Column 6 holds the record's ID. Comparing IDs checks which records are listed and in what order,
// without the header row.
QStringList gridIds(const ui::StringGrid *grid)
{
    return gridColumn(grid, 6);
}

// The names must be those build() knows, since each test fetches only the module and looks up the
// rest.
void addBuildRows()
{
    QTest::addColumn<QString>("module");
    QTest::newRow("payout") << u"payout"_s;
    QTest::newRow("balancecollect") << u"balancecollect"_s;
}

} // namespace

// Tests compare whole tables and exact row counts, even a count of 0, so each data row relies on
// d_fkinfo being empty when it starts.
class TransferTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *open(const Build &b) { return f->open(u"qlgl"_s, b.module, b.formName); }

    // value() gives an empty string when there is no such row, where first() would assert; a
    // missing operator then shows up as a failed comparison.
    QString operatorName() { return f->select(u"select 姓名 from a_czyh where ID=1"_s).value(0).value(0); }

    // The tests call this before open(), so that the names are there when the form's list of
    // persons is checked or used.
    void addOperator(const QString &name)
    {
        f->execute(u"insert into a_czyh (姓名,密码,权限) values (?,'x','★')"_s, {name});
    }

    // A transfer as an earlier add (on any PC) leaves it; returns its ID.
    QString insertTransfer(const QString &payer, const QString &person, const QString &amount, const QString &time,
                           const QString &kind)
    {
        f->execute(u"insert into d_fkinfo (发款人,收款人,金额,日期,标识) values (?,?,?,?,?)"_s,
                   {payer, person, amount, time, kind});
        // The highest ID is taken to be the row just inserted, which holds as long as IDs ascend
        // and nothing else inserts between the two statements.
        return f->select(u"select max(ID) from d_fkinfo"_s).first().first();
    }

    // Goes through the inputs and the button as a user would and checks nothing itself, so it
    // serves both accepted and refused transfers.
    void add(QWidget *form, const QString &person, const QString &amount)
    {
        retype(form, u"cb_skr"_s, person);
        retype(form, u"et_je"_s, amount);
        ScreenFixture::click(form, u"bsSkinButton1"_s);
    }

private Q_SLOTS:
    void opensWithTodaysTransfersOfItsKind_data() { addBuildRows(); }
    void opensWithTodaysTransfersOfItsKind()
    {
        QFETCH(QString, module);
        const Build &b = build(module);
        addOperator(u"wang"_s);
        addOperator(u"chen"_s);
        addOperator(u"liu"_s);

        // This row and the one for 400 lie one second outside today on either side, and the 700 is
        // of the other kind. The three left, at 00:00:00, 10:15:20 and 23:59:59, are the ones to
        // be listed, so both ends of the day count as today.
        insertTransfer(u"admin"_s, u"wang"_s, u"900"_s, dayAt(-1, u"23:59:59"_s), b.kind);
        const QString first = insertTransfer(u"admin"_s, u"wang"_s, u"2000"_s, today(u"00:00:00"_s), b.kind);
        insertTransfer(u"admin"_s, u"chen"_s, u"700"_s, today(u"09:30:00"_s), b.otherKind);
        const QString second = insertTransfer(u"liu"_s, u"chen"_s, u"1250.75"_s, today(u"10:15:20"_s), b.kind);
        const QString last = insertTransfer(u"admin"_s, u"liu"_s, u"300"_s, today(u"23:59:59"_s), b.kind);
        insertTransfer(u"admin"_s, u"liu"_s, u"400"_s, dayAt(1, u"00:00:00"_s), b.kind);

        QWidget *form = open(b);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), b.caption);

        ui::StringGrid *g = grid(form);
        QCOMPARE(gridRow(g, 0), b.headers);
        // Minimum widths: the loop below accepts a wider column but not a narrower one.
        const QList<int> widths{5, 60, 100, 100, 100, 200, 100};
        QCOMPARE(g->colCount(), 7);
        for (int col = 0; col < widths.size(); ++col)
            QVERIFY(g->colWidth(col) >= widths.at(col));
        QCOMPARE(gridIds(g), (QStringList{first, second, last}));
        // The running number counts listed rows, not stored ones: this record was inserted fourth
        // but is number 2.
        QCOMPARE(gridRow(g, 2),
                 (QStringList{QString(), u"2"_s, u"liu"_s, u"chen"_s, u"1250.75"_s, today(u"10:15:20"_s), second}));
        // A time of exactly midnight is shown as the bare date, while row 2 above keeps its time
        // of day.
        QCOMPARE(g->cell(5, 1), QDate::currentDate().toString(u"yyyy-MM-dd"_s));

        // Every operator, sorted by name; nothing chosen yet.
        auto *cb_skr = component<QComboBox>(form, u"cb_skr"_s);
        QVERIFY(cb_skr && cb_skr->isEditable());
        QStringList items;
        for (int i = 0; i < cb_skr->count(); ++i)
            items.append(cb_skr->itemText(i));
        // admin is not added by this test; it is expected to be in the operator table already.
        QCOMPARE(items, (QStringList{u"admin"_s, u"chen"_s, u"liu"_s, u"wang"_s}));
        QCOMPARE(cb_skr->currentText(), QString());
        // The hidden field holds the operator's name, the same name addStoresTheTransfer expects
        // as the payer of a new record.
        auto *et_dlr = component<QLineEdit>(form, u"et_dlr"_s);
        QCOMPARE(et_dlr->text(), operatorName());
        QVERIFY(et_dlr->isHidden());

        QCOMPARE(component<QWidget>(form, u"bsSkinPanel2"_s)->height(), 110);
        QCOMPARE(cb_skr->geometry(), b.personBox);
        QCOMPARE(component<QLineEdit>(form, u"et_je"_s)->geometry(), b.amountBox);
        QCOMPARE(component<QLabel>(form, u"Label2"_s)->text(), b.personCaption);
        QCOMPARE(component<QLabel>(form, u"Label1"_s)->text(), b.amountCaption);
        auto *addButton = component<QPushButton>(form, u"bsSkinButton1"_s);
        QCOMPARE(addButton->text(), b.addCaption);
        QCOMPARE(addButton->geometry(), b.addButton);
        QCOMPARE(component<QPushButton>(form, u"bt_sc"_s)->geometry(), b.deleteButton);
        QCOMPARE(component<QPushButton>(form, u"bt_sc"_s)->text(), u"删除"_s);
        QCOMPARE(component<QPushButton>(form, u"bt_gb"_s)->geometry(), b.closeButton);
        QCOMPARE(component<QPushButton>(form, u"bt_gb"_s)->text(), u"关闭"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void addStoresTheTransfer_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");
        // The amount is kept as a number rather than as typed, so the trailing zero goes: 1500.50
        // is read back as 1500.5.
        QTest::newRow("payout, an operator") << u"payout"_s << u"chen"_s << u"1500.50"_s << u"1500.5"_s;
        QTest::newRow("payout, a name typed") << u"payout"_s << u"外来收款员"_s << u"20000"_s << u"20000"_s;
        QTest::newRow("balancecollect, an operator") << u"balancecollect"_s << u"chen"_s << u"312.4"_s << u"312.4"_s;
        QTest::newRow("balancecollect, blanks around") << u"balancecollect"_s << u"chen"_s << u" 88 "_s << u"88"_s;
        // The bounds of an amount: what a voucher can word, either way.
        QTest::newRow("payout, the largest amount") << u"payout"_s << u"chen"_s << u"21474836"_s << u"21474836"_s;
        QTest::newRow("balancecollect, a negative amount")
            << u"balancecollect"_s << u"chen"_s << u"-21474836"_s << u"-21474836"_s;
    }

    void addStoresTheTransfer()
    {
        QFETCH(QString, module);
        QFETCH(QString, person);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        const Build &b = build(module);
        addOperator(u"chen"_s);
        // An earlier transfer of the same kind occupies row 1, so the added one has to appear in
        // row 2 after the list is read again.
        const QString earlier = insertTransfer(u"admin"_s, u"chen"_s, u"100"_s, today(u"00:00:01"_s), b.kind);

        QWidget *form = open(b);
        QVERIFY(form);
        // The stored time has whole seconds, so an add at 10:15:20.7 is kept as 10:15:20, before
        // the moment it was made. The second of slack on either side keeps such a time within the
        // bounds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        add(form, person, amount);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        QVERIFY2(f->dialogs.messages().isEmpty(), qPrintable(f->dialogs.texts().join(u'|')));
        const QString id = f->select(u"select max(ID) from d_fkinfo"_s).first().first();
        const QStringList row = f->select(kTransferSql, {id.toInt()}).value(0);
        QCOMPARE(row.mid(0, 3), (QStringList{operatorName(), person, stored}));
        QCOMPARE(row.at(4), b.kind);
        const QDateTime time = QDateTime::fromString(row.at(3), u"yyyy-MM-dd HH:mm:ss"_s);
        QVERIFY2(time >= before && time <= after, qPrintable(row.at(3)));

        ui::StringGrid *g = grid(form);
        QCOMPARE(gridIds(g), (QStringList{earlier, id}));
        QCOMPARE(g->cell(3, 2), person);
        QCOMPARE(g->cell(4, 2), stored);
        QCOMPARE(gridRow(g, 0), b.headers);
        // A stored transfer empties both inputs; a refused one keeps them, as
        // addRefusesMissingAndNonNumberInputs checks.
        QCOMPARE(component<QComboBox>(form, u"cb_skr"_s)->currentText(), QString());
        QCOMPARE(component<QLineEdit>(form, u"et_je"_s)->text(), QString());
    }

    void addRefusesMissingAndNonNumberInputs_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("notice"); // "number": the field's not-a-number notice, "range": out of range
        for (const QString &module : {u"payout"_s, u"balancecollect"_s}) {
            // Kept in a named variable so that the bytes constData() points to live through the
            // addRow calls below.
            const QByteArray m = module.toUtf8();
            QTest::addRow("%s, no person", m.constData()) << module << QString() << u"100"_s << kPersonMissing;
            // With both inputs missing only the person is asked for, which fixes the order of the
            // checks.
            QTest::addRow("%s, nothing at all", m.constData()) << module << QString() << QString() << kPersonMissing;
            QTest::addRow("%s, no amount", m.constData()) << module << u"chen"_s << QString() << kAmountMissing;
            // Blanks alone are not a missing amount but one that is no number, although blanks
            // around a number are accepted.
            QTest::addRow("%s, blanks", m.constData()) << module << u"chen"_s << u"   "_s << u"number"_s;
            QTest::addRow("%s, letters", m.constData()) << module << u"chen"_s << u"12元"_s << u"number"_s;
            QTest::addRow("%s, exponent", m.constData()) << module << u"chen"_s << u"1e3"_s << u"number"_s;
            QTest::addRow("%s, two points", m.constData()) << module << u"chen"_s << u"1.2.3"_s << u"number"_s;
            // No sum of money beyond what a voucher can word.
            QTest::addRow("%s, above the capital numerals", m.constData())
                << module << u"chen"_s << u"21474836.01"_s << u"range"_s;
            // Far beyond a 64-bit integer, yet still a well-formed number, so it must get the
            // range notice and not the not-a-number one.
            QTest::addRow("%s, 26 digits back", m.constData())
                << module << u"chen"_s << u"-99999999999999999999999999"_s << u"range"_s;
        }
    }

    void addRefusesMissingAndNonNumberInputs()
    {
        QFETCH(QString, module);
        QFETCH(QString, person);
        QFETCH(QString, amount);
        QFETCH(QString, notice);
        const Build &b = build(module);
        // The two keywords stand for notices that contain the build's amountName and so differ by
        // module; any other value is already the full text.
        const QString expected = notice == u"number"  ? NotANumberNotice(b.amountName)
                                 : notice == u"range" ? OutOfRangeNotice(b.amountName, NumberKind::Amount)
                                                      : notice;

        QWidget *form = open(b);
        QVERIFY(form);
        add(form, person, amount);

        // Comparing the whole list also proves that a refusal gives one notice and no more.
        QCOMPARE(f->dialogs.texts(), QStringList{expected});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsOk);
        QVERIFY(f->dialogs.errors().isEmpty());
        QCOMPARE(f->select(u"select count(*) from d_fkinfo"_s).first().first(), u"0"_s);
        QCOMPARE(component<QComboBox>(form, u"cb_skr"_s)->currentText(), person);
        QCOMPARE(component<QLineEdit>(form, u"et_je"_s)->text(), amount);
    }

    void deleteAsksAndDeletesTheSelectedRow_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("answer");
        for (const QString &module : {u"payout"_s, u"balancecollect"_s}) {
            // The cast matches the int column declared above; QTest checks the type of every value
            // streamed into a row.
            QTest::newRow(qPrintable(module + u", No"_s)) << module << int(ui::kIdNo);
            QTest::newRow(qPrintable(module + u", Yes"_s)) << module << int(ui::kIdYes);
        }
    }

    void deleteAsksAndDeletesTheSelectedRow()
    {
        QFETCH(QString, module);
        QFETCH(int, answer);
        const Build &b = build(module);
        const QString first = insertTransfer(u"admin"_s, u"chen"_s, u"100"_s, today(u"08:00:00"_s), b.kind);
        const QString second = insertTransfer(u"admin"_s, u"liu"_s, u"200"_s, today(u"09:00:00"_s), b.kind);
        // Stored between the listed rows and the later arrival, but of the other kind: it must
        // neither show in the grid nor be deleted.
        const QString other = insertTransfer(u"admin"_s, u"liu"_s, u"300"_s, today(u"09:30:00"_s), b.otherKind);
        // Taken before the row from the other PC is inserted, which is why the No branch leaves
        // that ID out of its comparison.
        const QList<QStringList> before = f->select(u"select * from d_fkinfo order by ID"_s);

        QWidget *form = open(b);
        QVERIFY(form);
        // Text left in the amount shows whether the screen was reset: No must keep the 55, Yes
        // must clear it.
        retype(form, u"et_je"_s, u"55"_s);
        // Row 0 is the header, so row 2 is the second transfer, the 200 for liu.
        pickRow(grid(form), 2);
        // Added on another PC meanwhile: listed once the screen reads again.
        const QString arrived = insertTransfer(u"wang"_s, u"chen"_s, u"400"_s, today(u"10:00:00"_s), b.kind);
        // Queued before the click, because the question is put and answered while the click is
        // being handled.
        f->dialogs.answerNext(answer);
        ScreenFixture::click(form, u"bt_sc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsYesNo);
        auto *et_je = component<QLineEdit>(form, u"et_je"_s);
        if (answer == ui::kIdNo) {
            QCOMPARE(f->select(u"select * from d_fkinfo where ID<>? order by ID"_s, {arrived.toInt()}), before);
            // After No the list is not read again, so the row that arrived meanwhile is still
            // absent.
            QCOMPARE(gridIds(grid(form)), (QStringList{first, second}));
            QCOMPARE(et_je->text(), u"55"_s);
        } else {
            QCOMPARE(f->select(u"select ID from d_fkinfo order by ID"_s),
                     (QList<QStringList>{{first}, {other}, {arrived}}));
            // After Yes the list is read again: the deleted row is gone and the arrived one
            // appears, while the row of the other kind stays out.
            QCOMPARE(gridIds(grid(form)), (QStringList{first, arrived}));
            QCOMPARE(et_je->text(), QString());
        }
    }

    void deleteTouchesOnlyARowOfItsOwnKind_data() { addBuildRows(); }
    void deleteTouchesOnlyARowOfItsOwnKind()
    {
        QFETCH(QString, module);
        const Build &b = build(module);
        const QString listed = insertTransfer(u"admin"_s, u"chen"_s, u"100"_s, today(u"08:00:00"_s), b.kind);

        QWidget *form = open(b);
        QVERIFY(form);
        QCOMPARE(gridIds(grid(form)), QStringList{listed});
        // The key the list shows now names a row of the other kind.
        f->execute(u"update d_fkinfo set 标识=? where ID=?"_s, {b.otherKind, listed.toInt()});
        // Taken after the kind was changed, so that a difference can come only from the delete.
        const QList<QStringList> before = f->select(u"select * from d_fkinfo"_s);
        f->dialogs.answerNext(ui::kIdYes);
        ScreenFixture::click(form, u"bt_sc"_s);

        QCOMPARE(f->select(u"select * from d_fkinfo"_s), before);
        QCOMPARE(grid(form)->rowCount(), 2);
        // An empty list still has one row below the header, with all seven cells blank.
        QCOMPARE(gridRow(grid(form), 1), QList<QString>(7));
        // Nothing was deleted, yet the user sees only the question and no notice about it.
        QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
    }

    void deleteOnAnEmptyListDeletesNothing_data() { addBuildRows(); }
    void deleteOnAnEmptyListDeletesNothing()
    {
        QFETCH(QString, module);
        const Build &b = build(module);
        // Two near misses, the other kind today and the own kind yesterday: the list is empty
        // although the table is not.
        insertTransfer(u"admin"_s, u"chen"_s, u"100"_s, today(u"08:00:00"_s), b.otherKind);
        insertTransfer(u"admin"_s, u"chen"_s, u"100"_s, dayAt(-1, u"08:00:00"_s), b.kind);
        const QList<QStringList> before = f->select(u"select * from d_fkinfo order by ID"_s);

        QWidget *form = open(b);
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 1), QList<QString>(7));
        QCOMPARE(gridRow(g, 0), b.headers);
        f->dialogs.answerNext(ui::kIdYes);
        ScreenFixture::click(form, u"bt_sc"_s);
        QCOMPARE(f->select(u"select * from d_fkinfo order by ID"_s), before);
        QCOMPARE(g->rowCount(), 2);
        // Only errors are ruled out here; the test does not fix whether the question is asked on
        // an empty list.
        QVERIFY(f->dialogs.errors().isEmpty());
    }

    void minusOneIsShownEmpty_data() { addBuildRows(); }
    void minusOneIsShownEmpty()
    {
        QFETCH(QString, module);
        const Build &b = build(module);
        const QString minusOne = insertTransfer(u"admin"_s, u"chen"_s, u"-1"_s, today(u"08:00:00"_s), b.kind);
        insertTransfer(u"admin"_s, u"chen"_s, u"-1.5"_s, today(u"08:10:00"_s), b.kind);
        // Only a text that is exactly -1 is blanked. The payer here vanishes, but the person with
        // a leading blank and the amount -10 are shown as stored.
        insertTransfer(u"-1"_s, u" -1"_s, u"-10"_s, today(u"08:20:00"_s), b.kind);

        QWidget *form = open(b);
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(g->cell(4, 1), QString());
        QCOMPARE(g->cell(4, 2), u"-1.5"_s);
        QCOMPARE(gridRow(g, 3).mid(2, 3), (QStringList{QString(), u" -1"_s, u"-10"_s}));
        // The running number of the first row is 1, not a blanked field.
        QCOMPARE(g->cell(1, 1), u"1"_s);
        // The blanking concerns the display alone; the record still holds -1.
        QCOMPARE(f->select(u"select 金额 from d_fkinfo where ID=?"_s, {minusOne.toInt()}).first().first(), u"-1"_s);
    }

    void eachBuildListsAndWritesItsOwnKind()
    {
        addOperator(u"chen"_s);
        // Both forms are open before the first add, so each must pick out its own kind from a
        // table that the other one changes.
        QWidget *payout = open(kPayout);
        QWidget *collect = open(kBalanceCollect);
        QVERIFY(payout && collect);

        add(payout, u"chen"_s, u"5000"_s);
        add(collect, u"chen"_s, u"420"_s);
        QVERIFY(f->dialogs.messages().isEmpty());

        QCOMPARE(f->select(u"select 收款人,金额,标识 from d_fkinfo order by ID"_s),
                 (QList<QStringList>{{u"chen"_s, u"5000"_s, u"发款"_s}, {u"chen"_s, u"420"_s, u"缴款"_s}}));
        // The header and one transfer: the 5000 stored just before by the other build is not
        // listed.
        QCOMPARE(grid(collect)->rowCount(), 2);
        QCOMPARE(grid(collect)->cell(4, 1), u"420"_s);
        // The payout list has not been read again since its own add.
        QCOMPARE(grid(payout)->rowCount(), 2);
        QCOMPARE(grid(payout)->cell(4, 1), u"5000"_s);
        add(payout, u"chen"_s, u"800"_s);
        // This add reads the list again, giving the header, 5000 and 800; the 420 stored between
        // them stays out.
        QCOMPARE(grid(payout)->rowCount(), 3);
        QCOMPARE(grid(payout)->cell(4, 2), u"800"_s);
    }

    // A day's cash handed out and handed back, each screen shown once.
    void screensWithADaysTransfers()
    {
        for (const QString &name : {u"王建国"_s, u"李秀英"_s, u"赵志刚"_s})
            addOperator(name);
        const QString me = operatorName();
        insertTransfer(me, u"王建国"_s, u"50000"_s, today(u"07:45:12"_s), u"发款"_s);
        insertTransfer(me, u"李秀英"_s, u"30000"_s, today(u"07:52:40"_s), u"发款"_s);
        insertTransfer(me, u"赵志刚"_s, u"25000.5"_s, today(u"11:03:05"_s), u"发款"_s);
        insertTransfer(me, u"王建国"_s, u"1236.4"_s, today(u"17:20:33"_s), u"缴款"_s);
        insertTransfer(me, u"李秀英"_s, u"880"_s, today(u"17:41:09"_s), u"缴款"_s);

        QWidget *payout = open(kPayout);
        QVERIFY(payout);
        // The header and the three payouts; the two rows handed back belong to the other screen,
        // which counts 3 in the same way.
        QCOMPARE(grid(payout)->rowCount(), 4);
        // Filled in but never added, so the saved picture shows the inputs in use and the table
        // stays as inserted.
        retype(payout, u"cb_skr"_s, u"赵志刚"_s);
        retype(payout, u"et_je"_s, u"10000"_s);
        f->saveShot(u"payout"_s);

        QWidget *collect = open(kBalanceCollect);
        QVERIFY(collect);
        QCOMPARE(grid(collect)->rowCount(), 3);
        f->saveShot(u"balancecollect"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TransferTest)
#include "TransferTest.moc"
