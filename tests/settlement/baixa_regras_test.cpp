// The settlement dialog's rules over plain values: the account currency table, the recompute
// predicate and the rate's source, the panels by settlement type, the checks of "&OK", the ledger
// functions that post and undo, the printing order of the own cheques.
#include "settlement/dialogo_baixa/baixa_regras.h"

#include <gtest/gtest.h>

namespace korvo::settlement {
namespace {

// National 1, dollar 2 configured as foreign currency 1, euro 3 as foreign currency 2 where set.
MoedasLinha moedas(int titulo, int e1, int e2 = 0, int internacional = 0)
{
    // The title's currency is the first argument but lands in CODIGO_INDICE, the last member, so
    // moedas(2, 2) is a dollar title with the dollar as foreign currency 1. Arguments left out are
    // 0: no such foreign currency configured and, for CONTA_MOEDA_INTERNACIONAL, international
    // accounts not allowed. The national currency stays 1 in all cases.
    return {.MOEDA_NACIONAL = 1, .MOEDA_ESTRANGEIRA1 = e1, .MOEDA_ESTRANGEIRA2 = e2,
            .CONTA_MOEDA_INTERNACIONAL = internacional, .CODIGO_INDICE = titulo};
}

// Neighbouring cases differ in one or two values to show what decides. An account in currency 3 is
// refused for a dollar title when the dollar is configured, yet accepted once
// CONTA_MOEDA_INTERNACIONAL is 1; with that setting on, a national title is still refused. With no
// foreign currency configured the title decides: currency 2 passes, currency 1 does not.
TEST(BaixaRegras, AccountCurrencyFollowsTheFirstMatchingRow)
{
    // The last two rows share the configuration, foreign currencies 2 and 3, and an account in
    // currency 4. A title in 3 is refused because 3 is configured; a title in 5 matches neither
    // and is accepted.
    const struct {
        int K;
        MoedasLinha m;
        bool aceita;
        const char* porque;
    } casos[] = {
        {1, moedas(3, 2), true, "national account"},
        {2, moedas(1, 2), true, "account in foreign currency 1"},
        {3, moedas(2, 2, 0, 1), true, "international accounts allowed, foreign title"},
        {3, moedas(1, 2, 0, 1), false, "international accounts allowed, national title: row 5"},
        {3, moedas(2, 0), true, "no foreign currency configured, foreign title"},
        {3, moedas(1, 0), false, "no foreign currency configured, national title"},
        {3, moedas(2, 2), false, "title in foreign currency 1"},
        {4, moedas(3, 2, 3), false, "title in foreign currency 2"},
        {4, moedas(5, 2, 3), true, "title in a currency not configured"},
    };
    // EXPECT keeps the loop going after a failure, so one run shows every wrong row, and the row's
    // text tells which one it was.
    for (const auto& c : casos)
        EXPECT_EQ(moedaContaAceita(c.K, c.m), c.aceita) << c.porque;
}

// Whether the lines are priced again and where the rate comes from are separate answers.
// recalculaLinhas also gets the currency of the account used before, while origemTaxa does not, so
// the rate's source cannot depend on the account the user came from.
TEST(BaixaRegras, LinesArePricedAgainUnlessTheCurrencyStaysAndNeedsNoConversion)
{
    // An unchanged currency is not enough to skip the pricing: account 1 after account 1 still
    // recalculates for a euro title. The first and last rows both ask the rate for a national
    // account and a national title; with the dollar configured it is Um, with no foreign currency
    // configured it is Mantida.
    const struct {
        int K, indiceContaDefault;
        MoedasLinha m;
        bool recalcula;
        OrigemTaxa taxa;
        const char* porque;
    } casos[] = {
        {1, 1, moedas(1, 2), false, OrigemTaxa::Um, "same national account, national title"},
        {1, 1, moedas(3, 0), true, OrigemTaxa::Fechamento, "national account, euro title, no foreign currency"},
        {2, 2, moedas(2, 2), false, OrigemTaxa::Fechamento, "same dollar account"},
        {2, 1, moedas(1, 2), true, OrigemTaxa::Fechamento, "dollar account after a national one"},
        {1, 2, moedas(2, 2), true, OrigemTaxa::Um, "national account after a dollar one"},
        {3, 1, moedas(3, 0), true, OrigemTaxa::Um, "euro account, no foreign currency configured"},
        {1, 3, moedas(1, 0), true, OrigemTaxa::Mantida, "back to national, national title"},
    };
    for (const auto& c : casos) {
        // The third argument is the national currency, 1 as in moedas(). The second is the former
        // account's currency, so (2, 1) is a move from a national to a dollar account.
        EXPECT_EQ(recalculaLinhas(c.K, c.indiceContaDefault, 1, c.m), c.recalcula) << c.porque;
        // The last argument is the closing rate. It is positive in all the table's cases, so
        // Fechamento can be chosen; the case without one follows the loop.
        EXPECT_EQ(origemTaxa(c.K, 1, c.m, 5.3), c.taxa) << c.porque;
    }
    // The same account and title as the table's "same dollar account", with only the closing rate
    // changed from 5.3 to 0. The source falls from Fechamento to Indice, so a zero rate counts as
    // missing and is not used as a factor.
    EXPECT_EQ(origemTaxa(2, 1, moedas(2, 2), 0), OrigemTaxa::Indice) << "without a closing rate the index value";
    // Three titles for one rule: a line is converted by the rate when its title's currency is not
    // a configured foreign one. Currency 3 with none configured and currency 5 beside 2 and 3 are
    // converted; currency 2, configured as the first, is not.
    EXPECT_TRUE(linhaConvertidaPelaTaxa(moedas(3, 0)));
    EXPECT_FALSE(linhaConvertidaPelaTaxa(moedas(2, 2)));
    EXPECT_TRUE(linhaConvertidaPelaTaxa(moedas(5, 2, 3)));
}

TEST(BaixaRegras, PanelsBySettlementTypeAndSettings)
{
    // The base has all the panel settings on, and each later block copies it and changes only what
    // it tests, so a panel that disappears does so because of that change. The kind of payment is
    // in lower case on purpose: the cheque quantity panel must show for "che" as well.
    EntradaPaineis b{.tipo = QStringLiteral("B"), .leitorCheque = true, .alertaAdiantamento = true, .informaRecibo = true,
                     .temCredito = true, .liquidaVariosCheques = true, .especie = QStringLiteral("che")};
    PaineisBaixa p = paineisBaixa(b);
    EXPECT_TRUE(p.leitor && p.PanelAdiantamento && p.PanelRecibo && p.PanelCredito && p.pnlQtdeValorCheque);
    // Panels that belong to the other settlement types must stay hidden even with each setting on.
    EXPECT_FALSE(p.gbAdiantamentos || p.Pn_ChequesSelecionados || p.Pn_CompensacaoFinanceira || p.okSegueLiquido);
    EXPECT_FALSE(p.dataBaixaHabilitada) << "the date is fixed unless the installation allows changing it";

    // The type outranks the settings: the copy still has alertaAdiantamento, informaRecibo and
    // liquidaVariosCheques on, yet type "A" hides their panels and shows the list of advances
    // instead.
    EntradaPaineis a = b;
    a.tipo = QStringLiteral("A");
    p = paineisBaixa(a);
    EXPECT_TRUE(p.gbAdiantamentos);
    EXPECT_FALSE(p.PanelAdiantamento || p.PanelRecibo || p.pnlQtdeValorCheque);

    // With type "T" the cheque reader goes too, although leitorCheque is still on; the selected
    // cheques take its place.
    EntradaPaineis t = b;
    t.tipo = QStringLiteral("T");
    p = paineisBaixa(t);
    EXPECT_TRUE(p.Pn_ChequesSelecionados);
    EXPECT_FALSE(p.leitor || p.PanelAdiantamento || p.gbAdiantamentos);

    // An offset shows its own panel and makes the OK button follow the net. This is the only type
    // here with okSegueLiquido, which the first block checks to be off for "B".
    EntradaPaineis cd = b;
    cd.tipo = QStringLiteral("CD");
    p = paineisBaixa(cd);
    EXPECT_TRUE(p.Pn_CompensacaoFinanceira && p.okSegueLiquido);
    EXPECT_FALSE(p.PanelAdiantamento || p.gbAdiantamentos || p.Pn_ChequesSelecionados);

    // The field and its search button must be locked together. With only the field locked, the
    // button could still put another account or history in it.
    EntradaPaineis fixa = b;
    fixa.permiteAlterarConta = false;
    fixa.permiteAlterarHistorico = false;
    fixa.permiteAlterarDataBaixa = true;
    p = paineisBaixa(fixa);
    EXPECT_FALSE(p.contaEditavel || p.b_conta || p.historicoEditavel || p.b_historico);
    EXPECT_TRUE(p.dataBaixaHabilitada);

    // Consultation overrides the permissions: the date may be changed by setting here, and still
    // it is disabled with the rest.
    EntradaPaineis consulta = b;
    consulta.operacao = QStringLiteral("C");
    consulta.permiteAlterarDataBaixa = true;
    p = paineisBaixa(consulta);
    EXPECT_FALSE(p.contaHabilitada || p.especieHabilitada || p.dataBaixaHabilitada || p.b_especie || p.b_exclui
                 || p.vencimentoHabilitado || p.b_conta);
}

// Both limits belong to the accepted range: 01/01/1900 and 31/12/2099 pass, the day before and the
// day after are refused. An empty date passes as well, because its absence is reported by
// verificaDadosConta and would otherwise be called an invalid date.
TEST(BaixaRegras, TheSettlementDateTheLedgerTakesAndTheTitlesIssue)
{
    const struct {
        QDate data;
        bool aceita;
    } datas[] = {
        {QDate(1, 1, 1), false},        {QDate(9999, 12, 31), false}, {QDate(1899, 12, 31), false}, {QDate(2100, 1, 1), false},
        {QDate(1900, 1, 1), true},      {QDate(2099, 12, 31), true},  {QDate(2026, 12, 15), true},  {QDate(), true},
    };
    for (const auto& d : datas) {
        // An empty result means accepted, hence the negation below; the message and the field to
        // focus are read only when there is a refusal.
        const auto r = verificaDataBaixa(d.data);
        EXPECT_EQ(!r, d.aceita) << d.data.toString(Qt::ISODate).toStdString();
        if (r) {
            EXPECT_EQ(r->mensagem, QStringLiteral("Data da baixa inválida: informe uma data entre 01/01/1900 e 31/12/2099!"));
            EXPECT_EQ(r->campo, CampoBaixa::DataBaixa);
        }
    }

    // NF-2 has a trailing blank, which the expected question does not show, so the number is
    // trimmed. NF-3 has no issue date and must not count as issued before or after anything.
    const std::vector<EmissaoTitulo> titulos{{QStringLiteral("NF-1"), QDate(2026, 12, 1)},
                                             {QStringLiteral("NF-2 "), QDate(2026, 12, 9)},
                                             {QStringLiteral("NF-3"), QDate()}};
    // 01/01/2020 lies before both dated titles, and the question names NF-2 of 09/12 and not NF-1
    // of 01/12. The latest issue is the one the user would have to reach for no question to be
    // asked.
    EXPECT_EQ(perguntaBaixaAntesDaEmissao(QDate(2020, 1, 1), titulos),
              QStringLiteral("A data da baixa 01/01/2020 é anterior à emissão do título NF-2 em 09/12/2026.\rConfirma a baixa nesta data?"))
        << "the title issued last is named";
    // 08/12 is after NF-1's issue and before NF-2's, so one later title is enough. The comparison
    // is strict, as the next check on 09/12 shows.
    EXPECT_TRUE(perguntaBaixaAntesDaEmissao(QDate(2026, 12, 8), titulos)) << "before the issue of one of the titles";
    EXPECT_FALSE(perguntaBaixaAntesDaEmissao(QDate(2026, 12, 9), titulos)) << "on the day of the issue";
    EXPECT_FALSE(perguntaBaixaAntesDaEmissao(QDate(), titulos)) << "no date yet: the date check asks for it";
    // A list whose titles all lack an issue date gives nothing to compare with, even for a very
    // early settlement date.
    EXPECT_FALSE(perguntaBaixaAntesDaEmissao(QDate(2020, 1, 1), {{QStringLiteral("NF-3"), QDate()}}));
}

// verificaCabecalho reports one fault at a time: document, then due date, then receipt number. A
// document of "-" counts as filled in. The account data are a separate check, verificaDadosConta,
// which also looks at the type and at the amount left to pay.
TEST(BaixaRegras, HeaderChecksInOrder)
{
    const CabecalhoBaixa bom{.conta = QStringLiteral("1234"), .especie = QStringLiteral("DEB"), .historico = QStringLiteral("1"),
                             .documento = QStringLiteral("-"), .dataBaixa = QDate(2026, 12, 15)};
    EXPECT_FALSE(verificaCabecalho(bom));
    EXPECT_FALSE(verificaDadosConta(QStringLiteral("B"), 10, bom));

    // The first two rows have two faults each, and that is what fixes the order: a blank document
    // with a post-dated cheque lacking its due date names the document, and a missing due date
    // goes before a missing receipt number. A receipt number of "0" counts as missing, like an
    // empty one.
    const struct {
        CabecalhoBaixa c;
        const char* mensagem;
        CampoBaixa campo;
    } casos[] = {
        {[&] { auto c = bom; c.documento = QStringLiteral("  "); c.preDatado = true; return c; }(),
         "É necessário informar o Documento !", CampoBaixa::Documento},
        {[&] { auto c = bom; c.preDatado = true; c.recibo = true; return c; }(),
         "É necessário informar a data vencimento !", CampoBaixa::Vencimento},
        {[&] { auto c = bom; c.recibo = true; c.numeroRecibo = QStringLiteral("0"); return c; }(),
         "É necessário informar o número do recibo !", CampoBaixa::NumeroRecibo},
        {[&] { auto c = bom; c.recibo = true; return c; }(), "É necessário informar o número do recibo !", CampoBaixa::NumeroRecibo},
    };
    for (const auto& c : casos) {
        const auto r = verificaCabecalho(c.c);
        // ASSERT because the lines below read through the result, which is empty when nothing was
        // refused.
        ASSERT_TRUE(r) << c.mensagem;
        EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r->campo, c.campo);
    }

    const QString falta = QStringLiteral("Verifique se foram informados os dados da conta, do histórico, da espécie ou da data !");
    // Pointers to members let one body empty each text field in turn. All three give the same
    // message, since the check does not tell which of them is missing.
    for (auto campo : {&CabecalhoBaixa::conta, &CabecalhoBaixa::especie, &CabecalhoBaixa::historico}) {
        CabecalhoBaixa c = bom;
        c.*campo = QString();
        ASSERT_TRUE(verificaDadosConta(QStringLiteral("B"), 10, c));
        EXPECT_EQ(verificaDadosConta(QStringLiteral("B"), 10, c)->mensagem, falta);
        EXPECT_FALSE(verificaDadosConta(QStringLiteral("B"), 0, c)) << "nothing left to pay";
        EXPECT_FALSE(verificaDadosConta(QStringLiteral("CD"), 10, c)) << "an offset needs no account";
    }
    // The date is the fourth value the same check asks for. An amount of 0.01 still counts as
    // something left to pay, and type "A" needs the account data just as "B" does.
    CabecalhoBaixa semData = bom;
    semData.dataBaixa = QDate();
    EXPECT_TRUE(verificaDadosConta(QStringLiteral("A"), 0.01, semData));
}

// The accounts are given here as text and as numbers, and the text "0" counts as no account. An
// amount counts when it differs from zero, not only when positive: the second discount of -1 still
// asks for its account.
TEST(BaixaRegras, EverySurchargeOrDiscountNeedsItsAccount)
{
    EXPECT_FALSE(verificaContasLinha({}, 1)) << "no amounts, no accounts";
    // In the second and fourth rows the first account is filled in, so the refusal can only come
    // from the second amount. Each check must look at its own account.
    const struct {
        ContasLinha l;
        const char* inicio;
    } casos[] = {
        {{.CONTA_ACRESCIMO1 = QStringLiteral("0"), .ACRESCIMO1 = 10}, "Falta digitar Conta Acréscimo 1 !\r"},
        {{.CONTA_ACRESCIMO1 = 101, .ACRESCIMO1 = 10, .ACRESCIMO2 = 1}, "Falta digitar Conta Acréscimo 2 !\r"},
        {{.DESCONTO1 = 0.01}, "Falta digitar Conta Desconto 1 !\r"},
        {{.CONTA_DESCONTO1 = 102, .DESCONTO1 = 5, .DESCONTO2 = -1}, "Falta digitar Conta Desconto 2 !\r"},
    };
    for (const auto& c : casos) {
        // The company number is only used for the advice at the end of the message, where 7 has to
        // appear; the start tells which account is missing.
        const auto r = verificaContasLinha(c.l, 7);
        ASSERT_TRUE(r) << c.inicio;
        EXPECT_TRUE(r->mensagem.startsWith(QString::fromUtf8(c.inicio))) << r->mensagem.toStdString();
        EXPECT_TRUE(r->mensagem.endsWith(QStringLiteral("Verifique os Parâmetros Financeiro da Empresa (7), na aba \"Liquidação Título\","
                                                        " ou clique em Modifica e informe a Conta.")));
    }
    EXPECT_FALSE(verificaContasLinha({.CONTA_ACRESCIMO1 = 101, .CONTA_DESCONTO1 = 102, .ACRESCIMO1 = 3, .DESCONTO1 = 2}, 1));
}

// saldoDisponivel takes the balance, the title's currency, the settlement's currency, the foreign
// currency and the rate. From foreign to national it multiplies, 100 x 5.2 = 520; from national to
// foreign it divides, 520 / 5.2 = 100; with equal currencies the rate is not used.
TEST(BaixaRegras, BalanceInTheSettlementCurrencyComparedInCents)
{
    EXPECT_DOUBLE_EQ(saldoDisponivel(100, 1, 1, 2, 5.2), 100);
    EXPECT_DOUBLE_EQ(saldoDisponivel(100, 2, 1, 2, 5.2), 520) << "a dollar title paid in reais";
    EXPECT_DOUBLE_EQ(saldoDisponivel(520, 1, 2, 2, 5.2), 100) << "a national title paid in dollars";
    // Both sides are rounded to cents before they are compared: 100.004 becomes 100.00 and fits.
    // In the next check 100.0051 becomes 100.01, which covers the payment of 100.01; unrounded,
    // the balance would be the smaller one.
    EXPECT_FALSE(verificaSaldo(QStringLiteral("NF-1"), 100.004, 100));
    EXPECT_FALSE(verificaSaldo(QStringLiteral("NF-1"), 100.01, 100.0051)) << "the balance is rounded first";
    const auto r = verificaSaldo(QStringLiteral("NF-1"), 100.01, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, QStringLiteral("O Valor da Baixa do Título NF-1 ultrapassa o Valor Aberto! O Saldo disponível é R$ 100,00"));
    // The last eight characters are the amount alone, enough to check the thousands point and the
    // two decimals without repeating the sentence.
    EXPECT_EQ(verificaSaldo(QStringLiteral("X"), 2000, 1234.5)->mensagem.right(8), QStringLiteral("1.234,50"));
}

TEST(BaixaRegras, ALineThatSettlesNothingIsStoppedBeforeTheLedger)
{
    // Gross, net: a surcharge alone pays no title; a line with nothing to pay is left out, not refused.
    const struct {
        // The net decides whether the line is checked at all and the gross whether it is refused.
        // A gross of 0.004 rounds to no cents and is refused with a net of 100; a gross of 10 with
        // a net of 0 is passed over.
        double bruto, liquido;
        bool recusa;
    } casos[] = {{0, 100, true}, {0.004, 100, true}, {-5, 10, true}, {0.01, 100.01, false}, {100, 100, false}, {0, 0, false}, {10, 0, false}};
    for (const auto& c : casos) {
        const auto r = verificaValorBaixa(QStringLiteral("NF-9"), c.bruto, c.liquido);
        EXPECT_EQ(bool(r), c.recusa) << c.bruto << " " << c.liquido;
        if (r) {
            EXPECT_EQ(r->mensagem, QStringLiteral("O Valor da Baixa do Título NF-9 deve ser maior que zero!"));
            EXPECT_EQ(r->campo, CampoBaixa::Titulos);
        }
    }
}

// Own cheques choose the posting function even when advances are present too, while the undo lists
// then end in the advances' function. Retention changes only the comRetencao flag, neither the
// function nor the lists.
TEST(BaixaRegras, LiquidationAndCancellationByGroup)
{
    const struct {
        GruposBaixa g;
        const char* liquida;
        bool retencao;
        QStringList nao, cancela;
    } casos[] = {
        {{}, "liquidacao_titulos", false, {"cancela_transacao_pagamento"}, {"cancela_transacao_pagamento"}},
        {{.chequesProprios = true}, "liquidacao_titulos_cheques", false, {"cancela_transacao_pagamento_ch"},
         {"cancela_transacao_pagamento_ch", "cancela_transacao_pag_comp", "cancela_transacao_pagamento"}},
        {{.chequesProprios = true, .retencao = true}, "liquidacao_titulos_cheques", true, {"cancela_transacao_pagamento_ch"},
         {"cancela_transacao_pagamento_ch", "cancela_transacao_pag_comp", "cancela_transacao_pagamento"}},
        {{.adiantamentos = true}, "liquidacao_titulo_adiantamento", false, {"cancela_transacao_pagto_adto"},
         {"cancela_transacao_pagto_adto"}},
        {{.chequesProprios = true, .adiantamentos = true}, "liquidacao_titulos_cheques", false, {"cancela_transacao_pagto_adto"},
         {"cancela_transacao_pagamento_ch", "cancela_transacao_pag_comp", "cancela_transacao_pagto_adto"}},
    };
    // The undo lists are compared as sequences, so the order of the functions counts as well as
    // their names.
    for (const auto& c : casos) {
        EXPECT_EQ(liquidacao(c.g).funcao, QLatin1String(c.liquida));
        EXPECT_EQ(liquidacao(c.g).comRetencao, c.retencao);
        EXPECT_EQ(cancelamentoNao(c.g), c.nao) << c.liquida;
        EXPECT_EQ(cancelamentoCancela(c.g), c.cancela) << c.liquida;
    }
}

// Numbers sort by value: "0099" is 99 and comes before 100 and 1000. What is not a number follows
// in text order: the empty one, "-", then "A7".
TEST(BaixaRegras, OwnChequesPrintByNumberThenTheOthers)
{
    std::vector<ChequeMovimento> c{{1, QStringLiteral("100")}, {2, QStringLiteral("-")}, {3, QStringLiteral("0099")},
                                   {4, QStringLiteral("A7")}, {5, QStringLiteral("1000")}, {6, QStringLiteral("")}};
    ordenaCheques(c);
    // Only the keys are collected, because the position of each cheque is what matters and the
    // keys were given in the unsorted order.
    QList<qint64> ordem;
    for (const auto& x : c)
        ordem << x.SEQUENCIAL_MOVIMENTO_BANCARIO;
    EXPECT_EQ(ordem, (QList<qint64>{3, 1, 5, 6, 2, 4}));
}

TEST(BaixaRegras, TotalsLeftToPayAfterTheOffset)
{
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments in the lines below.
    EXPECT_DOUBLE_EQ((TotaisBaixa{.total = 300}).liquido(), 300);
    EXPECT_DOUBLE_EQ((TotaisBaixa{.total = 300, .compensar = 120, .compensacao = true}).liquido(), 180);
    EXPECT_DOUBLE_EQ((TotaisBaixa{.total = 300, .compensar = 300, .compensacao = true}).liquido(), 0);
    // An offset larger than the total leaves 0 and not -200, so the net never asks for a negative
    // payment here.
    EXPECT_DOUBLE_EQ((TotaisBaixa{.total = 300, .compensar = 500, .compensacao = true}).liquido(), 0);
    EXPECT_EQ(formataTotal(1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(formataTotal(0), QStringLiteral("0,00"));
}

} // namespace
} // namespace korvo::settlement
