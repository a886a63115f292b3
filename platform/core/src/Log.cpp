/*
 * Sends Qt's log messages to standard error and, once a folder has been set, also to a
 * size-limited file there, and turns caught exceptions into text fit for showing or logging. The
 * installed handler formats a line, writes it to stderr, then takes the lock of the one shared
 * sink to append and rotate. Whether that sink's file is open decides if lines are kept on disk,
 * so a failed open leaves only stderr.
 */
#include "granary/platform/Log.h"

#include "granary/platform/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

struct Sink {
    QMutex mutex;
    QFile file;
    qint64 maxBytes = 0;
};

Sink &sink()
{
    static Sink s;
    return s;
}

char levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'C';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

// Keeps the file below its size: the full one becomes the previous log and
// a new one is started.
void rotateIfFull(Sink &s)
{
    // Checked after a line is written, so the line that crosses the limit stays in the old file:
    // with a limit of 1000, 990 bytes plus a 60-byte line make 1050, and that file moves away
    // whole.
    if (s.file.size() < s.maxBytes)
        return;
    const QString path = s.file.fileName();
    s.file.close();
    const QString previous = path + u".1"_s;
    // QFile::rename does not replace an existing file, so the older log has to go first.
    QFile::remove(previous);
    QFile::rename(path, previous);
    if (!s.file.open(QIODevice::Append | QIODevice::WriteOnly))
        s.file.setFileName(QString());
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s).toUtf8() + ' '
                            + levelLetter(type) + ' ' + (context.category ? context.category : "default") + ": "
                            + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);

    Sink &s = sink();
    const QMutexLocker lock(&s.mutex);
    if (!s.file.isOpen())
        return;
    s.file.write(line);
    s.file.flush();
    rotateIfFull(s);
}

} // namespace

// Rethrows the exception being handled to sort it by type, so it may only be called from inside a
// catch block; elsewhere the bare throw ends the program.
QString CaughtErrorText(const QStringList &hidden)
{
    QString text;
    try {
        throw;
    } catch (const Error &error) {
        text = error.text();
    } catch (const std::exception &error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = u"未知错误"_s;
    }
    for (const QString &secret : hidden) {
        // An empty search text would match between all characters and fill the message with
        // asterisks.
        if (!secret.isEmpty())
            text.replace(secret, u"***"_s);
    }
    return text;
}

void InstallLogSink(const QString &folder, qint64 maxBytes)
{
    Sink &s = sink();
    {
        const QMutexLocker lock(&s.mutex);
        s.file.close();
        s.maxBytes = maxBytes;
        s.file.setFileName(QDir(folder).filePath(u"granary.log"_s));
        // A folder that cannot be written leaves standard error alone.
        if (!s.file.open(QIODevice::Append | QIODevice::WriteOnly))
            s.file.setFileName(QString());
        else
            rotateIfFull(s);
    }
    qInstallMessageHandler(writeLine);
}

QString LogFilePath()
{
    Sink &s = sink();
    const QMutexLocker lock(&s.mutex);
    return s.file.isOpen() ? s.file.fileName() : QString();
}

} // namespace granary
