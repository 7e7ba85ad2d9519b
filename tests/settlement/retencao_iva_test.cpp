// The IVA retention package on the test cluster: a title's retention (rates, rounding, floor, once
// per title), the receipt generated for its own transaction, its cancellation, the own-cheque
// posting that links the receipt, and the amount in Spanish words.
#include "livro_teste.h"

#include <gtest/gtest.h>

using namespace korvo;
using test::ledger::Livro;

namespace {

class RetencaoIva : public test::ledger::LivroTeste {
protected:
    void SetUp() override
    {
        LivroTeste::SetUp();
        // 30 % of the IVA at 5 %, 100 % at 10 %, from 1,000 paid to one supplier.
        exec(QStringLiteral("INSERT INTO korvo_fis.parametro_retencao_iva (codigo_empresa, retencao_aliquota_5, retencao_aliquota_10,"
                            " valor_piso) VALUES (1, 30, 100, 1000) ON CONFLICT (codigo_empresa) DO UPDATE SET"
                            " retencao_aliquota_5 = 30, retencao_aliquota_10 = 100, valor_piso = 1000"));
    }
    void TearDown() override
    {
        if (PQtransactionStatus(c_) != PQTRANS_IDLE)
            PQclear(PQexec(c_, "ROLLBACK"));
        EXPECT_EQ(db().invariantes(), QStringList()) << "invariantes";
        LivroTeste::TearDown();
    }

    qint64 tituloIva(double valor, double iva5, double iva10, int fornecedor = 1)
    {
        const qint64 t = db().titulo(valor);
        exec(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET valor_iva5 = %2, valor_iva10 = %3, codigo_fornecedor = %4"
                            " WHERE sequencial_titulo_pagar = %1")
                 .arg(t).arg(iva5, 0, 'f', 2).arg(iva10, 0, 'f', 2).arg(fornecedor));
        return t;
    }
    double retencao(qint64 titulo, qint64 transacao, int piso = 1)
    {
        return n(QStringLiteral("SELECT pkg_comprovante_retencao_iva.valor_retencao_titulo(%1, TIMESTAMP '2026-12-15', %2, %3)")
                     .arg(titulo).arg(transacao).arg(piso));
    }
    // The receipt row the settlement dialog prepares.
    qint64 comprovante(qint64 transacao, const QString& numero)
    {
        return db().chave(QStringLiteral("INSERT INTO korvo_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva,"
                                         " numero_comprovante_retencao, id_transacao_pagamento, situacao)"
                                         " VALUES (nextval('korvo_fis.sq_comp_retencao_iva'), '%2', %1, 'D')"
                                         " RETURNING id_relacionamento_retencao_iva").arg(transacao).arg(numero));
    }
    QString receipt(qint64 id)
    {
        return db().linhas(QStringLiteral("SELECT situacao, id_transacao_pagamento, codigo_fornecedor, iva_incluido,"
                                          " valor_total_transacao, valor_retencao5, valor_retencao10, valor_total_retencao"
                                          " FROM korvo_fis.comprovante_retencao_iva WHERE id_relacionamento_retencao_iva = %1")
                               .arg(id))
            .join(QLatin1Char(';'));
    }
    // A bank settlement of the titles, each paid in full, posted and committed.
    qint64 paga(const QList<qint64>& titulos)
    {
        const qint64 tr = db().transacao(QStringLiteral("BCO"));
        for (qint64 t : titulos) {
            Livro::Linha l;
            l.bruto = n(QStringLiteral("SELECT valor FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t));
            db().linha(tr, t, l);
        }
        exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
        return tr;
    }
    void gera(qint64 transacao, qint64 id, int fornecedor = 1)
    {
        exec(QStringLiteral("SELECT pkg_comprovante_retencao_iva.gerar_comprovante_retencao_iva(%1, %3, TIMESTAMP '2026-12-15', %2)")
                 .arg(transacao).arg(id).arg(fornecedor));
    }
};

TEST_F(RetencaoIva, TitlesRetentionByRateRoundingAndFloor)
{
    const struct {
        double valor, iva5, iva10;
        int piso;
        double esperado;
    } casos[] = {
        {2100, 100, 0, 1, 30},            // 30 % of the IVA at 5 %
        {1100, 0, 100, 1, 100},           // all of the IVA at 10 %
        {3200, 100, 100, 1, 130},         // both rates
        {2100, 100.05, 0, 1, 30.02},      // 30.015: each rate rounded to the cent, half away from zero
        {2100, 100.01, 0.01, 1, 30.01},   // 30.003 + 0.01
        {500, 10, 20, 1, 0},              // below the floor
        {500, 10, 20, 0, 23},             // the floor not asked for
        {5000, 0, 0, 1, 0},               // no IVA
    };
    for (const auto& c : casos) {
        const qint64 t = tituloIva(c.valor, c.iva5, c.iva10);
        const qint64 tr = db().transacao(QStringLiteral("BCO"));
        Livro::Linha l;
        l.bruto = c.valor;
        db().linha(tr, t, l, false);
        EXPECT_DOUBLE_EQ(retencao(t, tr, c.piso), c.esperado) << c.valor << " " << c.iva5 << " " << c.iva10;
        EXPECT_DOUBLE_EQ(n(QStringLiteral("SELECT pkg_comprovante_retencao_iva.valor_liquidacao_retencao(%1, TIMESTAMP '2026-12-15')")
                               .arg(tr)),
                         c.piso == 1 ? c.esperado : 0);
        exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
    }

    // Two titles of one supplier reach the floor together; another supplier's title does not help.
    const qint64 a = tituloIva(600, 0, 50), b = tituloIva(600, 0, 40), c = tituloIva(900, 0, 30, 2);
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    for (qint64 t : {a, c}) {
        Livro::Linha l;
        l.bruto = 600;
        db().linha(tr, t, l, false);
    }
    EXPECT_DOUBLE_EQ(retencao(a, tr), 0) << "600 alone is below the floor";
    Livro::Linha l;
    l.bruto = 600;
    db().linha(tr, b, l, false);
    EXPECT_DOUBLE_EQ(retencao(a, tr), 50);
    EXPECT_DOUBLE_EQ(retencao(c, tr), 0) << "the other supplier's 900";
    EXPECT_DOUBLE_EQ(n(QStringLiteral("SELECT pkg_comprovante_retencao_iva.valor_liquidacao_retencao(%1, TIMESTAMP '2026-12-15')")
                           .arg(tr)),
                     90);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));

    // Without the company's parameters nothing is retained.
    exec(QStringLiteral("DELETE FROM korvo_fis.parametro_retencao_iva"));
    EXPECT_DOUBLE_EQ(retencao(a, 0, 0), 0);
}

TEST_F(RetencaoIva, ReceiptGeneratedForItsOwnTransactionWhileAnOlderOneHasTheSameNumber)
{
    // An older receipt numbered alike, of another payment.
    const qint64 velho = tituloIva(2100, 100, 0);
    const qint64 trVelho = paga({velho});
    const qint64 idVelho = comprovante(trVelho, QStringLiteral("001-001-0000007"));
    gera(trVelho, idVelho);
    const QString antes = receipt(idVelho);
    EXPECT_EQ(antes, QStringLiteral("G|%1|1|100.00|2100.00|30.00|0.00|30.00").arg(trVelho));

    const qint64 a = tituloIva(1100, 0, 100), b = tituloIva(2100, 100, 0), outro = tituloIva(3000, 0, 200, 2);
    const qint64 tr = paga({a, b, outro});
    const qint64 id = comprovante(tr, QStringLiteral("001-001-0000007"));
    gera(tr, id);
    EXPECT_EQ(receipt(id), QStringLiteral("G|%1|1|200.00|3200.00|30.00|100.00|130.00").arg(tr)) << "supplier 1's titles only";
    EXPECT_EQ(receipt(idVelho), antes) << "the older receipt untouched";
    EXPECT_EQ(v(QStringLiteral("SELECT pkg_comprovante_retencao_iva.retorna_titulos_comprovante(%1)").arg(id)),
              QStringLiteral("NF-%1, NF-%2").arg(std::min(a, b)).arg(std::max(a, b)));
    // The key is optional: the transaction's latest receipt.
    exec(QStringLiteral("UPDATE korvo_fis.comprovante_retencao_iva SET valor_total_retencao = 0 WHERE id_relacionamento_retencao_iva = %1")
             .arg(id));
    exec(QStringLiteral("SELECT pkg_comprovante_retencao_iva.gerar_comprovante_retencao_iva(%1, 1, TIMESTAMP '2026-12-15')").arg(tr));
    EXPECT_TRUE(receipt(id).endsWith(QStringLiteral("|130.00")));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_comprovante_retencao_iva.gerar_comprovante_retencao_iva(-5, 1, now()::timestamp)")),
              QStringLiteral("Comprovante de retenção da transação de pagamento -5 não encontrado!"));

    // A title is retained once: paid again elsewhere (a second payment), it retains nothing.
    const qint64 tr2 = db().transacao(QStringLiteral("BCO"));
    Livro::Linha l;
    l.bruto = 1100;
    db().linha(tr2, a, l, false);
    EXPECT_DOUBLE_EQ(retencao(a, tr2, 0), 0);
    EXPECT_DOUBLE_EQ(retencao(a, tr, 0), 100) << "within its own receipt's transaction it still counts";
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr2));
}

TEST_F(RetencaoIva, CancellingATitlesReceiptOnlyTouchesTheReceiptsThatCoverIt)
{
    const qint64 a = tituloIva(1100, 0, 100), b = tituloIva(2100, 100, 0);
    const qint64 trA = paga({a}), trB = paga({b});
    const qint64 idA = comprovante(trA, QStringLiteral("A")), idB = comprovante(trB, QStringLiteral("B"));
    gera(trA, idA);
    gera(trB, idB);
    exec(QStringLiteral("SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote"));
    exec(QStringLiteral("SELECT pkg_comprovante_retencao_iva.cancela_comprovante_retencao(%1)").arg(a));
    EXPECT_EQ(v(QStringLiteral("SELECT rotina || '(' || argumentos || ')' FROM korvo_fin.log_chamada_pacote")),
              QStringLiteral("PKG_COMPROVANTE_RETENCAO_IVA.CANCELA_COMPROVANTE_RETENCAO(%1)").arg(a));
    exec(QStringLiteral("SET korvo.log_chamadas = off"));
    EXPECT_EQ(v(QStringLiteral("SELECT situacao || '|' || (data_cancelamento IS NOT NULL) || '|' || (usuario_cancelamento = upper(user))"
                               " FROM korvo_fis.comprovante_retencao_iva WHERE id_relacionamento_retencao_iva = %1").arg(idA)),
              QStringLiteral("C|true|true"));
    EXPECT_TRUE(receipt(idB).startsWith(QLatin1Char('G')));
    // Its next payment retains again.
    const qint64 tr = db().transacao(QStringLiteral("BCO"));
    Livro::Linha l;
    l.bruto = 1100;
    db().linha(tr, a, l, false);
    EXPECT_DOUBLE_EQ(retencao(a, tr, 0), 100);
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.cancela_transacao_pagamento(%1)").arg(tr));
    // A title without a receipt: nothing changes, no error.
    exec(QStringLiteral("SELECT pkg_comprovante_retencao_iva.cancela_comprovante_retencao(-1)"));
}

TEST_F(RetencaoIva, OwnChequePostingWithTheReceiptLinksIt)
{
    const qint64 t = tituloIva(1100, 0, 100);
    const qint64 tr = db().transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("77"));
    Livro::Linha l;
    l.bruto = 1100;
    l.desconto1 = 100;   // the retention, as the line editor puts it
    db().linha(tr, t, l);
    const qint64 id = comprovante(tr, QStringLiteral("9"));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1, %2, 0)").arg(tr).arg(id)),
              QStringLiteral("Liquidação com comprovante de retenção: os valores dos cheques devem ser mantidos (informado 0)!"));
    EXPECT_EQ(db().erro(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1, -3, 1)").arg(tr)),
              QStringLiteral("Comprovante de retenção -3 não encontrado!"));

    exec(QStringLiteral("SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote"));
    exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos_cheques(%1, %2, 1)").arg(tr).arg(id));
    EXPECT_EQ(db().linhas(QStringLiteral("SELECT rotina || '(' || argumentos || ')' FROM korvo_fin.log_chamada_pacote")),
              QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS_CHEQUES(%1, %2, 1)").arg(tr).arg(id)})
        << "one call logged";
    EXPECT_EQ(v(QStringLiteral("SHOW korvo.log_chamadas")), QStringLiteral("on")) << "the log switch given back";
    exec(QStringLiteral("SET korvo.log_chamadas = off"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fis.relacionamento_comprovante WHERE id_comprovante_retencao = %1"
                               " AND id_transacao_pagamento = %2").arg(id).arg(tr)),
              QStringLiteral("1"));
    EXPECT_EQ(v(QStringLiteral("SELECT valor FROM korvo_fin.movimento_bancario WHERE id_transacao_pagamento = %1").arg(tr)),
              QStringLiteral("1000.00")) << "one cheque for the net, the retention left out";
}

TEST_F(RetencaoIva, AmountsInSpanishWordsWithTheCurrencysName)
{
    exec(QStringLiteral("INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra) VALUES (4, 'Guaraní', 'Gs')"
                        " ON CONFLICT DO NOTHING"));
    const struct {
        const char* valor;
        int indice;
        const char* texto;
    } casos[] = {
        {"0", 4, "cero guaraníes"},
        {"1", 4, "un guaraní"},
        {"1", 2, "un dólar"},
        {"0.01", 2, "cero dólares con un centavo"},
        {"21", 1, "veintiún reales"},
        {"100", 4, "cien guaraníes"},
        {"101", 4, "ciento un guaraníes"},
        {"1000", 4, "mil guaraníes"},
        {"1500.5", 2, "mil quinientos dólares con cincuenta centavos"},
        {"31999.999", 3, "treinta y dos mil euros"},
        {"100000", 4, "cien mil guaraníes"},
        {"221345", 4, "doscientos veintiún mil trescientos cuarenta y cinco guaraníes"},
        {"1000000", 4, "un millón de guaraníes"},
        {"2000000.75", 4, "dos millones de guaraníes con setenta y cinco centavos"},
        {"1001001", 4, "un millón mil un guaraníes"},
        {"1000000000", 4, "mil millones de guaraníes"},
        {"987654321.16", 1,
         "novecientos ochenta y siete millones seiscientos cincuenta y cuatro mil trescientos veintiún reales con dieciséis centavos"},
        {"15", 99, "quince"},   // a currency not registered: the number alone
    };
    for (const auto& c : casos)
        EXPECT_EQ(v(QStringLiteral("SELECT korvo.extenso_espanhol(%1, %2)").arg(QLatin1String(c.valor)).arg(c.indice)),
                  QString::fromUtf8(c.texto))
            << c.valor;
    EXPECT_EQ(db().erro(QStringLiteral("SELECT korvo.extenso_espanhol(-1, 4)")), QStringLiteral("Valor -1 fora do intervalo do extenso!"));
}

} // namespace
