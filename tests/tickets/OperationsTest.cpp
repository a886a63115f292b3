// Every operation that moves a ticket, a payment or a transfer on applies to
// a row in the status it starts from, leaves a row in any other status as it
// is and says so, and runs the screen's list after the change in the same
// batch, so the list shows the row as the change left it.

#include "TestDatabase.h"

#include "granary/db/Query.h"
#include "granary/modkit/Payments.h"
#include "granary/modkit/PurchaseTickets.h"
#include "granary/modkit/SalesTickets.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/modkit/Transfers.h"

#include <QDate>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::tickets;

namespace {

// The enumerator's value is the index into the names in TableName(), so a reordering here has to
// be made there as well.
enum class Table { Purchase, Sales, Transfer };

// The row an operation acts on, as the list showed it.
struct Listed {
    // A reference, so the query has to outlive the call; the test builds this struct in place as
    // an argument.
    db::Query &query;
    RowKey key;
    PaymentKey newestRecord; // the purchase ticket's payment record, if any
};

// One scenario: table, status and paymentRecord tell AddRow() what to insert, operation acts on
// that row, and the remaining fields say what must come back. The cases fill it by position, so a
// field inserted in the middle shifts every initialiser after it.
struct OperationCase {
    const char *name;
    Table table;
    QString status;     // the row's status before (a transfer's kind); empty: no row, the key names a gone one
    bool paymentRecord; // the purchase ticket has an open payment record of 80 by chen today
    // Takes the list's select in every case so that one signature fits; the two edits and the
    // write-off ignore it and have runsList false.
    std::function<Outcome(const Listed &, const ThenSelect &)> operation;
    Outcome outcome;
    // Pasted into a select as it stands, so it may hold subqueries on the payment table as well as
    // plain columns.
    QString columnsAfter;        // read back from the row by its key
    QList<QStringList> rowAfter; // empty: no row left
    bool runsList;               // the operation takes the list's select
};

// Shared by the inserted rows and the payments. The write-off case asks for the current date, so
// the payment record has to carry the same day to be found.
QString Today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// Number, name and price differ from the row AddRow() inserts ('1219-001', '张三', 1.25), so an edit
// that went through shows in each compared column.
const PurchaseTicketData kNewData{u"1219-009"_s, u"李四"_s, {}, {}, {}, {}, u"小麦"_s, {}, {}, {}, {}, {}, u"1.5"_s};

// The table is built on the first call and kept, so the reference a test takes to one of its cases
// stays valid. The lambdas adapt functions with different parameters to the one signature of
// OperationCase.
const QList<OperationCase> &cases()
{
    using S = QList<QStringList>;
    const auto editTicket = [](const Listed &l, const ThenSelect &) {
        return EditIssuedTicket(l.query, l.key, kNewData);
    };
    const auto deleteTicket = [](const Listed &l, const ThenSelect &t) {
        return DeleteIssuedTicket(l.query, l.key, t);
    };
    // 1800 differs from both starting weights, so the result shows which column was written: the
    // gross turns 1500/1000 into 1800/1000, the tare turns it into 1500/1800.
    const auto weigh = [](PurchaseWeighing w) {
        return
            [w](const Listed &l, const ThenSelect &t) { return WeighPurchaseTicket(l.query, l.key, w, u"1800"_s, t); };
    };
    // A revoked weighing sets just its own weight to 0: the gross leaves 0/1000, the tare 1500/0.
    const auto revokeWeighing = [](PurchaseWeighing w) {
        return [w](const Listed &l, const ThenSelect &t) { return RevokeWeighing(l.query, l.key, w, t); };
    };
    // 625 differs from the 80 of an existing payment, so a second payment on a paid ticket would
    // show in the amount as well as in the record count.
    const auto pay = [](const Listed &l, const ThenSelect &t) {
        return StorePayment(l.query, {l.key, u"625"_s, u"甲"_s, Today(), u"现金"_s}, t);
    };
    // Sets how far the listed payment lies behind the ticket's real one. With 0 the list is up to
    // date. With 1 and a real record of ID 5, the list names record 4, as if that payment had been
    // revoked and a new one stored since the list was read.
    const auto revokePayment = [](qint64 newer) {
        return [newer](const Listed &l, const ThenSelect &t) {
            const PaymentKey listed =
                l.newestRecord.isNull() ? PaymentKey() : PaymentKey(l.newestRecord.text().toLongLong() - newer);
            return RevokePayment(l.query, l.key, listed, t);
        };
    };
    // WriteOffPayerDay() reports a count and a sum, not an Outcome, so they are translated here:
    // one ticket and 80 is Applied, no ticket and a zero sum is ChangedElsewhere. The payer and
    // the amount have to match the payment record AddRow() inserts.
    const auto writeOff = [](const Listed &l, const ThenSelect &) {
        const WriteOff done = WriteOffPayerDay(l.query, u"chen"_s, QDate::currentDate());
        if (done.tickets == 1 && done.amount == *Decimal::fromText(u"80"_s))
            return Outcome::Applied;
        // Any other count or amount is neither, and fails the comparison.
        return done.tickets == 0 && done.amount == Decimal() ? Outcome::ChangedElsewhere : Outcome::Gone;
    };
    const auto weighSale = [](SalesWeighing w) {
        return [w](const Listed &l, const ThenSelect &t) { return WeighSalesTicket(l.query, l.key, w, u"3000"_s, t); };
    };
    // The expected figures follow from these: 3000 - 1000 gives the net weight 2000, and the total
    // 6000 is that net times 2 times the price 1.5.
    const auto enterSale = [](const Listed &l, const ThenSelect &t) {
        return EnterSalesData(l.query, l.key, {u"3000"_s, u"1000"_s, u"1.5"_s}, t);
    };
    // The first pair lands in 本地毛重 and 本地皮重. With a net of 2000 and the price 2, the expected
    // total is 2000 times 2 times 2, which is 8000.
    const auto editSale = [](const Listed &l, const ThenSelect &) {
        return EditSalesData(l.query, l.key, {u"3100"_s, u"1100"_s, u"3000"_s, u"1000"_s, u"2"_s});
    };
    // The kind is fixed to 发款, so a key that belongs to a 缴款 row must not delete it.
    const auto deleteTransfer = [](const Listed &l, const ThenSelect &t) {
        return DeleteTransfer(l.query, l.key, u"发款"_s, t);
    };

    // Both weights and the paid amount are read back along with the status, so a change to the
    // wrong column fails the comparison too.
    const QString purchaseState = u"状态,毛重,皮重,实付金额"_s;
    // The subquery counts the ticket's payment records: paying has to bring it from 0 to 1 and
    // revoking from 1 to 0, in step with the status and the amount.
    const QString payState = u"状态,实付金额,(select count(*) from b_fkinfo where FKID=b_slinfo.ID) 记录"_s;
    const QString salesState = u"状态,本地毛重,本地皮重,客户净重,总价"_s;
    // The purchase cases take the gross from an issued ticket and the tare from a gross weighed
    // one. A sales ticket also takes its gross after its tare: from kIssued it goes to kGross,
    // from kTare straight to kSettled. For a row that no longer exists, editing an issued purchase
    // ticket answers Gone, while the sales edit and the transfer deletion answer ChangedElsewhere.
    static const QList<OperationCase> table{
        {"edit an issued ticket", Table::Purchase, status::kIssued, false, editTicket, Outcome::Applied,
         u"收购单号,姓名,单价"_s, S{{u"1219-009"_s, u"李四"_s, u"1.5"_s}}, false},
        {"edit a ticket weighed elsewhere", Table::Purchase, status::kGross, false, editTicket,
         Outcome::ChangedElsewhere, u"收购单号,姓名,单价"_s, S{{u"1219-001"_s, u"张三"_s, u"1.25"_s}}, false},
        {"edit a ticket deleted elsewhere",
         Table::Purchase,
         {},
         false,
         editTicket,
         Outcome::Gone,
         u"姓名"_s,
         {},
         false},
        {"delete an issued ticket",
         Table::Purchase,
         status::kIssued,
         false,
         deleteTicket,
         Outcome::Applied,
         u"状态"_s,
         {},
         true},
        {"delete a ticket weighed elsewhere", Table::Purchase, status::kGross, false, deleteTicket,
         Outcome::ChangedElsewhere, u"状态"_s, S{{status::kGross}}, true},
        {"weigh the gross of an issued ticket", Table::Purchase, status::kIssued, false, weigh(PurchaseWeighing::Gross),
         Outcome::Applied, purchaseState, S{{status::kGross, u"1800"_s, u"1000"_s, u"0"_s}}, true},
        {"weigh the gross of a ticket weighed elsewhere", Table::Purchase, status::kGross, false,
         weigh(PurchaseWeighing::Gross), Outcome::ChangedElsewhere, purchaseState,
         S{{status::kGross, u"1500"_s, u"1000"_s, u"0"_s}}, true},
        {"weigh the tare of a gross weighed ticket", Table::Purchase, status::kGross, false,
         weigh(PurchaseWeighing::Tare), Outcome::Applied, purchaseState,
         S{{status::kTare, u"1500"_s, u"1800"_s, u"0"_s}}, true},
        {"weigh the tare of a ticket revoked elsewhere", Table::Purchase, status::kIssued, false,
         weigh(PurchaseWeighing::Tare), Outcome::ChangedElsewhere, purchaseState,
         S{{status::kIssued, u"1500"_s, u"1000"_s, u"0"_s}}, true},
        {"revoke a gross weighing", Table::Purchase, status::kGross, false, revokeWeighing(PurchaseWeighing::Gross),
         Outcome::Applied, purchaseState, S{{status::kIssued, u"0"_s, u"1000"_s, u"0"_s}}, true},
        {"revoke a gross weighing of a ticket weighed on", Table::Purchase, status::kTare, false,
         revokeWeighing(PurchaseWeighing::Gross), Outcome::ChangedElsewhere, purchaseState,
         S{{status::kTare, u"1500"_s, u"1000"_s, u"0"_s}}, true},
        {"revoke a tare weighing", Table::Purchase, status::kTare, false, revokeWeighing(PurchaseWeighing::Tare),
         Outcome::Applied, purchaseState, S{{status::kGross, u"1500"_s, u"0"_s, u"0"_s}}, true},
        {"revoke a tare weighing of a ticket paid elsewhere", Table::Purchase, status::kPaid, true,
         revokeWeighing(PurchaseWeighing::Tare), Outcome::ChangedElsewhere, purchaseState,
         S{{status::kPaid, u"1500"_s, u"1000"_s, u"80"_s}}, true},
        {"pay a weighed ticket", Table::Purchase, status::kTare, false, pay, Outcome::Applied, payState,
         S{{status::kPaid, u"625"_s, u"1"_s}}, true},
        {"pay a ticket paid elsewhere", Table::Purchase, status::kPaid, true, pay, Outcome::ChangedElsewhere, payState,
         S{{status::kPaid, u"80"_s, u"1"_s}}, true},
        {"revoke a payment", Table::Purchase, status::kPaid, true, revokePayment(0), Outcome::Applied, payState,
         S{{status::kTare, u"0"_s, u"0"_s}}, true},
        {"revoke a payment revoked and paid again elsewhere", Table::Purchase, status::kPaid, true, revokePayment(1),
         Outcome::ChangedElsewhere, payState, S{{status::kPaid, u"80"_s, u"1"_s}}, true},
        {"revoke a payment written off elsewhere", Table::Purchase, status::kWrittenOff, true, revokePayment(0),
         Outcome::ChangedElsewhere, payState, S{{status::kWrittenOff, u"80"_s, u"1"_s}}, true},
        {"write off a paid ticket's day", Table::Purchase, status::kPaid, true, writeOff, Outcome::Applied,
         u"状态,(select 销账 from b_fkinfo where FKID=b_slinfo.ID) 销账"_s,
         S{{status::kWrittenOff, status::kWrittenOff}}, false},
        {"write off a day whose ticket was revoked elsewhere", Table::Purchase, status::kTare, true, writeOff,
         Outcome::ChangedElsewhere, u"状态,(select 销账 from b_fkinfo where FKID=b_slinfo.ID) 销账"_s,
         S{{status::kTare, u"未销账"_s}}, false},

        {"weigh the gross of an issued sales ticket", Table::Sales, status::kIssued, false,
         weighSale(SalesWeighing::Gross), Outcome::Applied, salesState,
         S{{status::kGross, u"3000"_s, u"0"_s, u""_s, u""_s}}, true},
        {"weigh the gross of a sales ticket weighed tare", Table::Sales, status::kTare, false,
         weighSale(SalesWeighing::Gross), Outcome::Applied, salesState,
         S{{status::kSettled, u"3000"_s, u"0"_s, u""_s, u""_s}}, true},
        {"weigh the gross of a sales ticket weighed gross elsewhere", Table::Sales, status::kGross, false,
         weighSale(SalesWeighing::Gross), Outcome::ChangedElsewhere, salesState,
         S{{status::kGross, u"0"_s, u"0"_s, u""_s, u""_s}}, true},
        {"weigh the tare of a sales ticket weighed gross", Table::Sales, status::kGross, false,
         weighSale(SalesWeighing::Tare), Outcome::Applied, salesState,
         S{{status::kSettled, u"0"_s, u"3000"_s, u""_s, u""_s}}, true},
        {"weigh the tare of a settled sales ticket", Table::Sales, status::kSettled, false,
         weighSale(SalesWeighing::Tare), Outcome::ChangedElsewhere, salesState,
         S{{status::kSettled, u"0"_s, u"0"_s, u""_s, u""_s}}, true},
        {"enter the data of a settled sales ticket", Table::Sales, status::kSettled, false, enterSale, Outcome::Applied,
         salesState, S{{status::kTallied, u"0"_s, u"0"_s, u"2000"_s, u"6000"_s}}, true},
        {"enter the data of a sales ticket tallied elsewhere", Table::Sales, status::kTallied, false, enterSale,
         Outcome::ChangedElsewhere, salesState, S{{status::kTallied, u"0"_s, u"0"_s, u""_s, u""_s}}, true},
        {"edit the data of a tallied sales ticket", Table::Sales, status::kTallied, false, editSale, Outcome::Applied,
         salesState, S{{status::kTallied, u"3100"_s, u"1100"_s, u"2000"_s, u"8000"_s}}, false},
        {"edit the data of a sales ticket deleted elsewhere",
         Table::Sales,
         {},
         false,
         editSale,
         Outcome::ChangedElsewhere,
         salesState,
         {},
         false},

        {"delete a pay-out", Table::Transfer, u"发款"_s, false, deleteTransfer, Outcome::Applied, u"标识"_s, {}, true},
        {"delete a hand-in by a key from a pay-out list", Table::Transfer, u"缴款"_s, false, deleteTransfer,
         Outcome::ChangedElsewhere, u"标识"_s, S{{u"缴款"_s}}, true},
        {"delete a pay-out deleted elsewhere",
         Table::Transfer,
         {},
         false,
         deleteTransfer,
         Outcome::ChangedElsewhere,
         u"标识"_s,
         {},
         true},
    };
    return table;
}

// The name is joined into the SQL text, since a bound parameter can stand for a value but not for
// a table.
QString TableName(Table table)
{
    static const QString names[] = {u"b_slinfo"_s, u"c_slingo"_s, u"d_fkinfo"_s}; // in the order of Table
    return names[int(table)];
}

// Adds the row the case starts from and returns its key (a gone row: the
// key it had).
RowKey AddRow(db::Query &query, const OperationCase &c)
{
    // A gone row has to exist first to get a key, so it starts as an issued one and is deleted at
    // the end.
    const QString status = c.status.isEmpty() ? status::kIssued : c.status;
    switch (c.table) {
    case Table::Purchase:
        // Both weights are filled in whatever the status, so that a weighing that overwrites one
        // and a revocation that clears one are equally visible. The paid amount is 80 exactly when
        // a payment record follows, which keeps the ticket and its record in agreement.
        RunSql(query,
               u"insert into b_slinfo(收购单号,姓名,单价,日期,状态,毛重,皮重,实付金额) "
               u"values ('1219-001','张三',1.25,?,?,1500,1000,?)"_s,
               {Today(), status, c.paymentRecord ? 80 : 0});
        break;
    case Table::Sales:
        RunSql(query,
               u"insert into c_slingo(收购单号,客户名称,单价,销售日期,状态,本地毛重,本地皮重) "
               u"values ('1219-001','客户',1.5,?,?,0,0)"_s,
               {QString(Today() + u" 08:00:00"_s), status});
        break;
    // A transfer has no status; the case's text goes into 标识, its kind.
    case Table::Transfer:
        RunSql(query, u"insert into d_fkinfo(发款人,收款人,金额,日期,标识) values ('甲','乙',100,?,?)"_s,
               {QString(Today() + u" 08:00:00"_s), status});
        break;
    }
    // The highest ID is that of the row just inserted. It is read before the payment record is
    // added, which needs it as FKID, and before a gone row is deleted.
    RunSql(query, u"select max(ID) as id from "_s + TableName(c.table), {}, true);
    const RowKey key = RowKey::fromText(query.text(u"id"_s));
    // The record is written off only when the ticket is. For the ticket in kTare it stays open,
    // which gives the write-off an open record whose ticket is no longer paid.
    if (c.paymentRecord)
        RunSql(query, u"insert into b_fkinfo(付款金额,付款人,付款日期,销账,备注,FKID) values (80,'chen',?,?,'',?)"_s,
               {Today(), c.status == status::kWrittenOff ? status::kWrittenOff : u"未销账"_s, key.param()});
    // Comes last: the key stays as it was but now matches no row.
    if (c.status.isEmpty())
        RunSql(query, u"delete from "_s + TableName(c.table) + u" where ID=?"_s, {key.param()});
    return key;
}

} // namespace

class OperationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appliesOnlyFromTheListedStatus_data()
    {
        // Carries the index instead of the case itself, because a test column needs a type known
        // to Qt's meta-type system and the case struct is not registered there.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::addRow("%s", cases()[i].name) << i;
    }

    void appliesOnlyFromTheListedStatus()
    {
        QFETCH(int, index);
        const OperationCase &c = cases()[index];
        // A database of its own for each case, so no row or ID is left over from the one before.
        test::TestDatabase database;
        db::Query query(&database.connection());
        const RowKey key = AddRow(query, c);
        // Stays null for cases without a payment record; revokePayment checks for that before it
        // does arithmetic on the ID.
        PaymentKey record;
        if (c.paymentRecord) {
            RunSql(query, u"select max(ID) as id from b_fkinfo"_s, {}, true);
            record = PaymentKey::fromText(query.text(u"id"_s));
        }

        // One select serves twice: handed to the operation as the screen's list, and run again on
        // its own afterwards.
        const QString after = u"select "_s + c.columnsAfter + u" from "_s + TableName(c.table) + u" where ID=?"_s;
        QCOMPARE(c.operation({query, key, record}, {after, {key.param()}}), c.outcome);
        // The list read in the same batch sees the row as the change left it.
        if (c.runsList)
            QCOMPARE(test::heldRows(query), c.rowAfter);
        // A separate read through the connection, so the stored row is checked even when the
        // operation ran no list. For a deleted or gone row both sides are empty.
        QCOMPARE(test::rows(database.connection(), after, {key.param()}), c.rowAfter);
    }

    // Without a key (the blank row of an empty list) nothing changes and the
    // list is still read.
    void noTicketChangesNothing()
    {
        test::TestDatabase database;
        db::Query query(&database.connection());
        // A ticket that could be deleted or edited is present, so an operation that took the empty
        // key for a match would show.
        RunSql(query, u"insert into b_slinfo(收购单号,日期,状态) values ('1219-001',?,?)"_s,
               {Today(), status::kIssued});
        // No where clause, so the count of 1 shows both that the list was read and that the ticket
        // is still there.
        const ThenSelect list{u"select 状态 from b_slinfo"_s};
        QCOMPARE(DeleteIssuedTicket(query, {}, list), Outcome::NoTicket);
        QCOMPARE(query.recordCount(), 1);
        QCOMPARE(RevokeWeighing(query, {}, PurchaseWeighing::Gross, list), Outcome::NoTicket);
        QCOMPARE(query.recordCount(), 1);
        // This one takes no list, so nothing is asked of the query; the read that follows confirms
        // that the ticket is still issued.
        QCOMPARE(EditIssuedTicket(query, {}, kNewData), Outcome::NoTicket);
        QCOMPARE(test::rows(database.connection(), u"select 状态 from b_slinfo"_s),
                 QList<QStringList>{{status::kIssued}});
    }

    // What a screen adds is there, and the list read after it shows it.
    void issuesAndAdds()
    {
        test::TestDatabase database;
        db::Query query(&database.connection());
        // The list filters by day, so the new ticket appears only if the date argument was stored
        // with it.
        QCOMPARE(IssuePurchaseTicket(query, kNewData, Today(),
                                     {u"select 收购单号,状态,单价 from b_slinfo where 日期=?"_s, {Today()}}),
                 Outcome::Applied);
        QCOMPARE(test::heldRows(query), (QList<QStringList>{{u"1219-009"_s, status::kIssued, u"1.5"_s}}));

        const QString saleTime = Today() + u" 09:30:00"_s;
        QCOMPARE(IssueSalesTicket(
                     query, {u"1219-001"_s, u"客户"_s, u"货车"_s, u"川A1"_s, u"小麦"_s, u"一等"_s, u""_s, saleTime},
                     {u"select 收购单号,状态,单价 from c_slingo"_s}),
                 Outcome::Applied);
        // The price column reads as empty because nothing passed at issue sets one.
        QCOMPARE(test::heldRows(query), (QList<QStringList>{{u"1219-001"_s, status::kIssued, u""_s}}));

        // A negative amount is accepted and has to come back with its sign and its decimal.
        QCOMPARE(AddTransfer(query, {u"甲"_s, u"乙"_s, u"-12.5"_s, saleTime, u"发款"_s},
                             {u"select 发款人,收款人,金额,标识 from d_fkinfo"_s}),
                 Outcome::Applied);
        QCOMPARE(test::heldRows(query), (QList<QStringList>{{u"甲"_s, u"乙"_s, u"-12.5"_s, u"发款"_s}}));
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(OperationsTest)
#include "OperationsTest.moc"
