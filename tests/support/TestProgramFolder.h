#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace granary::test {

// A temporary program folder, set as ProgramFolder() while the object lives,
// and a temporary key file (GRANARY_KEY_FILE) outside it. The skin and the
// permission key list of the build's program folder are copied in when the
// build has them. Everything is restored and removed on destruction.
class TestProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    bool isValid() const;
    QString path() const;
    QString filePath(const QString &name) const;

    // "a_info.ini" of the folder.
    QString settingsFilePath() const;
    bool settingsFileExists() const;
    // Writes the file's bytes as given.
    void writeSettingsFile(const QByteArray &bytes) const;
    // Writes the lines, each ended by eol.
    void writeSettingsLines(const QList<QByteArray> &lines, const QByteArray &eol = "\r\n") const;
    QByteArray settingsFileBytes() const;
    // The lines without their endings (CR LF or LF).
    QList<QByteArray> settingsFileLines() const;

    // The key file of this test (it does not exist until a value is sealed).
    QString keyFilePath() const;
    void removeKeyFile() const;

private:
    void copyFromBuild(const QString &name) const;

    QTemporaryDir m_folder;
    QTemporaryDir m_keyFolder;
    QString m_previousProgramFolder;
    std::optional<QByteArray> m_previousKeyFile;
};

} // namespace granary::test
