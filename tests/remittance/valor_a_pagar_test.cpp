// An item's amount to pay as the rows may hold it: negative, zero or missing. Every writer refuses
// such an item in its validation, as that item's problem, before any file exists.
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
#include "remittance/safra.h"
#include "remittance/santander.h"
#include "remittance/unibanco.h"
#include "support/testdb.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korvo;

namespace {

using Gera = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);

struct Escritor {
    const char* nome;
    const char* exportacao;
    Gera gera;
    int pagamento;   // its demo payment
};

const Escritor kEscritores[] = {
    {"cnab240", "ex_gera_pagamento_eletronico_cnab240", remittance::gera_pagamento_eletronico_cnab240, 11},
    {"brasil", "ex_gera_pagamento_eletronico_brasil", remittance::gera_pagamento_eletronico_brasil, 3},
    {"bradescocnab240", "ex_gera_pagamento_eletronico_bradescocnab240", remittance::gera_pagamento_eletronico_bradescocnab240, 10},
    {"hsbc", "ex_gera_pagamento_eletronico_hsbc", remittance::gera_pagamento_eletronico_hsbc, 5},
    {"real", "ex_gera_pagamento_eletronico_real", remittance::gera_pagamento_eletronico_real, 7},
    {"santander", "ex_gera_pagamento_eletronico_santander", remittance::gera_pagamento_eletronico_santander, 9},
    {"itau", "ex_gera_pagamento_eletronico_itau", remittance::gera_pagamento_eletronico_itau, 1601},
    {"citibank", "ex_gera_pagamento_eletronico_citibank", remittance::gera_pagamento_eletronico_citibank, 1602},
    {"safra", "ex_gera_pagamento_eletronico_safra", remittance::gera_pagamento_eletronico_safra, 1701},
    {"unibanco", "ex_gera_pagamento_eletronico_unibanco", remittance::gera_pagamento_eletronico_unibanco, 1702},
    {"pagfor", "ex_gera_pagamento_eletronico_bradesco", remittance::gera_pagamento_eletronico_bradesco, 1703},
};

void PrintTo(const Escritor& e, std::ostream* os) { *os << e.nome; }

class ValorAPagar : public ::testing::TestWithParam<Escritor> {
protected:
    static void SetUpTestSuite() { info() = test::freshDemoDatabase(); }
    static QString& info()
    {
        static QString s;
        return s;
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        conn_ = test::connect(info());
        test::bindSharedDatabase(info());
        anterior_ = remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(1) + QLatin1Char('|') + l.value(4);
        });
    }
    void TearDown() override
    {
        remittance::setApresentacaoRelatorio(anterior_);
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    QString valor(const QString& sql) { return test::scalar(conn_, sql); }

    // Runs the writer as the host would; true when it ended normally.
    bool executa()
    {
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(GetParam().pagamento, QString::fromLatin1(GetParam().exportacao), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        ScriptedDialogs dialogos;
        ScopedDialogs escopo(&dialogos);
        try {
            GetParam().gera(p, &senha);
        } catch (const Abort&) {
            return false;
        }
        return true;
    }
    QString registro()
    {
        return valor(QStringLiteral("SELECT COALESCE(nome_arquivo, '-') || '|' || COALESCE(situacao, '-')"
                                    "  FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1").arg(GetParam().pagamento));
    }

    QTemporaryDir dir_;
    PGconn* conn_ = nullptr;
    QStringList problemas_;
    remittance::ApresentacaoRelatorio anterior_;
};

TEST_P(ValorAPagar, ANegativeZeroOrMissingAmountIsThatItemsProblemAndNothingIsWritten)
{
    const int pagamento = GetParam().pagamento;
    // Three titles of the payment: one at -0,01, one at 0,00, one with no amount.
    const QStringList itens = valor(QStringLiteral(
        "SELECT string_agg(sequencial_item_pagamento::text, ',' ORDER BY sequencial_item_pagamento) FROM ("
        "  SELECT sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1"
        "   ORDER BY sequencial_item_pagamento LIMIT 3) i").arg(pagamento)).split(QLatin1Char(','));
    ASSERT_EQ(itens.size(), 3);
    auto numero = [&](const QString& item) {
        return valor(QStringLiteral("SELECT t.numero_titulo FROM korvo_fin.item_pagamento_eletronico i"
                                    "  JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE i.sequencial_item_pagamento = %1").arg(item));
    };
    const QString antes = valor(QStringLiteral("SELECT string_agg(valor::text, ',' ORDER BY sequencial_item_pagamento)"
                                               "  FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento IN (%1)")
                                    .arg(itens.join(QLatin1Char(','))));
    const QString registroAntes = registro();
    test::exec(conn_, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = -0.01 WHERE sequencial_item_pagamento = %1;"
                                     "UPDATE korvo_fin.item_pagamento_eletronico SET valor = 0 WHERE sequencial_item_pagamento = %2;"
                                     "UPDATE korvo_fin.item_pagamento_eletronico SET valor = NULL WHERE sequencial_item_pagamento = %3;")
                          .arg(itens[0], itens[1], itens[2]));

    EXPECT_FALSE(executa());
    QStringList esperado{
        numero(itens[0]) + QStringLiteral("|Valor a pagar negativo (-0,01) não pode ser enviado ao banco!"),
        numero(itens[1]) + QStringLiteral("|Valor a pagar zerado (0,00): o banco não aceita um pagamento sem valor!"),
        numero(itens[2]) + QStringLiteral("|Valor a pagar não informado: o banco não aceita um pagamento sem valor!"),
    };
    esperado.sort();
    problemas_.sort();
    EXPECT_EQ(problemas_, esperado);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(registro(), registroAntes);

    // With their amounts back the same payment is written and recorded: the refusal left nothing behind.
    const QStringList valores = antes.split(QLatin1Char(','));
    for (int k = 0; k < 3; ++k)
        test::exec(conn_, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = %1 WHERE sequencial_item_pagamento = %2;")
                              .arg(valores[k], itens[k]));
    problemas_.clear();
    EXPECT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(registro().endsWith(QStringLiteral("|E"))) << registro().toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(OnzeEscritores, ValorAPagar, ::testing::ValuesIn(kEscritores),
                         [](const ::testing::TestParamInfo<Escritor>& i) { return std::string(i.param.nome); });

} // namespace
