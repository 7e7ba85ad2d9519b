/*
 * Shows, for one payment transaction, the payable titles it settled above the receivable titles
 * offset against them. The constructor builds both panes with the same helper and hooks each data
 * set's AfterOpen; abre then binds the transaction and opens the data sets, which fills the grids
 * and, through aposAbrir, the footers. DetalheLiquidacaoJanela wraps this in a modal call.
 */
#include "settlement/janela_pagamento/detalhe_liquidacao_janela.h"

#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/gridmodel.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/comum/sql_pagamento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

namespace {

// Shared by the value columns and the footers, so a total reads like the figures above it.
const char* const kFormato = ",0.00";

// Both lists have the same layout and differ in the key field and two captions. The due date must
// stay last, because back() is what hides it.
std::vector<db::GridColumn> colunas(const char* chave, const QString& favorecido, const QString& liquido)
{
    std::vector<db::GridColumn> c{payables::Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie")),
                                  payables::Coluna(chave, QStringLiteral("Chave")),
                                  payables::Coluna("NUMERO_TITULO", QStringLiteral("Título")),
                                  payables::Coluna("DATA_EMISSAO", QStringLiteral("Emissão")),
                                  payables::Coluna("FAVORECIDO", favorecido, 260),
                                  payables::Coluna("CIFRA", QStringLiteral("Moeda")),
                                  payables::Coluna("VALOR", QStringLiteral("Valor"), 110),
                                  payables::Coluna("VALOR_LIQUIDO", liquido, 190),
                                  payables::Coluna("DATA_VENCIMENTO", QStringLiteral("Vencimento"))};
    c.back().visible = false;
    return c;
}

} // namespace

TF_Pagamento_Titulo_Novo_Delathe_Liquidacao::TF_Pagamento_Titulo_Novo_Delathe_Liquidacao(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Pagamento_Titulo_Novo_Delathe_Liquidacao"));
    setWindowTitle(QStringLiteral("Detalhes da Liquidação por Compensação Financeira (Encontro de Contas)"));
    buildToolBarPanel();
    B_Sair = newSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), QSize(65, 26));
    ToolBar1->addControl(B_Sair);
    bind(B_Sair, &QToolButton::clicked, [this] { Close(); });

    // Both statements must have the parameter id_transacao_pagamento, which abre sets by name on
    // each data set.
    Q_Detalhe.query().setSQL(SqlPagamento("detalhe_liquidacao"));
    Q_Titulo_Compensacao.query().setSQL(SqlPagamento("titulo_compensacao_liquidacao"));
    for (db::DataSet* ds : {&Q_Detalhe, &Q_Titulo_Compensacao}) {
        ds->CachedUpdates = true;
        ds->ReadOnly = true;
    }
    DS_Detalhe.setDataSet(&Q_Detalhe);
    DS_Titulo_Compensacao.setDataSet(&Q_Titulo_Compensacao);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 4, 6, 6);
    auto* divisor = new QSplitter(Qt::Vertical, client);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    // Builds one pane: a titled group with its grid and a footer of two totals. The model and the
    // two labels are returned through pointers to the window's members, which aposAbrir's callers
    // use later. The liquido caption serves twice, as column title and in the footer: "Valor
    // Liquidado" becomes "Total Valor Liquidado".
    const auto grupo = [&](const QString& titulo, const char* nome, const char* chave, const QString& favorecido,
                           const QString& liquido, db::DataSource* src, db::GridModel** modelo, QLabel** valor, QLabel** liq) {
        auto* g = new QGroupBox(titulo, divisor);
        auto* gl = new QVBoxLayout(g);
        QTableView* grade = payables::GradeLeitura(g, QLatin1String(nome), src, colunas(chave, favorecido, liquido), modelo);
        gl->addWidget(grade);
        auto* rodape = new QHBoxLayout;
        rodape->addStretch(1);
        *valor = new QLabel(g);
        *liq = new QLabel(g);
        for (QLabel* l : {*valor, *liq}) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            l->setMinimumWidth(150);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        rodape->addWidget(new QLabel(QStringLiteral("Total Valor"), g));
        rodape->addWidget(*valor);
        rodape->addWidget(new QLabel(QStringLiteral("Total ") + liquido, g));
        rodape->addWidget(*liq);
        gl->addLayout(rodape);
        divisor->addWidget(g);
        return grade;
    };
    // The order of the two calls is the order of the panes: payable titles on top, receivable ones
    // below.
    grd_Detalhe = grupo(QStringLiteral(" Detalhes "), "grd_Detalhe", "SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Fornecedor"),
                        QStringLiteral("Valor Liquidado Compensação"), &DS_Detalhe, &view_Detalhe, &lblDetalheValor,
                        &lblDetalheLiquido);
    grd_TitulosCompensados = grupo(QStringLiteral(" Título a Receber Compensados "), "grd_TitulosCompensados",
                                   "SEQUENCIAL_TITULO_RECEBER", QStringLiteral("Cliente"), QStringLiteral("Valor Liquidado"),
                                   &DS_Titulo_Compensacao, &view_TitulosCompensados, &lblCompensadosValor, &lblCompensadosLiquido);
    // Sizes follow the order of the panes and act as weights when the splitter's height differs
    // from their sum: 198 of 498 gives the upper list about 40 percent.
    divisor->setSizes({198, 300});
    box->addWidget(divisor);
    alignClient(client);

    // The handlers read the label members when they run, not now, so all that matters is that both
    // grupo calls come before the first Open.
    Q_Detalhe.AfterOpen = [this](db::DataSet& ds) { aposAbrir(ds, lblDetalheValor, lblDetalheLiquido); };
    Q_Titulo_Compensacao.AfterOpen = [this](db::DataSet& ds) { aposAbrir(ds, lblCompensadosValor, lblCompensadosLiquido); };
    // The toolbar's height is added on top, so that it does not take space from the two lists.
    resize(1024, 523 + Panel_ToolBar->sizeHint().height());
}

TF_Pagamento_Titulo_Novo_Delathe_Liquidacao::~TF_Pagamento_Titulo_Novo_Delathe_Liquidacao() = default;

// Runs after each Open, when the fields can be looked up by name. The totals are summed from the
// data set's own rows, so they cover the list shown: rows of 100 and 250.50 give 350.50. Both
// queries must return VALOR and VALOR_LIQUIDO.
void TF_Pagamento_Titulo_Novo_Delathe_Liquidacao::aposAbrir(db::DataSet& ds, QLabel* valor, QLabel* liquido)
{
    for (const char* c : {"VALOR", "VALOR_LIQUIDO"})
        ds.FieldByName(QLatin1String(c)).DisplayFormat = QLatin1String(kFormato);
    valor->setText(FormatFloat(QLatin1String(kFormato), db::SomaCampo(ds, QStringLiteral("VALOR"))));
    liquido->setText(FormatFloat(QLatin1String(kFormato), db::SomaCampo(ds, QStringLiteral("VALOR_LIQUIDO"))));
}

// Can be called again for another transaction: each data set is closed before its parameter
// changes, so that Open runs the query with the new value. Open also triggers aposAbrir, which
// sets the formats and footers.
void TF_Pagamento_Titulo_Novo_Delathe_Liquidacao::abre(qint64 idTransacaoPagamento)
{
    for (db::DataSet* ds : {&Q_Detalhe, &Q_Titulo_Compensacao}) {
        ds->Close();
        ds->ParamByName(QStringLiteral("id_transacao_pagamento")).setAsFloat(double(idTransacaoPagamento));
        ds->Open();
    }
    // Done after both lists are open, so the widths are measured on real rows with their formats
    // set. It replaces the widths given in colunas.
    for (QTableView* g : {grd_Detalhe, grd_TitulosCompensados})
        g->resizeColumnsToContents();
}

// Blocks until the window is closed. The lists are opened before the window is shown, so an
// exception from a query leaves here without showing it.
void DetalheLiquidacaoJanela::mostra(PagamentoTitulo& janela, qint64 idTransacaoPagamento)
{
    // Released once, by this scope, whatever closes the window.
    TF_Pagamento_Titulo_Novo_Delathe_Liquidacao detalhe(janela.janela());
    detalhe.abre(idTransacaoPagamento);
    detalhe.ShowModal();
}

} // namespace korvo::settlement
