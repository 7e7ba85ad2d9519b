#pragma once
// The payment-modality tests on the demo database: titles copied from demo titles under keys 3950
// to 3999, with modality rows, payment items and settlements of their own, which SetUp and TearDown
// remove (for every test title from 3900) before the title editor's fixture removes the titles.
#include "titulo_fixture.h"

#include "payables/editor_modalidade/modalidade_row.h"
#include "payables/editor_titulo/titulo_modalidade.h"

namespace korvo::test {

class ModalidadeTest : public TituloTest {
public:
    void SetUp() override
    {
        limpa();
        TituloTest::SetUp();
    }
    // The title editor's tests remove the titles only: what refers to them goes first, also after
    // the last test of the program.
    void TearDown() override
    {
        TituloTest::TearDown();
        limpa();
    }
    static void limpa()
    {
        bindSharedDatabase(titulosDemo());
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        sql(QStringLiteral(
            "DELETE FROM korvo_fin.estorno_pagamento WHERE id_estorno_pagamento IN (SELECT id_estorno_pagamento"
            "  FROM korvo_fin.estorno_pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999);"
            "DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_mat.nota_devolucao WHERE numero_nota BETWEEN 39500 AND 39999;"
            "DELETE FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
            "DELETE FROM korvo_fin.movimento_bancario WHERE documento LIKE 'T39%';"
            "DELETE FROM korvo_fin.conta_corrente_entidade WHERE conta LIKE '39%';"
            "UPDATE korvo.config_korvo SET validar_cnpj_cpf = 1;"
            "DELETE FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user);"));
    }

    // A modality row of a title, with extra column values; returns its key.
    static int modalidade(int id, int titulo, double valor, const QString& colunas = QStringLiteral("{}"))
    {
        sql(QStringLiteral("INSERT INTO korvo_fin.titulo_pagar_modalidade SELECT (jsonb_populate_record("
                           "NULL::korvo_fin.titulo_pagar_modalidade, jsonb_build_object('id_titulo_pagar_modalidade', %1,"
                           " 'sequencial_titulo_pagar', %2, 'valor', %3) || '%4'::jsonb)).*")
                .arg(id)
                .arg(titulo)
                .arg(valor)
                .arg(colunas));
        return id;
    }
    // A payment item of a modality row with the bank's answer.
    static void item(int modalidade, int titulo, const char* retorno)
    {
        sql(QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_titulo_pagar, id_titulo_pagar_modalidade,"
                           " valor, retorno) VALUES (%1, %2, 1, %3)")
                .arg(titulo)
                .arg(modalidade)
                .arg(retorno ? QStringLiteral("'%1'").arg(QLatin1String(retorno)) : QStringLiteral("NULL")));
    }
    // A bank movement (document "T39…") on a demo account; returns its key.
    int movimento(const QString& documento, const char* situacao = "N") const
    {
        return le(QStringLiteral("INSERT INTO korvo_fin.movimento_bancario (sequencial_conta_corrente, data, codigo_especie_movimento,"
                                 " documento, valor, situacao) VALUES (20, current_date, 'CHQ', '%1', 0, '%2')"
                                 " RETURNING sequencial_movimento_bancario")
                      .arg(documento, QLatin1String(situacao)))
            .toInt();
    }
    // A settlement of a title through a movement, tied to a modality row or not.
    void baixa(int titulo, double bruto, const QString& documento, const QString& modalidade = QStringLiteral("NULL"),
               const char* situacao = "N", int diasAtras = 3) const
    {
        const int mb = movimento(documento, situacao);
        sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar,"
                           " id_titulo_pagar_modalidade, codigo_tipo_baixa, data, valor_bruto, valor_liquido, moeda_pagamento)"
                           " VALUES (%1, %2, %3, 'BX', current_date - %5, %4, %4, 1)")
                .arg(mb)
                .arg(titulo)
                .arg(modalidade)
                .arg(bruto)
                .arg(diasAtras));
    }
};

} // namespace korvo::test
