#pragma once
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

namespace korvo::test {

// The test program's own database, copied once from the cluster's template
// (scripts/pg-cluster) and dropped when the program ends.
QString conninfo();
// A new database copied from the template, dropped when the program ends.
QString freshDatabase();
// A new connection to the given database (the program's own by default); the caller finishes it.
PGconn* connect(const QString& info = conninfo());
// The connections above log in as the host does (PGUSER, a clerk's login of scripts/pg-cluster).
// What only an administrator may do (schema changes, loading demo files, emptying tables whole)
// goes through the cluster's superuser (KORVO_SUPERUSER), never through the module's connection.
QString superuserInfo(const QString& info = conninfo());
PGconn* connectSuperuser(const QString& info = conninfo());
void execSuperuser(const QString& sql, const QString& info = conninfo());
// As execSuperuser, on the database that the module's shared "Data_Base" is connected to.
void execSuperuserOnSharedDatabase(const QString& sql);
// Points the module's shared "Data_Base" at a connection of its own to the program's database.
void bindSharedDatabase(const QString& info = conninfo());
// Runs SQL (several statements allowed) on a connection; throws on error.
void exec(PGconn* c, const QString& sql);
// The first column of a query's first row; empty for no row or null. A failed query fails the test.
QString scalar(PGconn* c, const QString& sql);
// Loads demo data files of db/demo (names without folder) after the helpers they build on; throws
// when a file is missing or fails.
void loadDemo(PGconn* c, const QStringList& files);
// A new database (as freshDatabase) holding every demo data file, loaded as scripts/load-db does.
QString freshDemoDatabase();
// Path of a file of the source tree, and a folder under the build tree for pictures and files to look at.
QString sourcePath(const QString& relative);
QString artifactDir(const QString& sub);

} // namespace korvo::test
