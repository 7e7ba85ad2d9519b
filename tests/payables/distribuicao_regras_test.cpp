// The rules of a title's cost distribution and of its installments, without windows or database.
#include "payables/editor_titulo/distribuicao_regras.h"
#include "platform/db/errors.h"

#include <gtest/gtest.h>

namespace korvo::payables {
namespace {

// Each case runs for adding, changing and deleting, and the verdict must be the same for the
// three; only the verb in the message differs.
TEST(RegrasDistribuicao, PermissaoPorFuncionarioEAprovacao)
{
    const QVariant nulo;
    struct Caso {
        const char* nome;
        bool funcionario;
        QVariant permite, alterar;
        bool aprovacao;
        const char* situacao;
        const char* origem;
        int recusa;   // 0 none, 1 the right to the distribution, 2 approved titles
    };
    // The right to the distribution is tested against null and 0 alike, and both refuse. The right
    // to alter approved titles is different: only 0 refuses, and null lets the user through. That
    // second right matters only when payment approval is in use, the title is "A" or "V" and its
    // origin is not "P".
    const Caso casos[] = {
        {"sem funcionário", false, 1, 1, false, "", "D", 1},
        {"permissão 0", true, 0, 1, false, "", "D", 1},
        {"permissão nula", true, nulo, 1, false, "", "D", 1},
        {"permitido sem aprovação", true, 1, 0, false, "A", "D", 0},
        {"aprovação, título pendente", true, 1, 0, true, "P", "D", 0},
        {"aprovado sem alterar", true, 1, 0, true, "A", "D", 2},
        {"vistado sem alterar", true, 1, 0, true, "V", "D", 2},
        {"aprovado, previsão", true, 1, 0, true, "A", "P", 0},
        {"aprovado, alterar 1", true, 1, 1, true, "A", "D", 0},
        {"aprovado, alterar nulo", true, 1, nulo, true, "A", "D", 0},
    };
    for (const Caso& c : casos) {
        EntradaPermissaoDistribuicao e;
        e.temFuncionario = c.funcionario;
        e.PERMITE_EXCLUIR_DISTRIB_FIN = c.permite;
        e.ALTERAR_DISTRIBUICAO = c.alterar;
        e.aprovacaoPagamento = c.aprovacao;
        e.SITUACAO_APROVACAO = QString::fromLatin1(c.situacao);
        e.ORIGEM = QString::fromLatin1(c.origem);
        for (AcaoDistribuicao a : {AcaoDistribuicao::Adicionar, AcaoDistribuicao::Alterar, AcaoDistribuicao::Excluir}) {
            // An empty optional means the action is allowed; a value is the refusal to show.
            // Reading it with an empty default turns a missing refusal into a failed comparison.
            const std::optional<QString> r = recusaDistribuicao(a, e);
            const QString palavra = palavraAcao(a);
            switch (c.recusa) {
            case 0: EXPECT_FALSE(r) << c.nome; break;
            case 1:
                EXPECT_EQ(r.value_or(QString()),
                          QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira !").arg(palavra))
                    << c.nome;
                break;
            default:
                EXPECT_EQ(r.value_or(QString()), QStringLiteral("Usuário não possui permissão para %1 a Distribuição "
                                                                "Financeira de Títulos Aprovados ou Vistados !")
                                                     .arg(palavra))
                    << c.nome;
            }
        }
    }
}

// The lock needs all its conditions together. The test starts from a set that locks and then
// breaks one condition at a time, so each is shown to be necessary by itself.
TEST(RegrasDistribuicao, TravaDaNotaSoComAsSeisCondicoes)
{
    const QDate inicio(2026, 1, 10);
    CondicoesTravaNota todas{true, QStringLiteral("M"), QStringLiteral("M"), inicio, inicio};
    // The start date counts as included: a note entered on that very day is locked, and one
    // entered the day before is not.
    EXPECT_TRUE(travaNotaEntrada(todas)) << "the start date on the entry date";
    CondicoesTravaNota depois = todas;
    depois.dataEntradaNota = inicio.addDays(5);
    EXPECT_TRUE(travaNotaEntrada(depois));

    const std::vector<std::pair<const char*, std::function<void(CondicoesTravaNota&)>>> falta = {
        {"sem nota", [](CondicoesTravaNota& c) { c.tituloTemNota = false; }},
        {"título de outra origem", [](CondicoesTravaNota& c) { c.origemTitulo = QStringLiteral("D"); }},
        {"nota de outra origem", [](CondicoesTravaNota& c) { c.origemNota = QStringLiteral("A"); }},
        {"sem data da configuração", [](CondicoesTravaNota& c) { c.dataSistemaCustoNE = QDate(); }},
        {"nota sem entrada", [](CondicoesTravaNota& c) { c.dataEntradaNota = QDate(); }},
        {"nota anterior à data", [&](CondicoesTravaNota& c) { c.dataEntradaNota = inicio.addDays(-1); }},
    };
    for (const auto& [nome, muda] : falta) {
        // A fresh copy for each case keeps the earlier breaks from adding up.
        CondicoesTravaNota c = todas;
        muda(c);
        EXPECT_FALSE(travaNotaEntrada(c)) << nome;
    }
}

// Both amounts are compared after rounding to the cent: 100.004 and 100.00 are both 100,00 and
// agree, while 1499.99 against 1500.00 differs by one cent. The title's value is the first
// argument, but the message prints the distributed total first.
TEST(RegrasDistribuicao, RateioComparadoAoCentavo)
{
    EXPECT_FALSE(divergenciaRateio(1500.00, 1500.00));
    EXPECT_FALSE(divergenciaRateio(0.3, 0.1 + 0.2)) << "binary noise is no difference";
    EXPECT_FALSE(divergenciaRateio(100.004, 100.00)) << "equal once written to the cent";
    EXPECT_EQ(divergenciaRateio(1500.00, 1499.99).value_or(QString()),
              QStringLiteral("O total do rateio custo ( 1.499,99 ) não confere com o \nvalor do título ( 1.500,00 ) !"));
    EXPECT_EQ(divergenciaRateio(12345678.9, 0).value_or(QString()),
              QStringLiteral("O total do rateio custo ( 0,00 ) não confere com o \nvalor do título ( 12.345.678,90 ) !"));
}

// This message writes the number plainly, with a decimal comma but no thousands separator and no
// padding: 1500.5 gives "1500,5", where the divergence message would give "1.500,50".
TEST(RegrasDistribuicao, AvisoDoQueFaltaDistribuir)
{
    EXPECT_EQ(avisoFaltaDistribuir(230), QStringLiteral("Atenção! Faltam 230 a serem distribuídos na apuração dos custos!!!"));
    EXPECT_EQ(avisoFaltaDistribuir(1500.5), QStringLiteral("Atenção! Faltam 1500,5 a serem distribuídos na apuração dos custos!!!"));
}

// The number splits into prefix, installment and suffix, and installment i gets the source's
// number plus i. "123-1/3" gives prefix 123, installment 1 and suffix 3, hence "123-2/3" for i =
// 1. The result is always joined with "-" and then "/", whatever separators the source had. A
// piece that is not a number counts as 0, so "NF-A" starts at "NF-1".
TEST(RegrasParcelas, NumeroDasParcelas)
{
    struct Caso {
        const char* numero;
        const char* primeira;
        const char* segunda;
    };
    const Caso casos[] = {
        {"500-1", "500-2", "500-3"},
        {"123/1", "123-2", "123-3"},
        {"123-1/3", "123-2/3", "123-3/3"},
        {"123/1/3", "123-2/3", "123-3/3"},
        {"X--Y", "X-1/Y", "X-2/Y"},            // the piece "-Y" is not a number
        {"NF-A", "NF-1", "NF-2"},              // nor is "A"
        {"NF-", "NF-2", "NF-3"},               // an empty piece counts as 1
        {"-7", "-8", "-9"},                    // nothing before the separator
        {"A- 4 -B", "A-5/B", "A-6/B"},         // the piece trimmed
        // Without a separator the number keeps its identity and the source counts as installment 1.
        {"123", "123-2", "123-3"},
        {"ABC", "ABC-2", "ABC-3"},
    };
    for (const Caso& c : casos) {
        // One split serves both installments: the numbers are worked out from the source and not
        // from the installment before.
        const NumeroDividido d = divideNumeroTitulo(QString::fromUtf8(c.numero));
        EXPECT_EQ(numeroParcela(d, 1), QString::fromUtf8(c.primeira)) << c.numero;
        EXPECT_EQ(numeroParcela(d, 2), QString::fromUtf8(c.segunda)) << c.numero;
    }
}

// Each part is cut to 100 characters on its own, so a long prefix does not take room from the
// installment or the suffix.
TEST(RegrasParcelas, PartesDoNumeroAte100Caracteres)
{
    const QString longo(150, QLatin1Char('A'));
    const NumeroDividido d = divideNumeroTitulo(longo + QStringLiteral("-1-") + longo);
    EXPECT_EQ(d.prefixo, longo.left(100));
    EXPECT_EQ(d.parcela, QStringLiteral("1"));
    EXPECT_EQ(d.sufixo, longo.left(100));
    // The cut applies to digits as well: 120 nines come back as 100.
    EXPECT_EQ(divideNumeroTitulo(QStringLiteral("P-") + QString(120, QLatin1Char('9'))).parcela.size(), 100);
}

// Fixed day moves the base date by i months and stops at the month's end. A base on the last day
// of its month stays on last days, so 28/02/2025 leads to 31/03. Projection adds i times the days:
// 31/01/2025 plus 30 is 02/03, plus 60 is 01/04. Fixed date repeats the base and ignores the days.
TEST(RegrasParcelas, Vencimentos)
{
    struct Caso {
        ModoPrazo modo;
        QDate base;
        int dias;
        std::vector<QDate> esperados;
    };
    const Caso casos[] = {
        {ModoPrazo::DiaFixo, QDate(2025, 1, 31), 0, {QDate(2025, 2, 28), QDate(2025, 3, 31)}},
        {ModoPrazo::DiaFixo, QDate(2024, 1, 31), 0, {QDate(2024, 2, 29), QDate(2024, 3, 31)}},
        {ModoPrazo::DiaFixo, QDate(2025, 2, 28), 0, {QDate(2025, 3, 31), QDate(2025, 4, 30)}},   // a last day
        {ModoPrazo::DiaFixo, QDate(2025, 1, 30), 0, {QDate(2025, 2, 28), QDate(2025, 3, 30)}},
        {ModoPrazo::DiaFixo, QDate(2025, 11, 15), 0, {QDate(2025, 12, 15), QDate(2026, 1, 15)}},
        {ModoPrazo::ProjecaoDias, QDate(2025, 1, 31), 30, {QDate(2025, 3, 2), QDate(2025, 4, 1)}},
        {ModoPrazo::ProjecaoDias, QDate(2025, 1, 31), 0, {QDate(2025, 1, 31), QDate(2025, 1, 31)}},
        {ModoPrazo::DataFixa, QDate(2025, 1, 31), 30, {QDate(2025, 1, 31), QDate(2025, 1, 31)}},
    };
    for (const Caso& c : casos)
        for (int i = 1; i <= int(c.esperados.size()); ++i)
            EXPECT_EQ(vencimentoParcela(c.modo, c.base, i, c.dias), c.esperados[size_t(i - 1)])
                << int(c.modo) << " " << c.base.toString(Qt::ISODate).toStdString() << " i=" << i;
}

// Every line but the last keeps its value, and the last takes the new total minus the others: 80 -
// 60 = 20, and 150 - 60 = 90. With a total below the first lines it turns negative (30 - 60 =
// -30), so the sum still matches the installment. Without lines none is created.
TEST(RegrasParcelas, CopiaDoRateioUltimaLinhaAbsorveADiferenca)
{
    using V = std::vector<double>;
    EXPECT_EQ(valoresCopiaCusto({60.00, 40.00}, 80.00), (V{60.00, 20.00}));
    EXPECT_EQ(valoresCopiaCusto({60.00, 40.00}, 30.00), (V{60.00, -30.00}));
    EXPECT_EQ(valoresCopiaCusto({60.00, 40.00}, 100.00), (V{60.00, 40.00}));
    EXPECT_EQ(valoresCopiaCusto({60.00, 40.00}, 150.00), (V{60.00, 90.00}));
    // The vectors are compared exactly. Plain subtraction of 0.1 from 0.3 gives slightly less than
    // 0.2 and would fail here.
    EXPECT_EQ(valoresCopiaCusto({0.1, 0.2}, 0.3), (V{0.1, 0.2})) << "in cents, no binary leftovers";
    EXPECT_EQ(valoresCopiaCusto({}, 80.00), V{});
}

// The remainder is the note's total minus what its titles already hold, rounded to the cent:
// 1000.00 - 666.66 = 333.34. It is not held at zero, so titles exceeding the note by one cent give
// -0.01.
TEST(RegrasParcelas, RestoDaNotaAoCentavo)
{
    EXPECT_DOUBLE_EQ(restoNotaEntrada(1000.00, 333.33 + 333.33), 333.34);
    EXPECT_DOUBLE_EQ(restoNotaEntrada(0.3, 0.1 + 0.2), 0.0);
    EXPECT_DOUBLE_EQ(restoNotaEntrada(1000.00, 1000.01), -0.01);
}

// Blanks around a typed integer are ignored, but an empty text, a decimal, a word or an exponent
// raises an error instead of counting as zero.
TEST(RegrasParcelas, NumerosDigitados)
{
    EXPECT_EQ(inteiroDigitado(QStringLiteral(" 3 ")), 3);
    EXPECT_EQ(inteiroDigitado(QStringLiteral("0")), 0);
    for (const char* t : {"", "2,5", "três", "1e3"})
        EXPECT_THROW(inteiroDigitado(QString::fromUtf8(t)), Error) << t;
    EXPECT_EQ(dataDigitada(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    // A day that the month does not have raises an error and is not carried into March; 29/02
    // above is accepted because 2024 is a leap year.
    EXPECT_THROW(dataDigitada(QStringLiteral("31/02/2024")), Error);
}

} // namespace
} // namespace korvo::payables
