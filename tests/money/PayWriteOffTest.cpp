#include "ScreenTest.h"

#include "OtherPcs.h"
#include "PaidTickets.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/Payments.h"
#include "granary/platform/Error.h"

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

const QString kQuestion = u"确实要销账选中的付款信息吗？"_s;
const QStringList kHeaders{QString(), u"序号"_s, u"销账金额"_s, u"付款人"_s, u"销账"_s, u"付款日期"_s};

// What another PC does to the payer's day, and when, against the write-off.
enum class OtherPcChange { Revocation, Payment, WriteOff };
enum class When {
    Before,        // committed after the list was read, before the write-off
    WriteOffWaits, // holds the ticket; the write-off waits for it, then it commits
    OtherWaits,    // waits for the ticket the write-off holds
    WhileHeldUp,   // committed while the write-off waits for a ticket row held elsewhere
    Across,        // open across the whole write-off, committed after it
    After,         // after the write-off
};

struct Interleaving {
    const char *name;
    OtherPcChange change;
    When when;
    // Ticket status / first record's flag of the revoked (or first) ticket,
    // the second ticket and the newly paid one.
    QStringList flags;
    bool told; // the write-off shows that something changed elsewhere
    bool otherApplied;
    QStringList amountsListed; // the write-off's list read again
};

const QString kRevokedFlags = u"称皮重/"_s;
const QString kUnpaidFlags = kRevokedFlags; // weighed, never paid
const QString kWrittenOffFlags = u"已销账/已销账"_s;
const QString kOpenFlags = u"付款/未销账"_s;

const QList<Interleaving> &interleavings()
{
    // clang-format off
    static const QList<Interleaving> table{
        {"revocation before", OtherPcChange::Revocation, When::Before,
         {kRevokedFlags, kWrittenOffFlags, kUnpaidFlags}, true, true, {}},
        {"revocation committed while the write-off waits for its ticket", OtherPcChange::Revocation,
         When::WriteOffWaits, {kRevokedFlags, kWrittenOffFlags, kUnpaidFlags}, true, true, {}},
        {"revocation waiting for the write-off's ticket", OtherPcChange::Revocation, When::OtherWaits,
         {kWrittenOffFlags, kWrittenOffFlags, kUnpaidFlags}, false, false, {}},
        {"revocation after", OtherPcChange::Revocation, When::After,
         {kWrittenOffFlags, kWrittenOffFlags, kUnpaidFlags}, false, false, {}},
        {"write-off of the same line before", OtherPcChange::WriteOff, When::Before,
         {kWrittenOffFlags, kWrittenOffFlags, kUnpaidFlags}, true, true, {}},
        {"write-off of the same line after", OtherPcChange::WriteOff, When::After,
         {kWrittenOffFlags, kWrittenOffFlags, kUnpaidFlags}, false, false, {}},
        {"payment before", OtherPcChange::Payment, When::Before,
         {kWrittenOffFlags, kWrittenOffFlags, kWrittenOffFlags}, true, true, {}},
        {"payment committed while the write-off waits for a ticket", OtherPcChange::Payment, When::WhileHeldUp,
         {kWrittenOffFlags, kWrittenOffFlags, kOpenFlags}, true, true, {u"80"_s}},
        {"payment open across the write-off", OtherPcChange::Payment, When::Across,
         {kWrittenOffFlags, kWrittenOffFlags, kOpenFlags}, false, true, {}},
        {"payment after", OtherPcChange::Payment, When::After,
         {kWrittenOffFlags, kWrittenOffFlags, kOpenFlags}, false, true, {}},
    };
    // clang-format on
    return table;
}

// The payment revocation screen's statements for a ticket as it listed it,
// on another PC; whether they revoked it.
bool RevokeElsewhere(const db::ConnectionSettings &settings, const QString &ticket, const QString &record)
{
    db::Connection connection;
    connection.open(settings);
    db::Query query(&connection);
    return tickets::RevokePayment(query, tickets::TicketKey::fromText(ticket), tickets::PaymentKey::fromText(record))
           == tickets::Outcome::Applied;
}

// The pay desk paying the ticket 80 yuan by chen today, on another PC.
bool PayElsewhere(const db::ConnectionSettings &settings, const QString &ticket)
{
    db::Connection connection;
    connection.open(settings);
    db::Query query(&connection);
    return tickets::StorePayment(
               query, {tickets::TicketKey::fromText(ticket), u"80"_s, u"chen"_s, dayText(0), u"另一台电脑"_s})
           == tickets::Outcome::Applied;
}

const QString kHoldRecord = u"select ID from b_fkinfo where ID=? for update"_s;
const QString kHoldTicket = u"select ID from b_slinfo where ID=? for update"_s;

} // namespace

class PayWriteOffTest : public ScreenTestBase<PaidTicketsFixture> {
    Q_OBJECT

private:
    QWidget *open() { return f->open(u"korb"_s, u"paywriteoff"_s, u"fm_paywriteoff"_s); }

    // The lines as the grid shows them, without the running number.
    static QList<QStringList> lines(QWidget *form)
    {
        QList<QStringList> result;
        for (int row = 1; row < grid(form)->rowCount(); ++row)
            result.append(gridRow(grid(form), row).mid(2));
        return result;
    }

    // A paid ticket whose payment record carries the running number seq,
    // as a database that numbers every record gives it.
    QString paidRecord(const QString &number, const QString &amount, const QString &payer, const QString &payDay,
                       int seq)
    {
        const QString ticket = f->weighed(number, u"王建国"_s, dayText(-5));
        const QString record = f->pay(ticket, amount, payer, payDay);
        f->execute(u"update b_fkinfo set 序号=? where ID=?"_s, {seq, record.toInt()});
        return ticket;
    }

    void writeOff(QWidget *form, int row, int answer)
    {
        pickRow(grid(form), row);
        f->answerAndClick(form, u"bt_xz"_s, answer);
    }

    QStringList flags(const QStringList &tickets)
    {
        QStringList result;
        for (const QString &ticket : tickets) {
            const QList<QStringList> records = f->records(ticket);
            result.append(f->ticket(ticket).first() + u'/' + (records.isEmpty() ? QString() : records.first().at(4)));
        }
        return result;
    }

private Q_SLOTS:
    void listsTheOpenLinesByPaymentDate()
    {
        paidRecord(u"0001"_s, u"300"_s, u"chen"_s, dayText(-1), 1);
        paidRecord(u"0002"_s, u"100.5"_s, u"chen"_s, dayText(-2), 2);
        paidRecord(u"0003"_s, u"200.25"_s, u"chen"_s, dayText(-2), 2);
        const QString closed = paidRecord(u"0004"_s, u"999"_s, u"chen"_s, dayText(-2), 3);
        f->execute(u"update b_fkinfo set 销账='已销账' where FKID=?"_s, {closed.toInt()});

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"付款销账"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(gridRow(g, 0), kHeaders);
        const QList<int> widths{5, 60, 90, 100, 80, 110};
        QCOMPARE(g->colCount(), 6);
        for (int col = 0; col < widths.size(); ++col)
            QVERIFY(g->colWidth(col) >= widths.at(col));
        QCOMPARE(lines(form), (QList<QStringList>{{u"300.75"_s, u"chen"_s, u"未销账"_s, dayText(-2)},
                                                  {u"300"_s, u"chen"_s, u"未销账"_s, dayText(-1)}}));
        QCOMPARE(gridColumn(g, 1), (QStringList{u"1"_s, u"2"_s}));

        PaidTicketsFixture::checkPanel(form, u"bt_xz"_s, u"销账"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void writeOffTakesEveryOpenRecordOfThePayersDay_data()
    {
        QTest::addColumn<int>("pick"); // the line of the day's two, in the grid
        QTest::newRow("first line of the day") << 1;
        QTest::newRow("second line of the day") << 2;
    }

    void writeOffTakesEveryOpenRecordOfThePayersDay()
    {
        QFETCH(int, pick);
        // chen on day -2: two lines (records numbered apart); chen on day -1;
        // liu on day -2.
        const QString a = paidRecord(u"0001"_s, u"100"_s, u"chen"_s, dayText(-2), 1);
        const QString b = paidRecord(u"0002"_s, u"250"_s, u"chen"_s, dayText(-2), 2);
        const QString otherDay = paidRecord(u"0003"_s, u"300"_s, u"chen"_s, dayText(-1), 3);
        const QString otherPayer = paidRecord(u"0004"_s, u"400"_s, u"liu"_s, dayText(-2), 4);

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(lines(form).size(), 4);
        int row = 0;
        for (int r = 1, seen = 0; r < grid(form)->rowCount(); ++r) {
            if (grid(form)->cell(3, r) == u"chen" && grid(form)->cell(5, r) == dayText(-2) && ++seen == pick)
                row = r;
        }
        QVERIFY(row > 0);
        writeOff(form, row, ui::kIdYes);

        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsYesNo);
        QCOMPARE(flags({a, b, otherDay, otherPayer}),
                 (QStringList{u"已销账/已销账"_s, u"已销账/已销账"_s, u"付款/未销账"_s, u"付款/未销账"_s}));
        QCOMPARE(lines(form), (QList<QStringList>{{u"400"_s, u"liu"_s, u"未销账"_s, dayText(-2)},
                                                  {u"300"_s, u"chen"_s, u"未销账"_s, dayText(-1)}}));
        QCOMPARE(gridRow(grid(form), 0), kHeaders);
    }

    void writeOffMatchesTheDayWhateverTheTimeKept()
    {
        // A payment date kept with a time of day is shown and matched as its day.
        const QString plain = paidRecord(u"0001"_s, u"100"_s, u"chen"_s, dayText(-2), 1);
        const QString late = paidRecord(u"0002"_s, u"50"_s, u"chen"_s, dayText(-2) + u" 23:59:59"_s, 2);
        const QString nextDay = paidRecord(u"0003"_s, u"70"_s, u"chen"_s, dayText(-1), 3);

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(gridColumn(grid(form), 5), (QStringList{dayText(-2), dayText(-2), dayText(-1)}));
        writeOff(form, 1, ui::kIdYes);
        QCOMPARE(flags({plain, late, nextDay}),
                 (QStringList{u"已销账/已销账"_s, u"已销账/已销账"_s, u"付款/未销账"_s}));
        QCOMPARE(lines(form), (QList<QStringList>{{u"70"_s, u"chen"_s, u"未销账"_s, dayText(-1)}}));
    }

    void noOnTheQuestionChangesNothing()
    {
        paidRecord(u"0001"_s, u"100"_s, u"chen"_s, dayText(-2), 1);
        paidRecord(u"0002"_s, u"250"_s, u"liu"_s, dayText(-1), 2);
        const QList<QList<QStringList>> before = f->tables();

        QWidget *form = open();
        QVERIFY(form);
        writeOff(form, 2, ui::kIdNo);
        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->tables(), before);
        QCOMPARE(lines(form).size(), 2);
        QCOMPARE(grid(form)->row(), 2);
    }

    void refreshShowsAPaymentMadeOnAnotherPc()
    {
        paidRecord(u"0001"_s, u"100"_s, u"chen"_s, dayText(-2), 1);
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(lines(form).size(), 1);

        db::Connection elsewhere;
        elsewhere.open(f->database.settings());
        const QString ticket = f->weighed(u"0002"_s, u"李秀英"_s, dayText(0));
        f->pay(elsewhere, ticket, u"8024"_s, u"liu"_s, dayText(0), u"另一台电脑"_s);
        elsewhere.close();

        ScreenFixture::click(form, u"bt_sx"_s);
        QCOMPARE(lines(form), (QList<QStringList>{{u"100"_s, u"chen"_s, u"未销账"_s, dayText(-2)},
                                                  {u"8024"_s, u"liu"_s, u"未销账"_s, dayText(0)}}));
        QCOMPARE(gridRow(grid(form), 0), kHeaders);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    // Another PC revokes one of the payer's day's tickets, pays a new one for
    // that day or writes the same line off, before, during or after the
    // write-off. Every ticket and
    // its records end alike, the write-off takes only what is still paid
    // when it runs, and it says so when the day has changed meanwhile. On
    // PostgreSQL the moments are made by holding rows open on a connection
    // of the other PC; SQLite lets one PC write at a time, so there the
    // other PC's change comes only before or after.
    void anotherPcBesideTheWriteOff_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < interleavings().size(); ++i)
            QTest::addRow("%s", interleavings().at(i).name) << i;
    }

    void anotherPcBesideTheWriteOff()
    {
        QFETCH(int, index);
        const Interleaving &c = interleavings().at(index);
        const bool sequential = c.when == When::Before || c.when == When::After;
        if (!sequential && f->database.engine() != db::Engine::PostgreSQL)
            QSKIP("SQLite lets one PC write at a time: only before and after");
        const QString first = f->weighed(u"0001"_s, u"王建国"_s, dayText(0));
        const QString firstRecord = f->pay(first, u"100"_s, u"chen"_s, dayText(0));
        const QString second = f->weighed(u"0002"_s, u"李秀英"_s, dayText(0));
        const QString secondRecord = f->pay(second, u"250"_s, u"chen"_s, dayText(0));
        const QString newlyPaid = f->weighed(u"0003"_s, u"赵志刚"_s, dayText(0));

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(lines(form), (QList<QStringList>{{u"350"_s, u"chen"_s, u"未销账"_s, dayText(0)}}));

        const db::ConnectionSettings settings = f->database.settings();
        // A second write-off screen, its list read now: one PC writes
        // after the other, so a second tab stands for the other PC.
        QWidget *otherForm = nullptr;
        if (c.change == OtherPcChange::WriteOff) {
            otherForm = open();
            QVERIFY(otherForm);
        }
        std::atomic<bool> applied = false;
        QString changeFailure; // read after the change has ended
        const auto change = [&] {
            if (c.change == OtherPcChange::WriteOff) {
                writeOff(otherForm, 1, ui::kIdYes);
                applied = !f->dialogs.texts().contains(kTicketChangedElsewhere);
                return;
            }
            try {
                applied = c.change == OtherPcChange::Revocation ? RevokeElsewhere(settings, first, firstRecord)
                                                                : PayElsewhere(settings, newlyPaid);
            } catch (const Error &error) {
                changeFailure = error.text();
            }
        };
        QStringList shown; // the write-off's notices
        if (sequential) {
            if (c.when == When::Before)
                change();
            writeOff(form, 1, ui::kIdYes);
            shown = f->dialogs.texts();
            if (c.when == When::After)
                change();
        } else {
            OtherPcs others([&](OtherPcs &self) -> QString {
                db::Connection probe;
                probe.open(settings);
                if (c.when == When::Across) {
                    // What the pay desk writes, not yet committed.
                    OpenTransaction pay(settings);
                    pay.run(u"update b_slinfo set 状态='付款',实付金额=80 where ID=?"_s, {newlyPaid.toInt()});
                    pay.run(u"insert into b_fkinfo (付款金额,付款人,付款日期,销账,备注,FKID) "
                            u"values (80,'chen',?,'未销账','',?)"_s,
                            {dayText(0), newlyPaid.toInt()});
                    self.ready();
                    if (!self.waitProceed())
                        return u"the write-off did not end"_s;
                    pay.commit();
                    applied = true;
                    return {};
                }
                // A row the other party must reach: a record for the
                // revocation's delete (it then holds its ticket) or for the
                // write-off's update of its records (it then holds its
                // tickets); a ticket for the write-off's update of its
                // tickets, which has read the payer's day by then.
                std::jthread revocation; // joined after the hold has ended
                OpenTransaction hold(settings);
                if (c.when == When::WhileHeldUp)
                    hold.run(kHoldTicket, {first.toInt()});
                else
                    hold.run(kHoldRecord, {(c.when == When::WriteOffWaits ? firstRecord : secondRecord).toInt()});
                if (c.when == When::WriteOffWaits) {
                    revocation = std::jthread(change);
                    if (!WaitForLockWaiters(probe, 1))
                        return u"the revocation did not wait"_s;
                }
                self.ready();
                if (!WaitForLockWaiters(probe, c.when == When::WriteOffWaits ? 2 : 1))
                    return u"the write-off did not wait"_s;
                if (c.when == When::OtherWaits) {
                    revocation = std::jthread(change);
                    if (!WaitForLockWaiters(probe, 2))
                        return u"the revocation did not wait"_s;
                } else if (c.when == When::WhileHeldUp) {
                    change();
                }
                hold.rollback();
                if (revocation.joinable())
                    revocation.join();
                return {};
            });
            QVERIFY(others.waitReady());
            writeOff(form, 1, ui::kIdYes);
            shown = f->dialogs.texts();
            others.proceed();
            const QString failure = others.finish();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QVERIFY2(changeFailure.isEmpty(), qPrintable(changeFailure));

        QVERIFY(f->dialogs.errors().isEmpty());
        QCOMPARE(flags({first, second, newlyPaid}), c.flags);
        QCOMPARE(shown, c.told ? (QStringList{kQuestion, kTicketChangedElsewhere}) : QStringList{kQuestion});
        QCOMPARE(applied.load(), c.otherApplied);
        QCOMPARE(gridColumn(grid(form), 2), c.amountsListed.isEmpty() ? QStringList{QString()} : c.amountsListed);
    }

    void emptyListAsksAndChangesNothing()
    {
        const QString closed = paidRecord(u"0001"_s, u"100"_s, u"chen"_s, dayText(-2), 1);
        f->execute(u"update b_fkinfo set 销账='已销账' where FKID=?"_s, {closed.toInt()});
        // An operator without a name pays with an empty payer.
        const QString nameless = paidRecord(u"0002"_s, u"80"_s, QString(), dayText(-1), 2);
        f->execute(u"update b_fkinfo set 销账='已销账' where FKID=?"_s, {nameless.toInt()});

        QWidget *form = open();
        QVERIFY(form);
        f->actOnEmptyList(form, kHeaders, u"bt_xz"_s, kQuestion);
    }

    void screenWithOpenPayments()
    {
        const QStringList payers{u"王建国"_s, u"王建国"_s, u"李秀英"_s, u"赵志刚"_s, u"李秀英"_s};
        const QStringList amounts{u"8024"_s, u"16020.5"_s, u"8000"_s, u"12480"_s, u"9360.4"_s};
        for (int i = 0; i < payers.size(); ++i)
            paidRecord(u"000"_s + QString::number(i), amounts.at(i), payers.at(i), dayText(i < 2 ? -1 : 0), i);
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(grid(form)->rowCount(), 6);
        f->saveShot(u"paywriteoff"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(PayWriteOffTest)
#include "PayWriteOffTest.moc"
