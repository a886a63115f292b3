// Operator passwords: the stored hash, and the older plain form that is
// accepted once and asks to be stored again.

#include "granary/modkit/Subsoft.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace granary;

// CheckPasswordHash answers two questions at once: whether the typed password matches, and whether
// the stored text should be replaced by a hash. The second is true just for a match against a
// plain text; a failed check must not ask for anything to be stored.
class PasswordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksStoredPasswords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("needsRestore");
        // Made at run time, as the salt makes the hash differ from one call to the next.
        const QString adminHash = MakePasswordHash(u"admin"_s);
        QTest::newRow("hash, same password") << u"admin"_s << adminHash << true << false;
        QTest::newRow("hash, other password") << u"admin1"_s << adminHash << false << false;
        QTest::newRow("hash, other case") << u"Admin"_s << adminHash << false << false;
        // Trailing blanks are ignored on the typed side and, as the next row shows, when the hash
        // is made. A leading blank and the letter case both count.
        QTest::newRow("hash, typed with a trailing blank") << u"admin "_s << adminHash << true << false;
        QTest::newRow("hash made with a trailing blank")
            << u"admin"_s << MakePasswordHash(u"admin  "_s) << true << false;
        QTest::newRow("hash, a leading blank counts") << u" admin"_s << adminHash << false << false;
        QTest::newRow("hash, empty password") << QString() << MakePasswordHash(QString()) << true << false;
        QTest::newRow("hash, Chinese") << u"粮库"_s << MakePasswordHash(u"粮库"_s) << true << false;
        QTest::newRow("plain, same password") << u"admin"_s << u"admin"_s << true << true;
        QTest::newRow("plain, other password") << u"adm"_s << u"admin"_s << false << false;
        // The plain form follows the same rule for trailing blanks, on either side.
        QTest::newRow("plain stored with a trailing blank") << u"admin"_s << u"admin "_s << true << true;
        QTest::newRow("plain, typed with a trailing blank") << u"admin "_s << u"admin"_s << true << true;
        QTest::newRow("plain, both empty") << QString() << QString() << true << true;
        QTest::newRow("plain, empty typed") << QString() << u"admin"_s << false << false;
        // A stored text that merely begins like the hash prefix is still compared as a plain
        // password.
        QTest::newRow("plain that looks like half a hash") << u"$argon"_s << u"$argon"_s << true << true;
    }
    void checksStoredPasswords()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QFETCH(bool, needsRestore);
        const PasswordCheck check = CheckPasswordHash(typed, stored);
        QCOMPARE(check.matches, matches);
        QCOMPARE(check.needsRestore, needsRestore);
    }

    // Two hashes of one password differ, so a password can be tested through CheckPasswordHash but
    // not by making a second hash and comparing the texts.
    void hashIsSaltedAndKeepsNoPassword()
    {
        const QString first = MakePasswordHash(u"depot2024"_s);
        const QString second = MakePasswordHash(u"depot2024"_s);
        QVERIFY(first != second);
        QVERIFY(!first.contains(u"depot2024"_s));
        // Fixes the prefix that marks a stored text as a hash.
        QVERIFY(first.startsWith(u"$argon2id$"_s));
        // The restored form of a plain password passes as a hash afterwards.
        QCOMPARE(CheckPasswordHash(u"depot2024"_s, second).needsRestore, false);
    }
};

QTEST_GUILESS_MAIN(PasswordsTest)
#include "PasswordsTest.moc"
