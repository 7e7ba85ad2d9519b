// The payments made and the reversed settlements, the actions on them, and the automation entry
// points of the payment window.
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include "host/dialogs.h"
#include "platform/db/errors.h"
#include "settlement/servicos/cancelamento_pagamento.h"
#include "settlement/servicos/detalhe_liquidacao.h"
#include "settlement/servicos/estorno_pagamento.h"
#include "settlement/servicos/troca_cheque.h"

namespace korvo::settlement {

// Reloads the payments for the chosen period and companies. An empty result closes both detail
// lists here, because Q_ChequeAfterScroll returns at once without a row and would leave the
// details of the previous payment on screen.
void PagamentoTitulo::b_ExecutaTitClick()
{
    Q_Cheque.Close();
    Q_Cheque.ParamByName(QStringLiteral("data_inicial")).setAsDate(tela.pagosInicial);
    Q_Cheque.ParamByName(QStringLiteral("data_final")).setAsDate(tela.pagosFinal);
    Q_Cheque.ParamByName(QStringLiteral("empresa")).setAsFloat(double(codigoEmpresaFiltro()));
    Q_Cheque.ParamByName(QStringLiteral("local")).setAsFloat(double(codigoLocal()));
    Q_Cheque.ParamByName(QStringLiteral("utiliza_empresa_local_cc"))
        .setAsFloat(estado.V_UtilizaEmpresaLocalConformeContaCorrente);
    Q_Cheque.Open();
    if (Q_Cheque.IsEmpty()) {
        Q_Titulo.Close();
        Q_Pagamento_Fatura.Close();
    }
    atualizaBotoesPagamento();
    mudou();
}

// Loads the details of the payment the cursor has reached. Exactly one of the two detail queries
// ends up open, and detalheEmFatura tells the window which: a payment with a bank movement lists
// its titles by that movement, one without goes by ID_PAGAMENTO_FATURA and TIPO.
void PagamentoTitulo::Q_ChequeAfterScroll()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    const auto f = [&](const char* c) { return Q_Cheque.FieldByName(QLatin1String(c)).AsValue(); };
    const QString usuario = UsuarioAtual().trimmed().toUpper();
    if (f("SEQUENCIAL_MOVIMENTO_BANCARIO").AsInteger() != 0) {
        Q_Titulo.Close();
        Q_Titulo.ParamByName(QStringLiteral("movimento")).setAsFloat(f("SEQUENCIAL_MOVIMENTO_BANCARIO").AsFloat());
        Q_Titulo.ParamByName(QStringLiteral("usuario")).setAsString(usuario);
        Q_Titulo.Open();
        tela.detalheEmFatura = false;
        Q_Pagamento_Fatura.Close();
    } else {
        Q_Pagamento_Fatura.Close();
        Q_Pagamento_Fatura.ParamByName(QStringLiteral("id_pagamento_fatura")).setAsFloat(f("ID_PAGAMENTO_FATURA").AsFloat());
        Q_Pagamento_Fatura.ParamByName(QStringLiteral("Tipo")).setAsString(f("TIPO").AsString());
        Q_Pagamento_Fatura.ParamByName(QStringLiteral("usuario")).setAsString(usuario);
        Q_Pagamento_Fatura.Open();
        tela.detalheEmFatura = true;
        Q_Titulo.Close();
    }
    // Closed for every payment and opened again only for type "T", so the movements of one payment
    // do not stay visible under the next.
    Q_ChequeMovimento.Close();
    if (f("TIPO").AsString() == QLatin1String("T")) {
        Q_ChequeMovimento.ParamByName(QStringLiteral("ID_PAGAMENTO_FATURA")).setAsFloat(f("ID_PAGAMENTO_FATURA").AsFloat());
        Q_ChequeMovimento.Open();
    }
    atualizaBotoesPagamento();
    mudou();
}

// Without a current payment linha stays empty, and botoesPagamento still sets the buttons from
// that and the user's cancel right.
void PagamentoTitulo::atualizaBotoesPagamento()
{
    std::optional<LinhaPagamento> linha;
    if (Q_Cheque.Active() && !Q_Cheque.IsEmpty()) {
        const auto f = [&](const char* c) { return Q_Cheque.FieldByName(QLatin1String(c)).AsValue(); };
        LinhaPagamento l;
        l.movimento = f("SEQUENCIAL_MOVIMENTO_BANCARIO").AsInteger();
        l.tipo = f("TIPO").AsString();
        l.origemLancamento = f("ORIGEM_LANCAMENTO").AsString();
        l.especie = f("CODIGO_ESPECIE").AsString();
        // The species is tested first, so the permission query runs only for "CHE" payments and
        // scrolling over the others costs no extra round trip.
        l.tipoPermitido = l.especie == QLatin1String("CHE") && PermissaoTipoBaixa(f("CODIGO_TIPO_BAIXA").AsString());
        linha = l;
    }
    tela.botoes = botoesPagamento(linha, estado.permite_cancelar);
}

// An unknown code returns no row and counts as not permitted, as does a server answer other than
// 1.
bool PagamentoTitulo::PermissaoTipoBaixa(const QString& codigo)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ codigo_tipo_baixa, descricao,"
                            " pkg_tipo_baixa.permissao_usuario(CAST(codigo_tipo_baixa AS text)) AS permissao"
                            " FROM korvo_fin.tipo_baixa WHERE codigo_tipo_baixa = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).setAsString(codigo);
    q.Open();
    return !q.IsEmpty() && q.FieldByName(QStringLiteral("PERMISSAO")).AsInteger() == 1;
}

void PagamentoTitulo::SpB_BaixasEstornadasClick()
{
    if (tela.estornoFinal < tela.estornoInicial) {
        dialogs().error(QStringLiteral("Data Inicial não pode ser maior que Data Final !"));
        focaliza(Campo::Edt_DataInicial);
    }
    Qr_Estorno.Close();
    Qr_Estorno.Open();
    mudou();
}

void PagamentoTitulo::b_DetalheLiquidacaoClick()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    detalheLiquidacao().mostra(*this, Q_Cheque.FieldByName(QStringLiteral("ID_PAGAMENTO_FATURA")).AsInteger());
}

// Also reached from executarCancelamento. Without a current payment it returns silently, and the
// caller finds out from the database that nothing changed.
void PagamentoTitulo::SpeedButton2Click()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    cancelamentoPagamento().cancelaPagamento(*this);
}

void PagamentoTitulo::SpeedButton4Click()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    cancelamentoPagamento().cancelaTitulo(*this);
}

void PagamentoTitulo::b_estornarClick()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    estornoPagamento().estorna(*this);
}

void PagamentoTitulo::b_trocarClick()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    trocaCheque().troca(*this);
}

void PagamentoTitulo::SpdB_DesfazerBaixaClick()
{
    // Undoing a reversal asks the right that reversing asks.
    if (!Qr_Estorno.Active() || Qr_Estorno.IsEmpty() || !desfazerHabilitado(true, estado.permite_cancelar))
        return;
    estornoPagamento().desfazEstorno(*this);
}

// ---------------------------------------------------------------- automation entry points

namespace {

// Whether the title is settled (DATA_BAIXA set) or open, as the database holds it now.
bool tituloBaixado(double titulo, bool baixado)
{
    // The condition is put into the text because IS NULL cannot be bound as a parameter. A title
    // that does not exist gives false for both questions, so false for one state does not prove
    // the other.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ 1 FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = :SEQUENCIAL AND ")
             + (baixado ? QStringLiteral("data_baixa IS NOT NULL") : QStringLiteral("data_baixa IS NULL")));
    q.ParamByName(QStringLiteral("SEQUENCIAL")).setAsFloat(titulo);
    q.Open();
    return !q.IsEmpty();
}

} // namespace

// Brings the window to the state the two entry points below expect, and must run before them. Tipo
// "B" loads one title for executarBaixa; another value loads the payments and puts the cursor on
// the one for executarCancelamento. It returns false when the window is not shown, the row is not
// found or anything throws.
bool PagamentoTitulo::InicializaDados(double empresaLocal, double empresa, double sequencialTitulo,
                                      const QString& codigoTipoBaixa, double, const QDate& dataBase, const QString& Tipo)
{
    if (!mostrada_)
        return false;
    try {
        // Changes the text of Q_Cheque, so it has to happen before b_ExecutaTitClick opens that
        // query.
        AlternaMacrosSQL(Q_Cheque.query(), {QStringLiteral("CHAVE")}, true);
        escolheLocal(qint64(empresaLocal));
        escolheEmpresa(qint64(empresa));
        tela.dataBase = dataBase;
        if (Tipo == QLatin1String("B")) {
            // Follows what a user would do: criterion first, then the key, then leaving the field.
            // Under Chave a later SpeedButton3Click ticks every title of the list itself, so
            // nothing has to be ticked here.
            tela.criterio = Chave;
            ComboBox1Change();
            tela.chave = QString::number(qint64(sequencialTitulo));
            Edit1Exit();
            Q_Tipo_Baixa.Close();
            Q_Tipo_Baixa.ParamByName(QStringLiteral("tipo_baixa")).setAsString(codigoTipoBaixa.trimmed());
            Q_Tipo_Baixa.Open();
            // SpeedButton3Click looks the type up again from this field, so opening Q_Tipo_Baixa
            // above would not be enough.
            tela.tipoBaixa = codigoTipoBaixa.trimmed();
            Edit2Exit();
            // The title is in the list only when it passed every check of its adding.
            return Q_Titulo_Aberto.Active()
                   && Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), sequencialTitulo);
        }
        db::Query q;
        q.setSQL(QStringLiteral("SELECT cancelar_liquidacao FROM korvo_rh.funcionario WHERE username = upper(current_user)"));
        q.Open();
        // A user without an employee row gets 0, and executarCancelamento then refuses.
        estado.permite_cancelar = q.IsEmpty() ? 0 : int(q.FieldByName(QStringLiteral("CANCELAR_LIQUIDACAO")).AsInteger());
        // The period runs from the given date to the server's today. With 10 March given and 14
        // March on the server, payments of 10 to 14 March are searched; one made earlier is not
        // found.
        tela.pagosInicial = dataBase;
        tela.pagosFinal = DataHoraServidor().date();
        b_ExecutaTitClick();
        // Besides giving the answer, this leaves the cursor on the payment that SpeedButton2Click
        // will cancel.
        return Q_Cheque.Locate(QStringLiteral("CHAVE"), sequencialTitulo);
    } catch (...) {
        mudou();
        return false;
    }
}

// Judges by DATA_BAIXA in the database, not by how the dialogs ended. After an Abort the title is
// still looked up, while another error gives false at once.
bool PagamentoTitulo::executarBaixa(double sequencialTitulo)
{
    try {
        try {
            SpeedButton3Click();
        } catch (const Abort&) {
            // A refusal the user was told of: the title is open still.
        }
        return tituloBaixado(sequencialTitulo, true);
    } catch (...) {
        return false;
    }
}

// The right is read by InicializaDados, so without that call the stored value decides. As with
// executarBaixa the answer is the title's state afterwards: a cancellation the user declined gives
// false while the title is still settled.
bool PagamentoTitulo::executarCancelamento(double sequencialTitulo)
{
    if (estado.permite_cancelar != 1)
        return false;
    try {
        try {
            SpeedButton2Click();
        } catch (const Abort&) {
        }
        return tituloBaixado(sequencialTitulo, false);
    } catch (...) {
        return false;
    }
}

} // namespace korvo::settlement
