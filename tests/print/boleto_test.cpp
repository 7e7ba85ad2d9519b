#include "host/dbroutines.h"
#include "platform/host/objects/titles_dataset.h"
#include "platform/print/graphicoutput.h"
#include "prints_fixture.h"
#include "support/child.h"
#include "returns/boleto_prints.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace korvo;
using namespace korvo::print;
using korvo::test::prints::scalar;

namespace {

using Routine = void (*)(db::Query*&, host::TRDprint*&);

class BoletoPrints : public test::prints::PrintsDb {
protected:
    static void SetUpTestSuite()
    {
        PrintsDb::SetUpTestSuite();
        test::exec(other_, QStringLiteral(R"(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (70, 'Cedente Teste', '61.585.865/0001-51');
INSERT INTO korvo_fin.especie_cobranca (codigo_especie_cobranca, descricao, valor_minimo_boleto, taxa_adicional, observacao)
  VALUES (7001, 'DUPLICATA MERCANTIL', 50.00, 2.50, 'NAO RECEBER APOS 30 DIAS');
INSERT INTO korvo_fin.representante (codigo_representante, razao_social, id_tipo_comissao) VALUES (7010, 'Representante', 1);
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, endereco, numero, bairro, cidade, uf, cep)
  VALUES (7001, 'Mercado Teste Ltda', 'J', '11.222.333/0001-81', 'Rua A', '10', 'Centro', 'Piracicaba', 'SP', '13400-010');
INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, codigo_representante,
    codigo_especie_cobranca, numero_titulo, data_emissao, data_vencimento, valor, desconto, data_desconto, taxa_mora_diaria, situacao)
  VALUES (7001, 70, 7001, 7010, 7001, '555/1', '2024-03-05', '2024-04-04', 1234.56, 12.35, '2024-03-30', 0.001, 'A'),
         (7002, 70, 7001, 7010, 7001, '555/2', '2024-03-05', '2024-05-04', 50.00, 0, NULL, 0.001, 'A'),
         (7003, 70, 7001, 7010, 7001, '555/3', '2024-03-05', '2024-06-04', 49.99, 0, NULL, 0.001, 'A');
INSERT INTO korvo_fin.titulo_receber_observacao (sequencial_titulo_receber, observacao2)
  VALUES (7001, '101'), (7001, '102'), (7001, '103'),
         (7002, '12345678901234567890123456789012345678901234567');
)"));
    }

    void SetUp() override
    {
        test::exec(other_, QStringLiteral(
            "UPDATE korvo_fin.titulo_receber SET numero_titulo_banco = NULL, situacao = 'A'"
            " WHERE sequencial_titulo_receber BETWEEN 7001 AND 7099;"
            "UPDATE korvo.config_korvo SET codigo_cooperativa = 1;"));
        ExcluiClausulaIn(host::ChaveTitulosBoleto);
    }

    // The host's dataset of the given titles.
    std::unique_ptr<db::Query> titulos(std::initializer_list<int> chaves, const QVariant& primeiro = 1000)
    {
        ExcluiClausulaIn(host::ChaveTitulosBoleto);
        for (int k : chaves)
            InsereClausulaIn(host::ChaveTitulosBoleto, k);
        return host::CriaTitulosBoleto(primeiro);
    }

    void roda(Routine r, db::Query* ds, host::TRDprint* p) { r(ds, p); }

    QString situacoes()
    {
        return scalar(other_, QStringLiteral(
            "SELECT string_agg(sequencial_titulo_receber || ':' || COALESCE(numero_titulo_banco::text, '-') || ':' || situacao, ' '"
            " ORDER BY sequencial_titulo_receber) FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 7001 AND 7099"));
    }
};

std::vector<SaidaGravada::Colocado> pagina(const SaidaGravada& s, int p)
{
    std::vector<SaidaGravada::Colocado> r;
    for (const auto& c : s.textos())
        if (c.pagina == p)
            r.push_back(c);
    return r;
}

SaidaGravada::Colocado t(int l, int c, const QString& s, Fontes f = {})
{
    return {1, {l, c, f, s}};
}

const QString PROTESTAR = QStringLiteral("PROTESTAR 05 DIAS APÓS O VENCIMENTO");
const QString NOME_CGC = QStringLiteral("Mercado Teste Ltda - 11.222.333/0001-81");

TEST_F(BoletoPrints, EachLayoutPlacesTheTextsOfATitle)
{
    struct Caso {
        const char* nome;
        Routine rotina;
        int colunas, linhas;
        Lpp lpp;
        TamanhoFonte fonte;
        std::vector<SaidaGravada::Colocado> textos;
    };
    const Fontes negrito12{negrito, comp12};
    const std::vector<Caso> casos = {
        {"Banco do Brasil", returns::imprime_boletos_nota_saida_banco_do_brasil, 82, 24, Lpp::Seis, TamanhoFonte::S12cpp,
         {t(2, 67, "04/04/2024", negrito12), t(5, 2, "05/03/2024"), t(5, 14, "555/1"), t(5, 38, "DM"), t(5, 47, "N"),
          t(5, 51, "05/03/2024"), t(6, 73, "1.234,56"), t(8, 2, "1.000"), t(9, 2, "Permanencia por dia: R$ 1,23"),
          t(10, 2, "Apos o vencimento pagar somente no Banco do Brasil."), t(11, 2, "CNPJ cedente : 61.585.865/0001-51"),
          t(12, 2, PROTESTAR), t(15, 6, NOME_CGC), t(16, 6, "Rua A 10 - Centro"), t(17, 6, "13400-010 - Piracicaba"),
          t(17, 72, "7001/7010")}},
        {"Bradesco", returns::imprime_boletos_nota_saida_bradesco, 82, 24, Lpp::Seis, TamanhoFonte::S12cpp,
         {t(1, 68, "04/04/2024", negrito12), t(2, 1, "Piracicaba"), t(5, 1, "05/03/2024"), t(5, 13, "555/1"),
          t(5, 43, "05/03/2024"), t(6, 70, "1.234,56"), t(8, 1, "R$ 12,35"), t(8, 23, "30/03/2024"), t(8, 35, "R$ 1,23"),
          t(10, 1, "1.000"), t(11, 1, "CNPJ cedente: 61.585.865/0001-51"), t(12, 1, PROTESTAR),
          t(14, 1, "NAO RECEBER APOS 30 DIAS"), t(15, 5, NOME_CGC), t(16, 5, "Rua A 10 - Centro"),
          t(17, 5, "13400-010 - Piracicaba - SP"), t(17, 69, "7001/7010")}},
        {"Credinosp", returns::imprime_boletos_nota_saida_credinosp, 82, 32, Lpp::Oito, TamanhoFonte::S12cpp,
         {t(3, 62, "04/04/2024", negrito12), t(7, 1, "05/03/2024"), t(7, 13, "555/1"), t(7, 44, "05/03/2024", {comp17}),
          t(9, 62, "1.234,56"), t(12, 1, "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA", {comp12}),
          t(13, 1, "DE 5% AO MES", {comp12}), t(15, 1, "Nota Fiscal: 101/102/103", {comp20}), t(16, 1, "", {comp20}),
          t(21, 3, NOME_CGC, {comp20}), t(22, 3, "Rua A 10 - Centro", {comp20}),
          t(23, 3, "13400-010 - Piracicaba - SP", {comp20})}},
        {"Real", returns::imprime_boletos_nota_saida_real, 82, 24, Lpp::Seis, TamanhoFonte::S12cpp,
         {t(2, 1, "Piracicaba"), t(2, 68, "04/04/2024", negrito12), t(6, 1, "05/03/2024"), t(6, 13, "555/1"),
          t(6, 47, "05/03/2024"), t(7, 70, "1.234,56"), t(9, 1, "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"),
          t(10, 1, "AO MES"), t(12, 1, "Nota Fiscal: 101/102/103", {comp20}), t(13, 1, "", {comp20}),
          t(15, 5, NOME_CGC, {comp20}), t(16, 5, "Rua A 10 - Centro", {comp20}),
          t(17, 5, "13400-010 - Piracicaba - SP", {comp20})}},
        // The host's own form set-up stays: 70 columns by 20 lines here.
        {"Molvena", returns::impressao_boleto_molvena, 70, 20, Lpp::Seis, TamanhoFonte::S10cpp,
         {t(2, 2, "Piracicaba"), t(2, 62, "04/04/2024"), t(6, 2, "05/03/2024"), t(6, 14, "555/1"), t(6, 30, "DUPL."),
          t(6, 39, "N"), t(7, 64, "1.234,56"), t(9, 36, "R$ 1,23"), t(11, 2, "PROTESTAR APOS 03 DIAS DO VENCIMENTO"),
          t(12, 2, "NAO EFETUAR DEPOSITOS"), t(16, 9, NOME_CGC), t(17, 9, "Rua A 10 - Centro"),
          t(18, 9, "13400-010 - Piracicaba")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        test::prints::Gravadora g;
        g.impressora.TamanhoQteColunas = 70;
        g.impressora.TamanhoQteLinhas = 20;
        auto ds = titulos({7001});
        roda(c.rotina, ds.get(), &g.impressora);
        EXPECT_EQ(pagina(g.saida, 1), c.textos);
        ASSERT_EQ(g.saida.documentos.size(), 1u);
        const DocumentoTexto& d = g.saida.documentos[0];
        EXPECT_EQ(d.colunas, c.colunas);
        EXPECT_EQ(d.linhas, c.linhas);
        EXPECT_EQ(d.lpp, c.lpp);
        EXPECT_EQ(d.fontePadrao, c.fonte);
        EXPECT_EQ(situacoes(), "7001:1000:I 7002:-:A 7003:-:A");
    }
}

// Numbered consecutively in dataset order, and only once the print dialog was confirmed.
TEST_F(BoletoPrints, NumberingFollowsTheConfirmedDialog)
{
    struct Caso {
        const char* nome;
        QVariant primeiro;
        bool confirma;
        QString situacoes;
        QStringList numerosImpressos;
    };
    const Caso casos[] = {
        {"from 1000", 1000, true, "7001:1000:I 7002:1001:I 7003:1002:I", {"1.000", "1.001", "1.002"}},
        {"null first number", QVariant(), true, "7001:0:I 7002:1:I 7003:2:I", {"0", "1", "2"}},
        {"cancelled", 1000, false, "7001:-:A 7002:-:A 7003:-:A", {"1.000", "1.001", "1.002"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        test::prints::Gravadora g;
        g.confirma = c.confirma;
        auto ds = titulos({7003, 7001, 7002}, c.primeiro);
        roda(returns::imprime_boletos_nota_saida_banco_do_brasil, ds.get(), &g.impressora);
        EXPECT_EQ(g.dialogos, 1);
        EXPECT_EQ(situacoes(), c.situacoes);
        QStringList impressos;
        for (const auto& x : g.saida.textos())
            if (x.t.linha == 8)
                impressos << x.t.texto;
        EXPECT_EQ(impressos, c.numerosImpressos);
        EXPECT_FALSE(g.impressora.Aberto());
        EXPECT_EQ(g.saida.documentos.size(), c.confirma ? 1u : 0u);
        if (c.confirma)
            EXPECT_EQ(g.saida.documentos[0].paginas.size(), 3u);
    }
}

TEST_F(BoletoPrints, EmptyDatasetStillOffersTheDialogAndPrintsNothing)
{
    test::prints::Gravadora g;
    auto ds = titulos({});
    roda(returns::imprime_boletos_nota_saida_bradesco, ds.get(), &g.impressora);
    EXPECT_EQ(g.dialogos, 1);
    EXPECT_TRUE(g.saida.documentos.empty());
    EXPECT_FALSE(g.impressora.Aberto());
}

TEST_F(BoletoPrints, BradescoChargesTheAdditionalFeeOnlyBelowTheMinimum)
{
    test::prints::Gravadora g;
    auto ds = titulos({7001, 7002, 7003});
    roda(returns::imprime_boletos_nota_saida_bradesco, ds.get(), &g.impressora);
    QStringList linha13;
    for (int p = 1; p <= 3; ++p) {
        QString s = QStringLiteral("-");
        for (const auto& x : pagina(g.saida, p))
            if (x.t.linha == 13)
                s = x.t.texto;
        linha13 << s;
    }
    // 1234,56 and 50,00 (the minimum itself) pay no fee; 49,99 does.
    EXPECT_EQ(linha13, QStringList({"-", "-", "Taxa Adicional: 2,50"}));
}

TEST_F(BoletoPrints, InvoiceLineOfCooperativesSplitsAt55)
{
    struct Caso {
        const char* nome;
        int cooperativa;
        int titulo;
        std::optional<QString> linha15, linha16;
    };
    const Caso casos[] = {
        {"three rows", 1, 7001, "Nota Fiscal: 101/102/103", ""},
        {"60 characters", 1, 7002, "Nota Fiscal: 123456789012345678901234567890123456789012", "34567"},
        {"no observation row", 1, 7003, std::nullopt, std::nullopt},
        {"not a cooperative", 0, 7001, std::nullopt, std::nullopt},
    };
    for (Routine r : {returns::imprime_boletos_nota_saida_credinosp, returns::imprime_boletos_nota_saida_real}) {
        const bool credinosp = r == returns::imprime_boletos_nota_saida_credinosp;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (credinosp ? " credinosp" : " real"));
            SetUp();
            test::exec(other_, QStringLiteral("UPDATE korvo.config_korvo SET codigo_cooperativa = %1").arg(c.cooperativa));
            test::prints::Gravadora g;
            auto ds = titulos({c.titulo});
            roda(r, ds.get(), &g.impressora);
            std::optional<QString> l1, l2;
            for (const auto& x : g.saida.textos()) {
                if (x.t.linha == (credinosp ? 15 : 12))
                    l1 = x.t.texto;
                if (x.t.linha == (credinosp ? 16 : 13))
                    l2 = x.t.texto;
            }
            EXPECT_EQ(l1, c.linha15);
            EXPECT_EQ(l2, c.linha16);
        }
    }
}

TEST_F(BoletoPrints, AnErrorWhileComposingChangesNothingAndLeavesNoDocument)
{
    test::prints::Gravadora g;
    // A host query without the payer's CNPJ: the Banco do Brasil page cannot be composed.
    ExcluiClausulaIn(host::ChaveTitulosBoleto);
    InsereClausulaIn(host::ChaveTitulosBoleto, 7001);
    InsereClausulaIn(host::ChaveTitulosBoleto, 7002);
    db::Query ds;
    ds.setSQL(host::sqlTitulosBoleto().replace(QStringLiteral("e.cgc AS cnpj,"), QString()));
    ds.ParamByName(QStringLiteral("numero_primeiro_boleto")).setAsInteger(1);
    ds.ParamByName(QStringLiteral("chave")).setAsInteger(host::ChaveTitulosBoleto);
    EXPECT_THROW(roda(returns::imprime_boletos_nota_saida_banco_do_brasil, &ds, &g.impressora), Error);
    EXPECT_FALSE(g.impressora.Aberto());
    EXPECT_EQ(g.dialogos, 0);
    EXPECT_TRUE(g.saida.documentos.empty());
    EXPECT_EQ(situacoes(), "7001:-:A 7002:-:A 7003:-:A");
}

// A printer that refuses the document leaves the titles unnumbered.
TEST_F(BoletoPrints, ARefusedDocumentUndoesTheNumbering)
{
    struct Recusa : SaidaTexto {
        void Envia(const DocumentoTexto&) override { throw Error(QStringLiteral("impressora desligada")); }
    };
    host::TRDprint p(std::make_unique<Recusa>());
    p.setDialogo([](ImpressoraTexto&) { return true; });
    auto ds = titulos({7001, 7002});
    EXPECT_THROW(roda(returns::imprime_boletos_nota_saida_real, ds.get(), &p), Error);
    EXPECT_FALSE(p.Aberto());
    EXPECT_EQ(situacoes(), "7001:-:A 7002:-:A 7003:-:A");
}

// The PDF that stands for the printer must be written whole before any title is marked: on a full
// disk (a file-size limit in a child process) or at a name that is a link, nothing is marked, no
// cut-off file is left and the cause is said.
TEST_F(BoletoPrints, AnOutputNotWrittenWholeMarksNothing)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("boletos.pdf"));
    const auto imprime = [this](const QString& arquivo) {
        host::TRDprint p(SaidaGrafica::Pdf(arquivo));
        p.setDialogo([](ImpressoraTexto&) { return true; });
        auto ds = titulos({7001, 7002});
        try {
            roda(returns::imprime_boletos_nota_saida_bradesco, ds.get(), &p);
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("impresso");
    };
    test::ProcessoFilho cheio([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limite);
        return imprime(pdf);
    });
    ASSERT_EQ(cheio.espera(), 0);
    EXPECT_TRUE(cheio.relato.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"") + pdf + QStringLiteral("\": ")))
        << cheio.relato.toStdString();
    EXPECT_TRUE(cheio.relato.contains(QStringLiteral("o arquivo passou do tamanho máximo permitido"))) << cheio.relato.toStdString();
    EXPECT_EQ(situacoes(), "7001:-:A 7002:-:A 7003:-:A");
    EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    const QString alvo = pasta.filePath(QStringLiteral("de-outro.txt"));
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(pdf).constData()), 0);
    EXPECT_EQ(imprime(pdf), QStringLiteral("O arquivo \"") + pdf + QStringLiteral("\" não foi gravado: já existe com esse nome um link simbólico."));
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("intacto"));
    EXPECT_EQ(situacoes(), "7001:-:A 7002:-:A 7003:-:A");

    // With room and no link, the same run writes the file and marks its titles.
    ::unlink(QFile::encodeName(pdf).constData());
    EXPECT_EQ(imprime(pdf), QStringLiteral("impresso"));
    EXPECT_TRUE(QFileInfo(pdf).size() > 2000);
    EXPECT_EQ(situacoes(), "7001:1000:I 7002:1001:I 7003:-:A");
}

// Inside a transaction of the host the updates wait for the host's commit or rollback.
TEST_F(BoletoPrints, TheHostsOpenTransactionIsNotEnded)
{
    auto& base = db::Database::dataBase();
    test::prints::Gravadora g;
    auto ds = titulos({7001});
    base.StartTransaction();
    roda(returns::impressao_boleto_molvena, ds.get(), &g.impressora);
    EXPECT_TRUE(base.InTransaction());
    EXPECT_EQ(situacoes(), "7001:-:A 7002:-:A 7003:-:A");
    base.Commit();
    EXPECT_EQ(situacoes(), "7001:1000:I 7002:-:A 7003:-:A");
}

// The Banco do Brasil page as the PDF output paints it, kept as a picture to look at.
TEST_F(BoletoPrints, BancoDoBrasilPagePicture)
{
    test::prints::Gravadora g;
    auto ds = titulos({7001});
    roda(returns::imprime_boletos_nota_saida_banco_do_brasil, ds.get(), &g.impressora);
    ASSERT_EQ(g.saida.documentos.size(), 1u);
    const DocumentoTexto& d = g.saida.documentos[0];
    const double ppp = 100;
    QImage img(int(d.larguraPolegadas() * ppp), int(d.alturaPolegadas() * ppp), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(ppp / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(ppp / 0.0254 + 0.5));
    img.fill(Qt::white);
    {
        QPainter pintor(&img);
        SaidaGrafica::PintaPagina(pintor, d, 0, ppp);
    }
    // The amount ends at column 80 of 82: its ink stops short of the right edge by about two columns.
    int direita = 0;
    const int y0 = int(5 * ppp / 6), y1 = int(6 * ppp / 6);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                direita = std::max(direita, x);
    EXPECT_GT(direita, int(78 * ppp / 12));
    EXPECT_LE(direita, int(80 * ppp / 12) + 1);
    const QString arquivo = QDir(test::artifactDir(QStringLiteral("screenshots"))).filePath(QStringLiteral("boleto_banco_do_brasil.png"));
    EXPECT_TRUE(img.save(arquivo));
}

} // namespace
