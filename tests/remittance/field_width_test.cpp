// Every writer measures, before anything is written, the values its layout does not cut against
// their fields: one character too many is a problem of the item and no file; a value exactly as
// wide as its field goes out. A key (an agency, an account, a CPF/CNPJ) is never cut; a name is.
#include "fixture.h"
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/bancobrasil.h"
#include "remittance/bradesco240.h"
#include "remittance/citibank.h"
#include "remittance/cnab240.h"
#include "remittance/hsbc.h"
#include "remittance/itau.h"
#include "remittance/pagfor.h"
#include "remittance/problem_report.h"
#include "remittance/real.h"
#include "remittance/run.h"
#include "remittance/safra.h"
#include "remittance/santander.h"
#include "remittance/unibanco.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace korvo::test_larguras {
namespace {

using namespace korvo::remittance;
using Gerador = test::EscritorDoHost;

// A value of one item of a layout's demo payment, set as text into a column of the item's modality
// (m) or of its supplier (f); or a value of the payment itself (p), which its file header carries.
struct Caso {
    // Becomes the last part of the test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P, so within a table it must be unique and hold only letters, digits
    // and underscores.
    const char* nome;
    Gerador gerador;
    // Handed to the window beside the writer itself, so it must name the same writer as gerador.
    const char* exportacao;
    // Used twice: it is the payment the writer runs on, and it narrows the search for the item in
    // item().
    int pagamento;
    // They are loaded in the order listed, and the names are split at the comma without trimming,
    // so no blank may follow it.
    const char* demos;     // the demo files, comma-separated
    const char* titulo;    // numero_titulo of the item; none for a value of the payment
    // The letter 'p' is tested first in preenche(), then 'f'; any other letter goes to the
    // modality table.
    char tabela;           // 'm' or 'f'
    // Spliced unquoted into the UPDATE, so it must be a column of the table that tabela selects.
    const char* coluna;
    // The longest value that still goes out whole. With 5, the tests write 77777 and expect a
    // file, then 777777 and expect a refusal.
    int largura;
    // Compared as part of the whole problem text, so it must match the writer's label to the
    // letter, accents included. The name cases leave it empty because their test never reads it.
    const char* rotulo;    // how the problem names the field (and a header's field, its record)
};

const char* const k240 = "remessa.sql";
// The base demo comes first, then the one that adds the payments of the three banks named in it.
const char* const k240Bancos = "remessa.sql,z15_hsbc_real_santander.sql";
// Serves both the Itaú payment 1601 and the Citibank payment 1602.
const char* const kItau = "z16_itau_citibank.sql";
const char* const kProprios = "safra_unibanco_pagfor.sql";

// Each row runs through both width tests. Cnab240AgenciaFavorecido, for example, sets the agency
// of title RPA-1102 in payment 11: six sevens must give a problem saying 6 characters against 5,
// and five sevens must give a file. A new row needs a title that exists in its demo files and a
// width equal to the one the writer's own field declares.
const Caso kCasos[] = {
    {"ItauChavePixQrCode", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/04", 'f', "chave_pix", 32, "Chave PIX"},
    {"ItauQrCode", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/04", 'm', "pix_qrcode", 77, "QR Code PIX"},
    {"ItauBancoBoleto", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "DP 1601/06", 'm', "codigo_banco_fornecedor", 3, "Banco do boleto"},
    {"ItauFatorVencimento", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "DP 1601/06", 'm', "fator_vencimento", 4, "Fator de Vencimento"},
    {"ItauContaFavorecido", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/01", 'f', "conta_corrente_fornecedor", 5, "Conta do favorecido"},
    {"ItauBancoFavorecido", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/02", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"CitibankTipoDocumento", gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank", 1602, kItau, "NF 1602/01", 'm', "tipo_documento", 2, "Tipo de Documento"},
    {"Cnab240BancoFavorecido", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, k240, "RPA-1102", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"Cnab240ComplementoServico", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, k240, "RPA-1102", 'm', "comp_tipo_servico", 2, "Complemento do Tipo de Serviço"},
    {"Cnab240AgenciaFavorecido", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, k240, "RPA-1102", 'm', "codigo_agencia_fornecedor", 5, "Agência do favorecido"},
    {"BancoBrasilContaFavorecido", gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil", 3, k240, "NF-301", 'm', "conta_corrente_fornecedor", 12, "Conta do favorecido"},
    {"Bradesco240BancoFavorecido", gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240", 10, k240, "RPA-1002", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"HsbcBancoFavorecido", gera_pagamento_eletronico_hsbc, "ex_gera_pagamento_eletronico_hsbc", 5, k240Bancos, "RPA-502", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"RealBancoFavorecido", gera_pagamento_eletronico_real, "ex_gera_pagamento_eletronico_real", 7, k240Bancos, "RPA-702", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"SantanderBancoFavorecido", gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, k240Bancos, "RPA-902", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"SafraBancoFavorecido", gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra", 1701, kProprios, "NF-17/01", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"UnibancoBancoBoleto", gera_pagamento_eletronico_unibanco, "ex_gera_pagamento_eletronico_unibanco", 1702, kProprios, "DP-1709", 'm', "codigo_banco_fornecedor", 3, "Banco do boleto"},
    {"PagforBancoFavorecido", gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco", 1703, kProprios, "NF-1703", 'm', "codigo_banco_fornecedor", 3, "Banco do favorecido"},
    {"PagforNumeroPagamento", gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco", 1703, kProprios, nullptr, 'p', "numero_pagamento", 5, "Número do pagamento (Pag-For header)"},
    {"Cnab240NumeroPagamento", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, k240, nullptr, 'p', "numero_pagamento", 6, "Número do pagamento (CNAB 240 header de arquivo)"},
    {"PagforTipoDocumento", gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco", 1703, kProprios, "12-3/4567", 'm', "tipo_documento", 2, "Tipo de Documento"},
    // The keys the layouts once cut to their places: the bank would pay another account or person.
    {"Cnab240CnpjFavorecido", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, k240, "RPA-1102", 'm', "cnpj_cpf_favorecido", 14, "CPF/CNPJ do favorecido"},
    {"BancoBrasilDigitoAgencia", gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil", 3, k240, "NF-301", 'm', "digito_agencia_fornecedor", 1, "Dígito da agência do favorecido"},
    {"Bradesco240CnpjFavorecido", gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240", 10, k240, "RPA-1002", 'm', "cnpj_cpf_favorecido", 14, "CPF/CNPJ do favorecido"},
    {"HsbcCnpjFavorecido", gera_pagamento_eletronico_hsbc, "ex_gera_pagamento_eletronico_hsbc", 5, k240Bancos, "RPA-502", 'm', "cnpj_cpf_favorecido", 14, "CPF/CNPJ do favorecido"},
    {"RealCnpjFavorecido", gera_pagamento_eletronico_real, "ex_gera_pagamento_eletronico_real", 7, k240Bancos, "RPA-702", 'm', "cnpj_cpf_favorecido", 14, "CPF/CNPJ do favorecido"},
    {"SantanderAgenciaFavorecido", gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, k240Bancos, "RPA-902", 'm', "codigo_agencia_fornecedor", 5, "Agência do favorecido"},
    {"SantanderContaFavorecido", gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, k240Bancos, "RPA-902", 'm', "conta_corrente_fornecedor", 12, "Conta do favorecido"},
    {"CitibankAgenciaFavorecido", gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank", 1602, kItau, "NF 1602/01", 'm', "codigo_agencia_fornecedor", 4, "Agência do favorecido"},
    {"CitibankContaFavorecido", gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank", 1602, kItau, "NF 1602/01", 'm', "conta_corrente_fornecedor", 15, "Conta do favorecido"},
    {"CitibankCnpjFavorecido", gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank", 1602, kItau, "NF 1602/01", 'm', "cnpj_cpf_favorecido", 14, "CPF/CNPJ do favorecido"},
    {"ItauAgenciaFavorecido", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/02", 'm', "codigo_agencia_fornecedor", 5, "Agência do favorecido"},
    {"ItauCnpjFavorecido", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/02", 'm', "cnpj_cpf_favorecido", 14, "CPF/CNPJ do favorecido"},
    {"SafraAgenciaFavorecido", gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra", 1701, kProprios, "NF-17/01", 'm', "codigo_agencia_fornecedor", 7, "Agência do favorecido"},
    {"SafraContaFavorecido", gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra", 1701, kProprios, "NF-17/01", 'm', "conta_corrente_fornecedor", 10, "Conta do favorecido"},
    {"UnibancoAgenciaFavorecido", gera_pagamento_eletronico_unibanco, "ex_gera_pagamento_eletronico_unibanco", 1702, kProprios, "DP-1709", 'm', "codigo_agencia_fornecedor", 5, "Agência do favorecido"},
    {"PagforAgenciaFavorecido", gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco", 1703, kProprios, "NF-1703", 'm', "codigo_agencia_fornecedor", 5, "Agência do favorecido"},
};

// Gives each case its own database and folder, because preenche() changes the demo rows and a
// successful run records a file name on the payment. A test fills the column, runs the writer once
// with executa(), then reads the outcome from three places: the problems of the report, the files
// in the folder and the file name in the database.
class LarguraTest : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        info_ = test::freshDatabase();
        conn_ = test::connect(info_);
        // The demo rows go in before the shared binding is moved to this database, so the code
        // under test finds its payment already there.
        test::loadDemo(conn_, QString::fromLatin1(GetParam().demos).split(QLatin1Char(',')));
        test::bindSharedDatabase(info_);
        // The report is captured instead of shown. The previous presentation is kept so that
        // TearDown can put it back.
        anterior_ = setApresentacaoRelatorio([this](TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            // The fifth column of a report line is taken as the problem's text; value() yields an
            // empty string for a shorter line instead of failing.
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(4);
        });
    }
    void TearDown() override
    {
        // The function installed by SetUp captures this fixture, so it must be replaced before the
        // fixture is destroyed.
        setApresentacaoRelatorio(anterior_);
        PQfinish(conn_);
        // Called without the case's database, so that later tests do not stay bound to it.
        test::bindSharedDatabase();
    }

    QString valor(const QString& s) { return test::scalar(conn_, s); }

    // The number of the case's item.
    QString item()
    {
        // The cases know an item by its title number, while the problem text quotes the item's own
        // number, so the query goes from one to the other. Call it only for cases with a titulo;
        // an empty answer means the demo has no such title in that payment.
        return valor(QStringLiteral("SELECT i.sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico i"
                                    " JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
                                    " WHERE t.numero_titulo = '%1' AND i.sequencial_pagamento = %2")
                         .arg(QString::fromUtf8(GetParam().titulo))
                         .arg(GetParam().pagamento));
    }

    // Sets the case's column of its item to a value of n characters.
    void preenche(int n, QChar letra = QLatin1Char('7'))
    {
        const Caso& c = GetParam();
        // Sevens suit text and numeric columns alike and leave no zeros on the left. That matters
        // because a key sheds its left zeros before it is measured: 0001234 fits five places as
        // 01234, and a value padded with zeros would not test the limit.
        const QString v(n, letra);
        // A payment case has no title, so it must leave before item() is asked for one.
        if (c.tabela == 'p') {
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.pagamento_eletronico SET %1 = '%2' WHERE sequencial_pagamento = %3")
                                  .arg(QString::fromLatin1(c.coluna), v).arg(c.pagamento));
            return;
        }
        // Without this check a wrong title would update no row, and the test at the limit would
        // pass without having tested anything. The assertion leaves only this method, which is why
        // the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(item().isEmpty()) << c.titulo;
        // Both updates select by title number alone, not by payment. The supplier form changes a
        // row that other titles of the same supplier share, so more than one item may carry the
        // new value.
        const QString alvo = c.tabela == 'f'
            ? QStringLiteral("UPDATE korvo_mat.fornecedor x SET %1 = '%2' FROM korvo_fin.titulo_pagar t"
                             " WHERE t.codigo_fornecedor = x.codigo_fornecedor AND t.numero_titulo = '%3'")
            : QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade x SET %1 = '%2' FROM korvo_fin.titulo_pagar t"
                             " WHERE t.sequencial_titulo_pagar = x.sequencial_titulo_pagar AND t.numero_titulo = '%3'");
        // The three texts are replaced in a single pass, so nothing inside a value is taken for
        // another place marker.
        test::exec(conn_, alvo.arg(QString::fromLatin1(c.coluna), v, QString::fromUtf8(c.titulo)));
    }

    bool executa()
    {
        const Caso& c = GetParam();
        // False means that the writer left through Abort; any other exception reaches the test.
        // The folder passed here is the one arquivos() lists.
        return test::executaComoHost(c.gerador, c.pagamento, QString::fromLatin1(c.exportacao), dir_.path(), dialogos_);
    }

    // Hidden and system entries are listed too, so a temporary file left behind counts as a file.
    QStringList arquivos() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QString nomeArquivo()
    {
        // A payment without a file name reads as '-', which keeps it apart from a query that found
        // no row.
        return valor(QStringLiteral("SELECT COALESCE(nome_arquivo, '-') FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1")
                         .arg(GetParam().pagamento));
    }

    QTemporaryDir dir_;
    QString info_;
    // Starts null so that PQfinish in TearDown does nothing when SetUp stops before connecting.
    PGconn* conn_ = nullptr;
    ApresentacaoRelatorio anterior_;
    ScriptedDialogs dialogos_;
    // Stays empty when no report is presented, which is what the tests of accepted values expect.
    QStringList problemas_;
};

TEST_P(LarguraTest, UmCaractereAMaisEOProblemaDoItemENenhumArquivo)
{
    const Caso& c = GetParam();
    // One character past the limit: for a width of 14 the column receives 15 sevens.
    ASSERT_NO_FATAL_FAILURE(preenche(c.largura + 1));

    EXPECT_FALSE(executa());

    // A value of the payment belongs to no item, so its message goes straight from the field's
    // label to its length.
    const QString item = c.titulo ? QStringLiteral(" do item %1 (título %2)").arg(this->item(), QString::fromUtf8(c.titulo)) : QString();
    // The numbers are put into the literal before the item's text is joined to it, so the title is
    // never searched for place markers. With a width of 5 it ends in "tem 6 caracteres; o leiaute
    // do banco aceita 5."
    const QString fim = item + QStringLiteral(" tem %1 caracteres; o leiaute do banco aceita %2.").arg(c.largura + 1).arg(c.largura);
    const QString esperado = QStringLiteral("O campo ") + QString::fromUtf8(c.rotulo) + fim;
    // Looks for the message among the others, since the same value may be reported for further
    // items.
    EXPECT_TRUE(problemas_.contains(esperado)) << esperado.toStdString() << "\nin: " << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(QLatin1Char(' ')).toStdString();
    // A refused payment must keep its name column null, or it would look as if a file had been
    // produced.
    EXPECT_EQ(nomeArquivo(), QStringLiteral("-"));
    // The refusal has to reach the user as the item's problem, with no dialog about an invalid
    // size beside it.
    EXPECT_FALSE(dialogos_.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Tamanho inválido")));
}

TEST_P(LarguraTest, NoLimiteOArquivoSai)
{
    // The other side of the boundary: a comparison that refused equal lengths would fail here and
    // pass the test above.
    ASSERT_NO_FATAL_FAILURE(preenche(GetParam().largura));

    EXPECT_TRUE(executa()) << dialogos_.texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(problemas_.isEmpty()) << problemas_.join(QLatin1Char('\n')).toStdString();
    // Must stop the test on a mismatch, because first() below needs a list that is not empty.
    ASSERT_EQ(arquivos().size(), 1) << arquivos().join(QLatin1Char(' ')).toStdString();
    // Only the prefix is compared; the rest of the name is left out, since the fixture's proposed
    // names carry the current day and month.
    EXPECT_TRUE(arquivos().first().startsWith(QLatin1String("PG")));
    EXPECT_NE(nomeArquivo(), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(Leiautes, LarguraTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// A payee's name longer than its place, which the layouts cut: largura is the place.
const Caso kNomes[] = {
    {"SantanderNomeFavorecido", gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, k240Bancos, "RPA-902", 'm', "razao_social_favorecido", 30, ""},
    {"ItauNomeFavorecido", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, kItau, "NF 1601/02", 'm', "razao_social_favorecido", 30, ""},
    {"SafraNomeFavorecido", gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra", 1701, kProprios, "NF-17/01", 'm', "razao_social_favorecido", 30, ""},
};

using NomeTest = LarguraTest;

// NomeTest is only another name for the same fixture, but the macro takes it as a suite of its
// own. That keeps kNomes away from the two width tests, which would expect a long name to be
// refused.
TEST_P(NomeTest, UmNomeLongoSaiCortadoNoSeuLugar)
{
    const int largura = GetParam().largura;
    // Twenty characters too many: for a place of 30 the column receives 50 letters N.
    ASSERT_NO_FATAL_FAILURE(preenche(largura + 20, QLatin1Char('N')));

    EXPECT_TRUE(executa()) << dialogos_.texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(problemas_.isEmpty()) << problemas_.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(arquivos().size(), 1) << arquivos().join(QLatin1Char(' ')).toStdString();
    QFile f(QDir(dir_.path()).filePath(arquivos().first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    // The two checks fix the cut exactly: a run of 30 must be there and a run of 31 must not. This
    // relies on the name's neighbours in the record having no N next to it.
    EXPECT_TRUE(conteudo.contains(QByteArray(largura, 'N')));
    EXPECT_FALSE(conteudo.contains(QByteArray(largura + 1, 'N')));
}

// The prefix may repeat the one above because the suite name differs.
INSTANTIATE_TEST_SUITE_P(Leiautes, NomeTest, ::testing::ValuesIn(kNomes),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

} // namespace
} // namespace korvo::test_larguras
