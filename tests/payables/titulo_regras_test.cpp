// The document rules of a payable title that need no window.
#include "payables/editor_titulo/titulo_regras.h"

#include <functional>
#include <gtest/gtest.h>

using namespace korvo::payables;

namespace {

// Pins the character rewriting of a title number as one-for-one: each replaced symbol yields
// exactly one dot, so the six symbols of the third case give six dots, and accented vowels lose
// only their accent while keeping their case. The cedilla and the tilded N survive, which is why
// "Ação" becomes "Açao" rather than "Acao". The slash, hyphen, digits and spaces pass through, and
// an empty number stays empty.
TEST(NumeroTitulo, ReescreveSimbolosEVogaisAcentuadas)
{
    const struct { const char* digitado; const char* gravado; } casos[] = {
        {"Nº 1234/ª", "N. 1234/."},
        {"Ação", "Açao"},
        {"$@^`~´", "......"},
        {"ÀÁÂÃÄ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA EEEE IIII OOOOO UUUU"},
        {"àáâãä èéêë ìíîï òóôõö ùúûü", "aaaaa eeee iiii ooooo uuuu"},
        {"ÇçÑñ NF-77", "ÇçÑñ NF-77"},
        {"", ""},
    };
    // Both sides go through fromUtf8 because the literals hold non-ASCII text; the file must stay
    // saved as UTF-8 or the accented cases stop meaning what they show.
    for (const auto& c : casos)
        EXPECT_EQ(reescreveNumeroTitulo(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.gravado)) << c.digitado;
}

// Base row shared by the cases of the next test, which set only the fields they need. The expected
// amounts depend on it: with a value of 1000, a 2 percent fine is 20 and a 0.1 percent daily
// interest is 1.
LinhaAcrescimos linha()
{
    LinhaAcrescimos l;
    l.VALOR = 1000;
    // The discount dates of the cases sit one day either side of this date, so changing it means
    // changing them too.
    l.DATA_VENCIMENTO = QDate(2026, 12, 20);
    return l;
}

// Runs one field exit per case through saiCampoValor and checks the returned row, the names of the
// columns it changed, the recalculation flag and the hints for the form. Several pairs exclude
// each other: fixed interest against daily interest and its percentage, and the daily discount
// against the plain discount. Filling one side must clear the other and report the cleared
// columns.
TEST(AcrescimosDescontos, SaidaDeCadaCampo)
{
    using C = CampoValor;
    // alteradas lists the columns the rule itself wrote, not the ones prepara filled in. confere
    // holds the checks particular to a case and may be null when the two common ones are enough.
    struct Caso {
        const char* nome;
        C campo;
        bool editando;
        std::function<void(LinhaAcrescimos&)> prepara;
        QStringList alteradas;
        bool recalcula;
        std::function<void(const SaidaCampo&)> confere;
    };
    // One day after and one day before the due date of linha(). The lambdas below capture these by
    // reference, so they have to be declared before the table and live as long as it does.
    const QDate depois(2026, 12, 21), antes(2026, 12, 19);
    const std::vector<Caso> casos = {
        {"percentual de multa", C::JurosMulta, true, [](auto& l) { l.JUROS_MULTA = 2; }, {"MULTA"}, true,
         [](const SaidaCampo& s) { EXPECT_DOUBLE_EQ(s.linha.MULTA, 20); }},
        {"percentual de multa fora da edicao", C::JurosMulta, false, [](auto& l) { l.JUROS_MULTA = 2; }, {}, true,
         [](const SaidaCampo& s) { EXPECT_DOUBLE_EQ(s.linha.MULTA, 0); }},
        {"multa com desconto depois do vencimento", C::Multa, false, [&](auto& l) { l.DATA_DESCONTO = depois; },
         {"DATA_DESCONTO"}, true,
         [](const SaidaCampo& s) { EXPECT_TRUE(s.avisoDataDesconto); EXPECT_FALSE(s.linha.DATA_DESCONTO.isValid());
                                   // The rejected discount date was cleared, so focus is sent to
                                   // that field even though the user was leaving the fine.
                                   EXPECT_EQ(s.foco, FocoCampo::DataDesconto); }},
        {"data de desconto antes do vencimento", C::DataDesconto, true, [&](auto& l) { l.DATA_DESCONTO = antes; }, {}, true,
         [&](const SaidaCampo& s) { EXPECT_FALSE(s.avisoDataDesconto); EXPECT_EQ(s.linha.DATA_DESCONTO, antes); }},
        {"desconto vazio nunca avisa", C::DataDesconto, true, [](auto& l) { l.DATA_VENCIMENTO = QDate(); }, {}, true,
         [](const SaidaCampo& s) { EXPECT_FALSE(s.avisoDataDesconto); }},
        {"vencimento vazio com desconto preenchido avisa", C::Multa, true,
         [&](auto& l) { l.DATA_VENCIMENTO = QDate(); l.DATA_DESCONTO = antes; }, {"DATA_DESCONTO"}, true,
         [](const SaidaCampo& s) { EXPECT_TRUE(s.avisoDataDesconto); }},
        {"vencimento vazio recusado", C::DataVencimento, true,
         [&](auto& l) { l.DATA_VENCIMENTO = QDate(); l.DATA_DESCONTO = antes; }, {}, false,
         [](const SaidaCampo& s) { EXPECT_TRUE(s.recusada); EXPECT_FALSE(s.avisoDataDesconto); }},
        {"vencimento antes do desconto", C::DataVencimento, true, [&](auto& l) { l.DATA_DESCONTO = depois; },
         {"DATA_DESCONTO"}, false, [](const SaidaCampo& s) { EXPECT_TRUE(s.avisoDataDesconto); EXPECT_FALSE(s.recusada); }},
        {"percentual de mora zera os juros fixos", C::JurosMora, true,
         [](auto& l) { l.JUROS_MORA = 0.1; l.VALOR_JUROS = 5; }, {"MORA_DIARIA", "VALOR_JUROS"}, true,
         [](const SaidaCampo& s) { EXPECT_DOUBLE_EQ(s.linha.MORA_DIARIA, 1); EXPECT_DOUBLE_EQ(s.linha.VALOR_JUROS, 0); }},
        {"percentual de mora fora da edicao", C::JurosMora, false, [](auto& l) { l.JUROS_MORA = 0.1; }, {}, false,
         [](const SaidaCampo& s) { EXPECT_DOUBLE_EQ(s.linha.MORA_DIARIA, 0); }},
        {"mora diaria recalcula", C::MoraDiaria, false, [](auto& l) { l.MORA_DIARIA = 3; }, {}, true, nullptr},
        {"juros fixos zeram a mora e seu percentual", C::ValorJuros, true,
         [](auto& l) { l.VALOR_JUROS = 5; l.MORA_DIARIA = 1; l.JUROS_MORA = 0.1; }, {"MORA_DIARIA", "JUROS_MORA"}, true,
         [](const SaidaCampo& s) { EXPECT_DOUBLE_EQ(s.linha.MORA_DIARIA, 0); EXPECT_DOUBLE_EQ(s.linha.JUROS_MORA, 0); }},
        {"desconto diario zera o desconto e sua data", C::DescontoDiario, true,
         [&](auto& l) { l.DESCONTO_DIARIO = 1; l.DESCONTO = 10; l.DATA_DESCONTO = antes; }, {"DESCONTO", "DATA_DESCONTO"}, true,
         [](const SaidaCampo& s) { EXPECT_DOUBLE_EQ(s.linha.DESCONTO, 0); EXPECT_FALSE(s.linha.DATA_DESCONTO.isValid()); }},
        {"desconto informado", C::Desconto, true, [](auto& l) { l.DESCONTO = 10; l.DESCONTO_DIARIO = 2; },
         {"DESCONTO_DIARIO"}, true,
         [](const SaidaCampo& s) { EXPECT_EQ(s.dataDescontoHabilitada, true); EXPECT_EQ(s.tipoDescontoHabilitado, true);
                                   // A discount of 10 enables both its type and its date and sends
                                   // focus to the type first; the daily discount of 2 is dropped
                                   // because the two forms can't coexist.
                                   EXPECT_EQ(s.foco, FocoCampo::TipoDesconto); EXPECT_DOUBLE_EQ(s.linha.DESCONTO_DIARIO, 0); }},
        {"desconto zerado limpa e desabilita a data", C::Desconto, true, [&](auto& l) { l.DATA_DESCONTO = antes; },
         {"DATA_DESCONTO"}, true,
         [](const SaidaCampo& s) { EXPECT_EQ(s.dataDescontoHabilitada, false); EXPECT_EQ(s.tipoDescontoHabilitado, false);
                                   // With the discount at zero, its date and type lose their
                                   // purpose: both are disabled, the stored date is cleared and
                                   // focus skips them to reach the daily discount.
                                   EXPECT_EQ(s.foco, FocoCampo::DescontoDiario); EXPECT_FALSE(s.linha.DATA_DESCONTO.isValid()); }},
        {"tipo de desconto com desconto", C::TipoDesconto, true, [](auto& l) { l.DESCONTO = 10; }, {}, true,
         [](const SaidaCampo& s) { EXPECT_EQ(s.dataDescontoHabilitada, true); EXPECT_FALSE(s.tipoDescontoHabilitado.has_value());
                                   // The type field's own enabled state comes back without a
                                   // value, meaning the rule has no opinion on it, which is
                                   // different from false. Focus then goes on to the date,
                                   // completing the path discount, type, date.
                                   EXPECT_EQ(s.foco, FocoCampo::DataDesconto); }},
        {"tipo de desconto sem desconto", C::TipoDesconto, true, [&](auto& l) { l.DATA_DESCONTO = antes; },
         {"DATA_DESCONTO"}, true, [](const SaidaCampo& s) { EXPECT_EQ(s.foco, FocoCampo::DescontoDiario); }},
        {"desconto fora da edicao nao faz nada", C::Desconto, false, [](auto& l) { l.DESCONTO = 10; }, {}, false,
         [](const SaidaCampo& s) { EXPECT_FALSE(s.dataDescontoHabilitada.has_value()); }},
        {"taxa de boleto informada", C::TaxaBoleto, true, [](auto& l) { l.TAXA_BOLETO = 2.5; }, {}, true, nullptr},
        {"taxa de boleto zero", C::TaxaBoleto, true, [](auto&) {}, {}, false, nullptr},
    };
    for (const Caso& c : casos) {
        // A fresh row per case keeps the changes made by one prepara from leaking into the next.
        LinhaAcrescimos l = linha();
        // Called without a null test, unlike confere, so a case with nothing to prepare must still
        // pass an empty lambda, as the zero boleto fee does.
        c.prepara(l);
        const SaidaCampo s = saiCampoValor(c.campo, l, c.editando);
        // List equality depends on order, so the rule must report its columns in the order written
        // in the table, for example MORA_DIARIA before VALOR_JUROS.
        EXPECT_EQ(s.alteradas, c.alteradas) << c.nome;
        EXPECT_EQ(s.recalcula, c.recalcula) << c.nome;
        if (c.confere) {
            // The checks inside confere don't print the case, so the trace adds its name to their
            // failures.
            SCOPED_TRACE(c.nome);
            c.confere(s);
        }
    }
}

// Checks which warning, if any, a term in days produces. With a minimum of 3, a negative term gets
// the date order message, 0 and 2 get the short term message, and 3 is already accepted. A
// negative term is also below the minimum, so the order message has to win.
TEST(PrazoVencimento, AntesDaEmissaoEPrazoCurto)
{
    const QString antes = QStringLiteral("A data de vencimento não pode ser anterior à data de emissão!");
    const QString curto = QStringLiteral("O prazo de vencimento deve ser maior que 3 dias!");
    // An empty dias stands for a term that isn't known and gives no warning; an empty aviso means
    // that none is expected.
    struct Caso {
        qlonglong minimo;
        std::optional<qlonglong> dias;
        std::optional<QString> aviso;
    };
    const Caso casos[] = {
        {3, -1, antes}, {3, -40, antes}, {3, 0, curto}, {3, 2, curto}, {3, 3, std::nullopt}, {3, 10, std::nullopt},
        {3, std::nullopt, std::nullopt},
        // Without a minimum nothing is checked, not even the order of the dates.
        {0, -5, std::nullopt}, {-1, 2, std::nullopt},
    };
    // The 999 only labels an empty term in the failure text; the function receives the optional
    // itself.
    for (const Caso& c : casos)
        EXPECT_EQ(avisoPrazoVencimento(c.minimo, c.dias), c.aviso) << c.minimo << " " << c.dias.value_or(999);
}

// Feeds the same amount of 100 through each currency code and rate. With code 2 and rate 5 the
// total stays 100 and the title becomes 100 x 5 = 500; with code 1 the total is 500 and the title
// 100. A missing rate leaves the title and updated values at 0 instead of failing.
TEST(NovoTitulo, ValoresPorMoeda)
{
    const struct { int indice; std::optional<double> taxa; double total, titulo, atualizado; } casos[] = {
        {2, 5.0, 100, 500, 500},        // a foreign currency: the title's value converted at today's rate
        {1, 5.0, 500, 100, 500},        // code 1: the two swap
        {2, std::nullopt, 100, 0, 0},   // no rate counts 0
    };
    for (const auto& c : casos) {
        const ValoresNovoTitulo v = valoresNovoTitulo(100, c.indice, c.taxa);
        EXPECT_DOUBLE_EQ(v.VALOR_TOTAL, c.total) << c.indice;
        EXPECT_DOUBLE_EQ(v.VALOR_TITULO, c.titulo) << c.indice;
        EXPECT_DOUBLE_EQ(v.VALOR_ATUALIZADO, c.atualizado) << c.indice;
        // The open value stays at the amount passed in, whatever the currency or rate.
        EXPECT_DOUBLE_EQ(v.VALOR_ABERTO, 100) << c.indice;
    }
}

// Checks the captions and the visibility of the foreign panels. Without foreign payments the
// foreign caption is the bare symbol of the title; with them a symbol in parentheses follows. The
// trailing space in the captions is part of the expected text.
TEST(LegendasMoeda, LinhasLiquidadasPorMoedaDePagamento)
{
    struct Caso {
        const char* nome;
        EntradaLegendasMoeda e;
        bool paineis;
        QString estrangeira;
        // One caption per settled line, in payment order. A national title without payments still
        // gets one line for the configured foreign currency, while the foreign title with the
        // international account flag and no payments gets none.
        QStringList liquidados;
    };
    // Builds the input of a case and derives the title's symbol from estrangeiro, so the flag and
    // the symbol can't contradict each other within a case.
    auto entrada = [](QString e1, int flag, bool estrangeiro, QStringList pagamentos) {
        EntradaLegendasMoeda e;
        e.cifraNacional = QStringLiteral("R$");
        e.cifraEstrangeira1 = e1;
        e.contaMoedaInternacional = flag;
        e.tituloEstrangeiro = estrangeiro;
        e.cifraTitulo = estrangeiro ? QStringLiteral("US$") : QStringLiteral("R$");
        e.cifrasPagamento = pagamentos;
        return e;
    };
    const std::vector<Caso> casos = {
        {"sem moeda estrangeira configurada", entrada({}, 0, false, {}), false, "R$", {}},
        {"so a primeira estrangeira", entrada("US$", 0, false, {}), false, "R$", {"Liquidado (US$) "}},
        {"conta internacional sem pagamento estrangeiro", entrada("US$", 1, true, {}), true, "US$", {}},
        {"um pagamento estrangeiro", entrada("US$", 0, true, {"US$"}), true, "US$ (US$) ", {"Liquidado (US$) "}},
        {"dois pagamentos estrangeiros", entrada("US$", 1, true, {"US$", "€"}), true, "US$ (US$) ",
         {"Liquidado (US$) ", "Liquidado (€) "}},
    };
    for (const Caso& c : casos) {
        const LegendasMoeda l = legendasMoeda(c.e);
        EXPECT_EQ(l.moedaNacional, QStringLiteral("Moeda Nacional (R$) ")) << c.nome;
        EXPECT_EQ(l.paineisEstrangeiros, c.paineis) << c.nome;
        EXPECT_EQ(l.moedaEstrangeira, c.estrangeira) << c.nome;
        EXPECT_EQ(l.liquidadosEstrangeiros, c.liquidados) << c.nome;
    }
}

// Joins the item letters in display order, so a single string comparison checks the set, the order
// and the number of items.
QString letras(bool academico)
{
    QString s;
    for (const ItemOrigem& i : itensOrigem(academico))
        s += i.letra;
    return s;
}

// Renders the state as a group mark, "g:" when enabled and "-:" when not, followed by one digit
// per item in position order. For example, "g:0001000" is an enabled group with only the fourth
// item available.
QString habilitados(const EstadoOrigem& e)
{
    QString s;
    for (bool b : e.itens)
        s += b ? QLatin1Char('1') : QLatin1Char('0');
    return (e.grupoHabilitado ? QStringLiteral("g:") : QStringLiteral("-:")) + s;
}

// The academic item is inserted at index 5, pushing O and L one place right, so L moves from 6 to
// 7. Code that needs an item must therefore look it up with the same academic flag. A letter
// absent from the list gives -1, which must not be used as an index.
TEST(Origem, ItensPorPosicao)
{
    EXPECT_EQ(letras(false), QStringLiteral("MTADPOL"));
    EXPECT_EQ(letras(true), QStringLiteral("MTADPCOL"));
    EXPECT_EQ(itensOrigem(true)[5].legenda, QStringLiteral("Acadêmico"));
    EXPECT_EQ(posicaoOrigem(QLatin1Char('L'), false), 6);
    EXPECT_EQ(posicaoOrigem(QLatin1Char('L'), true), 7);
    EXPECT_EQ(posicaoOrigem(QLatin1Char('C'), false), -1);
    // Even the initial state has one item off: the third, letter A.
    EXPECT_EQ(habilitados(estadoOrigemInicial(false)), QStringLiteral("g:1101111"));
}

// Applies each rule to a fresh initial state and compares the whole result, so items a rule should
// leave alone are checked along with those it changes.
TEST(Origem, ConjuntosDeItens)
{
    struct Caso {
        const char* nome;
        bool academico;
        std::function<void(EstadoOrigem&)> aplica;
        const char* esperado;
    };
    const QChar D = QLatin1Char('D'), P = QLatin1Char('P'), M = QLatin1Char('M'), O = QLatin1Char('O');
    // These two are passed as the approval state of a forecast, not as origin items, although A is
    // also an item letter.
    const QChar N = QLatin1Char('N'), A = QLatin1Char('A');
    const std::vector<Caso> casos = {
        {"avulso com o browse visivel", false, [&](auto& e) { desabilitaOrigemAvulso(e, D, true); }, "g:0001000"},
        {"avulso deixa o oitavo item", true, [&](auto& e) { desabilitaOrigemAvulso(e, P, true); }, "g:00010001"},
        {"avulso com o browse escondido", false, [&](auto& e) { desabilitaOrigemAvulso(e, D, false); }, "g:1101111"},
        {"avulso de nota de entrada", false, [&](auto& e) { desabilitaOrigemAvulso(e, M, true); }, "g:1101111"},
        {"previsao pendente em edicao", false, [&](auto& e) {
             // The group is switched off beforehand to show that the rule turns it back on. The
             // item left available is D at index 3, although the title's own letter is P.
             e.grupoHabilitado = false; EXPECT_TRUE(habilitaOrigemPrevisao(e, P, true, false, N)); }, "g:0001000"},
        {"previsao aprovada", false, [&](auto& e) {
             // An approved forecast makes the rule return false and touch nothing, so the group
             // stays off as it was set here.
             e.grupoHabilitado = false; EXPECT_FALSE(habilitaOrigemPrevisao(e, P, true, false, A)); }, "-:1101111"},
        {"previsao sendo incluida", false, [&](auto& e) {
             // A forecast still being included is refused even with the pending state, and the
             // initial state is kept.
             EXPECT_FALSE(habilitaOrigemPrevisao(e, P, true, true, N)); }, "g:1101111"},
        {"controles de um titulo comum em edicao", false, [&](auto& e) { estadoOrigemControles(e, M, true, false); },
         "g:1101100"},
        {"controles de um titulo comum so consultado", true, [&](auto& e) { estadoOrigemControles(e, M, false, true); },
         "g:11011101"},
        {"controles de uma conversao", false, [&](auto& e) { estadoOrigemControles(e, O, false, false); }, "-:1101111"},
    };
    for (const Caso& c : casos) {
        // The academic flag decides whether there are seven or eight items, so the expected string
        // needs as many digits.
        EstadoOrigem e = estadoOrigemInicial(c.academico);
        c.aplica(e);
        EXPECT_EQ(habilitados(e), QString::fromLatin1(c.esperado)) << c.nome;
    }
}

} // namespace
