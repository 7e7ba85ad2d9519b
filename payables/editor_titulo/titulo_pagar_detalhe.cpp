/*
 * Runs the editor window of one payable title. The constructor builds the header, the document
 * page and the tabs; each showing then reads the settings, opens the tabs on the title's key and
 * ends in the control pass, which collects facts about row, user and settings, lets
 * estadoControles decide and puts the answer on the controls. A save passes the checks of
 * verificaGravacao through OnCommit before it is committed. The read-only view reuses the same
 * window and puts its state back afterwards, so flags such as visualizacao_ and AtivaOuDesativa
 * steer showing, saving and closing alike.
 */
#include "payables/editor_titulo/titulo_pagar_detalhe.h"

#include "forms/detailgrid_exit.h"
#include "forms/widget_helpers.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "host/registro_alterado.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_aba_modalidade.h"
#include "payables/editor_titulo/titulo_pagar_abas_registro.h"
#include "payables/editor_titulo/titulo_pagar_distribuicao.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <iterator>

namespace korvo::payables {

// B_GravaClick shows it for a number that is empty or holds nothing but spaces, before the row is
// posted.
const char* const kNumeroObrigatorio = "Numero do Titulo Precisa Ser Preenchido !";
// B_GravaClick shows it when CODIGO_ESPECIE is blank at the save.
const char* const kEspecieNaoPermitida = "Espécie de Título não permitida para o usuário! Por favor, verifique!";

namespace {

// The columns that take VALOR's display format at every showing.
const char* const kFormatoDoValor[] = {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO",
                                       "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"};

// The three kConta queries return a single count and name their parameter :chave; criaAbas hands
// them to AbaContada, so a new one should keep that shape.
const char* const kContaCancelamentosPagFor =
    "SELECT /*PRG #4044*/ count(*) FROM korvo_fin.historico_cancelamento_pagfor h WHERE h.sequencial_titulo_pagar = :chave";
// The destination titles of the conversion in which the title is origin or destination.
const char* const kContaConversao =
    "SELECT /*PRG #4044*/ count(DISTINCT d.sequencial_titulo_destino) FROM korvo_fin.item_conversao_pagar d\n"
    " WHERE d.sequencial_titulo_destino IS NOT NULL\n"
    "   AND d.sequencial_conversao = (SELECT max(i.sequencial_conversao) FROM korvo_fin.item_conversao_pagar i\n"
    "                                  WHERE i.sequencial_titulo_origem = :chave OR i.sequencial_titulo_destino = :chave)";
const char* const kContaAdiantamentos =
    "SELECT /*PRG #4044*/ count(*) FROM korvo_fin.pagamento_tit_com_adiantamento p WHERE p.sequencial_titulo_pagar = :chave";

// Read-only as the control's own switch, kept whatever the record does.
void somenteLeitura(QWidget* w, bool sim)
{
    // The flag on the binding is what lidoSomente reads back later; the editor's own switch is set
    // separately below so that the change shows at once.
    if (db::FieldBinding* b = db::bindingOf(w))
        b->ReadOnly = sim;
    // Unlocking is not enough to make a field editable: it stays read-only while its binding
    // cannot modify the row. Widgets that are neither line edits nor plain text edits get the flag
    // alone.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(sim || (db::bindingOf(w) && !db::bindingOf(w)->canModify()));
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(sim || (db::bindingOf(w) && !db::bindingOf(w)->canModify()));
}

// Reads the flag that somenteLeitura stored and not the editor's isReadOnly(), which is also true
// while the row cannot be modified. Saving that state and putting it back would lock the field for
// good.
bool lidoSomente(const QWidget* w)
{
    if (auto* b = db::bindingOf(const_cast<QWidget*>(w)))
        return b->ReadOnly;
    return controleSomenteLeitura(w);
}

// The object name matters beyond styling: capturaEstado and aplicaEstado find their controls by
// it. A width of 0 leaves the size to the layout.
db::DBEdit* edit(db::DataSource* src, const char* campo, QWidget* parent, const QString& nome, int largura = 0)
{
    auto* e = new db::DBEdit(src, QString::fromLatin1(campo), parent);
    e->setObjectName(nome);
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

db::DBDateEdit* campoData(db::DataSource* src, const char* campo, QWidget* parent, const QString& nome)
{
    auto* e = new db::DBDateEdit(src, QString::fromLatin1(campo), parent);
    e->setObjectName(nome);
    e->setFixedWidth(96);
    return e;
}

db::DBText* texto(db::DataSource* src, const char* campo, QWidget* parent, const QString& nome)
{
    auto* t = new db::DBText(src, QString::fromLatin1(campo), parent);
    t->setObjectName(nome);
    t->setMinimumWidth(60);
    t->setFrameShape(QFrame::StyledPanel);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

QLabel* rotulo(const QString& texto, QWidget* parent, QWidget* campo = nullptr, const QString& nome = {})
{
    QLabel* l = Rotulo(texto, parent, campo);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

// A code field with its search button and the name beside it, in one row.
QWidget* linhaCodigo(QWidget* parent, QWidget* campo, QToolButton* botao, QWidget* nome)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // Field, button and name were created under another parent and move into this row's panel.
    // That costs them their place in the tab chain, which criaDocumento sets again for its page.
    campo->setParent(w);
    h->addWidget(campo);
    if (botao) {
        botao->setParent(w);
        h->addWidget(botao);
    }
    if (nome) {
        nome->setParent(w);
        h->addWidget(nome, 1);
    } else {
        // Without a name beside it, the stretch keeps the field at the left instead of letting the
        // row spread.
        h->addStretch(1);
    }
    return w;
}

} // namespace

// ---- creation ----------------------------------------------------------------------------------

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TituloPagarBrowse& b, QWidget* parent)
    : TF_DetailGrid2(parent), browse(b)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    resize(1320, 700);
    MainTable = &Q_TituloPagar();

    Divider_Parcela = ToolBar1->addDivider(QStringLiteral("Bevel_Parcela"), 8);
    b_parcela = newSpeedButton(ToolBar1, ctl::Parcela, QStringLiteral("G&erar Parcelas"),
                               QStringLiteral("Gera as parcelas do título"), QSize(110, 26), false);
    ToolBar1->addControl(b_parcela);
    // Tags run from 0 in list order: B_Novo 0, B_Grava 1, B_Sair 2, the divider 3, b_parcela 4. An
    // item put in between shifts those after it.
    int tag = 0;
    for (QWidget* w : {static_cast<QWidget*>(B_Novo), static_cast<QWidget*>(B_Grava), static_cast<QWidget*>(B_Sair),
                       Divider_Parcela, static_cast<QWidget*>(b_parcela)})
        setTag(w, tag++);
    bind(b_parcela, &QToolButton::clicked, [this] { b_parcelaClick(); });
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        a->setObjectName(a->objectName());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    // criaCabecalho adds its box through client->layout(), so this layout has to exist before the
    // call.
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(4);
    criaCabecalho(client);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    box->addWidget(PageControl1, 1);
    // The order is fixed: criaDocumento comes first so that its page is the first tab, criaAbas
    // fills the slots of abas_, and the two install calls after it replace what those slots hold.
    criaDocumento();
    criaAbas();
    instalaAbasRegistro(*this);
    instalaAba(Aba::Distribuicao, std::make_unique<AbaDistribuicao>(*this));
    alignClient(client);
    // Connected after the tabs are built: adding the first page already emits currentChanged, and
    // PageControl1Change goes through all of abas_, which would still be empty.
    bind(PageControl1, &QTabWidget::currentChanged, [this] { PageControl1Change(); });

    ligaRegras();
    // Needs the finished controls, as it fills RG_Origem and points FirstTabField at DBEdit15.
    FormCreate();
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    // Called in the destructor's body, while the members and child widgets still exist; the base
    // classes delete the widgets later.
    FormDestroy();
}

void TF_Titulo_Pagar_Detalhe::FormCreate()
{
    nao_gravou = false;
    // The hook through which a save reaches verificaGravacao. A deletion skips it, since neither
    // the due date nor the apportionment matters for a title that goes away.
    OnCommit = [this](bool excluindo) {
        if (!excluindo)
            verificaGravacao();
    };
    preencheItensOrigem();
    // A starting value; FormShow chooses the first field again at each showing.
    FirstTabField = DBEdit15;
}

void TF_Titulo_Pagar_Detalhe::FormDestroy()
{
    // The tabs' own dialogs are released with their tab objects; the tabs go before the controls
    // bound to the browse's row.
    for (auto& a : abas_)
        a.reset();
}

void TF_Titulo_Pagar_Detalhe::preencheItensOrigem()
{
    // Read once when the editor is created, so a change of this setting shows in the next editor,
    // not in the next showing.
    utilizaAcademico_ = LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1;
    QStringList legendas, letras;
    for (const ItemOrigem& i : itensOrigem(utilizaAcademico_)) {
        legendas << i.legenda;
        letras << QString(i.letra);
    }
    RG_Origem->setItems(legendas, letras, 2);
    // Buttons, captions, letters and inicial.itens share one index. estadoOrigemInicial must
    // therefore give at least as many entries as itensOrigem, in the same order, for the same
    // setting.
    const EstadoOrigem inicial = estadoOrigemInicial(utilizaAcademico_);
    for (int i = 0; i < RG_Origem->count(); ++i) {
        QRadioButton* b = RG_Origem->button(i);
        b->setEnabled(inicial.itens[size_t(i)]);
        // clicked comes from the user and not from setChecked, so loading another record does not
        // run RG_OrigemClick.
        bind(b, &QRadioButton::clicked, [this, i] { RG_OrigemClick(i); });
    }
}

void TF_Titulo_Pagar_Detalhe::criaCabecalho(QWidget* client)
{
    db::DataSource* src = &fonte();
    auto* cab = new QGroupBox(client);
    cab->setObjectName(QStringLiteral("GroupBox_Cabecalho"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(8, 4, 8, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);

    DBEdit20 = edit(src, "CODIGO_EMPRESA", cab, ctl::Empresa, 56);
    b_Empresa = BotaoPesquisa(cab, ctl::B_Empresa, DBEdit20, true);
    DBEdit13 = edit(src, "CODIGO_EMPRESA_LOCAL", cab, ctl::Local, 56);
    B_Local = BotaoPesquisa(cab, ctl::B_Local, DBEdit13, true);
    DBEdit15 = edit(src, "CODIGO_ESPECIE", cab, ctl::Especie, 56);
    B_Especie = BotaoPesquisa(cab, ctl::B_Especie, DBEdit15, true);
    DBEdit2 = edit(src, "CODIGO_FORNECEDOR", cab, ctl::Fornecedor, 72);
    b_Fornecedor = BotaoPesquisa(cab, ctl::B_Fornecedor, DBEdit2, true);
    DBEdit1 = edit(src, "NUMERO_TITULO", cab, ctl::Numero, 170);
    DBEdit18 = edit(src, "ID_CONTRATO", cab, ctl::Contrato, 72);
    B_Contrato = BotaoPesquisa(cab, ctl::B_Contrato, DBEdit18, true);
    dbdtDocumento = edit(src, "DOCUMENTO", cab, ctl::Matricula, 100);
    b_Matricula = BotaoPesquisa(cab, ctl::B_Matricula, dbdtDocumento, false);

    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Empresa"), cab, DBEdit20), r, 0);
    g->addWidget(linhaCodigo(cab, DBEdit20, b_Empresa, texto(src, "RAZAO_SOCIAL_EMPRESA", cab, QStringLiteral("DBText_Empresa"))),
                 r, 1);
    g->addWidget(rotulo(QStringLiteral("Local"), cab, DBEdit13), r, 2);
    g->addWidget(linhaCodigo(cab, DBEdit13, B_Local, texto(src, "RAZAO_SOCIAL_LOCAL", cab, QStringLiteral("DBText_Local"))),
                 r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Espécie"), cab, DBEdit15), r, 0);
    g->addWidget(linhaCodigo(cab, DBEdit15, B_Especie,
                             texto(src, "DESCRICAO_ESPECIE_TITULO", cab, QStringLiteral("DBText_Especie"))),
                 r, 1);
    g->addWidget(rotulo(QStringLiteral("Número"), cab, DBEdit1), r, 2);
    auto* numero = new QWidget(cab);
    auto* nh = new QHBoxLayout(numero);
    nh->setContentsMargins(0, 0, 0, 0);
    // Moved out of the header box so that the number and the title's key can share one grid cell.
    DBEdit1->setParent(numero);
    nh->addWidget(DBEdit1);
    nh->addWidget(rotulo(QStringLiteral("Chave"), numero));
    nh->addWidget(texto(src, "SEQUENCIAL_TITULO_PAGAR", numero, QStringLiteral("DBText_Chave")));
    nh->addStretch(1);
    g->addWidget(numero, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Fornecedor"), cab, DBEdit2), r, 0);
    g->addWidget(linhaCodigo(cab, DBEdit2, b_Fornecedor,
                             texto(src, "RAZAO_SOCIAL_FORNECEDOR", cab, QStringLiteral("DBText_Fornecedor"))),
                 r, 1);
    g->addWidget(rotulo(QStringLiteral("CNPJ/CPF"), cab), r, 2);
    g->addWidget(texto(src, "CGC_FORNECEDOR", cab, QStringLiteral("DBText_CgcFornecedor")), r, 3);
    ++r;
    auto* extras = new QWidget(cab);
    auto* eh = new QHBoxLayout(extras);
    eh->setContentsMargins(0, 0, 0, 0);
    Label_Contrato = rotulo(QStringLiteral("Contrato"), extras, DBEdit18, QStringLiteral("Label_Contrato"));
    eh->addWidget(Label_Contrato);
    eh->addWidget(linhaCodigo(extras, DBEdit18, B_Contrato, nullptr));
    Label_Matricula = rotulo(QStringLiteral("Documento"), extras, dbdtDocumento, QStringLiteral("Label_Matricula"));
    eh->addWidget(Label_Matricula);
    eh->addWidget(linhaCodigo(extras, dbdtDocumento, b_Matricula, nullptr));
    // Despite its name this is a panel holding both caption and value, so hiding it by
    // ctl::RotuloEmissao takes the pair away together.
    Label_Emissao = new QWidget(extras);
    Label_Emissao->setObjectName(ctl::RotuloEmissao);
    auto* emh = new QHBoxLayout(Label_Emissao);
    emh->setContentsMargins(0, 0, 0, 0);
    emh->addWidget(rotulo(QStringLiteral("Emissão"), Label_Emissao));
    DBText_Emissao = texto(src, "DATA_EMISSAO", Label_Emissao, QStringLiteral("DBText_Emissao"));
    emh->addWidget(DBText_Emissao);
    eh->addWidget(Label_Emissao);
    eh->addStretch(1);
    g->addWidget(extras, r, 0, 1, 4);

    RG_Origem = new db::DBRadioGroup(src, QStringLiteral("ORIGEM"), cab);
    RG_Origem->setObjectName(ctl::Origem);
    RG_Origem->setTitle(QStringLiteral("Origem"));
    // The row counter is 3 here, so the group spans the four header rows, in a fifth column beside
    // the captions and fields of columns 0 to 3.
    g->addWidget(RG_Origem, 0, 4, r + 1, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    // The cast relies on the constructor having given the client panel a QVBoxLayout.
    static_cast<QVBoxLayout*>(client->layout())->addWidget(cab);
}

void TF_Titulo_Pagar_Detalhe::criaDocumento()
{
    db::DataSource* src = &fonte();
    TabSheet_Documento = new QWidget(PageControl1);
    TabSheet_Documento->setObjectName(QStringLiteral("TabSheet_Documento"));
    QWidget* t = TabSheet_Documento;
    auto* box = new QVBoxLayout(t);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(4);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(8);
    campos->setVerticalSpacing(3);
    DBDateEdit1 = campoData(src, "DATA_EMISSAO", t, ctl::Emissao);
    DBDateEdit2 = campoData(src, "DATA_VENCIMENTO_ORIGINAL", t, ctl::VencimentoOriginal);
    DBDateEdit3 = campoData(src, "DATA_VENCIMENTO", t, ctl::Vencimento);
    DBEdit7 = edit(src, "VALOR", t, ctl::Valor, 110);
    DBEdit4 = edit(src, "CODIGO_INDICE", t, ctl::Moeda, 44);
    b_indice = BotaoPesquisa(t, ctl::B_Moeda, DBEdit4, true);
    dbMultaPerc = edit(src, "JUROS_MULTA", t, ctl::MultaPerc, 70);
    DBEdit8 = edit(src, "MULTA", t, ctl::Multa, 100);
    dbMoraPerc = edit(src, "JUROS_MORA", t, ctl::MoraPerc, 70);
    DBEdit9 = edit(src, "MORA_DIARIA", t, ctl::MoraDiaria, 100);
    DBEdit12 = edit(src, "VALOR_JUROS", t, ctl::Juros, 100);
    DBCalcEdit4 = edit(src, "DESCONTO", t, ctl::Desconto, 100);
    DBComboBox1 = new db::DBComboBox(src, QStringLiteral("DESC_TIPO_DESCONTO"), t);
    DBComboBox1->setObjectName(ctl::TipoDesconto);
    DBComboBox1->addItems({QStringLiteral("%"), QStringLiteral("$")});
    DBComboBox1->setFixedWidth(48);
    DBDateEdit4 = campoData(src, "DATA_DESCONTO", t, ctl::DataDesconto);
    DBEdit16 = edit(src, "DESCONTO_DIARIO", t, ctl::DescontoDiario, 100);
    DBEdit14 = edit(src, "DESPESAS", t, ctl::Despesas, 100);
    DBEdit_Abatimento = edit(src, "ABATIMENTO", t, QStringLiteral("DBEdit_Abatimento"), 100);
    // ABATIMENTO is shown but not typed in. habilitaDocumento leaves this field out, so closing
    // the editor does not enable it.
    DBEdit_Abatimento->setEnabled(false);
    dbEdtTaxaBoleto = edit(src, "TAXA_BOLETO", t, ctl::TaxaBoleto, 100);
    DBEdit11 = edit(src, "NUMERO_TITULO_BANCO", t, ctl::NumeroBanco, 150);
    DBEdit10 = edit(src, "CODIGO_BANCO", t, ctl::Banco, 50);
    b_Banco = BotaoPesquisa(t, ctl::B_Banco, DBEdit10, true);
    Label_CotacaoDia = rotulo(QStringLiteral("Cotação Dia"), t, nullptr, QStringLiteral("Label_CotacaoDia"));
    DBText_CotacaoDia = texto(src, "COTACAO_DIA", t, QStringLiteral("DBText_CotacaoDia"));

    // Puts the caption at the given column and the field one to its right: par(4, 2, ...) fills
    // columns 2 and 3 of row 4. Captions therefore go in columns 0, 2 and 4.
    auto par = [&](int linha, int col, const QString& r, QWidget* w, const QString& nome = {}) {
        campos->addWidget(rotulo(r, t, w, nome), linha, col);
        campos->addWidget(w, linha, col + 1);
    };
    // Kept as a member and placed by hand because FormShow changes its text between "Movimento"
    // and "Emissão".
    Label_DataEmissao = rotulo(QStringLiteral("Emissão"), t, DBDateEdit1, QStringLiteral("Label_DataEmissao"));
    campos->addWidget(Label_DataEmissao, 0, 0);
    campos->addWidget(DBDateEdit1, 0, 1);
    par(1, 0, QStringLiteral("Vencimento Original"), DBDateEdit2);
    par(2, 0, QStringLiteral("Vencimento"), DBDateEdit3);
    par(3, 0, QStringLiteral("Valor"), DBEdit7);
    par(4, 0, QStringLiteral("Moeda"), linhaCodigo(t, DBEdit4, b_indice, texto(src, "DESCRICAO_INDICE", t, QStringLiteral("DBText_Moeda"))));
    campos->addWidget(Label_CotacaoDia, 5, 0);
    campos->addWidget(DBText_CotacaoDia, 5, 1);
    par(6, 0, QStringLiteral("Valor Atualizado"), texto(src, "VALOR_ATUALIZADO", t, QStringLiteral("DBText_ValorAtualizado")));

    par(0, 2, QStringLiteral("Multa %"), dbMultaPerc);
    par(1, 2, QStringLiteral("Multa"), DBEdit8);
    par(2, 2, QStringLiteral("Juros Mora %"), dbMoraPerc);
    par(3, 2, QStringLiteral("Mora Diária"), DBEdit9);
    par(4, 2, QStringLiteral("Juros"), DBEdit12);
    par(5, 2, QStringLiteral("Despesas"), DBEdit14);
    par(6, 2, QStringLiteral("Abatimento"), DBEdit_Abatimento);

    auto* desconto = new QWidget(t);
    auto* dh = new QHBoxLayout(desconto);
    dh->setContentsMargins(0, 0, 0, 0);
    // The amount and its unit, % or $, sit in one panel, so they count as a single field for the
    // grid.
    DBCalcEdit4->setParent(desconto);
    DBComboBox1->setParent(desconto);
    dh->addWidget(DBCalcEdit4);
    dh->addWidget(DBComboBox1);
    dh->addStretch(1);
    par(0, 4, QStringLiteral("Desconto"), desconto);
    par(1, 4, QStringLiteral("Até"), DBDateEdit4);
    auto* diario = new QWidget(t);
    auto* ddh = new QHBoxLayout(diario);
    ddh->setContentsMargins(0, 0, 0, 0);
    DBEdit16->setParent(diario);
    ddh->addWidget(DBEdit16);
    ddh->addWidget(rotulo(QStringLiteral("Até Vencimento"), diario));
    ddh->addStretch(1);
    par(2, 4, QStringLiteral("Desconto Diário"), diario);
    par(3, 4, QStringLiteral("Taxa Boleto"), dbEdtTaxaBoleto);
    par(4, 4, QStringLiteral("Nº Título Banco"), DBEdit11);
    par(5, 4, QStringLiteral("Banco Portador"), linhaCodigo(t, DBEdit10, b_Banco, texto(src, "NOME_BANCO", t, QStringLiteral("DBText_Banco"))));
    campos->setColumnStretch(5, 1);
    box->addLayout(campos);
    // The fields moved into a cell's own panel left their place in the tab chain: Tab goes down
    // each column, the columns from left to right.
    QWidget* const ordem[] = {DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit4,
                              dbMultaPerc, DBEdit8, dbMoraPerc, DBEdit9, DBEdit12, DBEdit14, DBEdit_Abatimento,
                              DBCalcEdit4, DBComboBox1, DBDateEdit4, DBEdit16, dbEdtTaxaBoleto, DBEdit11, DBEdit10};
    // Each call links one pair, so the loop starts at 1 to have a predecessor. It has to stay
    // after the last setParent above, or the moved fields would lose their place again.
    for (size_t i = 1; i < std::size(ordem); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);

    auto* meio = new QHBoxLayout;
    auto* usuarios = new QGroupBox(QStringLiteral("Usuários"), t);
    usuarios->setObjectName(QStringLiteral("GroupBox_Usuarios"));
    auto* ug = new QGridLayout(usuarios);
    ug->setContentsMargins(8, 4, 8, 4);
    ug->setVerticalSpacing(2);
    const struct {
        const char* legenda;
        const char* usuario;
        const char* data;
    } linhas[] = {
        {"Criação", "USUARIO_CRIACAO", "DATA_CRIACAO"},
        {"Visto", "USUARIO_VISTO", "DATA_VISTO"},
        {"Aprovação", "USUARIO_APROVACAO", "DATA_APROVACAO"},
        {"Redirecionamento", "USUARIO_REDIRECIONAMENTO", "DATA_HORA_REDIRECIONAMENTO"},
    };
    int r = 0;
    // A further entry in linhas is enough for another line; its object names come from the
    // columns, as DBText_USUARIO_VISTO does from USUARIO_VISTO.
    for (const auto& l : linhas) {
        ug->addWidget(rotulo(QString::fromUtf8(l.legenda), usuarios), r, 0);
        ug->addWidget(texto(src, l.usuario, usuarios, QStringLiteral("DBText_") + QString::fromLatin1(l.usuario)), r, 1);
        ug->addWidget(texto(src, l.data, usuarios, QStringLiteral("DBText_") + QString::fromLatin1(l.data)), r, 2);
        ++r;
    }
    ug->setColumnStretch(1, 1);
    ug->setColumnStretch(2, 1);
    meio->addWidget(usuarios, 2);

    Panel_FechamentoCambio = new QGroupBox(QStringLiteral("Fechamento Câmbio"), t);
    Panel_FechamentoCambio->setObjectName(ctl::PainelFechamentoCambio);
    auto* fg = new QGridLayout(Panel_FechamentoCambio);
    fg->setContentsMargins(8, 4, 8, 4);
    DBDateEdit_FechamentoCambio = campoData(src, "DATA_FECHAMENTO_CAMBIO", Panel_FechamentoCambio,
                                       QStringLiteral("DBDateEdit_FechamentoCambio"));
    DBEdit_ValorFechamentoCambio = edit(src, "VALOR_FECHAMENTO_CAMBIO", Panel_FechamentoCambio,
                                        QStringLiteral("DBEdit_ValorFechamentoCambio"), 110);
    fg->addWidget(rotulo(QStringLiteral("Data"), Panel_FechamentoCambio, DBDateEdit_FechamentoCambio), 0, 0);
    fg->addWidget(DBDateEdit_FechamentoCambio, 0, 1);
    fg->addWidget(rotulo(QStringLiteral("Valor"), Panel_FechamentoCambio, DBEdit_ValorFechamentoCambio), 1, 0);
    fg->addWidget(DBEdit_ValorFechamentoCambio, 1, 1);
    fg->setRowStretch(2, 1);
    meio->addWidget(Panel_FechamentoCambio, 1);
    box->addLayout(meio);

    PageControl2 = new QTabWidget(t);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    edmObservacao = new db::DBMemo(src, QStringLiteral("OBSERVACAO"), PageControl2);
    edmObservacao->setObjectName(ctl::Observacao);
    edmObservacaoPagEletronico = new db::DBMemo(src, QStringLiteral("OBSERVACAO_PAGFOR"), PageControl2);
    edmObservacaoPagEletronico->setObjectName(ctl::ObservacaoPagFor);
    PageControl2->addTab(edmObservacao, QStringLiteral("Observação"));
    PageControl2->addTab(edmObservacaoPagEletronico, QStringLiteral("Observação Pagamento Eletrônico"));
    box->addWidget(PageControl2, 1);
    PageControl1->addTab(t, QStringLiteral("Documento"));
}

void TF_Titulo_Pagar_Detalhe::criaFavorecido()
{
    db::DataSource* src = &fonte();
    TabSheet_Favorecido = new QWidget(PageControl1);
    TabSheet_Favorecido->setObjectName(QStringLiteral("TabSheet_Favorecido"));
    QWidget* t = TabSheet_Favorecido;
    DBEdit_Favorecido = edit(src, "CODIGO_FAVORECIDO", t, QStringLiteral("DBEdit_Favorecido"), 72);
    btnFavorecido = BotaoPesquisa(t, QStringLiteral("btnFavorecido"), DBEdit_Favorecido, false);
    DBEdit_CgcFavorecido = edit(src, "CGC_FAVORECIDO", t, QStringLiteral("DBEdit_CgcFavorecido"), 170);
    // CGC_FAVORECIDO is locked for good through the binding's flag, and VisualizaTitulo leaves
    // this field out when it puts the read-only states back.
    somenteLeitura(DBEdit_CgcFavorecido, true);
    Label_CgcFavorecido = rotulo(QStringLiteral("CNPJ"), t, DBEdit_CgcFavorecido, QStringLiteral("Label_CgcFavorecido"));
    auto* g = new QGridLayout(t);
    g->setContentsMargins(10, 10, 10, 10);
    g->setVerticalSpacing(4);
    g->addWidget(rotulo(QStringLiteral("Favorecido"), t, DBEdit_Favorecido), 0, 0);
    g->addWidget(linhaCodigo(t, DBEdit_Favorecido, btnFavorecido,
                             texto(src, "RAZAO_FAVORECIDO", t, QStringLiteral("DBText_RazaoFavorecido"))),
                 0, 1);
    g->addWidget(Label_CgcFavorecido, 1, 0);
    g->addWidget(DBEdit_CgcFavorecido, 1, 1, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Banco"), t), 2, 0);
    g->addWidget(texto(src, "BANCO_FAV", t, QStringLiteral("DBText_BancoFavorecido")), 2, 1);
    g->addWidget(rotulo(QStringLiteral("Agência"), t), 3, 0);
    g->addWidget(texto(src, "CODIGO_AGENCIA_FAV", t, QStringLiteral("DBText_AgenciaFavorecido")), 3, 1);
    g->addWidget(rotulo(QStringLiteral("Conta Corrente"), t), 4, 0);
    g->addWidget(texto(src, "CONTA_CORRENTE_FAV", t, QStringLiteral("DBText_ContaFavorecido")), 4, 1);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
}

void TF_Titulo_Pagar_Detalhe::criaHistoricoAprovacao()
{
    // The first branch makes up a creation row with order 1 from the title itself; the approvals
    // use their own id as order. Ids 57 and 60 thus list as 1, 57, 60, and the date decides
    // between equal numbers.
    Q_HistoricoAprovacao.Add(QStringLiteral("SELECT /*PRG #4044*/ 1 AS ordem, 'C' AS tipo, 'Criação' AS descricao,"));
    Q_HistoricoAprovacao.Add(QStringLiteral("       t.usuario_criacao AS usuario, t.data_criacao AS data"));
    Q_HistoricoAprovacao.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :sequencial_titulo_pagar"));
    Q_HistoricoAprovacao.Add(QStringLiteral("UNION ALL"));
    Q_HistoricoAprovacao.Add(QStringLiteral("SELECT a.id_titulo_pagar_aprovacao, a.tipo,"));
    // Any other tipo, a null one included, falls to the ELSE and reads "Pendente".
    Q_HistoricoAprovacao.Add(QStringLiteral("       CASE a.tipo WHEN 'V' THEN 'Visto' WHEN 'A' THEN 'Aprovação' WHEN 'R' THEN 'Redirecionada'"));
    Q_HistoricoAprovacao.Add(QStringLiteral("                   WHEN 'N' THEN 'Não Aprovado' ELSE 'Pendente' END,"));
    Q_HistoricoAprovacao.Add(QStringLiteral("       a.usuario, a.data"));
    Q_HistoricoAprovacao.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar_aprovacao a WHERE a.sequencial_titulo_pagar = :sequencial_titulo_pagar"));
    Q_HistoricoAprovacao.Add(QStringLiteral(" ORDER BY 1, 5"));
    Q_HistoricoAprovacao.ReadOnly = true;
    DS_HistoricoAprovacao.setDataSet(&Q_HistoricoAprovacao);
    // max() gives one row even when the company has no parameters, and its value is then null,
    // which abreAbas reads as 1. A parameter row with a null quantity counts as 1 as well.
    Q_Parametros.Add(QStringLiteral("SELECT /*PRG #4044*/ max(coalesce(p.qtde_aprovacao_financeira, 1)) AS qtde_aprovacao_financeira"));
    Q_Parametros.Add(QStringLiteral("  FROM korvo_fin.parametros p WHERE p.codigo_empresa = :codigo_empresa"));

    TabSheet_HistoricoAprovacao = new QWidget(PageControl1);
    TabSheet_HistoricoAprovacao->setObjectName(QStringLiteral("TabSheet_HistoricoAprovacao"));
    DBGrid_HistoricoAprovacao = new QTableView(TabSheet_HistoricoAprovacao);
    DBGrid_HistoricoAprovacao->setObjectName(QStringLiteral("DBGrid_HistoricoAprovacao"));
    DBGrid_HistoricoAprovacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_HistoricoAprovacao->verticalHeader()->hide();
    DBGrid_HistoricoAprovacao->verticalHeader()->setDefaultSectionSize(20);
    DBGrid_HistoricoAprovacao->horizontalHeader()->setStretchLastSection(true);
    GridModel_HistoricoAprovacao = new db::GridModel(&DS_HistoricoAprovacao, DBGrid_HistoricoAprovacao);
    db::GridColumn data = Coluna("DATA", QStringLiteral("Data"), 150);
    data.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    GridModel_HistoricoAprovacao->setColumns(
        {Coluna("DESCRICAO", QStringLiteral("Tipo"), 140), Coluna("USUARIO", QStringLiteral("Usuário"), 200), data});
    GridModel_HistoricoAprovacao->attach(DBGrid_HistoricoAprovacao);
    auto* box = new QVBoxLayout(TabSheet_HistoricoAprovacao);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(DBGrid_HistoricoAprovacao);
}

void TF_Titulo_Pagar_Detalhe::criaAbas()
{
    auto conta = [this](const char* nome, const char* legenda, const char* sql) {
        return std::make_unique<AbaContada>(*this, QString::fromLatin1(nome), QString::fromUtf8(legenda),
                                            QString::fromUtf8(sql), true);
    };
    auto simples = [this](const char* nome, const char* legenda) {
        return std::make_unique<AbaTitulo>(*this, QString::fromLatin1(nome), QString::fromUtf8(legenda));
    };
    // The plain tabs stand in their slots until instalaAba puts a fuller one there, as the
    // constructor does for this one. No slot may stay empty, because opening, switching and
    // closing go through abas_ without testing for null.
    abas_[size_t(Aba::Distribuicao)] = simples("TabSheet_Distribuicao", "Distribuição Financeira");
    abas_[size_t(Aba::Modalidade)] = std::make_unique<AbaModalidade>(*this);
    abas_[size_t(Aba::HistoricoPagamento)] = std::make_unique<AbaHistoricoPagamento>(*this);
    abas_[size_t(Aba::Ocorrencias)] = simples("TabSheet_Ocorrencias", "Ocorrências");
    abas_[size_t(Aba::Anexos)] = simples("TabSheet_Anexos", "Anexos");
    abas_[size_t(Aba::NotaEntrada)] = std::make_unique<AbaNotaEntrada>(*this);
    abas_[size_t(Aba::CancelamentoPagFor)] =
        conta("TabSheet_CancelamentoPagFor", "Histórico Cancelamento PagFor", kContaCancelamentosPagFor);
    abas_[size_t(Aba::Conversao)] = conta("TabSheet_Conversao", "Conversão", kContaConversao);
    abas_[size_t(Aba::TitulosAdiantamento)] = conta("TabSheet_TitulosAdiantamento", "Títulos de Adiantamento", kContaAdiantamentos);
    abas_[size_t(Aba::CancelamentoBaixa)] = simples("TabSheet_CancelamentoBaixa", "Hist. Cancelamento Baixa");

    // Adding order is screen order. Favorecido and the approval history are pages without an
    // AbaTitulo, so loops over abas_ do not reach them and the editor handles them itself.
    auto poe = [this](Aba a) { PageControl1->addTab(aba(a).TabSheet, aba(a).legenda()); };
    poe(Aba::Distribuicao);
    criaFavorecido();
    PageControl1->addTab(TabSheet_Favorecido, QStringLiteral("Favorecido"));
    for (Aba a : {Aba::Modalidade, Aba::HistoricoPagamento, Aba::Ocorrencias, Aba::Anexos, Aba::NotaEntrada,
                  Aba::CancelamentoPagFor, Aba::Conversao, Aba::TitulosAdiantamento, Aba::CancelamentoBaixa})
        poe(a);
    criaHistoricoAprovacao();
    PageControl1->addTab(TabSheet_HistoricoAprovacao, QStringLiteral("Histórico Aprovação"));
}

AbaHistoricoPagamento* TF_Titulo_Pagar_Detalhe::Aba_HistoricoPagamento() const
{
    // The cast gives null if the slot is ever filled with another type. legendasMoedaDoTitulo and
    // PageControl1Change use the result directly, so a replacement for this slot must derive from
    // AbaHistoricoPagamento.
    return dynamic_cast<AbaHistoricoPagamento*>(abas_[size_t(Aba::HistoricoPagamento)].get());
}

void TF_Titulo_Pagar_Detalhe::instalaAba(Aba a, std::unique_ptr<AbaTitulo> nova)
{
    // The slot must already hold a tab whose page is in PageControl1; its position is read first
    // so that the new page takes the same place.
    std::unique_ptr<AbaTitulo>& slot = abas_[size_t(a)];
    const int i = PageControl1->indexOf(slot->TabSheet);
    // Kept aside because the assignment to the slot destroys the tab object that knows this page,
    // while removeTab takes the page out without deleting it.
    QWidget* velha = slot->TabSheet;
    PageControl1->removeTab(i);
    PageControl1->insertTab(i, nova->TabSheet, nova->legenda());
    // The old tab object goes before its page is deleted, the same order FormDestroy follows: what
    // is bound to the controls is released while they still exist.
    slot = std::move(nova);
    delete velha;
}

// ---- helpers -----------------------------------------------------------------------------------

QVariant TF_Titulo_Pagar_Detalhe::chave()
{
    db::DataSet& t = Q_TituloPagar();
    // A set that is empty but in edit holds a row being inserted, and its key is still wanted. A
    // closed or idle empty set returns an invalid QVariant, which callers treat as no title.
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return {};
    return campo("SEQUENCIAL_TITULO_PAGAR").Value();
}

QChar TF_Titulo_Pagar_Detalhe::origem()
{
    db::DataSet& t = Q_TituloPagar();
    // Same test as in chave(). No row, or an empty ORIGEM, gives a null QChar, which equals none
    // of the origin letters.
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return {};
    const QString o = campo("ORIGEM").AsString();
    return o.isEmpty() ? QChar() : o.at(0);
}

void TF_Titulo_Pagar_Detalhe::grava(const char* coluna, const QVariant& valor)
{
    // Outside edit the call does nothing, so callers need not test the state of the row
    // themselves.
    if (!editando())
        return;
    db::DataField& f = campo(coluna);
    // Converted to the field's own type first; otherwise an integer 0 and a stored decimal 0 could
    // differ by type alone.
    const QVariant v = f.convert(valor);
    // Writes a real change and nothing else, so that showing a tab does not by itself leave the
    // row altered and make FormClose ask about saving. Null is compared separately: null to 0 is a
    // write, 0 to 0 is not.
    if (f.IsNull() != v.isNull() || f.Value() != v)
        f.setValue(v);
}

// ---- entry points ------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::ConsultaRegistro(db::DataSet& MTable)
{
    // With this flag down, verificaGravacao and the reminders in FormClose are skipped, and the
    // control pass is told the title is not open for change.
    AtivaOuDesativa = false;
    DetailGridBase::ConsultaRegistro(MTable);
}

void TF_Titulo_Pagar_Detalhe::VisualizaTitulo(db::DataSet& MTable)
{
    // Every control as it stands, put back once the view is closed.
    struct Guardado {
        // A QPointer turns null if the control is deleted during the view; the restore then passes
        // over it.
        QPointer<QWidget> w;
        bool habilitado, leitura;
    };
    std::vector<Guardado> guardados;
    // WA_ForceDisabled tells whether the control itself was disabled. isEnabled() would also be
    // false for a field inside a disabled group, and putting that back would disable the field on
    // its own account.
    for (QWidget* w : findChildren<QWidget*>())
        guardados.push_back({w, !w->testAttribute(Qt::WA_ForceDisabled), lidoSomente(w)});
    const bool novoVisivel = Novo1->isVisible(), gravaVisivel = Grava1->isVisible(), gravaHabilitado = Grava1->isEnabled();
    const bool ativa = AtivaOuDesativa;
    const bool somenteLeituraAntes = MTable.ReadOnly;
    const bool autoEditAntes = fonte().AutoEdit;
    // Restoring in a destructor covers every way out, including an exception thrown by
    // LeRestricoes or during the showing.
    struct Restaura {
        TF_Titulo_Pagar_Detalhe& d;
        std::function<void()> fn;
        ~Restaura() { fn(); }
    } restaura{*this, [&] {
        visualizacao_ = false;
        MTable.ReadOnly = somenteLeituraAntes;
        fonte().AutoEdit = autoEditAntes;
        for (const Guardado& g : guardados) {
            if (!g.w)
                continue;
            g.w->setEnabled(g.habilitado);
            // This field is read-only from its creation on, so it is left as it is.
            if (g.w != DBEdit_CgcFavorecido)
                somenteLeitura(g.w, g.leitura);
        }
        Novo1->setVisible(novoVisivel);
        Grava1->setVisible(gravaVisivel);
        Grava1->setEnabled(gravaHabilitado);
        AtivaOuDesativa = ativa;
    }};

    // Set before ShowModal because the control pass run by FormShow chooses Abertura::Visualizacao
    // from it.
    visualizacao_ = true;
    AtivaOuDesativa = false;
    MainTable = &MTable;
    LeRestricoes();
    // The row cannot enter edit for the showing: no control, rule or query event writes.
    MTable.ReadOnly = true;
    // Keeps typing in a bound control from putting the row into edit on its own.
    fonte().AutoEdit = false;
    HabilitaControles(this, false);
    // The lists stay readable.
    for (QAbstractItemView* g : findChildren<QAbstractItemView*>())
        g->setEnabled(true);
    // HabilitaControles has just disabled the toolbar too; without this button the window would
    // have no exit of its own.
    B_Sair->setEnabled(true);
    Novo1->setVisible(false);
    Grava1->setVisible(false);
    Grava1->setEnabled(false);
    somenteLeitura(DBCalcEdit4, true);
    for (QWidget* m : {static_cast<QWidget*>(edmObservacao), static_cast<QWidget*>(edmObservacaoPagEletronico)}) {
        // Enabled but read-only, so that a long note can still be scrolled and its text selected;
        // the button-face colour marks it as not editable.
        m->setEnabled(true);
        somenteLeitura(m, true);
        PintaFundo(m, Cor::FaceBotao);
    }
    // Holds here until the window is closed; then restaura goes out of scope and puts everything
    // back.
    ShowModal();
}

bool TF_Titulo_Pagar_Detalhe::somenteVisualizacao() const
{
    return visualizacao_;
}

// ---- FormShow ----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::FormShow()
{
    db::DataSet& t = Q_TituloPagar();
    MainTable = &t;
    // 1.
    PageControl2->setCurrentIndex(0);
    // 4.
    metodoC_ = LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C");
    // metodoC_ stays set for the control pass, which reads further stored values of the title when
    // it is true.
    Label_DataEmissao->setText(metodoC_ ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // 5.
    QWidget* origemAtual = RG_Origem->ItemIndex() >= 0 ? RG_Origem->button(RG_Origem->ItemIndex()) : RG_Origem->button(0);
    // The first enabled candidate takes the focus: the checked origin button, or the first one
    // when none is checked, then DBEdit13, DBEdit20 and, failing all, DBEdit15. Chosen before the
    // base class shows the form.
    FirstTabField = RG_Origem->isEnabled() && origemAtual ? origemAtual
                    : DBEdit13->isEnabled()               ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled()               ? static_cast<QWidget*>(DBEdit20)
                                                          : static_cast<QWidget*>(DBEdit15);
    TF_DetailGrid2::FormShow();
    if (!t.Active())
        return;
    // 6.
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    PageControl1->setCurrentWidget(TabSheet_Documento);
    // The format is copied from VALOR at each showing, so a change to that column's format carries
    // over to the others. A query without one of the listed columns is accepted.
    const QString formato = campo("VALOR").DisplayFormat;
    for (const char* c : kFormatoDoValor)
        if (db::DataField* f = t.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = formato;
    // 7, 8.
    legendasMoedaDoTitulo();
    cotacaoDiaVisivel();
    // 9, 10, 14, 15 and the cancelled settlements of 18: every tab read for the title.
    abreAbas();
    // 11.
    if (editando() && campo("ORIGEM").IsNull())
        campo("ORIGEM").setValue(QStringLiteral("M"));
    // By now a row in edit has an origin, "M" when it had none, so the handler does not meet an
    // empty choice there.
    RG_OrigemChange();
    // 12.
    const QVariant k = chave();
    // A title not yet stored has a null key and skips the lookup.
    if (!k.isNull()
        && BuscaValor(QStringLiteral("KORVO_FIN.TITULO_PAGAR"), QStringLiteral("PEDIDO_CHEQUE"),
                      QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k)
                   .toInt()
               == 1)
        dialogs().information(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));
    // 13, 16, 17, 18.
    aplicaPassoControles();
    // Taken after the control pass, as the origin the user starts from in this showing.
    oldOrigem = RG_Origem->ItemIndex();
    // Comes last because both abreAbas and the control pass may show or hide tabs, which changes
    // the width of the bar.
    cabemAsAbas();
}

// A title with every optional tab shown has more tabs than the window is wide: the window widens
// so that none hides behind the bar's scroll arrows.
void TF_Titulo_Pagar_Detalhe::cabemAsAbas()
{
    // A bar of 1400 with margins of 6 and 6 and the spare 4 needs 1416, so a window of 1320 widens
    // to 1416. The window does not shrink again for a later title with fewer tabs.
    const QMargins margem = PageControl1->parentWidget()->layout()->contentsMargins();
    const int largura = PageControl1->tabBar()->sizeHint().width() + margem.left() + margem.right() + 4;
    if (largura > width())
        resize(largura, height());
}

void TF_Titulo_Pagar_Detalhe::legendasMoedaDoTitulo()
{
    db::Query c;
    c.Add(QStringLiteral("SELECT /*PRG #4044*/ c.moeda_nacional, coalesce(c.conta_moeda_internacional, 0) AS conta_moeda_internacional,"));
    c.Add(QStringLiteral("       (SELECT i.cifra FROM korvo_fin.indice i WHERE i.codigo_indice = c.moeda_nacional) AS cifra_nacional,"));
    c.Add(QStringLiteral("       (SELECT i.cifra FROM korvo_fin.indice i WHERE i.codigo_indice = c.moeda_estrangeira1) AS cifra_estrangeira1"));
    c.Add(QStringLiteral("  FROM korvo.config_korvo c LIMIT 1"));
    c.Open();
    EntradaLegendasMoeda e;
    QVariant nacional;
    // Without a configuration row the national currency stays null and compares as 0 below, and
    // the symbols stay empty.
    if (!c.IsEmpty()) {
        nacional = c.FieldByName(QStringLiteral("moeda_nacional")).variant();
        e.cifraNacional = c.FieldByName(QStringLiteral("cifra_nacional")).AsString();
        e.cifraEstrangeira1 = c.FieldByName(QStringLiteral("cifra_estrangeira1")).AsString();
        e.contaMoedaInternacional = int(c.FieldByName(QStringLiteral("conta_moeda_internacional")).AsInteger());
    }
    const QVariant indice = campo("CODIGO_INDICE").Value();
    // A title without a currency counts as national. The codes are compared as numbers, so two
    // variants of different numeric types still match.
    e.tituloEstrangeiro = !indice.isNull() && indice.toDouble() != nacional.toDouble();
    e.cifraTitulo = CifraMoeda(indice);
    const QVariant k = chave();
    if (!k.isNull()) {
        db::Query p;
        p.Add(QStringLiteral("SELECT /*PRG #4044*/ i.cifra FROM ("));
        // One row per payment currency other than the national one, ordered by its lowest movement
        // and cut at two. Payments in USD under movement 10, EUR under 12 and USD under 15 give
        // USD, then EUR. IS DISTINCT FROM keeps the test working when the national currency is
        // null.
        p.Add(QStringLiteral("  SELECT pt.moeda_pagamento, min(pt.sequencial_movimento_bancario) AS movimento"));
        p.Add(QStringLiteral("    FROM korvo_fin.pagamento_titulo pt"));
        p.Add(QStringLiteral("   WHERE pt.sequencial_titulo_pagar = :chave AND pt.moeda_pagamento IS DISTINCT FROM :nacional"));
        p.Add(QStringLiteral("   GROUP BY pt.moeda_pagamento) m"));
        p.Add(QStringLiteral("  JOIN korvo_fin.indice i ON i.codigo_indice = m.moeda_pagamento"));
        p.Add(QStringLiteral(" ORDER BY m.movimento LIMIT 2"));
        p.ParamByName(QStringLiteral("chave")).setValue(k);
        p.ParamByName(QStringLiteral("nacional")).setValue(nacional);
        p.Open();
        for (p.First(); !p.Eof(); p.Next())
            e.cifrasPagamento << p.FieldAt(0).AsString();
    }
    Aba_HistoricoPagamento()->mostraLegendas(legendasMoeda(e));
}

void TF_Titulo_Pagar_Detalhe::cotacaoDiaVisivel()
{
    const QVariant indice = campo("CODIGO_INDICE").Value();
    // The day's rate shows for a currency that is set and is neither the national nor the first
    // foreign one. With 1 and 2 configured as those, 3 shows it, while 1, 2 and null hide it.
    const bool mostra = !indice.isNull()
                        && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble()
                        && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toDouble();
    Label_CotacaoDia->setVisible(mostra);
    DBText_CotacaoDia->setVisible(mostra);
}

void TF_Titulo_Pagar_Detalhe::abreAbas()
{
    const QVariant k = chave();
    for (auto& a : abas_) {
        // Opened first: caption and visibility are asked afterwards, so that they can follow what
        // was just read for this title.
        a->abre(k);
        const int i = PageControl1->indexOf(a->TabSheet);
        PageControl1->setTabText(i, a->legenda());
        PageControl1->setTabVisible(i, a->visivel());
    }
    // Closed before the parameter changes and opened again, so that the count belongs to this
    // title's company and not to that of the title shown before.
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).setValue(campo("CODIGO_EMPRESA").Value());
    Q_Parametros.Open();
    // A missing or null quantity means one approval. The tab appears from 2 upwards, since with a
    // single approval there is no sequence to follow.
    const double aprovacoes = Q_Parametros.IsEmpty() || Q_Parametros.FieldAt(0).IsNull() ? 1 : Q_Parametros.FieldAt(0).AsFloat();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet_HistoricoAprovacao), aprovacoes > 1);
    ReabreDetalhe(Q_HistoricoAprovacao, QStringLiteral("sequencial_titulo_pagar"), k);
}

// ---- the control pass --------------------------------------------------------------------------

MapaControles TF_Titulo_Pagar_Detalhe::capturaEstado() const
{
    MapaControles m;
    // Actions are tried before widgets. A name with no control in this window is left out of the
    // map, not recorded as disabled.
    for (const QString& nome : ctl::todos()) {
        EstadoControle est;
        if (auto* a = findChild<QAction*>(nome)) {
            est.habilitado = a->isEnabled();
            est.visivel = a->isVisible();
        } else if (auto* w = findChild<QWidget*>(nome)) {
            // A tab page is read through the tab bar: the page widget's own hidden state tells
            // which tab is current, not whether the tab is offered.
            const int aba = PageControl1->indexOf(w);
            if (aba >= 0) {
                est.habilitado = PageControl1->isTabEnabled(aba);
                est.visivel = PageControl1->isTabVisible(aba);
            } else {
                // The control's own flags are wanted, not the effective ones: a field on a page
                // that is not in front is not visible, yet it is not hidden either.
                est.habilitado = !w->testAttribute(Qt::WA_ForceDisabled);
                est.somenteLeitura = lidoSomente(w);
                est.visivel = !w->isHidden();
            }
        } else {
            continue;
        }
        m.controles[nome] = est;
    }
    return m;
}

void TF_Titulo_Pagar_Detalhe::aplicaEstado(const MapaControles& m)
{
    // Every attribute is optional; one without a value leaves the control as it stands, so the map
    // may describe just the differences.
    for (const auto& [nome, est] : m.controles) {
        // The origin group is set after the loop, because its buttons are enabled one by one and
        // not as a single control.
        if (nome == ctl::Origem)
            continue;
        if (auto* a = findChild<QAction*>(nome)) {
            if (est.habilitado)
                a->setEnabled(*est.habilitado);
            if (est.visivel)
                a->setVisible(*est.visivel);
            continue;
        }
        QWidget* w = findChild<QWidget*>(nome);
        if (!w)
            continue;
        const int aba = PageControl1->indexOf(w);
        // Pages are switched on the tab bar, for the reason given in capturaEstado; hiding the
        // page widget would leave its tab in place.
        if (aba >= 0) {
            if (est.habilitado)
                PageControl1->setTabEnabled(aba, *est.habilitado);
            if (est.visivel)
                PageControl1->setTabVisible(aba, *est.visivel);
            continue;
        }
        if (est.habilitado)
            w->setEnabled(*est.habilitado);
        if (est.somenteLeitura)
            somenteLeitura(w, *est.somenteLeitura);
        if (est.visivel)
            w->setVisible(*est.visivel);
        if (est.cor)
            PintaFundo(w, *est.cor);
    }
    RG_Origem->setEnabled(m.origem.grupoHabilitado);
    // Set on the binding directly, since somenteLeitura would look for a line or text editor.
    if (const auto it = m.controles.find(ctl::Origem); it != m.controles.end() && it->second.somenteLeitura)
        RG_Origem->binding().ReadOnly = *it->second.somenteLeitura;
    // Stops at the shorter of the two lists; a button without an entry keeps its state.
    for (int i = 0; i < RG_Origem->count() && size_t(i) < m.origem.itens.size(); ++i)
        RG_Origem->button(i)->setEnabled(m.origem.itens[size_t(i)]);
    // Arranged last, once the map has shown or hidden the toolbar's buttons.
    reorganizaBarra();
}

void TF_Titulo_Pagar_Detalhe::reorganizaBarra()
{
    OrganizaBarraFerramentas(ToolBar1);
}

void TF_Titulo_Pagar_Detalhe::aplicaPassoControles()
{
    db::DataSet& t = Q_TituloPagar();
    EntradaControles e;
    // The order of the tests decides: a view wins over the state of the row, and an inserted row
    // is Novo even if editando() holds for it too.
    e.abertura = visualizacao_ ? Abertura::Visualizacao
                 : inserindo() ? Abertura::Novo
                 : editando()  ? Abertura::Edicao
                               : Abertura::Consulta;
    e.AtivaOuDesativa = AtivaOuDesativa && !visualizacao_;
    e.inserindo = inserindo();
    e.editando = editando();
    e.aprovacaoPagamento = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    e.replicacaoDados = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
    e.metodoC = metodoC_;
    e.planoContasUnificado = plano_contas_unificado == 1;
    e.utilizaAcademico = utilizaAcademico_;
    e.origem = origem();
    const QString situacao = campo("SITUACAO_APROVACAO").AsString();
    e.situacaoAprovacao = situacao.isEmpty() ? QChar() : situacao.at(0);
    // Both marks are needed: an integration date with a record number of 0 does not count as
    // integrated.
    e.integrado = !campo("DATA_INTEGRACAO").IsNull() && campo("NUMERO_RECNO_DATAFLEX").AsFloat() != 0;
    e.tributo = !campo("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull();
    // With this method the rules also need the values as stored, which may differ from those in
    // the row being edited. Starting from SELECT 1 gives a row even for a title not yet stored, so
    // the days can still be worked out.
    if (e.metodoC) {
        db::Query q;
        q.Add(QStringLiteral("SELECT /*PRG #4044*/ t.numero_recno_dataflex, t.situacao_aprovacao,"));
        // Days left until the original due date: due on the 20th and asked on the 15th gives 5, an
        // overdue title gives a negative number. A null date leaves the default in
        // diasAteVencimento.
        q.Add(QStringLiteral("       CAST(:vencimento AS date) - current_date AS dias"));
        q.Add(QStringLiteral("  FROM (SELECT 1) x LEFT JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = :chave"));
        q.ParamByName(QStringLiteral("vencimento")).setValue(campo("DATA_VENCIMENTO_ORIGINAL").Value());
        q.ParamByName(QStringLiteral("chave")).setValue(chave());
        q.Open();
        e.recnoArmazenado = !q.FieldByName(QStringLiteral("numero_recno_dataflex")).IsNull();
        const QString s = q.FieldByName(QStringLiteral("situacao_aprovacao")).AsString();
        e.situacaoArmazenada = s.isEmpty() ? QChar() : s.at(0);
        if (!q.FieldByName(QStringLiteral("dias")).IsNull())
            e.diasAteVencimento = int(q.FieldByName(QStringLiteral("dias")).AsInteger());
    }
    // Relies on abreAbas having opened the payment history for this title before the pass runs.
    e.temPagamentos = aba(Aba::HistoricoPagamento).temLinhas();
    {
        db::Query f;
        f.Add(QStringLiteral("SELECT /*PRG #4044*/ coalesce(f.alterar_distribuicao, 0) AS alterar_distribuicao"));
        // Only the parameter is trimmed and put in capitals, so the stored username must already
        // be in that form. A user without an employee row leaves alterarDistribuicao at its
        // default.
        f.Add(QStringLiteral("  FROM korvo_rh.funcionario f WHERE f.username = upper(trim(:usuario))"));
        f.ParamByName(QStringLiteral("usuario")).setAsString(UsuarioAtual());
        f.Open();
        if (!f.IsEmpty())
            e.alterarDistribuicao = f.FieldAt(0).AsFloat() != 0;
    }
    e.altera_distribuicao = altera_distribuicao;
    // The two routines of the pass that read (and, while editing, write) the row.
    e.localCobranca = e.origem == QLatin1Char('M') && leLocalCobranca().has_value();
    // Called after localCobranca was taken, so the rules see the place of collection as it was
    // before any suggestion.
    SugereLocalCobranca();
    AtualizaPainelFechamentoCambio();
    e.moedaEstrangeira = moedaEstrangeira();
    e.browseVisivel = browse.browseVisivel();
    e.alteraTituloPagar = browse.alteraTituloPagar().toDouble() != 0;
    e.habilitarDataEmissao = !visualizacao_ && browse.habilitarDataEmissao(t);
    // Captured after the routines above, which may have touched the controls themselves, so that
    // the rules start from the state really on screen.
    e.antes = capturaEstado();

    // Cleared by each pass; FormClose restarts the browse's search when it finds 1 here, meaning
    // it was set after the last pass.
    gerou_parcela = 0;
    const MapaControles m = estadoControles(e);
    // The value goes into the rules and comes back from them, so the next pass starts from what
    // this one decided.
    altera_distribuicao = m.altera_distribuicao;
    // The general lock comes before aplicaEstado, so that controls the map names as enabled open
    // again on top of it.
    if (m.bloqueiaTudo) {
        HabilitaControles(findChild<QGroupBox*>(QStringLiteral("GroupBox_Cabecalho")), false);
        HabilitaControles(PageControl1, false);
    }
    aplicaEstado(m);
    estado_ = m;
    // The tabs get the map after the editor's own controls are set, each to settle what lies on
    // its page.
    for (auto& a : abas_)
        a->aplicaEstado(m);
}

void TF_Titulo_Pagar_Detalhe::habilitaDocumento()
{
    // Undoes the enabled states the control pass left, so that the next title does not start from
    // this one's locks. Read-only flags are not touched, and DBDateEdit1 and DBEdit_Abatimento are
    // not in the list.
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, dbMoraPerc,
             DBEdit12, DBEdit8, DBEdit9, DBEdit14, DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento,
             b_Empresa, B_Local, B_Especie, b_Fornecedor, B_Contrato, b_Matricula, b_indice, b_Banco, DBDateEdit2,
             DBDateEdit3, DBDateEdit4, edmObservacao, edmObservacaoPagEletronico, DBComboBox1, DBCalcEdit4, RG_Origem})
        w->setEnabled(true);
}

// ---- tabs --------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::PageControl1Change()
{
    QWidget* atual = PageControl1->currentWidget();
    // The tab's own handler runs first; the editor's work for particular tabs follows below.
    for (auto& a : abas_)
        if (a->TabSheet == atual)
            a->selecionada();
    if (atual == aba(Aba::Distribuicao).TabSheet)
        GeraCustoTituloPagar();
    desabilita_origem_avulso();
    if (atual == aba(Aba::HistoricoPagamento).TabSheet && Q_TituloPagar().Active()) {
        Aba_HistoricoPagamento()->ExibePaineisMoeda(tituloEstrangeiro(), CifraMoeda(campo("CODIGO_INDICE").Value()));
        // A title with nothing left open takes 0 as today's rate. grava drops the write outside
        // edit or when the value is already 0.
        if (campo("VALOR_ABERTO").AsFloat() == 0)
            grava("COTACAO_HOJE", 0);
    }
    if (atual == TabSheet_Favorecido && Q_TituloPagar().Active())
        tipoFavorecido();
}

// ---- saving and closing ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::Gravar(db::DataSet& titulo)
{
    try {
        // The edited row goes to the cache, the cache to the database, and the cache is then
        // cleared. The final Edit leaves the title in edit so that the user can go on working.
        if (titulo.editing())
            titulo.Post();
        titulo.ApplyUpdates();
        titulo.CommitUpdates();
        titulo.Edit();
    } catch (...) {
        // A failure after the post would leave the row out of edit, so it is put back before the
        // error goes on to the caller. A closed or empty set has no row to edit and is left alone.
        if (titulo.Active() && !titulo.editing() && !titulo.IsEmpty())
            titulo.Edit();
        throw;
    }
}

std::optional<QString> TF_Titulo_Pagar_Detalhe::falhaPrazo(bool pendente)
{
    db::DataSet& t = Q_TituloPagar();
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return std::nullopt;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ coalesce(p.dias_minimo_vencimento, 0) AS minimo,"));
    q.Add(QStringLiteral("       CAST(:vencimento AS date) - CAST(:emissao AS date) AS dias"));
    q.Add(QStringLiteral("  FROM korvo_fin.parametros p WHERE p.codigo_empresa = :local"));
    // If the company has several parameter rows, the one with the lowest id decides. With none
    // there is no minimum to check and the method ends without a notice.
    q.Add(QStringLiteral(" ORDER BY p.id_parametro LIMIT 1"));
    // Dates and place come from the row on the form, so changes not yet stored are checked too.
    q.ParamByName(QStringLiteral("vencimento")).setValue(campo("DATA_VENCIMENTO").Value());
    q.ParamByName(QStringLiteral("emissao")).setValue(campo("DATA_EMISSAO").Value());
    q.ParamByName(QStringLiteral("local")).setValue(campo("CODIGO_EMPRESA_LOCAL").Value());
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    qlonglong minimo = q.FieldByName(QStringLiteral("minimo")).AsInteger();
    const db::Field dias = q.FieldByName(QStringLiteral("dias"));
    // Only asked for during a save, when the title and its distribution are already written in the
    // transaction, because this query reads both from the tables.
    if (pendente) {
        db::Query e;
        e.Add(QStringLiteral("SELECT /*PRG #4044*/ coalesce(min(pe.dias_minimo_vencimento), -1) AS minimo"));
        e.Add(QStringLiteral("  FROM korvo_fin.custo_titulo_pagar c"));
        e.Add(QStringLiteral("  JOIN korvo_fin.parametros p ON p.codigo_empresa = (SELECT t.codigo_empresa FROM korvo_fin.titulo_pagar t"));
        e.Add(QStringLiteral("                                                      WHERE t.sequencial_titulo_pagar = :chave)"));
        e.Add(QStringLiteral("  JOIN korvo_fin.parametros_empenho pe ON pe.id_parametro = p.id_parametro AND pe.codigo_empenho = c.codigo_empenho"));
        e.Add(QStringLiteral(" WHERE c.sequencial_titulo_pagar = :chave"));
        e.ParamByName(QStringLiteral("chave")).setValue(chave());
        e.Open();
        const qlonglong doEmpenho = e.FieldAt(0).AsInteger();
        // A minimum set for a commitment code replaces the company's, whether lower or higher; -1
        // means none was found. With 5 for the company, codes at 3 and 10 give 3, a single code at
        // 10 gives 10, and none leaves 5.
        if (doEmpenho != -1)
            minimo = doEmpenho;
    }
    // The difference is null when either date is missing, and the rule is then told that the
    // number of days is unknown.
    const std::optional<QString> aviso =
        avisoPrazoVencimento(minimo, dias.IsNull() ? std::nullopt : std::optional<qlonglong>(dias.AsInteger()));
    if (!aviso)
        return std::nullopt;
    const QVariant destino = BuscaValor(QStringLiteral("KORVO_FIN.ITEM_CONVERSAO_PAGAR"), QStringLiteral("COUNT(1)"),
                                        QStringLiteral("SEQUENCIAL_TITULO_DESTINO"), chave());
    // A title produced by a conversion is exempt. This is asked last, so the lookup is made just
    // when there is a notice to hold back.
    if (destino.toLongLong() > 0)
        return std::nullopt;
    return aviso;
}

// Runs inside the save's transaction, after the title's statements: what the save must pass, then
// the invoice unlink the user agreed to.
void TF_Titulo_Pagar_Detalhe::verificaGravacao()
{
    // Titles opened for consultation or view skip the checks, but an agreed unlink below does not
    // depend on them.
    if (AtivaOuDesativa && !visualizacao_) {
        if (const std::optional<QString> falha = falhaPrazo(true)) {
            dialogs().information(*falha);
            PageControl1->setCurrentWidget(TabSheet_Documento);
            VoltaFoco(DBDateEdit2);
            // Leaves the hook before the commit, so the statements already run for the title are
            // not kept. The user has been told the reason and stands on the document page.
            throw Abort();
        }
        if (!Verifica_Rateio())
            throw Abort();
    }
    // The reference on the title and the invoice's due-date rows go in the same transaction as the
    // save: either both links are gone or neither is. The flag is lowered in FormClose.
    if (desvincularNotas_) {
        db::Query u;
        u.Add(QStringLiteral("UPDATE /*PRG #4044*/ korvo_fin.titulo_pagar SET sequencial_nota_entrada = NULL"));
        u.Add(QStringLiteral(" WHERE sequencial_titulo_pagar = :chave"));
        u.ParamByName(QStringLiteral("chave")).setValue(chave());
        u.ExecSQL();
        db::Query d;
        d.Add(QStringLiteral("DELETE /*PRG #4044*/ FROM korvo_mat.vencimentos_nota WHERE sequencial_titulo_pagar = :chave"));
        d.ParamByName(QStringLiteral("chave")).setValue(chave());
        d.ExecSQL();
    }
}

// The post regenerates an invoice title's distribution inside the save: when the save then fails,
// the lines shown are read again as the rollback left them.
void TF_Titulo_Pagar_Detalhe::Grava()
{
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        AbaDistribuicao* a = Aba_Distribuicao();
        // The lines are read again just when they were open; an unopened tab has nothing out of
        // date.
        if (a && a->Q_Custo_Titulo_Pagar.Active()) {
            try {
                a->reabre(chave());
            } catch (...) {
                // The save's own failure is the one to report.
            }
        }
        // The original failure goes on, so the caller still sees that the save did not happen.
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick()
{
    db::DataSet& t = Q_TituloPagar();
    // Brings text still being typed in the focused control into the row; without it the two tests
    // below could judge an older value.
    if (t.editing())
        t.UpdateRecord();
    if (campo("NUMERO_TITULO").AsString().trimmed().isEmpty()) {
        dialogs().error(QString::fromUtf8(kNumeroObrigatorio));
        // Thrown after the message and before any post, so the title stays on screen as the user
        // left it.
        throw Abort();
    }
    if (campo("CODIGO_ESPECIE").AsString().trimmed().isEmpty()) {
        dialogs().error(QString::fromUtf8(kEspecieNaoPermitida));
        throw Abort();
    }
    // The base save starts from a row in edit even when the user changed nothing.
    if (!t.editing())
        t.Edit();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick()
{
    // Done for the title on screen, before the base class moves on to a new row.
    GeraCustoTituloPagar();
    db::DataSet& t = Q_TituloPagar();
    if (!t.editing())
        t.Edit();
    TF_DetailGrid2::B_NovoClick();
    b_parcela->setEnabled(true);
    // The base click may have left B_Novo disabled, in which case no new title was started and the
    // focus stays where it is.
    if (B_Novo->isEnabled() && RG_Origem->ItemIndex() >= 0)
        RG_Origem->button(RG_Origem->ItemIndex())->setFocus(Qt::OtherFocusReason);
    // The previous title's control pass may have disabled, locked and coloured the company field,
    // so all three are undone for the new title.
    DBEdit20->setEnabled(true);
    somenteLeitura(DBEdit20, false);
    PintaFundo(DBEdit20, Cor::Janela);
    b_Empresa->setEnabled(true);
    // The same for the discount and the notes: enabling them is not enough if a read-only flag was
    // left behind.
    for (QWidget* w : std::initializer_list<QWidget*>{DBCalcEdit4, DBDateEdit4, edmObservacao, edmObservacaoPagEletronico}) {
        w->setEnabled(true);
        somenteLeitura(w, false);
    }
}

void TF_Titulo_Pagar_Detalhe::FormClose(CloseAction& Action)
{
    db::DataSet* t = MainTable;
    bool gravou = false;
    // Asks only when there is something to lose: not in a view, with the dataset open under cached
    // updates and not barred by NO_Update, and with updates pending or a changed row.
    if (!visualizacao_ && t && t->Active() && !NO_Update && t->CachedUpdates
        && (t->UpdatesPending() || RegistroAlterado(t))) {
        const int resposta = dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."),
                                               QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                               {mrYes, mrNo, mrCancel});
        if (resposta == mrYes) {
            // If the save fails, its exception leaves this method here, before the tabs are closed
            // or the edit is cancelled.
            Grava();
            gravou = true;
        } else if (resposta == mrNo) {
            // A refusal discards the changes, raises nao_gravou and drops the agreed invoice
            // unlink, so that a later save does not carry it out.
            Cancela();
            nao_gravou = true;
            desvincularNotas_ = false;
        } else {
            // Anything but yes or no keeps the window open; returning here leaves tabs, controls
            // and the row in edit untouched.
            Action = CloseAction::None;
            return;
        }
    }
    if (AtivaOuDesativa && !visualizacao_) {
        // What was saved passed the checks; a title left as stored only hears of them.
        if (!gravou) {
            // The result is not used, because a refusal at this point cannot undo what is already
            // stored; falhaPrazo gets false and leaves the commitment minimums out.
            Verifica_Rateio();
            if (const std::optional<QString> falha = falhaPrazo(false))
                dialogs().information(*falha);
        }
        // Parcels generated since the last control pass are new titles, so the browse searches
        // again to list them.
        if (gerou_parcela == 1)
            browse.reiniciaPesquisa();
    }
    for (auto& a : abas_)
        a->fecha();
    habilitaDocumento();
    // Gravar leaves the row in edit after a save, so closing ends that edit here. The browse would
    // otherwise be left with a row still open for change.
    if (t && t->Active() && t->editing())
        t->Cancel();
    desvincularNotas_ = false;
}

} // namespace korvo::payables
