/*
 * Builds the widgets for advances, credits and offsets and keeps them in step with the settlement
 * object. criaAvisos and criaGrupos create the controls and bind their clicks, which go through
 * roda to the handlers in baixa.adiantamentos and baixa.compensacao. mostra carries state the
 * other way, from the settlement's panel flags and datasets to visibility, widths and footers.
 * Both creating methods must run before mostra, which uses their widgets without checking for
 * null. The bindings hold the settlement by reference, so it has to outlive them.
 */
#include "settlement/dialogo_baixa/baixa_paineis_janela.h"

#include "forms/base_form.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/gridmodel.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace korvo::settlement {

namespace {

// Gives a clickable hint the look of a red caption: auto-raise drops the button frame until the
// mouse is over it, and the hand cursor shows that it can be clicked.
QToolButton* aviso(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #c00000; font-weight: bold; }"));
    return b;
}

QToolButton* botao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    return b;
}

} // namespace

// The two hints go into the options row and the balances group into the box below, so each layout
// grows only by its own part. Visibility is not set here; that is left to mostra.
void PaineisCompensacaoJanela::criaAvisos(FormBase& janela, PagamentoTituloBaixa& baixa, QWidget* pai, QBoxLayout* opcoes,
                                          QBoxLayout* box, std::function<void(std::function<void()>)> roda)
{
    lbExistemAdiantamento = aviso(pai, QStringLiteral("lbExistemAdiantamento"), QStringLiteral("Existem Adiantamentos..."));
    lbExistemCredito = aviso(pai, QStringLiteral("lbExistemCredito"), QStringLiteral("Existem Créditos..."));
    opcoes->addWidget(lbExistemAdiantamento);
    opcoes->addWidget(lbExistemCredito);
    pnlAdiantamentosFornecedor = new QGroupBox(QStringLiteral("Existem Adiantamentos para o(s) Fornecedor(es) "), pai);
    pnlAdiantamentosFornecedor->setObjectName(QStringLiteral("pnlAdiantamentosFornecedor"));
    auto* l = new QVBoxLayout(pnlAdiantamentosFornecedor);
    l->setContentsMargins(6, 2, 6, 4);
    richAdiantamentos = new QPlainTextEdit(pnlAdiantamentosFornecedor);
    richAdiantamentos->setObjectName(QStringLiteral("richAdiantamentos"));
    richAdiantamentos->setReadOnly(true);
    // Limits the balances to a few lines so that a long list scrolls inside the box instead of
    // stretching the dialog.
    richAdiantamentos->setMaximumHeight(64);
    QFont mono(QStringLiteral("Monospace"));
    // If no family called Monospace is installed, the hint steers Qt to a typewriter face, so that
    // characters keep equal widths and text padded with spaces stays aligned.
    mono.setStyleHint(QFont::TypeWriter);
    richAdiantamentos->setFont(mono);
    l->addWidget(richAdiantamentos);
    box->addWidget(pnlAdiantamentosFornecedor);
    // roda is captured by value because the parameter is gone once this method returns, long
    // before the first click. baixa is captured by reference.
    janela.bind(lbExistemAdiantamento, &QToolButton::clicked, [&baixa, roda] { roda([&baixa] { baixa.adiantamentos.lbExistemAdiantamentoClick(); }); });
    janela.bind(lbExistemCredito, &QToolButton::clicked, [&baixa, roda] { roda([&baixa] { baixa.adiantamentos.lbExistemCreditoClick(); }); });
}

// Connects the two data sources first, then builds a grid with buttons and a footer for each
// group, and binds the handlers last. The grids are given the addresses of this object's data
// sources, so the object must stay in place while they exist.
void PaineisCompensacaoJanela::criaGrupos(FormBase& janela, PagamentoTituloBaixa& baixa, QWidget* pai, QBoxLayout* box,
                                          std::function<void(std::function<void()>)> roda)
{
    using payables::Coluna;
    // The datasets belong to the settlement object; the data sources only point at them, so
    // reopening a dataset there needs no new connection here.
    DS_Adiantamentos.setDataSet(&baixa.adiantamentos.Q_Adiantamentos);
    DS_Titulo_Compensacao.setDataSet(&baixa.compensacao.Q_Titulo_Compensacao);
    // This list isn't edited in place: its content changes through the two buttons below it.
    DS_Titulo_Compensacao.AutoEdit = false;

    gbAdiantamentos = new QGroupBox(QStringLiteral("Adiantamentos"), pai);
    gbAdiantamentos->setObjectName(QStringLiteral("gbAdiantamentos"));
    auto* ga = new QVBoxLayout(gbAdiantamentos);
    db::GridColumn valor = Coluna("VALOR", QStringLiteral("Valor"), 120);
    // Valor is opened for editing explicitly, which is what the edit triggers and the posting
    // connection further down serve.
    valor.readOnly = false;
    // The key column is part of the grid's model but hidden, so the user sees only the title, name
    // and value.
    db::GridColumn chave = Coluna("SEQUENCIAL_TITULO_ADIANTAMENTO", QString());
    chave.visible = false;
    cxGridDBTableView1 = payables::GradeLeitura(gbAdiantamentos, QStringLiteral("cxGridDBTableView1"), &DS_Adiantamentos,
                                                {chave, Coluna("NUMERO_TITULO", QStringLiteral("Título"), 140),
                                                 Coluna("RAZAO_SOCIAL", QStringLiteral("Razão Social"), 320), valor},
                                                &modeloAdiantamentos_);
    // A column that allows editing is not enough in Qt: the view also needs a trigger to open the
    // editor. Here that is a double click, the platform's edit key or simply typing.
    cxGridDBTableView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::AnyKeyPressed);
    ga->addWidget(cxGridDBTableView1);
    auto* ba = new QHBoxLayout;
    b_add_receber = botao(gbAdiantamentos, QStringLiteral("b_add_receber"), QStringLiteral("Adicionar"));
    b_exclui_receber = botao(gbAdiantamentos, QStringLiteral("b_exclui_receber"), QStringLiteral("Excluir"));
    rodapeAdiantamentos = new QLabel(gbAdiantamentos);
    rodapeAdiantamentos->setObjectName(QStringLiteral("rodapeAdiantamentos"));
    ba->addWidget(b_add_receber);
    ba->addWidget(b_exclui_receber);
    // The stretch takes up the free width, which keeps the buttons at the left and the footer at
    // the right edge.
    ba->addStretch(1);
    ba->addWidget(rodapeAdiantamentos);
    ga->addLayout(ba);
    box->addWidget(gbAdiantamentos);

    Pn_CompensacaoFinanceira = new QGroupBox(QStringLiteral(" Título a Receber Selecionados "), pai);
    Pn_CompensacaoFinanceira->setObjectName(QStringLiteral("Pn_CompensacaoFinanceira"));
    auto* gc = new QVBoxLayout(Pn_CompensacaoFinanceira);
    view_TitulosCompensados = payables::GradeLeitura(
        Pn_CompensacaoFinanceira, QStringLiteral("view_TitulosCompensados"), &DS_Titulo_Compensacao,
        {Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie")), Coluna("SEQUENCIAL_TITULO_RECEBER", QStringLiteral("Chave")),
         Coluna("NUMERO_TITULO", QStringLiteral("Título"), 110), Coluna("CLIENTE", QStringLiteral("Cliente"), 220),
         Coluna("VALOR_ABERTO", QStringLiteral("Valor Aberto"), 110)},
        &modeloCompensacao_);
    gc->addWidget(view_TitulosCompensados);
    auto* bc = new QHBoxLayout;
    btn_AdicionaCompensacao = botao(Pn_CompensacaoFinanceira, QStringLiteral("btn_AdicionaCompensacao"), QStringLiteral("Adicionar"));
    btn_ExcluiCompensacao = botao(Pn_CompensacaoFinanceira, QStringLiteral("btn_ExcluiCompensacao"), QStringLiteral("Exclui"));
    rodapeCompensacao = new QLabel(Pn_CompensacaoFinanceira);
    rodapeCompensacao->setObjectName(QStringLiteral("rodapeCompensacao"));
    bc->addWidget(btn_AdicionaCompensacao);
    bc->addWidget(btn_ExcluiCompensacao);
    bc->addStretch(1);
    bc->addWidget(rodapeCompensacao);
    gc->addLayout(bc);
    // The alignment stops the layout from stretching the panel over the whole row, so the widths
    // set in mostra decide how much it covers.
    box->addWidget(Pn_CompensacaoFinanceira, 0, Qt::AlignRight);

    // Shared by the four buttons below. Both the handler and roda are copied into the binding, so
    // nothing in it refers to this method's locals after the return.
    const auto liga = [&janela, roda](QToolButton* b, std::function<void()> fn) {
        janela.bind(b, &QToolButton::clicked, [roda, fn] { roda(fn); });
    };
    liga(b_add_receber, [&baixa] { baixa.adiantamentos.b_add_receberClick(); });
    liga(b_exclui_receber, [&baixa] { baixa.adiantamentos.b_exclui_receberClick(); });
    liga(btn_AdicionaCompensacao, [&baixa] { baixa.compensacao.btn_AdicionaCompensacaoClick(); });
    liga(btn_ExcluiCompensacao, [&baixa] { baixa.compensacao.btn_ExcluiCompensacaoClick(); });
    // An edited value is posted when the edit ends (the warning above the advance's open value
    // puts it back).
    QObject::connect(
        modeloAdiantamentos_, &QAbstractItemModel::dataChanged, &janela,
        [&baixa, roda] {
            // The connection is queued, so this runs from the event loop after the grid has
            // finished its own write. The editing test makes it harmless when several change
            // signals arrive for one edit, or when one arrives with no edit open: the first posts
            // and the others do nothing.
            roda([&baixa] {
                if (baixa.adiantamentos.Q_Adiantamentos.editing())
                    baixa.adiantamentos.Q_Adiantamentos.Post();
            });
        },
        Qt::QueuedConnection);
}

// Collects the given fields and then their captions, so that a field and its label are hidden
// together. A caption is found by its buddy, among the labels under the field's parent; a label
// without that link stays visible.
void PaineisCompensacaoJanela::camposPagamento(std::initializer_list<QWidget*> campos)
{
    // assign replaces the earlier list, so a second call doesn't add to the first.
    campos_.assign(campos.begin(), campos.end());
    for (QWidget* c : campos)
        if (c->parentWidget())
            for (QLabel* l : c->parentWidget()->findChildren<QLabel*>())
                if (l->buddy() == c)
                    campos_.push_back(l);
}

// Safe to repeat after each handler, because it sets each control from the current state and
// doesn't depend on what was shown before.
void PaineisCompensacaoJanela::mostra(const PagamentoTituloBaixa& baixa)
{
    const PaineisBaixa& p = baixa.tela.paineis;
    lbExistemAdiantamento->setVisible(p.PanelAdiantamento);
    lbExistemCredito->setVisible(p.PanelCredito);
    pnlAdiantamentosFornecedor->setVisible(p.pnlAdiantamentosFornecedor);
    richAdiantamentos->setPlainText(baixa.tela.richAdiantamentos);
    gbAdiantamentos->setVisible(p.gbAdiantamentos);
    const db::DataSet& a = baixa.adiantamentos.Q_Adiantamentos;
    // A closed dataset counts as 0 titles, so the footer has a text before the advances are first
    // opened.
    rodapeAdiantamentos->setText(QStringLiteral("%1 título(s)   Total  %2")
                                     .arg(a.Active() ? a.RecordCount() : 0)
                                     .arg(FormatFloat(QStringLiteral("#,###,###,##0.00"), db::SomaCampo(a, QStringLiteral("VALOR")))));
    Pn_CompensacaoFinanceira->setVisible(p.Pn_CompensacaoFinanceira);
    // Full width means at least 900 with no upper limit. Otherwise minimum and maximum are both
    // 600, which fixes the width. Both limits are set each time, so changing from one form to the
    // other leaves no old limit behind.
    Pn_CompensacaoFinanceira->setMinimumWidth(baixa.compensacao.larguraTotal ? 900 : 600);
    Pn_CompensacaoFinanceira->setMaximumWidth(baixa.compensacao.larguraTotal ? QWIDGETSIZE_MAX : 600);
    const db::DataSet& c = baixa.compensacao.Q_Titulo_Compensacao;
    rodapeCompensacao->setText(QStringLiteral("Valor Aberto  %1   Valor  %2")
                                   .arg(FormatFloat(QStringLiteral(",0.00"), db::SomaCampo(c, QStringLiteral("VALOR_ABERTO"))))
                                   .arg(FormatFloat(QStringLiteral(",0.00"), db::SomaCampo(c, QStringLiteral("VALOR")))));
    // The list is empty until camposPagamento has been called, and then nothing is hidden.
    for (QWidget* w : campos_)
        w->setVisible(baixa.adiantamentos.camposPagamento);
    if (modeloAdiantamentos_)
        modeloAdiantamentos_->columnsChanged();
    if (modeloCompensacao_)
        modeloCompensacao_->columnsChanged();
}

} // namespace korvo::settlement
