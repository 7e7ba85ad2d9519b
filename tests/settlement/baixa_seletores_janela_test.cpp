// The pickers of the settlement dialog and the credit's detail on the demo data, each shown whole:
// the open advances of Distribuidora Ponte Alta, the receivables of its entity ticked and added,
// its pending credit identified against one of its titles, through the row editor with its
// accounts, and the accounts of a row changed.
#include "baixa_janela_fixture.h"
#include "forms/pesquisa.h"
#include "forms/support.h"
#include "host/dbroutines.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/query.h"
#include "settlement/adiantamentos_creditos/baixa_seletores_janela.h"
#include "settlement/adiantamentos_creditos/identificacao_credito_janela.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

QString bancoDemo()
{
    // The static makes the database once for the whole run, so what one test writes is still there
    // for the next. That is why the tests below clear their own work rows or remove an earlier
    // identification before they start.
    static const QString info = test::freshDemoDatabase();
    return info;
}

// The order of the members matters: ScopedDialogs holds a pointer to the scripted dialogs, so
// those are built before it and destroyed after it. The captured errors catch what a window
// reports without throwing, and the tests check them at the end.
class SeletoresDemo : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    test::CapturedErrors erros;

    void SetUp() override
    {
        // The connection has to be bound before the company is set, because set_empresa runs on
        // it. Both are repeated for each test, so that none depends on the session left by the one
        // before.
        test::bindSharedDatabase(bancoDemo());
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    }
};

TEST_F(SeletoresDemo, TheAdvanceChoiceShownWhole)
{
    ListaAdiantamentos lista;
    lista.abreEscolha(1, QStringLiteral("44.010.001/0001-44"));
    lista.CompensacaoDeAdiantamentos = true;
    // The one row is asserted before the window opens, because the handler below reads row 0 of
    // the grid.
    ASSERT_EQ(lista.Q_TitulosAdiantamento.RecordCount(), 1);
    // The handler is registered first and runs while mostra() has the window open. Registered
    // after that call it would come too late, since mostra() returns only when the window closes.
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa_Adiantamento>([&](TF_Pagamento_Titulo_Novo_Baixa_Adiantamento& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Titulos de Adiantamento"));
        // The window has two grids and two buttons for different uses; the choice of an advance
        // must show one of each and hide the other.
        EXPECT_TRUE(w.grdAdiantamentos->isVisible() && !w.DBGrid1->isVisible());
        EXPECT_TRUE(w.btnAdicionar->isVisible() && !w.b_detalhes->isVisible());
        // Every amount of the list reads as money.
        const QAbstractItemModel* m = w.grdAdiantamentos->model();
        // The columns are looked up by their headings, so moving one in the grid does not break
        // the test. The -1 stays when a heading is missing and is caught before it is used as an
        // index.
        for (const char* titulo : {"Valor Título", "Valor Aberto", "Ressarcimento em Aberto"}) {
            int coluna = -1;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo))
                    coluna = c;
            ASSERT_GE(coluna, 0) << titulo;
            // The pattern wants a point before each group of three digits and exactly two
            // decimals: "1.234,50" matches, "1234,5" and "1234.50" do not.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"))
                            .match(m->data(m->index(0, coluna)).toString())
                            .hasMatch())
                << titulo << ": " << m->data(m->index(0, coluna)).toString().toStdString();
        }
        test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_baixa_adiantamento.png"));
        w.btnAdicionar->click();
    });
    EXPECT_EQ(SeletoresJanela().mostra(lista, nullptr), mrOk);
    // The choice is returned through the list itself: its current record after the window closes
    // is the advance that was added.
    EXPECT_EQ(lista.Q_TitulosAdiantamento.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("ADT-4403"));
}

TEST_F(SeletoresDemo, TheReceivablesTickedAndAdded)
{
    // Key 7 of the work table is emptied before the test, so that the count below is only what
    // this picker wrote, and again at the end, because the database is shared.
    ExcluiClausulaIn(7);
    SeletorCompensacao seletor;
    seletor.abre(4401, 1, 1);
    ASSERT_EQ(seletor.Q_Titulo_Compensacao.RecordCount(), 2);
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao>([&](TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Adicionar Títulos a Receber"));
        // Ticking alone must not be enough: the rows are handed over when the add button is
        // pressed, which also closes the window with mrOk.
        w.b_MarcarTodos->click();
        test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_baixa_titulos_compensacao.png"));
        w.btnAdiciona->click();
    });
    EXPECT_EQ(SeletoresJanela().mostra(seletor, nullptr), mrOk);
    EXPECT_TRUE(seletor.InseriuCompensacao);
    // The picker passes its choice on through clausula_in, one row for each ticked title under key
    // 7. Two receivables were listed and all were ticked, so two rows are expected.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 7"));
    q.Open();
    EXPECT_EQ(q.FieldAt(0).AsInteger(), 2);
    ExcluiClausulaIn(7);
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SeletoresDemo, TheCreditIdentifiedAgainstATitle)
{
    // The credit of 180,00 is tried first against a title that does not fit it and then against
    // one that does. The row written here stays in the shared database, which is why the next test
    // begins by deleting it.
    IdentificacaoCredito credito(4401);
    credito.abre();
    test::onModal<TF_IdentificacaoCreditoPagarDetalhe>([&](TF_IdentificacaoCreditoPagarDetalhe& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Detalhes Crédito Fornecedor"));
        // The key is typed instead of searched for, and typing it is enough to enable the button.
        w.edPesquisa->setText(QStringLiteral("4402"));
        EXPECT_TRUE(w.b_baixar->isEnabled());
        w.b_baixar->click();
        EXPECT_EQ(w.credito.Q_Titulo.RecordCount(), 0) << "250,00 would pass the credit of 180,00";
        w.edPesquisa->setText(QStringLiteral("4404"));
        w.b_baixar->click();
        // Title 4404 takes the whole credit, so nothing is left pending: 180 - 180 = 0.
        EXPECT_EQ(w.credito.Q_Titulo.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(w.credito.VALOR_PENDENTE(), 0);
        test::screenshot(w, QStringLiteral("tf_identificacaocreditopagardetalhe.png"));
        w.B_Sair->click();
    });
    SeletoresJanela().mostra(credito, nullptr);
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
}

// One value of the shared connection, null as "-".
QString valor(const QString& sql)
{
    // No row and a null value both give "-". The test below uses the first meaning for "nothing
    // written" and the second for an identification date that is still empty.
    db::Query q;
    q.setSQL(sql);
    q.Open();
    return q.IsEmpty() || q.FieldAt(0).IsNull() ? QStringLiteral("-") : q.FieldAt(0).AsString();
}

TEST_F(SeletoresDemo, TheCreditsRowEditorAndAChangeOfItsAccounts)
{
    using test::pagamento::digita;
    // Brings the credit back to unidentified whether or not the test before has run. The payment
    // rows are found through the identification table, and the date and the user are cleared
    // because a fully identified credit carries them.
    db::Database::dataBase().execRaw(QStringLiteral(
        "DELETE FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura IN"
        " (SELECT id_pagamento_fatura FROM korvo_fin.credito_pagar_identificado WHERE id_credito_pagar = 4401);"
        "UPDATE korvo_fin.credito_pagar SET data_identificacao = NULL, usuario_identificacao = NULL WHERE id_credito_pagar = 4401"));
    // The saved row as one text: gross, first discount, net, first surcharge's account, first
    // discount's account. The accounts are joined with LEFT JOIN and COALESCE, because a missing
    // account would otherwise drop the row or turn the whole text into null.
    const QString linha = QStringLiteral(
        "SELECT r.valor_bruto || '|' || r.desconto1 || '|' || r.valor_liquido || '|' || COALESCE(c1.conta::text, '-') || '|'"
        "       || COALESCE(d1.conta::text, '-')"
        "  FROM korvo_fin.pagamento_fatura r JOIN korvo_fin.credito_pagar_identificado ci USING (id_pagamento_fatura)"
        "  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = r.conta_acrescimo1"
        "  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = r.conta_desconto1"
        " WHERE ci.id_credito_pagar = 4401");
    IdentificacaoCredito credito(4401);
    credito.abre();
    // The two flags are handed to the editor's handlers and checked at the end. Without them a
    // window that did not open would skip all its checks and the test would still pass.
    bool editado = false, alterado = false;
    // The handlers are nested as the windows are: each one is registered just before the click
    // that opens its window.
    test::onModal<TF_IdentificacaoCreditoPagarDetalhe>([&](TF_IdentificacaoCreditoPagarDetalhe& w) {
        EXPECT_FALSE(w.b_baixardetalhe->isEnabled()) << "nothing to identify yet";
        EXPECT_FALSE(w.b_modifica->isEnabled());
        // The title search lists the supplier's open titles in the credit's currency and company;
        // under "Chave" it gives the chosen title's key.
        QStringList chaves;
        test::onModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
            EXPECT_EQ(p.ComboBox1->currentText(), QStringLiteral("NÚMERO TÍTULO"));
            EXPECT_EQ(p.ComboBox2->currentText(), QStringLiteral("Contendo"));
            // The keys are read row by row without moving the current record; only the Locate
            // below moves it, and the record it finds is the one OK returns.
            for (int r = 0; r < p.Query.RecordCount(); ++r)
                chaves << p.Query.textAt(r, 0);
            ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(0).FieldName(), 4404));
            p.B_OK->click();
        });
        w.b_titulos->click();
        // Only which titles are offered is tested, not the order in which the search lists them.
        chaves.sort();
        EXPECT_EQ(chaves, (QStringList{QStringLiteral("4401"), QStringLiteral("4402"), QStringLiteral("4404")}))
            << "the settled advance is not offered";
        EXPECT_EQ(w.edPesquisa->text(), QStringLiteral("4404"));
        ASSERT_TRUE(w.b_baixardetalhe->isEnabled());
        test::onModal<TF_IdentificacaoCreditoPagarDetalheTitulo>(
            [&](TF_IdentificacaoCreditoPagarDetalheTitulo& e) {
                EXPECT_EQ(e.windowTitle(), QStringLiteral("Detalhes Pagamento"));
                EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("DBText2"))->text(), QStringLiteral("DUP-4404"));
                EXPECT_EQ(e.focusWidget(), e.DBEdit1) << "the gross first";
                EXPECT_TRUE(e.DBEdit1->isEnabled() && !e.DBEdit1->isReadOnly());
                EXPECT_FALSE(e.B_Novo->isEnabled());
                EXPECT_EQ(e.DBEdit1->text(), QStringLiteral("180")) << "the gross as it is edited";
                // A discount takes the default account; a parent account typed over it is refused.
                digita(e.valores[2], QStringLiteral("10"));
                // Index 2 is the first discount in all the editor's arrays: amount, account,
                // description and search button. Index 0 is the first surcharge. The net follows
                // at once: 180 - 10 = 170.
                EXPECT_EQ(e.contas[2]->text(), QStringLiteral("4102"));
                EXPECT_EQ(e.descricoes[2]->text(), QStringLiteral("Descontos Obtidos"));
                EXPECT_EQ(e.DBText_Liquido->text(), QStringLiteral("170,00"));
                // Account 4 is a parent of others. The refusal comes on saving, so the messages
                // are cleared before the click and the comparison sees only what the save said.
                digita(e.contas[2], QStringLiteral("4"));
                dlg.shown.clear();
                e.B_Grava->click();
                EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("A conta desconto 1 não é do último nível !")});
                EXPECT_EQ(valor(linha), QStringLiteral("-")) << "nothing written";
                // The account search lists last-level accounts only; the choice is written and described.
                QStringList listadas;
                test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                    for (int r = 0; r < p.Query.RecordCount(); ++r)
                        listadas << p.Query.textAt(r, 1);
                    ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(1).FieldName(), 4102));
                    p.B_OK->click();
                });
                // The search must replace the refused 4 still in the field; the saved row further
                // down shows that the chosen 4102 is what reaches the database.
                e.botoesConta[2]->click();
                EXPECT_FALSE(listadas.contains(QStringLiteral("4"))) << listadas.join(QLatin1Char(',')).toStdString();
                EXPECT_EQ(e.contas[2]->text(), QStringLiteral("4102"));
                test::screenshot(e, QStringLiteral("tf_identificacaocreditopagardetalhetitulo.png"));
                e.B_Grava->click();
                EXPECT_EQ(valor(linha), QStringLiteral("180.00|10.00|170.00|-|4102"));
                // After the first save the editor stays open but its amounts are locked, so a
                // later change can only touch the accounts.
                EXPECT_TRUE(e.DBEdit1->isReadOnly() && e.valores[2]->isReadOnly()) << "a saved row's amounts stand";
                e.B_Sair->click();
            },
            &editado);
        w.b_baixardetalhe->click();
        // Back in the detail, the search field is emptied and the row counted. 180 - 170 leaves 10
        // pending, so the credit is not yet fully identified and its date stays null.
        EXPECT_TRUE(w.edPesquisa->text().isEmpty());
        EXPECT_EQ(w.credito.Q_Titulo.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(w.credito.VALOR_PENDENTE(), 10);
        EXPECT_EQ(valor(QStringLiteral("SELECT data_identificacao FROM korvo_fin.credito_pagar WHERE id_credito_pagar = 4401")),
                  QStringLiteral("-"))
            << "170,00 of 180,00";

        // "Modifica": the amounts read-only, the discount's account moved and saved on leaving; an
        // account on a side without an amount does not stay.
        ASSERT_TRUE(w.b_modifica->isEnabled());
        test::onModal<TF_IdentificacaoCreditoPagarDetalheTitulo>(
            [&](TF_IdentificacaoCreditoPagarDetalheTitulo& e) {
                EXPECT_TRUE(e.valores[0]->isReadOnly() && e.valores[2]->isReadOnly());
                EXPECT_FALSE(e.DBEdit1->isEnabled());
                EXPECT_TRUE(e.contas[0]->isEnabled() && e.contas[2]->isEnabled());
                // Both accounts are changed to 4101, but only the discount has an amount. The
                // saved row must show "-" for the surcharge and 4101 for the discount.
                digita(e.contas[0], QStringLiteral("4101"));
                digita(e.contas[2], QStringLiteral("4101"));
                EXPECT_EQ(e.descricoes[2]->text(), QStringLiteral("Juros e Multas Pagos"));
                dlg.shown.clear();
                // The answer is queued before the click, because the question is asked while the
                // window is closing. Yes saves the change, and no press of the save button is
                // needed.
                dlg.buttonAnswers = {mrYes};
                e.B_Sair->click();
                EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
            },
            &alterado);
        w.b_modifica->click();
        EXPECT_EQ(valor(linha), QStringLiteral("180.00|10.00|170.00|-|4101"));
        w.B_Sair->click();
    });
    SeletoresJanela().mostra(credito, nullptr);
    // Checked after mostra() has returned, when all the nested windows have had their turn.
    EXPECT_TRUE(editado && alterado);
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace korvo::settlement
