// The payments tab over every kind of payment and the reversed-settlements tab, on payments
// written as the ledger leaves them.
#include "pagamento_fixture.h"

namespace korvo::test::pagamento {
namespace {

// Received cheques (type "T") for two payees in one transaction, a financial offset (type "CD")
// of two lines of one title, and a write-off whose key is the offset transaction's, so that a
// detail read by that key would show the wrong title.
TEST_F(Janela, PaymentsOfEveryKind)
{
    // Each title has its own amount, so a row or total points back to one case: 30 and 20 make the
    // cheques' 50, 45 is split into 40 and 5, and 7, 9 and 11 stand alone.
    const qint64 a = titulo({.valor = 30});
    const qint64 b = titulo({.valor = 20, .fornecedor = 2});
    const qint64 c = titulo({.valor = 45});
    const qint64 d = titulo({.valor = 7});
    const qint64 ltr = titulo({.valor = 9});
    const qint64 alheio = titulo({.valor = 11});
    sql(QStringLiteral(
            "INSERT INTO korvo_fin.transacao_pagamento (id_transacao_pagamento, codigo_empresa, codigo_empresa_local, codigo_tipo_baixa)"
            " VALUES (801, 1, 1, 'CHT'), (802, 1, 1, 'CMP');"
            "INSERT INTO korvo_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar,"
            " codigo_tipo_baixa, valor_bruto, valor_liquido) VALUES"
            " (811, 801, %1, 'CHT', 30, 30), (812, 801, %2, 'CHT', 20, 20), (813, 802, %3, 'CMP', 40, 40), (814, 802, %3, 'CMP', 5, 5);"
            "INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,"
            " valor_liquido, origem_lancamento) VALUES"
            " (821, %1, 'CHT', DATE '2026-12-15', 30, 30, NULL), (822, %2, 'CHT', DATE '2026-12-15', 20, 20, NULL),"
            " (823, %3, 'CMP', DATE '2026-12-15', 40, 40, 'LTP'), (824, %3, 'CMP', DATE '2026-12-15', 5, 5, 'LTP'),"
            " (802, %4, 'DES', DATE '2026-12-14', 7, 7, NULL), (825, %5, 'DES', DATE '2026-12-14', 9, 9, 'LTR'),"
            " (826, %6, 'DEV', DATE '2026-12-14', 11, 11, NULL);"
            "INSERT INTO korvo_fin.transacao_pagar_efetuada (id_transacao_pagamento, sequencial_titulo_pagar, id_transacao_titulo_pagar,"
            " id_pagamento_fatura) VALUES (801, %1, 811, 821), (801, %2, 812, 822), (802, %3, 813, 823), (802, %3, 814, 824);"
            "INSERT INTO korvo_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario) VALUES ('DEV', 'OUTRO')")
            .arg(a)
            .arg(b)
            .arg(c)
            .arg(d)
            .arg(ltr)
            .arg(alheio));
    p->tela.pagosInicial = QDate(2026, 12, 1);
    p->tela.pagosFinal = QDate(2026, 12, 31);
    p->b_ExecutaTitClick();
    // The list is already loaded, so removing the restriction does not change it. kLimpeza does
    // not name this table, so the test takes its own row out.
    sql(QStringLiteral("DELETE FROM korvo_fin.tipo_baixa_usuario"));
    db::DataSet& q = p->Q_Cheque;
    QStringList linhasPagamento;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const auto f = [&](const char* c) { return q.valueAt(r, q.FieldIndex(QLatin1String(c))).toString(); };
        // One text per row, as in "T|801|Fornecedor Um|50". For T and CD rows the second part is
        // the transaction's key, for N rows the payment line's own key.
        linhasPagamento << f("TIPO") + QLatin1Char('|') + f("ID_PAGAMENTO_FATURA") + QLatin1Char('|') + f("NOMINAL") + QLatin1Char('|')
                               + QString::number(q.valueAt(r, q.FieldIndex(QStringLiteral("VALOR"))).toDouble());
    }
    // Not listed: the "LTR" line and the type the user may not use. Each cheque row shows its
    // transaction's total.
    linhasPagamento.sort();
    // Sorting first makes the comparison independent of the list's order. Key 802 is expected
    // twice, once as an offset and once as a write-off, so only TIPO tells the two rows apart.
    EXPECT_EQ(linhasPagamento, (QStringList{QStringLiteral("CD|802|Fornecedor Um|45"), QStringLiteral("N|802|Fornecedor Um|7"),
                                            QStringLiteral("T|801|Fornecedor Dois|50"), QStringLiteral("T|801|Fornecedor Um|50")}));
    // The cheque transaction counts once in the totals.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 7 + 45 + 50);
    // Four rows but three payments: the two T rows are both transaction 801.
    EXPECT_EQ(q.FieldByName(QStringLiteral("QUANTIDADE_TOTAL")).AsInteger(), 3);

    // Asks the window for the detail afresh at each call, so the result follows the row the cursor
    // is on. The keys keep the dataset's order, which the expected lists below also fix.
    const auto detalhe = [&] {
        QList<qint64> out;
        db::DataSet& dd = p->detalhePagamento();
        for (int r = 0; r < dd.RecordCount(); ++r)
            out << dd.valueAt(r, dd.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))).toLongLong();
        return out;
    };
    struct Caso {
        const char* tipo;
        QList<qint64> titulos;
        bool detalheVisivel, chequesVisivel, modifica;
    };
    // N must give title d, although transaction 802 belongs to title c. CD gives c twice, once for
    // the 40 line and once for the 5 line. T gives both payees' titles whichever of its two rows
    // is found.
    for (const Caso& k : {Caso{"N", {d}, false, false, true}, Caso{"CD", {c, c}, true, false, false},
                          Caso{"T", {a, b}, false, true, true}}) {
        SCOPED_TRACE(k.tipo);
        // Moving the cursor is what sets the buttons and the detail checked below. It is an ASSERT
        // because without the row those checks would read the state of the previous case.
        ASSERT_TRUE(q.Locate(QStringLiteral("TIPO"), QString::fromUtf8(k.tipo)));
        EXPECT_TRUE(p->tela.detalheEmFatura);
        EXPECT_EQ(detalhe(), k.titulos);
        EXPECT_EQ(p->tela.botoes.detalheVisivel, k.detalheVisivel);
        EXPECT_EQ(p->tela.botoes.chequesVisivel, k.chequesVisivel);
        EXPECT_EQ(p->tela.botoes.modifica, k.modifica);
        // None of the three kinds offers the reversal button, so this is not a column of Caso.
        EXPECT_FALSE(p->tela.botoes.estornar);
        // The cheque dataset must be open for T and closed again for the others, not just hidden.
        EXPECT_EQ(p->Q_ChequeMovimento.Active(), k.chequesVisivel);
    }
    EXPECT_EQ(mensagens(), QStringList());
}

// A title reversed twice is listed under its latest reversal only; one paid again is not listed.
TEST_F(Janela, ReversedSettlements)
{
    const qint64 duas = titulo({.valor = 60});
    const qint64 repago = titulo({.valor = 25});
    // Movement 61 pays both titles (60 + 25 = 85) and is reversed by 62. Movement 63 pays the
    // first title again and is reversed by 64. Movement 65 pays the second title again and stays,
    // so that title is settled at the end.
    sql(QStringLiteral(
            "INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa, data,"
            " codigo_especie_movimento, documento, valor) VALUES"
            " (61, 1, 1, DATE '2026-12-08', 'DEB', 'D-1', 85), (62, 1, 1, DATE '2026-12-10', 'EST', 'E-1', 85),"
            " (63, 1, 1, DATE '2026-12-11', 'DEB', 'D-2', 60), (64, 1, 1, DATE '2026-12-12', 'EST', 'E-2', 60),"
            " (65, 1, 1, DATE '2026-12-13', 'DEB', 'D-3', 25);"
            "INSERT INTO korvo_fin.estorno_pagamento (id_estorno_pagamento, id_movimento_estornado, id_movimento_gerado, data) VALUES"
            " (71, 61, 62, DATE '2026-12-10'), (72, 63, 64, DATE '2026-12-12');"
            "INSERT INTO korvo_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_movimento_bancario, sequencial_titulo_pagar,"
            " codigo_tipo_baixa, data, valor_bruto, valor_liquido, moeda_pagamento) VALUES"
            " (71, 61, %1, 'BCO', DATE '2026-12-10', 60, 60, 1), (71, 61, %2, 'BCO', DATE '2026-12-10', 25, 25, 1),"
            " (72, 63, %1, 'BCO', DATE '2026-12-12', 60, 60, 1);"
            "INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto,"
            " valor_liquido) VALUES (65, %2, 'BCO', 25, 25)")
            .arg(duas)
            .arg(repago));
    p->tela.estornoInicial = QDate(2026, 12, 1);
    p->tela.estornoFinal = QDate(2026, 12, 31);
    p->SpB_BaixasEstornadasClick();
    db::DataSet& e = p->Qr_Estorno;
    // Reversal 71 drops out for both its titles: one has the later reversal 72, the other is paid
    // by movement 65.
    ASSERT_EQ(e.RecordCount(), 1);
    // The key is that of the movement the reversal generated, 64, not of the reversed debit, 63.
    EXPECT_EQ(e.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger(), 64);
    EXPECT_EQ(e.FieldByName(QStringLiteral("CONTA_CORRENTE")).AsString(), QStringLiteral("1234-"));
    ASSERT_EQ(p->Qr_TitulosEstornos.RecordCount(), 1);
    EXPECT_EQ(p->Qr_TitulosEstornos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), duas);
    EXPECT_TRUE(p->tela.desfazerHabilitado);

    // Only the first reversal in the period: it is the title's latest there.
    p->tela.estornoFinal = QDate(2026, 12, 11);
    // With the period ending on 11 December, reversal 72 of the 12th falls outside and no longer
    // hides reversal 71.
    p->SpB_BaixasEstornadasClick();
    ASSERT_EQ(e.RecordCount(), 1);
    EXPECT_EQ(e.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger(), 62);
    // The first title brings the reversal into the list, and the detail then shows its 25 line
    // too, although that title has been paid again.
    EXPECT_EQ(p->Qr_TitulosEstornos.RecordCount(), 2) << "every line of that reversal";

    // The period the wrong way round: the message, and an empty list.
    p->tela.estornoInicial = QDate(2026, 12, 31);
    // The start, 31 December, is now after the end, still 11 December. The list held a row from
    // the previous click, so the checks below prove that it is emptied and not left as it was.
    p->SpB_BaixasEstornadasClick();
    // The whole list of messages is compared, so this also shows that the two earlier searches
    // gave none.
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Data Inicial não pode ser maior que Data Final !")});
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_FALSE(p->tela.desfazerHabilitado);
    // The detail is closed, not merely without rows, so no titles of the earlier reversal remain
    // on view.
    EXPECT_FALSE(p->Qr_TitulosEstornos.Active());
}

// AtualizaMoeda and Q_ExcluiMoeda leave an open transaction to its owner.
TEST_F(Janela, CurrencyRecordsInsideATransactionAreTheTransactions)
{
    const qint64 t = titulo();
    auto& db = db::Database::dataBase();
    // With no transaction open, the record must last by itself: the rollback further down has to
    // leave it in place.
    p->AtualizaMoeda(t, 2);
    // Joins every record as key:currency, so a second record for the title would show up as well
    // as a wrong currency.
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(chave || ':' || moeda, ',') FROM korvo_fin.temp_moeda_liquidacao")),
              QStringLiteral("%1:2").arg(t));
    // Both calls now run inside the test's transaction. If either committed, the transaction would
    // be closed or the rollback could not bring currency 2 back.
    db.StartTransaction();
    p->AtualizaMoeda(t, 3);
    p->ExcluiMoeda();
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();
    // Currency 2 is back: the change to 3 and the deletion were both undone.
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(chave || ':' || moeda, ',') FROM korvo_fin.temp_moeda_liquidacao")),
              QStringLiteral("%1:2").arg(t));
    // Outside a transaction again, the same call removes the record without any commit by the
    // test.
    p->ExcluiMoeda();
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_moeda_liquidacao")), QStringLiteral("0"));
}

} // namespace
} // namespace korvo::test::pagamento
