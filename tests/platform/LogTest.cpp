// The log file in the program folder: lines with their category, a size
// limit kept by moving the full file aside, standard error alone when the
// folder cannot be written; and the caught error's text with its secrets
// hidden.

#include "granary/platform/Log.h"
#include "granary/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace granary;

namespace {

Q_LOGGING_CATEGORY(lcProbe, "probe")

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesNameLevelAndCategory();
    void fullFileIsMovedAside();
    void unwritableFolderLeavesStandardError();
    void caughtErrorTextHidesSecrets_data();
    void caughtErrorTextHidesSecrets();
};

void LogTest::linesNameLevelAndCategory()
{
    QTemporaryDir folder;
    InstallLogSink(folder.path());
    qCWarning(lcProbe) << "端口无法打开";
    const QByteArray log = contents(folder.filePath(u"granary.log"_s));
    QVERIFY2(log.contains(" W probe: 端口无法打开\n"), log.constData());
}

void LogTest::fullFileIsMovedAside()
{
    QTemporaryDir folder;
    InstallLogSink(folder.path(), 300);
    for (int i = 0; i < 40; ++i)
        qCWarning(lcProbe).noquote() << u"line %1"_s.arg(i);
    const QByteArray current = contents(folder.filePath(u"granary.log"_s));
    const QByteArray previous = contents(folder.filePath(u"granary.log.1"_s));
    QVERIFY(current.size() < 300);
    QVERIFY(!previous.isEmpty() && previous.size() < 300 + 80);
    // The newest lines are at the end of the current file, or at the end of
    // the one just moved aside when the last line filled it.
    QVERIFY(QByteArray(previous + current).endsWith("line 39\n"));
    // Only the current file and the one before it are kept.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

void LogTest::unwritableFolderLeavesStandardError()
{
    InstallLogSink(u"/nonexistent/granary-folder"_s);
    QVERIFY(LogFilePath().isEmpty());
    qCWarning(lcProbe) << "still goes to standard error";
}

void LogTest::caughtErrorTextHidesSecrets_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("logged");
    QTest::newRow("engine quotes the value")
        << u"invalid input: \"pw-123\""_s << QStringList{u"pw-123"_s} << u"invalid input: \"***\""_s;
    QTest::newRow("empty secret hides nothing")
        << u"connection refused"_s << QStringList{QString()} << u"connection refused"_s;
    QTest::newRow("nothing hidden") << u"no such table: a_czyh"_s << QStringList{} << u"no such table: a_czyh"_s;
}

void LogTest::caughtErrorTextHidesSecrets()
{
    QFETCH(QString, reason);
    QFETCH(QStringList, hidden);
    QFETCH(QString, logged);
    QString text;
    try {
        throw DbError(reason);
    } catch (...) {
        text = CaughtErrorText(hidden);
    }
    QCOMPARE(text, logged);
}

QTEST_GUILESS_MAIN(LogTest)
#include "LogTest.moc"
