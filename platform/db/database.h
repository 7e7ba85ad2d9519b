#pragma once
#include "platform/db/errors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <set>

typedef struct pg_conn PGconn;

namespace korvo::db {

class DataSetLink;
class Query;

// An answer still arriving on a connection, its rows read as they come: the connection takes no
// other statement until it is read whole. It is known by the connection, not by the Database that
// sent it, for several Database objects may hold one connection (the host's windows and the module
// each adopt the same handle). Whoever ends it, its registration goes from the table of the copy of
// this layer that made it (the host and the module each link one): hence the virtual members.
class RespostaEmCurso {
public:
    RespostaEmCurso() = default;
    virtual ~RespostaEmCurso();
    RespostaEmCurso(const RespostaEmCurso&) = delete;
    RespostaEmCurso& operator=(const RespostaEmCurso&) = delete;
    // Reads the rest now; a failure of it is kept for the answer's reader, never raised here.
    virtual void terminaLeitura() noexcept = 0;
    // The connection no longer waits for it: its rest was read or let go.
    virtual void solta();

protected:
    // From here on the connection waits for it.
    void registra(PGconn* c);

private:
    PGconn* c_ = nullptr;
};


// The database component: one named connection that the module's queries share.
// It either adopts a connection the host owns (and lets go of it without closing it)
// or opens one of its own from its parameters.
class Database {
public:
    explicit Database(const QString& name = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The module's shared connection "Data_Base".
    static Database& dataBase();
    // A registered database by name, matched without case; throws when none has that name.
    static Database& byName(const QString& name);

    const QString& name() const { return name_; }

    // Parameters as NAME=VALUE lines (the component's parameter list).
    QStringList& params() { return params_; }
    QString param(const QString& name) const;

    // Opening a connection of our own: libpq conninfo built from KORVO_* settings or given.
    void setConnInfo(const QString& conninfo) { conninfo_ = conninfo; }
    void open();
    // Adopt a connection that somebody else owns.
    void adopt(PGconn* handle);
    // Let go: an adopted connection stays open, an own one is closed. Open datasets close first.
    void close();
    bool connected() const { return conn_ != nullptr; }
    bool adopted() const { return adopted_; }
    // The connection, free for a statement: an answer still arriving on it is read whole first.
    // One this layer did not start (another copy's, or one sent through libpq by a caller) cannot
    // be read for its reader: a DbError says so, and nothing may be sent.
    PGconn* handle();

    // Runs once a connection of our own is opened (never on adoption).
    std::function<void(Database&)> afterConnect;

    // Transactions on the connection, whoever started them.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction();

    // The next value of a sequence.
    qlonglong nextValue(const QString& sequence);

    // Datasets open on this connection; closing or adopting closes them.
    void registerDataSet(DataSetLink* ds) { datasets_.insert(ds); }
    void unregisterDataSet(DataSetLink* ds) { datasets_.erase(ds); }
    void closeDataSets();

    // Runs a statement without parameters and without a result (SET, SAVEPOINT ...).
    void execRaw(const QString& sql);
    // Runs statements without parameters in one round trip; the first value of the last one's
    // result (empty without one).
    QString execScalar(const QString& sql);

private:
    void ensureConnected();
    QString name_;
    QString conninfo_;
    QStringList params_;
    PGconn* conn_ = nullptr;
    bool adopted_ = false;
    std::set<DataSetLink*> datasets_;
    int savepoint_ = 0;
};

// While it lives, statements of its session run with the server's just-in-time compilation off:
// for lists of many computed columns, compiling costs the server more than running them.
class SemCompilacao {
public:
    explicit SemCompilacao(Database& db) : db_(db) { db_.execRaw(QStringLiteral("SET jit = off")); }
    ~SemCompilacao()
    {
        try {
            db_.execRaw(QStringLiteral("RESET jit"));
        } catch (...) {
        }
    }
    SemCompilacao(const SemCompilacao&) = delete;
    SemCompilacao& operator=(const SemCompilacao&) = delete;

private:
    Database& db_;
};

// What the database closes when it lets go of its connection.
class DataSetLink {
public:
    virtual ~DataSetLink() = default;
    virtual void closeFromDatabase() = 0;
};

} // namespace korvo::db
