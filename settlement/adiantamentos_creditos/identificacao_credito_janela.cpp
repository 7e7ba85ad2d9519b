/*
 * Puts two windows over one shared IdentificacaoCredito: the list of titles identified against a
 * supplier credit, and the editor for a single row of that list. Handlers hand the search text and
 * criterion to the object, call it, and repaint from its state even when the call throws. Both
 * windows sit on the same Q_Titulo, so the editor works on the row current in the grid. Tag must
 * be set before the editor opens, because its FormShow has the object work out the enabled fields.
 * Saving goes through the base class, whose commit callback lets the object add the link and
 * stamp.
 */
#include "settlement/adiantamentos_creditos/identificacao_credito_janela.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo::settlement {

namespace {

// The in-list key through which the title search finds the credit.
constexpr int kChaveCredito = 7155;

// Enabled and writable with the window colour; otherwise the button face.
void pinta(QWidget* w, bool habilitado, bool somenteLeitura = false)
{
    // Enabled and read-only are separate states: a read-only field stays enabled, so it can still
    // take the focus and have its text copied, but it gets the same face colour as a disabled one.
    w->setEnabled(habilitado);
    payables::PintaFundo(w, habilitado && !somenteLeitura ? payables::Cor::Janela : payables::Cor::FaceBotao);
}

QFont negrito(QFont f)
{
    f.setBold(true);
    return f;
}

} // namespace

// Builds the controls once over DS_Titulo and wires their exits. What the user may change is not
// decided here: mostra applies credito.tela later, on each show and after each handler.
TF_IdentificacaoCreditoPagarDetalheTitulo::TF_IdentificacaoCreditoPagarDetalheTitulo(IdentificacaoCredito& c, QWidget* parent)
    : TF_DetailGrid2(parent), credito(c)
{
    setObjectName(QStringLiteral("F_IdentificacaoCreditoPagarDetalheTitulo"));
    setWindowTitle(QStringLiteral("Detalhes Pagamento"));
    DS_Titulo.setDataSet(&credito.Q_Titulo);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    cliente_ = client;
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    int r = 0;
    // Makes a display field bound to one column of the current row. Its object name is passed
    // separately because it does not follow from the column.
    const auto texto = [&](const char* campo, const QString& nome) {
        auto* t = new db::DBText(&DS_Titulo, QLatin1String(campo), client);
        t->setObjectName(nome);
        return t;
    };
    auto* tituloRotulo = new QLabel(QStringLiteral("Título"), client);
    auto* especie = texto("CODIGO_ESPECIE", QStringLiteral("DBText1"));
    auto* hifen = new QLabel(QStringLiteral("-"), client);
    auto* numero = texto("NUMERO_TITULO", QStringLiteral("DBText2"));
    auto* titulo = new QHBoxLayout;
    // The four labels share the bold navy style, but the caption goes into the grid's first column
    // by itself, so the loop leaves it out of the horizontal layout that holds species, hyphen and
    // number.
    for (QLabel* l : {tituloRotulo, static_cast<QLabel*>(especie), hifen, static_cast<QLabel*>(numero)}) {
        l->setFont(negrito(l->font()));
        l->setStyleSheet(QStringLiteral("color: navy"));
        if (l != tituloRotulo)
            titulo->addWidget(l);
    }
    titulo->addStretch(1);
    g->addWidget(tituloRotulo, r, 0);
    g->addLayout(titulo, r, 1, 1, 4);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("Vencimento"), client), r, 0);
    g->addWidget(texto("DATA_VENCIMENTO", QStringLiteral("DBText3")), r, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor"), client), r, 2);
    g->addWidget(texto("VALOR", QStringLiteral("DBText4")), r, 3);
    ++r;
    // One open value with the day it was computed for, used twice: at DATA_BASE and at DATA_DIA.
    // The two object names derive from the prefix, so "DBTextAberto" gives DBTextAbertoValor and
    // DBTextAbertoData.
    const auto aberto = [&](const char* valor, const char* data, const QString& nome) {
        auto* l = new QHBoxLayout;
        l->addWidget(texto(valor, nome + QStringLiteral("Valor")));
        l->addWidget(new QLabel(QStringLiteral("em"), client));
        l->addWidget(texto(data, nome + QStringLiteral("Data")));
        l->addStretch(1);
        return l;
    };
    g->addWidget(new QLabel(QStringLiteral("Valor em Aberto"), client), r, 0);
    g->addLayout(aberto("VALOR_ABERTO", "DATA_BASE", QStringLiteral("DBTextAberto")), r, 1);
    g->addLayout(aberto("VALOR_ABERTO_DIA", "DATA_DIA", QStringLiteral("DBTextAbertoDia")), r, 2, 1, 3);
    ++r;
    DBEdit1 = new db::DBEdit(&DS_Titulo, QStringLiteral("VALOR_BRUTO"), client);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    g->addWidget(payables::Rotulo(QStringLiteral("Bruto"), client, DBEdit1), r, 0);
    g->addWidget(DBEdit1, r, 1);
    ++r;
    // These five arrays are parallel and follow the order of LadoCredito, since the loop index is
    // later cast to that enum. Reordering one of them alone would pair an amount with the account
    // of another side.
    const char* campos[4] = {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"};
    const char* contasCampo[4] = {"CONTA_CA1", "CONTA_CA2", "CONTA_CD1", "CONTA_CD2"};
    const char* descricaoCampo[4] = {"DESCRICAO_CONTA_CA1", "DESCRICAO_CONTA_CA2", "DESCRICAO_CONTA_CD1", "DESCRICAO_CONTA_CD2"};
    const char* botoes[4] = {"b_ca1", "b_ca2", "b_cd1", "b_cd2"};
    const char* rotulos[4] = {"Acréscimo 1", "Acréscimo 2", "Desconto 1", "Desconto 2"};
    for (size_t i = 0; i < 4; ++i) {
        valores[i] = new db::DBEdit(&DS_Titulo, QLatin1String(campos[i]), client);
        // The index yields the control names: side 2 (discount 1) gets amount DBEdit9, account
        // DBEdit13 and description DBText8.
        valores[i]->setObjectName(QStringLiteral("DBEdit%1").arg(7 + i));
        contas[i] = new db::DBEdit(&DS_Titulo, QLatin1String(contasCampo[i]), client);
        contas[i]->setObjectName(QStringLiteral("DBEdit%1").arg(11 + i));
        botoesConta[i] = payables::BotaoPesquisa(client, QLatin1String(botoes[i]), contas[i]);
        descricoes[i] = new db::DBText(&DS_Titulo, QLatin1String(descricaoCampo[i]), client);
        descricoes[i]->setObjectName(QStringLiteral("DBText%1").arg(6 + i));
        descricoes[i]->setMinimumWidth(220);
        g->addWidget(payables::Rotulo(QString::fromUtf8(rotulos[i]), client, valores[i]), r, 0);
        g->addWidget(valores[i], r, 1);
        g->addWidget(payables::Rotulo(QStringLiteral("Conta"), client, contas[i]), r, 2);
        auto* conta = new QHBoxLayout;
        conta->addWidget(contas[i]);
        conta->addWidget(botoesConta[i]);
        g->addLayout(conta, r, 3);
        g->addWidget(descricoes[i], r, 4);
        ++r;
    }
    DBText_Liquido = texto("VALOR_LIQUIDO", QStringLiteral("DBText_Liquido"));
    DBText_Liquido->setFont(negrito(DBText_Liquido->font()));
    g->addWidget(new QLabel(QStringLiteral("Líquido"), client), r, 0);
    g->addWidget(DBText_Liquido, r, 1);
    g->setColumnStretch(4, 1);
    box->addLayout(g);
    box->addStretch(1);
    alignClient(client);
    FirstTabField = DBEdit1;
    resize(700, 330 + Panel_ToolBar->sizeHint().height());

    // Routes a field's exit through roda, so that a change made by the handler shows at once. The
    // function is captured by value because it has to outlive this constructor.
    const auto saida = [this](QWidget* w, std::function<void()> fn) {
        setOnExit(w, [this, fn](QObject*) { roda(fn); });
    };
    saida(DBEdit1, [this] { credito.Atualiza_Valor(); });
    for (size_t i = 0; i < 4; ++i) {
        const LadoCredito lado = LadoCredito(i);
        // Leaving an amount recomputes the net and also adjusts the accounts, as a side with an
        // amount takes its default account and one without loses it. Leaving an account looks up
        // its description instead.
        saida(valores[i], [this] { credito.Atualiza_Valor(); });
        saida(contas[i], [this, lado] { credito.contaExit(lado); });
        bind(botoesConta[i], &QToolButton::clicked, [this, lado] { roda([this, lado] { b_contaClick(lado); }); });
    }
}

TF_IdentificacaoCreditoPagarDetalheTitulo::~TF_IdentificacaoCreditoPagarDetalheTitulo() = default;

// Runs a handler and then repaints. The guard sits inside the lambda, so mostra has already run by
// the time an exception from fn reaches runHandler, and the fields match the object's state after
// a refusal too.
void TF_IdentificacaoCreditoPagarDetalheTitulo::roda(const std::function<void()>& fn)
{
    runHandler([&] {
        const auto depois = qScopeGuard([this] { mostra(); });
        fn();
    });
}

// Applies credito.tela to the fields. The amounts follow both their own switch and
// valoresSomenteLeitura, while the accounts follow their switch alone: with the amounts read-only,
// an account the parameters allow can still be typed or searched.
void TF_IdentificacaoCreditoPagarDetalheTitulo::mostra()
{
    const TelaEditorCredito& t = credito.tela;
    pinta(DBEdit1, t.bruto, t.valoresSomenteLeitura);
    DBEdit1->setReadOnly(t.valoresSomenteLeitura);
    for (size_t i = 0; i < 4; ++i) {
        pinta(valores[i], t.valor[i], t.valoresSomenteLeitura);
        valores[i]->setReadOnly(t.valoresSomenteLeitura);
        pinta(contas[i], t.conta[i]);
        botoesConta[i]->setEnabled(t.conta[i]);
    }
    // Lays the panel out now instead of at the next event loop pass.
    cliente_->layout()->activate();
}

// The object works out tela from the company's parameters and Tag first, and roda paints it before
// the base class shows the form. The two "new" controls are disabled after the base call so that
// nothing it does to them stands: a new row starts from the list window, where the search text is.
void TF_IdentificacaoCreditoPagarDetalheTitulo::FormShow()
{
    roda([this] { credito.editorFormShow(); });
    TF_DetailGrid2::FormShow();
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
}

void TF_IdentificacaoCreditoPagarDetalheTitulo::b_contaClick(LadoCredito lado)
{
    // Moving the focus first makes a field being edited run its exit, so its value is settled
    // before the search opens. It also leaves the user on the account that the choice will fill.
    contas[size_t(lado)]->setFocus(Qt::OtherFocusReason);
    const QVariant escolhida =
        payables::PesquisaGlobalSql({credito.sqlPesquisaConta()}, 2, true, {{QStringLiteral("empresa"), double(credito.empresa())}});
    credito.contaEscolhida(lado, escolhida);
}

// Saves the row through the base class and adds the object's part inside the same transaction. If
// the base call throws, the lines after it do not run, so a new row keeps Tag 0 and its editable
// amounts for another try.
void TF_IdentificacaoCreditoPagarDetalheTitulo::Grava()
{
    // Read before the base call, because posting the row ends the Insert state and aoGravar could
    // no longer tell a new row, which needs its link, from a changed one.
    const bool novo = credito.Q_Titulo.State() == db::DataSetState::Insert;
    OnCommit = [this, novo](bool excluindo) {
        if (!excluindo)
            credito.aoGravar(novo);
    };
    TF_DetailGrid2::Grava();
    // A saved row's amounts stand (only its accounts are ever written again).
    credito.Tag = 1;
    // Locks the amounts straight away, since the editor may stay open after the save and
    // editorFormShow will not run again until the next show.
    credito.tela.bruto = false;
    credito.tela.valoresSomenteLeitura = true;
    mostra();
}

// Leaving by the button may not have run the focused field's exit, so it is run here, and the net
// is then recomputed from the settled values before the base class deals with the row.
void TF_IdentificacaoCreditoPagarDetalheTitulo::B_SairClick()
{
    ExecutaOnExit();
    credito.Atualiza_Valor();
    TF_DetailGrid2::B_SairClick();
}

// Builds the list window and its single editor, which is reused for new and existing rows. Both
// share the credito reference, so the caller's object has to outlive this window.
TF_IdentificacaoCreditoPagarDetalhe::TF_IdentificacaoCreditoPagarDetalhe(IdentificacaoCredito& c, QWidget* parent)
    : TF_Single_Form(parent), credito(c)
{
    using payables::Coluna;
    setObjectName(QStringLiteral("F_IdentificacaoCreditoPagarDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Crédito Fornecedor"));
    resize(860, 460);
    DS_Titulo.setDataSet(&credito.Q_Titulo);
    // Typing in the grid must not put the row into edit: rows change through the buttons and the
    // editor, where the checks and the transaction are.
    DS_Titulo.AutoEdit = false;
    b_baixar = newSpeedButton(ToolBar1, QStringLiteral("b_baixar"), QStringLiteral("&Baixar"), QStringLiteral("Identifica o título"),
                              QSize(90, 26));
    b_exclui = newSpeedButton(ToolBar1, QStringLiteral("b_exclui"), QStringLiteral("Exclui"), QStringLiteral("Exclui a identificação"),
                              QSize(90, 26));
    b_baixardetalhe = newSpeedButton(ToolBar1, QStringLiteral("b_baixardetalhe"), QStringLiteral("Baixar(&Detalhes)"),
                                     QStringLiteral("Identifica o título informando os valores"), QSize(120, 26));
    b_modifica = newSpeedButton(ToolBar1, QStringLiteral("b_modifica"), QStringLiteral("Modifica"),
                                QStringLiteral("Modifica as contas da identificação"), QSize(90, 26));
    ToolBar1->addControl(b_baixar);
    ToolBar1->addControl(b_baixardetalhe);
    ToolBar1->addControl(b_modifica);
    ToolBar1->addControl(b_exclui);
    editor = new TF_IdentificacaoCreditoPagarDetalheTitulo(credito, this);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(8, 6, 8, 8);
    cabecalho = new QLabel(client);
    cabecalho->setObjectName(QStringLiteral("cabecalho"));
    box->addWidget(cabecalho);
    auto* pesquisa = new QHBoxLayout;
    ComboBox1 = new QComboBox(client);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Código Barras")});
    edPesquisa = new QLineEdit(client);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    b_titulos = payables::BotaoPesquisa(client, QStringLiteral("b_titulos"), edPesquisa, true);
    pesquisa->addWidget(payables::Rotulo(QStringLiteral("Pesquisa"), client, edPesquisa));
    pesquisa->addWidget(ComboBox1);
    pesquisa->addWidget(edPesquisa, 1);
    pesquisa->addWidget(b_titulos);
    box->addLayout(pesquisa);
    DBGrid1 = payables::GradeLeitura(client, QStringLiteral("DBGrid1"), &DS_Titulo,
                                     {Coluna("SEQUENCIAL_TITULO_PAGAR", QStringLiteral("Chave")),
                                      Coluna("NUMERO_TITULO", QStringLiteral("Título"), 130), Coluna("CODIGO_ESPECIE", QStringLiteral("Espécie")),
                                      Coluna("VALOR_BRUTO", QStringLiteral("Bruto")), Coluna("ACRESCIMOS", QStringLiteral("Acréscimos")),
                                      Coluna("DESCONTOS", QStringLiteral("Descontos")), Coluna("VALOR_LIQUIDO", QStringLiteral("Líquido"))},
                                     &modelo_);
    box->addWidget(DBGrid1, 1);
    lblTotal = new QLabel(client);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->addWidget(lblTotal);
    alignClient(client);

    // Shared by the button and by the end of editing. The guard copies back the search text as the
    // object left it and returns the focus, so the next title can be typed at once, whether the
    // identification succeeded or threw.
    const auto baixar = [this] {
        credito.criterio = ComboBox1->currentIndex();
        credito.edPesquisa = edPesquisa->text();
        const auto fim = qScopeGuard([this] {
            edPesquisa->setText(credito.edPesquisa);
            edPesquisa->setFocus();
            mostra();
        });
        credito.b_baixarClick();
    };
    // Both ways of identifying need a search text, so their buttons follow it. This also reacts to
    // setText, so emptying the field after an identification or filling it from the search updates
    // them without further code.
    connect(edPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) {
        b_baixar->setEnabled(!t.isEmpty());
        b_baixardetalhe->setEnabled(!t.isEmpty());
    });
    // Enter or leaving the field identifies the title directly. The signal also comes when the
    // focus simply passes through, hence the test for an empty text. RetomandoFoco keeps a mere
    // return of focus from starting an identification.
    connect(edPesquisa, &QLineEdit::editingFinished, this, [this, baixar] {
        if (!edPesquisa->text().isEmpty() && !payables::RetomandoFoco())
            runHandler(baixar);
    });
    bind(b_baixar, &QToolButton::clicked, baixar);
    bind(b_titulos, &QToolButton::clicked, [this] { b_titulosClick(); });
    bind(b_baixardetalhe, &QToolButton::clicked, [this] { b_baixardetalheClick(); });
    bind(b_modifica, &QToolButton::clicked, [this] { b_modificaClick(); });
    // A double click goes through the button, so it obeys the same enabled state and the same
    // handler as "Modifica".
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (b_modifica->isEnabled())
            b_modifica->click();
    });
    bind(b_exclui, &QToolButton::clicked, [this] {
        const auto fim = qScopeGuard([this] { mostra(); });
        credito.b_excluiClick();
    });
    // No textChanged has fired for the initially empty field, so the starting state is set by
    // hand.
    b_baixar->setEnabled(false);
    b_baixardetalhe->setEnabled(false);
    mostra();
}

// Deletes the panel while DS_Titulo and the other members still exist. Left to the QWidget
// destructor, the grid and its bound parts would be destroyed after the members, with a pointer to
// a data source already gone.
TF_IdentificacaoCreditoPagarDetalhe::~TF_IdentificacaoCreditoPagarDetalhe()
{
    delete findChild<QWidget*>(QStringLiteral("Panel_Client"), Qt::FindDirectChildrenOnly);
}

void TF_IdentificacaoCreditoPagarDetalhe::b_titulosClick()
{
    edPesquisa->setFocus();
    // The search's text cannot carry values: it finds the credit's supplier, currency and company
    // from the credit's key under the in-list key.
    ExcluiClausulaIn(kChaveCredito);
    // Replaces whatever stood under the key, so the query's IN list holds this credit alone. The
    // guard removes it again when the search ends, also by an exception.
    InsereClausulaIn(kChaveCredito, double(credito.idCreditoPagar));
    const auto limpa = qScopeGuard([] { ExcluiClausulaIn(kChaveCredito); });
    // Offers open titles of the credit's supplier, currency and company. The first three columns
    // stand in the order of ComboBox1's entries, so its index plus 1 names the column wanted:
    // "Código Barras" is index 2 and gives 3, numero_titulo_banco. Adding or moving a column
    // before those three breaks this match.
    const QVariant r = payables::PesquisaGlobal2().Open(
        QStringLiteral(
            "SELECT /*PRG # 7155*/ t.sequencial_titulo_pagar \"Chave\", t.numero_titulo \"Número Título\","
            " t.numero_titulo_banco \"Número Título Banco\", t.valor \"Valor\","
            " pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar) \"Valor Aberto\", t.data_emissao \"Data Emissão\","
            " t.data_vencimento \"Data Vencimento\", t.data_vencimento_original \"Vencimento Original\""
            " FROM korvo_fin.titulo_pagar t"
            " JOIN (SELECT c.codigo_fornecedor, ns.codigo_indice, ns.codigo_empresa FROM korvo_fin.credito_pagar c"
            "        JOIN korvo_mat.nota_devolucao nd ON nd.sequencial_nota_devolucao = c.id_nota_devolucao"
            "        JOIN korvo_mat.nota_saida ns ON ns.sequencial_nota_saida = nd.sequencial_nota_saida"
            "       WHERE c.id_credito_pagar IN (SELECT ci.numero FROM korvo.clausula_in ci WHERE ci.chave = %1)) cr"
            "   ON cr.codigo_fornecedor = t.codigo_fornecedor AND cr.codigo_indice = t.codigo_indice"
            "  AND cr.codigo_empresa = t.codigo_empresa_local"
            " WHERE t.data_baixa IS NULL")
            .arg(kChaveCredito),
        ComboBox1->currentIndex() + 1, 2, 1, pgWordSearch);
    // A cancelled search empties the field, which disables both identification buttons through
    // textChanged.
    edPesquisa->setText(r.isNull() ? QString() : r.toString());
}

void TF_IdentificacaoCreditoPagarDetalhe::b_baixardetalheClick()
{
    credito.criterio = ComboBox1->currentIndex();
    credito.edPesquisa = edPesquisa->text();
    // Set before the insert ban is checked, so a refusal there also empties the search text. The
    // rows are read again whether the editor saved or was left.
    const auto fim = qScopeGuard([this] {
        credito.edPesquisa.clear();
        edPesquisa->clear();
        credito.AtualizaTotal();
        mostra();
    });
    credito.verificaInclusao();
    // Tag 0 opens the amounts for typing. The read-only flag is reset as well, because a previous
    // save or "Modifica" left it true in the shared object.
    credito.Tag = 0;
    credito.tela.valoresSomenteLeitura = false;
    editor->NovoRegistro(credito.Q_Titulo);
}

void TF_IdentificacaoCreditoPagarDetalhe::b_modificaClick()
{
    if (!credito.Q_Titulo.Active() || credito.Q_Titulo.IsEmpty())
        return;
    const auto fim = qScopeGuard([this] {
        credito.AtualizaTotal();
        mostra();
    });
    // Tag 1 before the editor opens: the amounts of an identified row stand, and the user may
    // change its accounts as far as the parameters allow.
    credito.Tag = 1;
    credito.tela.valoresSomenteLeitura = true;
    editor->AlteraRegistro(credito.Q_Titulo);
}

void TF_IdentificacaoCreditoPagarDetalhe::mostra()
{
    const db::DataSet& c = credito.Q_Credito;
    if (c.Active() && !c.IsEmpty()) {
        const auto f = [&](const char* n) { return c.FieldByName(QLatin1String(n)).AsString(); };
        const QString cifra = f("CIFRA_INDICE");
        // The nine values go in by one arg call, which replaces the markers in a single pass, so a
        // supplier name containing something like "%4" is left as it is. The currency symbol is %7
        // and appears twice, before the value and before the pending amount.
        cabecalho->setText(QStringLiteral("Data: %1    Fornecedor: %2 - %3    Documento: %4\nTipo Baixa: %5 - %6    Valor: %7 %8    Pendente: %7 %9")
                               .arg(c.FieldByName(QStringLiteral("DATA")).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                    f("CODIGO_FORNECEDOR"), f("RAZAO_SOCIAL_FORNECEDOR"), f("DOCUMENTO"), f("CODIGO_TIPO_BAIXA"),
                                    f("DESCRICAO_TIPO_BAIXA"), cifra, FormatFloat(QStringLiteral(",0.00"), credito.VALOR()),
                                    FormatFloat(QStringLiteral(",0.00"), credito.VALOR_PENDENTE())));
    }
    lblTotal->setText(QStringLiteral("Total  ") + FormatFloat(QStringLiteral(",0.00"), credito.VALOR_TOTAL));
    // Without a row there is nothing to change or delete, so both buttons go off, which also
    // disarms the double click.
    const bool linhas = credito.Q_Titulo.Active() && !credito.Q_Titulo.IsEmpty();
    b_modifica->setEnabled(linhas);
    b_exclui->setEnabled(linhas);
    modelo_->columnsChanged();
}

// Closing passes through here, so the object can refuse while the identified total exceeds the
// credit; the window then simply stays open.
void TF_IdentificacaoCreditoPagarDetalhe::done(int r)
{
    // Not through runHandler: a modal result set by a handler comes back here.
    bool fecha = true;
    // If the check itself fails, its text is shown and fecha keeps its true value, so a database
    // failure does not hold the user in the window.
    try {
        fecha = credito.podeFechar();
    } catch (const std::exception& e) {
        dialogs().error(QString::fromUtf8(e.what()));
    }
    if (fecha)
        TF_Single_Form::done(r);
}

} // namespace korvo::settlement
