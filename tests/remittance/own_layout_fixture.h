#pragma once
// The fixture of the tests of the banks' own layouts (Safra, Unibanco, Bradesco PAGFOR): a fresh
// database with their demo payments, the run as the host starts it, and the written lines.
#include "host/dialogs.h"
#include "platform/text/cp1252.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/problem_report.h"
#include "remittance/run.h"
#include "support/testdb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace korvo::test_own_layouts {
namespace {

using namespace korvo;


struct CampoEsperado {
    int de;
    int ate;
    QString valor;
};

// Every field of a record, in order and covering the whole record, against the line as written.
void confereRegistro(const QString& linha, int tamanho, const std::vector<CampoEsperado>& campos, const char* nome)
{
    SCOPED_TRACE(nome);
    ASSERT_EQ(linha.size(), tamanho);
    int proxima = 1;
    for (const CampoEsperado& c : campos) {
        ASSERT_EQ(c.de, proxima) << "table gap or overlap at " << c.de;
        ASSERT_EQ(c.valor.size(), c.ate - c.de + 1) << "expected value of " << c.de << "-" << c.ate;
        EXPECT_EQ(linha.mid(c.de - 1, c.ate - c.de + 1), c.valor) << "positions " << c.de << "-" << c.ate;
        proxima = c.ate + 1;
    }
    EXPECT_EQ(proxima, tamanho + 1);
}

QString b(int n) { return QString(n, QLatin1Char(' ')); }
QString z(int n) { return QString(n, QLatin1Char('0')); }
QString x(const QString& v, int n) { return v + b(n - v.size()); }
QString ddmmaa(const QDate& d) { return d.toString(QStringLiteral("ddMMyy")); }

class OwnLayoutTest : public ::testing::Test {
protected:
    // What a layout's test names: its demo payment, its entry point and its writer.
    virtual double pagamentoDemo() const = 0;
    virtual QString nomeExport() const = 0;
    virtual void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) = 0;

    void SetUp() override
    {
        info_ = test::freshDatabase();
        PGconn* c = test::connect(info_);
        test::loadDemo(c, {QStringLiteral("safra_unibanco_pagfor.sql")});
        conn_ = c;
        test::bindSharedDatabase(info_);
        ASSERT_TRUE(dir_.isValid());
        anterior_ = remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.join(QLatin1Char('|'));
        });
    }
    void TearDown() override
    {
        remittance::setApresentacaoRelatorio(anterior_);
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    void sql(const QString& s) { test::exec(conn_, s); }
    // A column of the payment modality whose key is chave, as text.
    QString modalidade(const char* coluna, int chave)
    {
        PGresult* r = PQexec(conn_, QStringLiteral("SELECT %1 FROM korvo_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = %2")
                                        .arg(QString::fromLatin1(coluna)).arg(chave).toUtf8().constData());
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }

    // Runs the writer on the payment as the host would; true when it ended normally.
    bool executa() { return executa(pagamentoDemo()); }
    bool executa(double pagamento)
    {
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(pagamento, nomeExport(), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        ScopedDialogs escopo(&dialogos_);
        try {
            escreve(p, &senha);
        } catch (const Abort&) {
            return false;
        }
        return true;
    }

    QString nomeProposto() const
    {
        const QDate hoje = QDate::currentDate();
        return dir_.path() + QStringLiteral("/PG") + hoje.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM");
    }

    QStringList linhas(const QString& caminho) const
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList l = fromCp1252(bytes).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }

    QString info_;
    PGconn* conn_ = nullptr;
    QTemporaryDir dir_;
    ScriptedDialogs dialogos_;
    QStringList problemas_;
    remittance::ApresentacaoRelatorio anterior_;
};

} // namespace
} // namespace korvo::test_own_layouts
