// Every writer refuses an item whose modality its layout has no record for, or whose amount to pay is
// negative, zero or missing: the validation logs it and no file is written, rather than the item
// going out as something else (a credit to account zero, a boleto without barcode, a payment of
// 0,00 or of "-1050") or being left out while the totals count it.
#include "fixture.h"

#include "remittance/bancobrasil.h"
#include "remittance/bradesco240.h"
#include "remittance/citibank.h"
#include "remittance/cnab240.h"
#include "remittance/hsbc.h"
#include "remittance/itau.h"
#include "remittance/pagfor.h"
#include "remittance/real.h"
#include "remittance/safra.h"
#include "remittance/santander.h"
#include "remittance/unibanco.h"

using namespace korvo;

namespace {

using Escritor = test::EscritorDoHost;

struct Caso {
    const char* nome;
    Escritor escritor;
    const char* exportacao;
    int pagamento;
    const char* titulo;       // the demo title whose modality changes
    const char* modalidade;   // a code of no road in that layout
};

const Caso kCasos[] = {
    // HSBC and Banco Real used to write any code as a credit, Safra as a boleto, Citibank as it came.
    {"hsbc", remittance::gera_pagamento_eletronico_hsbc, "ex_gera_pagamento_eletronico_hsbc", 5, "NF-501", "11"},
    {"real", remittance::gera_pagamento_eletronico_real, "ex_gera_pagamento_eletronico_real", 7, "NF-701", "45"},
    {"safra", remittance::gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra", 1701, "NF-17/01", "PIX"},
    {"citibank", remittance::gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank", 1602, "NF 1602/01", "091"},
    {"santander", remittance::gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, "NF-901", "13"},
    {"itau", remittance::gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, "NF 1601/01", "11"},
    {"unibanco", remittance::gera_pagamento_eletronico_unibanco, "ex_gera_pagamento_eletronico_unibanco", 1702, "NF-1702/01", "08"},
    {"pagfor", remittance::gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco", 1703, "12-3/4567", "04"},
    {"cnab240", remittance::gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, "RPA-1102", "45"},
    {"bradescocnab240", remittance::gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240", 10,
     "RPA-1002", "05"},
    {"brasil", remittance::gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil", 3, "RPA-302", "45"},
};

class Roteamento : public ::testing::TestWithParam<Caso> {
protected:
    // Every demo payment in one database, as the main job loads them.
    static void SetUpTestSuite() { info() = test::freshDemoDatabase(); }
    static QString& info()
    {
        static QString i;
        return i;
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        conn_ = test::connectSuperuser(info());
        test::bindSharedDatabase(info());
        anterior_ = remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(1) + QLatin1Char('|') + l.value(4);
        });
    }
    void TearDown() override
    {
        remittance::setApresentacaoRelatorio(anterior_);
        test::exec(conn_, QStringLiteral("TRUNCATE korvo_fin.log_remessa_pagfor"));
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    // Sets the modality of the payment's title, returning the one it had.
    QString trocaModalidade(int pagamento, const char* titulo, const QString& modalidade)
    {
        const QByteArray p = QByteArray::number(pagamento), t(titulo), m = modalidade.toUtf8();
        const char* valores[] = {p.constData(), t.constData(), m.constData()};
        PGresult* r = PQexecParams(conn_,
                                   "UPDATE korvo_fin.titulo_pagar_modalidade x SET modalidade_pagamento = $3"
                                   "  FROM korvo_fin.titulo_pagar_modalidade antes, korvo_fin.item_pagamento_eletronico i, korvo_fin.titulo_pagar tp"
                                   " WHERE antes.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade"
                                   "   AND i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade AND tp.sequencial_titulo_pagar = i.sequencial_titulo_pagar"
                                   "   AND i.sequencial_pagamento = $1 AND tp.numero_titulo = $2"
                                   " RETURNING antes.modalidade_pagamento",
                                   3, nullptr, valores, nullptr, nullptr, 0);
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        EXPECT_EQ(PQntuples(r), 1) << titulo;
        const QString antes = PQntuples(r) == 1 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return antes;
    }

    QString valor(const QString& sql) { return test::scalar(conn_, sql); }
    QString registro(int pagamento)
    {
        return valor(QStringLiteral("SELECT COALESCE(nome_arquivo, '-') || '|' || COALESCE(situacao, '-')"
                                    "  FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1").arg(pagamento));
    }
    bool executa(const Caso& c)
    {
        return test::executaComoHost(c.escritor, c.pagamento, QString::fromLatin1(c.exportacao), dir_.path(), dialogos_);
    }

    PGconn* conn_ = nullptr;
    QTemporaryDir dir_;
    ScriptedDialogs dialogos_;
    QStringList problemas_;
    remittance::ApresentacaoRelatorio anterior_;
};

TEST_P(Roteamento, ItemOfAModalityWithoutRecordIsLoggedAndNoFileIsWritten)
{
    const Caso& c = GetParam();
    const QString antes = trocaModalidade(c.pagamento, c.titulo, QString::fromLatin1(c.modalidade));
    ASSERT_FALSE(antes.isEmpty());

    const bool terminou = executa(c);
    trocaModalidade(c.pagamento, c.titulo, antes);

    EXPECT_FALSE(terminou);
    EXPECT_TRUE(problemas_.contains(QString::fromUtf8(c.titulo) + QStringLiteral("|A modalidade de pagamento ") + QString::fromLatin1(c.modalidade)
                                    + QStringLiteral(" não pode ser enviada neste arquivo!")))
        << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(Roteamento, ANegativeZeroOrMissingAmountIsThatItemsProblemAndNothingIsWritten)
{
    const Caso& c = GetParam();
    // Three titles of the payment: one at -0,01, one at 0,00, one with no amount.
    const QStringList itens = valor(QStringLiteral(
        "SELECT string_agg(sequencial_item_pagamento::text, ',' ORDER BY sequencial_item_pagamento) FROM ("
        "  SELECT sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1"
        "   ORDER BY sequencial_item_pagamento LIMIT 3) i").arg(c.pagamento)).split(QLatin1Char(','));
    ASSERT_EQ(itens.size(), 3);
    auto numero = [&](const QString& item) {
        return valor(QStringLiteral("SELECT t.numero_titulo FROM korvo_fin.item_pagamento_eletronico i"
                                    "  JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE i.sequencial_item_pagamento = %1").arg(item));
    };
    const QStringList valores = valor(QStringLiteral("SELECT string_agg(valor::text, ',' ORDER BY sequencial_item_pagamento)"
                                                     "  FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento IN (%1)")
                                          .arg(itens.join(QLatin1Char(',')))).split(QLatin1Char(','));
    const QString antes = registro(c.pagamento);
    test::exec(conn_, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = -0.01 WHERE sequencial_item_pagamento = %1;"
                                     "UPDATE korvo_fin.item_pagamento_eletronico SET valor = 0 WHERE sequencial_item_pagamento = %2;"
                                     "UPDATE korvo_fin.item_pagamento_eletronico SET valor = NULL WHERE sequencial_item_pagamento = %3;")
                          .arg(itens[0], itens[1], itens[2]));

    EXPECT_FALSE(executa(c));
    QStringList esperado{
        numero(itens[0]) + QStringLiteral("|Valor a pagar negativo (-0,01) não pode ser enviado ao banco!"),
        numero(itens[1]) + QStringLiteral("|Valor a pagar zerado (0,00): o banco não aceita um pagamento sem valor!"),
        numero(itens[2]) + QStringLiteral("|Valor a pagar não informado: o banco não aceita um pagamento sem valor!"),
    };
    esperado.sort();
    problemas_.sort();
    EXPECT_EQ(problemas_, esperado);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(registro(c.pagamento), antes);

    // With their amounts back the same payment is written and recorded: the refusal left nothing behind.
    for (int k = 0; k < 3; ++k)
        test::exec(conn_, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = %1 WHERE sequencial_item_pagamento = %2;")
                              .arg(valores[k], itens[k]));
    problemas_.clear();
    EXPECT_TRUE(executa(c)) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(registro(c.pagamento).endsWith(QStringLiteral("|E"))) << registro(c.pagamento).toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
    // The payment as the other tests find it.
    test::exec(conn_, QStringLiteral("UPDATE korvo_fin.pagamento_eletronico SET nome_arquivo = NULL, situacao = NULL"
                                     " WHERE sequencial_pagamento = %1").arg(c.pagamento));
}

INSTANTIATE_TEST_SUITE_P(Escritores, Roteamento, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

} // namespace
