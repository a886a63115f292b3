// The behaviour that the system's statements rely on, the same on every
// engine: conversions of bound texts, empty keys, date comparisons, decimal
// rounding, names without regard to case, values as plain data.

#include "DatabaseTest.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::db::keyParam;
using granary::test::rows;
using Rows = QList<QStringList>;

namespace {

// As the first ticket in an empty table it gets ID 1, which the key rows below count on.
const QString kIssuedTicket = u"insert into b_slinfo(收购单号, 姓名, 状态) values ('0105-001', '张三', '发号')"_s;
// The payment screen's recomputation of every tare-weighed ticket.
const QString kRecompute =
    u"update b_slinfo set 净重=毛重-皮重,应付金额=round((毛重-皮重)*单价*2,2) where 状态='称皮重' "_s;

// The status '称皮重' is the one that kRecompute selects. The numbers are passed as text so that
// decimals such as 1.3375 are written into the statement exactly as given.
QString weighedTicket(const char *gross, const char *tare, const char *price)
{
    return u"insert into b_slinfo(姓名, 毛重, 皮重, 单价, 状态) values ('张三', '%1', '%2', '%3', '称皮重')"_s.arg(
        QLatin1StringView(gross), QLatin1StringView(tare), QLatin1StringView(price));
}

// Names the tickets a, b, c and so on by position, so an expected row shows which day was found.
// The inserts run as one batch in list order, so ordering by ID gives the order of the list.
QString ticketsOfDays(const QStringList &days)
{
    QStringList inserts;
    for (qsizetype i = 0; i < days.size(); ++i) {
        inserts << u"insert into b_slinfo(姓名, 日期, 状态) values ('%1', '%2', '发号')"_s
                       .arg(QChar(char16_t(u'a' + i)))
                       .arg(days[i]);
    }
    return inserts.join(u";\n"_s);
}

} // namespace

// Rows expect counts such as 0 or an ID of 1, so every one of them needs a database that holds
// nothing but the seed data.
class EngineTest : public granary::test::DatabaseTestBase {
    Q_OBJECT

private Q_SLOTS:
    void behaviour_data();
    void behaviour();
    void rounding_data();
    void rounding();
};

// Each row is a small script for behaviour(): "given" prepares, "when" runs with the parameters,
// "check" reads the outcome. An empty "given" or "when" skips that step, so a row about reading
// alone has only a preparation and a check.
void EngineTest::behaviour_data()
{
    QTest::addColumn<QString>("given"); // run first, must succeed
    QTest::addColumn<QString>("when");  // the statement under test
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("check");
    QTest::addColumn<Rows>("expected");

    // The seed has no tickets, so 0 after a refusal means that nothing was stored. In the first
    // row below the batch inserts a valid ticket before the bad update, and 0 shows that the
    // insert was undone as well.
    const QString countTickets = u"select count(*) from b_slinfo"_s;
    const QString insertGross = u"insert into b_slinfo(姓名, 毛重) values ('张三', ?)"_s;

    // Bound texts that a number column cannot take.
    QTest::newRow("a weight 'abc' is refused and nothing of the batch stays")
        << QString() << kIssuedTicket + u"; update b_slinfo set 毛重 = ? where 姓名 = '张三'"_s
        << QVariantList{u"abc"_s} << true << countTickets << Rows{{u"0"_s}};
    QTest::newRow("a price '12,5' is refused") << QString() << u"insert into b_slinfo(姓名, 单价) values ('张三', ?)"_s
                                               << QVariantList{u"12,5"_s} << true << countTickets << Rows{{u"0"_s}};
    // SQLite's column affinity alone would keep a text that is no number just as it is, so the
    // refusal cannot be left to the column's declared type.
    QTest::newRow("an empty text for a number is refused, never 0")
        << QString() << insertGross << QVariantList{u""_s} << true << countTickets << Rows{{u"0"_s}};
    // A null QString still makes a QVariant of string type, so it follows the rule for texts. Only
    // the QVariant without a type in the next row stands for NULL.
    QTest::newRow("a null QString for a number is refused like an empty text")
        << QString() << insertGross << QVariantList{QString()} << true << countTickets << Rows{{u"0"_s}};
    QTest::newRow("a null value stores NULL")
        << QString() << insertGross << QVariantList{QVariant()} << false
        << u"select count(*) from b_slinfo where 毛重 is null"_s << Rows{{u"1"_s}};
    QTest::newRow("an empty text for a date is refused")
        << QString() << u"insert into b_slinfo(姓名, 日期) values ('张三', ?)"_s << QVariantList{u""_s} << true
        << countTickets << Rows{{u"0"_s}};

    // Number texts.
    QTest::newRow("'001234' is stored as 1234")
        << QString() << insertGross << QVariantList{u"001234"_s} << false
        << u"select 毛重 from b_slinfo where 毛重 = 1234"_s << Rows{{u"1234"_s}};
    // Values are compared in their shortest form, so the trailing zero of 15000.50 is gone when it
    // is read.
    QTest::newRow("a decimal text keeps its value") << QString() << insertGross << QVariantList{u"15000.50"_s} << false
                                                    << u"select 毛重 from b_slinfo"_s << Rows{{u"15000.5"_s}};
    // As texts '30000' and '30000.0' differ. The row is found only if the bound text is converted
    // to a number before the comparison.
    QTest::newRow("a number text compares as a number")
        << u"insert into b_slinfo(姓名, 毛重) values ('张三', '30000')"_s
        << u"update b_slinfo set 状态 = '称毛重' where 毛重 = ?"_s << QVariantList{u"30000.0"_s} << false
        << u"select 状态 from b_slinfo"_s << Rows{{u"称毛重"_s}};

    // Keys.
    QTest::newRow("an empty key matches no row and raises nothing")
        << kIssuedTicket << u"update b_slinfo set 状态 = '称毛重' where ID = ?"_s << QVariantList{keyParam(u""_s)}
        << false << u"select 状态 from b_slinfo"_s << Rows{{u"发号"_s}};
    // The same text bound for the weight column is refused. Through keyParam() it is just a key
    // that no row has, so the delete succeeds and the ticket stays.
    QTest::newRow("a key that is not a number matches no row")
        << kIssuedTicket << u"delete from b_slinfo where ID = ?"_s << QVariantList{keyParam(u"abc"_s)} << false
        << countTickets << Rows{{u"1"_s}};
    QTest::newRow("a key text finds its row")
        << kIssuedTicket << u"update b_slinfo set 状态 = '称毛重' where ID = ?"_s << QVariantList{keyParam(u"1"_s)}
        << false << u"select 状态 from b_slinfo"_s << Rows{{u"称毛重"_s}};
    // A well-formed number works without keyParam() too; the wrapper makes a difference for texts
    // that are not numbers.
    QTest::newRow("a key bound as text finds its row")
        << kIssuedTicket << u"update b_slinfo set 状态 = '称毛重' where ID = ?"_s << QVariantList{u"1"_s} << false
        << u"select 状态 from b_slinfo"_s << Rows{{u"称毛重"_s}};

    // Purchase issue dates ("yyyy-mm-dd") and the three ways days are chosen.
    const QString oneTicket = ticketsOfDays({u"2026-01-05"_s});
    // The update makes a match visible: the status turns to '找到' if the condition held and stays
    // '发号' if it did not.
    const QString markFound = u"update b_slinfo set 状态 = '找到' where "_s;
    const QString status = u"select 状态 from b_slinfo"_s;
    QTest::newRow("a purchase date equals its day text")
        << oneTicket << markFound + u"日期 = ?"_s << QVariantList{u"2026-01-05"_s} << false << status
        << Rows{{u"找到"_s}};
    // The stored day has to count as its midnight, equal to the lower bound. Compared as plain
    // text, "2026-01-05" is shorter and sorts before "2026-01-05 00:00:00", so the ticket would be
    // missed.
    QTest::newRow("a purchase date lies within its day bounds")
        << oneTicket << markFound + u"日期 between ? and ?"_s
        << QVariantList{u"2026-01-05 00:00:00"_s, u"2026-01-05 23:59:59"_s} << false << status << Rows{{u"找到"_s}};
    QTest::newRow("a purchase date meets the day bounds with >= and <=")
        << oneTicket << markFound + u"日期 >= ? and 日期 <= ?"_s
        << QVariantList{u"2026-01-05 00:00:00"_s, u"2026-01-05 23:59:59"_s} << false << status << Rows{{u"找到"_s}};
    // Midnight of the 6th is one second past the upper bound, so the status must not change.
    QTest::newRow("a purchase date of the next day is outside the bounds")
        << ticketsOfDays({u"2026-01-06"_s}) << markFound + u"日期 between ? and ?"_s
        << QVariantList{u"2026-01-05 00:00:00"_s, u"2026-01-05 23:59:59"_s} << false << status << Rows{{u"发号"_s}};
    // The four days are named a to d; b and c, the two end days themselves, are expected.
    QTest::newRow("between two dates includes both end days")
        << ticketsOfDays({u"2026-01-04"_s, u"2026-01-05"_s, u"2026-01-06"_s, u"2026-01-07"_s}) << QString()
        << QVariantList{} << false
        << u"select 姓名, 日期 from b_slinfo where 日期 between '2026-01-05' and '2026-01-06' order by ID"_s
        << Rows{{u"b"_s, u"2026-01-05"_s}, {u"c"_s, u"2026-01-06"_s}};
    // A midnight time is dropped on reading, while other times are kept. The sales rows further
    // down show both: c reads as the bare day and e with 08:09:10.
    QTest::newRow("a date written with its midnight time reads as the day")
        << ticketsOfDays({u"2026-01-05 00:00:00"_s}) << QString() << QVariantList{} << false
        << u"select 日期 from b_slinfo where 日期 = '2026-01-05'"_s << Rows{{u"2026-01-05"_s}};
    QTest::newRow("a date with single-digit month and day")
        << ticketsOfDays({u"2026-1-5"_s}) << QString() << QVariantList{} << false << u"select 日期 from b_slinfo"_s
        << Rows{{u"2026-01-05"_s}};
    QTest::newRow("a text that is not a date is refused")
        << QString() << u"insert into b_slinfo(姓名, 日期) values ('张三', ?)"_s << QVariantList{u"abc"_s} << true
        << countTickets << Rows{{u"0"_s}};
    // The form is right but February has no 30th day, so the check must go by the calendar and not
    // only by the pattern.
    QTest::newRow("a day that does not exist is refused")
        << QString() << u"insert into b_slinfo(姓名, 日期) values ('张三', ?)"_s << QVariantList{u"2026-02-30"_s}
        << true << countTickets << Rows{{u"0"_s}};

    // Sales and transfer times ("yyyy-mm-dd hh:mm:ss").
    QTest::newRow("sales times of a day, in time order")
        << u"insert into c_slingo(收购单号, 销售日期) values ('a', '2026-01-05 23:59:59');"
           u"insert into c_slingo(收购单号, 销售日期) values ('b', '2026-01-06 00:00:00');"
           u"insert into c_slingo(收购单号, 销售日期) values ('c', '2026-01-05 00:00:00');"
           u"insert into c_slingo(收购单号, 销售日期) values ('d', '2026-01-04 23:59:59');"
           u"insert into c_slingo(收购单号, 销售日期) values ('e', '2026-01-05 08:09:10')"_s
        << QString() << QVariantList{} << false
        << u"select 收购单号, 销售日期 from c_slingo "
           u"where 销售日期 between '2026-01-05 00:00:00' and '2026-01-05 23:59:59' order by 销售日期"_s
        << Rows{{u"c"_s, u"2026-01-05"_s}, {u"e"_s, u"2026-01-05 08:09:10"_s}, {u"a"_s, u"2026-01-05 23:59:59"_s}};
    QTest::newRow("a transfer time bound as a parameter")
        << QString() << u"insert into d_fkinfo(发款人, 收款人, 金额, 日期, 标识) values (?, ?, ?, ?, ?)"_s
        << QVariantList{u"admin"_s, u"李四"_s, u"1000"_s, u"2026-01-05 14:30:00"_s, u"发款"_s} << false
        << u"select 收款人, 金额, 日期 from d_fkinfo where 日期 between '2026-01-05 00:00:00' and '2026-01-05 23:59:59'"_s
        << Rows{{u"李四"_s, u"1000"_s, u"2026-01-05 14:30:00"_s}};
    // The two spellings of 5 January must become one value. Then 10 + 20 fall into one group of
    // 30; otherwise the result would have three groups.
    QTest::newRow("payment dates group by day")
        << u"insert into b_fkinfo(付款金额, 付款人, 付款日期, 销账) values ('10', 'admin', '2026-01-05', '未销账');"
           u"insert into b_fkinfo(付款金额, 付款人, 付款日期, 销账) values ('20', 'admin', '2026-01-05 00:00:00', '未销账');"
           u"insert into b_fkinfo(付款金额, 付款人, 付款日期, 销账) values ('5', 'admin', '2026-01-06', '未销账')"_s
        << QString() << QVariantList{} << false
        << u"select 付款日期, sum(付款金额) from b_fkinfo group by 付款日期 order by 付款日期"_s
        << Rows{{u"2026-01-05"_s, u"30"_s}, {u"2026-01-06"_s, u"5"_s}};

    // Amounts: round() half away from zero on the decimal value.
    const QString amounts = u"select 净重, 应付金额 from b_slinfo"_s;
    // 1 * 1.3375 * 2 is 2.675, exactly half a cent. In binary floating point it lies slightly
    // lower and would round to 2.67.
    QTest::newRow("payable of 1 kg at 1.3375 is 2.68")
        << weighedTicket("1", "0", "1.3375") << kRecompute << QVariantList{} << false << amounts
        << Rows{{u"1"_s, u"2.68"_s}};
    QTest::newRow("payable of 1 kg at 0.5025 is 1.01")
        << weighedTicket("1", "0", "0.5025") << kRecompute << QVariantList{} << false << amounts
        << Rows{{u"1"_s, u"1.01"_s}};
    QTest::newRow("payable of 1 kg at 0.1425 is 0.29")
        << weighedTicket("1", "0", "0.1425") << kRecompute << QVariantList{} << false << amounts
        << Rows{{u"1"_s, u"0.29"_s}};
    // 7 * 0.0725 * 2 is 1.015, so the half appears only after the multiplication and the price
    // alone does not show it.
    QTest::newRow("payable of 7 kg at 0.0725 is 1.02")
        << weighedTicket("7", "0", "0.0725") << kRecompute << QVariantList{} << false << amounts
        << Rows{{u"7"_s, u"1.02"_s}};
    QTest::newRow("payable of 10 kg at 0.03675 is 0.74")
        << weighedTicket("10", "0", "0.03675") << kRecompute << QVariantList{} << false << amounts
        << Rows{{u"10"_s, u"0.74"_s}};
    // 30000.5 - 15000.3 must read as 15000.2 without binary residue, and 15000.2 * 1.25 * 2 gives
    // 37500.5.
    QTest::newRow("net weight of decimal weights")
        << weighedTicket("30000.5", "15000.3", "1.25") << kRecompute << QVariantList{} << false << amounts
        << Rows{{u"15000.2"_s, u"37500.5"_s}};
    // The product is the same 2.675 as in the first payable row, but this statement has no
    // round(), so the third decimal must survive.
    QTest::newRow("the sales total is not rounded")
        << u"insert into c_slingo(收购单号, 客户毛重, 客户皮重, 单价, 状态) values ('a', '1', '0', '1.3375', '结算')"_s
        << u"update c_slingo set 客户净重 = 客户毛重 - 客户皮重, 总价 = (客户毛重 - 客户皮重) * 2 * 单价"_s
        << QVariantList{} << false << u"select 客户净重, 总价 from c_slingo"_s << Rows{{u"1"_s, u"2.675"_s}};
    // Added as doubles, 0.1 and 0.2 would show as 0.30000000000000004.
    QTest::newRow("a sum of decimal amounts")
        << u"insert into b_fkinfo(付款金额, 付款人) values ('0.1', 'a');"
           u"insert into b_fkinfo(付款金额, 付款人) values ('0.2', 'a')"_s
        << QString() << QVariantList{} << false << u"select sum(付款金额) from b_fkinfo"_s << Rows{{u"0.3"_s}};

    // Names.
    QTest::newRow("ID and id name the same column, table names ignore case")
        << kIssuedTicket << u"update B_SLINFO set 状态 = '称毛重' where id = ?"_s << QVariantList{keyParam(u"1"_s)}
        << false << u"select 状态 from b_slinfo where ID = 1"_s << Rows{{u"称毛重"_s}};
    // The Latin letters inside a mixed name are compared without case, also when Chinese
    // characters follow them.
    QTest::newRow("IP地址 and ip地址 name the same column")
        << u"insert into a_sxt(IP地址, 通道) values ('192.168.1.64', '1')"_s << QString() << QVariantList{} << false
        << u"select ip地址 from A_SXT where Id = 1"_s << Rows{{u"192.168.1.64"_s}};

    // Values are data, whatever they contain.
    QTest::newRow("a value with quotes, semicolons and SQL words is stored as it is")
        << QString() << u"insert into a_czyh(姓名, 密码, 权限) values (?, ?, ?)"_s
        << QVariantList{u"x'); delete from a_czyh; --"_s, u"' or '1'='1"_s, u"★;drop table b_slinfo★"_s} << false
        << u"select 姓名, 密码, 权限 from a_czyh order by ID"_s
        << Rows{{u"admin"_s, u"admin"_s, granary::test::defaultSeedOptions().adminPermissions},
                {u"x'); delete from a_czyh; --"_s, u"' or '1'='1"_s, u"★;drop table b_slinfo★"_s}};
    // Were the value spliced into the statement, its condition would hold for every row and the
    // seeded admin would be changed. A count of 0 shows that it was only compared.
    QTest::newRow("a value is compared as plain data")
        << QString() << u"update a_czyh set 权限 = 'x' where 姓名 = ?"_s << QVariantList{u"nobody' or '1'='1"_s}
        << false << u"select count(*) from a_czyh where 权限 = 'x'"_s << Rows{{u"0"_s}};
}

void EngineTest::behaviour()
{
    QFETCH(QString, given);
    QFETCH(QString, when);
    QFETCH(QVariantList, params);
    QFETCH(bool, refused);
    QFETCH(QString, check);
    QFETCH(Rows, expected);

    granary::db::Query query(&m_db->connection());
    // Runs outside the try block, so an error in the preparation fails the test and is not taken
    // for the expected refusal.
    if (!given.isEmpty())
        query.execute(given, {}, false);
    if (!when.isEmpty()) {
        QString error;
        try {
            query.execute(when, params, false);
        } catch (const granary::DbError &e) {
            error = e.text();
        }
        // Both directions are checked: a refused statement must leave a message, and an accepted
        // one shows its unexpected message in the test log.
        if (refused)
            QVERIFY2(!error.isEmpty(), "the database took the statement");
        else
            QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Reads after a refusal as well, which is how the rows prove that a refused batch left nothing
    // behind.
    QCOMPARE(rows(m_db->connection(), check), expected);
}

void EngineTest::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");

    // Values whose nearest double lies just below the half.
    QTest::newRow("2.675 to 2") << 2.675 << 2 << u"2.68"_s;
    QTest::newRow("1.005 to 2") << 1.005 << 2 << u"1.01"_s;
    // Half goes away from zero, so a negative amount mirrors the positive one: -2.675 gives -2.68,
    // not -2.67.
    QTest::newRow("-2.675 to 2") << -2.675 << 2 << u"-2.68"_s;
    QTest::newRow("8.045 to 2") << 8.045 << 2 << u"8.05"_s;
    // Guards the other side: whatever lifts 1.005 to 1.01 must not also lift 1.00499, which rounds
    // to 1.00 and reads as "1".
    QTest::newRow("just below the half stays down") << 1.00499 << 2 << u"1"_s;
    QTest::newRow("2.5 to whole yuan") << 2.5 << 0 << u"3"_s;
    QTest::newRow("-2.5 to whole yuan") << -2.5 << 0 << u"-3"_s;
    // Rounding half to even would give 0 here and 2 for the 2.5 above.
    QTest::newRow("0.5 to whole yuan") << 0.5 << 0 << u"1"_s;
    QTest::newRow("1234.49 to whole yuan") << 1234.49 << 0 << u"1234"_s;
    QTest::newRow("37499.5 to whole yuan") << 37499.5 << 0 << u"37500"_s;
    QTest::newRow("99.995 carries into the integer") << 99.995 << 2 << u"100"_s;
    // Negative places round to the left of the decimal point, so -1 keeps the tens: 1234.5 becomes
    // 1230.
    QTest::newRow("1234.5 to tens") << 1234.5 << -1 << u"1230"_s;
    QTest::newRow("a small amount rounds to 0") << 0.004 << 2 << u"0"_s;
}

void EngineTest::rounding()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, expected);

    // Here both arguments are bound, so round() receives the double itself and not a decimal text
    // from the statement.
    QCOMPARE(rows(m_db->connection(), u"select round(?, ?)"_s, {value, places}), Rows{{expected}});
    // The same through a number column, as the payment screen's update has it.
    granary::db::Query query(&m_db->connection());
    // The value now passes through the amount column before it is rounded, and must give the same
    // text. The table has to be empty beforehand, as the select below reads all of its rows and
    // expects one.
    query.execute(u"insert into b_fkinfo(付款金额, 付款人) values (?, 'a')"_s, {value}, false);
    QCOMPARE(rows(m_db->connection(), u"select round(付款金额, ?) from b_fkinfo"_s, {places}), Rows{{expected}});
}

QTEST_GUILESS_MAIN(EngineTest)
#include "EngineTest.moc"
