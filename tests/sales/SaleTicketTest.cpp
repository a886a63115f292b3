/*
 * Drives the sales ticket form as a user would and checks the notices shown, the rows in c_slingo
 * and what the form holds afterwards. A test opens the form, fills it, clicks bt_bc to save and
 * compares. The form proposes a number made of the date and the count of today's tickets, so rows
 * inserted before opening decide what is proposed, and the refusal tests use this to make numbers
 * clash. The last two tests bring in a second writer that takes the number after the form's own
 * check.
 */
#include "SalesFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/NumberFields.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

const QString kRefused = u"该收购单号已经存在，请重新录入"_s;
const QString kSubmitted = u"发号定价已经成功提交！"_s;
const QString kTicketSql =
    u"select 收购单号,客户名称,车辆类别,车辆牌号,品名,等级,单价,销售日期,状态 from c_slingo order by ID"_s;

// The number the form proposes for today's ticket of that sequence: number(7) on 5 March is
// 0305-007. It holds no year, so the same day a year earlier gives the same text. Above 999 the
// padding adds nothing and the number grows longer.
QString number(int sequence)
{
    return QDate::currentDate().toString(u"MMdd-"_s) + QString::number(sequence).rightJustified(3, u'0');
}

// Fixed-width fields from year to second make string order the same as time order, which the >=
// and <= comparisons of the shown times rely on.
QString now()
{
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

class SaleTicketTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *open() { return f->open(u"xsgl"_s, u"saleticket"_s, u"fm_saleticket"_s); }

    static QLineEdit *edit(QWidget *form, const QString &name) { return component<QLineEdit>(form, name); }
    static QComboBox *combo(QWidget *form, const QString &name) { return component<QComboBox>(form, name); }
    static QListWidget *dayList(QWidget *form) { return component<QListWidget>(form, u"lt_fhzt"_s); }

    static void fill(QWidget *form, const QList<std::pair<QString, QString>> &inputs)
    {
        for (const auto &[name, text] : inputs)
            QVERIFY2(retype(form, name, text), qPrintable(name));
    }

    // Fills all but the number and the time, so the proposal stays in place. Apart from the
    // customer, the values picked from lists are those init stores, so only an unlisted customer
    // can change a list.
    static void fillTicket(QWidget *form, const QString &customer = u"东方粮油"_s)
    {
        fill(form, {{u"cb_salecustomers"_s, customer},
                    {u"cb_xscx"_s, u"货车"_s},
                    {u"cb_xscp"_s, u"苏A12345"_s},
                    {u"cb_pz"_s, u"小麦"_s},
                    {u"cb_dj"_s, u"一等"_s},
                    {u"et_dj"_s, u"1.25"_s}});
    }

    void insertTicket(const QString &ticketNumber, const QString &saleTime, const QString &status = u"发号"_s)
    {
        f->execute(u"insert into c_slingo (收购单号,客户名称,销售日期,状态) values (?,?,?,?)"_s,
                   {ticketNumber, u"老客户"_s, saleTime, status});
    }

    QString list(const QString &item)
    {
        return f->select(u"select 内容 from a_zcxx where 项目=?"_s, {item}).value(0).value(0);
    }

    int ticketCount() { return int(f->select(u"select ID from c_slingo"_s).size()); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so tickets and
    // remembered customers do not carry over. The lists must be stored before a form opens, since
    // it fills its boxes from them.
    void init()
    {
        setUpFixture();
        f->setItem(u"粮食品种"_s, u"/小麦/玉米/"_s);
        f->setItem(u"粮食等级"_s, u"/一等/二等/"_s);
        f->setItem(u"销售客户"_s, u"/东方粮油/南方米业/"_s);
        f->setItem(u"销售车号"_s, u"/苏A12345/"_s);
        f->setItem(u"销售车型"_s, u"/货车/"_s);
    }

    void firstAndSecondTicketOfTheDay()
    {
        // Yesterday's tickets do not count for today's numbers.
        insertTicket(u"0101-001"_s, QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd 10:00:00"_s));
        const QString before = now();
        QWidget *form = open();
        QVERIFY(form);
        const QString shown = edit(form, u"et_rq"_s)->text();
        QVERIFY2(shown >= before && shown <= now(), qPrintable(shown));
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(1));
        QCOMPARE(dayList(form)->count(), 0);
        QCOMPARE(ItemTexts(combo(form, u"cb_salecustomers"_s)), (QStringList{u"东方粮油"_s, u"南方米业"_s}));
        QCOMPARE(ItemTexts(combo(form, u"cb_xscx"_s)), QStringList{u"货车"_s});

        fillTicket(form);
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{kSubmitted});
        // The sales time is the one shown when the form opened.
        QCOMPARE(f->select(kTicketSql).mid(1),
                 (QList<QStringList>{{number(1), u"东方粮油"_s, u"货车"_s, u"苏A12345"_s, u"小麦"_s, u"一等"_s,
                                      u"1.25"_s, shown, u"发号"_s}}));
        QCOMPARE(ItemTexts(dayList(form)), QStringList{number(1) + u"[已发号]"_s});
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(2));
        // The price is emptied, not reset to 0; the boxes keep their items.
        QCOMPARE(edit(form, u"et_dj"_s)->text(), QString());
        for (const QString &name : {u"cb_salecustomers"_s, u"cb_xscx"_s, u"cb_xscp"_s, u"cb_pz"_s, u"cb_dj"_s})
            QCOMPARE(combo(form, name)->currentText(), QString());
        QCOMPARE(ItemTexts(combo(form, u"cb_pz"_s)), (QStringList{u"小麦"_s, u"玉米"_s}));
        // Saving sets a fresh time for the next ticket; it may fall in the same second, hence >=
        // below.
        const QString secondTime = edit(form, u"et_rq"_s)->text();
        QVERIFY(secondTime >= shown);

        // A second ticket at once: the empty price is stored as unknown.
        fill(form, {{u"cb_salecustomers"_s, u"南方米业"_s}});
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->select(u"select 收购单号,客户名称,单价,销售日期 from c_slingo where 销售日期>=?"_s, {shown}),
                 (QList<QStringList>{{number(1), u"东方粮油"_s, u"1.25"_s, shown},
                                     {number(2), u"南方米业"_s, QString(), secondTime}}));
        // Read back as text, null and an empty string look alike, so the database itself is asked
        // for null.
        QCOMPARE(f->select(u"select ID from c_slingo where 单价 is null and 销售日期>=?"_s, {shown}).size(), 1);
        QCOMPARE(ItemTexts(dayList(form)), (QStringList{number(1) + u"[已发号]"_s, number(2) + u"[已发号]"_s}));
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(3));
        // Filled only for the picture, not saved.
        fillTicket(form);
        f->saveShot(u"saleticket"_s);
    }

    void typedDigitsReplaceTheProposal()
    {
        QWidget *form = open();
        QVERIFY(form);
        QVERIFY(!edit(form, u"et_sgdh"_s)->isReadOnly());
        QVERIFY(edit(form, u"et_rq"_s)->isReadOnly());
        // The proposal stays editable.
        QLineEdit *numberEdit = edit(form, u"et_sgdh"_s);
        // The cursor goes to the end without a selection, so Backspace takes just the last digit:
        // the proposal ending in 001 loses its 1, the 7 is accepted and the a is dropped, leaving
        // number(7).
        numberEdit->setFocus();
        numberEdit->end(false);
        QTest::keyClick(numberEdit, Qt::Key_Backspace);
        QTest::keyClicks(numberEdit, u"7a"_s);
        QCOMPARE(numberEdit->text(), number(7));
        fill(form, {{u"et_sgdh"_s, u"12a34 5"_s}});
        QCOMPARE(numberEdit->text(), u"12345"_s);
        fillTicket(form);
        ScreenFixture::click(form, u"bt_bc"_s);
        // Stored as typed, without the date part of a proposal. It still counts as one of today's
        // tickets, so number(2) comes next.
        QCOMPARE(f->select(u"select 收购单号 from c_slingo"_s), QList<QStringList>{{u"12345"_s}});
        // The next proposal follows the count of today's tickets.
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(2));
    }

    void refusedNumbers_data()
    {
        QTest::addColumn<QString>("typed"); // "-": the proposal is kept
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("existingTime");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << QString() << QString() << QString() << u"对不起，请录入收购单号信息！"_s;
        // Today's second number already stored (typed on another PC).
        QTest::newRow("proposed, stored today") << u"-"_s << number(2) << now() << kRefused;
        // The same month and day a year earlier.
        QTest::newRow("proposed, stored a year earlier")
            << u"-"_s << number(1) << QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd 08:00:00"_s) << kRefused;
        // The search for a stored number is not limited to today's tickets.
        QTest::newRow("typed, stored last month")
            << u"777"_s << u"777"_s << QDate::currentDate().addMonths(-1).toString(u"yyyy-MM-dd 08:00:00"_s)
            << kRefused;
    }

    void refusedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(QString, existingTime);
        QFETCH(QString, notice);
        // Inserted before the form opens, because the proposal counts today's rows. With number(2)
        // stored today the count is 1, so number(2) is proposed and clashes. A row from a year
        // earlier is not counted, so number(1) is proposed and clashes with it.
        if (!existing.isEmpty())
            insertTicket(existing, existingTime);
        const int before = ticketCount();
        QWidget *form = open();
        QVERIFY(form);
        // An unlisted customer, so that a list changed too early would show below.
        fillTicket(form, u"新客户"_s);
        if (typed != u"-")
            fill(form, {{u"et_sgdh"_s, typed}});
        const QString shown = edit(form, u"et_sgdh"_s)->text();
        // Makes sure the intended number is on the form before it is submitted.
        QCOMPARE(shown, typed == u"-" ? existing : typed);
        ScreenFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        QCOMPARE(ticketCount(), before);
        // Refused before anything is remembered; the inputs stay.
        QCOMPARE(list(u"销售客户"_s), u"/东方粮油/南方米业/"_s);
        QCOMPARE(combo(form, u"cb_salecustomers"_s)->currentText(), u"新客户"_s);
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), shown);
        QCOMPARE(edit(form, u"et_dj"_s)->text(), u"1.25"_s);
    }

    void priceMustBeANumberInRange_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("notice");
        QTest::newRow("decimal comma") << u"1,2"_s << NotANumberNotice(u"单价(元/斤)"_s);
        QTest::newRow("above 100") << u"120"_s << OutOfRangeNotice(u"单价(元/斤)"_s, NumberKind::UnitPrice);
        QTest::newRow("23 digits") << u"99999999999999999999999"_s
                                   << OutOfRangeNotice(u"单价(元/斤)"_s, NumberKind::UnitPrice);
    }

    void priceMustBeANumberInRange()
    {
        QFETCH(QString, price);
        QFETCH(QString, notice);
        QWidget *form = open();
        QVERIFY(form);
        fillTicket(form, u"新客户"_s);
        fill(form, {{u"et_dj"_s, price}});
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        // Even the 23-digit price must be stopped by the range check and not come back as a
        // database error.
        QCOMPARE(f->dialogs.errors().size(), 0);
        QCOMPARE(ticketCount(), 0);
        // The price is checked before the customer is remembered, so the list is untouched.
        QCOMPARE(list(u"销售客户"_s), u"/东方粮油/南方米业/"_s);
        QCOMPARE(edit(form, u"et_dj"_s)->text(), price);
    }

    void newValuesJoinTheirLists_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("new") << u"北方面粉"_s << u"/东方粮油/南方米业/北方面粉/"_s;
        // Found anywhere in the stored text counts as listed.
        QTest::newRow("beginning of a listed name") << u"东方"_s << u"/东方粮油/南方米业/"_s;
        // The slash is part of the stored text, so this value matches the end of one name and the
        // start of the next.
        QTest::newRow("across a separator") << u"粮油/南方"_s << u"/东方粮油/南方米业/"_s;
        // Written in double quotes, so that the list reads it back whole.
        QTest::newRow("inner blank") << u"西 部"_s << u"/东方粮油/南方米业/\"西 部\"/"_s;
        // An empty customer is neither refused nor added: the ticket is stored without a name.
        QTest::newRow("empty") << QString() << u"/东方粮油/南方米业/"_s;
    }

    void newValuesJoinTheirLists()
    {
        QFETCH(QString, customer);
        QFETCH(QString, stored);
        QWidget *form = open();
        QVERIFY(form);
        for (int ticket = 1; ticket <= 2; ++ticket) {
            fillTicket(form, customer);
            ScreenFixture::click(form, u"bt_bc"_s);
            // Appended once: the second ticket finds it in the text.
            QCOMPARE(list(u"销售客户"_s), stored);
        }
        QCOMPARE(f->select(u"select 客户名称 from c_slingo order by ID"_s),
                 (QList<QStringList>{{customer}, {customer}}));
        // The other lists held the values already.
        QCOMPARE(list(u"销售车型"_s), u"/货车/"_s);
        QCOMPARE(list(u"粮食品种"_s), u"/小麦/玉米/"_s);
        const bool added = stored != u"/东方粮油/南方米业/";
        // contains compares whole items here, so 东方 is not found although 东方粮油 is offered. The box
        // of the open form already follows the stored list, before any reopening.
        QCOMPARE(ItemTexts(combo(form, u"cb_salecustomers"_s)).contains(customer), added);

        // The next opening offers what was remembered.
        ScreenFixture::click(form, u"bt_gb"_s);
        form = open();
        QVERIFY(form);
        QCOMPARE(ItemTexts(combo(form, u"cb_salecustomers"_s)).contains(customer), added);
    }

    // Another PC stores the number this one proposed in the moment between
    // its check and its insert (while this one remembers a new customer):
    // the database refuses the second ticket.
    void numberStoredMeanwhileIsRefused()
    {
        // Trigger and function bodies cannot take bound values, so the number and the time go into
        // the statement as text.
        const QString other = u"insert into c_slingo (收购单号,客户名称,销售日期,状态) values ('"_s + number(1)
                              + u"','别的电脑','"_s + now() + u"','发号')"_s;
        if (f->database.engine() == db::Engine::SQLite) {
            // Created after init has written its lists, so the trigger waits for the form to
            // remember 新客户.
            f->execute(u"create trigger other_pc after update on a_zcxx begin "_s + other + u"; end"_s);
        } else {
            // A PostgreSQL trigger calls a function, whose return value is ignored after the
            // update. Fired per statement, it inserts one ticket however many rows the update
            // touches.
            f->execute(u"create function other_pc() returns trigger language plpgsql as $$ begin "_s + other
                       + u"; return null; end $$"_s);
            f->execute(
                u"create trigger other_pc after update on a_zcxx for each statement execute function other_pc()"_s);
        }
        QWidget *form = open();
        QVERIFY(form);
        fillTicket(form, u"新客户"_s);
        ScreenFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kRefused});
        QCOMPARE(f->dialogs.errors().size(), 0);
        // The trigger inserted this ticket as part of the update of a_zcxx. Its presence shows
        // that the update stays in force when the form's own insert is refused.
        QCOMPARE(f->select(u"select 收购单号,客户名称 from c_slingo"_s),
                 (QList<QStringList>{{number(1), u"别的电脑"_s}}));
        // After the refusal the day list includes the other ticket, while the number box keeps
        // number(1) and does not move on to the next proposal.
        QCOMPARE(ItemTexts(dayList(form)), QStringList{number(1) + u"[已发号]"_s});
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(1));
        QCOMPARE(combo(form, u"cb_salecustomers"_s)->currentText(), u"新客户"_s);
    }

    // Two PCs submit the same proposed number at once: the other PC's insert
    // is not yet committed when this one checks. Exactly one ticket is
    // stored.
    void twoPcsSubmitTheSameNumber()
    {
        if (f->database.engine() != db::Engine::PostgreSQL)
            QSKIP("needs a server that two PCs share");
        const QString ticketNumber = number(1);
        QWidget *form = open();
        QVERIFY(form);
        fillTicket(form);
        // The form's check cannot see an uncommitted row, so it passes; the insert then meets the
        // same number in the unique index and waits until the other transaction ends.
        OtherPcStatement otherPc(
            f->database.settings(),
            u"insert into c_slingo (收购单号,客户名称,销售日期,状态) values (?,'别的电脑',?,'发号')"_s,
            {ticketNumber, now()});
        // The other insert has to be in place before the click, or this PC could store its ticket
        // first.
        QVERIFY(otherPc.written());
        // This PC's insert waits for the other's and is then refused.
        ScreenFixture::click(form, u"bt_bc"_s);
        // The other statement must itself have succeeded, or the refusal would prove nothing.
        const QString failure = otherPc.finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QCOMPARE(f->dialogs.texts(), QStringList{kRefused});
        QCOMPARE(f->select(u"select 收购单号,客户名称 from c_slingo"_s),
                 (QList<QStringList>{{ticketNumber, u"别的电脑"_s}}));
    }
};

QTEST_MAIN(SaleTicketTest)
#include "SaleTicketTest.moc"
