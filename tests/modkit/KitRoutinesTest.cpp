// Reference lists, ticket numbers, permission texts and control trimming.

#include "granary/modkit/Subsoft.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace granary;

// The routines under test work on their arguments alone, so no database or settings file is set
// up. Where a writer has a reader, the two are tested together: what WriteReferenceList stores
// goes through ReadReferenceList, and what ComposePermissionText builds goes through
// HasPermission.
class KitRoutinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Slashes, blanks and control characters all separate values, and empty values are dropped. A
    // double quote at the start of a value keeps separators inside it until the closing quote.
    void readsReferenceLists_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("empty list") << u"/"_s << QStringList();
        QTest::newRow("two values") << u"/小麦/玉米/"_s << QStringList{u"小麦"_s, u"玉米"_s};
        QTest::newRow("blanks separate values")
            << u"/小麦/ 玉米 /红 麦/"_s << QStringList{u"小麦"_s, u"玉米"_s, u"红"_s, u"麦"_s};
        QTest::newRow("quoted value") << u"/\"红 麦\"/玉米/"_s << QStringList{u"红 麦"_s, u"玉米"_s};
        // Without a closing quote the value runs to the end of the text. The slash in the middle
        // stays part of it, while the final slash is dropped.
        QTest::newRow("quote without end") << u"/\"红 麦/玉米/"_s << QStringList{u"红 麦/玉米"_s};
        QTest::newRow("empty text") << QString() << QStringList();
        QTest::newRow("only blanks and controls") << u" \t\r\n "_s << QStringList();
        QTest::newRow("no slashes") << u"小麦"_s << QStringList{u"小麦"_s};
        QTest::newRow("no leading slash") << u"小麦/玉米"_s << QStringList{u"小麦"_s, u"玉米"_s};
        QTest::newRow("duplicates kept in order")
            << u"/玉米/小麦/玉米/"_s << QStringList{u"玉米"_s, u"小麦"_s, u"玉米"_s};
        QTest::newRow("empty values dropped") << u"//小麦///"_s << QStringList{u"小麦"_s};
        QTest::newRow("line breaks separate") << u"/a\r\nb/\tc/"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Inside quotes a doubled quote stands for one, so "5""寸" is read as 5"寸.
        QTest::newRow("doubled quote inside quotes") << u"/\"5\"\"寸\"/"_s << QStringList{u"5\"寸"_s};
        QTest::newRow("empty quotes") << u"/\"\"/a/"_s << QStringList{u"a"_s};
        QTest::newRow("blanks inside quotes trimmed") << u"/\" a \"/"_s << QStringList{u"a"_s};
        // A quote opens a quoted value only at its start; further in it is an ordinary character.
        QTest::newRow("quote inside a value") << u"/a\"b/"_s << QStringList{u"a\"b"_s};
        // The closing quote ends the value by itself, so the b behind it starts a new one without
        // a slash.
        QTest::newRow("text right after a closing quote") << u"/\"a\"b/"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("one quote only") << u"\""_s << QStringList();
        // The _s literal carries its own length, so the zero character and the text after it do
        // reach the routine.
        QTest::newRow("zero character separates") << u"/a\0b/"_s << QStringList{u"a"_s, u"b"_s};
    }
    void readsReferenceLists()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, values);
        QCOMPARE(ReadReferenceList(stored), values);
    }

    // What the list editor writes is read back value for value.
    void writtenReferenceListsReadBackWhole_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("values");
        // Outer blanks are stored as typed, because the reader drops them anyway.
        QTest::newRow("plain values as typed")
            << QStringList{u"小麦"_s, u" 玉米 "_s} << u"/小麦/ 玉米 /"_s << QStringList{u"小麦"_s, u"玉米"_s};
        // The blank between the two characters would split the value on reading, so it is stored
        // in quotes, and the outer blanks are trimmed off first.
        QTest::newRow("inner blank") << QStringList{u" 红 麦"_s} << u"/\"红 麦\"/"_s << QStringList{u"红 麦"_s};
        QTest::newRow("inner tab and quote")
            << QStringList{u"5\"\t寸"_s} << u"/\"5\"\"\t寸\"/"_s << QStringList{u"5\"\t寸"_s};
        // A value the operator has already quoted is stored as it is. Quoting it again would make
        // the quotes part of the value.
        QTest::newRow("quoted by the operator")
            << QStringList{u"\"红 麦\""_s} << u"/\"红 麦\"/"_s << QStringList{u"红 麦"_s};
        QTest::newRow("blank lines left out") << QStringList{u""_s, u"  "_s, u"a"_s} << u"/a/"_s << QStringList{u"a"_s};
        QTest::newRow("nothing") << QStringList() << u"/"_s << QStringList();
    }
    void writtenReferenceListsReadBackWhole()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, stored);
        QFETCH(QStringList, values);
        // The exact stored text is checked as well as the way back, since a matching change in
        // writer and reader would otherwise pass while lists already stored were read differently.
        QCOMPARE(WriteReferenceList(lines), stored);
        QCOMPARE(ReadReferenceList(stored), values);
    }

    // The number is month and day of the given clock, a dash, and the last three digits of n + 1:
    // 41 tickets on 31 December give 1231-042. After 999 present the digits start again at 000, so
    // numbers can repeat within a day.
    void numbersTickets_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<QString>("number");
        const QDateTime jan5(QDate(2024, 1, 5), QTime(8, 30));
        QTest::newRow("first of the day") << 0 << jan5 << u"0105-001"_s;
        QTest::newRow("second") << 1 << jan5 << u"0105-002"_s;
        QTest::newRow("998 present") << 998 << jan5 << u"0105-999"_s;
        QTest::newRow("999 present") << 999 << jan5 << u"0105-000"_s;
        QTest::newRow("1000 present") << 1000 << jan5 << u"0105-001"_s;
        QTest::newRow("8998 present") << 8998 << jan5 << u"0105-999"_s;
        QTest::newRow("8999 present") << 8999 << jan5 << u"0105-000"_s;
        // From 8999 present the digits stay at 000: 9000 would give 001 by the plain rule, but 000
        // is expected.
        QTest::newRow("9000 present") << 9000 << jan5 << u"0105-000"_s;
        QTest::newRow("year end just before midnight")
            << 41 << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << u"1231-042"_s;
    }
    void numbersTickets()
    {
        QFETCH(int, n);
        QFETCH(QDateTime, clock);
        QFETCH(QString, number);
        QCOMPARE(NextTicketNumber(n, clock), number);
    }

    // A key counts as granted when it stands between two stars. Matching the bare key would let
    // 称量毛重 pass on a text that grants just 称量毛重(销售), or 操作员 on 新增操作员.
    void testsPermissions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("granted");
        // Composed as ★发号定价★称量毛重★; neighbouring keys share one star.
        const QString keys1And3 = ComposePermissionText({u"发号定价"_s, u"称量毛重"_s});
        QTest::newRow("nothing ticked") << u"★"_s << u"发号定价"_s << false;
        QTest::newRow("first key") << keys1And3 << u"发号定价"_s << true;
        QTest::newRow("last key") << keys1And3 << u"称量毛重"_s << true;
        QTest::newRow("key not ticked") << keys1And3 << u"发号修改"_s << false;
        QTest::newRow("key inside a longer key") << u"★称量毛重(销售)★"_s << u"称量毛重"_s << false;
        QTest::newRow("longer key granted") << u"★称量毛重(销售)★"_s << u"称量毛重(销售)"_s << true;
        QTest::newRow("part of a key") << u"★新增操作员★"_s << u"操作员"_s << false;
        QTest::newRow("no separators") << u"发号定价"_s << u"发号定价"_s << false;
        QTest::newRow("empty text") << QString() << u"发号定价"_s << false;
        QTest::newRow("start text of the host") << u"0"_s << u"发号定价"_s << false;
    }
    void testsPermissions()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, granted);
        QCOMPARE(HasPermission(text, key), granted);
    }

    // The text opens with a star and each key adds one behind it, so the last key is enclosed like
    // the others and an empty list leaves a single star.
    void composesPermissionTexts_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << u"★"_s;
        QTest::newRow("one") << QStringList{u"修改密码"_s} << u"★修改密码★"_s;
        QTest::newRow("in list order") << QStringList{u"新增操作员"_s, u"修改操作员"_s, u"手录称重"_s}
                                       << u"★新增操作员★修改操作员★手录称重★"_s;
    }
    void composesPermissionTexts()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QCOMPARE(ComposePermissionText(keys), text);
        for (const QString &key : std::as_const(keys))
            QVERIFY(HasPermission(text, key));
    }

    // Blanks and control characters go from both ends and stay inside the text. The full-width
    // blank U+3000 is not among them.
    void trimsControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks") << u"  admin  "_s << u"admin"_s;
        // The literal is split after \x01 because the hex escape would otherwise run on into the
        // letters a and d of admin.
        QTest::newRow("controls") << u"\t\r\n\x01"
                                     "admin\x1F"_s
                                  << u"admin"_s;
        QTest::newRow("inside kept") << u" 红 麦 "_s << u"红 麦"_s;
        QTest::newRow("only blanks") << u" \t "_s << QString();
        QTest::newRow("full-width blank kept") << u"\u3000a"_s << u"\u3000a"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void trimsControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        // A null and an empty QString compare equal, so the rows do not fix which of the two comes
        // back.
        QCOMPARE(TrimControl(text), trimmed);
    }
};

QTEST_GUILESS_MAIN(KitRoutinesTest)
#include "KitRoutinesTest.moc"
