#pragma once

#include "granary/db/Connection.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <thread>

// Other PCs working on the shared database while the test's own screen acts:
// their statements on connections of their own, held open at the moment that
// matters, and a way to know when a connection waits for a row another one
// holds, so that an interleaving is made by order, not by timing.
namespace granary::test {

// An open transaction of another PC: each statement runs in it at once and
// nothing is committed until commit(); what is not committed is rolled back
// at the end. Use it on the thread that made it.
class OpenTransaction {
public:
    explicit OpenTransaction(const db::ConnectionSettings &settings);
    ~OpenTransaction();
    OpenTransaction(const OpenTransaction &) = delete;
    OpenTransaction &operator=(const OpenTransaction &) = delete;

    // The rows the statement changed or read. Throws Error with the engine's
    // message.
    int run(const QString &sql, const QVariantList &values = {});
    void commit();
    void rollback();

private:
    void end(const QString &word);

    db::Connection m_connection;
    bool m_open = false;
};

// Waits until count connections to the database wait for a row that another
// one holds (PostgreSQL); false when that has not happened within 10 s.
bool WaitForLockWaiters(db::Connection &probe, int count);

// The other PCs' part, run on a thread of its own: the script sets up what
// they hold and calls ready(); the test acts once waitReady() returns true,
// and may call proceed() for a script that waits in waitProceed(). The
// script returns its failure, empty when none; an Error it throws counts as
// one.
class OtherPcs {
public:
    explicit OtherPcs(std::function<QString(OtherPcs &)> script);
    ~OtherPcs();
    OtherPcs(const OtherPcs &) = delete;
    OtherPcs &operator=(const OtherPcs &) = delete;

    void ready() { m_ready = true; }
    // Bounded; false when the script ended or failed first.
    bool waitReady();
    void proceed() { m_proceed = true; }
    bool waitProceed();

    // Waits for the script to end; its failure, empty when none.
    QString finish();

private:
    std::thread m_thread;
    std::atomic<bool> m_ready = false;
    std::atomic<bool> m_proceed = false;
    std::atomic<bool> m_done = false;
    QString m_failure;
};

} // namespace granary::test
