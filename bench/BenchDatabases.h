#pragma once

#include "granary/db/Connection.h"
#include "granary/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// What the timed programs share: a fresh database of each engine and the
// median of a series of timings.
namespace granary::bench {

// Runs the event loop until done() holds or timeoutMs have passed.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Milliseconds since the timer started, and the time one piece of work takes.
inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double timeIt(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return msSince(timer);
}

// Reads every row of an executed query as text, as a screen would; returns
// the characters read, so that the reading cannot be optimised away.
inline qsizetype drainRows(QSqlQuery &query)
{
    qsizetype characters = 0;
    const int fields = query.record().count();
    while (query.next()) {
        for (int i = 0; i < fields; ++i)
            characters += query.value(i).toString().size();
    }
    return characters;
}

// The process's peak resident size in MB since the last resetPeakMemory()
// (Linux: VmHWM, which writing 5 to clear_refs sets back to the present size).
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A size line of /proc/self/status ("VmHWM", "VmRSS") in MB.
inline double statusMb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

inline double peakMemoryMb()
{
    return statusMb("VmHWM");
}

inline double residentMb()
{
    return statusMb("VmRSS");
}

// The peak memory of one piece of work, in MB.
inline double peakOf(const std::function<void()> &work)
{
    resetPeakMemory();
    work();
    return peakMemoryMb();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An empty embedded database in a temporary folder, for the time of run.
inline void withSqliteDatabase(const std::function<void(db::Connection &)> &run)
{
    using namespace Qt::StringLiterals;
    QTemporaryDir folder;
    const db::ConnectionSettings settings{db::Engine::SQLite, folder.path(), {}, {}, u"TAVK_KORB"_s};
    QFile file(folder.filePath(u"TAVK_KORB.db"_s));
    file.open(QIODevice::WriteOnly);
    file.close();
    db::Connection connection;
    connection.open(settings);
    run(connection);
}

// A new database on the test server that scripts/pg-test-server.sh starts,
// dropped after run. Says so and does nothing when no server is set.
inline void withPostgresDatabase(const std::function<void(db::Connection &)> &run)
{
    using namespace Qt::StringLiterals;
    const QString host = qEnvironmentVariable("GRANARY_TEST_PG_HOST");
    if (host.isEmpty()) {
        std::fprintf(stderr, "PostgreSQL: GRANARY_TEST_PG_HOST is not set (source scripts/pg-test-server.sh start)\n");
        return;
    }
    const db::ConnectionSettings server{
        db::Engine::PostgreSQL, host + u':' + qEnvironmentVariable("GRANARY_TEST_PG_PORT"),
        qEnvironmentVariable("GRANARY_TEST_PG_USER"), qEnvironmentVariable("GRANARY_TEST_PG_PASSWORD"), u"postgres"_s};
    const QString name = u"tavk_korb_bench_%1"_s.arg(QCoreApplication::applicationPid());
    db::Connection admin;
    admin.open(server);
    db::Query query(&admin);
    query.execute(u"DROP DATABASE IF EXISTS "_s + name, {}, false);
    query.execute(u"CREATE DATABASE "_s + name + u" TEMPLATE template0 ENCODING 'UTF8'"_s, {}, false);
    {
        db::ConnectionSettings settings = server;
        settings.database = name;
        db::Connection connection;
        connection.open(settings);
        run(connection);
    }
    query.execute(u"DROP DATABASE "_s + name + u" WITH (FORCE)"_s, {}, false);
}

// The engines a benchmark's first argument names ("sqlite", "pgsql" or
// "all"), each with a fresh database of its own for the time of run.
inline void forEachEngine(const QString &which, const std::function<void(const QString &engine, db::Connection &)> &run)
{
    using namespace Qt::StringLiterals;
    if (which == "sqlite"_L1 || which == "all"_L1)
        withSqliteDatabase([&](db::Connection &connection) { run(u"SQLite"_s, connection); });
    if (which == "pgsql"_L1 || which == "all"_L1)
        withPostgresDatabase([&](db::Connection &connection) { run(u"PostgreSQL"_s, connection); });
}

} // namespace granary::bench
