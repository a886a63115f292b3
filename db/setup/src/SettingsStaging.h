#pragma once

#include <QByteArray>
#include <QString>

namespace granary::setup {

// Changes to the settings file made on a copy beside it and put in place in
// one step, so the file never holds half of the new connection.
class SettingsStaging {
public:
    // Removes the copies of killed runs, then copies the current file (when
    // there is one). Throws IoError.
    explicit SettingsStaging(QString path);
    ~SettingsStaging();
    SettingsStaging(const SettingsStaging &) = delete;
    SettingsStaging &operator=(const SettingsStaging &) = delete;

    void writeRaw(const QString &section, const QString &key, const QByteArray &value);
    void writeString(const QString &section, const QString &key, const QString &value);
    // Replaces the settings file with the copy. Throws IoError.
    void commit();

private:
    QString m_path;
    QString m_copy;
    bool m_committed = false;
};

} // namespace granary::setup
