#pragma once
// The cheque printing window's tests: one database with every demo file (the demo cheques of the
// 4200 range among them), loaded once per program. Each test gets a bank of its own (990) with a
// form of two cheques a row, an agency, two accounts (9901 and 9902) and unnumbered cheques on account
// 9901 that pay titles of the demo suppliers; SetUp puts them back as they were. The window prints to
// a recording text printer whose dialog is confirmed, and shows its reports by preparing them.
#include "forms/support.h"
#include "host/dialogs.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/print/textprinter.h"
#include "platform/report/report.h"
#include "settlement/cheques/impressao_cheque.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <memory>

namespace korvo::test {

inline QString chequesDemo()
{
    static const QString info = freshDemoDatabase();
    return info;
}

class ChequeTest : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    CapturedErrors errors;
    std::unique_ptr<settlement::TF_Impressao_Cheque_Verosta> janela;
    print::SaidaGravada* impressora = nullptr;
    // The reports the window showed, prepared, in order.
    std::vector<report::Document> relatorios;

    void SetUp() override
    {
        bindSharedDatabase(chequesDemo());
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        sql(QStringLiteral(
            "SELECT pkg_korvo.set_empresa(1);"
            "DELETE FROM korvo_fin.estorno_pagamento_titulo WHERE sequencial_movimento_bancario >= 9000000;"
            "WITH e AS (DELETE FROM korvo_fin.estorno_pagamento WHERE id_movimento_estornado >= 9000000 RETURNING id_movimento_gerado)"
            " DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario IN (SELECT id_movimento_gerado FROM e);"
            "DELETE FROM korvo_fin.cheque_cancelado WHERE sequencial_conta_corrente IN (9901, 9902);"
            "DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario >= 9000000;"
            "DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario >= 9000000;"
            "DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar >= 9000000;"
            "UPDATE korvo_fin.banco SET sequencial_conta_corrente = NULL WHERE codigo_banco = 990;"
            "DELETE FROM korvo_fin.conta_corrente WHERE sequencial_conta_corrente IN (9901, 9902);"
            "DELETE FROM korvo_fin.agencia WHERE codigo_banco = 990;"
            "DELETE FROM korvo_fin.banco WHERE codigo_banco = 990;"
            "UPDATE korvo_fin.parametros SET imprimir_valor_extenso = 0;"
            "UPDATE korvo.config_korvo SET obrigatorio_banco_pagar = NULL;"
            "INSERT INTO korvo_fin.banco (codigo_banco, nome, quantidade_linhas, largura, quantidade_cheques, impressao_oitavos,"
            "  linha_valor, coluna_valor, linha_extenso1, coluna_extenso1, linha_extenso2, coluna_extenso2, linha_nominal, coluna_nominal,"
            "  linha_data, coluna_data, linha_ano, coluna_ano)"
            " VALUES (990, 'Banco do Teste', 20, 80, 2, 0, 2, 60, 5, 12, 7, 3, 9, 5, 11, 36, 11, 66);"
            "INSERT INTO korvo_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (9901, 990, '0990', 'Agência do Teste');"
            "INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, numero_conta,"
            "  sequencial_agencia, nome) VALUES (9901, 1, 990, '0990', '99001', 9901, 'Conta de Cheques'),"
            "  (9902, 1, 990, '0990', '99.002', 9901, 'Conta Reserva');"
            "UPDATE korvo_fin.banco SET sequencial_conta_corrente = 9901 WHERE codigo_banco = 990;"
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_especie_titulo,"
            "  numero_titulo, numero_titulo_banco, origem, data_emissao, data_vencimento, valor, codigo_indice, situacao_aprovacao) VALUES"
            "  (9000001, 1, 3001, 3001, 'DP-1', '7001', 'D', DATE '2026-03-01', DATE '2026-03-20', 1000.00, 1, 'A'),"
            "  (9000002, 1, 3002, 3002, 'NF-2', '-',    'D', DATE '2026-03-01', DATE '2026-03-20', 200.50, 1, 'A'),"
            "  (9000003, 1, 101,  3001, 'DP-3', '.',    'D', DATE '2026-03-01', DATE '2026-03-20', 300.00, 1, 'A');"
            "INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa, data,"
            "  codigo_especie_movimento, nominal, valor, documento, imprime_recibo) VALUES"
            "  (9000001, 9901, 1, TIMESTAMP '2026-03-05 00:00', 'CHE', 'COMERCIAL SERRA AZUL LTDA', 1200.50, '-', 1),"
            "  (9000002, 9901, 1, TIMESTAMP '2026-03-05 00:00', 'CHE', 'DISTRIBUIDORA AÇÚCAR BOM S.A.', 300.00, '-', 1),"
            "  (9000003, 9901, 1, TIMESTAMP '2026-03-06 00:00', 'CHE', 'JOSÉ DA SILVA', 75.25, '-', 0),"
            "  (9000004, 9901, 1, TIMESTAMP '2026-02-10 00:00', 'CHE', 'ANTIGO FORNECEDOR', 50.00, '999', 0),"
            "  (9000005, 9901, 1, TIMESTAMP '2026-02-11 00:00', 'CHE', 'ANTIGO FORNECEDOR', 60.00, '1000', 0),"
            "  (9000006, 9901, 1, TIMESTAMP '2026-02-12 00:00', 'CHE', 'ANTIGO FORNECEDOR', 70.00, 'A12', 0),"
            "  (9000007, 9901, 1, TIMESTAMP '2026-02-12 00:00', 'DEB', 'TARIFA', 9.00, '5000', 0);"
            "INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, data, valor_bruto,"
            "  acrescimo1, desconto1, valor_liquido, conta_acrescimo1, conta_desconto1) VALUES"
            "  (9000001, 9000001, DATE '2026-03-05', 1000.00, 0, 0, 1000.00, NULL, NULL),"
            "  (9000001, 9000002, DATE '2026-03-05', 200.50, 0, 0, 200.50, NULL, NULL),"
            "  (9000002, 9000003, DATE '2026-03-05', 290.00, 15.00, 5.00, 300.00, 3101, 3104),"
            "  (9000004, 9000003, DATE '2026-02-10', 10.00, 0, 0, 10.00, NULL, NULL);"));
    }
    void TearDown() override
    {
        janela.reset();
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
    }

    static void sql(const QString& text) { db::Database::dataBase().execRaw(text); }
    // What only the tables' owner may do (schema changes, emptying tables whole), on the same database.
    static void superuser(const QString& text) { korvo::test::execSuperuserOnSharedDatabase(text); }
    static QString valor(const QString& select)
    {
        db::Query q;
        q.setSQL(select);
        q.Open();
        return q.IsEmpty() ? QString() : q.FieldAt(0).AsString();
    }

    // The window, with its printer recorded and its reports prepared instead of shown.
    settlement::TF_Impressao_Cheque_Verosta& abre(db::Database& database = db::Database::dataBase())
    {
        janela = std::make_unique<settlement::TF_Impressao_Cheque_Verosta>(nullptr, database);
        impressora = &janela->RDprint1.TrocaSaida(std::make_unique<print::SaidaGravada>());
        janela->RDprint1.setDialogo([](print::ImpressoraTexto&) { return true; });
        janela->Visualizacao = [this](report::Report& r) { relatorios.push_back(r.prepare()); };
        return *janela;
    }

    // The window on the test's account 9901, the list shown.
    settlement::TF_Impressao_Cheque_Verosta& abreConta()
    {
        auto& w = abre();
        w.SpinEdit1->setValue(990);
        w.SpinEdit1Exit();
        w.b_executaClick();
        return w;
    }

    // The payment of title on movement reversed through the reversal package, as the reversal window
    // calls it (a cheque's movement: every title it pays), committed on the connection given.
    static void estorna(qint64 movimento, qint64 titulo, db::Database& database = db::Database::dataBase())
    {
        database.execRaw(QStringLiteral("SELECT pkg_titulo_pagar.estornar_pagamento(%1, %2, TIMESTAMP '2026-03-10', 3121, 0, NULL, 'EST')")
                             .arg(movimento)
                             .arg(titulo));
    }
    static void desfazEstorno(qint64 movimento, db::Database& database = db::Database::dataBase())
    {
        database.execRaw(QStringLiteral("SELECT pkg_titulo_pagar.desfazer_estorno_pagamento(id_estorno_pagamento)"
                                        "  FROM korvo_fin.estorno_pagamento WHERE id_movimento_estornado = %1")
                             .arg(movimento));
    }

    QStringList documentosDaLista() const
    {
        QStringList r;
        for (const auto& c : janela->Lista())
            r << QStringLiteral("%1:%2").arg(c.Movimento).arg(c.Documento);
        return r;
    }
};

} // namespace korvo::test
