// The payment window's rules without widgets or database: the criteria's controls and fragments,
// the currency a settlement is paid in, the buttons of the payments tab.
#include "settlement/janela_pagamento/pagamento_regras.h"

#include <gtest/gtest.h>

namespace korvo::settlement {
namespace {

// Every row is checked as one joined string, so a control shown by mistake fails just as a missing
// one does. The criteria with the fragment "CHAVE" are the same ones criterioPorChave accepts, and
// none of them shows b_executa. Index -1 lies outside the list: it shows no control, yet still
// yields the "VENCIMENTO" fragment that Periodo has.
TEST(CriterioPagamento, ControlsAndFragmentsOfEachCriterion)
{
    struct Caso {
        int criterio;
        const char* controles;     // E1 E4 E3 L2 D R X: Edit1, Edit4, Edit3, Label2, dates, remittance, b_executa
        // Fragment names expected when the second argument is 0, joined by spaces. Empty means the
        // criterion contributes no named fragment of its own.
        const char* fragmentos;
        bool porChave;
    };
    const Caso casos[] = {
        {Chave, "E1", "CHAVE", true},
        {NumeroTitulo, "E4", "CHAVE", true},
        {Fornecedor, "E3 L2 X", "FORNECEDOR", false},
        {Periodo, "D X", "VENCIMENTO", false},
        {CodigoBarras, "E4", "CHAVE", true},
        {RemessaPagamento, "L2 R X", "", false},
        {CodigoRetencao, "E3 L2 X", "RETENCAO", false},
        {OrdemVenda, "E4", "CHAVE", true},
        {ReferenciaFrigorifico, "E4", "CHAVE", true},
        {ReferenciaCliente, "E4", "CHAVE", true},
        {-1, "", "VENCIMENTO", false},
    };
    // ASSERT rather than EXPECT, because the next line indexes the list with at(), which must not
    // run past the end. The enumerator itself is the index, so reordering the items without the
    // enumerators breaks that line.
    ASSERT_EQ(itensCriterio().size(), 10);
    EXPECT_EQ(itensCriterio().at(Periodo), QStringLiteral("Período"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio);
        const ControlesCriterio k = controlesCriterio(c.criterio);
        // The order of these appends is part of the comparison: it must match the order in which
        // the table writes its letters. Fornecedor, for instance, sets Edit3, Label2 and b_executa
        // and so gives "E3 L2 X".
        QStringList mostrados;
        if (k.Edit1) mostrados << QStringLiteral("E1");
        if (k.Edit4) mostrados << QStringLiteral("E4");
        if (k.Edit3) mostrados << QStringLiteral("E3");
        if (k.Label2) mostrados << QStringLiteral("L2");
        if (k.datas) mostrados << QStringLiteral("D");
        if (k.remessa) mostrados << QStringLiteral("R");
        if (k.b_executa) mostrados << QStringLiteral("X");
        EXPECT_EQ(mostrados.join(QLatin1Char(' ')), QString::fromUtf8(c.controles));
        EXPECT_EQ(fragmentosCriterio(c.criterio, 0).join(QLatin1Char(' ')), QString::fromUtf8(c.fragmentos));
        // A nonzero second argument adds "GRUPOEMPENHO" at the end of the list. This holds even
        // for RemessaPagamento, which has no fragment name of its own, while the comparison above
        // proves the name is absent when the argument is 0.
        EXPECT_EQ(fragmentosCriterio(c.criterio, 7).last(), QStringLiteral("GRUPOEMPENHO"));
        EXPECT_EQ(criterioPorChave(c.criterio), c.porChave);
    }
}

TEST(CriterioPagamento, NumbersTypedInAField)
{
    EXPECT_EQ(inteiro(QStringLiteral(" 3001 ")), 3001);
    EXPECT_EQ(inteiro(QStringLiteral("0")), 0);
    EXPECT_FALSE(inteiro(QString()));
    // Text that only starts as a number is refused whole: "30a1" is not read as 30, nor "1,5"
    // below as 1.
    EXPECT_FALSE(inteiro(QStringLiteral("30a1")));
    EXPECT_FALSE(inteiro(QStringLiteral("1,5")));
}

// National 1, first foreign 2, a third currency 3.
TEST(MoedaLiquidacao, TheCurrencyASettlementIsPaidIn)
{
    // Base account for the rows that have one. The loop copies it and replaces only codigoIndice,
    // so the 0 here never reaches the function under test; the remaining texts feed the refusal
    // message.
    ContaPadrao conta{.codigoIndice = 0, .numeroConta = QStringLiteral("9090"), .nomeConta = QStringLiteral("Conta em euros"),
                      .codigoBanco = QStringLiteral("1"), .nomeBanco = QStringLiteral("Banco do Brasil"),
                      .codigoAgencia = QStringLiteral("1584"), .nomeAgencia = QStringLiteral("Centro"),
                      .moedaNacional = QStringLiteral("1-Real"), .moedaEstrangeira1 = QStringLiteral("2-Dólar")};
    struct Caso {
        std::optional<int> indiceConta;   // none: the type has no default account
        // Judging by the rows, selecionados tells titles of one currency (1) from mixed ones (2).
        // That difference alone turns an account in currency 3 from refused into paid in the
        // national currency.
        int focado, estrangeira1, selecionados;
        bool aceita;
        // Compared only when the row is accepted; the 0 in refused rows is a filler.
        int indice;
    };
    const Caso casos[] = {
        {std::nullopt, 3, 2, 1, true, 3},   // the focused title's
        {1, 2, 2, 2, true, 1},              // the account's national currency
        {2, 1, 2, 1, true, 2},              // the account's first foreign currency
        {3, 3, 2, 2, true, 1},              // a third currency over mixed titles: the national one
        {3, 3, 2, 1, false, 0},             // a third currency over titles of one currency
        {3, 3, 0, 2, false, 0},             // no first foreign currency configured
    };
    for (const Caso& c : casos) {
        // Packs three inputs into one number that differs for each row: the refused row {3, 3, 2,
        // 1} traces as 300 + 10 + 2 = 312, and the row without an account as -100 + 10 + 2 = -88.
        SCOPED_TRACE(c.indiceConta.value_or(-1) * 100 + c.selecionados * 10 + c.estrangeira1);
        std::optional<ContaPadrao> k;
        if (c.indiceConta) {
            k = conta;
            k->codigoIndice = *c.indiceConta;
        }
        const EscolhaIndice e = chooseSettlementIndex(k, c.focado, 1, c.estrangeira1, c.selecionados);
        EXPECT_EQ(e.aceita, c.aceita);
        if (c.aceita) {
            EXPECT_EQ(e.indice, c.indice);
            EXPECT_TRUE(e.mensagem.isEmpty());
        } else {
            // The message separates its lines with a carriage return, not a line feed, and ends
            // with one. Its currencies come from the account's own texts: the row with
            // estrangeira1 = 0 still expects "2-Dólar".
            const QChar cr(13);
            EXPECT_EQ(e.mensagem, QStringLiteral("Não pode ser utilizada para pagamento a moeda cadastrada na ") + cr
                                      + QStringLiteral("    Conta: 9090-Conta em euros") + cr
                                      + QStringLiteral("    Banco: 1-Banco do Brasil") + cr
                                      + QStringLiteral("  Agência: 1584-Centro") + cr + QStringLiteral("Utilizar a(s) moeda(s) ")
                                      + cr + QStringLiteral("1-Real") + cr + QStringLiteral("2-Dólar") + cr);
        }
    }
}

TEST(BotoesPagamento, ButtonsOfThePaymentRow)
{
    struct Caso {
        const char* que;
        std::optional<LinhaPagamento> linha;
        int permite;
        const char* botoes;   // C cancelar, M modifica, T cancelar título, E estornar, X trocar, D detalhe, Q cheques
    };
    // The other rows are built to differ from a known one in few fields, so a changed button can
    // be traced to its cause. Against this one, movimento = 0 loses "E", species "CHE" gains "X",
    // and another origin leaves "C" alone.
    const LinhaPagamento movimento{.movimento = 3001, .tipo = QStringLiteral("B"), .especie = QStringLiteral("TED"),
                                   .tipoPermitido = true};
    LinhaPagamento cheque = movimento;
    cheque.especie = QStringLiteral("CHE");
    // Same cheque with tipoPermitido turned off: losing "X" and nothing else shows that this flag
    // governs the exchange button and not the cancelling ones.
    LinhaPagamento chequeTipoAlheio = cheque;
    chequeTipoAlheio.tipoPermitido = false;
    const LinhaPagamento semMovimento{.movimento = 0, .tipo = QStringLiteral("N"), .especie = QStringLiteral("TIT"),
                                      .tipoPermitido = true};
    const LinhaPagamento recebidos{.movimento = 0, .tipo = QStringLiteral("T"), .especie = QStringLiteral("TIT"),
                                   .tipoPermitido = true};
    const LinhaPagamento encontro{.movimento = 0, .tipo = QStringLiteral("CD"), .origemLancamento = QStringLiteral("LTP"),
                                  .especie = QStringLiteral("TIT"), .tipoPermitido = true};
    LinhaPagamento outraOrigem = movimento;
    outraOrigem.origemLancamento = QStringLiteral("ADT");
    const Caso casos[] = {
        {"lista vazia", std::nullopt, 1, ""},
        {"movimento bancário", movimento, 1, "C M T E"},
        {"movimento, sem direito de cancelar", movimento, 0, "M"},
        {"cheque próprio", cheque, 1, "C M T E X"},
        {"cheque de tipo não permitido", chequeTipoAlheio, 1, "C M T E"},
        {"pagamento sem movimento", semMovimento, 1, "C M T"},
        {"cheques recebidos", recebidos, 1, "C M Q"},
        {"encontro de contas", encontro, 1, "C D"},
        {"outra origem de lançamento", outraOrigem, 1, "C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // With permite at 0 the cancelling buttons and the reversal go, but modifica stays. An
        // absent row gives no button even when permite is 1.
        const BotoesPagamento b = botoesPagamento(c.linha, c.permite);
        QStringList on;
        if (b.cancelar) on << QStringLiteral("C");
        if (b.modifica) on << QStringLiteral("M");
        if (b.cancelarTitulo) on << QStringLiteral("T");
        if (b.estornar) on << QStringLiteral("E");
        if (b.trocar) on << QStringLiteral("X");
        if (b.detalheVisivel) on << QStringLiteral("D");
        if (b.chequesVisivel) on << QStringLiteral("Q");
        EXPECT_EQ(on.join(QLatin1Char(' ')), QString::fromUtf8(c.botoes));
    }
    // "&Desfazer" wants a reversal listed and the right to cancel.
    EXPECT_TRUE(desfazerHabilitado(true, 1));
    EXPECT_FALSE(desfazerHabilitado(true, 0));
    EXPECT_FALSE(desfazerHabilitado(false, 1));
}

TEST(MensagensPagamento, TitleNotFoundByReleaseSettingAndField)
{
    const QString primeira = QStringLiteral("Título pagar inexistente nesta empresa !") + QChar(13);
    EXPECT_EQ(mensagemTituloInexistente(false), primeira + QStringLiteral(" Já liquidado, ou já enviado para pagamento eletrônico!"));
    // The second argument changes the text only when the first is true; here both forms must be
    // equal.
    EXPECT_EQ(mensagemTituloInexistente(false, true), mensagemTituloInexistente(false));
    EXPECT_EQ(mensagemTituloInexistente(true), primeira + QStringLiteral(" Já liquidado, ou não autorizado para pagamento!"));
    // The two spaces before "pagamento" are part of the expected text and distinguish it from the
    // line above, so they must not be tidied away.
    EXPECT_EQ(mensagemTituloInexistente(true, true), primeira + QStringLiteral(" Já liquidado, ou não autorizado para  pagamento!"));
}

} // namespace
} // namespace korvo::settlement
