// Two clerks, two real connections, one account or one movement: whoever comes second waits on the
// lock the server takes first, and then finds what the first one left. The numbering of an account's
// cheques waits on the account's lock, never holding a cheque's row; two removals of one movement's
// payments queue on the movement, so that neither leaves the movement without payments.
#include "settlement/ledger_fixture.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

namespace korvo::test {
namespace {

using ledger::Livro;

class Travas : public ::testing::Test {
protected:
    void SetUp() override
    {
        info_ = freshDatabase();
        a_ = connect(info_);
        b_ = connect(info_);
        olho_ = connect(info_);
        exec(a_, QString::fromUtf8(ledger::kCadastros));
    }
    void TearDown() override
    {
        for (PGconn* c : {a_, b_, olho_})
            PQfinish(c);
    }

    // Sends sql on b without waiting for it.
    void enviaB(const QString& sql) { ASSERT_EQ(PQsendQuery(b_, sql.toUtf8().constData()), 1) << PQerrorMessage(b_); }
    // The end of what enviaB sent: empty when it succeeded, else the server's message.
    QString respostaB()
    {
        QString erro;
        while (PGresult* r = PQgetResult(b_)) {
            if (PQresultStatus(r) == PGRES_FATAL_ERROR)
                erro = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            PQclear(r);
        }
        return erro;
    }
    // What b's backend waits on ("Lock:advisory", "Lock:transactionid", ...), once it waits; empty
    // when it did not come to wait within seconds.
    QString esperaDeB()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const QString e = scalar(olho_, QStringLiteral("SELECT wait_event_type || ':' || wait_event FROM pg_stat_activity"
                                                           " WHERE pid = %1 AND wait_event_type = 'Lock'")
                                                .arg(PQbackendPID(b_)));
            if (!e.isEmpty())
                return e;
            QThread::msleep(20);
        }
        return {};
    }

    // Titles of the given values paid under one movement of account 1 (species, document), committed.
    qint64 paga(const QList<double>& valores, const QString& especie, const QString& documento)
    {
        Livro l(a_);
        const qint64 tr = l.transacao(QStringLiteral("BCO"), 1, especie == QLatin1String("CHE") ? 3 : 1, especie, documento);
        for (double v : valores) {
            Livro::Linha linha;
            linha.bruto = v;
            l.linha(tr, l.titulo(v), linha);
        }
        l.exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
        return l.chave(QStringLiteral("SELECT max(sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                      " WHERE id_transacao_pagamento = %1").arg(tr));
    }

    QString info_;
    PGconn* a_ = nullptr;
    PGconn* b_ = nullptr;
    PGconn* olho_ = nullptr;
};

// Clerk A numbers two unnumbered cheques in the printing window; clerk B changes the number of the
// second meanwhile, and a third settles by a numbered own cheque. Before, B held the cheque's row
// while waiting for the account, and A, holding the account, waited for that row: a deadlock. Now
// both wait on the account, holding nothing of A's; after A's commit B finds the cheque numbered.
TEST_F(Travas, ChequeNumberingQueuesOnTheAccountBeforeAnyRow)
{
    const qint64 m1 = paga({10}, QStringLiteral("CHE"), QStringLiteral("-"));
    const qint64 m2 = paga({20}, QStringLiteral("CHE"), QStringLiteral("-"));
    exec(a_, QStringLiteral("BEGIN; SELECT korvo_fin.numera_cheques(1, ARRAY[%1, %2]::numeric[], ARRAY['-', '-'], ARRAY[10, 20]::numeric[],"
                            " ARRAY['501', '502'], ARRAY['FORNECEDOR UM', 'FORNECEDOR UM'])")
                 .arg(m1)
                 .arg(m2));
    enviaB(QStringLiteral("SELECT korvo_fin.troca_numero_cheque(%1, '-', '600')").arg(m2));
    EXPECT_EQ(esperaDeB(), QStringLiteral("Lock:advisory"));
    exec(a_, QStringLiteral("COMMIT"));
    EXPECT_EQ(respostaB(), QStringLiteral("O cheque do movimento %1 (FORNECEDOR UM) já recebeu o número 502 de outro usuário!").arg(m2));

    // A settlement by own cheque takes the account's lock before its titles'.
    Livro l(a_);
    const qint64 tr = l.transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("503"));
    Livro::Linha linha;
    linha.bruto = 30;
    const qint64 t = l.titulo(30);
    l.linha(tr, t, linha);
    exec(a_, QStringLiteral("BEGIN; SELECT korvo_fin.trava_numeracao_cheques(1)"));
    enviaB(QStringLiteral("BEGIN; SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
    EXPECT_EQ(esperaDeB(), QStringLiteral("Lock:advisory"));
    EXPECT_EQ(scalar(olho_, QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation"
                                           " WHERE l.pid = %1 AND c.relname = 'titulo_pagar' AND l.mode = 'RowShareLock'")
                                .arg(PQbackendPID(b_))),
              QStringLiteral("0"))
        << "the titles are not locked yet";
    exec(a_, QStringLiteral("COMMIT"));
    EXPECT_EQ(respostaB(), QString());
    exec(b_, QStringLiteral("COMMIT"));
    EXPECT_EQ(scalar(a_, QStringLiteral("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                        " WHERE codigo_especie_movimento = 'CHE'")),
              QStringLiteral("501,502,503"));
    EXPECT_EQ(Livro(a_).invariantes(), QStringList());
}

// Two cancellations of one movement's two titles, by a caller that deletes a payment and then
// makes the movement what is left of it (its value, or gone with its last payment). The second
// waits on the movement at its delete; after the first's commit it finds one payment fewer and
// removes the movement: the movement never stands without its payments.
TEST_F(Travas, TwoCancellationsOfOneMovementQueueOnTheMovement)
{
    const qint64 m = paga({40, 60}, QStringLiteral("DEB"), QStringLiteral("-"));
    const QString titulos = scalar(a_, QStringLiteral("SELECT string_agg(sequencial_titulo_pagar::text, ',' ORDER BY sequencial_titulo_pagar)"
                                                      "  FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1")
                                           .arg(m));
    const QStringList t = titulos.split(QLatin1Char(','));
    ASSERT_EQ(t.size(), 2);
    // What is left after the caller's delete: the movement's value, or the movement gone.
    const QString resto = QStringLiteral(
        "UPDATE korvo_fin.movimento_bancario x SET valor = (SELECT sum(p.valor_liquido) FROM korvo_fin.pagamento_titulo p"
        "                                                    WHERE p.sequencial_movimento_bancario = x.sequencial_movimento_bancario)"
        " WHERE x.sequencial_movimento_bancario = %1"
        "   AND EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = %1);"
        "DELETE FROM korvo_fin.movimento_bancario x WHERE x.sequencial_movimento_bancario = %1"
        "   AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = %1);")
                              .arg(m);
    const QString apaga = QStringLiteral("DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1"
                                         " AND sequencial_titulo_pagar = %2;");
    exec(a_, QStringLiteral("BEGIN;") + apaga.arg(m).arg(t[0]));
    enviaB(QStringLiteral("BEGIN;") + apaga.arg(m).arg(t[1]) + resto + QStringLiteral("COMMIT"));
    EXPECT_EQ(esperaDeB(), QStringLiteral("Lock:transactionid")) << "B waits on the movement A holds";
    exec(a_, resto + QStringLiteral("COMMIT"));
    EXPECT_EQ(respostaB(), QString());
    EXPECT_EQ(scalar(a_, QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(m)),
              QStringLiteral("0"));
    EXPECT_EQ(Livro(a_).invariantes(), QStringList());

    // A caller that removes the last payment and leaves the movement is refused at its commit.
    const qint64 n = paga({25}, QStringLiteral("DEB"), QStringLiteral("-"));
    exec(a_, QStringLiteral("BEGIN; DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1").arg(n));
    PGresult* r = PQexec(a_, "COMMIT");
    const QString erro = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(r);
    EXPECT_EQ(erro,
              QStringLiteral("O movimento bancário %1 (documento -, R$ 25,00) ficaria sem nenhum dos pagamentos que o compõem: cancele-o com o"
                             " seu último título!")
                  .arg(n));
    EXPECT_EQ(scalar(a_, QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = %1").arg(n)),
              QStringLiteral("1"));
    EXPECT_EQ(Livro(a_).invariantes(), QStringList());
}

} // namespace
} // namespace korvo::test
