/*
 * Seeds one payment with known numbers and offers two ways to run a writer on it: executaComoHost
 * calls a writer's export, and RemessaTest::executa drives executaRemessa with a writer object.
 * EscritorMinimo is such a writer, with public switches that a test sets before the run to make it
 * fail, write a wrong length or repeat details. RemessaTest empties and refills the tables before
 * each test and collects the reports instead of showing them. The count of titles is a global of
 * the remittance code, so it is reset there as well.
 */
#pragma once
// A payment of bank 1 (CNAB 240) with two titles and a transfer, the host's windows on it, and a
// small writer of a CNAB 240 frame through which the run's paths are driven.
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/problem_report.h"
#include "remittance/run.h"
#include "support/testdb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

// Found by GoogleTest through argument-dependent lookup, so it must stay in QString's own
// namespace. Without it a failed comparison prints the string as a list of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvo::test {

// The tests rely on these fixed numbers. Payment 1 draws on account 10 and holds items 7001
// (150.25) and 7002 (80) and transfer 8001 (1000) to account 12 of the other company. The file
// counts start at 4 for account 10 and 7 for account 11. The folder marker appears once per
// parameter row and is replaced by SetUp before the text runs, since libpq does not expand it.
inline const char* kDadosBase = R"SQL(
TRUNCATE korvo_fin.log_remessa_pagfor, korvo_fin.item_pagamento_eletronico, korvo_fin.item_pagamento_transferencia,
         korvo_fin.pagamento_eletronico, korvo_fin.titulo_pagar_modalidade, korvo_fin.titulo_pagar,
         korvo_fin.parametro_pagamento_eletronico, korvo_fin.conta_corrente, korvo_fin.banco,
         korvo_mat.fornecedor, korvo_fis.empresa CASCADE;
UPDATE korvo.config_korvo SET validar_cnpj_cpf = NULL;
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, cgc, endereco, numero, cidade, uf, cep)
VALUES (1, 'Indústria Korvo Ltda', '11.222.333/0001-81', 'Rua das Flores', '100', 'São Paulo', 'SP', '01234-567'),
       (2, 'Korvo Filial', '11.444.777/0001-61', 'Av. Brasil', '5', 'Campinas', 'SP', '13000-000');
INSERT INTO korvo_fin.banco (codigo_banco, nome, leiaute_pagfor, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor)
VALUES (1, 'Banco do Brasil', 'CNAB 240', '089', '01600');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta, digito_conta)
VALUES (10, 1, 1, '1234', '5', '98765', 'X'), (11, 1, 1, '4321', '0', '55555', '1'), (12, 2, 1, '1111', '1', '22222', '2');
INSERT INTO korvo_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa, codigo_convenio_pagamento, sequencial_paga_eletronico)
VALUES (10, :'dir', '123456', 4), (11, :'dir', '999', 7);
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, cidade, uf, cep, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente)
VALUES (100, 'Fornecedor Alfa SA', 'J', '11.222.333/0001-81', 'Rua A', 'Santos', 'SP', '11000-000', 1, '1000', '1', '12345', '6'),
       (200, 'José da Silva', 'F', '529.982.247-25', 'Rua B', 'Osasco', 'SP', '06000-000', 341, '2000', '2', '54321', '0');
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, data_vencimento, data_vencimento_original, valor, mora_diaria)
VALUES (1000, 1, 100, 'NF-1/1', DATE '2030-05-10', DATE '2030-05-10', 150.25, 1.5),
       (2000, 1, 200, 'RC 77', DATE '2030-05-06', DATE '2030-05-06', 80, 2);
INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor, codigo_banco_modalidade, modalidade_pagamento, finalidade_doc)
VALUES (5000, 1000, 150.25, 1, '01', 20), (6000, 2000, 80, 1, '03', 20);
INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento)
VALUES (1, 1, 10, DATE '2030-05-13', 42);
INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)
VALUES (7001, 1, 1000, 5000, 150.25), (7002, 1, 2000, 6000, 80);
INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, sequencial_conta_destino, valor, modalidade_pagamento, finalidade_doc)
VALUES (8001, 1, 12, 1000, '01', 20);
)SQL";

// A writer's export as the host calls it.
using EscritorDoHost = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);

// Runs the writer on its payment as the host would, its messages into dialogos; true when it ended
// normally.
inline bool executaComoHost(EscritorDoHost escritor, int pagamento, const QString& exportacao, const QString& pasta,
                            ScriptedDialogs& dialogos)
{
    host::TF_Enviar_Pagamento_Banco janela;
    // The slash is added here, so pasta comes without one.
    janela.abrePagamento(pagamento, exportacao, pasta + QLatin1Char('/'));
    host::TF_Enviar_Pagamento_Banco_Senha senha;
    // The export takes a reference to the pointer, so it needs a variable of its own rather than
    // the address of janela.
    host::TF_Enviar_Pagamento_Banco* p = &janela;
    ScopedDialogs escopo(&dialogos);
    try {
        // Only Abort counts as an expected end; any other exception passes through and fails the
        // test.
        escritor(p, &senha);
    } catch (const Abort&) {
        return false;
    }
    return true;
}

// The bytes of a file; none when it cannot be read.
inline QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    // An empty file and an unreadable one look the same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CNAB 240 frame for bank 1: file header, one batch, one detail per item, trailers.
class EscritorMinimo : public remittance::EscritorRemessa {
public:
    remittance::PoliticaRemessa pol;
    // Compared after each record is counted, so the record that reaches the number is already
    // written. With 3, the header, the batch header and the first detail go out before the error;
    // 0 fails right after the header, and a negative number turns it off.
    int falhaAposRegistros = -1;   // throws after writing this many records
    bool detalheCurto = false;     // writes a detail one character short
    // Each copy is counted as a title too; 0 writes the frame without details.
    int copias = 1;                // how many times each detail is written
    // Kept in the order of validation, each as its type followed directly by its item number.
    std::vector<QString> vistos;   // the items validated, by their company reference
    // Not reached for the record at which the simulated failure throws, because that test comes
    // first.
    std::function<void()> aoGravar; // runs after each record, as a writer's own queries would

    EscritorMinimo() { pol.Programa = QStringLiteral("/*PRG #0000*/"); }
    const remittance::PoliticaRemessa& politica() const override { return pol; }

    void validaItem(remittance::ContextoRemessa& c) override
    {
        vistos.push_back(c.texto(QStringLiteral("tipo")) + c.texto(QStringLiteral("sequencial_item_pagamento")));
        // The two checks are independent, so an item that lacks both values is reported twice.
        if (c.vazio(QStringLiteral("modalidade_pagamento")))
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        if (!c.numero(QStringLiteral("finalidade_doc")))
            c.problema(QStringLiteral("Item sem tipo de serviço!"));
    }

    void gravaRegistros(remittance::ContextoRemessa& c) override
    {
        using remittance::Campo;
        using remittance::Registro;
        // Read when a record is assembled, not when its table is built. It refers to c, so the
        // records must not outlive this call.
        auto banco = [&c] { return c.F.Q_Parametro.FieldByName(QStringLiteral("codigo_banco")).AsString(); };
        // The base of the other four: they inherit the bank in positions 1 to 3 and, unless they
        // replace it, the blank stretch from 9 to 240.
        const Registro header(QStringLiteral("header"), 240, {
            {1, 3, 3, '9', banco}, {4, 7, 4, '9', "0000"}, {8, 8, 1, '9', "0"}, {9, 240, 232, 'X'}});
        const Registro lote = header.com(QStringLiteral("lote"), {{4, 7, 4, '9', "0001"}, {8, 8, 1, '9', "1"}});
        // The blank stretch of 232 is replaced by two fields that cover it exactly, 20 for the
        // item's reference and 212 blanks. Replacing only part of it would leave a gap that
        // verifica() refuses.
        const Registro detalhe = header.com(QStringLiteral("detalhe"), {{4, 7, 4, '9', "0001"}, {8, 8, 1, '9', "3"},
            {9, 28, 20, 'X', [&c] { return (c.texto(QStringLiteral("tipo")) + c.texto(QStringLiteral("sequencial_item_pagamento"))).trimmed(); }},
            {29, 240, 212, 'X'}});
        const Registro trailerLote = header.com(QStringLiteral("trailer lote"), {{4, 7, 4, '9', "0001"}, {8, 8, 1, '9', "5"}});
        const Registro trailer = header.com(QStringLiteral("trailer"), {{4, 7, 4, '9', "9999"}, {8, 8, 1, '9', "9"}});
        // All tables are checked before the first write, so a mistake in the last one cannot leave
        // a half-written frame.
        for (const Registro* r : {&header, &lote, &detalhe, &trailerLote, &trailer})
            r->verifica();

        c.S.QtdeRegistrosDetalhe = 0;
        // Must run after each write, since it compares the number of records already in the file.
        // QtdeRegistrosDetalhe grows with every record, frame included: three rows with one copy
        // give 7 there, 4 complementary records and 3 more titles.
        auto conta = [&](bool complementar) {
            c.S.QtdeRegistrosDetalhe += 1;
            if (complementar)
                c.S.QtdeRegistrosComplementares += 1;
            else
                remittance::QtdeTitulosRemessa += 1;
            if (falhaAposRegistros >= 0 && remittance::ArquivoRemessa.registros() >= falhaAposRegistros)
                throw Error(QStringLiteral("falha simulada"));
            if (aoGravar)
                aoGravar();
        };
        c.grava(header);
        conta(true);
        c.grava(lote);
        conta(true);
        for (c.F.Q_Arquivo.First(); !c.F.Q_Arquivo.Eof(); c.F.Q_Arquivo.Next()) {
            // Assembled once per row, while the query stands on it; the copies repeat this same
            // text.
            QString r = detalhe.monta();
            // Shortened after assembly, because a record table would pad the text back to its full
            // 240; the writer is handed 239.
            if (detalheCurto)
                r.chop(1);
            for (int k = 0; k < copias; ++k) {
                c.grava(r);
                conta(false);
            }
        }
        c.grava(trailerLote);
        conta(true);
        c.grava(trailer);
        conta(true);
    }
};

class RemessaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bindSharedDatabase(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The fixture empties its tables whole: the tables' owner seeds them.
        conn_ = connectSuperuser();
        // Puts the temporary folder, quoted as an SQL text, in place of both markers.
        exec(conn_, QString::fromUtf8(kDadosBase).replace(QStringLiteral(":'dir'"), QLatin1Char('\'') + dir() + QLatin1Char('\'')));
        janela_ = new host::TF_Enviar_Pagamento_Banco();
        // Opened only after the rows are in, since it opens payment 1. The export name stays the
        // same whichever writer executa() is given.
        janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
        remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            relatorios_.push_back(r.linhas());
        });
        remittance::QtdeTitulosRemessa = 0;
    }

    void TearDown() override
    {
        // The collecting function captures this fixture, so it is removed before anything is torn
        // down.
        remittance::setApresentacaoRelatorio({});
        delete janela_;
        PQfinish(conn_);
    }

    QString dir() const { return dir_.path(); }
    QString nomeProposto(int n = 0) const
    {
        // Day, month and a count of two digits each: on 13 May with n = 4 the name is PG130504. It
        // follows the clock, so the expected name changes at midnight.
        const QDate h = QDate::currentDate();
        return QStringLiteral("PG%1%2%3").arg(h.day(), 2, 10, QLatin1Char('0')).arg(h.month(), 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
    }
    QString caminho(const QString& nome) const { return dir() + QLatin1Char('/') + nome; }

    // Runs the writer with the scripted answers; true when it left through the silent abort.
    bool executa(remittance::EscritorRemessa& w, ScriptedDialogs& d)
    {
        ScopedDialogs s(&d);
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        try {
            remittance::executaRemessa(janela_, &senha, w);
        } catch (const Abort&) {
            // The opposite of executaComoHost, where the same exception gives false.
            return true;
        }
        return false;
    }

    QString valor(const QString& sql)
    {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        // A failed query marks the test as failed but goes on: it has no rows, so the result is an
        // empty string, as it is for NULL.
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        const QString v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }
    // NOME_ARQUIVO|SITUACAO of the payment and the file counts of the two accounts.
    QString registro()
    {
        // The COALESCE calls are needed because joining a NULL would make the whole line NULL.
        // With the seeded accounts the last part starts as 4,7, in account order.
        return valor(QStringLiteral("SELECT COALESCE(nome_arquivo, '-') || '|' || COALESCE(situacao, '-') || '|' || "
                                    "(SELECT string_agg(sequencial_paga_eletronico::text, ',' ORDER BY sequencial_conta_corrente) "
                                    "   FROM korvo_fin.parametro_pagamento_eletronico) FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"));
    }
    QStringList arquivos() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }
    // Every entry of the folder, hidden ones and links too.
    QStringList todos() const { return QDir(dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name); }

    QTemporaryDir dir_;
    PGconn* conn_ = nullptr;
    host::TF_Enviar_Pagamento_Banco* janela_ = nullptr;
    // One entry per report presented, each holding that report's lines as lists of columns.
    std::vector<std::vector<QStringList>> relatorios_;
};

} // namespace korvo::test
