// A SQLite database killed in the middle of its submits: every submit that
// reported its commit is there afterwards, whole, and the file is sound.
// The writer is this program run again with "--writer <folder>".

#include "TestDatabase.h"

#include "granary/db/Connection.h"
#include "granary/db/Query.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;
using granary::db::Connection;
using granary::db::ConnectionSettings;
using granary::db::Engine;
using granary::db::Query;
using granary::test::rows;
using granary::test::TestDatabase;

namespace {

// Issues a ticket and weighs it in one batch, as the screens do, then says
// so on its output; runs until it is killed.
int runWriter(const QString &folder)
{
    ConnectionSettings settings;
    settings.engine = Engine::SQLite;
    settings.server = folder;
    settings.database = u"TAVK_KORB"_s;
    Connection connection;
    connection.open(settings);
    Query query(&connection);
    for (int n = 1;; ++n) {
        const QString ticket = u"1219-%1"_s.arg(n, 6, 10, QChar(u'0'));
        query.execute(u"insert into b_slinfo (收购单号, 日期, 状态, 单价) values (?, '2026-12-19', '发号', 2.35);"
                      u"update b_slinfo set 毛重 = ?, 状态 = '称毛重' where 收购单号 = ? and 状态 = '发号'"_s,
                      {ticket, 30000 + n, ticket}, false);
        std::printf("%s\n", ticket.toUtf8().constData());
        std::fflush(stdout);
    }
}

} // namespace

class DurabilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNothingCommitted();
};

void DurabilityTest::killedWriterLosesNothingCommitted()
{
    TestDatabase db(Engine::SQLite);
    QCOMPARE(rows(db.connection(), u"PRAGMA journal_mode"_s), QList<QStringList>{{u"wal"_s}});
    QCOMPARE(rows(db.connection(), u"PRAGMA synchronous"_s), QList<QStringList>{{u"2"_s}}); // FULL

    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {u"--writer"_s, db.settings().server});
    QVERIFY(writer.waitForStarted());
    QStringList reported;
    const QDeadlineTimer deadline(60000);
    while (reported.size() < 300 && !deadline.hasExpired() && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        while (writer.canReadLine())
            reported << QString::fromUtf8(writer.readLine()).trimmed();
    }
    writer.kill(); // SIGKILL: no chance to finish the submit it is in
    writer.waitForFinished();
    QVERIFY2(reported.size() >= 300, qPrintable(QString::fromUtf8(writer.readAllStandardError())));
    while (writer.canReadLine())
        reported << QString::fromUtf8(writer.readLine()).trimmed();

    // A fresh connection, as after a restart of the PC's program.
    Connection after;
    after.open(db.settings());
    QCOMPARE(rows(after, u"PRAGMA integrity_check"_s), QList<QStringList>{{u"ok"_s}});
    const QList<QStringList> stored = rows(after, u"select 收购单号, 状态 from b_slinfo order by ID"_s);
    // Each reported submit, whole; at most the one that was running besides.
    QVERIFY(stored.size() == reported.size() || stored.size() == reported.size() + 1);
    for (int i = 0; i < reported.size(); ++i)
        QCOMPARE(stored.at(i), QStringList({reported.at(i), u"称毛重"_s}));
    if (stored.size() > reported.size())
        QCOMPARE(stored.last().at(1), u"称毛重"_s); // never a ticket without its weight
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    DurabilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DurabilityTest.moc"
