// The bank register's rules as plain functions, without windows or database.
#include "payables/cadastro_bancos/banco_regras.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

// Checks each rule by a direct call, with inputs and expected answers side by side, usually in a
// table walked by one loop. The loops use EXPECT and print the input, so one failing row neither
// stops the others nor stays anonymous. The tests share no state and can run in any order. The
// printer makes googletest show a QString as quoted text; it stays outside the project's
// namespaces because googletest finds it through argument-dependent lookup, in the namespace of
// QString itself.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvo::payables {
namespace {

TEST(BancoRegras, ANewBankStartsWithTheRegistersDefaults)
{
    std::map<QString, QVariant> v;
    // A map keeps the first value of a repeated key and reports false, so a field listed twice
    // among the defaults fails here instead of passing unnoticed.
    for (const auto& [campo, valor] : ValoresIniciaisBanco())
        EXPECT_TRUE(v.emplace(campo, valor).second) << campo.toStdString() << " twice";
    // The blank at the end belongs to the default. at() throws on an absent key, so a default that
    // was dropped fails the test as well.
    EXPECT_EQ(v.at("DESCRICAO_VENCIMENTO").toString(), QStringLiteral("BOM PARA "));
    EXPECT_EQ(v.at("LEIAUTE_PAGFOR").toString(), QStringLiteral("CNAB 240"));
    EXPECT_EQ(v.at("TIPO_NUMERACAO_BOLETO").toString(), QStringLiteral("B"));
    EXPECT_EQ(v.at("NUMERO_DOCUMENTO_BOLETO").toString(), QStringLiteral("T"));
    EXPECT_EQ(v.at("NUMERO_INICIAL_REMESSA_PAGFOR").toInt(), 1);
    EXPECT_EQ(v.at("ANO_QUANTIDADE_CASAS").toInt(), 4);
    EXPECT_EQ(v.at("BANCO_CORRESPONDENTE").toInt(), 0);
    // Every line and column of the three cheques of a sheet starts at 0; the post-dating text's
    // position has no default.
    int posicoes = 0;
    for (const auto& [campo, valor] : v)
        if (campo.startsWith(QLatin1String("LINHA_")) || campo.startsWith(QLatin1String("COLUNA_"))) {
            EXPECT_EQ(valor.toInt(), 0) << campo.toStdString();
            ++posicoes;
        }
    // The loop above looks only at the fields it finds; this count is what notices a position that
    // lost its default.
    EXPECT_EQ(posicoes, 24);
    EXPECT_EQ(v.count("LINHA_VENCIMENTO"), 0u);
    EXPECT_EQ(v.count("COLUNA_VENCIMENTO"), 0u);
}

TEST(BancoRegras, TheFirstRemittanceNumberIsNeverBelowOne)
{
    // Null, empty text, zero, negatives, 0.5 and text that is no number all become 1. Numbers from
    // 1 upwards pass unchanged, and numeric text is converted: "12" gives 12.
    const std::pair<QVariant, int> casos[] = {
        {QVariant(), 1}, {QVariant(QString()), 1}, {0, 1}, {-5, 1}, {0.5, 1}, {QStringLiteral("x"), 1},
        {1, 1}, {7, 7}, {99999, 99999}, {QStringLiteral("12"), 12},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(NumeroInicialRemessa(valor).toInt(), esperado) << valor.toString().toStdString();
}

TEST(BancoRegras, TheISPBHoldsAtMostEightDigits)
{
    // Eight is a ceiling, not a required length: empty and "0" are accepted, nine digits are not.
    // Nothing is trimmed, so a leading blank is refused. The full-width digits count as digits in
    // Unicode, so a check by QChar::isDigit alone would let them in.
    const std::pair<const char*, bool> casos[] = {
        {"", true}, {"0", true}, {"60746948", true}, {"607469480", false}, {"6074a948", false},
        {" 1234", false}, {"12-34", false}, {"１２", false},
    };
    for (const auto& [texto, aceito] : casos)
        EXPECT_EQ(ISPBAceito(QString::fromUtf8(texto)), aceito) << texto;
}

TEST(BancoRegras, TheHomologationLockHoldsOnlyForAStoredHomologatedBank)
{
    const TravaHomologacao livre = TravaDoCabecalho(false, false);
    EXPECT_TRUE(livre.codigoEditavel && livre.nomeEditavel && livre.correspondenteHabilitado);
    const TravaHomologacao novo = TravaDoCabecalho(true, true);
    EXPECT_TRUE(novo.codigoEditavel && novo.nomeEditavel && novo.correspondenteHabilitado);
    const TravaHomologacao travado = TravaDoCabecalho(false, true);
    // With "or" inside EXPECT_FALSE, a single permission left open is enough to fail.
    EXPECT_FALSE(travado.codigoEditavel || travado.nomeEditavel || travado.correspondenteHabilitado);
}

TEST(BancoRegras, AHistoryFieldTakesOnlyAnExistingHistoryOfItsType)
{
    struct Caso {
        std::optional<HistoricoBancario> historico;
        QChar tipo;
        std::optional<QString> recusa;
    };
    const QString inexistente = QStringLiteral("Histórico Bancário Inexistente.");
    // A history without a description is refused as nonexistent even when its type matches, so
    // existence is decided before type. A missing type matches neither credit nor debit: "SEM
    // ESPÉCIE" gets the wrong-type message. An empty optional in the last column means accepted.
    const Caso casos[] = {
        {std::nullopt, QLatin1Char('C'), inexistente},
        {HistoricoBancario{QString(), QStringLiteral("C")}, QLatin1Char('C'), inexistente},
        {HistoricoBancario{QStringLiteral("TARIFA"), QStringLiteral("D")}, QLatin1Char('C'),
         QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")},
        {HistoricoBancario{QStringLiteral("DEPÓSITO"), QStringLiteral("C")}, QLatin1Char('D'),
         QStringLiteral("Histórico Bancário não é do tipo 'Débito'.")},
        {HistoricoBancario{QStringLiteral("SEM ESPÉCIE"), QString()}, QLatin1Char('D'),
         QStringLiteral("Histórico Bancário não é do tipo 'Débito'.")},
        {HistoricoBancario{QStringLiteral("DEPÓSITO"), QStringLiteral("C")}, QLatin1Char('C'), std::nullopt},
        {HistoricoBancario{QStringLiteral("TARIFA"), QStringLiteral("D")}, QLatin1Char('D'), std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ChecaHistorico(c.historico, c.tipo), c.recusa);
    EXPECT_EQ(ChecaDescricaoExtrato(QStringLiteral("  ")), QStringLiteral("Campo descrição precisa ser preenchido."));
    EXPECT_EQ(ChecaDescricaoExtrato(QStringLiteral("TED")), std::nullopt);
}

TEST(BancoRegras, OneDefaultLayoutPerBank)
{
    // Both flags must be set for a refusal; either one alone is accepted.
    EXPECT_EQ(ChecaPadrao(true, true), QString::fromUtf8(kPadraoJaExiste));
    EXPECT_EQ(ChecaPadrao(true, false), std::nullopt);
    EXPECT_EQ(ChecaPadrao(false, true), std::nullopt);
}

TEST(BancoRegras, AFieldRowFillsAModalityColumnButNeverTheRowsKeys)
{
    const QStringList colunas{"id_titulo_pagar_modalidade", "sequencial_titulo_pagar", "nosso_numero", "carteira"};
    // The two key columns drop out, and the rest keep their order and come back in upper case.
    EXPECT_EQ(ColunasOferecidas(colunas), (QStringList{"NOSSO_NUMERO", "CARTEIRA"}));
    // A name is compared whole, ignoring case and outer blanks: " Carteira " matches, while
    // "NOSSO", a mere beginning of a column name, does not. The keys are refused although they are
    // in the column list, and text that names no listed column is refused too.
    const std::pair<const char*, bool> casos[] = {
        {"NOSSO_NUMERO", true}, {"nosso_numero", true}, {" Carteira ", true}, {"NOSSO", false}, {"", false},
        {"ID_TITULO_PAGAR_MODALIDADE", false}, {"sequencial_titulo_pagar", false}, {"x'; drop table y; --", false},
    };
    for (const auto& [nome, valido] : casos)
        EXPECT_EQ(NomeCampoValido(QString::fromUtf8(nome), colunas), valido) << nome;
    // The column name stands in only when the flag is set and the description is empty; a
    // description already given wins, and without the flag an empty one stays empty.
    EXPECT_EQ(DescricaoCampo(true, QString(), QStringLiteral("CARTEIRA")), QStringLiteral("CARTEIRA"));
    EXPECT_EQ(DescricaoCampo(true, QStringLiteral("Carteira"), QStringLiteral("CARTEIRA")), QStringLiteral("Carteira"));
    EXPECT_EQ(DescricaoCampo(false, QString(), QStringLiteral("CARTEIRA")), QString());
    EXPECT_EQ(MensagemBancoDestinoInvalido(QStringLiteral("12a")),
              QStringLiteral("Banco Destino informado (12a) não encontrado !\nInforme um Banco válido!"));
}

} // namespace
} // namespace korvo::payables
