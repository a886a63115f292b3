/*
 * Points the process-wide program folder and the key file variable at two temporary directories
 * and puts the earlier values back on destruction. The constructor saves both values before it
 * overwrites them, then fills the folder from the build. Since this state is shared by the whole
 * process, nested objects have to be destroyed in the reverse order of their creation, or an outer
 * folder would be replaced by a stale one.
 */
#include "TestProgramFolder.h"

#include "granary/modkit/Subsoft.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace granary::test {

TestProgramFolder::TestProgramFolder()
{
    // The optional keeps "not set" apart from "set but empty", so the destructor knows whether to
    // unset the variable.
    if (qEnvironmentVariableIsSet("GRANARY_KEY_FILE"))
        m_previousKeyFile = qgetenv("GRANARY_KEY_FILE");
    qputenv("GRANARY_KEY_FILE", QFile::encodeName(keyFilePath()));
    // ProgramFolder() answers the program's own folder unless a folder was
    // set; remember a folder set before (nested fixtures) to restore it.
    m_previousProgramFolder = ProgramFolder();
    // Stored as empty, so the destructor hands back an empty folder instead of pinning the
    // application's own path.
    if (m_previousProgramFolder == QCoreApplication::applicationDirPath())
        m_previousProgramFolder.clear();
    SetProgramFolder(path());
    copyFromBuild(QStringLiteral("a_skin.skn"));
    copyFromBuild(QStringLiteral("a_qxxx.dt"));
}

TestProgramFolder::~TestProgramFolder()
{
    SetProgramFolder(m_previousProgramFolder);
    if (m_previousKeyFile)
        qputenv("GRANARY_KEY_FILE", *m_previousKeyFile);
    else
        qunsetenv("GRANARY_KEY_FILE");
}

bool TestProgramFolder::isValid() const
{
    return m_folder.isValid() && m_keyFolder.isValid();
}

QString TestProgramFolder::path() const
{
    return m_folder.path();
}

QString TestProgramFolder::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

QString TestProgramFolder::settingsFilePath() const
{
    return filePath(QStringLiteral("a_info.ini"));
}

bool TestProgramFolder::settingsFileExists() const
{
    return QFile::exists(settingsFilePath());
}

void TestProgramFolder::writeSettingsFile(const QByteArray &bytes) const
{
    QFile file(settingsFilePath());
    // A short write counts as a failure too. qFatal() ends the test program, so no test goes on
    // with a half-written file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test settings file %s", qPrintable(settingsFilePath()));
}

void TestProgramFolder::writeSettingsLines(const QList<QByteArray> &lines, const QByteArray &eol) const
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + eol;
    writeSettingsFile(bytes);
}

QByteArray TestProgramFolder::settingsFileBytes() const
{
    QFile file(settingsFilePath());
    // A file that cannot be opened reads like an empty one; settingsFileExists() tells a missing
    // file apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QList<QByteArray> TestProgramFolder::settingsFileLines() const
{
    QByteArray bytes = settingsFileBytes();
    bytes.replace("\r\n", "\n");
    // "a\r\nb\r\n" splits into "a", "b" and an empty tail, which is dropped. Just one tail goes,
    // so a blank last line survives: "a\n\n" gives "a" and "".
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TestProgramFolder::keyFilePath() const
{
    return m_keyFolder.filePath(QStringLiteral("settings.key"));
}

void TestProgramFolder::removeKeyFile() const
{
    QFile::remove(keyFilePath());
}

void TestProgramFolder::copyFromBuild(const QString &name) const
{
    const QString buildFolder = qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR");
    if (buildFolder.isEmpty())
        return;
    const QString source = QDir(buildFolder).filePath(name);
    if (QFile::exists(source))
        QFile::copy(source, filePath(name));
}

} // namespace granary::test
