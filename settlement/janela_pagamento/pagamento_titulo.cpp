/*
 * Prepares the payment window's datasets and state, and handles its start-up, tab changes, closing
 * and a set of small services. The constructor wires the SQL and event handlers first, then opens
 * the company lists and derives the initial state from them; FormShow later fills what depends on
 * the user and the configured currencies. Two shared objects link the parts: estado holds working
 * values and tela holds what the window shows. Dataset events read their parameters from these
 * objects before opening and write display flags back afterwards, so dates and keys must be set
 * before a dataset is opened. Payment currencies go through a database work table that is emptied
 * at show and at close.
 */
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include "host/dialogs.h"
#include "platform/db/errors.h"
#include "settlement/servicos/impressao_cheque_liquidacao.h"
#include "settlement/servicos/recibo_pagamento.h"
#include "settlement/comum/sql_pagamento.h"

namespace korvo::settlement {

namespace {

// UTILIZA_EMPRESA_LOCAL_CC of a company, when its parameters switch it on; 0 otherwise.
int LeUtilizaEmpresaLocalCC(const QVariant& empresa)
{
    db::Query q;
    // The WHERE clause already demands 1, so a missing company, a null switch and any other value
    // all come back as an empty result, and the function returns just 0 or 1.
    q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ COALESCE(p.utiliza_empresa_local_cc, 0) AS utiliza FROM korvo_fin.parametros p"
                            " WHERE p.codigo_empresa = :empresa AND p.utiliza_empresa_local_cc = 1"));
    q.ParamByName(QStringLiteral("empresa")).setValue(empresa);
    q.Open();
    return q.IsEmpty() ? 0 : int(q.FieldByName(QStringLiteral("UTILIZA")).AsInteger());
}

const char* const kFormatoValor = "##,###,##0.00";

} // namespace

PagamentoTitulo::PagamentoTitulo(QWidget* janela) : janela_(janela)
{
    // The server date sits behind a replaceable callable, so whoever holds the object can supply
    // another date source.
    dataServidor = [] { return DataHoraServidor().date(); };
    // This must come before the Open calls below, because it gives Q_Local and Q_Empresa their
    // SQL.
    criaDatasets();
    instalaRegrasLinhas();

    tela.pagina = TelaPagamento::TitulosVencidos;
    estado.V_UtilizaEmpresaLocalConformeContaCorrente = LeUtilizaEmpresaLocalCC(EmpresaAtual());
    const qint64 atual = EmpresaAtual().toLongLong();
    Q_Local.Open();
    escolheLocal(atual);
    Q_Empresa.Open();
    // With the switch at 1 the company filter starts on the current company; otherwise the row
    // with code 0 is looked for.
    escolheEmpresa(estado.V_UtilizaEmpresaLocalConformeContaCorrente != 1 ? 0 : atual);
    // Read after escolheLocal has positioned the list; it becomes 0 when the local list has no
    // rows.
    estado.empresa = codigoLocal();

    estado.sql_anterior_titulo = SqlPagamento("titulo_aberto");
    estado.sql_anterior = SqlPagamento("pagamento_titulo");
    estado.v_sql_anterior_titulo = estado.sql_anterior;

    tela.dataBase = QDate::currentDate();
    // The switch is 0 or 1 here, so the two lines agree: 0 shows the local company in a panel 38
    // high, 1 hides it and shrinks the panel to 15.
    tela.localVisivel = estado.V_UtilizaEmpresaLocalConformeContaCorrente == 0;
    tela.alturaPainelLocal = estado.V_UtilizaEmpresaLocalConformeContaCorrente != 1 ? 38 : 15;
}

PagamentoTitulo::~PagamentoTitulo() = default;

// Runs once, from the constructor, and opens nothing: it assigns statements and handlers that take
// effect at later opens. Many handlers capture this, so they rely on the window object outliving
// the dataset events.
void PagamentoTitulo::criaDatasets()
{
    Q_Titulo_Aberto.query().setSQL(SqlPagamento("titulo_aberto"));
    Q_Titulo_Aberto.CachedUpdates = true;
    Q_Titulo_Aberto.BeforeOpen = [this](db::DataSet&) { Q_Titulo_AbertoBeforeOpen(); };
    Q_Titulo_Aberto.AfterOpen = [this](db::DataSet&) { Q_Titulo_AbertoAfterOpen(); };

    // One statement records the payment currency of every title of the next load, the rows one
    // AtualizaMoeda per title would give (gravaMoedas runs it).
    sqlAuxiliar_ = QStringLiteral("WITH a AS (\n") + SqlPagamento("auxiliar")
                   + QStringLiteral("\n)\nINSERT INTO korvo_fin.temp_moeda_liquidacao_dados AS d (sessao, chave, moeda)"
                                    " SELECT s.k, a.sequencial_titulo_pagar, a.codigo_indice"
                                    "   FROM a CROSS JOIN (SELECT korvo.session_key() AS k) s"
                                    " /*ATUALIZA_MOEDA(I)*/ ON CONFLICT (sessao, chave) DO UPDATE SET moeda = EXCLUDED.moeda"
                                    " WHERE d.moeda IS DISTINCT FROM EXCLUDED.moeda /*ATUALIZA_MOEDA(F)*/");
    Q_Auxiliar.setSQL(sqlAuxiliar_);

    Q_Pagamento_Titulo.query().setSQL(SqlPagamento("pagamento_titulo"));
    Q_Pagamento_Titulo.CachedUpdates = true;
    Q_Pagamento_Titulo.UpdateObject = &Upd_Pagamento_Titulo;
    // A posted work row keeps an account only with an amount on its side; currency and rate 1 when
    // the row has none.
    const QString colunas = QStringLiteral(
        "id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto, valor_bruto2,"
        " acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1, conta_acrescimo2, conta_desconto1,"
        " conta_desconto2, data, moeda_pagamento, valor_cotacao, valor_aberto, numero_recibo, observacao");
    // The values match colunas by position, so a column added to one list needs its place in the
    // other. An increase of 0 or null with account 55 stores a null account, while an increase of
    // 10 keeps 55. COALESCE replaces just null, so a currency or rate of 0 is stored as 0. The
    // casts fix the parameters as numeric instead of leaving the type to be inferred from the
    // integer literals.
    const QString valores = QStringLiteral(
        ":ID_TRANSACAO_TITULO_PAGAR, :ID_TRANSACAO_PAGAMENTO, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO,"
        " :VALOR_BRUTO2, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :VALOR_LIQUIDO,"
        " CASE WHEN COALESCE(CAST(:ACRESCIMO1 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_ACRESCIMO1 AS numeric) END,"
        " CASE WHEN COALESCE(CAST(:ACRESCIMO2 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_ACRESCIMO2 AS numeric) END,"
        " CASE WHEN COALESCE(CAST(:DESCONTO1 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_DESCONTO1 AS numeric) END,"
        " CASE WHEN COALESCE(CAST(:DESCONTO2 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_DESCONTO2 AS numeric) END,"
        " :DATA, COALESCE(CAST(:MOEDA_PAGAMENTO AS numeric), 1), COALESCE(CAST(:VALOR_COTACAO AS numeric), 1), :VALOR_ABERTO,"
        " :NUMERO_RECIBO, :OBSERVACAO");
    // The same account and default rules as the insert, written as assignments. The row's own key
    // and id_transacao_pagamento are left out, so an update cannot move a row to another payment.
    const QString atribuicoes = QStringLiteral(
        "sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, codigo_tipo_baixa = :CODIGO_TIPO_BAIXA, valor_bruto = :VALOR_BRUTO,"
        " valor_bruto2 = :VALOR_BRUTO2, acrescimo1 = :ACRESCIMO1, acrescimo2 = :ACRESCIMO2, desconto1 = :DESCONTO1,"
        " desconto2 = :DESCONTO2, valor_liquido = :VALOR_LIQUIDO,"
        " conta_acrescimo1 = CASE WHEN COALESCE(CAST(:ACRESCIMO1 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_ACRESCIMO1 AS numeric) END,"
        " conta_acrescimo2 = CASE WHEN COALESCE(CAST(:ACRESCIMO2 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_ACRESCIMO2 AS numeric) END,"
        " conta_desconto1 = CASE WHEN COALESCE(CAST(:DESCONTO1 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_DESCONTO1 AS numeric) END,"
        " conta_desconto2 = CASE WHEN COALESCE(CAST(:DESCONTO2 AS numeric), 0) = 0 THEN NULL ELSE CAST(:CONTA_DESCONTO2 AS numeric) END,"
        " data = :DATA, moeda_pagamento = COALESCE(CAST(:MOEDA_PAGAMENTO AS numeric), 1),"
        " valor_cotacao = COALESCE(CAST(:VALOR_COTACAO AS numeric), 1), valor_aberto = :VALOR_ABERTO,"
        " numero_recibo = :NUMERO_RECIBO, observacao = :OBSERVACAO");
    Upd_Pagamento_Titulo.InsertSQL = {QStringLiteral("INSERT INTO korvo_fin.temp_transacao_titulo_pagar (") + colunas
                                      + QStringLiteral(") VALUES (") + valores + QStringLiteral(")")};
    // The row is found through the OLD_ parameter of its key, apart from the values being
    // assigned.
    Upd_Pagamento_Titulo.ModifySQL = {QStringLiteral("UPDATE korvo_fin.temp_transacao_titulo_pagar SET ") + atribuicoes
                                      + QStringLiteral(" WHERE id_transacao_titulo_pagar = :OLD_ID_TRANSACAO_TITULO_PAGAR")};
    Upd_Pagamento_Titulo.DeleteSQL = {QStringLiteral(
        "DELETE FROM korvo_fin.temp_transacao_titulo_pagar WHERE id_transacao_titulo_pagar = :OLD_ID_TRANSACAO_TITULO_PAGAR")};
    // The same three text pieces serve korvo_fin.transacao_titulo_pagar, so both tables need every
    // column listed above, and a change to the lists affects both.
    Upd_Transacao.InsertSQL = {QStringLiteral("INSERT INTO korvo_fin.transacao_titulo_pagar (") + colunas
                               + QStringLiteral(") VALUES (") + valores + QStringLiteral(")")};
    Upd_Transacao.ModifySQL = {QStringLiteral("UPDATE korvo_fin.transacao_titulo_pagar SET ") + atribuicoes
                               + QStringLiteral(" WHERE id_transacao_titulo_pagar = :OLD_ID_TRANSACAO_TITULO_PAGAR")};
    Upd_Transacao.DeleteSQL = {QStringLiteral(
        "DELETE FROM korvo_fin.transacao_titulo_pagar WHERE id_transacao_titulo_pagar = :OLD_ID_TRANSACAO_TITULO_PAGAR")};

    // Unlike the work rows, these accounts are stored as given, without a check for an amount
    // beside them. No amount is among the assignments, so editing a recorded payment changes its
    // accounts and texts alone.
    const QString contasModificadas = QStringLiteral(
        "conta_acrescimo1 = CAST(:CONTA_ACRESCIMO1 AS numeric), conta_acrescimo2 = CAST(:CONTA_ACRESCIMO2 AS numeric),"
        " conta_desconto1 = CAST(:CONTA_DESCONTO1 AS numeric), conta_desconto2 = CAST(:CONTA_DESCONTO2 AS numeric)");
    // A row here is identified by the pair of bank movement and title, so both old values are
    // needed; one alone could match several rows.
    Upd_Pagamento_Titulo2.ModifySQL = {QStringLiteral("UPDATE korvo_fin.pagamento_titulo SET ") + contasModificadas
                                       + QStringLiteral(", observacao = :OBSERVACAO"
                                                        " WHERE sequencial_movimento_bancario = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
                                                        "   AND sequencial_titulo_pagar = :OLD_SEQUENCIAL_TITULO_PAGAR")};
    Upd_Pagamento_Titulo2.DeleteSQL = {QStringLiteral(
        "DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
        "   AND sequencial_titulo_pagar = :OLD_SEQUENCIAL_TITULO_PAGAR")};
    // Invoice payments have a key of their own and also take the receipt number; just an update is
    // defined for them here.
    Upd_Pagamento_Titulo3.ModifySQL = {QStringLiteral("UPDATE korvo_fin.pagamento_fatura SET ") + contasModificadas
                                       + QStringLiteral(", numero_recibo = :NUMERO_RECIBO, observacao = :OBSERVACAO"
                                                        " WHERE id_pagamento_fatura = :OLD_ID_PAGAMENTO_FATURA")};

    Q_Transacao.query().setSQL(SqlPagamento("transacao"));
    Q_Transacao.CachedUpdates = true;
    Q_Transacao.UpdateObject = &Upd_Transacao;

    Q_TransacaoPag.query().setSQL(SqlPagamento("transacao_pag"));
    Q_TransacaoPag.CachedUpdates = true;
    Q_TransacaoPag.UpdateObject = &Updt_TransacaoPag;
    // The payment's key is taken from estado at each open, so seqTransacaoPag must be set
    // beforehand, and changing it has no effect on rows already loaded. The double holds whole
    // numbers exactly up to 2^53.
    Q_TransacaoPag.BeforeOpen = [this](db::DataSet& ds) {
        ds.ParamByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(estado.seqTransacaoPag));
    };
    Q_TransacaoPag.AfterOpen = [](db::DataSet& ds) {
        // FindField gives null for a column the result lacks, so a statement without it skips the
        // format instead of failing.
        if (db::DataField* f = ds.FindField(QStringLiteral("TC_VALOR")))
            f->DisplayFormat = QStringLiteral("##,###,##0.0000");
        if (db::DataField* f = ds.FindField(QStringLiteral("VALOR_LIMITE_COBRANCA")))
            f->DisplayFormat = QString::fromLatin1(kFormatoValor);
    };
    // Just an update is defined, so through this object an existing payment header can be changed
    // but not created or removed.
    Updt_TransacaoPag.ModifySQL = {QStringLiteral(
        "UPDATE korvo_fin.transacao_pagamento SET codigo_empresa = :CODIGO_EMPRESA, codigo_empresa_local = :CODIGO_EMPRESA_LOCAL,"
        " usuario = :USUARIO, data = :DATA, sequencial_conta_corrente = CAST(:SEQUENCIAL_CONTA_CORRENTE AS numeric),"
        " data_baixa = :DATA_BAIXA, codigo_historico_bancario = CAST(:CODIGO_HISTORICO_BANCARIO AS numeric),"
        " codigo_especie_movimento = :CODIGO_ESPECIE_MOVIMENTO, documento = :DOCUMENTO, nominal = :NOMINAL,"
        " valor_limite_cobranca = :VALOR_LIMITE_COBRANCA, data_vencimento = :DATA_VENCIMENTO, numero_recibo = :NUMERO_RECIBO,"
        " tc_valor = :TC_VALOR WHERE id_transacao_pagamento = :OLD_ID_TRANSACAO_PAGAMENTO")};

    Q_Tipo_Baixa.query().setSQL(SqlPagamento("tipo_baixa"));
    Q_Local.query().setSQL(SqlPagamento("local"));
    Q_Empresa.query().setSQL(SqlPagamento("empresa"));
    Q_ParametrosFinanceiro.query().setSQL(SqlPagamento("parametros_financeiro"));
    Q_DescIndice.query().setSQL(QStringLiteral(
        "SELECT /* PRG # 3739 */ i.descricao FROM korvo_fin.indice i WHERE i.codigo_indice = :codigo_indice"));
    Q_TitulosAdiantamento.query().setSQL(SqlPagamento("titulos_adiantamento"));

    Q_Cheque.query().setSQL(SqlPagamento("cheque"));
    Q_Cheque.AfterOpen = [](db::DataSet& ds) {
        for (const char* c : {"VALOR", "VALOR_TOTAL"})
            if (db::DataField* f = ds.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral(",0.00");
    };
    Q_Cheque.AfterScroll = [this](db::DataSet&) { Q_ChequeAfterScroll(); };
    // Closing the cheques also closes their movements and hides the panel, so no detail of a
    // former row stays on screen.
    Q_Cheque.AfterClose = [this](db::DataSet&) {
        Q_ChequeMovimento.Close();
        tela.botoes.chequesVisivel = false;
    };
    // Shared by the title, invoice and reversed-title details. It captures nothing, so the copies
    // kept by the datasets do not depend on this function's locals.
    const auto formatosDetalhe = [](db::DataSet& ds) {
        for (const char* c : {"VALOR_LIQUIDO", "VALOR_BRUTO", "ACRESCIMO", "DESCONTO"})
            if (db::DataField* f = ds.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral(",0.00");
    };
    Q_Titulo.query().setSQL(SqlPagamento("titulo"));
    Q_Titulo.AfterOpen = formatosDetalhe;
    Q_Pagamento_Fatura.query().setSQL(SqlPagamento("pagamento_fatura"));
    Q_Pagamento_Fatura.AfterOpen = formatosDetalhe;
    Q_ChequeMovimento.query().setSQL(SqlPagamento("cheque_movimento"));
    Q_ChequeMovimento.AfterOpen = [](db::DataSet& ds) {
        for (const char* c : {"VALOR", "VALOR_LIQUIDO"})
            if (db::DataField* f = ds.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral(",0.00");
    };

    Qr_Estorno.query().setSQL(SqlPagamento("estorno"));
    // The period and company are read when the query opens, so a change in tela reaches the list
    // at the next open.
    Qr_Estorno.BeforeOpen = [this](db::DataSet& ds) {
        ds.ParamByName(QStringLiteral("DATA_INICIAL")).setAsDate(tela.estornoInicial);
        ds.ParamByName(QStringLiteral("DATA_FINAL")).setAsDate(tela.estornoFinal);
        ds.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(codigoEmpresaFiltro()));
    };
    Qr_Estorno.AfterOpen = [this](db::DataSet& ds) {
        if (db::DataField* f = ds.FindField(QStringLiteral("VALOR")))
            f->DisplayFormat = QStringLiteral(",0.00");
        // The result depends on permite_cancelar, which FormShow reads from the employee's row;
        // until then the list must not be opened if the button is to be right.
        tela.desfazerHabilitado = desfazerHabilitado(!ds.IsEmpty(), estado.permite_cancelar);
    };
    // Keeps the reversed titles in step with the current reversal. The detail is closed before the
    // test for an empty list, so an empty result leaves no titles of the previous row behind.
    Qr_Estorno.AfterScroll = [this](db::DataSet& ds) {
        Qr_TitulosEstornos.Close();
        if (ds.IsEmpty())
            return;
        Qr_TitulosEstornos.ParamByName(QStringLiteral("id_estorno_pagamento"))
            .setValue(ds.FieldByName(QStringLiteral("ID_ESTORNO_PAGAMENTO")).Value());
        Qr_TitulosEstornos.Open();
    };
    // Without this the titles and the undo button would outlast the list they belong to.
    Qr_Estorno.AfterClose = [this](db::DataSet&) {
        Qr_TitulosEstornos.Close();
        tela.desfazerHabilitado = false;
    };
    Qr_TitulosEstornos.query().setSQL(SqlPagamento("titulos_estornos"));
    Qr_TitulosEstornos.AfterOpen = formatosDetalhe;
}

// ---------------------------------------------------------------- start-up, tabs, close

void PagamentoTitulo::FormShow()
{
    estado.existe_retencao = 0;
    // The window starts with the CHAVE fragment of the cheque query switched off.
    AlternaMacrosSQL(Q_Cheque.query(), {QStringLiteral("CHAVE")}, false);
    ExcluiClausulaIn(1);
    estado.vParametrizacaoImpressoraCheque = ParametrosImpressoraCheque(NomeEstacaoTrabalho());
    // Clears currencies recorded earlier, so the first load starts from an empty table.
    ExcluiMoeda();

    preencheFiltroCriterio();
    tela.criterio = Chave;
    // Assigning tela.criterio is a plain field write that triggers nothing, so the change handler
    // is called by hand.
    ComboBox1Change();
    tela.detalhesHabilitado = false;
    tela.descricaoGrupoEmpenho = QStringLiteral("<Todos>");

    {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ cancelar_liquidacao FROM korvo_rh.funcionario WHERE username = upper(current_user)"));
        q.Open();
        // A user without an employee row gets 0. The rules compare with exactly 1, so any other
        // value withholds the right to cancel. The query matches user names stored in capitals.
        estado.permite_cancelar = q.IsEmpty() ? 0 : int(q.FieldByName(QStringLiteral("CANCELAR_LIQUIDACAO")).AsInteger());
    }
    focaliza(Campo::ComboBox1);

    db::Query cifras;
    // The left joins keep the configuration row even when one of the currencies is missing, so the
    // national symbol can still be read without a foreign one.
    cifras.setSQL(QStringLiteral(
        "SELECT /*PRG# 3739*/ n.cifra AS cifra_nacional, e.cifra AS cifra_estrangeira1 FROM korvo.config_korvo c"
        " LEFT JOIN korvo_fin.indice n ON n.codigo_indice = c.moeda_nacional"
        " LEFT JOIN korvo_fin.indice e ON e.codigo_indice = c.moeda_estrangeira1"));
    cifras.Open();
    tela.captionNacional = QStringLiteral("Valor Total");
    tela.captionEstrangeira1 = QStringLiteral("Valor Total");
    // No configuration row, no foreign currency and a foreign currency without a symbol are
    // treated alike: the second total is hidden and the totals panel drops from 41 to 25.
    if (cifras.IsEmpty() || cifras.FieldByName(QStringLiteral("CIFRA_ESTRANGEIRA1")).IsNull()) {
        tela.totalEstrangeiraVisivel = false;
        tela.alturaTotais = 25;
    } else {
        tela.totalEstrangeiraVisivel = true;
        tela.alturaTotais = 41;
        // With the symbol "US$" the caption becomes "Valor Total (US$) ".
        tela.captionEstrangeira1 += QStringLiteral(" (") + cifras.FieldByName(QStringLiteral("CIFRA_ESTRANGEIRA1")).AsString()
                                    + QStringLiteral(") ");
    }
    // Tested apart from the branch above because the national symbol is added whether or not there
    // is a foreign total.
    if (!cifras.IsEmpty())
        tela.captionNacional += QStringLiteral(" (") + cifras.FieldByName(QStringLiteral("CIFRA_NACIONAL")).AsString()
                                + QStringLiteral(") ");
    // Set after the fields above are filled, so the mudou() that follows already finds the window
    // marked as shown.
    mostrada_ = true;
    mudou();
}

void PagamentoTitulo::PageControl1Change(TelaPagamento::Pagina pagina)
{
    tela.pagina = pagina;
    switch (pagina) {
    case TelaPagamento::TitulosVencidos:
        // Details are enabled when open titles are loaded; with none, the flag keeps the value it
        // had.
        if (Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty())
            tela.detalhesHabilitado = true;
        break;
    case TelaPagamento::TitulosPagos:
        tela.detalhesHabilitado = false;
        // A search by period carries its dates over to the paid titles; under any other criterion
        // both ends become today.
        if (tela.criterio == Periodo) {
            tela.pagosInicial = tela.dataInicial;
            tela.pagosFinal = tela.dataFinal;
        } else {
            tela.pagosInicial = tela.pagosFinal = QDate::currentDate();
        }
        b_ExecutaTitClick();
        break;
    case TelaPagamento::BaixasEstornadas:
        // The dates go first because Qr_Estorno binds them as it opens. Each visit to the tab
        // resets the range to today.
        tela.estornoInicial = tela.estornoFinal = QDate::currentDate();
        SpB_BaixasEstornadasClick();
        break;
    }
    mudou();
}

void PagamentoTitulo::FormClose()
{
    // Leaves no currencies of this window behind for the next one in the same session.
    ExcluiMoeda();
}

// ---------------------------------------------------------------- services

double PagamentoTitulo::ValorIndice(int codigo_indice, const QDateTime& data_base)
{
    db::Query q;
    q.setSQL(QStringLiteral("SELECT korvo_fin.valor_indice(:CODIGO_INDICE, :DATA_BASE) AS valor"));
    q.ParamByName(QStringLiteral("CODIGO_INDICE")).setAsInteger(codigo_indice);
    q.ParamByName(QStringLiteral("DATA_BASE")).setAsDateTime(data_base);
    q.Open();
    // A SELECT of one function call without FROM yields a row, so the field is read without a test
    // for an empty result.
    return q.FieldByName(QStringLiteral("VALOR")).AsFloat();
}

double PagamentoTitulo::ConversaoMoedas(int indice_titulo, int indice_conta, const QDateTime& data_base,
                                        double valorFechamentoCambio)
{
    // An agreed closing rate wins and no query runs: 5.25 is returned as it is, while 0 or a
    // negative number means none was agreed and the database converts for the given date.
    if (valorFechamentoCambio > 0)
        return valorFechamentoCambio;
    db::Query q;
    q.setSQL(QStringLiteral("SELECT korvo_fin.conversao_moedas(:INDICE_TITULO, :INDICE_CONTA, :DATA_BASE, 'P') AS valor"));
    q.ParamByName(QStringLiteral("INDICE_TITULO")).setAsInteger(indice_titulo);
    q.ParamByName(QStringLiteral("INDICE_CONTA")).setAsInteger(indice_conta);
    q.ParamByName(QStringLiteral("DATA_BASE")).setAsDateTime(data_base);
    q.Open();
    return q.FieldByName(QStringLiteral("VALOR")).AsFloat();
}

void PagamentoTitulo::AtualizaMoeda(qint64 sequencial_titulo_pagar, const QVariant& moeda)
{
    db::Query q;
    // The conflict target includes sessao although the insert does not supply it, so that column
    // is filled in by the database. Repeating the call for a title replaces its currency instead
    // of adding a row.
    q.setSQL(QStringLiteral(
        "INSERT INTO korvo_fin.temp_moeda_liquidacao_dados (chave, moeda) VALUES (:SEQUENCIAL_TITULO_PAGAR, :MOEDA_PAGAMENTO)"
        " ON CONFLICT (sessao, chave) DO UPDATE SET moeda = EXCLUDED.moeda"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(double(sequencial_titulo_pagar));
    db::Param& m = q.ParamByName(QStringLiteral("MOEDA_PAGAMENTO"));
    // The parameter is first set as a number and then cleared, so a null currency is sent through
    // the same numeric parameter as a real one.
    if (moeda.isNull())
        m.setAsFloat(0), m.Clear();
    else
        m.setAsFloat(moeda.toDouble());
    q.ExecSQL();
}

void PagamentoTitulo::gravaMoedas(db::Query& auxiliar)
{
    // A session that holds no currency yet (the window empties them at show, at "&Baixar" and at a
    // title's detail) takes the plain insert: the upsert's check of every row costs as much again
    // as the insert itself.
    db::Query q(auxiliar.database());
    // The check runs on the database of the statement it prepares, since the recorded currencies
    // belong to a session. EXISTS returns a row in either case, so the field can be read directly.
    q.setSQL(QStringLiteral("SELECT EXISTS (SELECT 1 FROM korvo_fin.temp_moeda_liquidacao) AS ha"));
    q.Open();
    // Set on every call because the query keeps the state of the previous one. With the fragment
    // off, a title already recorded would break the insert, so the check must come right before
    // it.
    AlternaMacrosSQL(auxiliar, {QStringLiteral("ATUALIZA_MOEDA")}, q.FieldByName(QStringLiteral("ha")).AsBoolean());
    auxiliar.ExecSQL();
}

void PagamentoTitulo::ExcluiMoeda()
{
    // The whole set goes, not one title, so currencies needed afterwards must be recorded again
    // through gravaMoedas or AtualizaMoeda.
    db::Query q;
    q.setSQL(QStringLiteral("DELETE FROM korvo_fin.temp_moeda_liquidacao"));
    q.ExecSQL();
}

bool PagamentoTitulo::PossuiParametro(db::DataSet& ds, const QString& nome)
{
    // Lets a caller test for a parameter before binding it, for statements whose fragments may
    // leave it out.
    return ds.query().FindParam(nome) != nullptr;
}

QString PagamentoTitulo::FormataValorMascara() const
{
    // A closed or empty dataset has no current row to read, so the result is an empty text.
    if (!Q_Pagamento_Titulo.Active() || Q_Pagamento_Titulo.IsEmpty())
        return QString();
    const db::DataField& valor = Q_Pagamento_Titulo.FieldByName(QStringLiteral("VALOR"));
    // MASCARA is optional and VALOR is required: without a mask column the amount is formatted
    // with an empty mask. The const_cast is there for the lookup alone.
    const db::DataField* mascara = const_cast<db::DataSet&>(Q_Pagamento_Titulo).FindField(QStringLiteral("MASCARA"));
    return db::formatDisplay(valor.Value(), db::FieldType::Float, mascara ? mascara->AsString() : QString());
}

void PagamentoTitulo::Impressao_Cheque(qint64 seqMovimentoBancario)
{
    impressaoCheque().Impressao_Cheque(*this, seqMovimentoBancario);
}

void PagamentoTitulo::Impressao_Recibo()
{
    reciboPagamento().Impressao_Recibo(*this);
}

// ---------------------------------------------------------------- helpers of the handlers

void PagamentoTitulo::focaliza(Campo c) const
{
    // The callback is optional; without one the request is dropped, so the handlers also work with
    // no window attached.
    if (foco)
        foco(c);
}

// Stops the running handler: shows the message, moves the focus if asked, and throws Abort. It
// does not return, so callers may treat the code after it as reached just when their check passed.
void PagamentoTitulo::para(MsgKind tipo, const QString& texto, std::optional<Campo> campo) const
{
    switch (tipo) {
    case MsgKind::Error:
        dialogs().error(texto);
        break;
    case MsgKind::Information:
        dialogs().information(texto);
        break;
    // Any kind other than an error or an information is shown as a warning.
    default:
        dialogs().warning(texto);
        break;
    }
    if (campo)
        focaliza(*campo);
    // The window is notified before the throw, because nothing after it in the handler will run.
    mudou();
    throw Abort();
}

qint64 PagamentoTitulo::codigoLocal() const
{
    if (!Q_Local.Active() || Q_Local.IsEmpty())
        return 0;
    return Q_Local.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
}

qint64 PagamentoTitulo::codigoEmpresaFiltro() const
{
    // Zero stands for no company chosen, and is also what a current row with code 0 gives, so
    // callers cannot tell the two apart.
    if (!Q_Empresa.Active() || Q_Empresa.IsEmpty())
        return 0;
    return Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
}

bool PagamentoTitulo::escolheLocal(qint64 codigo)
{
    // False means either a closed list or a code it does not hold; an unopened list is not
    // searched.
    return Q_Local.Active() && Q_Local.Locate(QStringLiteral("CODIGO_EMPRESA"), double(codigo));
}

bool PagamentoTitulo::escolheEmpresa(qint64 codigo)
{
    return Q_Empresa.Active() && Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), double(codigo));
}

void PagamentoTitulo::abreParametrosFinanceiro()
{
    const double local = double(codigoLocal());
    db::Param& p = Q_ParametrosFinanceiro.ParamByName(QStringLiteral("CODIGO_EMPRESA"));
    // Reopens just when the local company differs from the one last bound: open for 3, a call with
    // 3 returns at once, and one with 7 closes, binds 7 and opens again. Parameters changed in the
    // database meanwhile are therefore not seen while the company stays the same.
    if (Q_ParametrosFinanceiro.Active() && p.bound() && p.value().toDouble() == local)
        return;
    Q_ParametrosFinanceiro.Close();
    p.setAsFloat(local);
    Q_ParametrosFinanceiro.Open();
}

} // namespace korvo::settlement
