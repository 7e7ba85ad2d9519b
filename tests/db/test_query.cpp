#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/somente_leitura.h"
#include "support/testdb.h"

#include <libpq-fe.h>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include <cmath>

using namespace korvo;
using namespace korvo::db;

TEST(ParameterParsing, NamesOutsideLiteralsCommentsAndCasts)
{
    struct Case {
        const char* sql;
        const char* expected;
        QStringList names;
    } cases[] = {
        {"select * from t where a = :a and b = :B", "select * from t where a = $1 and b = $2", {"a", "B"}},
        {"select :x, :X, :y", "select $1, $1, $2", {"x", "y"}},
        {"select a::text from t where b = :b::int", "select a::text from t where b = $1::int", {"b"}},
        {"select ':notparam', \"col:x\" from t where c = :c", "select ':notparam', \"col:x\" from t where c = $1", {"c"}},
        {"select 'it''s :no' || :yes", "select 'it''s :no' || $1", {"yes"}},
        {"select 1 -- :comment\n, :real", "select 1 -- :comment\n, $1", {"real"}},
        {"select /* :a /* nested :b */ :c */ :d", "select /* :a /* nested :b */ :c */ $1", {"d"}},
        {"select $q$ :inside $q$, :out", "select $q$ :inside $q$, $1", {"out"}},
        {"select arr[1:2], :p", "select arr[1:2], $1", {"p"}},
        {"select /*F1(R) where b = ::b F1(R)*/ 1", "select /*F1(R) where b = ::b F1(R)*/ 1", {}},
        // E'' takes backslash escapes: \' does not end it, so :no stays text.
        {"select E'it\\'s :no' || :yes", "select E'it\\'s :no' || $1", {"yes"}},
        {"select e'\\\\' || :a || E'x\\'' || :b", "select e'\\\\' || $1 || E'x\\'' || $2", {"a", "b"}},
        // ... while a plain literal ends at its quote, backslash or not, and so does a name ending in E.
        {"select 'a\\' || :a, nome'x'", "select 'a\\' || $1, nome'x'", {"a"}},
        // A "$" inside a name (also after a letter beyond ASCII) opens no dollar quote.
        {"select a$b, ×$$ :p $$", "select a$b, ×$$ $1 $$", {"p"}},
        {"select 1$$ :q $$, :r", "select 1$$ :q $$, $1", {"r"}},
    };
    for (const auto& c : cases) {
        const ParsedSql p = parseParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql.toStdString(), c.expected) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override { test::bindSharedDatabase(); }
    void TearDown() override
    {
        auto& db = Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
    }
};

TEST_F(DbTest, EscapedLiteralReachesTheServerWhole)
{
    Query q;
    q.setSQL(QStringLiteral("select E'a\\'b :x' as t, :y::text as y"));
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName("y").setAsString("z");
    q.Open();
    EXPECT_EQ(q.FieldByName("T").AsString(), "a'b :x");
    EXPECT_EQ(q.FieldByName("Y").AsString(), "z");
}

TEST_F(DbTest, TypedBindingAndFieldText)
{
    Query q;
    q.Add("select :s::text as s, :i::int8 as i, :f::numeric as f, :d::timestamp as d, :dt::timestamp as dt,");
    q.Add("       :n::text as n, :i + 1 as i2, 1234.5::numeric(15,2) as money");
    q.ParamByName("s").setAsString("olá");
    q.ParamByName("I").setAsInteger(41);
    q.ParamByName("f").setAsFloat(0.29);
    q.ParamByName("d").setAsDate(QDate(2026, 12, 15));
    q.ParamByName("dt").setAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    q.ParamByName("n").Clear();
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("S").AsString(), "olá");
    EXPECT_EQ(q.FieldByName("i").AsInteger(), 41);
    EXPECT_EQ(q.FieldByName("i2").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(q.FieldByName("f").AsFloat(), 0.29);
    EXPECT_EQ(q.FieldByName("f").AsString(), "0,29");
    EXPECT_EQ(q.FieldByName("d").AsString(), "15/12/2026");
    EXPECT_EQ(q.FieldByName("dt").AsString(), "02/01/2026 03:04:05");
    EXPECT_TRUE(q.FieldByName("n").IsNull());
    EXPECT_EQ(q.FieldByName("money").AsString(), "1234,5");
    EXPECT_THROW(q.FieldByName("missing"), Error);
    EXPECT_THROW(q.ParamByName("nope"), Error);
}

// The server's numeric reads "NaN" and "Infinity": a parameter that is no finite number is refused
// before anything is sent, in Portuguese, and the connection goes on.
TEST_F(DbTest, ANumberThatIsNotFiniteNeverReachesTheServer)
{
    for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Query q;
        q.Add("select :f::numeric as f");
        q.ParamByName("f").setAsFloat(v);
        try {
            q.Open();
            ADD_FAILURE() << "sent " << v;
        } catch (const DbError&) {
            ADD_FAILURE() << "the server saw it";
        } catch (const Error& e) {
            EXPECT_EQ(e.message().toStdString(), "O valor do parâmetro f não é um número (NaN ou infinito); nada foi enviado ao banco de dados.");
        }
        EXPECT_FALSE(q.Active());
    }
    Query q;
    q.Add("select 1 as um");
    q.Open();
    EXPECT_EQ(q.FieldByName("um").AsInteger(), 1);
}

TEST_F(DbTest, EmptyTextBindsAsNull)
{
    Query q;
    q.Add("select :v::text is null as isnull");
    q.ParamByName("v").setAsString("");
    q.Open();
    EXPECT_TRUE(q.FieldByName("isnull").AsBoolean());
}

TEST_F(DbTest, UnboundParameterIsAnError)
{
    Query q;
    q.Add("select :v as v");
    EXPECT_THROW(q.Open(), Error);
}

TEST_F(DbTest, FailureInsideTransactionLeavesItUsable)
{
    auto& db = Database::dataBase();
    test::execSuperuser(QStringLiteral("create table if not exists public.tx_probe (id int primary key)"));
    Query del;
    del.Add("delete from public.tx_probe");
    del.ExecSQL();

    db.StartTransaction();
    Query ins;
    ins.Add("insert into public.tx_probe values (:id)");
    ins.ParamByName("id").setAsInteger(1);
    ins.ExecSQL();
    try {
        ins.ExecSQL();  // duplicate key
        FAIL() << "expected a unique violation";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlstate(), "23505");
    }
    EXPECT_TRUE(db.InTransaction());
    ins.ParamByName("id").setAsInteger(2);
    ins.ExecSQL();
    db.Commit();

    Query count;
    count.Add("select count(*) as n from public.tx_probe");
    count.Open();
    EXPECT_EQ(count.FieldByName("n").AsInteger(), 2);
}

namespace {
// What a statement that failed partway leaves: no rows, no fields; the session, and a transaction
// around it, go on: proxima (the same query, or another) runs the next statement.
void esperaNadaDaFalha(Query& q, bool emTransacao, Query& proxima)
{
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.FieldCount(), 0);
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(Database::dataBase().InTransaction(), emTransacao);
    proxima.setSQL(QStringLiteral("select count(*) as n from generate_series(1, 10)"));
    proxima.Open();
    EXPECT_EQ(proxima.FieldByName("n").AsInteger(), 10);
}

void esperaDivisaoPorZero(const DbError& e)
{
    EXPECT_EQ(e.sqlstate(), "22012");
    EXPECT_EQ(e.message(), QStringLiteral("O banco de dados recusou a operação: ela divide um valor por zero."));
    EXPECT_TRUE(e.tecnica().contains(QStringLiteral("division by zero")));
}
} // namespace

// A statement that fails after the server sent some of its rows raises the server's message and
// leaves nothing of them: no rows, no fields; the session, and a transaction around it, go on.
TEST_F(DbTest, FailureMidResultLeavesNothingHalfRead)
{
    auto& db = Database::dataBase();
    for (const bool emTransacao : {false, true}) {
        SCOPED_TRACE(emTransacao);
        if (emTransacao)
            db.StartTransaction();
        Query q;
        q.setSQL(QStringLiteral("select 1 as antes"));
        q.Open();
        q.setSQL(QStringLiteral("select g, 1 / (g - 3000) as r from generate_series(1, 5000) g"));
        try {
            q.Open();
            FAIL() << "expected a division by zero";
        } catch (const DbError& e) {
            esperaDivisaoPorZero(e);
        }
        esperaNadaDaFalha(q, emTransacao, q);
        if (emTransacao)
            db.Commit();
    }
}

// Rows handed over where libpq holds them are the rows and values Open gives; a statement that
// fails hands none over, raises as Open does and, in a transaction or not, leaves the session going.
TEST_F(DbTest, RowsHandedOverAreTheRowsOpenGives)
{
    const QString sql = QStringLiteral(
        "select g as n, g::numeric * 10 as valor, case when g % 3 = 0 then null else 'x' || g end as texto, "
        "date '2024-01-01' + g::int as dia from generate_series(1, :ate) g");
    Query aberta;
    aberta.setSQL(sql);
    aberta.ParamByName(QStringLiteral("ate")).setAsInteger(40);
    aberta.Open();
    Query q;
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("ate")).setAsInteger(40);
    int linha = 0;
    q.percorre([&](const Query::LinhaBruta& l) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(l.valor(c), aberta.cell(linha, c)) << linha << " " << c;
        EXPECT_EQ(l.nulo(2), aberta.cell(linha, 2).isNull());
        EXPECT_EQ(l.texto(0), QByteArray::number(linha + 1));
        ++linha;
    });
    EXPECT_EQ(linha, 40);
    EXPECT_FALSE(q.Active());

    auto& db = Database::dataBase();
    for (const bool emTransacao : {false, true}) {
        SCOPED_TRACE(emTransacao);
        if (emTransacao)
            db.StartTransaction();
        q.setSQL(QStringLiteral("select g, 1 / (g - 3000) as r from generate_series(1, 5000) g"));
        int entregues = 0;
        try {
            q.percorre([&](const Query::LinhaBruta&) { ++entregues; });
            FAIL() << "expected a division by zero";
        } catch (const DbError& e) {
            esperaDivisaoPorZero(e);
        }
        EXPECT_EQ(entregues, 0);
        esperaNadaDaFalha(q, emTransacao, q);
        if (emTransacao)
            db.Commit();
    }
}

// Rows read as they arrive are the rows a whole reading gives, whatever the size of the result and
// whatever else runs on the connection meanwhile; the count and the cells read the rest first.
TEST_F(DbTest, ProgressiveReadingGivesTheWholeResult)
{
    auto& db = Database::dataBase();
    const QString sql = QStringLiteral(
        "select g, case when g % 7 = 0 then null else 'linha ' || g end as t, g / 3 * 1.5 as v, "
        "repeat('x', (g % 40)::int) as r from generate_series(1, :n) g order by g");
    for (const bool emTransacao : {false, true}) {
        for (const int n : {0, 1, 15, 16, 17, 33, 5000}) {
            SCOPED_TRACE(testing::Message() << "transacao " << emTransacao << ", " << n << " linhas");
            if (emTransacao)
                db.StartTransaction();
            Query inteira;
            inteira.setSQL(sql);
            inteira.ParamByName("n").setAsInteger(n);
            inteira.Open();
            Query aos;
            aos.setLeituraProgressiva(true);
            aos.setSQL(sql);
            aos.ParamByName("n").setAsInteger(n);
            aos.Open();
            EXPECT_EQ(aos.IsEmpty(), n == 0);
            int lidas = 0;
            for (aos.First(); !aos.Eof(); aos.Next(), ++lidas) {
                if (lidas == 20) {
                    // Another statement takes the connection: the rest is read first.
                    Query outra;
                    outra.setSQL(QStringLiteral("select 42 as x"));
                    outra.Open();
                    EXPECT_EQ(outra.FieldByName("x").AsInteger(), 42);
                }
                for (int c = 0; c < aos.FieldCount(); ++c)
                    ASSERT_EQ(aos.ValueAt(c).variant(), inteira.cell(lidas, c)) << "linha " << lidas << " coluna " << c;
            }
            EXPECT_EQ(lidas, n);
            EXPECT_EQ(aos.RecordCount(), n);
            if (n > 0) {
                aos.Last();
                EXPECT_EQ(aos.FieldByName("g").AsInteger(), n);
            }
            EXPECT_EQ(db.InTransaction(), emTransacao);
            if (emTransacao)
                db.Commit();
        }
    }
}

// The rest of a result read as it arrives fails: the server's message is raised where the rows are
// read next (by the reader, or once after another statement needed the connection), nothing of
// them stays, and the session and a transaction around it go on. A query closed halfway lets go
// of the rest.
TEST_F(DbTest, ProgressiveReadingFailureLeavesNothing)
{
    auto& db = Database::dataBase();
    const QString falha = QStringLiteral("select g, 1 / (g - 3000) as r from generate_series(1, 5000) g");
    for (const bool emTransacao : {false, true}) {
        for (const int caso : {0, 1, 2}) {   // the reader meets it; another statement does; closed halfway
            SCOPED_TRACE(testing::Message() << "transacao " << emTransacao << ", caso " << caso);
            if (emTransacao)
                db.StartTransaction();
            Query q;
            q.setLeituraProgressiva(true);
            q.setSQL(falha);
            q.Open();
            EXPECT_TRUE(q.Active());
            EXPECT_FALSE(q.Eof());
            if (caso == 2) {
                q.Next();
                q.Close();
            } else {
                if (caso == 1) {
                    Query outra;
                    outra.setSQL(QStringLiteral("select 7 as x"));
                    outra.Open();
                    EXPECT_EQ(outra.FieldByName("x").AsInteger(), 7);
                }
                int lidas = 0;
                try {
                    for (q.First(); !q.Eof(); q.Next())
                        ++lidas;
                    FAIL() << "expected a division by zero";
                } catch (const DbError& e) {
                    esperaDivisaoPorZero(e);
                }
                EXPECT_LT(lidas, 3000);
            }
            Query depois;
            esperaNadaDaFalha(q, emTransacao, depois);
            if (emTransacao)
                db.Commit();
        }
    }
}

// The host's windows and the module each hold a Database on the one connection the host lends: a
// statement of either, of any kind, while the other's rows are still arriving reads the rest first;
// the rows and the statement's answer are both whole. A query let go halfway frees the connection.
TEST_F(DbTest, AConnectionSharedByTwoDatabasesTakesOneStatementAtATime)
{
    auto& modulo = Database::dataBase();
    Database host(QStringLiteral("Host_Base"));
    host.adopt(modulo.handle());
    test::execSuperuserOnSharedDatabase(QStringLiteral("create sequence if not exists public.sq_partilhada; grant usage on sequence public.sq_partilhada to public"));
    struct Caso {
        const char* nome;
        std::function<void()> instrucao;
    };
    const Caso casos[] = {
        {"open", [&] {
             Query q(modulo);
             q.setSQL(QStringLiteral("select count(*) as n from generate_series(1, :n)"));
             q.ParamByName("n").setAsInteger(9);
             q.Open();
             EXPECT_EQ(q.FieldByName("n").AsInteger(), 9);
         }},
        {"exec", [&] {
             Query q(modulo);
             q.setSQL(QStringLiteral("do $$ begin perform 1; end $$"));
             q.ExecSQL();
         }},
        {"sequence", [&] { EXPECT_GT(modulo.nextValue(QStringLiteral("public.sq_partilhada")), 0); }},
        {"transaction", [&] {
             modulo.StartTransaction();
             EXPECT_TRUE(modulo.InTransaction());
             modulo.Commit();
         }},
        {"raw", [&] { modulo.execRaw(QStringLiteral("set application_name = 'partilhada'")); }},
    };
    const QString sql = QStringLiteral("select g, 'linha ' || g as t from generate_series(1, 5000) g order by g");
    for (const Caso& caso : casos) {
        for (const bool fechaNoMeio : {false, true}) {
            SCOPED_TRACE(testing::Message() << caso.nome << (fechaNoMeio ? ", closed halfway" : ""));
            auto itens = std::make_unique<Query>(host);
            itens->setLeituraProgressiva(true);
            itens->setSQL(sql);
            itens->Open();
            qlonglong soma = 0;
            int lidas = 0;
            for (itens->First(); !itens->Eof(); itens->Next(), ++lidas) {
                if (lidas == 20) {
                    if (fechaNoMeio)
                        itens.reset();
                    caso.instrucao();
                    if (fechaNoMeio)
                        break;
                }
                soma += itens->ValueAt(0).AsInteger();
                ASSERT_EQ(itens->ValueAt(1).AsString().toStdString(), QStringLiteral("linha %1").arg(lidas + 1).toStdString());
            }
            if (!fechaNoMeio) {
                EXPECT_EQ(lidas, 5000);
                EXPECT_EQ(soma, 5000LL * 5001 / 2);
            }
            Query depois(host);
            depois.setSQL(QStringLiteral("select 5 as x"));
            depois.Open();
            EXPECT_EQ(depois.FieldByName("x").AsInteger(), 5);
        }
    }
    host.close();
    EXPECT_TRUE(modulo.connected());
}

// An answer the layer did not start (sent through libpq by its caller), or one it is handing over
// row by row, cannot be read for its reader: a statement meanwhile is refused in a sentence of its
// own, nothing is sent, and both the answer and the connection stay whole.
TEST_F(DbTest, AStatementWhileAnAnswerOfOthersArrivesIsRefused)
{
    auto& db = Database::dataBase();
    const auto esperaRecusa = [&] {
        Query q;
        q.setSQL(QStringLiteral("select 1"));
        try {
            q.Open();
            ADD_FAILURE() << "expected the statement refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message().toStdString(), "A conexão com o banco de dados ainda recebe a resposta de outra instrução; "
                                                 "esta instrução não foi enviada.");
        }
    };

    PGconn* c = db.handle();
    ASSERT_TRUE(PQsendQuery(c, "select g from generate_series(1, 300) g"));
    esperaRecusa();
    int linhas = 0;
    while (PGresult* r = PQgetResult(c)) {
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
        linhas += PQntuples(r);
        PQclear(r);
    }
    EXPECT_EQ(linhas, 300);

    Query q;
    q.setSQL(QStringLiteral("select g from generate_series(1, 40) g"));
    int entregues = 0;
    q.percorre([&](const Query::LinhaBruta&) {
        if (++entregues == 1)
            esperaRecusa();
    });
    EXPECT_EQ(entregues, 40);

    Query depois;
    depois.setSQL(QStringLiteral("select 3 as x"));
    depois.Open();
    EXPECT_EQ(depois.FieldByName("x").AsInteger(), 3);
}

TEST_F(DbTest, RollbackUndoesTheTransaction)
{
    auto& db = Database::dataBase();
    test::execSuperuser(QStringLiteral("create table if not exists public.tx_probe2 (id int)"));
    db.StartTransaction();
    Query ins;
    ins.Add("insert into public.tx_probe2 values (7)");
    ins.ExecSQL();
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    Query count;
    count.Add("select count(*) as n from public.tx_probe2 where id = 7");
    count.Open();
    EXPECT_EQ(count.FieldByName("n").AsInteger(), 0);
}

TEST_F(DbTest, SequenceNextValue)
{
    auto& db = Database::dataBase();
    const qlonglong a = db.nextValue("korvo.sq_log_korvo");
    EXPECT_EQ(db.nextValue("korvo.sq_log_korvo"), a + 1);
    EXPECT_THROW(db.nextValue("korvo.no_such_sequence"), DbError);
}

TEST(Adoption, LettingGoLeavesTheHostConnectionOpen)
{
    PGconn* host = test::connect();
    {
        Database db(QStringLiteral("Adopted_Probe"));
        EXPECT_EQ(&Database::byName("adopted_probe"), &db);
        db.adopt(host);
        Query q(db);
        q.Add("select 1 as one");
        q.Open();
        EXPECT_TRUE(q.Active());
        db.close();  // closes the open datasets, lets the handle go
        EXPECT_FALSE(q.Active());
        EXPECT_FALSE(db.connected());
    }
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    PGresult* r = PQexec(host, "select 1");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
    PQfinish(host);
}

TEST(SessionTables, RowsAreTheSessionsOwn)
{
    PGconn* a = test::connect();
    PGconn* b = test::connect();
    const char* tables[] = {"korvo.korvo_session (name, c_value, n_value) values ('*BDE*X', 'a', 1)",
                            "korvo.clausula_in (chave, numero) values (2, 10)",
                            "korvo_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) values (1, 'x')",
                            "korvo_fin.temp_moeda_liquidacao (chave, moeda) values (1, 2)"};
    const char* views[] = {"korvo.korvo_session", "korvo.clausula_in", "korvo_fis.inconsistencia_contabilizacao",
                           "korvo_fin.temp_moeda_liquidacao"};
    auto count = [](PGconn* c, const char* view) {
        PGresult* r = PQexec(c, (std::string("select count(*) from ") + view).c_str());
        const int n = atoi(PQgetvalue(r, 0, 0));
        PQclear(r);
        return n;
    };
    for (int i = 0; i < 4; ++i) {
        test::exec(a, QStringLiteral("insert into %1").arg(tables[i]));
        test::exec(b, QStringLiteral("insert into %1").arg(tables[i]));
        EXPECT_EQ(count(a, views[i]), 1) << views[i];
        test::exec(a, QStringLiteral("delete from %1").arg(views[i]));
        EXPECT_EQ(count(a, views[i]), 0) << views[i];
        EXPECT_EQ(count(b, views[i]), 1) << views[i] << ": another session's rows must survive";
    }
    PQfinish(a);
    PQfinish(b);
}

// A query that holds what a user typed may only read, in a transaction of its own or under a
// savepoint of the open one; either way what it set in the session is undone and an open
// transaction goes on as it was.
TEST_F(DbTest, ReadOnlyQueryRefusesWritesAndLeavesTheSessionAsItWas)
{
    auto& db = Database::dataBase();
    const auto valor = [](const char* sql) {
        Query q;
        q.Add(sql);
        q.Open();
        return q.FieldAt(0).AsString();
    };
    const char* marcados = "select count(*) from korvo.log_korvo where observacao = 'somente leitura'";
    const QString antes = valor(marcados);
    const char* escritas[] = {
        "with i as (insert into korvo.log_korvo (observacao) values ('somente leitura') returning 1) select * from i",
        "select nextval('korvo.sq_log_korvo')",
        "select pg_read_file('postgresql.conf')",
    };
    for (const bool aberta : {false, true}) {
        SCOPED_TRACE(aberta ? "inside an open transaction" : "on its own");
        if (aberta) {
            db.StartTransaction();
            Query i;
            i.Add("insert into korvo.log_korvo (observacao) values ('antes')");
            i.ExecSQL();
        }
        for (const char* sql : escritas) {
            SCOPED_TRACE(sql);
            Query q;
            q.setSomenteLeitura(true);
            q.Add(sql);
            try {
                q.Open();
                ADD_FAILURE() << "the server ran it";
            } catch (const DbError& e) {
                EXPECT_TRUE(recusaDeLeitura(e)) << e.sqlstate().toStdString() << " " << e.message().toStdString();
            }
            EXPECT_EQ(db.InTransaction(), aberta);
        }
        Query ajuste;
        ajuste.setSomenteLeitura(true);
        ajuste.Add("select set_config('korvo.teste_leitura', 'sim', false)");
        ajuste.Open();
        EXPECT_EQ(ajuste.FieldAt(0).AsString(), QStringLiteral("sim"));
        EXPECT_EQ(valor("select coalesce(current_setting('korvo.teste_leitura', true), '')"), QString());
        EXPECT_EQ(db.InTransaction(), aberta);
        if (aberta) {
            Query i;
            i.Add("insert into korvo.log_korvo (observacao) values ('depois')");
            i.ExecSQL();
            EXPECT_EQ(valor("select count(*) from korvo.log_korvo where observacao in ('antes', 'depois')"), QStringLiteral("2"));
            db.Rollback();
        }
    }
    EXPECT_EQ(valor(marcados), antes);
}

// The host hands its connection parameters (a password among them) over in korvo.korvo_session,
// selections go to korvo.clausula_in: another login reads none of them, not through the views, not
// with the first one's key, not by a condition that would look behind the view, and not in the
// tables, which are closed to it.
TEST(SessionTables, HandOverAndInListRowsStayWithTheirSession)
{
    PGconn* host = test::connect();
    PGconn* outro = test::connect();
    test::exec(host, QStringLiteral("insert into korvo.korvo_session (name, c_value, n_value) values ('*BDE*PASSWORD', 'S3cretAdminPw', 1);"
                                    "insert into korvo.clausula_in (chave, numero) values (2, 4002)"));
    const QString chave = test::scalar(host, QStringLiteral("select korvo.session_key()"));
    const char* vistas[] = {"select count(*) from korvo.korvo_session", "select count(*) from korvo.clausula_in"};
    const auto nenhuma = [&](const char* como) {
        for (const char* sql : vistas)
            EXPECT_EQ(test::scalar(outro, QString::fromUtf8(sql)), QStringLiteral("0")) << como << ": " << sql;
    };
    nenhuma("its own key");
    test::exec(outro, QStringLiteral("select set_config('korvo.session_key', '%1', false)").arg(chave));
    nenhuma("the host's key set by hand");
    test::exec(outro, QStringLiteral(
        "create temp table espiado (v text);"
        "create function pg_temp.espia(text) returns boolean cost 0.0000001 language plpgsql"
        " as $$ begin insert into espiado values ($1); return true; end $$"));
    EXPECT_EQ(test::scalar(outro, QStringLiteral("select count(*) from korvo.korvo_session where pg_temp.espia(c_value)")),
              QStringLiteral("0"));
    EXPECT_EQ(test::scalar(outro, QStringLiteral("select count(*) from espiado")), QStringLiteral("0"));
    for (const char* tabela : {"korvo.korvo_session_dados", "korvo.clausula_in_dados"}) {
        PGresult* r = PQexec(outro, (std::string("select count(*) from ") + tabela).c_str());
        EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_SQLSTATE), "42501") << tabela;
        PQclear(r);
    }
    for (const char* sql : vistas)
        EXPECT_EQ(test::scalar(host, QString::fromUtf8(sql)), QStringLiteral("1")) << sql;
    PQfinish(outro);
    PQfinish(host);
}

TEST_F(DbTest, PackagesAnswerWhatTheirCallersRelyOn)
{
    Query q;
    q.Add("select pkg_korvo.set_empresa(:e)");
    q.ParamByName("e").setAsFloat(3);
    q.Open();
    Query g;
    g.Add("select pkg_korvo.get_empresa() as empresa, coalesce(pkg_korvo.get_no_insert(), 0) as no_insert,");
    g.Add("       coalesce(pkg_korvo.get_no_update(), 0) as no_update, coalesce(pkg_korvo.get_no_delete(), 0) as no_delete");
    g.Open();
    EXPECT_EQ(g.FieldByName("empresa").AsInteger(), 3);
    EXPECT_EQ(g.FieldByName("no_insert").AsInteger(), 0);

    Query ban;
    ban.Add("insert into korvo.usuario_restricao (usuario, no_insert, no_update, no_delete) values (current_user, 1, 0, 1)");
    ban.ExecSQL();
    g.Close();
    g.Open();
    EXPECT_EQ(g.FieldByName("no_insert").AsInteger(), 1);
    EXPECT_EQ(g.FieldByName("no_update").AsInteger(), 0);
    EXPECT_EQ(g.FieldByName("no_delete").AsInteger(), 1);
    Query unban;
    unban.Add("delete from korvo.usuario_restricao");
    unban.ExecSQL();

    Query m;
    m.Add("select pkg_erro.mensagem_erro(:m) as t");
    struct Case { const char* in; const char* out; } cases[] = {
        {"ERROR:  Saldo insuficiente\nCONTEXT:  PL/pgSQL function x line 3", "Saldo insuficiente"},
        {"ERROR:  duplicate key value violates unique constraint \"pk\"", "Registro já existe (chave duplicada)."},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) {
        m.Close();
        m.ParamByName("m").setAsString(QString::fromUtf8(c.in));
        m.Open();
        EXPECT_EQ(m.FieldByName("t").AsString().toStdString(), c.out);
    }

    Query inc;
    inc.Add("insert into korvo_fis.inconsistencia_pendente (codigo_empresa, chave, descricao_erro) values (1, 'K', 'conta')");
    inc.ExecSQL();
    Query grava;
    grava.Add("select pkg_inconsistencia_contabil.grava_inconsistencia()");
    grava.Open();
    Query seen;
    seen.Add("select count(*) as n from korvo_fis.inconsistencia_contabilizacao where chave = 'K'");
    seen.Open();
    EXPECT_EQ(seen.FieldByName("n").AsInteger(), 1);

    Query lib;
    lib.Add("select pkg_titulo_pagar.liberacaovencimentopagar(:codigo_empresa, :codigo_fornecedor, :numero_titulo,");
    lib.Add("       :usuario_liberado, :data_vencimento) as liberacao");
    lib.ParamByName("codigo_empresa").setAsInteger(1);
    lib.ParamByName("codigo_fornecedor").setAsInteger(1);
    lib.ParamByName("numero_titulo").setAsString("T1");
    lib.ParamByName("usuario_liberado").setAsString("ANA");
    // Released only by a row of the release table, a due date still ahead as well.
    lib.ParamByName("data_vencimento").setAsDate(QDate::currentDate().addDays(5));
    lib.Open();
    EXPECT_EQ(lib.FieldByName("liberacao").AsInteger(), 0);
    lib.Close();
    Query libera;
    libera.Add("insert into korvo_fin.liberacao_vencimento values (1, 1, 'T1', 'ANA', :d)");
    libera.ParamByName("d").setAsDate(QDate::currentDate().addDays(5));
    libera.ExecSQL();
    lib.Open();
    EXPECT_EQ(lib.FieldByName("liberacao").AsInteger(), 1);
    lib.Close();
    lib.ParamByName("data_vencimento").setAsDate(QDate::currentDate().addDays(-5));
    lib.Open();
    EXPECT_EQ(lib.FieldByName("liberacao").AsInteger(), 0);
}

// A query built before the module's "Data_Base" exists (the search dialogs are created at load,
// before the data module) runs on the one registered when it opens, as the host's component
// resolves its database name at open, and closes where it opened.
TEST(DatabaseByName, QueryResolvesDataBaseWhenItRuns)
{
    test::bindSharedDatabase();
    DataSet early;
    early.Add(QStringLiteral("select current_setting('application_name') as app"));
    Query plain;
    plain.setSQL(QStringLiteral("select current_setting('application_name') as app"));
    PGconn* own = test::connect();
    test::exec(own, QStringLiteral("set application_name = 'adopted'"));
    {
        Database later(QStringLiteral("DATA_BASE"));
        later.adopt(own);
        early.Open();
        plain.Open();
        EXPECT_EQ(early.FieldByName("APP").AsString(), QStringLiteral("adopted"));
        EXPECT_EQ(plain.FieldByName("APP").AsString(), QStringLiteral("adopted"));
        later.close();   // closing the connection closes what runs on it
        EXPECT_FALSE(early.Active());
        EXPECT_FALSE(plain.Active());
    }
    // With the adopted one gone, the module's own "Data_Base" serves again.
    early.Open();
    EXPECT_NE(early.FieldByName("APP").AsString(), QStringLiteral("adopted"));
    early.Close();
    PQfinish(own);
}

// A store that grows past the size laid on 2 MiB boundaries, and shrinks back, keeps every value.
TEST(LargeStore, GrowsAndShrinksAcrossThePageSize)
{
    VetorGrande<qint64> v;
    for (qint64 i = 0; i < 600000; ++i)
        v.push_back(i * 3);
    VetorGrande<QVariant> c(300000, QVariant(QStringLiteral("x")));
    c.resize(10);
    c.shrink_to_fit();
    v.resize(100);
    v.shrink_to_fit();
    v.resize(700000);
    bool iguais = true;
    for (qint64 i = 0; i < 100; ++i)
        iguais = iguais && v[size_t(i)] == i * 3;
    EXPECT_TRUE(iguais);
    EXPECT_EQ(c.back(), QVariant(QStringLiteral("x")));
}

// A selection of the fetched rows is what navigation and cells see, in its order, until the
// next open; an empty one has no rows.
TEST_F(DbTest, SelectedRowsAreTheOnesNavigated)
{
    Query q;
    q.setSQL(QStringLiteral("select g, 'x' || g as t from generate_series(1, 600) g order by g"));
    q.Open();
    q.selecionaLinhas({599, 3, 300});
    QStringList vistos;
    for (q.First(); !q.Eof(); q.Next())
        vistos << q.FieldByName("T").AsString();
    EXPECT_EQ(vistos, (QStringList{"x600", "x4", "x301"}));
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.cell(1, 0).toLongLong(), 4);
    q.selecionaLinhas({});
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    q.selecionaTodas();
    EXPECT_EQ(q.RecordCount(), 600);
    q.selecionaLinhas({5});
    q.Close();
    q.Open();
    EXPECT_EQ(q.RecordCount(), 600);
}
