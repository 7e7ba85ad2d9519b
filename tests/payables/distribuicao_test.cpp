// The "Distribuição Financeira" tab of the title editor on the demo database: totals, the three
// buttons under the user's rights, the checks every saved line passes in both charts of accounts,
// the entry-invoice lock, the regeneration from the invoice, the match with the title's value and
// the distribution tables.
#include "distribuicao_fixture.h"

#include "forms/detailgrid_exit.h"
#include "payables/comum/controles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>

namespace korvo::payables {
namespace {

using test::descarta;
using test::distribuicao;
using test::DistribuicaoTest;
using test::Editor;
using test::onModal;

using Detalhe = TF_Titulo_Pagar_Detalhe;
using Custo = TF_Titulo_Pagar_Detalhe_Custo;

// The amount goes in as a plain number: 1,500.00 missing reads "1500" here, while the labels on
// the tab show "1.500,00".
const QString kFaltam = QStringLiteral("Atenção! Faltam %1 a serem distribuídos na apuração dos custos!!!");

// The stored lines of a title as "commitment/object/value", in key order.
QString linhasGravadas(const test::TesteNoBanco& t, int chave)
{
    // A null cost object is written as "-", and a title without lines gives an empty string
    // instead of null. A line reads like "3102/3010/1500.00", with a space between lines, so one
    // string comparison covers number, order and content.
    return t.le(QStringLiteral("SELECT coalesce(string_agg(codigo_empenho || '/' || coalesce(codigo_objeto_custo::text, '-') || '/' || valor,"
                               " ' ' ORDER BY id_custo_titulo_pagar), '') FROM korvo_fin.custo_titulo_pagar"
                               " WHERE sequencial_titulo_pagar = %1")
                    .arg(chave));
}

// Follows a title from no lines to one line and back: the new line is proposed with the whole
// value, storing it brings the remainder to zero, and deleting it brings the warning about the
// full amount.
TEST_F(DistribuicaoTest, TituloSemLinhasPropoeOValorInteiro)
{
    // The empty list leaves title 3911 without lines, so nothing has been distributed of its
    // 1,500.00.
    tituloComLinhas(3001, 3911, {});
    Editor e;
    e.altera(3911, [&](Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        // The totals query is open but has no row. The amount still to distribute then falls back
        // to the title's value, and the distributed amount stays blank instead of showing "0,00".
        EXPECT_TRUE(a.Q_Total_Custo.Active());
        EXPECT_TRUE(a.Q_Total_Custo.IsEmpty()) << "no totals row, not a row of zeros";
        EXPECT_EQ(a.Label_ADistribuir->text(), QStringLiteral("1.500,00"));
        EXPECT_EQ(a.Label_Distribuido->text(), QString());

        // The new record is already in insert state when the dialog appears, with its own key, the
        // title's key and the remaining value filled in. The handler supplies only commitment,
        // cost object and history before saving.
        onModal<Custo>([&](Custo& c) {
            db::DataSet& l = a.Q_Custo_Titulo_Pagar;
            EXPECT_EQ(l.State(), db::DataSetState::Insert);
            EXPECT_DOUBLE_EQ(l.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1500.00);
            EXPECT_EQ(l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), 3911);
            EXPECT_FALSE(l.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).IsNull());
            EXPECT_EQ(c.Label_ADistribuir->text(), QStringLiteral("1.500,00"));
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Distribuição Financeira"));
            l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(3102);
            l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(3010);
            l.FieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(301);
            c.B_Grava->click();
        });
        a.b_adiciona->click();
        EXPECT_EQ(linhasGravadas(*this, 3911), QStringLiteral("3102/3010/1500.00"));
        // The user enters history code 301, but the table stores the key of that history, 3001.
        EXPECT_EQ(le(QStringLiteral("SELECT id_historico FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3911")),
                  QStringLiteral("3001"));
        EXPECT_EQ(a.Label_Distribuido->text(), QStringLiteral("1.500,00"));
        EXPECT_EQ(a.Label_ADistribuir->text(), QStringLiteral("0,00"));
        EXPECT_TRUE(d.Q_TituloPagar().editing()) << "the title goes back into edit";

        // Deleting the last line: no totals row any more, so the warning names the title's value.
        a.b_exclui->click();
        EXPECT_EQ(linhasGravadas(*this, 3911), QString());
        // With no line left the missing amount is the title's whole value, 1500.
        EXPECT_EQ(mensagens().last(), kFaltam.arg(QStringLiteral("1500")));
        descarta(d);
    });
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('|').toStdString();
}

// Starts from a distribution above the title's value, where the remainder is negative, and then
// deletes down to a shortfall. The warning depends on what is missing after the click, not on
// whether a line was deleted.
TEST_F(DistribuicaoTest, ExcessoEFaltaAposExcluir)
{
    // 1,500.00 distributed as 900 + 800: 200.00 too much.
    tituloComLinhas(3001, 3912, {{3101, 3010, 900.00}, {3102, 3020, 800.00}});
    Editor e;
    e.altera(3912, [&](Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        EXPECT_EQ(a.Label_ADistribuir->text(), QStringLiteral("-200,00"));
        // A new line is proposed with the remainder even when it is negative: 1500 - (900 + 800) =
        // -200, which would bring the total back to the title's value. Leaving through B_Sair
        // drops the line, so the stored ones stay as they were.
        onModal<Custo>([&](Custo& c) {
            EXPECT_DOUBLE_EQ(a.Q_Custo_Titulo_Pagar.FieldByName(QStringLiteral("VALOR")).AsFloat(), -200.00);
            c.B_Sair->click();
        });
        a.b_adiciona->click();
        EXPECT_EQ(linhasGravadas(*this, 3912), QStringLiteral("3101/3010/900.00 3102/3020/800.00"));

        // No to the question: nothing deleted, the totals read again, no warning while over.
        dlg.respostas[QStringLiteral("Deseja excluir registro?")] = mrNo;
        // The question itself counts as one message, so exactly one more means that no shortage
        // warning followed it.
        const int antes = int(mensagens().size());
        a.b_exclui->click();
        EXPECT_EQ(mensagens().size(), antes + 1) << mensagens().join('|').toStdString();
        // Yes: 800.00 gone, 600.00 missing.
        dlg.respostas[QStringLiteral("Deseja excluir registro?")] = mrYes;
        // The deletion acts on the current record. Moving to the last one picks the 800.00 line,
        // which leaves 900.00 distributed and 1500 - 900 = 600 missing.
        a.Q_Custo_Titulo_Pagar.Last();
        a.b_exclui->click();
        EXPECT_EQ(linhasGravadas(*this, 3912), QStringLiteral("3101/3010/900.00"));
        EXPECT_EQ(mensagens().last(), kFaltam.arg(QStringLiteral("600")));
        // Even after a No the warning comes while something is missing.
        dlg.respostas[QStringLiteral("Deseja excluir registro?")] = mrNo;
        a.b_exclui->click();
        EXPECT_EQ(mensagens().last(), kFaltam.arg(QStringLiteral("600")));
        descarta(d);
    });
}

// Sets up the employee, the title and the approval setting for each case, then asks the permission
// check directly for both adding and deleting. Nothing is changed in the distribution itself.
TEST_F(DistribuicaoTest, DireitosDoUsuario)
{
    // The two SET texts are pasted into UPDATE statements, so each may assign several columns, as
    // the forecast case does. The value of recusa selects the message expected, or none.
    struct Caso {
        const char* nome;
        const char* funcionario;   // SET of the user's employee row
        const char* titulo;        // SET of the title
        int aprovacao;
        int recusa;                // 0 allowed, 1 no right, 2 approved titles
    };
    // The two rights treat null differently: a null permite_excluir_distrib_fin refuses, while a
    // null alterar_distribuicao lets the action through. Status 'A' or 'V' refuses only when
    // approval is switched on, the title is not of origin 'P' and alterar_distribuicao is 0. The
    // third case renames the employee's user, so that no employee row belongs to the connected
    // user.
    const Caso casos[] = {
        {"permissão 0", "permite_excluir_distrib_fin = 0", "origem = 'D'", 1, 1},
        {"permissão nula", "permite_excluir_distrib_fin = NULL", "origem = 'D'", 1, 1},
        {"sem funcionário", "username = 'OUTRO_USUARIO'", "origem = 'D'", 1, 1},
        {"aprovado sem ALTERAR_DISTRIBUICAO", "alterar_distribuicao = 0", "situacao_aprovacao = 'A'", 1, 2},
        {"vistado sem ALTERAR_DISTRIBUICAO", "alterar_distribuicao = 0", "situacao_aprovacao = 'V'", 1, 2},
        {"aprovado, alterar nulo", "alterar_distribuicao = NULL", "situacao_aprovacao = 'A'", 1, 0},
        {"aprovado, previsão", "alterar_distribuicao = 0", "situacao_aprovacao = 'A', origem = 'P'", 1, 0},
        {"aprovação desligada", "alterar_distribuicao = 0", "situacao_aprovacao = 'A'", 0, 0},
        {"pendente", "alterar_distribuicao = 0", "situacao_aprovacao = 'N'", 1, 0},
    };
    for (const Caso& c : casos) {
        // Every case copies to the same key 3913 under other settings, so it gets its own SetUp
        // and TearDown in addition to the pair that googletest runs around the whole test.
        SetUp();
        copia(3001, 3913);
        // The call of arg with two strings fills %1 and %2 in one pass; the next call fills the
        // lowest marker left, %3, with the approval setting.
        sql(QStringLiteral("UPDATE korvo_rh.funcionario SET %1 WHERE codigo_funcionario = 3001;"
                           "UPDATE korvo_fin.titulo_pagar SET %2 WHERE sequencial_titulo_pagar = 3913;"
                           "UPDATE korvo.config_korvo SET aprovacao_pagamento = %3;")
                .arg(QString::fromLatin1(c.funcionario), QString::fromLatin1(c.titulo))
                .arg(c.aprovacao));
        Editor e;
        e.browse.abre(3913);
        AbaDistribuicao& a = distribuicao(e.detalhe);
        for (AcaoDistribuicao acao : {AcaoDistribuicao::Adicionar, AcaoDistribuicao::Excluir}) {
            // Cleared for each action, because the comparisons below expect the complete list of
            // messages and would also count those of the previous action.
            dlg.shown.clear();
            EXPECT_EQ(a.VerificaPermissaoDistribuicao(acao), c.recusa == 0) << c.nome;
            // The message carries the verb of the action, such as "adicionar", so the expected
            // text is built for each one.
            const QString palavra = palavraAcao(acao);
            if (c.recusa == 1)
                EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira !")
                                                       .arg(palavra)})
                    << c.nome;
            else if (c.recusa == 2)
                EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira "
                                                                  "de Títulos Aprovados ou Vistados !")
                                                       .arg(palavra)})
                    << c.nome;
            else
                EXPECT_TRUE(mensagens().isEmpty()) << c.nome;
        }
        TearDown();
    }
}

// One line of title 3914 through the save checks, in either chart: the message it stops with, or
// empty when it was stored.
class CadeiaGravacao : public DistribuicaoTest {
public:
    // A default QVariant stands for a null field. A case that names only commitment and object
    // therefore stores 100.00 without a history.
    struct Linha {
        QVariant empenho, objeto;
        double valor = 100;
        QVariant historico;
    };
    // Posts one line as the dialog would and turns the outcome into text: empty when stored, the
    // first message when a check aborts, "<silent>" when it aborts without one. Exceptions other
    // than Abort pass through and fail the test.
    QString grava(Detalhe& d, int plano, const Linha& l)
    {
        AbaDistribuicao& a = distribuicao(d);
        // Editor and dialog each hold their own copy of the chart setting, so both are set. One
        // editor can then run cases of either chart without being reopened.
        d.plano_contas_unificado = plano;
        a.F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado = plano;
        // Closes the account lookup so that the result left by the previous case cannot decide
        // this one.
        a.F_Titulo_Pagar_Detalhe_Custo->Q_ContaContabil.Close();
        db::DataSet& c = a.Q_Custo_Titulo_Pagar;
        c.Append();
        c.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(l.empenho);
        c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(l.objeto);
        c.FieldByName(QStringLiteral("VALOR")).setValue(l.valor);
        c.FieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(l.historico);
        // Cleared before the account check as well, so a message given there counts as the answer
        // for this line.
        dlg.shown.clear();
        // As the commitment's exit in the dialog leaves the account lookup.
        if (plano == 1)
            a.F_Titulo_Pagar_Detalhe_Custo->verifica_conta_contabil(l.empenho);
        // The checks run in Post, so a refused line never reaches ApplyUpdates, which writes to
        // the database. CommitUpdates then clears the pending changes before the next case.
        try {
            c.Post();
            c.ApplyUpdates();
            c.CommitUpdates();
        } catch (const Abort&) {
            EXPECT_EQ(c.State(), db::DataSetState::Insert) << "a refused line stays in edit";
            // The refused record would otherwise stay in insert state and get in the way of the
            // next Append.
            c.Cancel();
            return mensagens().value(0, QStringLiteral("<silent>"));
        }
        return QString();
    }
};

// All cases run in one editor on the same title, so the stored lines pile up in the order of the
// table. The comparisons at the end depend on that order.
TEST_F(CadeiaGravacao, CadaPassoComSuaMensagem)
{
    copia(3001, 3914);
    // Prepares one obstacle for each refusal: 3104 becomes inactive, 3190 is linked to object 3010
    // so that its group is what refuses it, and object 3050 is given to employee 3001 but linked
    // to no commitment here. ON CONFLICT keeps the inserts from failing where the row already
    // exists.
    sql(QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3914;"
                       "UPDATE korvo_ger.empenho SET ativo = 0 WHERE codigo_empenho = 3104;"
                       "UPDATE korvo_ger.empenho SET tipo_empenho_financeiro = 1 WHERE codigo_empenho = 3190;"
                       "INSERT INTO korvo_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo, conta)"
                       " VALUES (3190, 1, 3010, 3190);"
                       "INSERT INTO korvo_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (3050, 'Sem vínculo', 1)"
                       " ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_ger.objeto_custo_funcionario VALUES (3050, 3001) ON CONFLICT DO NOTHING;"));
    struct Caso {
        const char* nome;
        int plano;
        Linha linha;
        const char* mensagem;   // empty: stored
    };
    const QVariant nulo;
    // The first six cases use the separate charts, the last three the unified one. Account 3101
    // refuses object 3020 but accepts 3030, while 3105 accepts the line and clears the object it
    // was given. An empty message marks the cases that must be stored.
    const Caso casos[] = {
        {"empenho sem vínculo ao usuário", 0, {9999, nulo}, "Empenho Inexistente ou não permitido para o usuário!"},
        {"objeto não permitido", 0, {3101, 3050},
         "Objeto Custo Inexistente ou não permitido para o usuário!"},
        {"empenho inativo para o objeto", 0, {3104, 3010},
         "Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {"grupo de receitas", 0, {3190, 3010},
         "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
        {"sem objeto, com a linha de objeto 0", 0, {3101, nulo}, ""},
        {"gravada", 0, {3102, 3020, 100, 302}, ""},
        {"unificado: conta com vários objetos, objeto fora dela", 1, {3101, 3020},
         "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no Plano de "
         "Contas Unificado, aba Objeto Custo!"},
        {"unificado: conta sem centro de custo limpa o objeto", 1, {3105, 3010}, ""},
        {"unificado: gravada", 1, {3101, 3030}, ""},
    };
    Editor e;
    e.altera(3914, [&](Detalhe& d) {
        for (const Caso& c : casos)
            EXPECT_EQ(grava(d, c.plano, c.linha), QString::fromUtf8(c.mensagem)) << c.nome;
        descarta(d);
    });
    // Only the four accepted cases left a line. The "-" after 3105 proves that object 3010 was
    // removed before storing, and was not merely ignored by the check.
    EXPECT_EQ(linhasGravadas(*this, 3914), QStringLiteral("3101/-/100.00 3102/3020/100.00 3105/-/100.00 3101/3030/100.00"));
    // Only one stored case gave a history: code 302, kept as key 3002. The other three lines hold
    // null.
    EXPECT_EQ(le(QStringLiteral("SELECT string_agg(coalesce(id_historico::text, '-'), ' ' ORDER BY id_custo_titulo_pagar)"
                                " FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3914")),
              QStringLiteral("- 3002 - -"));
}

// Account 3 gets an active commitment, a group, a linked object and a cost centre, so that being a
// parent account is what remains to refuse it.
TEST_F(CadeiaGravacao, UnificadoContaInvalidaParaOFinanceiro)
{
    copia(3001, 3914);
    // 3 is the parent account: it has children; an account of another company is not visible.
    sql(QStringLiteral("INSERT INTO korvo_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, codigo_grupo_empenho)"
                       " VALUES (3, 'Despesas', 1, 1, 3001) ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_fis.conta_contabil_objeto_custo VALUES (3000, 3010) ON CONFLICT DO NOTHING;"
                       "UPDATE korvo_fis.conta_contabil SET possui_centro_custo = 1 WHERE codigo_conta_contabil = 3000;"));
    Editor e;
    e.altera(3914, [&](Detalhe& d) {
        EXPECT_EQ(grava(d, 1, {3, 3010}),
                  QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
                                 "cadastro de Plano de Contas! "));
        descarta(d);
    });
}

// Stores the same valid line under different dates, parameters and releases, so that only the
// minimum term decides the outcome. Settling the title does not lift the minimum.
TEST_F(CadeiaGravacao, PrazoMinimo)
{
    // 3103 (rent) asks 10 days under company 1's parameters. The copy is issued 30 days ago unless a
    // case says otherwise; past or still to come, a short due date passes only where released.
    struct Caso {
        // The title text is a SET list, while ajuste holds a complete statement, or nothing. With
        // liberado a release row is added for the title.
        const char* nome;
        const char* titulo;
        const char* ajuste;
        bool liberado;
        const char* mensagem;
    };
    // With a minimum of 10, a term of 8 days is refused and one of 12 passes. Five days from today
    // is refused with the limit in force, 10 or 30, but passes once released. A minimum of 0
    // accepts a single day, and so does a settled title when no parameters exist at all.
    const Caso casos[] = {
        {"prazo curto para aluguel", "data_vencimento = data_emissao + interval '8 days'", "", false, "O prazo de vencimento deve ser maior que 10 dias!"},
        {"prazo suficiente", "data_vencimento = data_emissao + interval '12 days'", "", false, ""},
        // A due date still ahead is no release: only the release table releases a short term.
        {"prazo curto com vencimento futuro", "data_emissao = current_date, data_vencimento = current_date + 5", "", false,
         "O prazo de vencimento deve ser maior que 10 dias!"},
        {"prazo curto futuro com mínimo 30", "data_emissao = current_date, data_vencimento = current_date + 5",
         "UPDATE korvo_fin.parametros_empenho SET dias_minimo_vencimento = 30;", false, "O prazo de vencimento deve ser maior que 30 dias!"},
        {"liberado no futuro", "data_emissao = current_date, data_vencimento = current_date + 5", "", true, ""},
        {"título liquidado segue o mínimo do empenho", "data_vencimento = data_emissao + interval '8 days', data_baixa = current_date", "", false,
         "O prazo de vencimento deve ser maior que 10 dias!"},
        {"mínimo 0 do empenho", "data_vencimento = data_emissao + interval '1 days'",
         "UPDATE korvo_fin.parametros_empenho SET dias_minimo_vencimento = 0;", false, ""},
        {"liquidado sem mínimo do empenho", "data_vencimento = data_emissao + interval '1 days', data_baixa = current_date",
         "DELETE FROM korvo_fin.parametros_empenho;", false, ""},
        {"liberado", "data_vencimento = data_emissao + interval '8 days'", "", true, ""},
    };
    for (const Caso& c : casos) {
        SetUp();
        copia(3001, 3914);
        // The issue date is moved back in a statement of its own, because PostgreSQL evaluates a
        // SET list against the old row: "data_emissao + 8 days" must already see the new date. The
        // case's own SET comes next and may replace it. Releases of supplier 3001 are removed so
        // that only the row added below can release the title.
        sql(QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3914;"
                           "UPDATE korvo_fin.titulo_pagar SET data_emissao = current_date - 30 WHERE sequencial_titulo_pagar = 3914;"
                           "UPDATE korvo_fin.titulo_pagar SET %1 WHERE sequencial_titulo_pagar = 3914;"
                           "DELETE FROM korvo_fin.liberacao_vencimento WHERE codigo_fornecedor = 3001;")
                .arg(QString::fromLatin1(c.titulo))
            + QString::fromLatin1(c.ajuste));
        // The release copies number, supplier and due date from the title, so it can only be
        // inserted after the case has set those dates.
        if (c.liberado)
            sql(QStringLiteral("INSERT INTO korvo_fin.liberacao_vencimento (codigo_empresa, codigo_fornecedor, numero_titulo,"
                               " usuario_liberado, data_vencimento)"
                               " SELECT codigo_empresa, codigo_fornecedor, numero_titulo, upper(current_user), data_vencimento"
                               " FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3914"));
        Editor e;
        e.altera(3914, [&](Detalhe& d) {
            // Commitment 3103 with object 3020 passes the other checks of the separate charts,
            // which leaves the term as the only possible reason for a refusal.
            EXPECT_EQ(grava(d, 0, {3103, 3020}), QString::fromUtf8(c.mensagem)) << c.nome;
            descarta(d);
        });
        TearDown();
    }
}

// The lock is tried on editing, on deleting and then with each of its conditions taken away. It
// guards the content of the distribution, but still allows a note to be changed.
TEST_F(DistribuicaoTest, TravaDaNotaDeEntrada)
{
    // Title 3012 comes from invoice 3001 (both of origin "M", entered after the configuration's date).
    Editor e;
    e.altera(3012, [&](Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        EXPECT_TRUE(a.travaNotaEntradaTitulo());
        db::DataSet& c = a.Q_Custo_Titulo_Pagar;
        ASSERT_FALSE(c.IsEmpty());
        c.First();
        c.Edit();
        c.FieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("Conferida"));
        // Writes back the value already there. The lock must compare old and new content, since
        // merely assigning a locked field is no change.
        c.FieldByName(QStringLiteral("VALOR")).setValue(c.FieldByName(QStringLiteral("VALOR")).AsFloat());
        EXPECT_NO_THROW(c.Post()) << mensagens().join('|').toStdString();
        // Drops the posted but unapplied note, so the next edit starts from the stored line.
        c.CancelUpdates();
        c.Edit();
        c.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(3102);
        dlg.shown.clear();
        EXPECT_THROW(c.Post(), Abort);
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(kTravaNotaEntrada)});
        // After the refusal the record is still being edited; it is released before the delete
        // button is tried.
        c.Cancel();
        dlg.shown.clear();
        a.b_exclui->click();
        // Only the last message is compared, so one shown before it, such as the question about
        // deleting, makes no difference.
        EXPECT_EQ(mensagens().last(), QString::fromUtf8(kTravaNotaEntrada));
        descarta(d);
    });
    EXPECT_EQ(le(QStringLiteral("SELECT count(*) FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3012")),
              QStringLiteral("3"));

    // Each condition lifted: no lock.
    for (const char* ajuste : {"UPDATE korvo_mat.nota_entrada SET origem = 'A' WHERE sequencial_nota_entrada = 3001",
                               "UPDATE korvo_mat.nota_entrada SET data_entrada = NULL WHERE sequencial_nota_entrada = 3001",
                               "UPDATE korvo.config_korvo SET data_sistema_custo_ne = NULL",
                               "UPDATE korvo.config_korvo SET data_sistema_custo_ne = current_date - 9"}) {
        // Each of the four updates lifts one condition: the invoice's origin, its entry date, the
        // configured date, and the order of the two dates. Moving the configured date to nine days
        // ago means the entry no longer lies after it.
        SetUp();
        sql(QString::fromLatin1(ajuste));
        Editor outro;
        outro.browse.abre(3012);
        EXPECT_FALSE(distribuicao(outro.detalhe).travaNotaEntradaTitulo()) << ajuste;
        TearDown();
    }
}

// The distributed total must equal the title's 1,500.00 to the cent, unless the title's kind does
// not require a distribution.
TEST_F(DistribuicaoTest, VerificaRateio)
{
    struct Caso {
        const char* nome;
        double distribuido;
        int especie;
        const char* mensagem;
    };
    // A difference of 0.01 already refuses, and both amounts appear in the message. Kind 3003
    // accepts 10.00 out of 1,500.00 without a word.
    const Caso casos[] = {
        {"igual", 1500.00, 3001, ""},
        {"um centavo a menos", 1499.99, 3001,
         "O total do rateio custo ( 1.499,99 ) não confere com o \nvalor do título ( 1.500,00 ) !"},
        {"espécie sem rateio obrigatório", 10.00, 3003, ""},
    };
    for (const Caso& c : casos) {
        SetUp();
        // The JSON text replaces the kind on the copied title, so all cases share the same source
        // title.
        tituloComLinhas(3001, 3915, {{3101, 3010, c.distribuido}},
                        QStringLiteral("{\"sequencial_especie_titulo\": %1}").arg(c.especie));
        Editor e;
        e.altera(3915, [&](Detalhe& d) {
            dlg.shown.clear();
            // The 77 is only a marker. When the check refuses, it must have been set back to 0,
            // which could not be seen if it had been 0 from the start.
            distribuicao(d).F_GerarParcelasContasPagar->v_new_sequencial = 77;
            // An empty C string starts with its terminating zero, so an empty message here means
            // that the check must return true.
            EXPECT_EQ(d.Verifica_Rateio(), *c.mensagem == 0) << c.nome;
            EXPECT_EQ(mensagens().value(0), QString::fromUtf8(c.mensagem)) << c.nome;
            if (*c.mensagem)
                EXPECT_EQ(distribuicao(d).F_GerarParcelasContasPagar->v_new_sequencial, 0);
            descarta(d);
        });
        TearDown();
    }
}

// Regeneration needs an invoice and an issue date that the configured date allows, and then a
// reason: no lines, or lines that no longer match the title's value.
TEST_F(DistribuicaoTest, GeraCustoSoDeTituloDaNota)
{
    // Title 3013 of invoice 3001 (1,000.00 per line): its distribution regenerates in proportion.
    struct Caso {
        const char* nome;
        const char* ajuste;
        bool limpa;       // the title starts without lines
        double valor;     // 0: unchanged
        bool gera;
    };
    // The last three cases also start without lines, so there is a reason to regenerate, and only
    // the absent invoice or the configured date holds it back.
    const Caso casos[] = {
        {"sem linhas", "", true, 0, true},
        {"valor alterado", "", false, 900.00, true},
        {"nada mudou", "", false, 0, false},
        {"sem nota", "UPDATE korvo_fin.titulo_pagar SET sequencial_nota_entrada = NULL WHERE sequencial_titulo_pagar = 3916", true, 0, false},
        {"emissão antes da data", "UPDATE korvo.config_korvo SET data_sistema_custo_ne = current_date", true, 0, false},
        {"sem data na configuração", "UPDATE korvo.config_korvo SET data_sistema_custo_ne = NULL", true, 0, false},
    };
    for (const Caso& c : casos) {
        SetUp();
        copia(3013, 3916);
        if (*c.ajuste)
            sql(QString::fromLatin1(c.ajuste));
        if (c.limpa)
            sql(QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3916"));
        // Read after the adjustment and the deletion, so "unchanged" is measured against the state
        // in which the editor finds the title.
        const QString antes = linhasGravadas(*this, 3916);
        Editor e;
        e.altera(3916, [&](Detalhe& d) {
            // The new value is only in the open record, not yet stored, so the regeneration has to
            // take it from there.
            if (c.valor != 0)
                d.Q_TituloPagar().FieldByName(QStringLiteral("VALOR")).setValue(c.valor);
            dlg.shown.clear();
            d.runHandler([&] { d.GeraCustoTituloPagar(); });
            EXPECT_TRUE(mensagens().isEmpty()) << c.nome << ": " << mensagens().join('|').toStdString();
            descarta(d);
        });
        // Read after the title's changes were discarded: the regenerated lines are in the database
        // regardless. The invoice has three equal lines, so 1,500.00 gives 500.00 each and 900.00
        // gives 300.00 each.
        const QString depois = linhasGravadas(*this, 3916);
        if (!c.gera)
            EXPECT_EQ(depois, antes) << c.nome;
        else if (c.valor == 900.00)
            EXPECT_EQ(depois, QStringLiteral("3101/3010/300.00 3102/3020/300.00 3103/3020/300.00")) << c.nome;
        else
            EXPECT_EQ(depois, QStringLiteral("3101/3010/500.00 3102/3020/500.00 3103/3020/500.00")) << c.nome;
        TearDown();
    }
}

// A title only shown writes nothing: choosing its distribution tab regenerates no lines, however
// empty they are; the same tab in a change does.
TEST_F(DistribuicaoTest, GeraCustoNaoGravaEmTituloSoMostrado)
{
    struct Caso {
        const char* nome;
        // A pointer to a member function: the three ways to open a title share one signature, so
        // the same body runs for each.
        void (Editor::*abre)(int, const std::function<void(Detalhe&)>&);
        bool gera;
    };
    const Caso casos[] = {
        {"consulta", &Editor::consulta, false},
        {"visualização", &Editor::visualiza, false},
        {"alteração", &Editor::altera, true},
    };
    for (const Caso& c : casos) {
        SetUp();
        // A copy of an invoice title without lines, the very state in which a title being changed
        // would regenerate them.
        tituloComLinhas(3013, 3918, {});
        Editor e;
        (e.*c.abre)(3918, [&](Detalhe& d) {
            dlg.shown.clear();
            // No call to the generator is made here; choosing the tab has to set it off by itself.
            d.PageControl1->setCurrentWidget(distribuicao(d).TabSheet);
            EXPECT_TRUE(mensagens().isEmpty()) << c.nome << ": " << mensagens().join('|').toStdString();
            descarta(d);
        });
        EXPECT_EQ(linhasGravadas(*this, 3918).isEmpty(), !c.gera) << c.nome;
        TearDown();
    }
}

// Applies distribution table 3001 to a title without lines, first without and then with the user's
// right. The unified setting comes before the editor because the panel with the table is shown
// under it.
TEST_F(DistribuicaoTest, TabelaDeRateio)
{
    tituloComLinhas(3001, 3917, {});
    sql(QStringLiteral("UPDATE korvo.config_korvo SET plano_contas_unificado = 1"));
    Editor e;
    e.altera(3917, [&](Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        EXPECT_FALSE(a.Panel_TabelaContabil->isHidden()) << "shown with the unified chart";
        a.Edit2->setText(QStringLiteral("3001"));
        // Setting the text by program does not move the focus, so the exit handler that looks up
        // the description is called directly.
        a.Edit2Exit();
        EXPECT_EQ(a.Label44->text(), QStringLiteral("Energia: fábrica e escritório"));

        // Without the right nothing is asked nor written.
        sql(QStringLiteral("UPDATE korvo_rh.funcionario SET permite_excluir_distrib_fin = 0 WHERE codigo_funcionario = 3001"));
        dlg.shown.clear();
        // The right was withdrawn while the editor was open, and this click already refuses, so it
        // is read afresh on each use. The same column governs adding and deleting.
        a.SpeedButton5->click();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Usuário não possui permissão para adicionar a Distribuição Financeira !")});
        EXPECT_EQ(linhasGravadas(*this, 3917), QString());

        sql(QStringLiteral("UPDATE korvo_rh.funcionario SET permite_excluir_distrib_fin = 1 WHERE codigo_funcionario = 3001"));
        dlg.shown.clear();
        a.SpeedButton5->click();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela "
                                                          "Energia: fábrica e escritório?")});
        // The table splits the title's value 70 to 30 between two objects: 1,050.00 and 450.00 of
        // 1,500.00.
        EXPECT_EQ(linhasGravadas(*this, 3917), QStringLiteral("3102/3010/1050.00 3102/3020/450.00"));
        // The open dataset must show the new lines too, without the tab being chosen again.
        EXPECT_EQ(a.Q_Custo_Titulo_Pagar.RecordCount(), 2);
        descarta(d);
    });
}

TEST_F(DistribuicaoTest, TabelaDeRateioSobreLinhasExistentesPerguntaAntesDeSubstituir)
{
    // Lines typed by hand: the question says they are replaced; No keeps them, Yes applies the table.
    tituloComLinhas(3001, 3918, {{3101, 3010, 1000.00}, {3103, QVariant(), 500.00}});
    sql(QStringLiteral("UPDATE korvo.config_korvo SET plano_contas_unificado = 1"));
    // Used both as the key of the prepared answer and as the expected message, so its wording must
    // match the program's exactly, including the table's description.
    const QString pergunta = QStringLiteral("O título já possui Distribuição Financeira. Deseja substituí-la pela Distribuição da Tabela "
                                            "Energia: fábrica e escritório?");
    Editor e;
    e.altera(3918, [&](Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        a.Edit2->setText(QStringLiteral("3001"));
        a.Edit2Exit();
        dlg.respostas[pergunta] = mrNo;
        dlg.shown.clear();
        a.SpeedButton5->click();
        // The complete list is compared: the question about replacing takes the place of the one
        // about including, and no other message follows.
        EXPECT_EQ(mensagens(), QStringList{pergunta});
        EXPECT_EQ(linhasGravadas(*this, 3918), QStringLiteral("3101/3010/1000.00 3103/-/500.00"));
        dlg.respostas[pergunta] = mrYes;
        dlg.shown.clear();
        a.SpeedButton5->click();
        EXPECT_EQ(mensagens(), QStringList{pergunta});
        // The two typed lines are gone, not added to: the table's lines alone make up the
        // 1,500.00.
        EXPECT_EQ(linhasGravadas(*this, 3918), QStringLiteral("3102/3010/1050.00 3102/3020/450.00"));
        descarta(d);
    });
}

// The lock must answer before any question is asked. The table number is typed without running its
// exit handler, and the lock's text is still the only message.
TEST_F(DistribuicaoTest, TabelaDeRateioRespeitaATravaDaNota)
{
    Editor e;
    e.altera(3012, [&](Detalhe& d) {
        AbaDistribuicao& a = distribuicao(d);
        a.Edit2->setText(QStringLiteral("3001"));
        dlg.shown.clear();
        a.SpeedButton5->click();
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(kTravaNotaEntrada)});
        descarta(d);
    });
    // All three invoice lines keep their commitments, objects and values.
    EXPECT_EQ(linhasGravadas(*this, 3012), QStringLiteral("3101/3010/500.00 3102/3020/500.00 3103/3020/500.00"));
}

} // namespace
} // namespace korvo::payables
