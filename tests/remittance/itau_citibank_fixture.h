#pragma once
// The fixture of the Itaú and Citibank writer tests: the program's database emptied of payments
// and loaded with their demo payments, the run as the host starts it, and what it left behind.
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/problem_report.h"
#include "remittance/run.h"
#include "support/testdb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace korvo::test_itau_citibank {
namespace {

using namespace korvo;
using namespace korvo::test;

const char* kLimpa = R"SQL(
TRUNCATE korvo_fin.log_remessa_pagfor, korvo_fin.item_pagamento_eletronico, korvo_fin.item_pagamento_transferencia,
         korvo_fin.pagamento_eletronico, korvo_fin.titulo_pagar_modalidade, korvo_fin.titulo_pagar,
         korvo_fin.parametro_pagamento_eletronico, korvo_fin.conta_corrente, korvo_fin.banco,
         korvo_mat.fornecedor, korvo_fis.empresa, korvo_rh.parametro_pagamento_inss CASCADE;
UPDATE korvo.config_korvo SET validar_cnpj_cpf = 1;
)SQL";

class DemoPaymentTest : public ::testing::Test {
protected:
    // What a layout's test names: its demo payment, its entry point and its writer.
    virtual int pagamento() const = 0;
    virtual QString nomeExport() const = 0;
    virtual void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) = 0;

    static void SetUpTestSuite() { bindSharedDatabase(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The fixture empties its tables whole: the tables' owner seeds them.
        conn_ = connectSuperuser();
        exec(conn_, QString::fromUtf8(kLimpa));
        loadDemo(conn_, {QStringLiteral("z16_itau_citibank.sql")});
        remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            relatorio_ = r.linhas();
        });
    }

    void TearDown() override
    {
        remittance::setApresentacaoRelatorio({});
        PQfinish(conn_);
    }

    // Sends the demo payment; true when the run left through the silent abort.
    bool envia(ScriptedDialogs& d)
    {
        ScopedDialogs s(&d);
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(pagamento(), nomeExport(), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        try {
            escreve(p, &senha_);
        } catch (const Abort&) {
            return true;
        }
        return false;
    }

    QString arquivo() const
    {
        const QDate h = QDate::currentDate();
        return dir_.path() + QStringLiteral("/PG%1%2").arg(h.day(), 2, 10, QLatin1Char('0')).arg(h.month(), 2, 10, QLatin1Char('0'))
            + QStringLiteral("00.REM");
    }

    QStringList linhas() const
    {
        QFile f(arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList r = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        r.removeLast();
        return r;
    }

    QString valor(const QString& sql)
    {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        const QString v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }

    // The payment's recorded file name and situation, as "name|situation".
    QString registro()
    {
        return valor(QStringLiteral("SELECT COALESCE(nome_arquivo, '-') || '|' || COALESCE(situacao, '-') "
                                    "FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1").arg(pagamento()));
    }

    QTemporaryDir dir_;
    PGconn* conn_ = nullptr;
    host::TF_Enviar_Pagamento_Banco_Senha senha_;
    std::vector<QStringList> relatorio_;
};

} // namespace
} // namespace korvo::test_itau_citibank
