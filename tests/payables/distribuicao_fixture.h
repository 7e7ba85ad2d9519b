/*
 * Puts the demo database into a known state around each distribution test and gives the tests
 * short ways to build a title, reach its distribution tab and leave the editor. SetUp grants the
 * current database user the rights and sets the dates and parameters the tests start from, then
 * restores the registers; TearDown restores them once more. A test usually makes a copied title
 * with chosen lines, works on it in the editor, and ends by discarding what is pending.
 */
#pragma once
// The distribution tab's tests: the editor's fixture with the current user's rights to the
// distribution restored at every test, and the shortcuts to the tab and its dialogs.
#include "titulo_fixture.h"

#include "payables/editor_titulo/gerar_parcelas.h"
#include "payables/editor_titulo/titulo_pagar_detalhe_custo.h"
#include "payables/editor_titulo/titulo_pagar_distribuicao.h"

namespace korvo::test {

class DistribuicaoTest : public TituloTest {
public:
    void SetUp() override
    {
        TituloTest::SetUp();
        // Employee 3001 becomes the current database user, so the permission checks find someone.
        // The entry note has origin "M" and a date 10 days back, well after the start date of 365
        // days back.
        sql(QStringLiteral(
            "UPDATE korvo_rh.funcionario SET username = upper(current_user), permite_excluir_distrib_fin = 1,"
            "  alterar_distribuicao = 1 WHERE codigo_funcionario = 3001;"
            "UPDATE korvo.config_korvo SET data_sistema_custo_ne = current_date - 365;"
            "UPDATE korvo_mat.nota_entrada SET origem = 'M', data_entrada = current_date - 10 WHERE sequencial_nota_entrada = 3001;"
            "UPDATE korvo_fis.parametro_contabil SET valor_n = 1 WHERE nome = 'p$_visualiza_historico_titulo_pagar';"
            "DELETE FROM korvo_ger.objeto_custo_funcionario WHERE codigo_objeto_custo = 3040;"));
        // Restoring at the start as well covers a run that was interrupted before its TearDown.
        restauraCadastros();
    }
    void TearDown() override
    {
        restauraCadastros();
        TituloTest::TearDown();
    }
    // The demo registers as loaded, whatever a test changed in them.
    static void restauraCadastros()
    {
        // The parameters table is emptied and given one row back, so rows added by a test
        // disappear along with changes to the original one.
        sql(QStringLiteral(
            "UPDATE korvo_ger.empenho SET ativo = 1 WHERE codigo_empenho = 3104;"
            "UPDATE korvo_ger.empenho SET tipo_empenho_financeiro = 0 WHERE codigo_empenho = 3190;"
            "DELETE FROM korvo_ger.empenho_conta WHERE codigo_empenho = 3190;"
            "DELETE FROM korvo_ger.objeto_custo WHERE codigo_objeto_custo = 3050;"
            "UPDATE korvo_fis.conta_contabil SET possui_centro_custo = 0 WHERE codigo_conta_contabil = 3000;"
            "DELETE FROM korvo_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil = 3000;"
            "DELETE FROM korvo_ger.empenho WHERE codigo_empenho = 3;"
            "DELETE FROM korvo_fin.parametros_empenho;"
            "INSERT INTO korvo_fin.parametros_empenho (id_parametro, codigo_empenho, dias_minimo_vencimento) VALUES (3001, 3103, 10);"
            "UPDATE korvo.config_korvo SET plano_contas_unificado = 0, aprovacao_pagamento = 1,"
            "  data_sistema_custo_ne = current_date - 365;"
            "UPDATE korvo_mat.nota_entrada SET origem = 'M', data_entrada = current_date - 10 WHERE sequencial_nota_entrada = 3001;"
            "UPDATE korvo_rh.funcionario SET username = upper(current_user), permite_excluir_distrib_fin = 1,"
            "  alterar_distribuicao = 1 WHERE codigo_funcionario = 3001;"));
    }

    // A copy of a demo title whose distribution is the given lines (commitment, cost object, value).
    static void tituloComLinhas(int origem, int chave, const std::vector<std::tuple<int, QVariant, double>>& linhas,
                                const QString& colunas = QStringLiteral("{}"))
    {
        copia(origem, chave, colunas);
        // The copy may bring the source title's distribution with it; clearing it leaves exactly
        // the lines given, or none for an empty list.
        sql(QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(chave));
        // A null object is written as SQL NULL. The value is formatted with a point and two
        // decimals whatever the locale, so 1500 goes in as 1500.00.
        for (const auto& [empenho, objeto, valor] : linhas)
            sql(QStringLiteral("INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho,"
                               " codigo_objeto_custo, valor) VALUES (%1, %2, %3, %4)")
                    .arg(chave)
                    .arg(empenho)
                    .arg(objeto.isNull() ? QStringLiteral("NULL") : objeto.toString())
                    .arg(valor, 0, 'f', 2));
    }
};

inline payables::AbaDistribuicao& distribuicao(payables::TF_Titulo_Pagar_Detalhe& d)
{
    // The tab is dereferenced without a test, so the editor must already have created it.
    return *d.Aba_Distribuicao();
}

// Leaves the title as it was stored and closes the editor.
inline void descarta(payables::TF_Titulo_Pagar_Detalhe& d)
{
    db::DataSet& t = d.Q_TituloPagar();
    // An edit in progress is cancelled first, then the changes already posted to the cache, and
    // only then is the exit button pressed, with nothing pending on the title.
    if (t.editing())
        t.Cancel();
    t.CancelUpdates();
    d.B_Sair->click();
}

} // namespace korvo::test
