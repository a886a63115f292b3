// Two PCs pay the same ticket at the same moment, a hundred times over: each
// time exactly one payment record, and exactly one of the two is told it
// paid.

#include "TestDatabase.h"

#include "granary/db/Query.h"
#include "granary/modkit/Payments.h"
#include "granary/modkit/Subsoft.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <barrier>
#include <thread>

using namespace Qt::StringLiterals;
using namespace granary;

class PaymentRaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onePaymentPerTicket()
    {
        test::TestDatabase database;
        constexpr int kRounds = 100;
        std::atomic<int> ticket{0};
        std::atomic<int> paidCount{0};
        std::atomic<int> failures{0};
        std::atomic<bool> stop{false};
        // Three parties meet at each barrier: the two payer threads and the test's own thread. The
        // start barrier opens once the ticket is set, and the done barrier keeps the records from
        // being counted before both payers have finished.
        std::barrier start(3);
        std::barrier done(3);

        // Each payer opens its own connection in its own thread, so the two payments reach the
        // database as separate sessions.
        auto pc = [&](const QString &payer) {
            db::Connection connection;
            connection.open(database.settings());
            db::Query query(&connection);
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                if (stop)
                    break;
                try {
                    const tickets::Payment payment{tickets::TicketKey(ticket.load()), u"1235"_s, payer, u"2026-12-19"_s,
                                                   QString()};
                    if (tickets::StorePayment(query, payment) == tickets::Outcome::Applied)
                        ++paidCount;
                } catch (const std::exception &) {
                    // An exception is counted and not let out, because it would end the process,
                    // and a payer that skipped the done barrier would leave the other two threads
                    // waiting.
                    ++failures;
                }
                done.arrive_and_wait();
            }
        };
        std::thread first(pc, u"甲"_s);
        std::thread second(pc, u"乙"_s);

        db::Query query(&database.connection());
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        // A fault is kept as text until after the joins: QVERIFY2 returns from the function on
        // failure, and destroying a thread that is still joinable terminates the program.
        QString fault;
        for (; rounds < kRounds; ++rounds) {
            RunSql(
                query,
                u"insert into b_slinfo(收购单号,单价,日期,状态,毛重,皮重) values ('1219-001',1.25,?,'称皮重',1500,1000)"_s,
                {u"2026-12-19"_s});
            RunSql(query, u"select max(ID) as id from b_slinfo"_s, {}, true);
            // Only this thread inserts tickets, so the highest ID is the row just added. It is
            // stored before the start barrier, where both payers pick it up.
            ticket = query.asInteger(u"id"_s);
            paidCount = 0;
            start.arrive_and_wait();
            done.arrive_and_wait();
            RunSql(query, u"select count(*) as n from b_fkinfo where FKID=?"_s, {ticket.load()}, true);
            const int records = query.asInteger(u"n"_s);
            // Counting records and answers separately also catches the case of 1 record with 2
            // payers told they paid.
            if (records != 1 || paidCount != 1 || failures != 0) {
                fault = u"round %1: %2 records, %3 told paid, %4 errors"_s.arg(rounds).arg(records).arg(paidCount).arg(
                    failures);
                break;
            }
            if (clock.elapsed() > 60000) {
                fault = u"more than a minute for %1 rounds"_s.arg(rounds);
                break;
            }
        }
        if (rounds < kRounds) {
            stop = true;
            start.arrive_and_wait();
        }
        first.join();
        second.join();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(rounds, kRounds);
    }
};

QTEST_GUILESS_MAIN(PaymentRaceTest)
#include "PaymentRaceTest.moc"
