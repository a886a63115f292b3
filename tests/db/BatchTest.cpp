// Several statements in one text: how the text is split, how marks are
// numbered across it, which result an opened batch shows, and that a failing
// batch leaves nothing behind.

#include "DatabaseTest.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::db::Query;
using granary::test::rows;
using Rows = QList<QStringList>;

// Hands texts of one or more SQL statements to the database layer and compares results, open
// state, change counts and the tables afterwards. The data functions supply text, values and
// expectation; the tests run them through rows() where only the result matters and through a Query
// where its state does. Expected failures pass through the execute helper, which turns the
// exception into a text so that the test can go on and look at the tables. The expectations count
// on the seed rows, such as LF and TP both 0, so each data row needs a database in its seeded
// state.
class BatchTest : public granary::test::DatabaseTestBase {
    Q_OBJECT

private Q_SLOTS:
    void splitting_data();
    void splitting();
    void failingBatchLeavesNothing_data();
    void failingBatchLeavesNothing();
    void openedTextWithoutRowsIsAnError();
    void markCountMustMatch_data();
    void markCountMustMatch();
    void newTextDiscardsTheOldResult();
    void rowsAffected_data();
    void rowsAffected();

private:
    QString execute(Query &query, const QString &sql, const QVariantList &params, bool open);
};

// Gives the error's text, or an empty string on success, so tests read "not empty" as failed. Only
// DbError is caught; any other exception leaves the helper. With open set, the text has to deliver
// a result.
QString BatchTest::execute(Query &query, const QString &sql, const QVariantList &params, bool open)
{
    try {
        query.execute(sql, params, open);
    } catch (const granary::DbError &e) {
        return e.text();
    }
    return {};
}

void BatchTest::splitting_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    // One inner list for each row, with every value as text, so a selected number 1 is expected as
    // "1".
    QTest::addColumn<Rows>("expected");

    QTest::newRow("a semicolon inside a literal")
        << u"insert into a_zcxx(项目, 内容) values ('k', 'a;b'); select 内容 from a_zcxx where 项目 = 'k'"_s
        << QVariantList{} << Rows{{u"a;b"_s}};
    QTest::newRow("a mark inside a literal is text")
        << u"select 'x?y' as v, ? as w"_s << QVariantList{u"p"_s} << Rows{{u"x?y"_s, u"p"_s}};
    QTest::newRow("a doubled quote inside a literal")
        << u"select 'it''s; ?' as v, ? as w"_s << QVariantList{u"p"_s} << Rows{{u"it's; ?"_s, u"p"_s}};
    QTest::newRow("a semicolon and a mark inside a quoted name")
        << u"select ? as \"a;b?\""_s << QVariantList{u"p"_s} << Rows{{u"p"_s}};
    // The comment ends at the line break, so the second column after it is code again. Its
    // question mark takes no value, which leaves one mark for one value.
    QTest::newRow("a line comment with a quote, a semicolon and a mark")
        << u"select ? as v -- it's the first; is ? a mark\n, 'z' as w"_s << QVariantList{u"p"_s}
        << Rows{{u"p"_s, u"z"_s}};
    QTest::newRow("a block comment with a quote, a semicolon and a mark")
        << u"/* don't; split ? here */ select ? as v"_s << QVariantList{u"p"_s} << Rows{{u"p"_s}};
    // Six values for three statements: the first two go to the first insert, the next two to the
    // second, the last two to the select. Numbering that began again at each statement would
    // insert k1 twice.
    QTest::newRow("marks are bound in order across the statements")
        << u"insert into a_zcxx(项目, 内容) values (?, ?);\n"
           u"insert into a_zcxx(项目, 内容) values (?, ?);\n"
           u"select 项目, 内容 from a_zcxx where 项目 = ? or 项目 = ? order by 项目"_s
        << QVariantList{u"k1"_s, u"v1"_s, u"k2"_s, u"v2"_s, u"k2"_s, u"k1"_s}
        << Rows{{u"k1"_s, u"v1"_s}, {u"k2"_s, u"v2"_s}};
    QTest::newRow("a change followed by the select that refreshes the list")
        << u"update a_fmsz set LF = ?; select LF, TP from a_fmsz"_s << QVariantList{u"12"_s} << Rows{{u"12"_s, u"0"_s}};
    // The later select wins over the earlier one, and the update after it does not take the result
    // away.
    QTest::newRow("the last statement that returns rows gives the result")
        << u"select 1 as v; select 2 as v; update a_fmsz set TP = 3"_s << QVariantList{} << Rows{{u"2"_s}};
    // Nothing stands between some of the semicolons, and only a comment follows the last one;
    // neither may count as a statement.
    QTest::newRow("empty statements and a trailing semicolon")
        << u";\n select 1 as v;; -- done\n"_s << QVariantList{} << Rows{{u"1"_s}};
    QTest::newRow("a value that looks like a batch stays one value")
        << u"insert into a_zcxx(项目, 内容) values ('k', ?); select 内容 from a_zcxx where 项目 = 'k'"_s
        << QVariantList{u"x'); delete from a_zcxx; select ('"_s} << Rows{{u"x'); delete from a_zcxx; select ('"_s}};
}

void BatchTest::splitting()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(Rows, expected);
    QCOMPARE(rows(m_db->connection(), sql, params), expected);
}

void BatchTest::failingBatchLeavesNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<bool>("open");

    // Two valid changes in front of each failing statement. If they were kept, a row 'k' and the
    // value 99 would give them away.
    const QString first = u"insert into a_zcxx(项目, 内容) values ('k', 'v'); update a_fmsz set LF = 99; "_s;
    QTest::newRow("the second statement names a missing table")
        << first + u"insert into nosuch_table values (1)"_s << QVariantList{} << false;
    // The insert gives the update a row to work on, so the failure comes from converting "abc" for
    // the column.
    QTest::newRow("the second statement has a text the column refuses")
        << first + u"insert into b_slinfo(姓名) values ('张三'); update b_slinfo set 毛重 = ?"_s
        << QVariantList{u"abc"_s} << false;
    QTest::newRow("the second statement has a syntax error")
        << first + u"updat a_fmsz set TP = 1"_s << QVariantList{} << false;
    QTest::newRow("the select of an opened batch fails")
        << first + u"select nosuch_column from a_fmsz"_s << QVariantList{} << true;
    // Aims at a seed row, so a row is certain to meet the NULL.
    QTest::newRow("a NULL for a column that needs a value")
        << first + u"update a_zcxx set 内容 = ? where 项目 = '结算方式'"_s << QVariantList{QVariant()} << false;
}

void BatchTest::failingBatchLeavesNothing()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(bool, open);

    Query query(&m_db->connection());
    // Opened beforehand, so the checks below show that a failure discards an earlier result, not
    // merely that there was none.
    query.execute(u"select * from a_fmsz"_s, {}, true);
    const QString error = execute(query, sql, params, open);
    QVERIFY2(!error.isEmpty(), "the batch did not fail");
    QVERIFY(!query.isOpen());
    QVERIFY(query.eof());
    QCOMPARE(query.recordCount(), 0);
    // All three tables the batches write to are checked: no row 'k', LF back at 0 instead of 99,
    // no row in b_slinfo.
    QCOMPARE(rows(m_db->connection(), u"select count(*) from a_zcxx where 项目 = 'k'"_s), Rows{{u"0"_s}});
    QCOMPARE(rows(m_db->connection(), u"select LF from a_fmsz"_s), Rows{{u"0"_s}});
    QCOMPARE(rows(m_db->connection(), u"select count(*) from b_slinfo"_s), Rows{{u"0"_s}});
    // The connection goes on working after the failure.
    query.execute(u"update a_fmsz set LF = 5; select LF from a_fmsz"_s, {}, true);
    QCOMPARE(query.text(u"LF"_s), u"5"_s);
}

// The update is valid in itself; only the request to open it makes it an error.
void BatchTest::openedTextWithoutRowsIsAnError()
{
    Query query(&m_db->connection());
    const QString error = execute(query, u"update a_fmsz set LF = 7"_s, {}, true);
    QVERIFY2(!error.isEmpty(), "opening a change gave no error");
    QVERIFY(!query.isOpen());
    // Reported as a failure, so nothing of it stays.
    QCOMPARE(rows(m_db->connection(), u"select LF from a_fmsz"_s), Rows{{u"0"_s}});
}

void BatchTest::markCountMustMatch_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");

    QTest::newRow("a value missing") << u"update a_fmsz set LF = ?, TP = ?"_s << QVariantList{u"1"_s};
    QTest::newRow("a value too many") << u"update a_fmsz set LF = ?"_s << QVariantList{u"1"_s, u"2"_s};
    QTest::newRow("values for a text without marks") << u"update a_fmsz set LF = 1"_s << QVariantList{u"1"_s};
}

// The tables are read as well, because a text refused for its count of values must not have
// changed anything.
void BatchTest::markCountMustMatch()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);

    Query query(&m_db->connection());
    QVERIFY(!execute(query, sql, params, false).isEmpty());
    // The round brackets protect the comma between the two values, which the macro would otherwise
    // take as the start of another argument.
    QCOMPARE(rows(m_db->connection(), u"select LF, TP from a_fmsz"_s), Rows({{u"0"_s, u"0"_s}}));
}

void BatchTest::newTextDiscardsTheOldResult()
{
    Query query(&m_db->connection());
    query.execute(u"select 姓名, 权限 from a_czyh"_s, {}, true);
    QCOMPARE(query.recordCount(), 1);
    // Matches no row on purpose: the query is still open and knows its new columns, but has no
    // record, and the old column can no longer be found.
    query.execute(u"select LF, TP from a_fmsz where LF = 42"_s, {}, true);
    QVERIFY(query.isOpen());
    QCOMPARE(query.recordCount(), 0);
    QVERIFY(query.eof());
    QCOMPARE(query.fieldIndex(u"姓名"_s), -1);
    QCOMPARE(query.fieldName(0), u"LF"_s);
    // A text run without opening leaves no result behind, so the empty one from before is closed
    // too.
    query.execute(u"update a_fmsz set LF = 1"_s, {}, false);
    QVERIFY(!query.isOpen());
    QVERIFY(query.eof());
}

void BatchTest::rowsAffected_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("expected");

    // Seeds: eight a_zcxx rows, three of them "销售..."
    QTest::newRow("an update of one row") << u"update a_zcxx set 内容 = 'x' where 项目 = '结算方式'"_s << false << 1;
    QTest::newRow("an update that matches no row")
        << u"update a_zcxx set 内容 = 'x' where 项目 = 'none'"_s << false << 0;
    QTest::newRow("an update of several rows")
        << u"update a_zcxx set 内容 = 'x' where 项目 like '销售%'"_s << false << 3;
    QTest::newRow("a change that matches nothing, then the list")
        << u"update a_zcxx set 内容 = 'x' where 项目 = 'none'; select 项目 from a_zcxx"_s << true << 0;
    // The list returns eight rows, but rows read are not counted, only the one changed.
    QTest::newRow("a change of one row, then the list")
        << u"update a_zcxx set 内容 = 'x' where 项目 = '结算方式'; select 项目 from a_zcxx"_s << true << 1;
    // One row inserted and three deleted make four.
    QTest::newRow("a batch sums its changes")
        << u"insert into a_zcxx(项目, 内容) values ('k', 'v'); delete from a_zcxx where 项目 like '销售%'"_s << false
        << 4;
    QTest::newRow("a statement after a change adds nothing")
        << u"update a_zcxx set 内容 = 'x' where 项目 = '结算方式'; create table t_rows(a int); select 1 as v"_s << true
        << 1;
    QTest::newRow("a text that only reads") << u"select 项目 from a_zcxx"_s << true << 0;
}

void BatchTest::rowsAffected()
{
    QFETCH(QString, sql);
    QFETCH(bool, open);
    QFETCH(int, expected);

    Query query(&m_db->connection());
    // A count left over from an earlier text never shows through.
    query.execute(u"update a_zcxx set 内容 = 'y'"_s, {}, false);
    // All eight seed rows change. Eight is none of the expected values 0, 1, 3 and 4, so a count
    // left standing would be noticed.
    QCOMPARE(query.numRowsAffected(), 8);
    query.execute(sql, {}, open);
    QCOMPARE(query.numRowsAffected(), expected);

    // The first statement does match rows, but the batch fails and is undone, so the count must be
    // zero.
    QVERIFY(!execute(query, u"update a_zcxx set 内容 = 'z'; update nosuch_table set a = 1"_s, {}, false).isEmpty());
    QCOMPARE(query.numRowsAffected(), 0);
}

// No widgets here, so an application object without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(BatchTest)
#include "BatchTest.moc"
