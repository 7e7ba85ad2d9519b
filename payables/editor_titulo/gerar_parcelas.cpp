/*
 * Creates new payable titles as copies of the one open in the editor, each with its own key,
 * number and due date. The editor's b_parcelaClick saves the source, fills the window and shows
 * it. B_OKClick then loops over the count: it works out the due date, draws a key, builds and
 * checks the number, and calls criaParcela, which inserts the title and its cost lines.
 * v_new_sequencial and v_numero_titulo carry the current key and number between these steps, so
 * they must be set before criaParcela runs. When the window closes, a non-zero v_new_sequencial
 * tells the editor which title to reopen.
 */
#include "payables/editor_titulo/gerar_parcelas.h"

#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "payables/editor_titulo/titulo_pagar_distribuicao.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace korvo::payables {

namespace {

// The columns an installment takes from its source as they stand.
const char* const kColunasCopiadas =
    "codigo_empenho, codigo_fornecedor, multa, mora_diaria, desconto, tipo_desconto, data_desconto,"
    " sequencial_especie_titulo, abatimento, despesas, codigo_empresa, codigo_indice, numero_titulo_banco,"
    " codigo_objeto_custo, codigo_banco, desconto_diario, sequencial_nota_entrada, juros_multa, juros_mora,"
    " id_contrato, valor_juros, observacao, modalidade_pagamento, campo_livre, codigo_agencia_fornecedor,"
    " digito_agencia_fornecedor, codigo_banco_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor,"
    " tipo_documento, finalidade_doc, tipo_conta, instrucao, carteira, fator_vencimento, digito_codigo_barra,"
    " nosso_numero";

QLineEdit* campoTexto(QWidget* parent, const QString& nome, int largura)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setFixedWidth(largura);
    return e;
}

// In this mask each 0 takes an optional digit, so an untouched field is not empty text: it still
// holds the two slashes. Read such a field through textoData, which tells "//" from a typed date.
QLineEdit* campoData(QWidget* parent, const QString& nome)
{
    QLineEdit* e = campoTexto(parent, nome, 96);
    e->setInputMask(QStringLiteral("00/00/0000;_"));
    return e;
}

// A date field's text, or empty when nothing was typed in it.
QString textoData(const QLineEdit* e)
{
    const QString t = e->text();
    // One digit is enough to count as typed. A half-filled date is returned as it stands and left
    // for the date conversion to judge, while the bare separators give an empty string.
    for (QChar c : t)
        if (c.isDigit())
            return t;
    return {};
}

// An invalid date clears the field. A valid one is written in the order the mask expects, so 5
// March 2024 becomes 05/03/2024.
void poeData(QLineEdit* e, const QDate& d)
{
    e->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// Builds a titled box of radio buttons whose ids are their positions in the list, starting at 0.
// modoPrazo and previsao read those ids back, so reordering the texts changes what a choice means.
// The button group is a child of the box and is destroyed with it; the caller gets a plain pointer
// through grupo.
QGroupBox* grupoItens(QWidget* parent, const QString& nome, const QString& titulo, const QStringList& itens,
                      QButtonGroup** grupo)
{
    auto* g = new QGroupBox(titulo, parent);
    g->setObjectName(nome);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(8, 4, 8, 4);
    auto* b = new QButtonGroup(g);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], g);
        r->setObjectName(nome + QString::number(i));
        b->addButton(r, i);
        v->addWidget(r);
    }
    *grupo = b;
    return g;
}

} // namespace

// Builds the controls, binds their events and leaves the window in its resting state. The editor
// is kept by reference and read in the handlers, so it must outlive this window.
TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe& e, QWidget* parent)
    : TF_Single_Form(parent), editor(e)
{
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
    resize(470, 330);

    B_OK = newSpeedButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Grava e fecha a tela"),
                          QSize(80, 26));
    ToolBar1->addControl(B_OK);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    auto* g = new QGridLayout(client);
    g->setContentsMargins(12, 8, 12, 8);
    g->setHorizontalSpacing(10);

    Edit1 = campoTexto(client, QStringLiteral("Edit1"), 60);
    auto* linhaParcelas = new QHBoxLayout;
    linhaParcelas->setSpacing(8);
    linhaParcelas->addWidget(Rotulo(QStringLiteral("Parcelas"), client, Edit1));
    linhaParcelas->addWidget(Edit1);
    linhaParcelas->addSpacing(20);
    Label4 = new QLabel(QStringLiteral("Valor Parcela"), client);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label7 = new QLabel(client);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setMinimumWidth(110);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label7->setFrameShape(QFrame::StyledPanel);
    Label7->setFrameShadow(QFrame::Sunken);
    linhaParcelas->addWidget(Label4);
    linhaParcelas->addWidget(Label7);
    linhaParcelas->addStretch(1);
    g->addLayout(linhaParcelas, 0, 0, 1, 2);

    RadioGroupPrazo = grupoItens(client, QStringLiteral("RadioGroupPrazo"), QStringLiteral("Prazo"),
                                 {QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")},
                                 &ItensPrazo);
    g->addWidget(RadioGroupPrazo, 1, 0);
    auto* campos = new QWidget(client);
    campos->setObjectName(QStringLiteral("Panel_Prazo"));
    auto* cg = new QGridLayout(campos);
    cg->setContentsMargins(0, 0, 0, 0);
    cxDateEdit1 = campoData(campos, QStringLiteral("cxDateEdit1"));
    Label_Data = Rotulo(QStringLiteral("Data"), campos, cxDateEdit1);
    edtDiaFixo = campoTexto(campos, QStringLiteral("edtDiaFixo"), 50);
    SomenteDigitos(edtDiaFixo, 2);
    Label_DiaFixo = Rotulo(QStringLiteral("Dia"), campos, edtDiaFixo);
    Edit2 = campoTexto(campos, QStringLiteral("Edit2"), 50);
    // The days field starts at 30, and b_parcelaClick does not reset it, so a number typed in one
    // showing is still there in the next.
    Edit2->setText(QStringLiteral("30"));
    Label_Dias = Rotulo(QStringLiteral("Dias"), campos, Edit2);
    cg->addWidget(Label_Data, 0, 0);
    cg->addWidget(cxDateEdit1, 0, 1);
    cg->addWidget(Label_DiaFixo, 1, 0);
    cg->addWidget(edtDiaFixo, 1, 1);
    cg->addWidget(Label_Dias, 2, 0);
    cg->addWidget(Edit2, 2, 1);
    cg->setRowStretch(3, 1);
    cg->setColumnStretch(2, 1);
    g->addWidget(campos, 1, 1);

    cxRadioGroup1 = grupoItens(client, QStringLiteral("cxRadioGroup1"), QStringLiteral("Origem"),
                               {QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")}, &ItensOrigem);
    g->addWidget(cxRadioGroup1, 2, 0);
    Panel2 = new QFrame(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* pg = new QGridLayout(Panel2);
    pg->setContentsMargins(0, 0, 0, 0);
    EditEmpresaLocal = campoTexto(Panel2, QStringLiteral("EditEmpresaLocal"), 60);
    SomenteDigitos(EditEmpresaLocal, 9);
    B_Local = BotaoPesquisa(Panel2, QStringLiteral("B_Local"), EditEmpresaLocal);
    Label10 = new QLabel(Panel2);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setMinimumWidth(180);
    cxDateEdit2 = campoData(Panel2, QStringLiteral("cxDateEdit2"));
    auto* local = new QHBoxLayout;
    local->setSpacing(2);
    local->addWidget(EditEmpresaLocal);
    local->addWidget(B_Local);
    local->addSpacing(4);
    local->addWidget(Label10, 1);
    pg->addWidget(Rotulo(QStringLiteral("Local"), Panel2, EditEmpresaLocal), 0, 0);
    pg->addLayout(local, 0, 1);
    pg->addWidget(Rotulo(QStringLiteral("Emissão"), Panel2, cxDateEdit2), 1, 0);
    pg->addWidget(cxDateEdit2, 1, 1, Qt::AlignLeft);
    pg->setRowStretch(2, 1);
    g->addWidget(Panel2, 2, 1);
    g->setRowStretch(3, 1);
    g->setColumnStretch(1, 1);
    alignClient(client);

    bind(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    bind(B_Local, &QToolButton::clicked, [this] { B_LocalClick(); });
    bind(ItensPrazo, &QButtonGroup::idClicked, [this] { RadioGroupPrazoClick(); });
    bind(ItensOrigem, &QButtonGroup::idClicked, [this] { cxRadioGroup1Click(); });
    setOnExit(Edit1, [this](QObject*) { Edit1Exit(); });
    setOnExit(EditEmpresaLocal, [this](QObject*) { EditEmpresaLocalExit(); });
    // The defaults are set once the controls exist, because the handlers they run show and hide
    // those controls. With these two values neither handler reads the editor's dataset: the base
    // date is loaded just for a fixed date, and the company and emission just for a forecast.
    setModoPrazo(ModoPrazo::ProjecaoDias);
    setPrevisao(false);
    // The caption of the value appears when Edit1 is first left with something typed in it;
    // Edit1Exit shows it and no code here hides it again.
    Label4->hide();
    Panel2->hide();
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() = default;

// The checked button's id is cast straight to ModoPrazo, so the enumerators must keep the order of
// the "Prazo" items. With no button checked Qt answers -1, which is read as ProjecaoDias.
ModoPrazo TF_GerarParcelasContasPagar::modoPrazo() const
{
    const int id = ItensPrazo->checkedId();
    return id < 0 ? ModoPrazo::ProjecaoDias : ModoPrazo(id);
}

// Checking a button from code does not raise idClicked, which Qt sends for user clicks, so the
// handler is called by hand to bring the visible fields in line with the mode.
void TF_GerarParcelasContasPagar::setModoPrazo(ModoPrazo m)
{
    ItensPrazo->button(int(m))->setChecked(true);
    RadioGroupPrazoClick();
}

// Id 1 is the second item, "Previsão". Both id 0 and the -1 of an empty choice count as keeping
// the origin.
bool TF_GerarParcelasContasPagar::previsao() const
{
    return ItensOrigem->checkedId() == 1;
}

// Runs the click handler itself for the same reason as setModoPrazo: setChecked alone would leave
// Panel2 as it was.
void TF_GerarParcelasContasPagar::setPrevisao(bool sim)
{
    ItensOrigem->button(sim ? 1 : 0)->setChecked(true);
    cxRadioGroup1Click();
}

// ---- the window's events -------------------------------------------------------------------------

void TF_GerarParcelasContasPagar::FormShow()
{
    TF_Single_Form::FormShow();
    // The count set by the opener is normalised, and it becomes the text that quantidadeDigitada
    // falls back to. If it is not a whole number the field is left alone and the fallback is "1".
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    if (ok)
        Edit1->setText(FormatFloat(QStringLiteral("####"), n));
    quantidadeValida_ = ok ? Edit1->text() : QStringLiteral("1");
    // The key is cleared at each showing, so closing the window without creating anything makes
    // the editor reopen the source and not a title from an earlier use.
    v_new_sequencial = 0;
    setPrevisao(false);
    Panel2->hide();
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Leaving the field refuses just an empty count, and Abort stops whatever the exit was leading to.
// Text that is not a number passes here and is refused later by quantidadeDigitada. With "3"
// accepted and then "3x" typed, quantidadeValida_ stays "3", and that is what the field shows
// again after the error on OK.
void TF_GerarParcelasContasPagar::Edit1Exit()
{
    if (RetomandoFoco())
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        dialogs().error(QStringLiteral("Digite a quantidade de parcelas !"));
        VoltaFoco(Edit1);
        throw Abort();
    }
    bool ok = false;
    Edit1->text().trimmed().toInt(&ok);
    if (ok)
        quantidadeValida_ = Edit1->text();
    Label4->show();
}

int TF_GerarParcelasContasPagar::quantidadeDigitada()
{
    try {
        const int n = inteiroDigitado(Edit1->text());
        quantidadeValida_ = Edit1->text();
        return n;
    } catch (const Error&) {
        // The message names what was typed; the field gets back a count it can run with.
        Edit1->setText(quantidadeValida_);
        // Focus returns to the count and the same error goes on to the caller, so B_OKClick ends
        // before its confirmation question.
        Edit1->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

// Shows the field that belongs to the chosen mode and hides the other two. Choosing the fixed date
// loads the title's original due date again, replacing a date typed before. The other modes leave
// cxDateEdit1 untouched though hidden, which matters because B_OKClick reads it as the base date
// in all modes.
void TF_GerarParcelasContasPagar::RadioGroupPrazoClick()
{
    const ModoPrazo m = modoPrazo();
    const bool dataFixa = m == ModoPrazo::DataFixa;
    if (dataFixa && editor.Q_TituloPagar().Active())
        poeData(cxDateEdit1, editor.Q_TituloPagar().FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDateTime().date());
    // The casts give the label and the edit one common pointer type, without which the braced list
    // could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(Label_Data), static_cast<QWidget*>(cxDateEdit1)})
        w->setVisible(dataFixa);
    for (QWidget* w : {static_cast<QWidget*>(Label_DiaFixo), static_cast<QWidget*>(edtDiaFixo)})
        w->setVisible(m == ModoPrazo::DiaFixo);
    for (QWidget* w : {static_cast<QWidget*>(Label_Dias), static_cast<QWidget*>(Edit2)})
        w->setVisible(m == ModoPrazo::ProjecaoDias);
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click()
{
    // Each switch to forecast reloads the company and emission date from the title, so values
    // typed in an earlier switch are replaced. Switching back just hides the panel and leaves its
    // fields filled.
    const bool p = previsao();
    Panel2->setVisible(p);
    if (!p)
        return;
    // The local company's name beside its code needs more than the designed width.
    resize(std::max(width(), Panel2->parentWidget()->minimumSizeHint().width()), height());
    db::DataSet& t = editor.Q_TituloPagar();
    if (!t.Active())
        return;
    // The company name is not taken for granted in the dataset: when its column is absent the
    // label is emptied, so it cannot show the name of another company beside this code.
    EditEmpresaLocal->setText(t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsString());
    Label10->setText(t.FieldIndex(QStringLiteral("RAZAO_SOCIAL_LOCAL")) >= 0
                         ? t.FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL")).AsString()
                         : QString());
    poeData(cxDateEdit2, t.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date());
}

// Offers the companies listed in empresas_permitidas and puts the chosen code in the field. A null
// answer means nothing was chosen, and the field keeps its code.
void TF_GerarParcelasContasPagar::B_LocalClick()
{
    VoltaFoco(EditEmpresaLocal);
    const QVariant escolhida = PesquisaGlobal2().Open(
        QStringLiteral("SELECT /*PRG#6123*/ e.codigo_empresa AS \"Código Empresa\", e.razao_social AS \"Razão Social\"\n"
                       "  FROM korvo_fis.empresa e\n"
                       " WHERE e.codigo_empresa IN (SELECT p.codigo_empresa FROM korvo.empresas_permitidas p)"),
        1, 2, 1, pgWordSearch);
    if (escolhida.isNull())
        return;
    EditEmpresaLocal->setText(db::Value(escolhida, db::FieldType::Float).AsString());
    // Setting the text from code is not an exit from the field, so the lookup of the name is run
    // here directly.
    EditEmpresaLocalExit();
}

// Refreshes the name beside the code. An empty code skips the lookup; it is refused later, by
// B_OKClick, when a forecast is being created.
void TF_GerarParcelasContasPagar::EditEmpresaLocalExit()
{
    const QString codigo = EditEmpresaLocal->text().trimmed();
    if (codigo.isEmpty())
        return;
    Label10->setText(
        BuscaValor(QStringLiteral("KORVO_FIS.EMPRESA"), QStringLiteral("Razao_social"), QStringLiteral("Codigo_Empresa"), codigo)
            .toString());
}

// ---- the installments ----------------------------------------------------------------------------

void TF_GerarParcelasContasPagar::B_OKClick()
{
    // Typing errors stop before anything is asked or written.
    const int quantas = quantidadeDigitada();
    const ModoPrazo modo = modoPrazo();
    // The days are converted just in the mode that shows them. Otherwise bad text in the hidden
    // field would stop a run that has no use for it, so the other modes pass 0.
    const int dias = modo == ModoPrazo::ProjecaoDias ? inteiroDigitado(Edit2->text()) : 0;
    if (dialogs().message(MsgKind::Information, QStringLiteral(".:: Informação ::."),
                          QStringLiteral("Confirma a criação das parcelas?"), {mrYes, mrNo})
        != mrYes) {
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Pending edits are saved before copying because criaParcela copies the columns from the
    // stored row, not from the dataset. Without this, a change still on screen would be missing
    // from the installments. The save is tried just for a title under edit with no DATA_BAIXA.
    db::DataSet& t = editor.Q_TituloPagar();
    if (editor.AtivaOuDesativa && t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() && t.editing())
        editor.Grava();

    const QVariant origem = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // The value is not divided by the count: each installment takes the whole amount. A title of
    // 300.00 with a count of 3 gives three new titles of 300.00, unless the invoice rule below
    // changes the last one.
    double valor = t.FieldByName(QStringLiteral("VALOR")).AsFloat();
    const QString textoBase = textoData(cxDateEdit1);
    // An empty base field becomes an invalid QDate and goes to vencimentoParcela like that,
    // without an attempt to convert it.
    const QDate base = textoBase.isEmpty() ? QDate() : dataDigitada(textoBase);
    const bool p = previsao();
    NumeroDividido numero;
    for (int i = 1; i <= quantas; ++i) {
        // The due date is worked out from the same base and the installment's position i, not from
        // the previous installment's date, so the passes do not depend on one another for it.
        const QDate vencimento = vencimentoParcela(modo, base, i, dias);
        const QString origemParcela = p ? QStringLiteral("P") : t.FieldByName(QStringLiteral("ORIGEM")).AsString();
        // The distribution check and the two forecast checks come before the key is drawn. A stop
        // at one of them in the first pass leaves v_new_sequencial at 0 and takes nothing from the
        // sequence.
        if (!editor.Verifica_Rateio())
            return;
        if (p && EditEmpresaLocal->text().trimmed().isEmpty()) {
            dialogs().error(QStringLiteral("É necessário informar a Empresa Local!  "));
            return;
        }
        if (p && textoData(cxDateEdit2).isEmpty()) {
            dialogs().error(QStringLiteral("É necessário informar data de Emissão!  "));
            return;
        }
        // criaParcela and its cost copy read the key from this field. It is drawn before the
        // number is checked, so an installment refused below leaves a gap in the keys.
        v_new_sequencial = ProximoSequencial(QStringLiteral("KORVO_FIN.SQ_TITULO_PAGAR"));

        const QVariant nota = t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
        // When the origin is kept and the title belongs to an entry invoice, the last installment
        // takes what the invoice still has open. The sum includes the source and the installments
        // committed in earlier passes, since the copies carry the invoice key. With an invoice of
        // 1000, a source of 250 and two installments of 250 already stored, restoNotaEntrada
        // receives 1000 and 750.
        if (!p && i == quantas && !nota.isNull()) {
            db::Query r;
            r.Add(QStringLiteral("SELECT /*PRG#6123*/ n.valor_total, (SELECT coalesce(sum(x.valor), 0) FROM korvo_fin.titulo_pagar x"));
            r.Add(QStringLiteral("                                    WHERE x.sequencial_nota_entrada = n.sequencial_nota_entrada)"));
            r.Add(QStringLiteral("  FROM korvo_mat.nota_entrada n WHERE n.sequencial_nota_entrada = :nota"));
            r.ParamByName(QStringLiteral("nota")).setValue(nota);
            r.Open();
            if (!r.IsEmpty() && !r.FieldAt(0).IsNull()) {
                const double resto = restoNotaEntrada(r.FieldAt(0).AsFloat(), r.FieldAt(1).AsFloat());
                // A result of zero or less leaves the title's own value in place. Overwriting
                // valor affects no other installment, because this is the last pass.
                if (resto > 0) {
                    valor = resto;
                    Label7->setText(FormatFloat(QStringLiteral("#,##0.00"), valor));
                }
            }
        }

        // The stored number of the source is read and split once, in the first pass, and
        // numeroParcela builds each number from the same parts. Splitting a number made in the
        // loop would build one installment's number on top of another's.
        if (i == 1) {
            db::Query n;
            n.Add(QStringLiteral("SELECT /*PRG #6123*/ t.numero_titulo FROM korvo_fin.titulo_pagar t"));
            n.Add(QStringLiteral(" WHERE t.sequencial_titulo_pagar = :chave"));
            n.ParamByName(QStringLiteral("chave")).setValue(origem);
            n.Open();
            numero = divideNumeroTitulo(n.IsEmpty() ? QString() : n.FieldAt(0).AsString());
        }
        v_numero_titulo = numeroParcela(numero, i);

        // Looks for a title that already has the new number with the source's company, kind and
        // supplier. Comparing with the source is enough, because criaParcela copies those three
        // columns unchanged into the new row.
        db::Query d;
        d.Add(QStringLiteral("SELECT /*PRG#6123*/ count(*) FROM korvo_fin.titulo_pagar x, korvo_fin.titulo_pagar t"));
        d.Add(QStringLiteral(" WHERE t.sequencial_titulo_pagar = :chave AND x.numero_titulo = :numero"));
        d.Add(QStringLiteral("   AND x.codigo_empresa = t.codigo_empresa AND x.sequencial_especie_titulo = t.sequencial_especie_titulo"));
        d.Add(QStringLiteral("   AND x.codigo_fornecedor = t.codigo_fornecedor"));
        d.ParamByName(QStringLiteral("chave")).setValue(origem);
        d.ParamByName(QStringLiteral("numero")).setAsString(v_numero_titulo);
        d.Open();
        if (d.FieldAt(0).AsInteger() > 0) {
            dialogs().warning(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                             "fornecedor, espécie e empresa!"));
            // The key drawn for this pass never reached the table, so it is cleared or the editor
            // would try to open a title that does not exist. Installments from earlier passes stay
            // stored, yet the editor goes back to the source.
            v_new_sequencial = 0;
            return;
        }

        // Whatever the failure, the key is cleared before the error goes on, for the same reason
        // as above.
        try {
            criaParcela(origem, i, vencimento, valor, origemParcela);
        } catch (...) {
            v_new_sequencial = 0;
            throw;
        }
    }
    dialogs().information(QStringLiteral("Parcelas geradas com sucesso !"));
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Expects v_new_sequencial and v_numero_titulo to belong to this installment already. The screen
// values are read before the transaction opens, so if a conversion throws, no write has begun.
void TF_GerarParcelasContasPagar::criaParcela(const QVariant& origem, int, const QDate& vencimento, double valor,
                                              const QString& origemParcela)
{
    const bool p = origemParcela == QLatin1String("P");
    const QVariant local = p ? QVariant(EditEmpresaLocal->text().trimmed()) : QVariant();
    const QVariant emissao = p ? QVariant(dataDigitada(textoData(cxDateEdit2))) : QVariant();
    db::runInTransaction(db::Database::dataBase(), [&] {
        // The same list names the target columns and the selected ones, which keeps the two sides
        // aligned. A column added to kColunasCopiadas is therefore copied with no other change,
        // while one with a new value must be added to both texts below, at the same position.
        const QString copiadas = QString::fromLatin1(kColunasCopiadas);
        db::Query q;
        q.Add(QStringLiteral("INSERT /*PRG#6123*/ INTO korvo_fin.titulo_pagar (") + copiadas
              + QStringLiteral(", sequencial_titulo_pagar, numero_titulo, data_vencimento_original, data_vencimento, valor, origem,"
                               " data_emissao, codigo_empresa_local, codigo_usuario, usuario_criacao)"));
        // The casts give the two parameters a type even when they are null, which is the case when
        // the origin is not P. The CASE then keeps the source's own emission date and local
        // company. The original and the current due date start out equal, both from :vencimento.
        q.Add(QStringLiteral("SELECT ") + copiadas
              + QStringLiteral(", :novo, :numero, :vencimento, :vencimento, :valor, :origem,"
                               " CASE WHEN :previsao THEN CAST(:emissao AS timestamp) ELSE t.data_emissao END,"
                               " CASE WHEN :previsao THEN CAST(:local AS numeric) ELSE t.codigo_empresa_local END,"
                               " :codigo_usuario, :usuario"));
        q.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :chave"));
        q.ParamByName(QStringLiteral("novo")).setValue(v_new_sequencial);
        q.ParamByName(QStringLiteral("numero")).setAsString(v_numero_titulo);
        // An invalid date is stored as null in both due date columns.
        q.ParamByName(QStringLiteral("vencimento")).setValue(vencimento.isValid() ? QVariant(vencimento) : QVariant());
        q.ParamByName(QStringLiteral("valor")).setValue(valor);
        q.ParamByName(QStringLiteral("origem")).setAsString(origemParcela);
        q.ParamByName(QStringLiteral("previsao")).setValue(p);
        q.ParamByName(QStringLiteral("emissao")).setValue(emissao);
        q.ParamByName(QStringLiteral("local")).setValue(local);
        q.ParamByName(QStringLiteral("codigo_usuario")).setValue(CodigoUsuarioAtual());
        q.ParamByName(QStringLiteral("usuario")).setAsString(UsuarioAtual().toUpper());
        q.ParamByName(QStringLiteral("chave")).setValue(origem);
        q.ExecSQL();
        // Runs inside the transaction that inserted the title, so an error while copying a cost
        // line also undoes the title.
        CopiaCustoParcela(valor, v_new_sequencial, origem.toDouble());
    });
}

// Copies each cost line of the source to the new title, with amounts recalculated for the new
// total. The lines are read into memory first because valoresCopiaCusto needs all the amounts
// together, not one at a time.
void TF_GerarParcelasContasPagar::CopiaCustoParcela(double total, double novo, double origem)
{
    db::Query ja;
    ja.Add(QStringLiteral("SELECT /*PRG#6123*/ count(*) FROM korvo_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = :novo"));
    ja.ParamByName(QStringLiteral("novo")).setValue(novo);
    ja.Open();
    // Lines already present for the new key end the copy, which would otherwise count the
    // distribution twice.
    if (ja.FieldAt(0).AsInteger() > 0)
        return;
    db::Query fonte;
    fonte.Add(QStringLiteral("SELECT /*PRG#6123*/ c.id_custo_titulo_pagar, c.valor FROM korvo_fin.custo_titulo_pagar c"));
    fonte.Add(QStringLiteral(" WHERE c.sequencial_titulo_pagar = :origem ORDER BY c.id_custo_titulo_pagar"));
    fonte.ParamByName(QStringLiteral("origem")).setValue(origem);
    fonte.Open();
    // The two vectors run in parallel, in the order of the line ids: copias[i] is the amount for
    // linhas[i]. A source with no lines leaves them empty and nothing is inserted.
    std::vector<QVariant> linhas;
    std::vector<double> valores;
    for (fonte.First(); !fonte.Eof(); fonte.Next()) {
        linhas.push_back(fonte.FieldAt(0).variant());
        valores.push_back(fonte.FieldAt(1).AsFloat());
    }
    const std::vector<double> copias = valoresCopiaCusto(valores, total);
    for (size_t i = 0; i < linhas.size(); ++i) {
        db::Query ins;
        ins.Add(QStringLiteral("INSERT /*PRG#6123*/ INTO korvo_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                               " codigo_objeto_custo, codigo_empenho, origem, id_historico, valor)"));
        // The line takes a fresh key, the new title and the recalculated amount; its remaining
        // columns come from the source line found by :linha.
        ins.Add(QStringLiteral("SELECT nextval('korvo_fin.sq_custo_titulo_pagar'), :novo, c.codigo_objeto_custo, c.codigo_empenho,"
                               " c.origem, c.id_historico, :valor"));
        ins.Add(QStringLiteral("  FROM korvo_fin.custo_titulo_pagar c WHERE c.id_custo_titulo_pagar = :linha"));
        ins.ParamByName(QStringLiteral("novo")).setValue(novo);
        ins.ParamByName(QStringLiteral("valor")).setValue(copias[i]);
        ins.ParamByName(QStringLiteral("linha")).setValue(linhas[i]);
        ins.ExecSQL();
    }
}

// ---- the editor's button -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::b_parcelaClick()
{
    // Opens the installment window for the current title. An empty dataset passes just while it is
    // being edited, because the title may be a new one not yet stored.
    db::DataSet& t = Q_TituloPagar();
    if (!t.Active() || (t.IsEmpty() && !t.editing()))
        return;
    // Moves what is still in the controls to the record, so that the check of VALOR sees the
    // amount just typed.
    if (t.editing())
        t.UpdateRecord();
    if (campo("VALOR").IsNull()) {
        dialogs().error(QStringLiteral("Valor deve ser digitado !"));
        VoltaFoco(DBEdit4);
        throw Abort();
    }
    // Comes before the save and before the window opens, because CopiaCustoParcela works from the
    // source's cost lines in the database.
    GeraCustoTituloPagar();
    if (AtivaOuDesativa && campo("DATA_BAIXA").IsNull() && t.editing())
        Grava();
    AbaDistribuicao* aba = Aba_Distribuicao();
    if (!aba)
        return;
    TF_GerarParcelasContasPagar& janela = *aba->F_GerarParcelasContasPagar;
    // The key is read after the save, and held here because it is the title to return to when no
    // installment was created.
    const QVariant origem = campo("SEQUENCIAL_TITULO_PAGAR").Value();
    // The fields are filled before ShowModal because FormShow takes its fallback count from Edit1.
    // The base date is set although the mode chosen next hides it, since B_OKClick uses it to
    // project the due dates.
    janela.Edit1->setText(QStringLiteral("1"));
    janela.Label7->setText(FormatFloat(QStringLiteral("##,###,##0.00"), campo("VALOR").AsFloat()));
    poeData(janela.cxDateEdit1, campo("DATA_VENCIMENTO_ORIGINAL").AsDateTime().date());
    janela.setModoPrazo(ModoPrazo::ProjecaoDias);
    janela.ShowModal();

    // With installments stored under keys 501, 502 and 503 the editor reopens on 503; after a
    // cancel or a failed run it reopens on the source. The title and the distribution tab get the
    // same key so that they show the same record.
    const QVariant chave = janela.v_new_sequencial != 0 ? QVariant(janela.v_new_sequencial) : origem;
    browse.reabreTitulo(chave);
    aba->reabre(chave);
    PageControl1->setCurrentWidget(TabSheet_Documento);
    // The focus is moved just to an enabled field, as the reopened title may have its dates
    // locked.
    if (DBDateEdit2->isEnabled())
        DBDateEdit2->setFocus(Qt::OtherFocusReason);
    gerou_parcela = 1;
}

} // namespace korvo::payables
