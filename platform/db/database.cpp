#include "platform/db/database.h"

#include "platform/db/falha_servidor.h"
#include "platform/db/query.h"

#include <libpq-fe.h>

#include <QFile>
#include <QHash>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace korvo::db {

namespace {
QHash<QString, Database*>& registry()
{
    static QHash<QString, Database*> r;
    return r;
}

QString serverError(PGconn* c)
{
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// The answers still arriving, by their connection. Each connection is used by one thread at a
// time; the lock is for the table itself, shared by every connection of the process.
std::mutex& respostasLock()
{
    static std::mutex m;
    return m;
}
std::unordered_map<PGconn*, RespostaEmCurso*>& respostas()
{
    static std::unordered_map<PGconn*, RespostaEmCurso*> r;
    return r;
}
RespostaEmCurso* respostaEm(PGconn* c)
{
    const std::lock_guard<std::mutex> g(respostasLock());
    const auto it = respostas().find(c);
    return it == respostas().end() ? nullptr : it->second;
}
} // namespace

RespostaEmCurso::~RespostaEmCurso()
{
    RespostaEmCurso::solta();
}

void RespostaEmCurso::registra(PGconn* c)
{
    const std::lock_guard<std::mutex> g(respostasLock());
    c_ = c;
    respostas()[c] = this;
}

void RespostaEmCurso::solta()
{
    const std::lock_guard<std::mutex> g(respostasLock());
    const auto it = respostas().find(c_);
    if (it != respostas().end() && it->second == this)
        respostas().erase(it);
    c_ = nullptr;
}

namespace {
// The answer this layer started on c, read whole.
void terminaResposta(PGconn* c)
{
    // Reading the rest lets it go from the table; one that would not is not waited for again.
    if (RespostaEmCurso* r = respostaEm(c)) {
        r->terminaLeitura();
        if (respostaEm(c) == r)
            r->solta();
    }
}

// Before any statement: the answer still arriving is read whole, or the statement refused.
void liberaConexao(PGconn* c)
{
    terminaResposta(c);
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        throw DbError(QStringLiteral("A conexão com o banco de dados ainda recebe a resposta de outra instrução; "
                                     "esta instrução não foi enviada."),
                      QStringLiteral("55000"));
}
} // namespace

Database::Database(const QString& name) : name_(name)
{
    // Without TZ the C library re-reads the zone file for every local time conversion, which
    // dominates reading dates of large result sets. Pin the machine's own zone once.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    registry().insert(name.toLower(), this);
}

Database::~Database()
{
    close();
    auto& r = registry();
    auto it = r.find(name_.toLower());
    if (it != r.end() && it.value() == this)
        r.erase(it);
}

Database& Database::dataBase()
{
    auto& r = registry();
    auto it = r.find(QStringLiteral("data_base"));
    if (it != r.end())
        return *it.value();
    // One per loaded image of the library, freed with its statics when it is unloaded (or the
    // program ends), after everything built on it during the load is gone.
    static std::unique_ptr<Database> shared;
    if (!shared)
        shared.reset(new Database(QStringLiteral("Data_Base")));
    else
        r.insert(QStringLiteral("data_base"), shared.get());
    return *shared;
}

Database& Database::byName(const QString& name)
{
    auto& r = registry();
    auto it = r.find(name.toLower());
    if (it == r.end())
        throw Error(QStringLiteral("Database %1 not found").arg(name));
    return *it.value();
}

QString Database::param(const QString& name) const
{
    for (const QString& line : params_) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::open()
{
    if (conn_)
        return;
    QString info = conninfo_;
    if (info.isEmpty())
        info = qEnvironmentVariable("KORVO_DB");
    PGconn* c = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString msg = serverError(c);
        PQfinish(c);
        throw DbError(msg, QStringLiteral("08001"));
    }
    PQsetClientEncoding(c, "UTF8");
    conn_ = c;
    adopted_ = false;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
    }
}

void Database::adopt(PGconn* handle)
{
    close();
    conn_ = handle;
    adopted_ = true;
    if (conn_)
        PQsetClientEncoding(conn_, "UTF8");
}

void Database::close()
{
    closeDataSets();
    if (conn_ && !adopted_)
        PQfinish(conn_);
    conn_ = nullptr;
    adopted_ = false;
}

void Database::closeDataSets()
{
    // Closing may unregister, so work on a copy.
    const auto copy = datasets_;
    for (DataSetLink* ds : copy)
        ds->closeFromDatabase();
}

void Database::ensureConnected()
{
    if (!conn_)
        open();
}

PGconn* Database::handle()
{
    // The connection takes one statement at a time: an answer still coming is read whole first.
    ensureConnected();
    liberaConexao(conn_);
    return conn_;
}

void Database::execRaw(const QString& sql)
{
    execScalar(sql);
}

QString Database::execScalar(const QString& sql)
{
    PGresult* r = PQexec(handle(), sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const FalhaServidor f = falhaDe(conn_, r);
        PQclear(r);
        lancaFalhaDoServidor(*this, f, sql);
    }
    const QString v = st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

bool Database::InTransaction()
{
    if (!conn_)
        return false;
    terminaResposta(conn_);
    const auto s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void Database::StartTransaction()
{
    if (InTransaction())
        throw Error(QStringLiteral("Transaction already active"));
    execRaw(QStringLiteral("BEGIN"));
}

void Database::Commit()
{
    execRaw(QStringLiteral("COMMIT"));
}

void Database::Rollback()
{
    if (InTransaction())
        execRaw(QStringLiteral("ROLLBACK"));
}

qlonglong Database::nextValue(const QString& sequence)
{
    // The name is data here: it travels as a parameter and the server resolves it.
    const QByteArray name = sequence.toUtf8();
    const char* values[1] = {name.constData()};
    const bool tx = InTransaction();
    if (tx)
        execRaw(QStringLiteral("SAVEPOINT korvo_seq"));
    PGresult* r = PQexecParams(handle(), "SELECT nextval($1::text::regclass)", 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const FalhaServidor f = falhaDe(conn_, r);
        PQclear(r);
        if (tx && !f.concorrencia())
            execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT korvo_seq"));
        lancaFalhaDoServidor(*this, f, QStringLiteral("nextval(%1)").arg(sequence));
    }
    const qlonglong v = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    if (tx)
        execRaw(QStringLiteral("RELEASE SAVEPOINT korvo_seq"));
    return v;
}

} // namespace korvo::db
