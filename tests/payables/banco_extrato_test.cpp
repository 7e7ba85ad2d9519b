// The statement-history mapping of a bank: the editor's defaults, the credit and debit history
// fields with their checks and searches, and the required statement text.
#include "banco_fixture.h"
#include "forms/pesquisa.h"
#include "payables/cadastro_bancos/banco_extrato.h"
#include "platform/db/dbwidgets.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace korvo::payables {
namespace {

using test::digita;
using test::onModal;
using test::sai;

// Gives each test a new bank 920 without statement mappings, and a way into the editor that
// creates them.
class ExtratoTest : public test::BancoTest {
protected:
    void SetUp() override
    {
        // The base goes first: it binds the connection and deletes the banks from 900 up, so the
        // insert of 920 cannot meet the row of an earlier test.
        BancoTest::SetUp();
        novoBanco(920, QStringLiteral("BANCO 920"));
    }
    // Runs fn in the statement editor opened by "&Adiciona" on bank 920's tab.
    void noEditor(std::function<void(TF_Banco_Detalhe&, TF_Banco_Detalhe_Extrato_Bancario&)> fn)
    {
        // Reads from the bottom up: B_Altera opens the bank's detail window, whose handler opens
        // the editor, whose handler runs fn. Each handler is set before the click that needs it,
        // because the modal window runs inside that click. The fn passed in ends by closing the
        // editor with B_Sair or B_Grava; then the detail window is closed too.
        TF_Banco w;
        onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet_Extrato);
            onModal<TF_Banco_Detalhe_Extrato_Bancario>([&](TF_Banco_Detalhe_Extrato_Bancario& e) { fn(d, e); });
            d.B_AdicionaExtrato->click();
            d.B_Sair->click();
        });
        posiciona(w, 920);
        w.B_Altera->click();
    }
};

TEST_F(ExtratoTest, ANewMappingUpdatesTheStatementAndMatchesTheExactText)
{
    noEditor([&](TF_Banco_Detalhe&, TF_Banco_Detalhe_Extrato_Bancario& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Banco Extrato Bancário"));
        EXPECT_EQ(e.Q_Extrato.State(), db::DataSetState::Insert);
        // The defaults are checked in the dataset first, then on the widgets bound to it.
        EXPECT_EQ(e.Q_Extrato.FieldByName("ATUALIZA_EXTRATO").AsInteger(), 1);
        EXPECT_EQ(e.Q_Extrato.FieldByName("FORMA_BUSCA_HIST_BANCARIO").AsInteger(), 0);
        EXPECT_EQ(e.Q_Extrato.FieldByName("CODIGO_BANCO").AsInteger(), 920);
        EXPECT_TRUE(e.DBCheckBox_Atualiza->isChecked());
        EXPECT_TRUE(e.RadioGroup_FormaBusca->button(0)->isChecked());
        EXPECT_EQ(e.RadioGroup_FormaBusca->button(0)->text(), QStringLiteral("Texto Exato"));
        EXPECT_EQ(e.focusWidget(), e.DBEdit_Descricao);
        digita(e.DBEdit_Descricao, QStringLiteral("PIX RECEBIDO"));
        e.RadioGroup_FormaBusca->button(1)->click();
        // "&Novo" saves this one and starts another, with the focus on the statement text again.
        e.B_Novo->click();
        EXPECT_EQ(e.Q_Extrato.State(), db::DataSetState::Insert);
        EXPECT_EQ(e.focusWidget(), e.DBEdit_Descricao);
        // The answer is queued before the click, since the question comes up during it. The second
        // record, still blank, is being left here.
        dlg.buttonAnswers.push_back(mrNo);
        e.B_Sair->click();
    });
    // Read over the second connection, so the row must be committed. A null in one of the columns
    // would make the whole concatenation null and show as "<null>". The last 1 is the search form
    // chosen with button(1), the middle one the untouched default.
    EXPECT_EQ(le("SELECT historico_correspondente || '|' || atualiza_extrato || '|' || forma_busca_hist_bancario"
                 " FROM korvo_fin.historico_conciliacao_extrato WHERE codigo_banco = 920"),
              QStringLiteral("PIX RECEBIDO|1|1"));
}

// Four cases for each side, run in one editor: an unknown code, a code of the other type, a code
// of the right type, and an empty field. The codes 3101 to 3104 are credits, 3111 to 3114 debits.
TEST_F(ExtratoTest, TheHistoryFieldsTakeOnlyExistingHistoriesOfTheirType)
{
    struct Caso {
        bool credito;
        QString codigo;
        QString mensagem;    // empty: accepted
        QString descricao;   // shown afterwards
    };
    const Caso casos[] = {
        {true, "4444", "Histórico Bancário Inexistente.", ""},
        {true, "3112", "Histórico Bancário não é do tipo 'Crédito'.", ""},
        {true, "3101", "", "DEPÓSITO EM CONTA"},
        {true, "", "", ""},
        {false, "4444", "Histórico Bancário Inexistente.", ""},
        {false, "3102", "Histórico Bancário não é do tipo 'Débito'.", ""},
        {false, "3111", "", "CHEQUE COMPENSADO"},
        {false, "", "", ""},
    };
    noEditor([&](TF_Banco_Detalhe&, TF_Banco_Detalhe_Extrato_Bancario& e) {
        for (const Caso& c : casos) {
            db::DBEdit* campo = c.credito ? e.DBEdit_Credito : e.DBEdit_Debito;
            db::DBText* texto = c.credito ? e.DBText_Credito : e.DBText_Debito;
            // An accepted code first, so that the description must change.
            digita(campo, c.credito ? QStringLiteral("3103") : QStringLiteral("3113"));
            // Leaving the field is what runs its check, so typing alone would prove nothing.
            sai(campo, e.DBEdit_Descricao);
            // Counted after the preparing code was entered, so that only messages caused by the
            // case itself are measured.
            const int antes = int(dlg.shown.size());
            // Replaces the preparing code; for an empty case digita presses Delete. The credit
            // case "" thus goes from 3103 to an empty field and must clear the description without
            // a message.
            digita(campo, c.codigo);
            sai(campo, e.DBEdit_Descricao);
            const QString quando = (c.credito ? "credito " : "debito ") + c.codigo;
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(int(dlg.shown.size()), antes) << quando.toStdString();
                EXPECT_EQ(texto->text(), c.descricao) << quando.toStdString();
                EXPECT_EQ(e.focusWidget(), e.DBEdit_Descricao) << quando.toStdString();
            } else {
                // Fatal on a wrong count, because the next lines read the last entry as this
                // case's message.
                ASSERT_EQ(int(dlg.shown.size()), antes + 1) << quando.toStdString();
                EXPECT_EQ(dlg.shown.back().text, c.mensagem);
                EXPECT_EQ(dlg.shown.back().msgKind, MsgKind::Information);
                // The exit had moved the focus to the description; a refused code brings it back
                // to the field.
                EXPECT_EQ(e.focusWidget(), campo) << "the focus goes back: " << quando.toStdString();
            }
        }
        dlg.buttonAnswers.push_back(mrNo);
        e.B_Sair->click();
    });
}

TEST_F(ExtratoTest, AMappingWithoutStatementTextIsNotSaved)
{
    noEditor([&](TF_Banco_Detalhe&, TF_Banco_Detalhe_Extrato_Bancario& e) {
        digita(e.DBEdit_Credito, QStringLiteral("3101"));
        sai(e.DBEdit_Credito, e.DBEdit_Debito);
        // The save is refused for the missing text. The editor stays open with the record still in
        // edit, so the same record can be completed and saved below.
        e.B_Grava->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(mensagens().last(), QStringLiteral("Campo descrição precisa ser preenchido."));
        EXPECT_EQ(e.focusWidget(), e.DBEdit_Descricao);
        EXPECT_TRUE(e.Q_Extrato.editing());
        // Both histories may stay empty.
        digita(e.DBEdit_Credito, QString());
        digita(e.DBEdit_Descricao, QStringLiteral("SEM HISTÓRICO"));
        e.B_Grava->click();
        EXPECT_FALSE(e.isVisible());
    });
    // string_agg joins every mapping of the bank, so a row left by the refused save would show as
    // a second entry. The "-" stands for null: emptying the credit field stores no code.
    EXPECT_EQ(le("SELECT string_agg(historico_correspondente || ':' || coalesce(codigo_historico_bancario::text, '-'), ',')"
                 " FROM korvo_fin.historico_conciliacao_extrato WHERE codigo_banco = 920"),
              QStringLiteral("SEM HISTÓRICO:-"));
}

TEST_F(ExtratoTest, EachSearchListsOnlyTheHistoriesOfItsType)
{
    noEditor([&](TF_Banco_Detalhe&, TF_Banco_Detalhe_Extrato_Bancario& e) {
        // Both searches run in the same editor, so the two picks end up in one record.
        for (bool credito : {true, false}) {
            QStringList codigos;
            onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                for (int r = 0; r < p.Query.RecordCount(); ++r)
                    codigos << p.Query.textAt(r, 1);
                // Column 1 holds the history code, both in the list gathered above and in this
                // search.
                ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(1).FieldName(), credito ? 3104 : 3112));
                p.B_OK->click();
            });
            (credito ? e.B_Credito : e.B_Debito)->click();
            // Sorted so that the check does not depend on the order of the search window; with
            // codes of four digits, text order is number order.
            codigos.sort();
            EXPECT_EQ(codigos, credito ? QStringList({"3101", "3102", "3103", "3104"}) : QStringList({"3111", "3112", "3113", "3114"}));
            EXPECT_EQ((credito ? e.DBText_Credito : e.DBText_Debito)->text(),
                      credito ? QStringLiteral("RENDIMENTO DE APLICAÇÃO") : QStringLiteral("TARIFA BANCÁRIA"));
        }
        // Needed for the save, which is refused without a statement text.
        digita(e.DBEdit_Descricao, QStringLiteral("APLICACAO"));
        e.B_Grava->click();
    });
    // Credit first, then debit: a mix-up of the two columns would read 3112,3104.
    EXPECT_EQ(le("SELECT codigo_historico_bancario || ',' || codigo_historico_bancario_deb"
                 " FROM korvo_fin.historico_conciliacao_extrato WHERE codigo_banco = 920"),
              QStringLiteral("3104,3112"));
}

} // namespace
} // namespace korvo::payables
