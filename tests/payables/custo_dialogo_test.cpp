// The cost line dialog over the editor's lines on the demo database: the account lookup that
// decides the cost object under the unified chart, the exits of the commitment, cost object and
// history in both charts, the check of a stored line at showing, and "&Grava".
#include "distribuicao_fixture.h"

#include "forms/widget_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace korvo::payables {
namespace {

using test::descarta;
using test::distribuicao;
using test::DistribuicaoTest;
using test::Editor;
using test::onModal;

using Detalhe = TF_Titulo_Pagar_Detalhe;
using Custo = TF_Titulo_Pagar_Detalhe_Custo;

// Opens the cost line dialog through the real editor, on a copied title, so that the tests act on
// a dialog with live data behind it.
class CustoDialogoTest : public DistribuicaoTest {
public:
    // The account test switches this flag on for account 3104, and the shared restore of the
    // registers resets it only for account 3000. It is therefore put back here, before the base
    // class does its own restoring.
    void TearDown() override
    {
        sql(QStringLiteral("UPDATE korvo_fis.conta_contabil SET possui_centro_custo = 0 WHERE codigo_conta_contabil = 3104"));
        DistribuicaoTest::TearDown();
    }

    // The dialog on a line of the title: a new one, or the first stored one (the first button of
    // the tab that opens it); the title is left as it was.
    void naLinha(int chave, bool nova, const std::function<void(Custo&, db::DataSet&)>& fn)
    {
        // The dialog is modal, so the work to do inside it is registered before the click that
        // opens it. The callback gets the dialog and the tab's line dataset, and may leave the
        // dialog open or closed.
        Editor e;
        e.altera(chave, [&](Detalhe& d) {
            AbaDistribuicao& a = distribuicao(d);
            d.PageControl1->setCurrentWidget(a.TabSheet);
            onModal<Custo>([&](Custo& c) {
                fn(c, a.Q_Custo_Titulo_Pagar);
                // A successful "&Grava" has already closed the dialog, and then there is nothing
                // to undo. Otherwise the pending line is cancelled first and the dialog left by
                // its exit button.
                if (c.isVisible()) {
                    db::DataSet& l = a.Q_Custo_Titulo_Pagar;
                    if (l.editing())
                        l.Cancel();
                    c.B_Sair->click();
                }
            });
            (nova ? a.b_adiciona : a.b_modifica)->click();
            // Runs after the dialog has closed, and drops what is pending on the title so that the
            // editor can close too.
            descarta(d);
        });
    }

    // Locked means both at once: the lookup button disabled and the field read-only.
    static bool objetoTravado(Custo& c) { return !c.b_objeto->isEnabled() && c.DBEdit2->isReadOnly(); }
};

// With the unified chart on, the account decides the cost object. One linked object is filled in
// and locked (3103 gives 3020); several or none leave the field open with its value; an account
// without cost centre, or an unknown one, clears and locks it. A line of origin "A" stays locked
// and keeps 3010, even on account 3101, which opens the field for other lines.
TEST_F(CustoDialogoTest, ContaContabilDecideOObjeto)
{
    // The fixture's restore turns the unified chart off again after the test.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET plano_contas_unificado = 1"));
    copia(3001, 3931);
    struct Caso {
        const char* nome;
        int conta;
        const char* origem;
        bool travado;
        const char* objeto;   // the line's cost object afterwards; "-" none
    };
    const Caso casos[] = {
        {"centro de custo e um objeto", 3103, "", true, "3020"},
        {"centro de custo e vários objetos", 3101, "", false, "3010"},
        {"centro de custo sem objetos", 3104, "", false, "3010"},
        {"sem centro de custo", 3105, "", true, "-"},
        {"conta inexistente", 9999, "", true, "-"},
        {"origem A fica travada", 3101, "A", true, "3010"},
    };
    for (const Caso& c : casos) {
        // Account 3104 has a cost centre only during its own case. The flag is written before the
        // dialog opens, so the account check reads the value meant for that case.
        sql(QStringLiteral("UPDATE korvo_fis.conta_contabil SET possui_centro_custo = %1 WHERE codigo_conta_contabil = 3104")
                .arg(c.conta == 3104 ? 1 : 0));
        naLinha(3931, true, [&](Custo& j, db::DataSet& l) {
            EXPECT_EQ(j.Label_Empenho->text(), QStringLiteral("Conta Contábil"));
            EXPECT_TRUE(j.L_Conta_Contabil->isHidden());
            l.FieldByName(QStringLiteral("ORIGEM")).setAsString(QString::fromLatin1(c.origem));
            if (*c.origem) {
                // As the showing leaves a line of origin "A".
                j.b_objeto->setEnabled(false);
                HabilitaEdicaoControle(j.DBEdit2, false);
            }
            // Each case starts from object 3010, which makes the three outcomes distinguishable:
            // kept (3010), replaced (3020) or cleared ("-").
            l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(3010);
            // The check is called directly, without the field's exit, so the result depends only
            // on the account, the origin and the object set above.
            j.verifica_conta_contabil(c.conta);
            EXPECT_EQ(objetoTravado(j), c.travado) << c.nome;
            const db::DataField& objeto = l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
            EXPECT_EQ(objeto.IsNull() ? QStringLiteral("-") : objeto.AsString(), QString::fromLatin1(c.objeto)) << c.nome;
        });
    }
}

// Leaving the commitment field and then the cost object field must either fill in the description
// or show the refusal that fits the chart in use. Object 3040 under commitment 3101, for example,
// keeps "(3101) Fretes e Carretos", shows the commitment version of the message and leaves the
// object's description empty.
TEST_F(CustoDialogoTest, SaidasDoEmpenhoEDoObjeto)
{
    copia(3001, 3932);
    const QString empenhoNao = QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não "
                                              "estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!");
    const QString contaNao = QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada "
                                            "como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!");
    const QString objetoNaoEmpenho = QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                                                    "usuário, pode não estar ativo ou não pertencer a este empenho! Verifique no "
                                                    "cadastro de empenho!");
    const QString objetoNaoConta = QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                                                  "usuário, pode não estar ativo ou não pertencer a esta conta contábil! Verifique "
                                                  "no cadastro de Conta Contábil!");
    struct Caso {
        const char* nome;
        int plano;
        int empenho;
        // A null object means that the case ends at the commitment field and the second exit is
        // not run.
        QVariant objeto;
        QString mensagem;
        const char* descricaoEmpenho;
        const char* descricaoObjeto;
    };
    const QVariant nenhum;
    const Caso casos[] = {
        {"empenho encontrado", 0, 3101, nenhum, QString(), "(3101) Fretes e Carretos", ""},
        {"empenho não financeiro", 0, 3190, nenhum, empenhoNao, "", ""},
        {"empenho inexistente", 0, 9999, nenhum, empenhoNao, "", ""},
        {"conta encontrada", 1, 3102, nenhum, QString(), "(3102) Energia Elétrica", ""},
        {"conta com filhas", 1, 3, nenhum, contaNao, "", ""},
        {"objeto do empenho", 0, 3101, 3030, QString(), "(3101) Fretes e Carretos", "Logística"},
        {"objeto inativo", 0, 3101, 3040, objetoNaoEmpenho, "(3101) Fretes e Carretos", ""},
        {"objeto da conta", 1, 3101, 3030, QString(), "(3101) Fretes e Carretos", "Logística"},
        {"objeto fora da conta", 1, 3101, 3020, objetoNaoConta, "(3101) Fretes e Carretos", ""},
    };
    // Code 3 now exists as an active financial commitment, yet its case under the unified chart
    // still expects the account refusal. The fixture deletes this row again when it restores the
    // registers.
    sql(QStringLiteral("INSERT INTO korvo_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, codigo_grupo_empenho)"
                       " VALUES (3, 'Despesas', 1, 1, 3001) ON CONFLICT DO NOTHING"));
    for (const Caso& c : casos) {
        sql(QStringLiteral("UPDATE korvo.config_korvo SET plano_contas_unificado = %1").arg(c.plano));
        naLinha(3932, true, [&](Custo& j, db::DataSet& l) {
            // The focus goes to the field before its value is written and its exit handler run, in
            // the order a user would cause.
            j.DBEdit3->setFocus();
            l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(c.empenho);
            // Messages from opening the dialog or from the previous case would otherwise be taken
            // for the answer of this exit.
            dlg.shown.clear();
            j.runHandler([&] { j.DBEdit3Exit(); });
            // The object is tried only once the commitment was accepted, so the first message
            // always belongs to the step that failed.
            if (!c.objeto.isNull() && mensagens().isEmpty()) {
                j.DBEdit2->setFocus();
                l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(c.objeto);
                j.runHandler([&] { j.DBEdit2Exit(); });
            }
            // Reading position 0 of an empty list gives an empty text, which is how the table
            // writes "no message".
            EXPECT_EQ(mensagens().value(0), c.mensagem) << c.nome;
            EXPECT_EQ(l.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(), QString::fromUtf8(c.descricaoEmpenho)) << c.nome;
            EXPECT_EQ(l.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).AsString(), QString::fromUtf8(c.descricaoObjeto))
                << c.nome;
        });
    }
}

// A stored line is checked as soon as the dialog shows it, with no field left and no button
// pressed. The first title must bring up the refusal of its object; the second, with the valid
// object 3030, must open in silence.
TEST_F(CustoDialogoTest, LinhaGravadaConferidaAoMostrar)
{
    // The stored cost object 3040 is inactive and not the user's any more.
    tituloComLinhas(3001, 3933, {{3101, 3040, 1500.00}});
    naLinha(3933, false, [&](Custo& j, db::DataSet& l) {
        // Opening a stored line puts it straight into edit state, so the helper has to cancel it
        // before leaving.
        EXPECT_EQ(l.State(), db::DataSetState::Edit);
        EXPECT_EQ(j.Label_Empenho->text(), QStringLiteral("Empenho"));
        EXPECT_FALSE(j.L_Conta_Contabil->isHidden());
        EXPECT_EQ(mensagens().value(0), QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                                                       "usuário, pode não estar ativo ou não pertencer a este empenho! Verifique no "
                                                       "cadastro de empenho!"));
    });
    tituloComLinhas(3001, 3934, {{3101, 3030, 1500.00}});
    // The refusal shown for the first title is still in the list and would make the check for no
    // messages fail.
    dlg.shown.clear();
    naLinha(3934, false, [&](Custo& j, db::DataSet&) {
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
        EXPECT_EQ(j.L_Conta_Contabil->text(), QStringLiteral("3101 - Fretes e Carretos"));
    });
}

// Saving is refused while the line has no commitment. With the history panel hidden, a history
// code on the line must still be turned into its id when saved.
TEST_F(CustoDialogoTest, GravaExigeEmpenhoEHistoricoOcultoAindaDerivaOId)
{
    // Hides the history panel; the fixture's SetUp writes 1 again before the next test.
    sql(QStringLiteral("UPDATE korvo_fis.parametro_contabil SET valor_n = 0 WHERE nome = 'p$_visualiza_historico_titulo_pagar'"));
    tituloComLinhas(3001, 3935, {{3101, 3010, 900.00}});
    naLinha(3935, true, [&](Custo& j, db::DataSet& l) {
        EXPECT_TRUE(j.Panel_Historico->isHidden());
        // A new line proposes what is left to distribute: 900,00 of the title's 1.500,00 is
        // already on the stored line, so 600,00 remains.
        EXPECT_DOUBLE_EQ(l.FieldByName(QStringLiteral("VALOR")).AsFloat(), 600.00);
        EXPECT_EQ(j.Label_ADistribuir->text(), QStringLiteral("600,00"));
        EXPECT_EQ(j.Label_Distribuido->text(), QStringLiteral("900,00"));
        j.B_Grava->click();
        EXPECT_EQ(mensagens().value(0), QStringLiteral("Cadastre um empenho válido!"));
        // After the refusal the dialog stays open on the same line, and the second attempt below
        // continues from it.
        EXPECT_TRUE(j.isVisible());
        l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(3102);
        l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(3020);
        l.FieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(302);
        j.B_Grava->click();
        EXPECT_FALSE(j.isVisible());
    });
    // The query runs after the editor has discarded its pending changes, so the new line must
    // already be in the database. Code 302 became id 3002; the first line shows "-" because it was
    // inserted without a history.
    EXPECT_EQ(le(QStringLiteral("SELECT string_agg(codigo_empenho || '/' || valor || '/' || coalesce(id_historico::text, '-'), ' '"
                                " ORDER BY id_custo_titulo_pagar) FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3935")),
              QStringLiteral("3101/900.00/- 3102/600.00/3002"));
}

} // namespace
} // namespace korvo::payables
