#include "granary/schema/Schema.h"

#include "granary/db/Dialect.h"
#include "granary/db/Log.h"
#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QDebug>

#include <iterator>

using namespace Qt::StringLiterals;

namespace granary::schema {

namespace {

// One change of the schema after the ten tables were first made. Each text
// is a batch for its engine, idempotent (IF NOT EXISTS, or a condition that
// sees the change already made), so a step that another PC ran a moment ago,
// or that a database got some other way, runs again harmlessly. Steps only
// add: indexes, keys, columns; they never drop data.
//
// To change the schema, append one entry here with the next number (never
// edit a step that has shipped: databases that ran it keep what it did).
// A step whose change depends on what the database holds (one statement per
// day table) names a routine that writes its batch instead of fixed texts.
struct UpgradeStep {
    int version;
    const char16_t *sqlite;
    const char16_t *pgsql;
    QString (*batch)(db::Connection &) = nullptr;
};

QStringList dayTables(db::Connection &connection)
{
    const QString sql =
        connection.engine() == db::Engine::SQLite
            ? u"select name from sqlite_master where type = 'table' and length(name) = 8"
              u" and name not glob '*[^0-9]*' order by name"_s
            : u"select c.relname as name from pg_catalog.pg_class c where c.relkind = 'r'"
              u" and c.relnamespace = current_schema()::regnamespace and c.relname ~ '^[0-9]{8}$' order by 1"_s;
    db::Query query(&connection);
    query.execute(sql, {}, true);
    QStringList names;
    for (; !query.eof(); query.next())
        names << query.text(u"name"_s);
    return names;
}

bool hasPictureKey(db::Connection &connection, const QString &table)
{
    // The key a new table is made with, or the index an earlier run added.
    const QString sql = connection.engine() == db::Engine::SQLite
                            ? u"select 1 from pragma_index_list(?) l where l.\"unique\" = 1 and"
                              u" (select group_concat(lower(i.name)) from pragma_index_info(l.name) i) = 'czms,sjid'"_s
                            : u"select 1 from pg_indexes where schemaname = current_schema() and tablename = ?"
                              u" and indexdef like 'CREATE UNIQUE INDEX % (czms, sjid)'"_s;
    db::Query query(&connection);
    query.execute(sql, {table}, true);
    return !query.eof();
}

bool hasDuplicatePictures(db::Connection &connection, const QString &table)
{
    db::Query query(&connection);
    query.execute(u"select 1 from \""_s + table
                      + u"\" where CZMS is not null and SJID is not null group by CZMS, SJID having count(*) > 1"_s,
                  {}, true);
    return !query.eof();
}

// Day picture tables made before they had the (CZMS, SJID) key get it as a
// unique index. A table that already holds two rows for one ticket keeps
// them and goes on without the key: which of them is the right picture is
// for a person to decide, and pictures are never thrown away here.
QString pictureKeyBatch(db::Connection &connection)
{
    const bool sqlite = connection.engine() == db::Engine::SQLite;
    QStringList statements;
    for (const QString &table : dayTables(connection)) {
        if (hasPictureKey(connection, table))
            continue;
        if (hasDuplicatePictures(connection, table)) {
            qCWarning(db::lcDb).noquote() << u"日图片表 %1 中同一票据有两行，未加唯一键"_s.arg(table);
            continue;
        }
        // The name is eight digits (dayTables), safe inside the quotes.
        const QString create =
            u"CREATE UNIQUE INDEX IF NOT EXISTS \"%1_czms_sjid\" ON \"%1\" (CZMS, SJID)"_s.arg(table);
        // On PostgreSQL a row written by another PC since the check above
        // leaves that one table as it is rather than stop the step.
        statements << (sqlite ? create
                              : u"DO $$ BEGIN "_s + create + u"; EXCEPTION WHEN unique_violation THEN NULL; END $$"_s);
    }
    return statements.join(u';');
}

constexpr UpgradeStep kSteps[] = {
    // The weighing lists (state and day), the issue day list (day), the
    // modification and revocation lists (state): searches, not scans.
    {1,
     u"CREATE INDEX IF NOT EXISTS b_slinfo_state_day ON b_slinfo (状态, 日期);"
     u"CREATE INDEX IF NOT EXISTS b_slinfo_day ON b_slinfo (日期)",
     u"CREATE INDEX IF NOT EXISTS b_slinfo_state_day ON b_slinfo (状态, 日期);"
     u"CREATE INDEX IF NOT EXISTS b_slinfo_day ON b_slinfo (日期)"},
    // PostgreSQL day picture tables made before they had their key: the
    // store of a picture finds its row by ID. A table whose IDs were written
    // twice by hand keeps going without the key rather than stop the step.
    {2, u"",
     u"DO $$ DECLARE t regclass; BEGIN"
     u" FOR t IN SELECT c.oid::regclass FROM pg_catalog.pg_class c"
     u"  WHERE c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace"
     u"  AND c.relname ~ '^[0-9]{8}$'"
     u"  AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'p')"
     u" LOOP"
     u"  BEGIN EXECUTE format('ALTER TABLE %s ADD PRIMARY KEY (id)', t);"
     u"  EXCEPTION WHEN unique_violation OR not_null_violation THEN NULL; END;"
     u" END LOOP; END $$"},
    // The money lists: a ticket's payment records (revocation), the open
    // records and a payer's day of them (write-off), a day's transfers of
    // one kind.
    {3,
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_ticket ON b_fkinfo (FKID);"
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_open_payer_day ON b_fkinfo (销账, 付款人, 付款日期);"
     u"CREATE INDEX IF NOT EXISTS d_fkinfo_kind_day ON d_fkinfo (标识, 日期)",
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_ticket ON b_fkinfo (FKID);"
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_open_payer_day ON b_fkinfo (销账, 付款人, 付款日期);"
     u"CREATE INDEX IF NOT EXISTS d_fkinfo_kind_day ON d_fkinfo (标识, 日期)"},
    // The money reconciliation reads the payments and the transfers of a
    // range of days, of every kind and state.
    {4,
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_day ON b_fkinfo (付款日期);"
     u"CREATE INDEX IF NOT EXISTS d_fkinfo_day ON d_fkinfo (日期)",
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_day ON b_fkinfo (付款日期);"
     u"CREATE INDEX IF NOT EXISTS d_fkinfo_day ON d_fkinfo (日期)"},
    // Day picture tables made before the (CZMS, SJID) key: one row per kind
    // and ticket when two PCs store one ticket's pictures at once.
    {5, u"", u"", pictureKeyBatch},
    // A sales ticket number is stored once, also when two PCs submit the
    // same proposed number in the same moment; the sales lists read a day's
    // tickets and the tickets of one status in a range of days. On
    // PostgreSQL, numbers that two PCs stored twice before stay as they are:
    // the key then guards only the tickets issued from now on.
    {6,
     u"CREATE UNIQUE INDEX IF NOT EXISTS c_slingo_number ON c_slingo (收购单号);"
     u"CREATE INDEX IF NOT EXISTS c_slingo_day ON c_slingo (销售日期);"
     u"CREATE INDEX IF NOT EXISTS c_slingo_state_day ON c_slingo (状态, 销售日期)",
     u"DO $$ BEGIN"
     u" CREATE UNIQUE INDEX IF NOT EXISTS c_slingo_number ON c_slingo (收购单号);"
     u" EXCEPTION WHEN unique_violation THEN"
     u"  EXECUTE format('CREATE UNIQUE INDEX c_slingo_number ON c_slingo (收购单号) WHERE ID > %s',"
     u"   (SELECT max(ID) FROM c_slingo));"
     u" END $$;"
     u"CREATE INDEX IF NOT EXISTS c_slingo_day ON c_slingo (销售日期);"
     u"CREATE INDEX IF NOT EXISTS c_slingo_state_day ON c_slingo (状态, 销售日期)"},
    // The lists of one status over every day (pay desk, modification, both
    // weighing revocations) in ID order: with the planner's statistics of a
    // long history, (状态, 日期) leaves a sort of the status's rows, and
    // SQLite reads the whole table in ID order instead. A ticket's newest
    // payment record (the payment revocation): without statistics
    // PostgreSQL looks for max(ID) by walking the records' key backwards
    // from the newest, past every later payment.
    {7,
     u"CREATE INDEX IF NOT EXISTS b_slinfo_state_id ON b_slinfo (状态, ID);"
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_ticket_id ON b_fkinfo (FKID, ID)",
     u"CREATE INDEX IF NOT EXISTS b_slinfo_state_id ON b_slinfo (状态, ID);"
     u"CREATE INDEX IF NOT EXISTS b_fkinfo_ticket_id ON b_fkinfo (FKID, ID)"},
};

constexpr int kVersionCount = int(std::size(kSteps));

// Two PCs starting at once must not both run a step half way: the second
// waits for the first's transaction and then finds the step's work done.
constexpr auto kPgUpgradeLock = u"select pg_advisory_xact_lock(726354019)";

QString versionTableSql(db::Engine engine)
{
    if (engine == db::Engine::SQLite)
        return u"CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL) STRICT"_s;
    return u"CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)"_s;
}

void runStep(db::Connection &connection, const UpgradeStep &step)
{
    const bool sqlite = connection.engine() == db::Engine::SQLite;
    QString batch;
    if (!sqlite)
        batch += QString::fromUtf16(kPgUpgradeLock) + u';';
    batch += versionTableSql(connection.engine()) + u';';
    const QString change = step.batch ? step.batch(connection) : QString::fromUtf16(sqlite ? step.sqlite : step.pgsql);
    if (!change.isEmpty()) // a step for the other engine only
        batch += change + u';';
    batch += u"delete from schema_version;insert into schema_version (version) values (?)"_s;
    db::Query query(&connection);
    query.execute(batch, {step.version}, false); // one transaction: the step and its version
}

} // namespace

int currentVersion()
{
    return kVersionCount;
}

int databaseVersion(db::Connection &connection)
{
    db::Query query(&connection);
    query.execute(db::dialect::tableExistsSql(connection.engine()), {u"schema_version"_s}, true);
    if (query.eof())
        return 0; // made before versions were kept
    query.execute(u"select max(version) as version from schema_version"_s, {}, true);
    return query.eof() ? 0 : query.asInteger(u"version"_s);
}

int upgrade(db::Connection &connection)
{
    return upgradeTo(connection, currentVersion());
}

int upgradeTo(db::Connection &connection, int version)
{
    int ran = 0;
    const int from = databaseVersion(connection);
    for (const UpgradeStep &step : kSteps) {
        if (step.version <= from || step.version > version)
            continue;
        runStep(connection, step);
        ++ran;
    }
    return ran;
}

} // namespace granary::schema
