// The payable-title editor over a browse of one demo title: its showing, its tabs, its field
// rules, saving and closing, and the read-only view of the payment window.
#include "titulo_fixture.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "payables/comum/controles.h"
#include "host/guard.h"
#include "platform/db/datasource.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include "host/dialogs.h"

namespace korvo::payables {
namespace {

using test::abaLegenda;
using test::abaVisivel;
using test::Editor;
using test::TituloTest;

using Detalhe = TF_Titulo_Pagar_Detalhe;

// Runs a handler as the window runs it: a refusal stops it silently.
void executa(Detalhe& d, const std::function<void()>& fn)
{
    d.runHandler(fn);
}

// Leaves the title as it was and closes.
void descarta(Detalhe& d)
{
    // Cancel throws away the edit in progress and CancelUpdates the changes already posted to the
    // cache. Both must come before the click: B_Sair on a changed title asks whether to save, and
    // the answer would then decide what happens to the row. The editing() test is there because a
    // title opened for viewing is in Browse, with no edit to cancel.
    db::DataSet& t = d.Q_TituloPagar();
    if (t.editing())
        t.Cancel();
    t.CancelUpdates();
    d.B_Sair->click();
}

// Gives today shifted by dias as yyyy-MM-dd text, so hoje(1) is tomorrow. The ISO form lets the
// result go straight into the JSON overrides given to copia.
QString hoje(int dias = 0)
{
    return QDate::currentDate().addDays(dias).toString(Qt::ISODate);
}

// The flag utiliza_academico decides whether the origin group has seven or eight items. It is
// written before the Editor is built, and each pass builds its own Editor, so that the group is
// made under the value being tested.
TEST_F(TituloTest, OrigemComSeteOuOitoItens)
{
    const QStringList sete = {"Notas de Entradas", "Contratos", "Adiantamento", "Outras Despesas", "Previsões",
                              "Conversão", "Folha Pagamento"};
    QStringList oito = sete;
    // Index 5 puts the extra item between "Previsões" and "Conversão", which moves to 6. Items 0
    // to 4 keep their positions, so other tests can address buttons 2 and 3 by number under either
    // setting.
    oito.insert(5, QStringLiteral("Acadêmico"));
    for (const auto& [academico, esperado] : {std::pair{0, sete}, std::pair{1, oito}}) {
        sql(QStringLiteral("UPDATE korvo.config_korvo SET utiliza_academico = %1").arg(academico));
        Editor e;
        QStringList itens;
        for (int i = 0; i < e.detalhe.RG_Origem->count(); ++i)
            itens << e.detalhe.RG_Origem->button(i)->text();
        EXPECT_EQ(itens, esperado) << academico;
        EXPECT_FALSE(e.detalhe.RG_Origem->button(2)->isEnabled()) << "Adiantamento is never chosen here";
    }
}

// Runs a table of titles through one editor and checks which optional tabs each shows. Sharing the
// editor is part of the test: a tab or caption left over from one title would be wrong for the
// next, so a showing has to set both the visible and the hidden state.
TEST_F(TituloTest, AbasPorTitulo)
{
    // The cancelled electronic payment is attached to a copy, so title 3001 stays without one and
    // can serve the first three cases, which expect that tab to be hidden.
    copia(3001, 3901);
    sql(QStringLiteral("INSERT INTO korvo_fin.historico_cancelamento_pagfor (sequencial_titulo_pagar, sequencial_pagamento,"
                       " retorno, usuario_cancelamento, data_cancelamento) VALUES (3901, 11, 'R', 'FINANCEIRO', now())"));
    struct Caso {
        const char* nome;
        int chave;
        // Kept as SQL text rather than a number because it is pasted into the UPDATE, where one
        // case needs the word NULL.
        const char* qtdeAprovacao;   // of company 1
        bool aprovacao, conversao, pagfor, adiantamentos, notaEntrada;
        const char* legendaNota;
    };
    // The first three rows use the same title and change just the approval count: 2 shows the
    // approval tab, while 1 and NULL hide it. The remaining rows hold the count at 2 and vary the
    // title, so the other tabs depend on the title alone.
    const Caso casos[] = {
        {"duas aprovações", 3001, "2", true, false, false, false, false, "Nota Entrada"},
        {"uma aprovação", 3001, "1", false, false, false, false, false, "Nota Entrada"},
        {"aprovação nula conta uma", 3001, "NULL", false, false, false, false, false, "Nota Entrada"},
        {"origem de conversão", 3016, "2", true, true, false, false, false, "Nota Entrada"},
        {"destino de conversão", 3017, "2", true, true, false, false, false, "Nota Entrada"},
        {"pagamento eletrônico cancelado", 3901, "2", true, false, true, false, false, "Nota Entrada"},
        {"pago com adiantamento", 3015, "2", true, false, false, true, false, "Nota Entrada"},
        {"adiantamento", 3014, "2", true, false, false, false, true, "Compensação"},
        {"nota de entrada", 3012, "2", true, false, false, false, true, "Nota Entrada"},
    };
    Editor e;
    e.browse.visivel = false;
    for (const Caso& c : casos) {
        sql(QStringLiteral("UPDATE korvo_fin.parametros SET qtde_aprovacao_financeira = %1 WHERE codigo_empresa = 1")
                .arg(QLatin1String(c.qtdeAprovacao)));
        e.altera(c.chave, [&](Detalhe& d) {
            SCOPED_TRACE(c.nome);
            EXPECT_EQ(abaVisivel(d, d.TabSheet_HistoricoAprovacao), c.aprovacao);
            EXPECT_EQ(abaVisivel(d, d.aba(Aba::Conversao).TabSheet), c.conversao);
            EXPECT_EQ(abaVisivel(d, d.aba(Aba::CancelamentoPagFor).TabSheet), c.pagfor);
            EXPECT_EQ(abaVisivel(d, d.aba(Aba::TitulosAdiantamento).TabSheet), c.adiantamentos);
            EXPECT_EQ(abaVisivel(d, d.aba(Aba::NotaEntrada).TabSheet), c.notaEntrada);
            // One tab serves two purposes: it is captioned "Compensação" for the advance 3014 and
            // "Nota Entrada" for the others. The caption is also checked where the tab is hidden,
            // which catches a text left behind by the advance.
            EXPECT_EQ(abaLegenda(d, d.aba(Aba::NotaEntrada).TabSheet), QString::fromUtf8(c.legendaNota));
            EXPECT_EQ(abaLegenda(d, d.TabSheet_HistoricoAprovacao), QStringLiteral("Histórico Aprovação"));
            descarta(d);
        });
    }
    // The approval history: the creation first, then the title's rows in order.
    e.altera(3008, [&](Detalhe& d) {
        // The approval count is still 2 from the last case of the table, the value under which the
        // approval tab is shown. Columns 0 and 1 are joined as "event:user", so one comparison
        // covers the order of the rows as well as their content.
        QStringList linhas;
        for (int r = 0; r < d.GridModel_HistoricoAprovacao->rowCount(); ++r)
            linhas << d.GridModel_HistoricoAprovacao->index(r, 0).data().toString() + QLatin1Char(':')
                          + d.GridModel_HistoricoAprovacao->index(r, 1).data().toString();
        EXPECT_EQ(linhas, (QStringList{"Criação:FINANCEIRO", "Visto:FINANCEIRO", "Redirecionada:FINANCEIRO",
                                       "Aprovação:APROVADOR"}));
        descarta(d);
    });
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

// The currency symbols are added to label texts when a title is shown, so they have to be taken
// off again. The test opens a dollar title, looks at the labels after closing, then opens a
// national one. Without the reset the second showing would read "Moeda Nacional (R$) (R$) ".
TEST_F(TituloTest, SimbolosDeMoedaSaemNaMostraSeguinte)
{
    Editor e;
    e.altera(3010, [&](Detalhe& d) {
        AbaHistoricoPagamento* h = d.Aba_HistoricoPagamento();
        EXPECT_EQ(h->Label_MoedaNacional->text(), QStringLiteral("Moeda Nacional (R$) "));
        // isHidden reads the widget's own hidden flag. isVisible would also be false whenever the
        // page holding the panel is not the current one, and so could not tell the two cases
        // apart.
        EXPECT_FALSE(h->Panel_MoedaEstrangeira->isHidden());
        EXPECT_EQ(h->Label_MoedaEstrangeira->text(), QStringLiteral("US$"));
        EXPECT_EQ(h->Label_Liquidado1->text(), QStringLiteral("Liquidado (US$) "));
        descarta(d);
    });
    // Read after the window has closed: both captions must be back to their plain text, ready for
    // the next title's symbol.
    EXPECT_EQ(e.detalhe.Aba_HistoricoPagamento()->Label_MoedaNacional->text(), QStringLiteral("Moeda Nacional"));
    EXPECT_EQ(e.detalhe.Aba_HistoricoPagamento()->Label_Liquidado1->text(), QStringLiteral("Liquidado"));
    e.altera(3001, [&](Detalhe& d) {
        AbaHistoricoPagamento* h = d.Aba_HistoricoPagamento();
        EXPECT_EQ(h->Label_MoedaNacional->text(), QStringLiteral("Moeda Nacional (R$) "));
        EXPECT_TRUE(h->Panel_MoedaEstrangeira->isHidden());
        descarta(d);
    });
}

// Two refusals in a row in the same showing: first the missing number, then the missing species.
// After each the window stays open, and the row read before and after proves that neither attempt
// reached the database.
TEST_F(TituloTest, GravaSemNumeroOuEspecie)
{
    copia(3001, 3902);
    const QString antes = linha(3902);
    Editor e;
    e.altera(3902, [&](Detalhe& d) {
        e.campo("NUMERO_TITULO").Clear();
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        // value(0) gives an empty string when no message was shown, so a missing refusal fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(mensagens().value(0), QString::fromUtf8(kNumeroObrigatorio));
        EXPECT_EQ(dlg.shown.back().msgKind, MsgKind::Error);
        // The number has to be filled in again, otherwise the second save would stop at the number
        // check and the species check would not be reached.
        e.campo("NUMERO_TITULO").setAsString(QStringLiteral("DUP-3902"));
        e.campo("CODIGO_ESPECIE").Clear();
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(mensagens().value(1), QString::fromUtf8(kEspecieNaoPermitida));
        EXPECT_TRUE(e.titulo().editing());
        descarta(d);
    });
    EXPECT_EQ(linha(3902), antes);
}

// Follows the three answers to the closing question: Cancel keeps the window and the typed value,
// No closes and restores the stored row, Yes saves and closes. The answer is looked up by the
// beginning of the question's text.
TEST_F(TituloTest, RespostasAPerguntaDeGravar)
{
    copia(3001, 3903);
    const QString antes = linha(3903);
    auto observacao = [&] {
        return le(QStringLiteral("SELECT observacao FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"));
    };
    Editor e;

    dlg.respostas[QStringLiteral("Dados alterados")] = mrCancel;
    e.altera(3903, [&](Detalhe& d) {
        e.campo("OBSERVACAO").setAsString(QStringLiteral("Conferido"));
        d.B_Sair->click();
        EXPECT_TRUE(d.isVisible()) << "Cancel keeps the window open";
        EXPECT_EQ(e.campo("OBSERVACAO").AsString(), QStringLiteral("Conferido"));
        // The answer is changed while the window is still open, so the second click meets the same
        // unsaved edit that Cancel left untouched.
        dlg.respostas[QStringLiteral("Dados alterados")] = mrNo;
        d.B_Sair->click();
    });
    EXPECT_TRUE(e.detalhe.nao_gravou);
    EXPECT_EQ(linha(3903), antes);
    EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse);
    // The browse shares the row with the editor, so after No it must show the stored text again
    // and not "Conferido".
    EXPECT_EQ(e.campo("OBSERVACAO").AsString(), QStringLiteral("Compra de embalagens"));

    dlg.respostas[QStringLiteral("Dados alterados")] = mrYes;
    e.altera(3903, [&](Detalhe& d) {
        e.campo("OBSERVACAO").setAsString(QStringLiteral("Conferido"));
        d.B_Sair->click();
    });
    EXPECT_EQ(observacao(), QStringLiteral("Conferido"));
    EXPECT_FALSE(e.titulo().UpdatesPending());
    // One question for each of the clicks answered Cancel, No and Yes. A fourth would mean that a
    // closing asked twice.
    EXPECT_EQ(mensagens().count(QStringLiteral("Dados alterados. Deseja gravar o registro?")), 3);
}

// Showing a title fills labels, tabs and derived fields. None of that may count as a change by the
// user, or simply opening and closing would raise the save question. Three different titles are
// tried because their showings take different paths.
TEST_F(TituloTest, TituloInalteradoFechaSemPerguntar)
{
    Editor e;
    for (int chave : {3001, 3016, 3012}) {
        const QString antes = linha(chave);
        e.altera(chave, [&](Detalhe& d) { d.B_Sair->click(); });
        EXPECT_EQ(linha(chave), antes) << chave;
    }
    EXPECT_FALSE(mensagens().contains(QStringLiteral("Dados alterados. Deseja gravar o registro?"))) << mensagens().join("|").toStdString();
}

// gerou_parcela tells the closing whether the browse must be restarted. The value 1 set before the
// first showing must be cleared by it, so that closing restarts nothing. Set during the second
// showing, it causes exactly one restart.
TEST_F(TituloTest, ParcelasGeradasReiniciamOBrowse)
{
    Editor e;
    e.detalhe.gerou_parcela = 1;
    e.altera(3001, [&](Detalhe& d) {
        EXPECT_EQ(d.gerou_parcela, 0) << "every showing starts without installments";
        d.B_Sair->click();
    });
    EXPECT_EQ(e.browse.reinicios, 0);
    e.altera(3001, [&](Detalhe& d) {
        d.gerou_parcela = 1;
        d.B_Sair->click();
    });
    EXPECT_EQ(e.browse.reinicios, 1);
}

TEST_F(TituloTest, OrigensContratoENotaDeEntrada)
{
    Editor e;
    e.altera(3020, [&](Detalhe& d) {
        EXPECT_TRUE(d.B_Novo->isHidden());
        EXPECT_FALSE(d.Novo1->isVisible());
        // With B_Novo hidden, B_Grava becomes the first button and moves to position 0. For title
        // 3001 below, B_Novo is shown and B_Grava stands to its right, so its x is above 0.
        EXPECT_EQ(d.B_Grava->x(), 0) << "the tool bar closes the gap";
        EXPECT_GT(d.b_parcela->x(), d.B_Sair->x());
        EXPECT_FALSE(d.DBEdit18->isHidden()) << "a contract title shows its contract";
        descarta(d);
    });
    e.altera(3001, [&](Detalhe& d) {
        EXPECT_FALSE(d.B_Novo->isHidden());
        EXPECT_GT(d.B_Grava->x(), 0);
        EXPECT_TRUE(d.DBEdit18->isHidden());
        descarta(d);
    });
    e.browse.visivel = false;
    e.altera(3012, [&](Detalhe& d) {
        for (QWidget* w : std::initializer_list<QWidget*>{d.DBEdit20, d.DBEdit2, d.b_Empresa, d.b_Fornecedor})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.DBEdit15->isEnabled()) << "the rest of a pending title stays open";
        descarta(d);
    });
}

// Leaving the supplier field looks the code up and writes the name. An unknown code empties the
// name without a message. An inactive or blocked supplier still gets its name written, together
// with one box, and an active one gets the name alone.
TEST_F(TituloTest, SaidaDoFornecedor)
{
    const struct {
        const char* nome;
        int fornecedor;
        const char* razao;
        // A null message means that the case must show no box at all; the caption is then not
        // looked at.
        const char* mensagem;
        const char* legenda;
    } casos[] = {
        {"desconhecido", 999999, "", nullptr, nullptr},
        {"entidade inativa", 3004, "Metalúrgica Antiga Ltda",
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", "Erro"},
        {"bloqueado", 3003, "Transportadora Vale Verde Ltda",
         "Não é possível realizar esta operação com um fornecedor bloqueado", "Fornecedor bloqueado"},
        {"ativo", 3002, "Fomento Mercantil Horizonte S.A.", nullptr, nullptr},
    };
    Editor e;
    e.novo([&](Detalhe& d) {
        for (const auto& c : casos) {
            dlg.shown.clear();
            // A known old value makes an exit that does nothing visible: for the unknown supplier
            // the name must change from "antes" to empty.
            e.campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("antes"));
            e.campo("CODIGO_FORNECEDOR").setValue(c.fornecedor);
            executa(d, [&] { d.DBEdit2Exit(); });
            EXPECT_EQ(e.campo("RAZAO_SOCIAL_FORNECEDOR").AsString(), QString::fromUtf8(c.razao)) << c.nome;
            if (c.mensagem) {
                // Exactly one box is required, and the ASSERT also stops the case before shown[0]
                // is read from an empty list.
                ASSERT_EQ(dlg.shown.size(), 1u) << c.nome;
                EXPECT_EQ(dlg.shown[0].text, QString::fromUtf8(c.mensagem)) << c.nome;
                EXPECT_EQ(dlg.shown[0].caption, QString::fromUtf8(c.legenda)) << c.nome;
            } else {
                EXPECT_TRUE(dlg.shown.empty()) << c.nome;
            }
        }
        descarta(d);
    });
}

// Goes through the payee field's exit with three codes: 0 is left alone, 3003 is refused and its
// details cleared, 3002 is accepted and its details filled in. A second new title then checks that
// the payee search asks for the supplier first.
TEST_F(TituloTest, SaidaDoFavorecido)
{
    Editor e;
    e.novo([&](Detalhe& d) {
        e.campo("CODIGO_FORNECEDOR").setValue(3001);
        e.campo("RAZAO_FAVORECIDO").setAsString(QStringLiteral("antes"));

        e.campo("CODIGO_FAVORECIDO").setValue(0);
        executa(d, [&] { d.DBEdit_FavorecidoExit(); });
        EXPECT_TRUE(dlg.shown.empty());
        EXPECT_EQ(e.campo("RAZAO_FAVORECIDO").AsString(), QStringLiteral("antes")) << "a payee 0 is not checked";

        e.campo("CODIGO_FAVORECIDO").setValue(3003);
        executa(d, [&] { d.DBEdit_FavorecidoExit(); });
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Favorecido inválido, ou não ativo no Sistema!")});
        // A refused payee must leave no details behind: a bank account kept from an earlier payee
        // would go with the wrong code.
        for (const char* c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            EXPECT_TRUE(e.campo(c).IsNull()) << c;

        e.campo("CODIGO_FAVORECIDO").setValue(3002);
        executa(d, [&] { d.DBEdit_FavorecidoExit(); });
        EXPECT_EQ(e.campo("RAZAO_FAVORECIDO").AsString(), QStringLiteral("Fomento Mercantil Horizonte S.A."));
        EXPECT_EQ(e.campo("BANCO_FAV").AsString(), QStringLiteral("341-Banco Itaú"));
        EXPECT_EQ(e.campo("CODIGO_AGENCIA_FAV").AsString(), QStringLiteral("0445-0"));
        EXPECT_EQ(e.campo("CONTA_CORRENTE_FAV").AsString(), QStringLiteral("300200-2"));
        EXPECT_EQ(e.campo("TIPO_PESSOA_FAVORECIDO_CCE").AsString(), QStringLiteral("J"));
        // The person type "J" just written selects the caption and the mask of the tax number
        // field. In the mask, 0 stands for an optional digit and the part after the semicolon is
        // the blank character. displayText gives the digits with the separators of the mask.
        EXPECT_EQ(d.Label_CgcFavorecido->text(), QStringLiteral("CNPJ"));
        EXPECT_EQ(d.DBEdit_CgcFavorecido->inputMask(), QStringLiteral("00.000.000/0000-00;_"));
        EXPECT_EQ(d.DBEdit_CgcFavorecido->displayText(), QStringLiteral("30.020.002/0001-03"));
        descarta(d);
    });
    // Without a supplier the payee search does not open.
    e.novo([&](Detalhe& d) {
        dlg.shown.clear();
        // click() does nothing on a disabled button, so it is enabled by hand to let the click
        // reach the handler and its check for a supplier.
        d.btnFavorecido->setEnabled(true);
        d.btnFavorecido->click();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Informe o Fornecedor!")});
        descarta(d);
    });
}

// Separates a species that exists but is not allowed from one that does not exist. RST is inserted
// first, so its refusal comes from the user's permissions and not from a failed lookup. RST, XYZ
// and the empty code end alike: the message is shown and both code and description are cleared.
TEST_F(TituloTest, SaidaDaEspecie)
{
    sql(QStringLiteral("INSERT INTO korvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)"
                       " VALUES (3099, 'RST', 'Restrita') ON CONFLICT DO NOTHING"));
    const QString recusa = QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!");
    const struct {
        const char* codigo;
        const char* descricao;
        bool recusada;
    } casos[] = {{"DUP", "Duplicata", false}, {"RST", "", true}, {"XYZ", "", true}, {"", "", true}};
    Editor e;
    e.novo([&](Detalhe& d) {
        for (const auto& c : casos) {
            dlg.shown.clear();
            e.campo("CODIGO_ESPECIE").setAsString(QString::fromLatin1(c.codigo));
            executa(d, [&] { d.DBEdit15Exit(); });
            EXPECT_EQ(e.campo("DESCRICAO_ESPECIE_TITULO").AsString(), QString::fromUtf8(c.descricao)) << c.codigo;
            EXPECT_EQ(mensagens().contains(recusa), c.recusada) << c.codigo;
            if (c.recusada)
                EXPECT_TRUE(e.campo("CODIGO_ESPECIE").IsNull()) << c.codigo;
        }
        descarta(d);
    });
}

// Tab on the "Documento" tab goes down each column of its value grid, the columns from left to
// right: the cell of a field is the grid's, even when the field sits in a small panel of its own.
TEST_F(TituloTest, TabSegueAsColunasDoDocumento)
{
    Editor e;
    e.novo([&](Detalhe& d) {
        // The page must be the current one: the pages of a tab control that are not current are
        // hidden, and the loop below would skip their fields.
        d.PageControl1->setCurrentWidget(d.TabSheet_Documento);
        QGridLayout* grade = d.TabSheet_Documento->findChild<QGridLayout*>();
        ASSERT_NE(grade, nullptr);
        // Climbs from the widget through its parents until one of them is placed directly in the
        // grid, and returns that item's column and row. A field inside a small panel thus gets the
        // panel's cell. The column comes first because tuples compare from left to right; (-1, -1)
        // marks a widget outside the grid.
        const auto celula = [&](QWidget* w) {
            for (; w && w != d.TabSheet_Documento; w = w->parentWidget())
                if (const int i = grade->indexOf(w); i >= 0) {
                    int linha, coluna, nl, nc;
                    grade->getItemPosition(i, &linha, &coluna, &nl, &nc);
                    return std::tuple{coluna, linha, 0};
                }
            return std::tuple{-1, -1, 0};
        };
        // (column, row, left edge): two fields of one cell stand side by side.
        std::vector<std::pair<std::tuple<int, int, int>, std::string>> cadeia;
        QWidget* w = d.DBDateEdit1;
        // The focus chain is a ring, so following it has no natural end. The limit of 500 steps
        // stops the loop if the chain does not leave the grid.
        for (int n = 0; n < 500; ++n, w = w->nextInFocusChain()) {
            // Skips what the Tab key itself would pass over: widgets that take no Tab focus, are
            // disabled or are hidden within the window.
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(&d))
                continue;
            auto c = celula(w);
            // Before the first grid field, outside widgets are skipped. Once the chain has entered
            // the grid, the first one outside ends the run, so a field reached by leaving the grid
            // and coming back would not be collected.
            if (std::get<0>(c) < 0) {
                if (!cadeia.empty())
                    break;
                continue;
            }
            // The left edge is mapped to the tab page because x() is relative to the parent, and
            // two fields of one cell may have different parents. For instance (2, 1, 300) comes
            // before (2, 1, 380), and both before (2, 2, 10).
            std::get<2>(c) = w->mapTo(d.TabSheet_Documento, QPoint()).x();
            cadeia.push_back({c, w->objectName().toStdString()});
        }
        // The order check below passes on an empty or very short chain, so a minimum length makes
        // sure that the walk really went through the grid.
        ASSERT_GE(cadeia.size(), 15u);
        for (size_t i = 1; i < cadeia.size(); ++i)
            EXPECT_LT(cadeia[i - 1].first, cadeia[i].first)
                << cadeia[i - 1].second << " then " << cadeia[i].second;
        descarta(d);
    });
}

// What a clerk typed wrong in a new title: letters in "Valor" and an impossible due date each get
// one warning naming the field, the field keeps the focus with its value, and no check of the window
// runs on them; nothing is saved.
TEST_F(TituloTest, EntradasErradasUmaMensagemENadaGravado)
{
    // The handler is global to the process. The small guard object below resets it on leaving the
    // test, also when an exception ends it early, so that other tests do not run with it.
    db::setControlErrorHandler(reportControlException);
    struct Restaura {
        ~Restaura() { db::setControlErrorHandler(nullptr); }
    } restaura;
    const QString titulos = le(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar"));
    Editor e;
    e.novo([&](Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_Documento);
        dlg.shown.clear();
        // Types as a person would, so the control's own checks run, unlike setting the field
        // through the data set. In a masked field the keys fill the mask position by position, so
        // the cursor has to start at 0; "31022027" then becomes 31/02/2027.
        const auto digita = [](QLineEdit* campo, const char* texto) {
            campo->setFocus(Qt::TabFocusReason);
            campo->selectAll();
            if (!campo->inputMask().isEmpty())
                campo->setCursorPosition(0);
            QTest::keyClicks(campo, QString::fromLatin1(texto));
        };
        ASSERT_TRUE(d.DBEdit7->isEnabled());
        const QString valor = e.campo("VALOR").AsString();

        digita(d.DBEdit7, "abc");
        // Moving the focus away is what makes the control check its text. The comparison with a
        // list of one message also rules out a second warning from the exit handler of the window.
        d.DBEdit4->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Valor inválido em \"Valor\": informe um número como 1.234,56")});
        ASSERT_FALSE(dlg.shown.empty());
        EXPECT_EQ(dlg.shown.back().msgKind, MsgKind::Warning);
        // The focus has come back from DBEdit4 to the wrong field, and both the text and the data
        // field hold the value from before the typing: "abc" got into neither.
        EXPECT_TRUE(d.DBEdit7->hasFocus());
        EXPECT_EQ(d.DBEdit7->text(), valor);
        EXPECT_EQ(e.campo("VALOR").AsString(), valor);

        dlg.shown.clear();
        const QString vencimento = d.DBDateEdit3->text();
        // All eight digits fit the mask, so it is the calendar that rejects them: there is no 31
        // February.
        digita(d.DBDateEdit3, "31022027");
        d.DBEdit7->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Data inválida em \"Vencimento\": informe uma data como 31/12/2027")});
        EXPECT_TRUE(d.DBDateEdit3->hasFocus());
        EXPECT_EQ(d.DBDateEdit3->text(), vencimento);
        descarta(d);
    });
    EXPECT_EQ(le(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar")), titulos);
}

// Esc closes the editor as it closes the other windows.
TEST_F(TituloTest, EscFechaOEditor)
{
    Editor e;
    bool fechou = false;
    e.altera(3001, [&](Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_Documento);
        d.DBEdit7->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.DBEdit7, Qt::Key_Escape);
        // Read inside the callback, straight after the key. If Esc did not work, descarta closes
        // the window, so the failure is reported by the final check and no window is left open.
        fechou = !d.isVisible();
        if (!fechou)
            descarta(d);
    });
    EXPECT_TRUE(fechou);
}

// After a refusal shown in a box ("Empresa não permitida!" on leaving "Local"), the keys the
// clerk types next are the editor's: Esc and Alt+S close it (its question answered No), and the
// letter goes into no field.
TEST_F(TituloTest, DepoisDaRecusaAsTeclasSaoDoEditor)
{
    // Uses real message boxes in place of the recording double, because the test is about where
    // the keyboard focus goes after a box closes. The guard puts the earlier service back for the
    // tests that follow.
    const DialogService* antes = setDialogService(&windowDialogs());
    struct Restaura {
        const DialogService* antes;
        ~Restaura() { setDialogService(const_cast<DialogService*>(antes)); }
    } restaura{antes};
    struct Tecla {
        const char* nome;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificador;
    };
    for (const Tecla& t : {Tecla{"Esc", Qt::Key_Escape, Qt::NoModifier}, Tecla{"Alt+S", Qt::Key_S, Qt::AltModifier}}) {
        SCOPED_TRACE(t.nome);
        // The boxes answered as the clerk answers them: OK, and No to saving.
        QStringList caixas;
        // A message box runs its own event loop and holds up the code that opened it, so the test
        // cannot answer in sequence. The timer keeps firing inside that loop and answers whatever
        // box is active.
        QTimer responde;
        QObject::connect(&responde, &QTimer::timeout, [&] {
            // The active modal widget may also be something other than a message box, or nothing.
            // The cast then gives null and the tick is ignored.
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b)
                return;
            caixas << b->text();
            // A box with a No button is a question and gets No; one without it is a plain notice
            // and is accepted.
            if (QAbstractButton* nao = b->button(QMessageBox::No))
                nao->click();
            else
                b->accept();
        });
        responde.start(20);
        Editor e;
        bool fechou = false;
        e.novo([&](Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet_Documento);
            d.activateWindow();
            // Focus and shortcuts work only in the active window, and activation is asynchronous.
            // The test therefore waits here, and again after the refusal box has closed.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            d.DBEdit13->setFocus(Qt::TabFocusReason);
            d.DBEdit13->selectAll();
            QTest::keyClicks(d.DBEdit13, QStringLiteral("999"));
            QTest::keyClick(d.DBEdit13, Qt::Key_Tab);
            EXPECT_EQ(caixas, QStringList{QStringLiteral("Empresa não permitida!")});
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            ASSERT_EQ(QApplication::focusWidget(), d.DBEdit13);
            QTest::keyClick(d.DBEdit13, t.tecla, t.modificador);
            // With Alt+S the danger is that the letter lands in the field and gives "999s". If the
            // window has already closed, the check is not needed.
            if (d.isVisible())
                EXPECT_EQ(d.DBEdit13->text(), QStringLiteral("999"));
            // The closing may still have a question to go through, answered on a timer tick, so
            // the window gets up to two seconds to disappear.
            fechou = QTest::qWaitFor([&] { return !d.isVisible(); }, 2000);
            if (!fechou)
                descarta(d);
        });
        EXPECT_TRUE(fechou);
        // Index 0 holds the company refusal, so the save question must be the second box.
        EXPECT_EQ(caixas.value(1), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
}

// The due date is set ten days ahead. A discount date five days after it is refused and cleared,
// while one day before it passes silently. Then the due date is emptied: its own exit asks for it,
// and the exit of the original due date fills it in.
TEST_F(TituloTest, DatasDeDescontoEVencimento)
{
    Editor e;
    e.novo([&](Detalhe& d) {
        const QDateTime vence(QDate::currentDate().addDays(10), QTime());
        e.campo("DATA_VENCIMENTO").setValue(vence);
        e.campo("DATA_DESCONTO").setValue(vence.addDays(5));
        executa(d, [&] { d.CampoValorExit(CampoValor::DataDesconto); });
        EXPECT_EQ(mensagens(), QStringList{kAvisoDataDesconto});
        EXPECT_TRUE(e.campo("DATA_DESCONTO").IsNull());

        dlg.shown.clear();
        e.campo("DATA_DESCONTO").setValue(vence.addDays(-1));
        executa(d, [&] { d.CampoValorExit(CampoValor::DataDesconto); });
        EXPECT_TRUE(dlg.shown.empty());

        e.campo("DATA_VENCIMENTO").Clear();
        e.campo("DATA_VENCIMENTO_ORIGINAL").setValue(vence);
        executa(d, [&] { d.DBDateEdit3Exit(); });
        EXPECT_EQ(mensagens(), QStringList{kInformeVencimento});
        d.PageControl1->setCurrentWidget(d.TabSheet_Documento);
        executa(d, [&] { d.DBDateEdit2Exit(); });
        EXPECT_EQ(e.campo("DATA_VENCIMENTO").AsDateTime(), vence) << "the original due date fills an empty due date";
        descarta(d);
    });
}

// Checks where the exchange rate comes from. Origin "T" uses the rate typed in the title, 5.25,
// and origin "D" the index value on the issue date, ten days back. In both cases cotacao_hoje, in
// spite of its name, is the rate of the issue date.
TEST_F(TituloTest, CotacaoDoTitulo)
{
    const QString indiceNaEmissao =
        le(QStringLiteral("SELECT korvo_fin.valor_indice(2, current_date - 10)"));
    Editor e;
    e.novo([&](Detalhe& d) {
        e.campo("CODIGO_INDICE").setValue(2);
        e.campo("DATA_EMISSAO").setValue(QDateTime(QDate::currentDate().addDays(-10), QTime()));
        e.campo("VALOR_CAMBIO").setValue(5.25);
        for (const auto& [origem, cambio] : {std::pair{"T", QStringLiteral("5.25")}, std::pair{"D", indiceNaEmissao}}) {
            e.campo("ORIGEM").setAsString(QString::fromLatin1(origem));
            d.abreCotacao();
            EXPECT_DOUBLE_EQ(d.Q_Cotacao.FieldByName(QStringLiteral("valor_cambio")).AsFloat(), cambio.toDouble()) << origem;
            EXPECT_DOUBLE_EQ(d.Q_Cotacao.FieldByName(QStringLiteral("cotacao_hoje")).AsFloat(), indiceNaEmissao.toDouble())
                << origem;
        }
        // A new title's value in the national currency at today's rate.
        const double hojeTaxa = le(QStringLiteral("SELECT korvo_fin.valor_indice(2, current_date)")).toDouble();
        // The origin is still "D" from the last pass. A value of 100 stays 100 in VALOR_TOTAL and
        // becomes 100 times today's rate in VALOR_TITULO, while VALOR_CAMBIO takes the rate of the
        // issue date: two different days are involved.
        e.campo("VALOR").setValue(100);
        executa(d, [&] { d.DBEdit7Exit(); });
        EXPECT_DOUBLE_EQ(e.campo("VALOR_TOTAL").AsFloat(), 100);
        EXPECT_NEAR(e.campo("VALOR_TITULO").AsFloat(), 100 * hojeTaxa, 1e-9);
        EXPECT_DOUBLE_EQ(e.campo("VALOR_CAMBIO").AsFloat(), indiceNaEmissao.toDouble());
        descarta(d);
    });
}

// Changing the origin of a title that came from an invoice asks before dropping its links to it.
// The three showings cover No, then Yes without saving, then Yes with the save, and prove that the
// database changes in the last one alone.
TEST_F(TituloTest, ExclusaoDasNotasNaMudancaDeOrigem)
{
    // Puts the stored state into one text: the linked invoice or "-", the origin, and the number
    // of due-date rows pointing to the title. "3001/M/1" is fully linked and "-/D/0" fully
    // released, so a half-done removal such as "-/D/1" shows at once.
    auto vinculos = [&] {
        return le(QStringLiteral("SELECT coalesce(t.sequencial_nota_entrada::text, '-') || '/' || t.origem || '/'"
                                 " || (SELECT count(*) FROM korvo_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = 3904)"
                                 " FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = 3904"));
    };
    copia(3012, 3904);
    // The test needs a row in vencimentos_nota for the copy as well as the invoice number in the
    // title itself, because the save has to remove both links.
    sql(QStringLiteral("INSERT INTO korvo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento,"
                       " valor_pago) VALUES (3001, 3904, current_date + 18, 1500.00)"));
    const QString pergunta = QStringLiteral("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?");
    Editor e;
    e.browse.visivel = false;

    // No puts the origin back.
    dlg.respostas[QStringLiteral("As notas relacionadas")] = mrNo;
    e.altera(3904, [&](Detalhe& d) {
        ASSERT_TRUE(d.RG_Origem->button(3)->isEnabled());
        // Button 3 is "Outras Despesas" and writes the origin "D". On No the handler has to put
        // "M" back, since the click has already moved the selection.
        d.RG_Origem->button(3)->click();
        EXPECT_TRUE(mostrou(pergunta));
        EXPECT_EQ(e.campo("ORIGEM").AsString(), QStringLiteral("M"));
        EXPECT_FALSE(d.desvinculoPendente());
        descarta(d);
    });
    // Yes forgets the invoice in the row; a No at closing keeps every link.
    dlg.respostas[QStringLiteral("As notas relacionadas")] = mrYes;
    e.altera(3904, [&](Detalhe& d) {
        d.RG_Origem->button(3)->click();
        EXPECT_EQ(e.campo("ORIGEM").AsString(), QStringLiteral("D"));
        EXPECT_TRUE(e.campo("SEQUENCIAL_NOTA_ENTRADA").IsNull());
        // The Yes is held as a pending removal in the editor. The database is read on the next
        // line to show that it still has both links.
        EXPECT_TRUE(d.desvinculoPendente());
        EXPECT_EQ(vinculos(), QStringLiteral("3001/M/1")) << "nothing is written before the save";
        d.B_Sair->click();
    });
    EXPECT_EQ(vinculos(), QStringLiteral("3001/M/1"));
    // Yes and the save: both links go with the title's statements.
    e.altera(3904, [&](Detalhe& d) {
        d.RG_Origem->button(3)->click();
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(vinculos(), QStringLiteral("-/D/0"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

// Issue today and due tomorrow make a term of 1 day, below the required minimum. The rule must
// block a save of changed data but not the closing of an untouched title or of a view, or the user
// could not leave a title stored with such a term.
TEST_F(TituloTest, PrazoMinimoNaoPrendeAJanela)
{
    const QString aviso = QStringLiteral("O prazo de vencimento deve ser maior que 3 dias!");
    copia(3001, 3905,
          QStringLiteral(R"({"data_emissao": "%1", "data_vencimento": "%2", "data_vencimento_original": "%2"})")
              .arg(hoje(), hoje(1)));
    const QString antes = linha(3905);
    Editor e;
    // Unchanged: the message, and the window closes.
    e.altera(3905, [&](Detalhe& d) { d.B_Sair->click(); });
    EXPECT_TRUE(mostrou(aviso));
    EXPECT_EQ(linha(3905), antes);
    // In a view it closes as well.
    dlg.shown.clear();
    e.consulta(3905, [&](Detalhe& d) { d.B_Sair->click(); });
    EXPECT_FALSE(e.detalhe.isVisible());
    EXPECT_EQ(linha(3905), antes);
    // A change is refused at the save, with the message and the focus on the original due date.
    dlg.shown.clear();
    e.altera(3905, [&](Detalhe& d) {
        e.campo("OBSERVACAO").setAsString(QStringLiteral("Prazo curto"));
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(mostrou(aviso));
        EXPECT_TRUE(e.titulo().editing());
        EXPECT_EQ(e.campo("OBSERVACAO").AsString(), QStringLiteral("Prazo curto"));
        // The save brings the page with the due dates to the front, so the user sees the field
        // that the message is about.
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet_Documento);
        descarta(d);
    });
    EXPECT_EQ(linha(3905), antes);
    // A due date before the issue date is told as such, not as a term too short.
    dlg.shown.clear();
    e.altera(3905, [&](Detalhe& d) {
        // Two days before the issue date also falls short of the minimum term, so both rules would
        // apply. The order matters: the message about the issue date must come first and be the
        // one shown.
        e.campo("DATA_VENCIMENTO").setValue(QDateTime(QDate::currentDate().addDays(-2), QTime()));
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(mostrou(QStringLiteral("A data de vencimento não pode ser anterior à data de emissão!")));
        EXPECT_FALSE(mostrou(aviso));
        descarta(d);
    });
    EXPECT_EQ(linha(3905), antes);
    // Far enough: saved.
    e.altera(3905, [&](Detalhe& d) {
        // Five days from today's issue date is more than 3. The test leaves the original due date
        // at tomorrow and changes just the due date, so it is the current due date that has to
        // satisfy the term.
        e.campo("DATA_VENCIMENTO").setValue(QDateTime(QDate::currentDate().addDays(5), QTime()));
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(le(QStringLiteral("SELECT data_vencimento::date - data_emissao::date FROM korvo_fin.titulo_pagar"
                                " WHERE sequencial_titulo_pagar = 3905")),
              QStringLiteral("5"));
}

// A national title without an exchange closing value keeps NULL there. Viewing it must not write a
// default into the field, which would put the row in edit and raise the save question. Both ways
// of opening for viewing are tried.
TEST_F(TituloTest, TituloNacionalSemFechamentoVistoNaoGrava)
{
    copia(3008, 3906);
    // The test means something only if the copied title really has NULL in this column, so that is
    // made sure of first. The helper le returns a NULL as the text "<null>".
    ASSERT_EQ(le(QStringLiteral("SELECT valor_fechamento_cambio FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3906")),
              QStringLiteral("<null>"));
    const QString antes = linha(3906);
    Editor e;
    e.consulta(3906, [&](Detalhe& d) {
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse);
        EXPECT_TRUE(d.Panel_FechamentoCambio->isHidden());
        d.B_Sair->click();
    });
    e.visualiza(3906, [&](Detalhe& d) {
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse);
        d.B_Sair->click();
    });
    EXPECT_TRUE(dlg.shown.empty()) << mensagens().join("|").toStdString();
    EXPECT_EQ(linha(3906), antes);
}

TEST_F(TituloTest, VisualizacaoNaoDeixaDigitarNemGrava)
{
    copia(3001, 3907);
    const QString antes = linha(3907);
    Editor e;
    // Remembered before the view disables the controls, so the end of the test can compare with
    // the real earlier state instead of assuming that the field was enabled.
    const bool numeroAntes = e.detalhe.DBEdit1->isEnabled();
    e.visualiza(3907, [&](Detalhe& d) {
        EXPECT_TRUE(d.somenteVisualizacao());
        EXPECT_FALSE(d.AtivaOuDesativa);
        for (QWidget* w : std::initializer_list<QWidget*>{d.DBEdit1, d.DBEdit7, d.DBEdit2, d.B_Grava, d.B_Novo, d.b_parcela,
                                                          d.DBDateEdit2, d.RG_Origem->button(3)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.B_Sair->isEnabled());
        EXPECT_FALSE(d.Grava1->isVisible());
        EXPECT_TRUE(d.DBGrid_HistoricoAprovacao->isEnabled()) << "the lists stay readable";
        // Tries several ways in: keys into a memo and an edit field, a click on a disabled button,
        // and a direct call of a search handler. The direct call matters because it bypasses the
        // disabled button, so the handler itself has to refuse.
        d.edmObservacao->setFocus();
        QTest::keyClicks(d.edmObservacao, QStringLiteral("escrito"));
        QTest::keyClicks(d.DBEdit11, QStringLiteral("999"));
        d.RG_Origem->button(3)->click();
        executa(d, [&] { d.b_FornecedorClick(); });
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse);
        EXPECT_EQ(e.campo("OBSERVACAO").AsString(), QStringLiteral("Compra de embalagens"));
        d.B_Sair->click();
    });
    EXPECT_FALSE(mostrou(QStringLiteral("Dados alterados. Deseja gravar o registro?")));
    EXPECT_EQ(linha(3907), antes);
    // The view locks the data set that the browse also uses. If ReadOnly stayed on after closing,
    // the next title could not be edited.
    EXPECT_FALSE(e.titulo().ReadOnly) << "the row is the browse's again";
    EXPECT_EQ(e.detalhe.DBEdit1->isEnabled(), numeroAntes) << "the editor's controls are put back";
}

// The exit of the number field cleans up the text. It must write only when the result differs,
// because writing an equal value would mark the title as modified, and it must do nothing in a
// view.
TEST_F(TituloTest, SaidaDoNumero)
{
    copia(3001, 3908, QStringLiteral(R"({"valor_carteira": 1500})"));
    Editor e;
    e.browse.visivel = false;
    e.altera(3908, [&](Detalhe& d) {
        executa(d, [&] { d.DBEdit1Exit(); });
        EXPECT_FALSE(e.titulo().Modified()) << "an unchanged number is not written";
        // The characters º and ª are each replaced by a full stop, so "Nº 1234/ª" becomes "N.
        // 1234/.".
        e.campo("NUMERO_TITULO").setAsString(QStringLiteral("Nº 1234/ª"));
        executa(d, [&] { d.DBEdit1Exit(); });
        EXPECT_EQ(e.campo("NUMERO_TITULO").AsString(), QStringLiteral("N. 1234/."));
        descarta(d);
    });
    e.consulta(3908, [&](Detalhe& d) {
        executa(d, [&] { d.DBEdit1Exit(); });
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse);
        d.B_Sair->click();
    });
}

// The net value is recomputed on leaving a value field, but only while the title is in edit. A
// title opened for viewing keeps the stored value and stays in Browse.
TEST_F(TituloTest, ValorLiquidoSoEmEdicao)
{
    Editor e;
    e.novo([&](Detalhe& d) {
        e.campo("VALOR").setValue(1000);
        e.campo("DATA_VENCIMENTO_ORIGINAL").setValue(QDateTime(QDate::currentDate().addDays(5), QTime()));
        // Five days to the original due date at a discount of 2 a day give 10, so the net value is
        // 1000 - 10 = 990.
        e.campo("DESCONTO_DIARIO").setValue(2);
        executa(d, [&] { d.CampoValorExit(CampoValor::DescontoDiario); });
        EXPECT_DOUBLE_EQ(e.campo("VALOR_LIQUIDO").AsFloat(), 990);
        EXPECT_DOUBLE_EQ(e.campo("VALOR_ATUALIZADO").AsFloat(), 0) << "a title not stored has no server value";
        descarta(d);
    });
    e.consulta(3002, [&](Detalhe& d) {
        const QVariant antes = e.campo("VALOR_LIQUIDO").Value();
        executa(d, [&] { d.CampoValorExit(CampoValor::MoraDiaria); });
        EXPECT_EQ(e.campo("VALOR_LIQUIDO").Value(), antes);
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse);
        d.B_Sair->click();
    });
}

// B_Novo saves the title being edited and starts a new one in the same window, without closing it.
// The stored note proves the save, and the Insert state proves the new row.
TEST_F(TituloTest, NovoGravaEComecaOutroTitulo)
{
    copia(3001, 3909);
    Editor e;
    e.browse.visivel = false;
    e.altera(3909, [&](Detalhe& d) {
        e.campo("OBSERVACAO").setAsString(QStringLiteral("Gravado pelo Novo"));
        d.B_Novo->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Insert);
        EXPECT_EQ(e.campo("ORIGEM").AsString(), QStringLiteral("M")) << "the show runs again for the new title";
        // These controls depend on the title being shown, so finding them enabled confirms that
        // the state was set again for the new title and not carried over.
        EXPECT_TRUE(d.b_parcela->isEnabled());
        EXPECT_TRUE(d.DBEdit20->isEnabled());
        d.B_Sair->click();
    });
    EXPECT_EQ(le(QStringLiteral("SELECT observacao FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3909")),
              QStringLiteral("Gravado pelo Novo"));
    EXPECT_EQ(e.titulo().State(), db::DataSetState::Browse) << "the new title left unsaved is cancelled";
}

TEST_F(TituloTest, PesquisasEscrevemOCampoESuaSaida)
{
    Editor e;
    e.novo([&](Detalhe& d) {
        // The answer to the search window is registered before the click, because the click does
        // not return until that modal window has closed.
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query.Locate(QStringLiteral("Código"), QStringLiteral("BOL")));
            p.B_OK->click();
        });
        d.B_Especie->click();
        EXPECT_EQ(e.campo("CODIGO_ESPECIE").AsString(), QStringLiteral("BOL"));
        EXPECT_EQ(e.campo("DESCRICAO_ESPECIE_TITULO").AsString(), QStringLiteral("Boleto")) << "the exit ran";

        // F3 in the local company's field searches even with its button disabled; not so the payee's.
        test::activate(d);
        ASSERT_TRUE(d.DBEdit13->isEnabled());
        // Disabled on purpose, to show that F3 in the field does not depend on the button. The
        // flag abriu records that the search window really opened; it is then cancelled.
        d.B_Local->setEnabled(false);
        bool abriu = false;
        test::onModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) { p.B_Cancela->click(); }, &abriu);
        d.DBEdit13->setFocus();
        QTest::keyClick(d.DBEdit13, Qt::Key_F3);
        EXPECT_TRUE(abriu);
        d.PageControl1->setCurrentWidget(d.TabSheet_Favorecido);
        // With a supplier given, the refusal "Informe o Fornecedor!" cannot arise, so the silence
        // after F3 comes from the disabled button.
        e.campo("CODIGO_FORNECEDOR").setValue(3001);
        d.btnFavorecido->setEnabled(false);
        test::activate(d);
        d.DBEdit_Favorecido->setFocus();
        QTest::keyClick(d.DBEdit_Favorecido, Qt::Key_F3);
        EXPECT_TRUE(dlg.shown.empty()) << "nothing opened";
        descarta(d);
    });
}

// Gravar stores the title in the middle of an edit and goes back to Edit, so the user can carry on
// in the same window. The row is read from the database to tell a real save from one that merely
// emptied the cache.
TEST_F(TituloTest, GravarGuardaOTituloEVoltaAEdicao)
{
    copia(3001, 3910);
    Editor e;
    e.altera(3910, [&](Detalhe& d) {
        e.campo("OBSERVACAO").setAsString(QStringLiteral("Antes da distribuição"));
        d.Gravar(e.titulo());
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Edit);
        EXPECT_FALSE(e.titulo().UpdatesPending());
        EXPECT_EQ(le(QStringLiteral("SELECT observacao FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3910")),
                  QStringLiteral("Antes da distribuição"));
        // A failing statement leaves the title in edit with the user's values.
        e.campo("CODIGO_INDICE").setValue(99);
        // Currency 99 makes the save fail. The exception must reach the caller, and the typed code
        // must still be in the row, so the user can correct it instead of starting again.
        EXPECT_ANY_THROW(d.Gravar(e.titulo()));
        EXPECT_EQ(e.titulo().State(), db::DataSetState::Edit);
        EXPECT_EQ(e.campo("CODIGO_INDICE").AsInteger(), 99);
        descarta(d);
    });
}

TEST_F(TituloTest, CotacaoDoDiaEPedidoDeCheque)
{
    // The conflict clause with DO UPDATE forces today's rate to 6.1236 even if the row is already
    // there, because the expected text below depends on that exact value.
    sql(QStringLiteral("INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES (3, 'Euro', 'EUR', '#,##0.00')"
                       " ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_fin.indice_valor (codigo_indice, data, valor) VALUES (3, current_date, 6.1236)"
                       " ON CONFLICT (codigo_indice, data) DO UPDATE SET valor = 6.1236"));
    Editor e;
    e.novo([&](Detalhe& d) {
        e.campo("CODIGO_INDICE").setValue(3);
        executa(d, [&] { d.DBEdit4Exit(); });
        EXPECT_EQ(e.campo("DESCRICAO_INDICE").AsString(), QStringLiteral("Euro"));
        // The rate is shown with three decimals and a decimal comma, so 6.1236 is rounded up to
        // 6,124.
        EXPECT_EQ(e.campo("COTACAO_DIA").AsString(),
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 6,124"));
        EXPECT_FALSE(d.Label_CotacaoDia->isHidden());
        EXPECT_FALSE(d.Panel_FechamentoCambio->isHidden());
        e.campo("CODIGO_INDICE").setValue(2);
        executa(d, [&] { d.DBEdit4Exit(); });
        EXPECT_TRUE(d.Label_CotacaoDia->isHidden()) << "the first foreign currency shows no day's rate";
        // Currency 1 is the national one, for which there is no exchange closing, so the panel
        // shown for the euro has to disappear again.
        e.campo("CODIGO_INDICE").setValue(1);
        executa(d, [&] { d.DBEdit4Exit(); });
        EXPECT_TRUE(d.Panel_FechamentoCambio->isHidden());
        descarta(d);
    });
    const QString aviso = QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !");
    e.consulta(3011, [&](Detalhe& d) { d.B_Sair->click(); });
    // The messages add up over both showings: a count of 1 and then 2 means that each opening
    // warns exactly once, whether through consulta or visualiza.
    EXPECT_EQ(mensagens().count(aviso), 1);
    e.visualiza(3011, [&](Detalhe& d) { d.B_Sair->click(); });
    EXPECT_EQ(mensagens().count(aviso), 2);
}

} // namespace
} // namespace korvo::payables

