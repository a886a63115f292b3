/*
 * Runs statements of other connections against the test's database while the test itself acts. A
 * script runs on a second thread, where an OpenTransaction can hold its changes uncommitted, and
 * atomic flags for ready, proceed and done carry the hand-over between script and test.
 * WaitForLockWaiters asks the server whether sessions are really blocked, so the next step need
 * not rest on a guessed delay.
 */
#include "OtherPcs.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;

namespace granary::test {

namespace {

constexpr int kWaitMs = 10000;

// Polls on the calling thread, without an event loop of its own.
bool pollUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

OpenTransaction::OpenTransaction(const db::ConnectionSettings &settings)
{
    m_connection.open(settings);
    end(u"BEGIN"_s);
    m_open = true;
}

OpenTransaction::~OpenTransaction()
{
    if (m_open) {
        QSqlQuery q(m_connection.database());
        q.exec(u"ROLLBACK"_s);
    }
}

int OpenTransaction::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_connection.database());
    bool ok = q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    // A failed prepare skips exec, so the message thrown below is still that of the prepare.
    ok = ok && q.exec();
    if (!ok)
        throw DbError(q.lastError().text());
    if (q.isSelect()) {
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }
    return q.numRowsAffected();
}

void OpenTransaction::commit()
{
    // A COMMIT that fails throws before m_open is cleared, so the destructor still sends a
    // ROLLBACK.
    end(u"COMMIT"_s);
    m_open = false;
}

void OpenTransaction::rollback()
{
    end(u"ROLLBACK"_s);
    m_open = false;
}

void OpenTransaction::end(const QString &word)
{
    QSqlQuery q(m_connection.database());
    if (!q.exec(word))
        throw DbError(q.lastError().text());
}

bool WaitForLockWaiters(db::Connection &probe, int count)
{
    db::Query query(&probe);
    return pollUntil([&] {
        query.execute(u"select count(*) as n from pg_stat_activity "
                      u"where datname = current_database() and wait_event_type = 'Lock'"_s,
                      {}, true);
        return query.asInteger(u"n"_s) >= count;
    });
}

OtherPcs::OtherPcs(std::function<QString(OtherPcs &)> script)
{
    // Started in the body, when the flags and m_failure, declared after m_thread, already exist
    // for the script to use.
    m_thread = std::thread([this, script = std::move(script)] {
        try {
            m_failure = script(*this);
        } catch (const Error &error) {
            m_failure = error.text();
        }
        m_done = true;
    });
}

OtherPcs::~OtherPcs()
{
    finish();
}

bool OtherPcs::waitReady()
{
    // qWaitFor keeps the test thread's events running. Stopping on m_done spares the full wait
    // when the script ends early; m_ready then decides the result.
    return QTest::qWaitFor([this] { return m_ready || m_done; }, kWaitMs) && m_ready;
}

bool OtherPcs::waitProceed()
{
    return pollUntil([this] { return m_proceed.load(); });
}

QString OtherPcs::finish()
{
    // A test that fails before proceed() must not leave the script waiting.
    m_proceed = true;
    // The join makes m_failure, a plain QString, readable here. A later call, such as the
    // destructor's, finds nothing to join and returns the same text.
    if (m_thread.joinable())
        m_thread.join();
    return m_failure;
}

} // namespace granary::test
