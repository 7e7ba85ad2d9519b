#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/cp1252.h"
#include "platform/print/envio_bruto.h"
#include "platform/print/escpoutput.h"
#include "platform/print/graphicoutput.h"
#include "platform/host/objects/nota_faturada.h"
#include "prints_fixture.h"
#include "returns/duplicata_prints.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <unistd.h>

using namespace korvo;
using namespace korvo::print;
using korvo::test::prints::scalar;

namespace {

class DuplicataPrints : public test::prints::PrintsDb {
public:
    static void SetUpTestSuite()
    {
        PrintsDb::SetUpTestSuite();
        test::exec(other_, QStringLiteral(R"(
INSERT INTO korvo_fin.especie_cobranca (codigo_especie_cobranca, descricao) VALUES (8001, 'DUPLICATA MERCANTIL');
INSERT INTO korvo_fin.representante (codigo_representante, razao_social, id_tipo_comissao)
  VALUES (8010, 'Carlos Souza', 1), (8011, 'Marchant Vendas', 3);
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, inscricao_estadual, endereco, numero, bairro, cidade, uf, cep,
                               endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, uf_cobranca, cep_cobranca)
  VALUES (8001, 'Mercado São João Ltda', 'J', '11.222.333/0001-81', '417.112.223.114', 'Rua das Palmeiras', '120', 'Centro',
          'Piracicaba ', 'SP', '13400-010', NULL, NULL, NULL, NULL, NULL, NULL),
         (8002, 'José Antônio Pereira', 'F', '12345678909', 'ISENTO', 'Estrada Municipal', 's/n', 'Centro',
          'Rio Claro', 'SP', '13500-970', 'Caixa Postal', '455', NULL, 'Campinas', 'SP', '13010-970');
INSERT INTO korvo_mat.nota_saida (sequencial_nota_saida, nota_saida, codigo_cliente, data_emissao, data_saida, valor_total, sequencial_romaneio)
  VALUES (8001, 1234, 8001, '2024-03-05', '2024-03-06', 2734.56, 8070),
         (8002, 1240, 8001, '2024-03-07', '2024-03-07', 1875.00, 8071),
         (8003, 1250, 8001, '2024-03-08', '2024-03-08', 99.00, 8072),
         (8004, 1260, 8002, '2024-03-05', '2024-03-06', 1234.56, 8073);
INSERT INTO korvo_ven.pedido (sequencial_pedido, codigo_cliente, codigo_representante, sequencial_romaneio)
  VALUES (8001, 8002, 8010, 8070), (8002, 8001, 8011, 8071), (8003, 8001, 8010, 8072);
INSERT INTO korvo_ven.item_pedido (id_item_pedido, sequencial_pedido, desconto_contratual) VALUES (8001, 8001, 3.00);
INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_cliente, codigo_representante, codigo_especie_cobranca,
    numero_titulo, data_emissao, data_vencimento, valor, desconto, data_desconto, abatimento, situacao_duplicata)
  VALUES (8001, 8001, 8010, 8001, '1234/1', '2024-03-05', '2024-04-04', 1234.56, 0, NULL, 0, 'G'),
         (8002, 8001, 8010, 8001, '1234/2', '2024-03-05', '2024-05-04', 1500.00, 0, NULL, 0, 'X'),
         (8010, 8002, 8010, 8001, '1234/1', '2024-03-05', '2024-04-04', 1234.56, 12.35, '2024-03-30', 0, 'G'),
         (8011, 8002, NULL, 8001, '1234/2', '2024-03-05', '2024-03-05', 500.00, 0, NULL, 24.69, 'G');
INSERT INTO korvo_coop.propriedade_rural (id_propriedade_rural, inscricao_produtor, endereco, cidade, cep, uf)
  VALUES (8001, 'P-123', 'Estrada do Ribeirão, km 4', 'Ipeúna', '', 'SP');
INSERT INTO korvo_fin.venda_pdv (id_venda_pdv, id_propriedade_rural) VALUES (8001, 8001);
INSERT INTO korvo_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido, id_venda_pdv)
  VALUES (8001, 8001, NULL, NULL), (8002, 8001, NULL, NULL), (8010, 8004, NULL, 8001), (8011, NULL, 8001, NULL);
INSERT INTO korvo_fin.titulo_receber_observacao (sequencial_titulo_receber, observacao1, observacao2, observacao3, observacao4)
  VALUES (8010, '1', '1234', 'RACAO', 20);
INSERT INTO korvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao) VALUES (8001, 'ACORDO', 'A');
INSERT INTO korvo_fin.instrucao_titulo (sequencial_titulo_receber, codigo_instrucao_cobranca) VALUES (8011, 8001);
)"));
    }

    void SetUp() override
    {
        test::exec(other_, QStringLiteral(
            "UPDATE korvo_fin.titulo_receber SET situacao_duplicata = CASE WHEN sequencial_titulo_receber = 8002 THEN 'X' ELSE 'G' END"
            " WHERE sequencial_titulo_receber BETWEEN 8001 AND 8099;"
            "UPDATE korvo.config_korvo SET impressao_vencimento_fat = NULL;"));
        ExcluiClausulaIn(0);
        ExcluiClausulaIn(2);
        if (!guardado_) {
            antigoTmp_ = qgetenv("XDG_RUNTIME_DIR");
            guardado_ = true;
        }
        // The user's runtime folder of this case (QTemporaryDir makes it 0700).
        tmp_ = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("dup-XXXXXX")));
        ASSERT_TRUE(tmp_->isValid());
        qputenv("XDG_RUNTIME_DIR", tmp_->path().toLocal8Bit());
        if (!escopo_)
            escopo_ = std::make_unique<ScopedDialogs>(&avisos_);
        janela_ = std::make_unique<host::TF_Nota_Faturada>();
        janela_->ImpressoraDuplicata.Fila = false;
        janela_->ImpressoraDuplicata.Destino = tmp_->filePath(QStringLiteral("prn"));
    }
    void TearDown() override
    {
        if (antigoTmp_.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", antigoTmp_);
        escopo_.reset();
        for (const ShownDialog& d : avisos_.shown)
            ADD_FAILURE() << "unexpected dialog: " << d.text.toStdString();
    }

    void notas(std::initializer_list<int> chaves)
    {
        for (int k : chaves)
            InsereClausulaIn(0, k);
        janela_->Q_Nota_Fiscal.Open();
    }

    void quandorill()
    {
        host::TF_Nota_Faturada* f = janela_.get();
        returns::impressao_duplicata_quandorill(f);
    }
    void brumetova()
    {
        host::TF_Nota_Faturada* f = janela_.get();
        returns::impressao_duplicata_brumetova(f);
    }

    QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString marcas()
    {
        return scalar(other_, QStringLiteral(
            "SELECT string_agg(sequencial_titulo_receber || ':' || situacao_duplicata, ' ' ORDER BY sequencial_titulo_receber)"
            "  FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 8001 AND 8099"));
    }
    QString dup() { return QDir(tmp_->path()).filePath(QStringLiteral("korvo/Dup.txt")); }

    std::unique_ptr<QTemporaryDir> tmp_;
    QByteArray antigoTmp_;
    bool guardado_ = false;
    // No test may leave a real box waiting for a click; those that expect one script their own.
    ScriptedDialogs avisos_;
    std::unique_ptr<ScopedDialogs> escopo_;
    std::unique_ptr<host::TF_Nota_Faturada> janela_;
};

QString b(int n)
{
    return QString(n, QLatin1Char(' '));
}

// One 36-line block as the stationery wants it.
QStringList bloco(const QString& numero, const QString& valor, const QString& vencimento, const QString& extenso)
{
    QStringList l(36);
    l[0] = QStringLiteral("\x1b\x0f");
    l[5] = b(90) + "05/03/2024";
    l[9] = b(38) + "001234" + b(17) + valor + b(17) + numero + b(9) + vencimento;
    l[16] = b(47) + "Mercado São João Ltda";
    l[17] = b(47) + "Rua das Palmeiras 120";
    l[18] = b(47) + "Piracicaba" + b(54) + "SP";
    l[19] = b(47) + "Piracicaba  - SP" + b(43) + "13400-010";
    l[20] = b(47) + "Rua das Palmeiras 120";
    l[21] = b(47) + "11.222.333/0001-81" + b(43) + "417.112.223.114";
    l[24] = b(47) + extenso.left(90);
    l[25] = b(47) + extenso.mid(90, 90);
    l[26] = b(47) + extenso.mid(180, 90);
    return l;
}

TEST_F(DuplicataPrints, DupTxtOfOneInvoiceWithTwoTitles)
{
    notas({8001});
    quandorill();
    QStringList linhas = bloco("1234/1", "1.234,56", "04/04/2024",
                               "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS");
    linhas += bloco("1234/2", "1.500,00", "04/05/2024", "UM MIL E QUINHENTOS REAIS");
    linhas << QStringLiteral("\x1b\x12");
    QByteArray esperado;
    for (const QString& l : linhas)
        esperado += toCp1252(l) + "\r\n";
    EXPECT_EQ(fromCp1252(le(dup())).split(QStringLiteral("\r\n")), fromCp1252(esperado).split(QStringLiteral("\r\n")));
    EXPECT_TRUE(le(dup()) == esperado);
    EXPECT_EQ(janela_->ArquivoDuplicata, dup());
    // The printer received the file byte for byte.
    EXPECT_TRUE(le(tmp_->filePath(QStringLiteral("prn"))) == esperado);
    // Only a duplicata still to print ('G') is marked; another is printed again and left as it was.
    EXPECT_EQ(marcas(), "8001:I 8002:X 8010:G 8011:G");
    EXPECT_EQ(QFile::permissions(QFileInfo(dup()).path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(DuplicataPrints, AmountInWordsRunsOverThreeLinesOf90)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT 777777777.77 AS valor, 'título' AS numero_titulo, 1 AS nota_saida, NULL AS data_emissao,"
                            " NULL AS data_vencimento, NULL AS razao_social, NULL AS endereco, NULL AS descricao, NULL AS uf,"
                            " NULL AS cep, NULL AS cgc, NULL AS inscricao_estadual"));
    q.Open();
    const QStringList l = fromCp1252(returns::BlocoDuplicata(q, *janela_)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 37);
    const QString palavras = janela_->Extenso1.Text();
    ASSERT_GT(palavras.size(), 90);
    ASSERT_LT(palavras.size(), 180);
    EXPECT_EQ(janela_->TextoExtenso, palavras);
    // Every letter in capitals, the accented ones too: "milhões" becomes "MILHÕES".
    EXPECT_EQ(l[24], b(47) + palavras.left(90).toUpper());
    EXPECT_TRUE(l[24].contains(QStringLiteral("MILHÕES")));
    EXPECT_EQ(l[25], b(47) + palavras.mid(90).toUpper());
    EXPECT_EQ(l[26], b(47));
    EXPECT_EQ(janela_->LinhaExtenso2, palavras.mid(90));
    EXPECT_TRUE(janela_->LinhaExtenso3.isEmpty());
    EXPECT_EQ(l[9].mid(38, 6), QStringLiteral("000001"));
}

TEST_F(DuplicataPrints, FallbackQueryForTheCurrentCallOnly)
{
    struct Caso {
        const char* nome;
        int nota;
        QString fallback;   // the text of Q_Duplicata_Marchant; empty: the window's own
        int blocos;
        QString numero;
    };
    const QString semLinhas = host::TF_Nota_Faturada::sqlDuplicataMarchant() + QStringLiteral(" AND 1 = 0");
    const Caso casos[] = {
        {"shipment of a commission-3 representative", 8002, {}, 1, "1240-1"},
        {"other shipment", 8003, {}, 0, {}},
        {"fallback without rows runs once", 8002, semLinhas, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        const QString base = janela_->SQL_Duplicata;
        if (!c.fallback.isEmpty())
            janela_->Q_Duplicata_Marchant.setSQL(c.fallback);
        notas({c.nota});
        for (int chamada = 1; chamada <= 2; ++chamada) {
            SCOPED_TRACE(chamada);
            quandorill();
            const QStringList l = fromCp1252(le(dup())).split(QStringLiteral("\r\n"));
            ASSERT_EQ(l.size(), 36 * c.blocos + 2);
            EXPECT_EQ(l[36 * c.blocos], QStringLiteral("\x1b\x12"));
            if (c.blocos)
                EXPECT_EQ(l[9], b(38) + "001240" + b(17) + "1.875,00" + b(17) + c.numero + b(9) + "07/03/2024");
            // Still sent to the printer, and the window keeps its own base text.
            EXPECT_TRUE(le(tmp_->filePath(QStringLiteral("prn"))) == le(dup()));
            EXPECT_EQ(janela_->SQL_Duplicata, base);
        }
        EXPECT_EQ(marcas(), "8001:G 8002:X 8010:G 8011:G");
    }
}

TEST_F(DuplicataPrints, NothingIsMarkedWhenTheFileOrThePrinterFails)
{
    struct Caso {
        const char* nome;
        std::function<void(DuplicataPrints&)> prepara;
        bool arquivoEscrito;
        bool avisa;
    };
    const Caso casos[] = {
        {"printer refuses", [](DuplicataPrints& t) { t.janela_->ImpressoraDuplicata.Destino = t.tmp_->filePath("sem/prn"); },
         true, true},
        {"queue refuses", [](DuplicataPrints& t) {
             t.janela_->ImpressoraDuplicata = {true, QStringLiteral("fila"), QStringLiteral("false")};
         }, true, true},
        {"folder is a file", [](DuplicataPrints& t) {
             QFile f(QFileInfo(t.dup()).path());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, false, false},
        {"folder open to others", [](DuplicataPrints& t) {
             const QString d = QFileInfo(t.dup()).path();
             ASSERT_TRUE(QDir().mkpath(d));
             QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
         }, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        c.prepara(*this);
        notas({8001});
        ScriptedDialogs dialogos;
        ScopedDialogs escopo(&dialogos);
        if (c.avisa)
            EXPECT_THROW(quandorill(), Abort);
        else
            EXPECT_THROW(quandorill(), Error);
        EXPECT_EQ(dialogos.shown.size(), c.avisa ? 1u : 0u);
        if (c.avisa)
            EXPECT_TRUE(dialogos.shown[0].text.startsWith(QStringLiteral("As duplicatas não foram impressas.")));
        EXPECT_EQ(QFile::exists(dup()), c.arquivoEscrito);
        EXPECT_EQ(marcas(), "8001:G 8002:X 8010:G 8011:G");
    }
}

// The private folder is the user's runtime folder's or the user's cache's, never one under the
// shared temporary folder that another user could create first; a runtime folder that others may
// enter is passed over.
TEST_F(DuplicataPrints, ThePrivateFolderIsTheUsersOwn)
{
    QTemporaryDir cache;
    const QByteArray cacheAntes = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString daCache = QDir(cache.path()).filePath(QStringLiteral("korvo"));
    const QString daExecucao = QDir(tmp_->path()).filePath(QStringLiteral("korvo"));
    EXPECT_EQ(print::DiretorioPrivado(), daExecucao);
    QFile::setPermissions(tmp_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(print::DiretorioPrivado(), daCache);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(print::DiretorioPrivado(), daCache);
    EXPECT_EQ(QFile::permissions(daCache) & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther), 0);
    if (cacheAntes.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cacheAntes);
}

SaidaGravada::Colocado t(int l, int c, const QString& s, Fontes f = {})
{
    return {1, {l, c, f, s}};
}

TEST_F(DuplicataPrints, BrumetovaPageOfOneTitle)
{
    InsereClausulaIn(2, 8010);
    auto& saida = janela_->RDPrintDup.TrocaSaida(std::make_unique<SaidaGravada>());
    janela_->RDPrintDup.setDialogo([](ImpressoraTexto&) { return true; });
    ScriptedDialogs dialogos;
    dialogos.textAnswers = {QStringLiteral("6,00%")};
    ScopedDialogs escopo(&dialogos);
    brumetova();

    const QString condicoes = QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE 6,00% AO MES");
    const QString praca = QStringLiteral("Caixa Postal 455 - CEP.13010-970 - Campinas-SP");
    const QString extenso = QStringLiteral("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS ") + QString(135, '*');
    const std::vector<SaidaGravada::Colocado> esperado = {
        t(7, 56, "05 DE MARÇO DE 2024"),
        t(9, 7, "MARÇO"),
        t(9, 22, "2024"),
        t(11, 29, "1234/1", {comp17}),
        t(11, 38, "R$"),
        t(11, 41, "  1.234,56"),
        t(11, 53, "1234/1", {comp17}),
        t(11, 62, "04/04/2024", {comp12}),
        t(13, 38, "12,35"),
        t(13, 60, "30/03/2024"),
        t(14, 38, condicoes, {comp17}),
        t(14, int(condicoes.size()) + 40, " "),
        t(15, 39, "José Antônio Pereira"),
        t(16, 39, "Estrada do Ribeirão, km 4"),   // the rural property's
        t(17, 39, "Ipeúna"),
        t(17, 66, "13500-970", {comp17}),         // the property has no postal code: the customer's
        t(17, 77, "SP ", {comp17}),
        t(18, 39, praca, {comp17}),
        t(18, int(praca.size()) + 39, ""),
        t(19, 39, "Centro", {comp17}),
        t(20, 39, "123.456.789-09", {comp17}),
        t(20, 66, "P-123", {comp17}),
        t(22, 38, extenso.mid(0, 43)),
        t(23, 38, extenso.mid(43, 43)),
        t(24, 38, extenso.mid(86, 43)),
        t(31, 29, "06"),
        t(32, 29, "DUPLICATA MERCANTIL"),
        t(33, 29, "REPRESENTANTE.: 8010 - Carlos Souza"),
        t(13, 2, "1"),
        t(13, 5, "1234"),
        t(13, 13, "RACAO"),
        t(13, 17, "     20,00"),
    };
    EXPECT_EQ(saida.textos(), esperado);
    ASSERT_EQ(saida.documentos.size(), 1u);
    EXPECT_EQ(saida.documentos[0].linhas, 36);
    EXPECT_EQ(saida.documentos[0].colunas, 80);
    EXPECT_EQ(marcas(), "8001:G 8002:X 8010:I 8011:G");
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].caption, QStringLiteral("Condições Especiais"));
}

TEST_F(DuplicataPrints, BrumetovaSpecialConditionsAreAskedOncePerWindow)
{
    struct Caso {
        const char* nome;
        std::optional<QString> resposta;
        QString condicoes;
    };
    const Caso casos[] = {
        {"cancel", std::nullopt, "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"},
        {"blanks", QStringLiteral("   "), ""},
        {"typed", QStringLiteral(" 2% "), "APOS VCTO COBRAR COMIS.DE PERMANEN.DE  2%  AO MES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        InsereClausulaIn(2, 8010);
        auto& saida = janela_->RDPrintDup.TrocaSaida(std::make_unique<SaidaGravada>());
        janela_->RDPrintDup.setDialogo([](ImpressoraTexto&) { return false; });
        ScriptedDialogs dialogos;
        dialogos.textAnswers = {c.resposta, QStringLiteral("outra")};
        ScopedDialogs escopo(&dialogos);
        brumetova();
        brumetova();
        EXPECT_EQ(dialogos.shown.size(), 1u);
        EXPECT_EQ(janela_->CondicoesEspeciais, c.condicoes);
        EXPECT_TRUE(janela_->CondicoesInformadas);
        QStringList linha14;
        for (const auto& x : saida.textos())
            if (x.t.linha == 14 && x.t.coluna == 38)
                linha14 << x.t.texto;
        EXPECT_EQ(linha14, QStringList({c.condicoes, c.condicoes}));
    }
}

// Each title is its own print job: a cancelled one stays to be printed, the next is still offered.
TEST_F(DuplicataPrints, BrumetovaMarksOnlyConfirmedPrints)
{
    InsereClausulaIn(2, 8010);
    InsereClausulaIn(2, 8011);
    auto& saida = janela_->RDPrintDup.TrocaSaida(std::make_unique<SaidaGravada>());
    int dialogo = 0;
    janela_->RDPrintDup.setDialogo([&](ImpressoraTexto&) { return ++dialogo == 2; });
    janela_->CondicoesInformadas = true;
    brumetova();
    EXPECT_EQ(dialogo, 2);
    EXPECT_EQ(marcas(), "8001:G 8002:X 8010:G 8011:I");
    ASSERT_EQ(saida.documentos.size(), 1u);
    EXPECT_FALSE(janela_->RDPrintDup.Aberto());
    // The second title: an agreement abatement, and issued on its due date.
    const auto& textos = saida.documentos[0].paginas.at(0).textos;
    auto em = [&](int l, int c) {
        for (const auto& x : textos)
            if (x.linha == l && x.coluna == c)
                return x.texto;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(em(13, 36), QStringLiteral("R$ 24,69 REF. ACORDO COMERCIAL"));
    EXPECT_EQ(em(11, 62), QStringLiteral("C/Apresen."));
    EXPECT_EQ(em(13, 38), QStringLiteral("<none>"));
    EXPECT_EQ(em(31, 29), QStringLiteral("<none>"));   // no invoice
}

// A value never runs into the next field: an amount too wide for its field stops the whole run before
// anything is printed or marked; a text too long for its field is cut where the next one starts.
TEST_F(DuplicataPrints, BrumetovaFieldsNeverRunIntoEachOther)
{
    test::exec(other_, QStringLiteral(R"(
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, inscricao_estadual, endereco, numero, bairro, cidade, uf, cep)
  VALUES (8103, 'Cooperativa Agroindustrial dos Produtores Rurais do Vale do Ribeira', 'J', '11222333000181', '417.112.223.114',
          'Rodovia', '1', 'Centro', 'São José da Bela Vista do Paraíso', 'PR', '86000-000')
  ON CONFLICT DO NOTHING;
DELETE FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber IN (8101, 8102);
INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_cliente, codigo_especie_cobranca, numero_titulo,
    data_emissao, data_vencimento, valor, desconto, abatimento, situacao_duplicata)
  VALUES (8101, 8103, 8001, '1235/0', '2024-03-05', '2024-04-04', 1500.00, 0, 0, 'G'),
         (8102, 8103, 8001, '1235/1', '2024-03-05', '2024-04-04', 33333333.33, 0, 0, 'G');
)"));
    auto marcasNovas = [&] {
        return scalar(other_, QStringLiteral("SELECT string_agg(sequencial_titulo_receber || ':' || situacao_duplicata, ' '"
                                             " ORDER BY sequencial_titulo_receber) FROM korvo_fin.titulo_receber"
                                             " WHERE sequencial_titulo_receber IN (8101, 8102)"));
    };
    janela_->CondicoesInformadas = true;
    auto& saida = janela_->RDPrintDup.TrocaSaida(std::make_unique<SaidaGravada>());
    int dialogos = 0;
    janela_->RDPrintDup.setDialogo([&](ImpressoraTexto&) { ++dialogos; return true; });

    // The first title fits; the second's amount of tens of millions would reach the title number at
    // 53: nothing of either is printed.
    InsereClausulaIn(2, 8101);
    InsereClausulaIn(2, 8102);
    {
        ScriptedDialogs d;
        ScopedDialogs escopo(&d);
        EXPECT_THROW(brumetova(), Abort);
        ASSERT_EQ(d.shown.size(), 1u);
        EXPECT_EQ(d.shown[0].msgKind, MsgKind::Error);
        EXPECT_EQ(d.shown[0].text, QStringLiteral("O valor 33.333.333,33 do título 1235/1 não cabe no seu campo da duplicata (12 posições).\n"
                                                  "Nenhuma duplicata foi impressa."));
    }
    EXPECT_EQ(dialogos, 0);
    EXPECT_TRUE(saida.documentos.empty());
    EXPECT_EQ(marcasNovas(), "8101:G 8102:G");

    // Alone, the first title prints with its long texts cut to their fields.
    ExcluiClausulaIn(2);
    InsereClausulaIn(2, 8101);
    brumetova();
    EXPECT_EQ(marcasNovas(), "8101:I 8102:G");
    ASSERT_EQ(saida.documentos.size(), 1u);
    auto em = [&](int l, int c) {
        for (const auto& x : saida.documentos[0].paginas.at(0).textos)
            if (x.linha == l && x.coluna == c)
                return x.texto;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(em(11, 41), QStringLiteral("  1.500,00"));
    EXPECT_EQ(em(15, 39), QStringLiteral("Cooperativa Agroindustrial dos Produtores "));   // to the page's edge
    EXPECT_EQ(em(17, 39), QStringLiteral("São José da Bela Vista do "));                    // a blank before the CEP
    EXPECT_EQ(em(17, 66), QStringLiteral("86000-000"));
}

// Right-aligned in ten columns from 41, an amount of a million takes twelve, 41 to 52, and ends
// before the title number at 53: on the printer as in the PDF.
TEST_F(DuplicataPrints, BrumetovaPrintsAnAmountOfAMillionInColumns41To52)
{
    test::exec(other_, QStringLiteral(
        "DELETE FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber = 8104;"
        "INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_cliente, codigo_especie_cobranca, numero_titulo,"
        "    data_emissao, data_vencimento, valor, desconto, abatimento, situacao_duplicata)"
        "  VALUES (8104, 8001, 8001, '1235/1', '2024-03-05', '2024-04-04', 1234567.89, 0, 0, 'G');"));
    InsereClausulaIn(2, 8104);
    janela_->CondicoesInformadas = true;
    janela_->RDPrintDup.setDialogo([](ImpressoraTexto&) { return true; });

    // The printer's bytes: ESC $ places the text at 1/60 inch, six to a column at 10 cpi.
    const QString lp = tmp_->filePath(QStringLiteral("lp0"));
    janela_->RDPrintDup.TrocaSaida(SaidaEscP::Dispositivo(lp));
    brumetova();
    const QByteArray bytes = le(lp);
    const qsizetype valor = bytes.indexOf(QByteArray("\x1b$\xf0\x00", 4) + "1.234.567,89");
    ASSERT_GE(valor, 0) << "column 41 (240/60 inch)";
    const qsizetype seguinte = bytes.indexOf("\x1b$", valor + 4);
    ASSERT_GE(seguinte, 0);
    EXPECT_EQ(bytes.mid(seguinte, 4), QByteArray("\x1b$\x38\x01", 4)) << "the title number at column 53 (312/60 inch)";

    // The PDF: ten columns to the inch, 7.2 points each, from the page's left edge.
    test::exec(other_, QStringLiteral("UPDATE korvo_fin.titulo_receber SET situacao_duplicata = 'G' WHERE sequencial_titulo_receber = 8104"));
    const QString pdf = tmp_->filePath(QStringLiteral("duplicata.pdf"));
    janela_->RDPrintDup.TrocaSaida(SaidaGrafica::Pdf(pdf));
    brumetova();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression palavra(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    // The amount and the title number that follows it touch, so the reader may take them for one
    // word: the title's own width (at 17 cpi, as at column 29) tells where the amount ends.
    double inicio = -1, fim = -1, larguraTitulo = -1;
    for (auto m = palavra.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        const double de = w.captured(1).toDouble(), ate = w.captured(2).toDouble();
        if (w.captured(3) == QLatin1String("1235/1") && larguraTitulo < 0)
            larguraTitulo = ate - de;
        if (w.captured(3).startsWith(QLatin1String("1.234.567,89"))) {
            inicio = de;
            fim = w.captured(3) == QLatin1String("1.234.567,89") ? ate : ate - larguraTitulo;
            EXPECT_TRUE(w.captured(3) == QLatin1String("1.234.567,89") || w.captured(3) == QLatin1String("1.234.567,891235/1"));
        }
    }
    ASSERT_GE(inicio, 0) << html.toStdString();
    ASSERT_GT(larguraTitulo, 0);
    EXPECT_NEAR(inicio / 7.2 + 1, 41, 0.1);
    EXPECT_NEAR(fim / 7.2, 52, 0.1);   // the right edge of column 52
    EXPECT_EQ(scalar(other_, QStringLiteral("SELECT situacao_duplicata FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber = 8104")),
              QStringLiteral("I"));
}

TEST(DuplicataFormatters, TaxNumbers)
{
    struct Caso {
        bool cnpj;
        QString entrada, saida, escrito;
    };
    const Caso casos[] = {
        {true, "11222333000181", "11.222.333/0001-81", "11222333000181"},
        {true, "1222333000181", "01.222.333/0001-81", "01222333000181"},
        {true, "11.222.333/0001-81", "11.222.333/0001-81", "11222333000181"},
        {true, "ISENTO", "ISENTO", "ISENTO"},
        {true, "", "", ""},
        {false, "12345678909", "123.456.789-09", "12345678909"},
        {false, "2345678909", "023.456.789-09", "02345678909"},
        {false, "123.456.789-09", "123.456.789-09", "12345678909"},
        {false, "sem número", "sem número", "sem número"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        QString texto = c.entrada;
        EXPECT_EQ(c.cnpj ? returns::formata_cnpj(texto) : returns::formata_cpf(texto), c.saida);
        EXPECT_EQ(texto, c.escrito);
    }
}

} // namespace
