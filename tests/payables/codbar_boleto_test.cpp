// Boleto barcodes and typed lines, the barcode field's exit, the slicing by a layout and the field
// grid, as plain functions over a modality row in memory.
#include "codbar_teste.h"

#include "payables/codigo_barras/codbar_boleto.h"

#include <gtest/gtest.h>
#include <cmath>

namespace korvo::payables {
namespace {

using test::LinhaMemoria;
using test::codBarBoleto;

const QString kQtdLinha = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
const QString kLinhaIncorreta = QStringLiteral("Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!");
const QString kQtdCodBar = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
const QString kCodBarIncorreto = QStringLiteral("Atenção! Código de Barra Incorreto!\nDígito verificador do Código de Barras não confere!");

TEST(CodBarBoleto, TheTypedLineAndTheBarcodeConvertBothWays)
{
    const QString barras[] = {
        codBarBoleto(),
        codBarBoleto(QStringLiteral("3419100100000123456109000000000000001234567")),
        codBarBoleto(QStringLiteral("2379999900000000001234567890123456789012345")),
    };
    for (const QString& c : barras) {
        ASSERT_TRUE(ValidaDigitoCodigoBarras(c)) << c.toStdString();
        const QString linha = CodBarraParaLinhaDigitavel(c);
        ASSERT_EQ(linha.size(), 47);
        EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << linha.toStdString();
        // Bank, currency, then the general digit in 33 and factor and amount in 34-47.
        EXPECT_EQ(linha.left(4), c.left(4));
        EXPECT_EQ(linha.mid(32, 1), c.mid(4, 1));
        EXPECT_EQ(linha.mid(33), c.mid(5, 14));
        EXPECT_EQ(LinhaDigitavelParaCodBarra(linha), c);
    }
    // Nothing validated on the way to the barcode: a short line gives a short barcode.
    const QString linha = CodBarraParaLinhaDigitavel(barras[0]);
    EXPECT_EQ(LinhaDigitavelParaCodBarra(linha.left(40)).size(), 37);
    EXPECT_EQ(LinhaDigitavelParaCodBarra(QString()), QString());
    EXPECT_TRUE(CodBarraParaLinhaDigitavel(barras[0].left(43)).isEmpty());
    EXPECT_TRUE(CodBarraParaLinhaDigitavel(barras[0].left(43) + QLatin1Char('x')).isEmpty());
}

TEST(CodBarBoleto, LeavingTheFieldChecksExactLengthsAndDigitsOfAValidatedModality)
{
    const QString bar = codBarBoleto();
    QString barErrada = bar;
    barErrada[4] = QChar(u'0' + (bar.at(4).unicode() - u'0') % 9 + 1);
    QString barLetra = bar;
    barLetra[20] = QLatin1Char('A');
    const QString linha = CodBarraParaLinhaDigitavel(bar);
    QString linhaErrada = linha;
    linhaErrada[9] = QChar(u'0' + (linha.at(9).unicode() - u'0' + 1) % 10);
    QString linhaLetra = linha;
    linhaLetra[40] = QLatin1Char('x');

    using T = TipoLayoutCodBar;
    struct Caso {
        T tipo;
        bool validada;
        QString texto;
        QString mensagem;   // empty: none
        bool fatia;
    };
    const Caso casos[] = {
        // "Código de Barra": exactly 44 digits with the right general digit; leaving never slices.
        {T::CodigoBarra, true, QString(), QString(), false},
        {T::CodigoBarra, true, bar.left(43), kQtdCodBar, false},
        {T::CodigoBarra, true, bar, QString(), false},
        {T::CodigoBarra, true, barErrada, kCodBarIncorreto, false},
        {T::CodigoBarra, true, barLetra, kCodBarIncorreto, false},
        {T::CodigoBarra, true, linha, kQtdCodBar, false},
        {T::CodigoBarra, true, linha + QLatin1Char('1'), kQtdCodBar, false},
        {T::CodigoBarra, false, bar.left(43), QString(), false},
        {T::CodigoBarra, false, linha, QString(), false},
        // "Linha Digitável": exactly 47 digits with right field digits; leaving slices as Enter.
        {T::LinhaDigitavel, true, QString(), QString(), false},
        {T::LinhaDigitavel, true, linha.left(43), kQtdLinha, false},
        {T::LinhaDigitavel, true, bar, kQtdLinha, false},
        {T::LinhaDigitavel, true, linha, QString(), true},
        {T::LinhaDigitavel, true, linhaErrada, kLinhaIncorreta, false},
        {T::LinhaDigitavel, true, linhaLetra, kLinhaIncorreta, false},
        {T::LinhaDigitavel, true, linha + QLatin1Char('1'), kQtdLinha, false},
        {T::LinhaDigitavel, false, linhaErrada, QString(), true},
        {T::LinhaDigitavel, false, bar, QString(), true},
        {T::LinhaDigitavel, false, QStringLiteral("!"), QString(), false},
        {T::LinhaDigitavel, true, QStringLiteral("!"), kQtdLinha, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + (c.tipo == T::LinhaDigitavel ? " linha" : " barra") + (c.validada ? " validada" : ""));
        EntradaSaidaCodBar e;
        e.texto = c.texto;
        e.tipo = c.tipo;
        e.modalidadeValidada = c.validada;
        const SaidaCodBar s = SaidaCodBarBoleto(e);
        if (c.mensagem.isEmpty()) {
            EXPECT_FALSE(s.mensagem.has_value());
            EXPECT_EQ(s.foco, SaidaCodBar::Foco::Segue);
        } else {
            ASSERT_TRUE(s.mensagem.has_value());
            EXPECT_EQ(s.mensagem->texto, c.mensagem);
            EXPECT_EQ(s.mensagem->tipo, MsgKind::Error);
            EXPECT_EQ(s.foco, SaidaCodBar::Foco::CampoCodBar);
        }
        EXPECT_EQ(s.fatia, c.fatia);
        EXPECT_FALSE(s.codigoBarraBoleto.has_value());
    }
}

TEST(CodBarBoleto, TheSupplierBankComesFirstAndSantanderKeepsTheCheckedBarcode)
{
    const QString bar = codBarBoleto();
    const QString linha = CodBarraParaLinhaDigitavel(bar);

    EntradaSaidaCodBar e;
    e.exigeBancoFornecedor = true;
    e.bancoFornecedor = QStringLiteral("  ");
    e.texto = QStringLiteral("123");   // would fail the length check: the bank is asked for first
    e.modalidadeValidada = true;
    SaidaCodBar s = SaidaCodBarBoleto(e);
    ASSERT_TRUE(s.mensagem.has_value());
    EXPECT_EQ(s.mensagem->tipo, MsgKind::Warning);
    EXPECT_EQ(s.mensagem->texto, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_EQ(s.foco, SaidaCodBar::Foco::BancoFornecedor);
    e.texto = QStringLiteral("   ");
    EXPECT_NE(SaidaCodBarBoleto(e).foco, SaidaCodBar::Foco::BancoFornecedor);
    e.texto = bar;
    e.bancoFornecedor = QStringLiteral("341");
    EXPECT_FALSE(SaidaCodBarBoleto(e).mensagem.has_value());

    EntradaSaidaCodBar san;
    san.gravaCodigoBarraBoleto = true;
    san.modalidadeValidada = true;
    san.tipo = TipoLayoutCodBar::LinhaDigitavel;
    san.texto = linha;
    s = SaidaCodBarBoleto(san);
    ASSERT_TRUE(s.codigoBarraBoleto.has_value());
    EXPECT_EQ(*s.codigoBarraBoleto, bar);
    EXPECT_TRUE(s.fatia);
    san.tipo = TipoLayoutCodBar::CodigoBarra;
    san.texto = bar;
    EXPECT_EQ(SaidaCodBarBoleto(san).codigoBarraBoleto.value_or(QString()), bar);
    san.texto = bar.left(43);
    EXPECT_FALSE(SaidaCodBarBoleto(san).codigoBarraBoleto.has_value());
    san.modalidadeValidada = false;
    san.texto = bar;
    EXPECT_FALSE(SaidaCodBarBoleto(san).codigoBarraBoleto.has_value());
}

TEST(CodBarBoleto, EnterAndTheValidatedModalities)
{
    EXPECT_TRUE(EnterFatia(QStringLiteral("123"), false));
    EXPECT_FALSE(EnterFatia(QString(), false));
    EXPECT_FALSE(EnterFatia(QStringLiteral("!"), false));
    EXPECT_TRUE(EnterFatia(QStringLiteral(" ! "), false));
    // The Citibank field tests the trimmed text.
    EXPECT_FALSE(EnterFatia(QStringLiteral(" ! "), true));
    EXPECT_FALSE(EnterFatia(QStringLiteral("   "), true));
    EXPECT_TRUE(EnterFatia(QStringLiteral(" 1 "), true));

    const QStringList trintas = {QStringLiteral("30"), QStringLiteral("31")};
    EXPECT_TRUE(ModalidadeValidada(QStringLiteral("31"), trintas, false));
    EXPECT_FALSE(ModalidadeValidada(QStringLiteral("3"), trintas, false));
    EXPECT_TRUE(ModalidadeValidada(QStringLiteral("3"), trintas, true));   // found within "30, 31"
    EXPECT_FALSE(ModalidadeValidada(QString(), trintas, true));
    EXPECT_TRUE(ModalidadeValidada(QStringLiteral("COB"), {QStringLiteral("CAB"), QStringLiteral("COB")}, true));
    EXPECT_FALSE(ModalidadeValidada(QStringLiteral("081 "), {QStringLiteral("081")}, false));
}

// ---- slicing

std::vector<CampoLayoutCodBar> layoutItau()
{
    return {
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número (fim)"), 30, 5, 3},
        {QStringLiteral("CODIGO_BANCO"), QStringLiteral("Banco"), 1, 3, 1},
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), 20, 6, 2},
        {QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("Valor"), 10, 10, 4},
        {QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 35, 2, 5},
        {QStringLiteral("CARTEIRA"), QStringLiteral("Carteira"), 37, 2, 6},
    };
}

const QString kTexto = QStringLiteral("3419100000000012345ABCDEF0000GHIJK0912000000");

TEST(CodBarFatiamento, PiecesGoInOrderJoinedAndTheDocumentValueInCents)
{
    LinhaMemoria linha;
    linha.valores["NOSSO_NUMERO"] = QStringLiteral("velho");
    const FatiamentoCodBar f = FatiaCodBarBoleto(kTexto, layoutItau(), linha);
    ASSERT_FALSE(f.mensagem.has_value()) << f.mensagem->texto.toStdString();
    std::map<QString, QVariant> v(f.escritas.begin(), f.escritas.end());
    ASSERT_EQ(f.escritas.size(), 4u);   // one write per column
    EXPECT_EQ(f.escritas[0].first, QStringLiteral("CODIGO_BANCO"));
    EXPECT_EQ(v["CODIGO_BANCO"].toDouble(), 341.0);
    // Named twice: the pieces in ORDEM order, the old value cleared first.
    EXPECT_EQ(v["NOSSO_NUMERO"].toString(), QStringLiteral("ABCDEFGHIJK"));
    // "0000012345" is 123.45, the nearest double to it.
    EXPECT_EQ(v["VALOR_DOCUMENTO"].toDouble(), 123.45);
    EXPECT_EQ(std::llround(v["VALOR_DOCUMENTO"].toDouble() * 100), 12345);
    // A number column joins the number as it reads ("09" is 9) and the next piece.
    EXPECT_EQ(v["CARTEIRA"].toDouble(), 912.0);

    ASSERT_TRUE(AplicaEscritas(linha, f.escritas));
    EXPECT_EQ(linha.valor("nosso_numero").toString(), QStringLiteral("ABCDEFGHIJK"));
}

TEST(CodBarFatiamento, ARefusedSliceLeavesTheRowAsItWas)
{
    struct Caso {
        const char* nome;
        QString texto;
        std::vector<CampoLayoutCodBar> layout;
        QString contem;   // in the message
    };
    auto comCampo = [](const QString& nome, int pos, int tam) {
        auto l = layoutItau();
        l.push_back({nome, nome, pos, tam, 9});
        return l;
    };
    const Caso casos[] = {
        {"short text", kTexto.left(37),
         layoutItau(),
         QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\n"
                        "Existem campos parametrizados que vão até a posição 38 e o código de barras informado possui apenas 37 posições.")},
        {"a letter for a number column", kTexto, comCampo(QStringLiteral("FATOR_VENCIMENTO"), 20, 4), QStringLiteral("FATOR_VENCIMENTO")},
        {"a letter in the document value", kTexto.left(15) + QLatin1Char('x') + kTexto.mid(16), layoutItau(), QStringLiteral("Valor (VALOR_DOCUMENTO)")},
        {"no column of the row", kTexto, comCampo(QStringLiteral("COLUNA_QUE_NAO_HA"), 1, 2), QStringLiteral("COLUNA_QUE_NAO_HA")},
        {"no date for a date column", kTexto, comCampo(QStringLiteral("DATA_VENCIMENTO_BOLETO"), 1, 8), QStringLiteral("uma data")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaMemoria linha;
        linha.valores["NOSSO_NUMERO"] = QStringLiteral("velho");
        linha.valores["CARTEIRA"] = 7.0;
        const FatiamentoCodBar f = FatiaCodBarBoleto(c.texto, c.layout, linha);
        ASSERT_TRUE(f.mensagem.has_value());
        EXPECT_EQ(f.mensagem->tipo, MsgKind::Error);
        EXPECT_TRUE(f.mensagem->texto.contains(c.contem)) << f.mensagem->texto.toStdString();
        EXPECT_TRUE(f.escritas.empty());
        EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QStringLiteral("velho"));
        EXPECT_EQ(linha.valor("CARTEIRA").toDouble(), 7.0);
    }
}

TEST(CodBarFatiamento, TheRowsKeyAndTitleAreNeverSlicedNorIsAnEmptyLayout)
{
    LinhaMemoria linha;
    linha.valores["ID_TITULO_PAGAR_MODALIDADE"] = 55.0;
    linha.valores["SEQUENCIAL_TITULO_PAGAR"] = 3001.0;
    const std::vector<CampoLayoutCodBar> layout = {
        {QStringLiteral("id_titulo_pagar_modalidade"), QStringLiteral("Chave"), 1, 3, 1},
        {QStringLiteral("SEQUENCIAL_TITULO_PAGAR "), QStringLiteral("Título"), 4, 3, 2},
        {QStringLiteral("CAMPO_LIVRE"), QStringLiteral("Campo Livre"), 20, 25, 3},
    };
    const FatiamentoCodBar f = FatiaCodBarBoleto(codBarBoleto(), layout, linha);
    ASSERT_FALSE(f.mensagem.has_value());
    ASSERT_EQ(f.escritas.size(), 1u);
    EXPECT_EQ(f.escritas[0].first, QStringLiteral("CAMPO_LIVRE"));
    EXPECT_EQ(f.escritas[0].second.toString(), codBarBoleto().mid(19));

    const FatiamentoCodBar nada = FatiaCodBarBoleto(codBarBoleto(), {}, linha);
    EXPECT_FALSE(nada.mensagem.has_value());
    EXPECT_TRUE(nada.escritas.empty());
}

// ---- the field grid

TEST(CodBarGrid, TheGridShowsTheRowAndWritesBlanksAsNull)
{
    LinhaMemoria linha;
    linha.valores["NOSSO_NUMERO"] = QStringLiteral("12345");
    linha.valores["VALOR_DOCUMENTO"] = 1234.5;
    linha.valores["DATA_VENCIMENTO_BOLETO"] = QDate(2026, 3, 9);
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO")},
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO_BOLETO")},
        {QStringLiteral("Carteira"), QStringLiteral("CARTEIRA")},
        {QStringLiteral("Chave"), QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")},
    };
    GridCamposBoleto g;
    g.monta(5.0, campos, linha);
    ASSERT_EQ(g.linhas().size(), 4u);   // the row's key is not offered
    EXPECT_EQ(g.linhas()[0].VALOR_CAMPO, QStringLiteral("12345"));
    EXPECT_EQ(g.linhas()[1].VALOR_CAMPO, QStringLiteral("1234,5"));
    EXPECT_EQ(g.linhas()[2].VALOR_CAMPO, QStringLiteral("09/03/2026"));
    EXPECT_EQ(g.linhas()[3].VALOR_CAMPO, QString());
    EXPECT_EQ(g.linhas()[3].DESCRICAO_CAMPO, QStringLiteral("Carteira"));
    EXPECT_EQ(g.atual(), 0);

    // One line: only the current one is written; a blank is null.
    g.editaValor(QStringLiteral("   "));
    g.setAtual(1);
    g.editaValor(QStringLiteral("99,90"));
    EXPECT_FALSE(g.setaValores(linha, false).has_value());
    EXPECT_EQ(linha.escritas, QStringList{QStringLiteral("VALOR_DOCUMENTO")});
    EXPECT_EQ(linha.valor("VALOR_DOCUMENTO").toDouble(), 99.9);
    EXPECT_EQ(linha.valor("NOSSO_NUMERO").toString(), QStringLiteral("12345"));

    // Every line, from the first to the last, which stays current.
    EXPECT_FALSE(g.setaValores(linha, true).has_value());
    EXPECT_EQ(g.atual(), 3);
    EXPECT_TRUE(linha.valor("NOSSO_NUMERO").isNull());
    EXPECT_TRUE(linha.valor("CARTEIRA").isNull());
    EXPECT_EQ(linha.valor("DATA_VENCIMENTO_BOLETO").toDate(), QDate(2026, 3, 9));

    // A value that is no number refuses the whole write.
    linha.escritas.clear();
    g.setAtual(0);
    g.editaValor(QStringLiteral("novo"));
    g.setAtual(3);
    g.editaValor(QStringLiteral("1x"));
    const auto m = g.setaValores(linha, true);
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->texto.contains(QStringLiteral("Carteira")));
    EXPECT_TRUE(linha.escritas.isEmpty());

    // A row that is not being edited is never written.
    g.editaValor(QStringLiteral("12"));
    linha.emEdicao = false;
    EXPECT_FALSE(g.setaValores(linha, true).has_value());
    EXPECT_TRUE(linha.escritas.isEmpty());
}

TEST(CodBarGrid, ARowWithoutALayoutEmptiesTheGrid)
{
    LinhaMemoria linha;
    linha.valores["NOSSO_NUMERO"] = QStringLiteral("12345");
    GridCamposBoleto g;
    g.monta(5.0, {{QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")}}, linha);
    ASSERT_TRUE(g.aberto());
    g.editaValor(QStringLiteral("de outra modalidade"));
    // The next row has no layout: nothing of the grid before may reach it at the next save.
    g.monta(QVariant(), {{QStringLiteral("Nosso Número"), QStringLiteral("NOSSO_NUMERO")}}, linha);
    EXPECT_FALSE(g.aberto());
    EXPECT_FALSE(g.setaValores(linha, true).has_value());
    EXPECT_TRUE(linha.escritas.isEmpty());
    g.monta(7.0, {}, linha);
    EXPECT_FALSE(g.aberto());
}

TEST(CodBarGrid, NumbersAsTheUserWritesThem)
{
    const std::pair<const char*, std::optional<double>> casos[] = {
        {"123", 123.0}, {" 1.234,56 ", 1234.56}, {"12.5", 12.5}, {"-3,5", -3.5}, {"00012", 12.0},
        {"", std::nullopt}, {"1x", std::nullopt}, {"1,2,3", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(NumeroDoTexto(QString::fromUtf8(texto)), esperado) << texto;
}

} // namespace
} // namespace korvo::payables
