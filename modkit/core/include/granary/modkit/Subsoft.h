#pragma once

#include "granary/db/Query.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The system's own routines that the host and every module share and that
// need no widgets (the setup tool links them too).
namespace granary {

// Closes the query, then runs the text with the values bound to its "?"
// marks in order; open: the text returns rows. Errors reach the caller.
void RunSql(db::Query &query, const QString &sql, const QVariantList &params = {}, bool open = false);

// --- the settings file "a_info.ini" ---------------------------------------

// The program folder: the folder of the running program, unless a test has
// set another one.
QString ProgramFolder();
void SetProgramFolder(const QString &folder); // empty: back to the default
QString SettingsFilePath();                   // ProgramFolder() + "/a_info.ini"

// Shifted form: each byte of the GBK form raised by its 0-based position.
QByteArray ScrambleIniValue(const QString &text);
QString UnscrambleIniValue(const QByteArray &shifted);

// Protected form: a marker and the value sealed with the key file's key.
QString ProtectIniValue(const QString &text);
struct UnprotectedValue {
    QString value;
    bool wasProtected = false;
};
// A text without the marker comes back unchanged with wasProtected false.
// A protected text that cannot be opened (no key file, another key) throws.
UnprotectedValue UnprotectIniValue(const QString &stored);
bool IsProtectedIniValue(const QByteArray &stored);

// --- operator passwords -------------------------------------------------

QString MakePasswordHash(const QString &password);
struct PasswordCheck {
    bool matches = false;
    bool needsRestore = false; // the stored text is an older plain password
};
PasswordCheck CheckPasswordHash(const QString &typed, const QString &stored);

// --- permissions --------------------------------------------------------

// "★" + key + "★" stands in the text.
bool HasPermission(const QString &permissionText, const QString &key);
// "★" followed by each key and "★".
QString ComposePermissionText(const QStringList &keys);

// --- reference lists and ticket numbers ---------------------------------

// Splits a stored ReferenceList ("/小麦/玉米/") into its values.
QStringList ReadReferenceList(const QString &stored);
// The stored ReferenceList of the lines an operator typed, one value a line,
// blank lines left out: "/" and each line followed by "/". A value with a
// blank inside ("红 麦") is written in double quotes, so that it is read back
// as one value; every other line is written as typed.
QString WriteReferenceList(const QStringList &lines);

// The name of the picture table of that day: its date as "yyyymmdd". The
// name goes into statement texts, so a date that does not give eight digits
// throws.
QString DayPictureTableName(const QDate &day = QDate::currentDate());

// A purchase ticket's issue date as stored and compared: "yyyy-mm-dd".
QString IssueDateText(const QDate &day = QDate::currentDate());

// The two marks of "between ? and ?" that take in the whole day: the date
// followed by " 00:00:00" and by " 23:59:59". An invalid date gives two NULLs,
// which match no row.
QVariantList DayBounds(const QDate &day);

// "MMDD-NNN" for the (n+1)-th ticket of the day, month and day from clock.
QString NextTicketNumber(int n, const QDateTime &clock);

// Characters with codes up to 32 removed at both ends.
QString TrimControl(const QString &text);

// The class library's text-to-integer conversion: throws its error for a
// text that is not a decimal integer (the empty text included).
int TextToInteger(const QString &text);
// The message of that conversion error for text.
QString ConversionErrorText(const QString &text);

} // namespace granary
