#pragma once

#include <QByteArray>
#include <QString>

// libsodium behind two small facilities: slow salted password hashes
// (Argon2id) and values sealed with a secret key kept in a key file.
namespace granary::secrets {

// "$argon2id$..." with a fresh salt. Throws Error when hashing fails.
QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
bool verifyPassword(const QString &password, const QString &hash);

// The key file: GRANARY_KEY_FILE when set, else
// $XDG_CONFIG_HOME/granary/settings.key (~/.config/granary/settings.key).
// Created on first sealing, readable by its owner only.
QString keyFilePath();

// Seals bytes with the key (creating the key file when missing): printable
// text of one line. Throws Error when the key file cannot be made.
QString seal(const QByteArray &plain);
// Opens a sealed text. Throws Error when the key file is missing or the text
// was not sealed with this key.
QByteArray open(const QString &sealed);

} // namespace granary::secrets
