/*
 * Turns the command line into a checked SetupOptions or throws UsageError. parseOptions declares
 * the options, parses them, checks which of them fit the engine and each other, and copies the
 * values; the rules for --upgrade come last. One helper limits names to plain identifiers, the
 * other refuses an option that does not fit the engine or mode. Password files are only names at
 * this stage: none is opened here, so an unreadable one shows up later, when the setup runs.
 */
#include "SetupOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace granary::setup {
namespace {

// Database names are put into CREATE DATABASE and file names, so only plain
// identifiers are accepted (room is left for the temporary suffix).
bool isPlainName(const QString &name)
{
    // One leading letter or underscore and up to 39 further characters make the limit of 40.
    // "depot_2" passes, while "2depot", "my-db" and an empty name fail.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,39}$"));
    return pattern.match(name).hasMatch();
}

// isSet() is true only for an option that was typed, so a default such as that of --role never
// causes a refusal. The default joint yields "--server cannot be used with --engine sqlite"; with
// the joint "with" the text becomes "--force cannot be used with --upgrade".
void refuseFor(const QCommandLineParser &parser, const QCommandLineOption &option, const QString &other,
               const QString &joint = QStringLiteral("with --engine"))
{
    if (parser.isSet(option))
        throw UsageError(QStringLiteral("--%1 cannot be used %2 %3").arg(option.names().constFirst(), joint, other));
}

} // namespace

SetupOptions parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the database of the grain depot system with its tables and initial rows, and writes the "
        "connection into section DLINFO of a_info.ini in the program folder.\n"
        "An existing database is left alone unless --force is given; --upgrade brings it to the current schema "
        "version instead, keeping its data."));
    // Kept in a variable because parse() only records --help; acting on it is left to the check
    // further down.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption engine(QStringLiteral("engine"),
                                    QStringLiteral("Database engine: sqlite or pgsql (default sqlite)."),
                                    QStringLiteral("sqlite|pgsql"), QStringLiteral("sqlite"));
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("SQLite: the folder of the database file (default: the program folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("PostgreSQL: the server address."),
                                    QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("PostgreSQL: the administrator account that creates the database and "
                                                 "its role (it is not written to a_info.ini)."),
                                  QStringLiteral("U"));
    // The value is always copied from the parser, so for a parsed command line this default
    // decides, not the initialiser in SetupOptions. The two should be changed together; the same
    // goes for --database.
    const QCommandLineOption role(QStringLiteral("role"),
                                  QStringLiteral("PostgreSQL: the login role the programs connect as, created without "
                                                 "superuser, database or role creation rights and owning only the "
                                                 "database (default tavk_korb)."),
                                  QStringLiteral("NAME"), QStringLiteral("tavk_korb"));
    const QCommandLineOption rolePasswordFile(
        QStringLiteral("role-password-file"),
        QStringLiteral("PostgreSQL: read the role's password from the first line of F (\"-\": standard input). "
                       "Without it a password is generated and shown once."),
        QStringLiteral("F"));
    const QCommandLineOption existingRole(QStringLiteral("existing-role"),
                                          QStringLiteral("PostgreSQL: take the role that already exists (its password "
                                                         "from --role-password-file) instead of creating it."));
    const QCommandLineOption passwordFile(
        QStringLiteral("password-file"),
        QStringLiteral("PostgreSQL: read the database password from the first line of F "
                       "(\"-\": standard input). Without it the password is asked for."),
        QStringLiteral("F"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The database name (default TAVK_KORB)."), QStringLiteral("NAME"),
                                      QStringLiteral("TAVK_KORB"));
    const QCommandLineOption organisation(QStringLiteral("organisation"),
                                          QStringLiteral("The organisation's name shown in the status bar."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption adminPasswordFile(
        QStringLiteral("admin-password-file"),
        QStringLiteral("Read the initial password of operator admin from the first line of F (\"-\": standard input). "
                       "Without it (and without --admin-password) a password is generated and shown once."),
        QStringLiteral("F"));
    const QCommandLineOption adminPassword(QStringLiteral("admin-password"),
                                           QStringLiteral("The initial password of operator admin (visible to other "
                                                          "users of this computer; prefer --admin-password-file)."),
                                           QStringLiteral("P"));
    const QCommandLineOption programFolder(
        QStringLiteral("program-folder"),
        QStringLiteral("Where a_info.ini is written (default: the folder of this program)."), QStringLiteral("DIR"));
    // Without a value name --force, --upgrade and --existing-role are plain switches, read with
    // isSet().
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing database."));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("Bring an existing database to the current schema version (new "
                                                    "indexes and keys); its rows and a_info.ini stay as they are."));
    // An option missing from this list would be refused by parse() as unknown. The help shows them
    // in this order.
    parser.addOptions({engine, folder, server, user, passwordFile, role, rolePasswordFile, existingRole, database,
                       organisation, adminPasswordFile, adminPassword, programFolder, force, upgrade});

    // parse() hands an error back, where process() would print it and end the program itself, past
    // the exit codes of main().
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
    // Comes before the consistency checks, so "--engine pgsql --help" prints the help instead of
    // asking for a server. showHelp() ends the process and does not return.
    if (parser.isSet(help))
        parser.showHelp(0);
    // Catches a value that was not quoted: in "--organisation North Depot" the word Depot is left
    // over and stops the run.
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst()));

    SetupOptions options;
    const QString engineName = parser.value(engine);
    // The comparison is exact, so "SQLite" in capitals ends up as an unknown engine.
    if (engineName == u"sqlite") {
        options.engine = db::Engine::SQLite;
        // These options describe a server, its accounts and its roles, which a SQLite file does
        // not have.
        refuseFor(parser, server, engineName);
        refuseFor(parser, user, engineName);
        refuseFor(parser, passwordFile, engineName);
        refuseFor(parser, role, engineName);
        refuseFor(parser, rolePasswordFile, engineName);
        refuseFor(parser, existingRole, engineName);
    } else if (engineName == u"pgsql") {
        options.engine = db::Engine::PostgreSQL;
        refuseFor(parser, folder, engineName);
        // A server of blanks alone counts as missing. The value is trimmed in the same way when it
        // is stored.
        if (parser.value(server).trimmed().isEmpty())
            throw UsageError(QStringLiteral("--engine pgsql needs --server HOST[:PORT]"));
        if (parser.value(user).isEmpty())
            throw UsageError(QStringLiteral("--engine pgsql needs --user"));
    } else {
        throw UsageError(QStringLiteral("Unknown engine \"%1\": use sqlite or pgsql").arg(engineName));
    }
    if (parser.isSet(adminPasswordFile) && parser.isSet(adminPassword))
        throw UsageError(QStringLiteral("Give either --admin-password-file or --admin-password, not both"));
    // Each password is the first line of its source, so two of them cannot share standard input.
    // "-" for both --password-file and --role-password-file counts 2 and is refused; one "-"
    // beside an ordinary file counts 1 and passes.
    int fromStandardInput = 0;
    for (const QCommandLineOption *file : {&passwordFile, &adminPasswordFile, &rolePasswordFile})
        fromStandardInput += parser.value(*file) == u"-" ? 1 : 0;
    if (fromStandardInput > 1)
        throw UsageError(QStringLiteral("Only one password can be read from standard input"));

    // An option that was not given yields its default or an empty text, and the fields of
    // SetupOptions use empty text for "not given".
    options.folder = parser.value(folder);
    options.server = parser.value(server).trimmed();
    options.user = parser.value(user);
    options.passwordFile = parser.value(passwordFile);
    options.database = parser.value(database);
    if (!isPlainName(options.database))
        throw UsageError(QStringLiteral("The database name \"%1\" is not a plain name (letters, digits and _, "
                                        "at most 40 characters)")
                             .arg(options.database));
    options.role = parser.value(role);
    // Runs for SQLite too, where --role was refused above and the default name passes.
    if (!isPlainName(options.role))
        throw UsageError(QStringLiteral("The role name \"%1\" is not a plain name (letters, digits and _, "
                                        "at most 40 characters)")
                             .arg(options.role));
    // If both were the same account, the programs would connect with the administrator's rights.
    if (options.engine == db::Engine::PostgreSQL && options.role == options.user)
        throw UsageError(
            QStringLiteral("--role must name an account of its own, not the administrator %1").arg(options.user));
    options.rolePasswordFile = parser.value(rolePasswordFile);
    options.existingRole = parser.isSet(existingRole);
    // Without the file rolePassword() would generate a password, which is not the one the existing
    // role already has.
    if (options.existingRole && options.rolePasswordFile.isEmpty())
        throw UsageError(QStringLiteral("--existing-role needs --role-password-file"));
    options.organisation = parser.value(organisation);
    options.adminPasswordFile = parser.value(adminPasswordFile);
    // Stays without a value unless the option was typed. The setup can thus tell an empty
    // password, which it refuses, from none at all, for which it generates one.
    if (parser.isSet(adminPassword))
        options.adminPassword = parser.value(adminPassword);
    options.programFolder = parser.value(programFolder);
    options.force = parser.isSet(force);
    options.upgrade = parser.isSet(upgrade);
    // --folder, --server, --user, --password-file and --database stay allowed, since they say
    // which database to upgrade and how to reach it.
    if (options.upgrade) {
        // An upgrade makes no operator and writes no settings.
        for (const QCommandLineOption *creating :
             {&force, &organisation, &adminPasswordFile, &adminPassword, &role, &rolePasswordFile, &existingRole})
            refuseFor(parser, *creating, QStringLiteral("--upgrade"), QStringLiteral("with"));
    }
    return options;
}

} // namespace granary::setup
