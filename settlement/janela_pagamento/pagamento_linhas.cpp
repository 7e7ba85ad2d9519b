// The rules every payment line obeys when it is saved, and "&Modifica" of a posted line.
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "platform/db/errors.h"
#include "settlement/comum/contas_lados.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/comum/sql_pagamento.h"
#include "settlement/servicos/verificacao_pagamento.h"

#include <QWidget>

namespace korvo::settlement {

namespace {

// The zeros in the mask force one digit before the decimal separator and two after it, so a zero
// value shows as 0.00 and not as a blank.
const char* const kFormatoValor = "##,###,##0.00";

// Serves both Q_Pagamento_Titulo and Q_Transacao. Columns are looked up with FindField, so a text
// that lacks one of these names is formatted for the rest without an error.
void formataLinhas(db::DataSet& ds)
{
    for (const char* c : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2", "VALOR_ABERTO",
                          "ACRESCIMOS", "DESCONTOS"})
        if (db::DataField* f = ds.FindField(QLatin1String(c)))
            f->DisplayFormat = QLatin1String(kFormatoValor);
}

// VALOR shows with the mask of its row's currency: the mask follows the current row.
void mascaraDoValor(db::DataSet& ds)
{
    db::DataField* valor = ds.FindField(QStringLiteral("VALOR"));
    db::DataField* mascara = ds.FindField(QStringLiteral("MASCARA"));
    // An empty dataset has no current row to take a mask from, so the format is reset instead of
    // keeping the one of the last row seen. If either column is missing, the format stays as it
    // was.
    if (valor && mascara)
        valor->DisplayFormat = ds.IsEmpty() ? QString() : mascara->AsString();
}

} // namespace

// Must run before the first Open of either dataset, since the parameters are bound in BeforeOpen.
// The handlers look parameters up by name at each open, which lets b_modificaClick swap the SQL
// text without installing them again. They capture this, so the datasets must not fire them after
// the window object is gone.
void PagamentoTitulo::instalaRegrasLinhas()
{
    const auto ligaTransacao = [this](db::DataSet& ds) {
        if (PossuiParametro(ds, QStringLiteral("ID_TRANSACAO_PAGAMENTO")))
            ds.ParamByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(estado.seqTransacaoPag));
        if (db::Param* p = ds.query().FindParam(QStringLiteral("DATA_BASE")))
            p->setAsDate(tela.dataBase);
        if (db::Param* p = ds.query().FindParam(QStringLiteral("USUARIO")))
            p->setAsString(UsuarioAtual().trimmed().toUpper());
        // A key list that a caller bound before Open is kept; just the parameter that nobody bound
        // is cleared, so the query does not open with it undefined.
        if (db::Param* p = ds.query().FindParam(QStringLiteral("CHAVES")); p && !p->bound())
            p->Clear();
    };
    Q_Pagamento_Titulo.BeforeOpen = ligaTransacao;
    Q_Pagamento_Titulo.AfterOpen = [](db::DataSet& ds) {
        formataLinhas(ds);
        mascaraDoValor(ds);
    };
    Q_Pagamento_Titulo.AfterScroll = [](db::DataSet& ds) { mascaraDoValor(ds); };
    // A new line gets its own key from the sequence and the key of the payment in progress, which
    // ties it to that payment before the user edits anything.
    Q_Pagamento_Titulo.AfterInsert = [this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR"))
            .setAsFloat(ProximoSequencial(QStringLiteral("korvo_fin.sq_transacao_titulo_pagar")));
        ds.FieldByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(estado.seqTransacaoPag));
    };
    Q_Pagamento_Titulo.BeforePost = [this](db::DataSet&) { Q_Pagamento_TituloBeforePost(); };

    Q_Transacao.BeforeOpen = ligaTransacao;
    Q_Transacao.AfterOpen = [](db::DataSet& ds) {
        formataLinhas(ds);
        mascaraDoValor(ds);
    };
}

// Runs before each post of a payment line, in three steps: resolve the key of each account,
// recompute the net value, then compare it with the old one. The code after each call to para
// counts on para not returning, so a refusal also stops the post.
void PagamentoTitulo::Q_Pagamento_TituloBeforePost()
{
    db::DataSet& w = Q_Pagamento_Titulo;
    // One company for both checks of an account: the "Local" company.
    const qint64 empresaContas = codigoLocal();
    for (const LadoConta& par : kLadosConta) {
        db::DataField* numero = w.FindField(QLatin1String(par.numero));
        db::DataField& chave = w.FieldByName(QLatin1String(par.chave));
        // No column, null and zero all mean that no account was given. The key is cleared too, or
        // the line would be saved with the key of an account number that was since removed.
        if (!numero || numero->IsNull() || numero->AsFloat() == 0) {
            chave.Clear();
            continue;
        }
        const double conta = numero->AsFloat();
        // Results are reused just while preparando_ is set; otherwise end() forces a new query.
        // The cache key is the account number alone, although the query also depends on the
        // company, so the "Local" company must not change while lines are being prepared.
        auto it = preparando_ ? contasVerificadas_.find(conta) : contasVerificadas_.end();
        if (it == contasVerificadas_.end()) {
            db::Query q;
            q.setSQL(SqlPagamento("valida_conta"));
            q.ParamByName(QStringLiteral("numero_conta")).setAsFloat(conta);
            q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(empresaContas));
            q.Open();
            ContaVerificada c;
            // An account that is not found counts as last level but not as active, so the user
            // gets the "não está ativa" message and not the one about levels.
            c.ultimoNivel = q.IsEmpty() || q.FieldByName(QStringLiteral("POSSUI_FILHOS")).AsInteger() <= 0;
            c.ativa = !q.IsEmpty() && ContaContabilAtiva(conta);
            c.chave = q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).variant();
            // insert_or_assign replaces an entry left from an earlier post, so the iterator points
            // at the result just read and not at the old one.
            it = contasVerificadas_.insert_or_assign(conta, c).first;
        }
        if (!it->second.ultimoNivel)
            para(MsgKind::Error, QStringLiteral("A conta %1 não é do último nível !").arg(QString::fromUtf8(par.nome)));
        if (!it->second.ativa)
            para(MsgKind::Error, QStringLiteral("ATENÇÃO: Conta %1 não está ativa. Por Favor, selecione outra.")
                                     .arg(QString::fromUtf8(par.nome).replace(0, 1, QChar(par.nome[0]).toUpper())));
        chave.setValue(it->second.chave);
    }
    const auto v = [&](const char* c) { return w.FieldByName(QLatin1String(c)).AsFloat(); };
    const double liquido = valorLiquido(v("VALOR_BRUTO"), v("ACRESCIMO1"), v("ACRESCIMO2"), v("DESCONTO1"), v("DESCONTO2"));
    // The net value is derived again at each post, so a value written to the field by other means
    // does not survive when the gross, additions or discounts say otherwise.
    w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setAsFloat(liquido);

    abreParametrosFinanceiro();
    const bool bloqueia = !Q_ParametrosFinanceiro.IsEmpty()
                          && Q_ParametrosFinanceiro.FieldByName(QStringLiteral("BLOQUEA_PAGAMENTO_VALOR_MAIOR")).AsInteger() == 1;
    // The ceiling applies just to a line being edited; an inserted line has no earlier net value
    // to exceed. With no parameter row the block is off.
    if (bloqueia && w.State() == db::DataSetState::Edit) {
        const db::DataField* antigo = w.FindField(QStringLiteral("VALOR_LIQUIDO_OLD"));
        // Both amounts pass through centavos, so the comparison is made on its results and not on
        // the raw doubles. An equal amount is accepted, and a text without VALOR_LIQUIDO_OLD skips
        // the check.
        if (antigo && centavos(liquido) > centavos(antigo->AsFloat()))
            para(MsgKind::Error,
                 QStringLiteral("Operação não permitida! O valor líquido do título não pode ser maior que o valor calculado R$ ")
                     + FormatFloat(QStringLiteral("#,###,###,##0.00"), antigo->AsFloat()) + QStringLiteral("!"));
    }
}

// True when the account is active, has no child accounts, and belongs either to the "Local"
// company or to a company whose filial row names "Local" as its branch. An unknown account number
// gives false as well.
bool PagamentoTitulo::ContaContabilAtiva(double conta)
{
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT /*PRG# 3739*/ 1 FROM korvo_fis.conta_contabil c"
        " WHERE c.conta = :conta AND c.ativa = 1 AND pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0"
        "   AND (c.codigo_empresa = :empresa"
        "        OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = :empresa))"));
    q.ParamByName(QStringLiteral("conta")).setAsFloat(conta);
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(codigoLocal()));
    q.Open();
    return !q.IsEmpty();
}

// Modifies the line under the cursor of the detail grid: two checks on its title, then
// Q_Pagamento_Titulo is reloaded with that one line by its key, then the line editor opens on it.
void PagamentoTitulo::b_modificaClick()
{
    if (!Q_Cheque.Active() || Q_Cheque.IsEmpty())
        return;
    db::DataSet& detalhe = detalhePagamento();
    if (!detalhe.Active() || detalhe.IsEmpty())
        return;
    const qint64 titulo = detalhe.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    // The title of the line modified, whatever the payment row holds (0 on a bank movement).
    try {
        verificacaoPagamento().VerificaBaixaConversao(titulo);
    } catch (const Error& e) {
        dialogs().message(MsgKind::Error, janela_ ? janela_->windowTitle() : QStringLiteral("Pagamento Título"), e.message(), {mrOk});
        return;
    }
    // This check sits outside the try block, so an error it throws goes to the caller and is not
    // shown by the dialog above.
    verificacaoPagamento().validaCancelamentoPagamentoRetencao(titulo);

    const bool movimento = Q_Cheque.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger() != 0;
    db::DataSet& w = Q_Pagamento_Titulo;
    // Closed before the text changes. The SQL and the UpdateObject must be switched together,
    // since each update object writes the rows of its own query.
    w.Close();
    if (movimento) {
        w.query().setSQL(SqlPagamento("modifica_movimento"));
        w.UpdateObject = &Upd_Pagamento_Titulo2;
        // CHAVE in the detail row means a bank movement in this branch and an invoice payment in
        // the other, which is why movimento has to be decided first.
        w.ParamByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).setValue(detalhe.FieldByName(QStringLiteral("CHAVE")).Value());
        w.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(double(titulo));
        w.ParamByName(QStringLiteral("data")).setAsDate(tela.dataBase);
    } else {
        w.query().setSQL(SqlPagamento("modifica_fatura"));
        w.UpdateObject = &Upd_Pagamento_Titulo3;
        w.ParamByName(QStringLiteral("id_pagamento_fatura")).setValue(detalhe.FieldByName(QStringLiteral("CHAVE")).Value());
    }
    // Opening fires the handlers of instalaRegrasLinhas, which bind the transaction, base date and
    // user parameters where the new text has them.
    w.Open();
    if (w.IsEmpty())
        return;
    // The movement text brings its own currency columns, so estado is refreshed from the line
    // before the editor uses it. The invoice branch leaves the currencies in estado as they were.
    if (movimento) {
        const auto f = [&](const char* c) { return w.FieldByName(QLatin1String(c)).AsValue(); };
        estado.indice_titulo = int(f("INDICE_TITULO").AsInteger());
        estado.indice_conta_default = int(f("INDICE_CONTA").AsInteger());
        estado.moeda_nacional = int(f("MOEDA_NACIONAL").AsInteger());
        estado.moeda_estrangeira1 = int(f("MOEDA_ESTRANGEIRA1").AsInteger());
        estado.cifra_nacional = f("CIFRA_NACIONAL").AsString();
        estado.cifra_estrangeira1 = f("CIFRA_ESTRANG1").AsString();
    }
    // A movement line's update writes no receipt number, so none is offered there; the field
    // outlives the text, so a payment row without a movement takes it back.
    w.FieldByName(QStringLiteral("NUMERO_RECIBO")).ReadOnly = movimento;
    EditorLinhaPagamento::Preparo preparo;
    preparo.dataEditavel = false;
    preparo.valoresSomenteLeitura = true;
    editorLinhaPagamento().altera(*this, preparo);
    mudou();
}

} // namespace korvo::settlement
