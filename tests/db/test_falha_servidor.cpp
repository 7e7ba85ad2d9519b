// The server's refusals as the database layer reports them: a package's own text without the
// server's prefix and context lines, the server's own refusals as one Portuguese sentence each
// (the time bound of a read-only query told apart from a cancel), and the concurrency failures (a deadlock, a serialization
// failure, a lock not granted at once) forced against a second real connection, each one message
// for the clerk with the whole transaction undone.
#include "platform/db/database.h"
#include "platform/db/falha_servidor.h"
#include "platform/db/query.h"
#include "platform/db/somente_leitura.h"
#include "support/testdb.h"

#include <libpq-fe.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <thread>

using namespace korvo;
using namespace korvo::db;

namespace {

class FalhaServidorTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::bindSharedDatabase();
        // The other clerk's session may lengthen its own deadlock_timeout, a setting of the owner's.
        outra_ = test::connectSuperuser();
        // The fixture's tables are the owner's; the clerk's login only reads and writes them.
        test::execSuperuser(QStringLiteral(
                               "SET client_min_messages = warning;"
                               "CREATE TABLE IF NOT EXISTS public.falha_conta (id int PRIMARY KEY, valor int);"
                               "CREATE TABLE IF NOT EXISTS public.falha_escrito (id int PRIMARY KEY);"
                               "TRUNCATE public.falha_conta, public.falha_escrito;"
                               "INSERT INTO public.falha_conta VALUES (1, 0), (2, 0);"));
    }
    void TearDown() override
    {
        auto& db = Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        PQfinish(outra_);
        test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = NULL"));
    }
    static void executa(const QString& sql)
    {
        Query q;
        q.setSQL(sql);
        q.ExecSQL();
    }
    // Waits, watching from a third connection, until the other one is blocked on a lock.
    static void esperaBloqueio(int pid)
    {
        PGconn* vigia = test::connectSuperuser();   // another login's wait shows to the owner
        bool esperando = false;
        for (int i = 0; i < 250 && !esperando; ++i) {
            esperando = test::scalar(vigia, QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1").arg(pid))
                        == QLatin1String("Lock");
            if (!esperando)
                QThread::msleep(20);
        }
        PQfinish(vigia);
        ASSERT_TRUE(esperando) << "the other session never waited";
    }

    PGconn* outra_ = nullptr;
};

TEST_F(FalhaServidorTeste, PackageTextWithoutPrefixOrContextTheWholeReportTechnical)
{
    try {
        executa(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'Saldo insuficiente!' USING DETAIL = 'linha 7', HINT = 'confira'; END $$"));
        FAIL() << "expected a refusal";
    } catch (const ConcorrenciaError&) {
        FAIL() << "an ordinary refusal is no collision";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Saldo insuficiente!"));
        EXPECT_EQ(e.sqlstate(), QStringLiteral("P0001"));
        EXPECT_TRUE(e.tecnica().contains(QStringLiteral("DETAIL:  linha 7"))) << e.tecnica().toStdString();
        EXPECT_TRUE(e.tecnica().contains(QStringLiteral("HINT:  confira"))) << e.tecnica().toStdString();
    }
}

TEST_F(FalhaServidorTeste, ServerRefusalsBecomeOnePortugueseSentenceTheServerTextKept)
{
    const QString recusou = QStringLiteral("O banco de dados recusou a operação: ");
    struct Caso {
        const char* sql;
        const char* sqlstate;
        const char* motivo;
    };
    const Caso casos[] = {
        {"SELECT query_to_xml('DELETE FROM public.falha_escrito', true, false, '')", "0A000",
         "ela tenta alterar dados (INSERT, UPDATE, DELETE) dentro de uma consulta, o que não é permitido."},
        {"SELECT query_to_xml('COPY (SELECT 1) TO ''/tmp/falha''', true, false, '')", "0A000",
         "ela usa COPY (ler ou gravar arquivos) dentro de uma consulta, o que não é permitido."},
        {"SELECT 1 FROM public.falha_conta WHERE generate_series(1, 2) > 0", "0A000",
         "uma função que devolve várias linhas (como generate_series) não pode ser usada nesse lugar."},
        {"SELECT count(*) FROM public.falha_conta FOR UPDATE", "0A000",
         "um bloqueio de linhas (FOR UPDATE, FOR SHARE) não pode ser usado junto de totais, agrupamentos ou DISTINCT."},
        {"SELECT falha_nao_existe(1)", "42883",
         "ela usa uma função ou um operador que não existe para esses tipos de valor (falha_nao_existe(integer))."},
        {"SELECT 1 FROM public.falha_conta WHERE nome_errado = 1", "42703", "ela usa uma coluna que não existe (nome_errado)."},
        {"SELECT 1 FROM public.falha_conta WHERE valor = 1 union", "42601", "há um erro de sintaxe no fim do texto."},
        {"SELECT 1e20::numeric(15, 2)", "22003", "um valor passa do maior número que o campo aceita."},
        {"SELECT 1 / valor FROM public.falha_conta", "22012", "ela divide um valor por zero."},
        {"SELECT (SELECT id FROM public.falha_conta)", "21000", "uma subconsulta devolveu mais de uma linha onde só cabe uma."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            Query q;
            q.setSQL(QString::fromUtf8(c.sql));
            q.Open();
            ADD_FAILURE() << "expected a refusal";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlstate(), QString::fromLatin1(c.sqlstate));
            EXPECT_EQ(e.message(), recusou + QString::fromUtf8(c.motivo));
            EXPECT_TRUE(e.tecnica().startsWith(QStringLiteral("ERROR:"))) << "the server's own report stays technical";
        }
    }
}

// A cancel and a statement timeout share their code: a read-only query knows its bound and how long
// it ran, any other statement gets the sentence that covers both. The bound is the installation's
// setting, and the session's own statement_timeout is as it was afterwards, inside a transaction too.
TEST_F(FalhaServidorTeste, CancelAndTimeBoundToldApart)
{
    auto& db = Database::dataBase();
    const int pid = PQbackendPID(db.handle());
    // Another session cancels this one's statement once it is seen sleeping.
    const auto cancelaDepois = [pid] {
        return std::thread([pid] {
            PGconn* adm = test::connectSuperuser();
            for (int i = 0; i < 250; ++i) {
                if (test::scalar(adm, QStringLiteral("SELECT wait_event FROM pg_stat_activity WHERE pid = %1").arg(pid))
                    == QLatin1String("PgSleep")) {
                    test::scalar(adm, QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
                    break;
                }
                QThread::msleep(20);
            }
            PQfinish(adm);
        });
    };
    const auto falha = [](bool leitura, const char* sql) {
        Query q;
        q.setSomenteLeitura(leitura);
        q.setSQL(QString::fromUtf8(sql));
        try {
            q.Open();
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlstate(), QStringLiteral("57014"));
            return e.message();
        }
        return QString();
    };
    const auto ajuste = [] {
        Query q;
        q.setSQL(QStringLiteral("SELECT current_setting('statement_timeout') || ' ' || current_setting('transaction_read_only')"));
        q.Open();
        return q.FieldAt(0).AsString();
    };
    const QString antes = ajuste();

    std::thread t = cancelaDepois();
    EXPECT_EQ(falha(false, "SELECT pg_sleep(10)"),
              QStringLiteral("A operação foi interrompida no servidor antes do fim: passou do tempo máximo do servidor ou foi "
                             "cancelada por um administrador."));
    t.join();
    t = cancelaDepois();
    EXPECT_EQ(falha(true, "SELECT pg_sleep(10)"),
              QStringLiteral("A consulta foi cancelada no servidor antes do fim (por um administrador ou por outra sessão)."));
    t.join();

    test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = 0.3"));
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "inside a transaction" : "alone");
        if (transacao) {
            db.StartTransaction();
            executa(QStringLiteral("INSERT INTO public.falha_escrito VALUES (1)"));
        }
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(falha(true, "SELECT pg_sleep(10)"),
                  QStringLiteral("A consulta passou do tempo máximo de 0,3 segundos e foi interrompida pelo servidor."));
        EXPECT_LT(relogio.elapsed(), 5000);
        EXPECT_EQ(ajuste(), antes);
        if (transacao) {
            EXPECT_TRUE(db.InTransaction()) << "the transaction goes on";
            Query q;
            q.setSQL(QStringLiteral("SELECT count(*) FROM public.falha_escrito"));
            q.Open();
            EXPECT_EQ(q.FieldAt(0).AsInteger(), 1);
            db.Rollback();
        }
    }
    // A statement that does not only read is not bound.
    executa(QStringLiteral("SELECT pg_sleep(0.5)"));
    test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = NULL"));
    {
        SomenteLeitura l(db);
        EXPECT_EQ(l.limiteMs(), 30000) << "the default";
    }
    EXPECT_EQ(ajuste(), antes);
}

// Each case: this session writes a row, then meets the other session's change; the clerk reads
// one message, the transaction is gone and the row with it, and the next statement starts afresh.
TEST_F(FalhaServidorTeste, CollisionsBecomeOneMessageAndUndoTheWholeTransaction)
{
    auto& db = Database::dataBase();
    const int pidOutra = PQbackendPID(outra_);
    struct Caso {
        const char* nome;
        const char* sqlstate;
        bool leituraRepetivel;
        std::function<void()> colide;
    };
    const Caso casos[] = {
        {"deadlock", "40P01", false,
         [&] {
             // This session detects the cycle (its deadlock_timeout, the server's 1 s, is the shorter)
             // and is the one undone.
             test::exec(outra_, QStringLiteral("SET deadlock_timeout = '20s'; BEGIN; UPDATE public.falha_conta SET valor = 1 WHERE id = 2"));
             executa(QStringLiteral("UPDATE public.falha_conta SET valor = 1 WHERE id = 1"));
             ASSERT_EQ(PQsendQuery(outra_, "UPDATE public.falha_conta SET valor = 2 WHERE id = 1"), 1);
             esperaBloqueio(pidOutra);
             executa(QStringLiteral("UPDATE public.falha_conta SET valor = 2 WHERE id = 2"));
         }},
        {"serialization", "40001", true,
         [&] {
             executa(QStringLiteral("SELECT count(*) FROM public.falha_conta"));
             test::exec(outra_, QStringLiteral("UPDATE public.falha_conta SET valor = valor + 1 WHERE id = 1"));
             executa(QStringLiteral("UPDATE public.falha_conta SET valor = 5 WHERE id = 1"));
         }},
        {"nowait", "55P03", false,
         [&] {
             test::exec(outra_, QStringLiteral("BEGIN; SELECT 1 FROM public.falha_conta WHERE id = 1 FOR UPDATE"));
             executa(QStringLiteral("SELECT 1 FROM public.falha_conta WHERE id = 1 FOR UPDATE NOWAIT"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.StartTransaction();
        if (c.leituraRepetivel)
            db.execRaw(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        executa(QStringLiteral("INSERT INTO public.falha_escrito VALUES (1)"));
        QString mensagem, estado;
        try {
            c.colide();
            ADD_FAILURE() << "no collision";
        } catch (const ConcorrenciaError& e) {
            mensagem = e.message();
            estado = e.sqlstate();
            EXPECT_EQ(e.tecnica(), kMensagemConcorrencia + QStringLiteral(" [SQLSTATE %1]").arg(estado))
                << "the server's report stays in the log";
        }
        EXPECT_EQ(mensagem, QStringLiteral("Outro usuário estava alterando os mesmos títulos neste mesmo momento. Nada foi gravado; "
                                           "tente novamente."));
        EXPECT_EQ(estado, QString::fromLatin1(c.sqlstate));
        EXPECT_FALSE(db.InTransaction()) << "the whole transaction is rolled back";
        // The other session finishes what it was doing.
        while (PGresult* r = PQgetResult(outra_))
            PQclear(r);
        test::exec(outra_, QStringLiteral("ROLLBACK"));
        EXPECT_EQ(test::scalar(outra_, QStringLiteral("SELECT count(*) FROM public.falha_escrito")), QStringLiteral("0"))
            << "nothing was written";
        // The connection goes on with a statement of its own, outside any transaction.
        executa(QStringLiteral("INSERT INTO public.falha_escrito VALUES (2)"));
        EXPECT_EQ(test::scalar(outra_, QStringLiteral("SELECT count(*) FROM public.falha_escrito WHERE id = 2")), QStringLiteral("1"));
        executa(QStringLiteral("DELETE FROM public.falha_escrito"));
        test::exec(outra_, QStringLiteral("RESET deadlock_timeout"));
    }
}

// Work that shows nothing before its commit is tried once more after a collision; a second
// collision, or one inside the caller's transaction, goes on to the clerk.
TEST_F(FalhaServidorTeste, OneRetryOnlyForWorkOfItsOwnTransaction)
{
    auto& db = Database::dataBase();
    int vezes = 0;
    const auto colideNaPrimeira = [&] {
        ++vezes;
        executa(QStringLiteral("INSERT INTO public.falha_escrito VALUES (%1)").arg(vezes));
        if (vezes == 1) {
            test::exec(outra_, QStringLiteral("BEGIN; SELECT 1 FROM public.falha_conta WHERE id = 1 FOR UPDATE"));
            try {
                executa(QStringLiteral("SELECT 1 FROM public.falha_conta WHERE id = 1 FOR UPDATE NOWAIT"));
            } catch (...) {
                test::exec(outra_, QStringLiteral("ROLLBACK"));
                throw;
            }
        }
    };
    repeteUmaVez(db, colideNaPrimeira);
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(test::scalar(outra_, QStringLiteral("SELECT string_agg(id::text, ',') FROM public.falha_escrito")), QStringLiteral("2"));
    executa(QStringLiteral("DELETE FROM public.falha_escrito"));

    // The other session keeps the row: every try collides.
    test::exec(outra_, QStringLiteral("BEGIN; SELECT 1 FROM public.falha_conta WHERE id = 1 FOR UPDATE"));
    const auto tentativas = [&] {
        vezes = 0;
        EXPECT_THROW(repeteUmaVez(db,
                                  [&] {
                                      ++vezes;
                                      executa(QStringLiteral("SELECT 1 FROM public.falha_conta WHERE id = 1 FOR UPDATE NOWAIT"));
                                  }),
                     ConcorrenciaError);
        return vezes;
    };
    EXPECT_EQ(tentativas(), 2) << "one retry, no more";
    db.StartTransaction();
    EXPECT_EQ(tentativas(), 1) << "the caller's transaction is gone: nothing to retry";
    EXPECT_FALSE(db.InTransaction());
    test::exec(outra_, QStringLiteral("ROLLBACK"));
}

} // namespace
