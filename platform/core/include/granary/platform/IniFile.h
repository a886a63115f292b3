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
    // Missing keys read as empty / as the default. Blanks around a value and
    // one pair of double quotes enclosing it are not part of it; the writer
    // adds the quotes when a value needs them, so every value reads back as
    // it was written.
    QByteArray readRaw(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key) const;
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;

    // Throws IoError when the file cannot be written, and when the value
    // holds a zero byte, a carriage return or a line feed (it would not stay
    // one line of the file). A write starts from the file as it is on disk,
    // so values that others wrote since this object read it are kept.
    void writeRaw(const QString &section, const QString &key, const QByteArray &value);
    void writeString(const QString &section, const QString &key, const QString &value);

    // Creates an empty file (the first start does this). Throws IoError.
    static void createEmpty(const QString &path);

private:
    void load();
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int endOfSection(int sectionLine) const;
    void insertLine(int index, const QByteArray &content);
    void save();

    QString m_path;
    bool m_exists = false;
    // Each line with its own line ending (the last one may have none), so that
    // the lines a write does not touch are saved back byte for byte.
    QList<QByteArray> m_lines;
    QByteArray m_eol = "\r\n"; // for new lines: the file's own ending
};

} // namespace granary
