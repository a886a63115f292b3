#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace granary {

// An INI file that keeps its bytes: values are read and written as raw bytes
// (code page 936 for text), section and key names match without regard to
// case, and a write leaves every other line exactly as it was. Each write is
// saved at once (written to a temporary file and renamed over the old one), as
// the settings file is opened, used for a few values and closed again.
class IniFile {
public:
    // Reads the file when it exists; a missing file reads as empty.
    // Throws IoError when an existing file cannot be read.
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const { return m_exists; }

    bool hasKey(const QString &section, const QString &key) const;
    // Missing keys read as empty / as the default.
    QByteArray readRaw(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key) const;
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;

    // Throws IoError when the file cannot be written, and when the value
    // holds a zero byte, a carriage return or a line feed (it would not stay
    // one line of the file).
    void writeRaw(const QString &section, const QString &key, const QByteArray &value);
    void writeString(const QString &section, const QString &key, const QString &value);

    // Creates an empty file (the first start does this). Throws IoError.
    static void createEmpty(const QString &path);

private:
    struct Line {
        QByteArray raw; // without the line ending
    };
    int findSection(const QByteArray &section) const;
    int findKey(int sectionLine, const QByteArray &key) const;
    void save();

    QString m_path;
    bool m_exists = false;
    QList<QByteArray> m_lines;
    QByteArray m_eol = "\r\n";
    bool m_finalEol = true;
};

} // namespace granary
