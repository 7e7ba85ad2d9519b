/*
 * Gives each test program throwaway databases copied from a template and drops them when the
 * program exits. freshDatabase makes the copy, records its name and returns the connection string
 * the other functions take; conninfo does this once and shares the result. Work beyond the
 * ordinary login's rights goes through superuser connections, one of which is kept for each
 * connection string. The cluster, template and logins come from environment variables, which must
 * be set before the first database is asked for.
 */
#include "testdb.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"

#include <libpq-fe.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUuid>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <ctime>

namespace korvo::test {

namespace {
// Built at its first use, which freshDatabase makes just before it registers dropAll. Exit runs in
// reverse order, so dropAll still finds the list alive.
QStringList& created()
{
    static QStringList dbs;
    return dbs;
}

// Names only the database; libpq takes host, port and user from its own environment variables.
QString serverInfo(const QString& db)
{
    if (qEnvironmentVariableIsEmpty("PGHOST") || qEnvironmentVariableIsEmpty("KORVO_TEMPLATE_DB"))
        throw std::runtime_error("no test cluster: run the tests through scripts/test, or start one with "
                                 "scripts/pg-cluster start DIR and source DIR/env");
    return QStringLiteral("dbname=%1").arg(db);
}

// Makes an SQL string literal by doubling the quotes: d'agua becomes 'd''agua'.
QString literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

PGconn* connectOrThrow(const QString& info, const char* what)
{
    PGconn* c = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish, which even a
        // failed connection needs.
        const std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error(what + msg);
    }
    return c;
}

void dropAll()
{
    if (created().isEmpty())
        return;
    // A database cannot be dropped from a session connected to it, hence the one named postgres.
    // If the server is already gone, the drop is skipped silently, as nothing can be reported at
    // exit.
    PGconn* c = PQconnectdb(superuserInfo(serverInfo(QStringLiteral("postgres"))).toUtf8().constData());
    if (PQstatus(c) == CONNECTION_OK) {
        for (const QString& d : created()) {
            // FORCE ends the sessions tests left open, which would otherwise block the drop. The
            // names are generated letters and digits and need no quoting.
            const QString sql = QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d);
            PQclear(PQexec(c, sql.toUtf8().constData()));
        }
    }
    PQfinish(c);
}
} // namespace

// Takes commands and queries alike and throws on failure. The text may hold several statements,
// which PQexec runs as one transaction unless they contain their own transaction commands.
void exec(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg + " in: " + sql.toStdString());
    }
    PQclear(r);
}

// Unlike exec, a failed query marks the test as failed and goes on. No row and an SQL null both
// give a null QString.
QString scalar(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    const QString v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

QString freshDatabase()
{
    const QString tmpl = qEnvironmentVariable("KORVO_TEMPLATE_DB");
    // Sixteen hex digits of a random UUID keep programs running side by side from choosing the
    // same name.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    PGconn* c = connectOrThrow(superuserInfo(serverInfo(QStringLiteral("postgres"))), "cannot reach the test cluster: ");
    // Copying a template needs it free of other sessions; parallel test programs may collide briefly.
    for (int attempt = 0;; ++attempt) {
        PGresult* r = PQexec(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, tmpl).toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        if (ok)
            break;
        // Every failure is retried, not only a busy template, so a lasting error surfaces after
        // about ten seconds: 101 pauses of a tenth of a second.
        if (attempt > 100) {
            PQfinish(c);
            throw std::runtime_error("cannot create test database: " + msg);
        }
        struct timespec ts {0, 100 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    PQfinish(c);
    // The list never shrinks, so it is empty only the first time and dropAll is registered once.
    if (created().isEmpty())
        std::atexit(dropAll);
    // Recorded before the grants, so that the database is dropped even if they fail.
    created() << name;
    // The tables a fixture makes for itself are the superuser's: the module's role may use their
    // rows, as it may those of the installation's schemas.
    execSuperuser(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO korvo_user;"
                                 "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO korvo_user"),
                  serverInfo(name));
    return serverInfo(name);
}

QString conninfo()
{
    // If creation throws, the static stays uninitialised and the next call tries again.
    static QString info = freshDatabase();
    return info;
}

// The caller owns the connection and must end it with PQfinish.
PGconn* connect(const QString& info)
{
    return connectOrThrow(info, "cannot connect: ");
}

QString superuserInfo(const QString& info)
{
    const QString su = qEnvironmentVariable("KORVO_SUPERUSER");
    // A later keyword of a connection string overrides an earlier one.
    return su.isEmpty() ? info : info + QStringLiteral(" user='%1'").arg(su);
}

PGconn* connectSuperuser(const QString& info)
{
    return connectOrThrow(superuserInfo(info), "cannot connect as the superuser: ");
}

void execSuperuser(const QString& sql, const QString& info)
{
    // One connection per database, kept for the program's life: fixtures run this before every test.
    struct Conexoes : std::map<QString, PGconn*> {
        ~Conexoes()
        {
            for (auto& conexao : *this)
                PQfinish(conexao.second);
        }
    };
    // The session outlives the call: a SET made by one call still holds for the next on the same
    // database.
    static Conexoes conexoes;
    // A reference into the map: a new key starts as null, and assigning to c stores the
    // connection.
    PGconn*& c = conexoes[info];
    if (c && PQstatus(c) != CONNECTION_OK) {
        PQfinish(c);
        // Cleared before reconnecting, which may throw; otherwise the map's destructor would
        // finish the same connection twice.
        c = nullptr;
    }
    if (!c)
        c = connectSuperuser(info);
    exec(c, sql);
}

void execSuperuserOnSharedDatabase(const QString& sql)
{
    execSuperuser(sql, serverInfo(QString::fromUtf8(PQdb(korvo::db::Database::dataBase().handle()))));
}

void bindSharedDatabase(const QString& info)
{
    // The connection string is changed between close and open, so the shared object reconnects to
    // the new database.
    auto& db = korvo::db::Database::dataBase();
    db.close();
    db.setConnInfo(info);
    db.open();
}

// c only tells the database and login; the scripts run on a connection of their own, in the order
// given, after 00_boletos.sql.
void loadDemo(PGconn* c, const QStringList& files)
{
    // As scripts/load-db loads it: by the superuser, the demo's rights granted to the host's login.
    PGconn* su = connectSuperuser(serverInfo(QString::fromUtf8(PQdb(c))));
    try {
        const QString login = qEnvironmentVariable("PGUSER", QString::fromUtf8(PQuser(c)));
        // A SET lasts for its session, so it must run on su, before the scripts.
        exec(su, QStringLiteral("SET korvo.usuario_demo = %1").arg(literal(login)));
        for (const QString& nome : QStringList{QStringLiteral("00_boletos.sql")} + files) {
            QFile f(sourcePath(QStringLiteral("db/demo/") + nome));
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("demo file missing: " + nome.toStdString());
            exec(su, QString::fromUtf8(f.readAll()));
        }
    } catch (...) {
        PQfinish(su);
        throw;
    }
    PQfinish(su);
}

QString freshDemoDatabase()
{
    const QString info = freshDatabase();
    PGconn* c = connect(info);
    QStringList files = QDir(sourcePath(QStringLiteral("db/demo"))).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // loadDemo puts this file first by itself; left in the list, it would run twice.
    files.removeAll(QStringLiteral("00_boletos.sql"));
    try {
        loadDemo(c, files);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
    return info;
}

// The environment variable wins over the path compiled in, so a built test can read another source
// tree.
QString sourcePath(const QString& relative)
{
    QString root = qEnvironmentVariable("KORVO_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(KORVO_SOURCE_DIR_DEFAULT);
    return QDir(root).filePath(relative);
}

QString artifactDir(const QString& sub)
{
    QString root = qEnvironmentVariable("KORVO_BUILD_DIR");
    if (root.isEmpty())
        root = QStringLiteral(KORVO_BUILD_DIR_DEFAULT);
    const QString dir = QDir(root).filePath(sub);
    // Creates missing parents too, and an existing folder is kept with its contents.
    QDir().mkpath(dir);
    return dir;
}

} // namespace korvo::test
