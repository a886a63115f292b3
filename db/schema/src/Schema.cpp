#include "granary/schema/Schema.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace granary::schema {

namespace {

QString resourceText(const QString &name)
{
    QFile file(u":/granary/schema/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(u"the built-in resource "_s + name + u" is missing"_s);
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void runBatch(db::Connection &connection, const QString &sql, const QVariantList &params = {})
{
    db::Query query(&connection);
    query.execute(sql, params, false); // a batch: one transaction
}

} // namespace

void createTables(db::Connection &connection)
{
    createTablesAtVersion(connection, currentVersion());
}

void createTablesAtVersion(db::Connection &connection, int version)
{
    // The tables as first made; every later change is an upgrade step, so a
    // new database and an upgraded one end up the same.
    const bool sqlite = connection.engine() == db::Engine::SQLite;
    runBatch(connection, resourceText(sqlite ? u"sqlite.sql"_s : u"pgsql.sql"_s));
    upgradeTo(connection, version);
}

void insertSeeds(db::Connection &connection, const SeedOptions &options)
{
    runBatch(connection, resourceText(u"seeds.sql"_s),
             {options.adminPasswordHash, options.adminPermissions, options.organisation});
}

QStringList permissionKeys()
{
    QString text = resourceText(u"a_qxxx.dt"_s);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QStringList keys = text.split(u'\n');
    if (!keys.isEmpty() && keys.last().isEmpty())
        keys.removeLast(); // the line break at the very end gives no key
    return keys;
}

} // namespace granary::schema
