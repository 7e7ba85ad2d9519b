// The barcode layouts of a bank: one default per bank (in the window and in the database), the
// field rows with their order, description and column check, the deletion of a layout with its
// rows, and the copy of a layout to another bank.
#include "banco_fixture.h"
#include "forms/pesquisa.h"
#include "payables/cadastro_bancos/banco_regras.h"
#include "payables/cadastro_bancos/tipo_codbar.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/groupmodel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace korvo::payables {
namespace {

using test::digita;
using test::onModal;
using test::sai;

// Drives the layouts' tab through the real windows and reads the results back from the database.
// Each test works on a bank number of its own, so the counts and lists it compares hold no rows of
// another test.
class TipoCodBarTest : public test::BancoTest {
protected:
    // Runs fn in the bank editor of `banco`, on the layouts' tab.
    void noBanco(int banco, std::function<void(TF_Banco_Detalhe&)> fn)
    {
        // The order matters: the handler is registered before the click, because the click opens
        // the editor modally and comes back after it has closed.
        TF_Banco w;
        // Set once the editor has been shown. Without the check on it at the end, an editor that
        // never opened would skip every expectation inside fn and the test would still pass.
        bool visto = false;
        onModal<TF_Banco_Detalhe>(
            [&](TF_Banco_Detalhe& d) {
                d.PageControl1->setCurrentWidget(d.TabSheet_TipoCodBar);
                fn(d);
                // fn may already have closed the editor. If it is still open it is left here, or
                // the modal click that opened it would not return.
                if (d.isVisible())
                    d.B_Sair->click();
            },
            &visto);
        posiciona(w, banco);
        w.B_Altera->click();
        EXPECT_TRUE(visto);
    }
    static void seleciona(TF_Banco_Detalhe& d, int id)
    {
        // A fatal assertion ends just the function it stands in. The caller goes on after a failed
        // Locate, with whatever row is current, so the id in the message is what tells which
        // selection went wrong.
        ASSERT_TRUE(d.Q_TipoCodBar.Locate(QStringLiteral("ID_TIPO_CODBAR"), id)) << id;
    }
};

TEST_F(TipoCodBarTest, ABankHasOneDefaultLayoutAndItMayMove)
{
    novoBanco(930, QStringLiteral("BANCO 930"));
    // A starts as the bank's default and B does not, so the first state reads "A1,B0".
    const int a = novoTipo(930, QStringLiteral("A"), 1);
    const int b = novoTipo(930, QStringLiteral("B"), 0);
    // Joins each description with its flag in id order, as in "A1,B0". It reads the table and not
    // the grid, so a mark that was refused but is still drawn in the window does not count.
    auto padroes = [&] {
        return le(QStringLiteral("SELECT string_agg(descricao || codigo_barra_padrao, ',' ORDER BY id_tipo_codbar)"
                                 " FROM korvo_fin.tipo_codbar WHERE codigo_banco = 930"));
    };
    // Marks or unmarks the default of a layout and saves; whether the editor closed.
    auto marca = [&](TF_Banco_Detalhe& d, int id, bool padrao) {
        // The button edits the current row, so the layout has to be selected before it is clicked.
        seleciona(d, id);
        bool fechou = false;
        onModal<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            // A click toggles the box, so it is clicked when its state differs from the wanted
            // one. With A already marked and padrao true there is no click, and the save runs with
            // the flag unchanged.
            if (t.DBCheckBox_Padrao->isChecked() != padrao)
                t.DBCheckBox_Padrao->click();
            t.B_Grava->click();
            fechou = !t.isVisible();
            if (!fechou) {
                // After a refused save the edit is still pending and leaving asks about it. The
                // answer is queued before the click, since the question comes up inside it.
                dlg.buttonAnswers.push_back(mrNo);
                t.B_Sair->click();
            }
        });
        d.B_ModificaCodBar->click();
        return fechou;
    };
    noBanco(930, [&](TF_Banco_Detalhe& d) {
        // The default is drawn in blue.
        const QColor azul = d.GridModel_TipoCodBar->data(d.GridModel_TipoCodBar->index(0, 1), Qt::ForegroundRole).value<QColor>();
        EXPECT_EQ(azul, QColor(Qt::blue));
        // An invalid colour leaves the row to the view's own text colour; B, in row 1, is not the
        // default.
        EXPECT_FALSE(d.GridModel_TipoCodBar->data(d.GridModel_TipoCodBar->index(1, 1), Qt::ForegroundRole).isValid());
        EXPECT_EQ(d.Label_Padrao->text(), QStringLiteral("Código de Barra Padrão"));

        EXPECT_FALSE(marca(d, b, true)) << "a second default";
        // The warnings are counted here so that the last expectation of this block can show that
        // the three later saves added none.
        const int avisos = int(mensagens().count(QString::fromUtf8(kPadraoJaExiste)));
        EXPECT_EQ(avisos, 1);
        EXPECT_EQ(padroes(), QStringLiteral("A1,B0"));
        // The check for another default must leave out the row being saved, or A would collide
        // with itself.
        EXPECT_TRUE(marca(d, a, true)) << "the default saved again";
        // Moving the default takes two saves: after this one the bank has none ("A0,B0"), and then
        // B can be marked.
        EXPECT_TRUE(marca(d, a, false));
        EXPECT_TRUE(marca(d, b, true)) << "moved after unmarking";
        EXPECT_EQ(mensagens().count(QString::fromUtf8(kPadraoJaExiste)), avisos);
    });
    EXPECT_EQ(padroes(), QStringLiteral("A0,B1"));
}

TEST_F(TipoCodBarTest, TheDatabaseKeepsOneDefaultWhenTwoUsersMarkOneAtOnce)
{
    novoBanco(931, QStringLiteral("BANCO 931"));
    // Two connections of their own give two independent transactions, as two users would have.
    // Neither goes through the window's check, so the database alone decides.
    PGconn* a = test::connect(test::bancosDemo());
    PGconn* b = test::connect(test::bancosDemo());
    // The transaction stays open after the insert, so the row of A is not yet visible to others
    // but already holds its place in the unique index.
    test::exec(a, QStringLiteral("BEGIN; INSERT INTO korvo_fin.tipo_codbar (codigo_banco, descricao, codigo_barra_padrao) VALUES (931, 'A', 1)"));
    // The second one waits on the first one's row and fails when it commits.
    ASSERT_TRUE(PQsendQuery(b, "INSERT INTO korvo_fin.tipo_codbar (codigo_banco, descricao, codigo_barra_padrao) VALUES (931, 'B', 1)"));
    // PQsendQuery returned without waiting for the result. A blocking call would hang here,
    // because this same thread has to send the COMMIT that B waits on. If the COMMIT gets there
    // first, B's insert meets a committed row and fails with the same code.
    test::exec(a, QStringLiteral("COMMIT"));
    PGresult* r = PQgetResult(b);
    EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    // 23505 is PostgreSQL's unique_violation, so the refusal comes from a unique constraint or
    // index and not from some other error.
    EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_SQLSTATE), "23505");
    PQclear(r);
    // libpq wants the results read until a null one before the command counts as finished.
    while ((r = PQgetResult(b)))
        PQclear(r);
    PQfinish(a);
    PQfinish(b);
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.tipo_codbar WHERE codigo_banco = 931 AND codigo_barra_padrao = 1"),
              QStringLiteral("1"));

    // In the window: another user's default saved between the check and this save.
    const int c = novoTipo(931, QStringLiteral("C"), 0);
    // No layout is the default now, so the window's own check will find nothing against marking C.
    sql(QStringLiteral("UPDATE korvo_fin.tipo_codbar SET codigo_barra_padrao = 0 WHERE codigo_banco = 931"));
    noBanco(931, [&](TF_Banco_Detalhe& d) {
        seleciona(d, c);
        onModal<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            // The window's handler is kept and wrapped. The check runs first and finds no default,
            // then the other connection marks A, and then the post of C reaches the database with
            // A already marked. This puts the other user's save exactly in the gap between check
            // and write.
            db::DataSet::Handler verifica = t.Q_TipoCodBar.BeforePost;
            t.Q_TipoCodBar.BeforePost = [&, verifica](db::DataSet& q) {
                verifica(q);
                test::exec(outra, QStringLiteral("UPDATE korvo_fin.tipo_codbar SET codigo_barra_padrao = 1"
                                                 " WHERE codigo_banco = 931 AND descricao = 'A'"));
            };
            t.DBCheckBox_Padrao->click();
            t.B_Grava->click();
            // Put back before the window is left, so that a further post would not run the other
            // user's update again.
            t.Q_TipoCodBar.BeforePost = verifica;
            // The refusal by the database must look like the one by the check: the window stays
            // open with the same warning, and nothing lands in the list of errors.
            EXPECT_TRUE(t.isVisible());
            EXPECT_EQ(mensagens().last(), QString::fromUtf8(kPadraoJaExiste));
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
            dlg.buttonAnswers.push_back(mrNo);
            t.B_Sair->click();
        });
        d.B_ModificaCodBar->click();
    });
    // A alone holds the default: the other user's mark stands and the one on C was not written.
    EXPECT_EQ(le("SELECT string_agg(descricao, ',') FROM korvo_fin.tipo_codbar WHERE codigo_banco = 931 AND codigo_barra_padrao = 1"),
              QStringLiteral("A"));
}

TEST_F(TipoCodBarTest, FieldRowsAreOrderedNamedAndCheckedAgainstTheModality)
{
    novoBanco(932, QStringLiteral("BANCO 932"));
    noBanco(932, [&](TF_Banco_Detalhe& d) {
        onModal<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            // The layout is typed but not saved yet. Its field rows refer to it by ID_TIPO_CODBAR,
            // so adding the first row has to save the layout before.
            digita(t.DBEdit_Descricao, QStringLiteral("NOVO LAYOUT"));
            // The first row: ORDEM 1, TIPO 0; a valid column names the row.
            onModal<TF_Config_Boleto>([&](TF_Config_Boleto& c) {
                EXPECT_EQ(c.windowTitle(), QStringLiteral("Detalhes Pagamento Eletrônico"));
                EXPECT_EQ(c.DBEdit_Ordem->text(), QStringLiteral("1"));
                EXPECT_TRUE(c.RadioGroup_Tipo->button(0)->isChecked());
                EXPECT_EQ(c.RadioGroup_Tipo->button(1)->text(), QStringLiteral("Linha Digitável"));
                EXPECT_EQ(c.focusWidget(), c.DBEdit_Campo);
                // Typed in lower case on purpose: the name is accepted whatever its case and is
                // kept as typed, as the stored text at the end shows.
                digita(c.DBEdit_Campo, QStringLiteral("nosso_numero"));
                // Leaving the field is what runs the column check and fills the description, so
                // the exit is simulated and not just the typing.
                sai(c.DBEdit_Campo, c.DBEdit_Posicao);
                EXPECT_EQ(c.DBEdit_Descricao->text(), QStringLiteral("nosso_numero"));
                digita(c.DBEdit_Posicao, QStringLiteral("26"));
                digita(c.DBEdit_Tamanho, QStringLiteral("11"));
                c.B_Grava->click();
            });
            t.B_Adiciona->click();
            EXPECT_EQ(le("SELECT descricao FROM korvo_fin.tipo_codbar WHERE codigo_banco = 932"), QStringLiteral("NOVO LAYOUT"))
                << "the layout is saved before its first row";
            // The second: ORDEM 2; a name that is no column, then a key of the row, are refused.
            onModal<TF_Config_Boleto>([&](TF_Config_Boleto& c) {
                EXPECT_EQ(c.DBEdit_Ordem->text(), QStringLiteral("2"));
                digita(c.DBEdit_Descricao, QStringLiteral("Carteira"));
                // One name that is no column and two keys that are columns of the table but may
                // not be used. The keys come in different case, so the exclusion cannot depend on
                // how they are typed.
                for (const QString& ruim : {QStringLiteral("NAO_EXISTE"), QStringLiteral("sequencial_titulo_pagar"),
                                            QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")}) {
                    // Counting the dialogs shows that one exit gives exactly one message.
                    const int antes = int(dlg.shown.size());
                    digita(c.DBEdit_Campo, ruim);
                    sai(c.DBEdit_Campo, c.DBEdit_Posicao);
                    ASSERT_EQ(int(dlg.shown.size()), antes + 1) << ruim.toStdString();
                    EXPECT_EQ(dlg.shown.back().text, QString::fromUtf8(kNomeCampoInvalido));
                    EXPECT_EQ(dlg.shown.back().msgKind, MsgKind::Error);
                    EXPECT_EQ(c.focusWidget(), c.DBEdit_Posicao) << "the focus may leave";
                    // The check on leaving the field just warns, so the save has to repeat it;
                    // that is what keeps the wrong name out of the table.
                    c.B_Grava->click();
                    EXPECT_TRUE(c.isVisible()) << ruim.toStdString();
                    EXPECT_EQ(dlg.shown.back().text, QString::fromUtf8(kNomeCampoInvalido));
                }
                // The first row had no description typed and took the column name. This one has
                // "Carteira" from before, and the column name must not replace it.
                digita(c.DBEdit_Campo, QStringLiteral("CARTEIRA"));
                sai(c.DBEdit_Campo, c.DBEdit_Posicao);
                EXPECT_EQ(c.DBEdit_Descricao->text(), QStringLiteral("Carteira")) << "a description of its own stays";
                c.B_Grava->click();
                EXPECT_FALSE(c.isVisible());
            });
            t.B_Adiciona->click();
            // Rows are grouped by TIPO. Both have TIPO 0, so two rows give a single group.
            EXPECT_EQ(t.GridModel_Config->groupCount(), 1);
            EXPECT_EQ(t.GridModel_Config->groupText(0), QStringLiteral("Tipo: Código Barra"));
            t.B_Grava->click();
        });
        d.B_AdicionaCodBar->click();
    });
    // In SQL a null would turn the whole joined text of a row into null, and string_agg would drop
    // that row. The coalesce shows a missing bank as "-": rows added by hand carry no
    // CODIGO_BANCO.
    EXPECT_EQ(le("SELECT string_agg(c.ordem || ':' || c.tipo || ':' || c.nome_campo || ':' || c.descricao || ':'"
                 " || coalesce(c.codigo_banco::text, '-'), ',' ORDER BY c.ordem)"
                 " FROM korvo_fin.config_boleto c JOIN korvo_fin.tipo_codbar t USING (id_tipo_codbar)"
                 " WHERE t.codigo_banco = 932"),
              QStringLiteral("1:0:nosso_numero:nosso_numero:-,2:0:CARTEIRA:Carteira:-"));
}

TEST_F(TipoCodBarTest, TheColumnCheckReadsTheRealModalityTable)
{
    // Names in upper, lower and mixed case are found. An empty name, an unknown one and the two
    // keys are refused. The last text has quotes in it and must be compared as one plain name,
    // which matches no column.
    const std::pair<const char*, bool> casos[] = {
        {"NOSSO_NUMERO", true},
        {"codigo_barra_boleto", true},
        {"Chave_Pix", true},
        {"NOSSO_NUMERO_X", false},
        {"", false},
        {"ID_TITULO_PAGAR_MODALIDADE", false},
        {"SEQUENCIAL_TITULO_PAGAR", false},
        {"nome_campo' OR 'a' = 'a", false},
    };
    for (const auto& [nome, valido] : casos)
        EXPECT_EQ(CampoDaModalidade(QString::fromUtf8(nome)), valido) << nome;
    // The search offers the same columns.
    noBanco(237, [&](TF_Banco_Detalhe& d) {
        // Layout 3101 of bank 237 and its row 3104 are there before the test starts; nothing here
        // creates them.
        seleciona(d, 3101);
        onModal<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            EXPECT_EQ(t.GridModel_Config->groupCount(), 1);
            ASSERT_TRUE(t.Q_ConfigBoleto.Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), 3104));
            onModal<TF_Config_Boleto>([&](TF_Config_Boleto& c) {
                // Declared outside the search's handler, because the names are compared after the
                // search has closed and its query is gone.
                QStringList oferecidos;
                onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                    for (int r = 0; r < p.Query.RecordCount(); ++r)
                        oferecidos << p.Query.textAt(r, 0);
                    EXPECT_FALSE(p.Panel1->isVisible()) << "no word search";
                    // The field name is taken from the query itself, so the test does not depend
                    // on what the search calls its first column.
                    ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(0).FieldName(), QStringLiteral("CAMPO_LIVRE")));
                    p.B_OK->click();
                });
                c.B_Campo->click();
                EXPECT_TRUE(oferecidos.contains(QStringLiteral("NOSSO_NUMERO")));
                EXPECT_FALSE(oferecidos.contains(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
                EXPECT_FALSE(oferecidos.contains(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")));
                // Search and check must agree: a name that the list offers and the check refuses
                // could be picked but not saved.
                for (const QString& o : oferecidos)
                    EXPECT_TRUE(CampoDaModalidade(o)) << o.toStdString();
                EXPECT_EQ(c.DBEdit_Campo->text(), QStringLiteral("CAMPO_LIVRE"));
                // Picking a column follows the same rule as typing one: the description the row
                // already has is kept.
                EXPECT_EQ(c.DBEdit_Descricao->text(), QStringLiteral("Carteira")) << "not a new row";
                // The picked column is dropped on the way out. The query at the end still finds
                // CARTEIRA in row 3104.
                dlg.buttonAnswers.push_back(mrNo);
                c.B_Sair->click();
            });
            t.B_Modifica->click();
            // Closing the row's window must not move the list to another row, even though the edit
            // was abandoned.
            EXPECT_EQ(t.Q_ConfigBoleto.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).AsInteger(), 3104)
                << "the row stays current";
            t.B_Sair->click();
        });
        d.B_ModificaCodBar->click();
    });
    EXPECT_EQ(le("SELECT nome_campo FROM korvo_fin.config_boleto WHERE sequencial_config_boleto = 3104"), QStringLiteral("CARTEIRA"));
}

TEST_F(TipoCodBarTest, DeletingALayoutAsksFirstThenRemovesItsRowsAndItTogether)
{
    novoBanco(933, QStringLiteral("BANCO 933"));
    // Each text is the order and the column of a field row, so the layout starts with two rows.
    const int id = novoTipo(933, QStringLiteral("COM CAMPOS"), 0, {"1:CARTEIRA", "2:NOSSO_NUMERO"});
    const QString perguntaCampos =
        QStringLiteral("Existem registros de campos para esse tipo de CodBar.\nDeseja excluir eles para poder continuar?");
    // Layouts and rows left, as "layouts,rows": "1,2" means nothing was deleted and "0,0" that
    // both went.
    auto restantes = [&] {
        return le(QStringLiteral("SELECT (SELECT count(*) FROM korvo_fin.tipo_codbar WHERE id_tipo_codbar = %1) || ','"
                                 " || (SELECT count(*) FROM korvo_fin.config_boleto WHERE id_tipo_codbar = %1)")
                      .arg(id));
    };
    // The answers given, the questions they should bring up, and what should be left in the two
    // tables.
    struct Caso {
        std::vector<int> respostas;
        QStringList perguntas;
        QString depois;
    };
    // The cases share one layout, so the one that deletes has to come last. In the second, yes to
    // the rows and no to the record must still leave "1,2": the first yes alone deletes nothing.
    const Caso casos[] = {
        {{mrNo}, {perguntaCampos}, "1,2"},
        {{mrYes, mrNo}, {perguntaCampos, "Deseja excluir registro?"}, "1,2"},
        {{mrYes, mrYes}, {perguntaCampos, "Deseja excluir registro?"}, "0,0"},
    };
    noBanco(933, [&](TF_Banco_Detalhe& d) {
        for (const Caso& c : casos) {
            seleciona(d, id);
            // The dialogs pile up over the whole test. This position marks where the ones of the
            // current case begin.
            const int antes = int(dlg.shown.size());
            // All answers of the case are queued at once and are used in the order of the
            // questions.
            dlg.buttonAnswers.insert(dlg.buttonAnswers.end(), c.respostas.begin(), c.respostas.end());
            d.B_ExcluiCodBar->click();
            QStringList perguntas;
            for (size_t i = size_t(antes); i < dlg.shown.size(); ++i)
                perguntas << dlg.shown[i].text;
            EXPECT_EQ(perguntas, c.perguntas);
            EXPECT_EQ(restantes(), c.depois);
            // The bank itself stays in edit, whether or not the layout was deleted, so the user
            // can go on changing it and save later.
            EXPECT_EQ(d.Q_Banco.State(), db::DataSetState::Edit);
        }
        // With the list empty, deleting and copying each end in a message of their own, with no
        // question to answer.
        EXPECT_TRUE(d.Q_TipoCodBar.IsEmpty());
        d.B_ExcluiCodBar->click();
        EXPECT_EQ(mensagens().last(), QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
        d.B_CopiaCodBar->click();
        EXPECT_EQ(mensagens().last(), QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
    });
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(TipoCodBarTest, ALayoutIsCopiedWholeToAnotherBankOrNotAtAll)
{
    novoBanco(934, QStringLiteral("BANCO 934"));
    novoBanco(935, QStringLiteral("BANCO 935"));
    // The origin is its bank's default, so a copy that took the flag along would be noticed.
    const int origem = novoTipo(934, QStringLiteral("ORIGEM"), 1, {"1:CARTEIRA", "2:NOSSO_NUMERO", "3:CAMPO_LIVRE"});
    // Used for the origin before and after and for the copy, with the layout's id as %1. The bank
    // is the last part of each row.
    const QString linhasOrigem = QStringLiteral(
        "SELECT string_agg(ordem || ':' || nome_campo || ':' || descricao || ':' || posicao || ':' || tamanho || ':' || tipo"
        " || ':' || coalesce(codigo_banco::text, '-'), ',' ORDER BY ordem) FROM korvo_fin.config_boleto WHERE id_tipo_codbar = %1");
    const QString antes = le(linhasOrigem.arg(origem));
    const QString copias = QStringLiteral("SELECT count(*) FROM korvo_fin.tipo_codbar WHERE codigo_banco = 935");

    // Copies through the bank editor's "&Copia", typing the destination; fn acts after OK.
    auto copia = [&](const QString& destino, std::function<void(TF_Copia_Config_Boleto&)> depois) {
        noBanco(934, [&](TF_Banco_Detalhe& d) {
            seleciona(d, origem);
            onModal<TF_Copia_Config_Boleto>([&](TF_Copia_Config_Boleto& c) {
                EXPECT_EQ(c.windowTitle(), QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
                EXPECT_EQ(c.Label_BancoOrigem->text(), QStringLiteral("934 - BANCO 934"));
                EXPECT_EQ(c.Label_TipoCodBar->text(), QString::number(origem) + QStringLiteral(" - ORIGEM"));
                digita(c.Edit_BancoDestino, destino);
                // Clicking a button from code does not move the focus in Qt, so the field is left
                // explicitly, as it would be by a user going to OK.
                c.Edit_BancoDestino->clearFocus();
                c.B_OK->click();
                depois(c);
            });
            d.B_CopiaCodBar->click();
            // Copying must not move the list, whether it succeeded, failed or was cancelled.
            EXPECT_EQ(d.Q_TipoCodBar.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), origem) << "the origin stays current";
        });
    };

    // A bank that does not exist: the warning, the dialog stays on its field, nothing written.
    copia(QStringLiteral("939"), [&](TF_Copia_Config_Boleto& c) {
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(mensagens().last(), MensagemBancoDestinoInvalido(QStringLiteral("939")));
        EXPECT_EQ(c.focusWidget(), c.Edit_BancoDestino);
        EXPECT_TRUE(c.Label_NomeBancoDestino->text().isEmpty());
        // The dialog is still open after the warning, and the button that opened it returns once
        // it is closed.
        c.B_Cancela->click();
    });
    EXPECT_EQ(le(copias), QStringLiteral("0"));

    // A failure part-way: the layout and the rows before it are rolled back.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION pg_temp.falha_copia() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN IF NEW.codigo_banco = 935 AND NEW.ordem = 3 THEN RAISE EXCEPTION 'falha no terceiro campo'; END IF;"
                       " RETURN NEW; END $$;"
                       "CREATE TRIGGER falha_copia BEFORE INSERT ON korvo_fin.config_boleto"
                       " FOR EACH ROW EXECUTE FUNCTION pg_temp.falha_copia();"));
    copia(QStringLiteral("935"), [&](TF_Copia_Config_Boleto& c) {
        EXPECT_FALSE(c.isVisible());
        EXPECT_TRUE(mensagens().last().startsWith(QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n")));
        EXPECT_TRUE(mensagens().last().contains(QStringLiteral("falha no terceiro campo"))) << mensagens().last().toStdString();
    });
    // The third row fails after the layout and two rows went in. Without one transaction around
    // them all, this count would be 1 and the next one 2.
    EXPECT_EQ(le(copias), QStringLiteral("0"));
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.config_boleto WHERE codigo_banco = 935"), QStringLiteral("0"));
    // Left in place, the trigger would stop the next copy at the same third row.
    superuser(QStringLiteral("DROP TRIGGER falha_copia ON korvo_fin.config_boleto"));

    // The copy: a layout of the other bank, not its default, with the three rows carrying it.
    copia(QStringLiteral("935"), [&](TF_Copia_Config_Boleto& c) {
        EXPECT_FALSE(c.isVisible());
        EXPECT_EQ(c.Label_NomeBancoDestino->text(), QStringLiteral("BANCO 935"));
    });
    // The description is copied but the default flag is not, so the destination bank's own choice
    // of default is untouched.
    EXPECT_EQ(le("SELECT descricao || ':' || codigo_barra_padrao FROM korvo_fin.tipo_codbar WHERE codigo_banco = 935"),
              QStringLiteral("ORIGEM:0"));
    // The failed attempts left nothing, so bank 935 has a single layout and this gives a single
    // id.
    const QString novo = le(QStringLiteral("SELECT id_tipo_codbar FROM korvo_fin.tipo_codbar WHERE codigo_banco = 935"));
    QString esperado = antes;
    // The copied rows may differ from the origin's in the bank alone: a row ending in ":934" has
    // to end in ":935", with order, column, position, size and type the same.
    esperado.replace(QStringLiteral(":934"), QStringLiteral(":935"));
    EXPECT_EQ(le(linhasOrigem.arg(novo)), esperado);
    EXPECT_EQ(le(linhasOrigem.arg(origem)), antes) << "the origin is unchanged";
    EXPECT_EQ(le(QStringLiteral("SELECT codigo_barra_padrao FROM korvo_fin.tipo_codbar WHERE id_tipo_codbar = %1").arg(origem)),
              QStringLiteral("1"));
    // Neither the rolled back copy nor the completed one may leave a transaction open, since later
    // statements on this connection would then run inside it.
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
}

TEST_F(TipoCodBarTest, ACopyWhoseOriginIsGoneSaysSoAndWritesNothing)
{
    novoBanco(936, QStringLiteral("BANCO 936"));
    TF_Copia_Config_Boleto c;
    // The origin is set by hand, without the bank editor, to give the dialog an id with no layout
    // behind it, as when the layout was deleted in the meantime.
    c.codigoBancoOrigem = 936;
    c.idTipoCodBarOrigem = 99999;
    onModal<TF_Copia_Config_Boleto>([&](TF_Copia_Config_Boleto& d) {
        // The destination is an existing bank, so the refusal can come from nothing but the
        // origin.
        digita(d.Edit_BancoDestino, QStringLiteral("936"));
        d.B_OK->click();
    });
    // A result other than mrOk tells the caller that nothing was copied.
    EXPECT_NE(c.ShowModal(), mrOk);
    EXPECT_EQ(mensagens().last(), QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.tipo_codbar WHERE codigo_banco = 936"), QStringLiteral("0"));
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
}

} // namespace
} // namespace korvo::payables
