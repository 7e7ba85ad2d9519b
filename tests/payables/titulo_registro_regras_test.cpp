// The rules of the title editor's record tabs over plain values: occurrences, the printed
// history's total lines, the names stored attachments are written under.
#include "payables/editor_titulo/titulo_ocorrencia_regras.h"
#include "payables/editor_titulo/titulo_pagar_anexos.h"
#include "payables/editor_titulo/titulo_pagar_historico.h"
#include "platform/report/document.h"

#include <gtest/gtest.h>

namespace korvo::payables {
namespace {

// The refusal texts expected further down spell this name out as a literal, so changing it here
// breaks those comparisons.
const QString kUsuario = QStringLiteral("ANALISTA");

// The delete of an occurrence asks, in order: the user's rights, the logistics window's rows,
// the before-delete rule.
struct ExclusaoOcorrencia {
    const char* caso;
    // Three states: true may delete; false and unset are refused with the same text.
    std::optional<bool> permiteExcluir;   // unset: the user is no employee
    bool permissaoTipo = true;
    // Zero stands for no logistics row and lets the check go on to the next rule. A number refuses
    // and is quoted in the text, as 42 is.
    double idLogistica = 0;
    OcorrenciaExcluida linha;
    // Compared only when there is a refusal; in the rows that expect a deletion the value is a
    // filler.
    RecusaOcorrencia::Tipo tipo = RecusaOcorrencia::Erro;
    QString mensagem;   // empty: deleted
};

// Chains the three rules and returns the first refusal, so a row can reach a later rule only if it
// passes the earlier ones. An empty optional means the deletion goes through.
std::optional<RecusaOcorrencia> recusaExclusao(const ExclusaoOcorrencia& c)
{
    if (auto r = recusaDireitoExclusao(c.permiteExcluir, c.permissaoTipo, kUsuario))
        return r;
    if (auto r = recusaLogistica(c.idLogistica))
        return r;
    return recusaAntesExcluir(c.linha);
}

TEST(OcorrenciaRegras, QuemPodeExcluirQualOcorrencia)
{
    // Filled by position: the three flags are easy to swap without a compile error, so check the
    // member order before adding one.
    OcorrenciaExcluida cvf{true, QStringLiteral("A"), QStringLiteral("(CVF) vencimento em dia fixo"), false, false};
    // Differs from the next one in the last flag alone. Both change the title, but the one that
    // isn't the newest is refused with the ordering text.
    OcorrenciaExcluida maisAntiga{false, QString(), QString(), true, false};
    OcorrenciaExcluida maisNova{false, QString(), QString(), true, true};
    // A copy with one field changed, so the different outcome can come from the origin alone: "A"
    // is refused, "M" passes.
    OcorrenciaExcluida cvfDeOutraOrigem = cvf;
    cvfDeOutraOrigem.origem = QStringLiteral("M");
    const ExclusaoOcorrencia casos[] = {
        {"sem funcionário", std::nullopt, true, 0, {}, RecusaOcorrencia::Informacao,
         QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !")},
        {"direito 0", false, true, 0, {}, RecusaOcorrencia::Informacao,
         QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !")},
        {"tipo sem permissão", true, false, 0, {}, RecusaOcorrencia::Erro,
         QStringLiteral("Operação não permitida! Usuário: \"ANALISTA\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!")},
        {"da logística", true, true, 42, {}, RecusaOcorrencia::Informacao,
         QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (42). Por favor, efetue a "
                        "exclusão pela tela de Ocorrência de Logística.")},
        {"(CVF)", true, true, 0, cvf, RecusaOcorrencia::Erro, QString::fromUtf8(kOcorrenciaRegraVencimento)},
        {"(CVF) de título que não é adiantamento", true, true, 0, cvfDeOutraOrigem, RecusaOcorrencia::Erro, QString()},
        {"a mais antiga das que alteram o título", true, true, 0, maisAntiga, RecusaOcorrencia::Erro,
         QString::fromUtf8(kOcorrenciaOrdemExclusao)},
        {"a mais nova das que alteram o título", true, true, 0, maisNova, RecusaOcorrencia::Erro, QString()},
        {"uma nota", true, true, 0, {}, RecusaOcorrencia::Erro, QString()},
    };
    // No refusal is read as an empty text, which lets one comparison cover both outcomes. The type
    // is compared only when the optional holds something to read it from.
    for (const ExclusaoOcorrencia& c : casos) {
        const auto r = recusaExclusao(c);
        EXPECT_EQ(r ? r->texto : QString(), c.mensagem) << c.caso;
        if (r)
            EXPECT_EQ(r->tipo, c.tipo) << c.caso;
    }
}

TEST(OcorrenciaRegras, ComplementoPorTipo)
{
    // Builds a kind from the three fields that vary. The letters say what is typed and which title
    // field it modifies; the permission is fixed to true.
    auto tipo = [](const char* complemento, bool toma, const char* campo) {
        TipoOcorrencia t;
        t.tipoComplemento = QString::fromLatin1(complemento);
        t.complemento = toma;
        t.campoModificacao = QString::fromLatin1(campo);
        t.permitido = true;
        return t;
    };
    // The first two rows share the letters and differ in the flag alone: without it the edit is
    // closed and gets ".", with it the date mask applies.
    const struct {
        const char* caso;
        TipoOcorrencia tipo;
        bool habilitado;
        std::optional<Cor> cor;
        QString mascara;
        bool numerico;
        // Unset means there is no text to put in the edit, which isn't the same as an empty text;
        // comparing the optionals keeps the two apart.
        std::optional<QString> texto;
    } casos[] = {
        {"sem complemento", tipo("D", false, "G"), false, Cor::Menu, QString(), false, QStringLiteral(".")},
        {"data", tipo("D", true, "G"), true, Cor::Janela, QStringLiteral("!99/99/0000;0;"), false, std::nullopt},
        {"número do título", tipo("C", true, "U"), true, Cor::Janela, QString(), false, QStringLiteral("DUP-1")},
        {"número no banco", tipo("C", true, "R"), true, Cor::Janela, QString(), false, QStringLiteral("0000123")},
        {"nada a digitar", tipo("C", true, "G"), false, Cor::FaceBotao, QString(), false, QStringLiteral(".")},
        {"sem valor", tipo("V", true, "G"), false, Cor::Janela, QString(), false, QStringLiteral(".")},
        {"número", tipo("N", true, "G"), true, Cor::Janela, QString(), true, std::nullopt},
    };
    for (const auto& c : casos) {
        // Both numbers go into each call, and the kind's field picks one: "U" gives "DUP-1", "R"
        // gives "0000123" with its zeros kept, and "G" gives neither, just ".".
        const EstadoComplemento e = estadoComplemento(c.tipo, QStringLiteral("DUP-1"), QStringLiteral("0000123"));
        EXPECT_EQ(e.habilitado, c.habilitado) << c.caso;
        EXPECT_EQ(e.cor, c.cor) << c.caso;
        EXPECT_EQ(e.mascara, c.mascara) << c.caso;
        EXPECT_EQ(e.numerico, c.numerico) << c.caso;
        EXPECT_EQ(e.texto, c.texto) << c.caso;
    }
}

TEST(OcorrenciaRegras, GravacaoRecusada)
{
    TipoOcorrencia t;
    t.descricao = QStringLiteral("Protesto");
    t.permitido = false;
    // The complement is filled here, so the refusal can come from the missing permission alone.
    auto r = recusaGravacao(t, QStringLiteral("x"), kUsuario);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tipo, RecusaOcorrencia::Erro);
    EXPECT_EQ(r->texto, QStringLiteral("Operação não permitida! Usuário: \"ANALISTA\", não tem permissão na oocorrencia a "
                                       "pagar: \"Protesto\".  Por favor, verifique!"));
    t.permitido = true;
    // Spaces count as no complement, and the answer is a warning rather than an error.
    r = recusaGravacao(t, QStringLiteral("  "), kUsuario);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tipo, RecusaOcorrencia::Aviso);
    EXPECT_EQ(r->texto, QStringLiteral("Por Favor informe o Complemento!"));
    // With no kind chosen the save is refused even though the complement is filled. The same "."
    // passes for a permitted kind, which is what lets kinds with nothing to type be saved.
    EXPECT_TRUE(recusaGravacao(std::nullopt, QStringLiteral("."), kUsuario));
    EXPECT_FALSE(recusaGravacao(t, QStringLiteral("."), kUsuario));
}

// The three total lines as the built report holds them, in millimetres from their band's top.
TEST(HistoricoRelatorio, LinhasDeTotalNasTresDisposicoes)
{
    // The lines sit about 4.233 mm apart. When a currency is missing, the open line moves up one
    // place, from 26.194 to 21.96, and without the national line the foreign one takes 17.727. A
    // lone settled line is captioned with its currency's symbol; the hidden one keeps "Liquidado".
    const struct {
        const char* caso;
        bool nacional, estrangeira;
        bool mostraN, mostraE;
        double topoN, topoE, topoAberto;
        QString legendaN, legendaE;
    } casos[] = {
        {"as duas", true, true, true, true, 17.727, 21.96, 26.194, "Liquidado", "Liquidado"},
        {"sem estrangeira", true, false, true, false, 17.727, 21.96, 21.96, "R$", "Liquidado"},
        {"sem nacional", false, true, false, true, 17.727, 17.727, 21.96, "Liquidado", "US$"},
    };
    for (const auto& c : casos) {
        // A new report for each case, so positions moved by one arrangement don't carry into the
        // next.
        RB_Relatorio r;
        r.aplicaTotais(totaisRelatorio(c.nacional, c.estrangeira, QStringLiteral("R$"), QStringLiteral("US$")));
        EXPECT_EQ(r.Label_LiquidadoN->enabled, c.mostraN) << c.caso;
        EXPECT_EQ(r.Valor_LiquidadoE->enabled, c.mostraE) << c.caso;
        EXPECT_TRUE(r.Label_Aberto->enabled) << c.caso;
        // The tolerance is far below the third decimal of the expected values, so it forgives
        // floating-point noise but not a shifted line.
        EXPECT_NEAR(report::unitsToMm(r.Label_LiquidadoN->rect.top()), c.topoN, 1e-6) << c.caso;
        EXPECT_NEAR(report::unitsToMm(r.Valor_LiquidadoE->rect.top()), c.topoE, 1e-6) << c.caso;
        EXPECT_NEAR(report::unitsToMm(r.Valor_Aberto->rect.top()), c.topoAberto, 1e-6) << c.caso;
        EXPECT_EQ(r.Label_LiquidadoN->caption, c.legendaN) << c.caso;
        EXPECT_EQ(r.Label_LiquidadoE->caption, c.legendaE) << c.caso;
        EXPECT_EQ(r.Label_Aberto->caption, QStringLiteral("Em Aberto")) << c.caso;
    }
    // The second flag wins over the first: with both set the colour is white, not red.
    EXPECT_EQ(corLinhaBaixa(true, false), QColor(Qt::red));
    EXPECT_EQ(corLinhaBaixa(false, false), QColor(Qt::black));
    EXPECT_EQ(corLinhaBaixa(true, true), QColor(Qt::white));
}

// Both separators cut the path, whichever system wrote the name. What is left must name a file:
// empty, "." and ".." give no name, so "dir\.." is refused after the cut, just as "dir/" is.
TEST(AnexoNome, UltimaParteDoNomeGravado)
{
    const struct {
        QString gravado;
        std::optional<QString> nome;
    } casos[] = {
        {QStringLiteral("C:\\dir\\a.pdf"), QStringLiteral("a.pdf")},
        {QStringLiteral("../../x"), QStringLiteral("x")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("boleto 3001.txt"), QStringLiteral("boleto 3001.txt")},
        {QString(), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("dir\\.."), std::nullopt},
        {QStringLiteral("dir/"), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoAnexo(c.gravado), c.nome) << c.gravado.toStdString();
}

} // namespace
} // namespace korvo::payables
