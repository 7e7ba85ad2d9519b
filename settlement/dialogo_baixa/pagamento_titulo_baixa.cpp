/*
 * Carries the settlement dialog from opening to posting, over the payment window's datasets
 * reached through j_: the header under edit, the lines to pay and the prepared titles. FormShow
 * builds the starting state; afterwards the field exits check what was entered and pass its
 * effects on, from account to history or species, to the cheque panels and, on a change of
 * currency, to the line amounts. Amounts meet in totais and screen state in tela, and the two
 * together decide whether OK is enabled and which ledger functions run. B_OKClick repeats the
 * checks and then picks the third-party cheque, offset or standard posting. A refusal made through
 * para throws Abort, so the code after a check may rely on it having passed.
 */
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/cheques/numero_cheque.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/comum/valores_liquidacao.h"
#include "settlement/comum/valores_validos.h"

#include <QScopeGuard>
#include <map>
#include <memory>
#include <optional>

namespace korvo::settlement {

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Reads the row the dataset stands on, so a caller walking the lines gets the value of the line it
// has reached.
QString campo(db::DataSet& ds, const char* nome)
{
    return ds.FieldByName(QLatin1String(nome)).AsString();
}

// A null setting counts as 0, so an option that was never configured compares as switched off.
// Fractions are cut, not rounded: 1.9 gives 1.
int inteiroDe(const QVariant& v)
{
    return v.isNull() ? 0 : int(v.toDouble());
}

QDateTime meiaNoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// Describes the current line only; the caller positions w first. The designated initialisers have
// to stay in the order in which MoedasLinha declares its members, or the code does not compile.
MoedasLinha moedasDaLinha(db::DataSet& w)
{
    const auto n = [&](const char* c) { return int(w.FieldByName(QLatin1String(c)).AsFloat()); };
    return {.MOEDA_NACIONAL = n("MOEDA_NACIONAL"), .MOEDA_ESTRANGEIRA1 = n("MOEDA_ESTRANGEIRA1"),
            .MOEDA_ESTRANGEIRA2 = n("MOEDA_ESTRANGEIRA2"), .CONTA_MOEDA_INTERNACIONAL = n("CONTA_MOEDA_INTERNACIONAL"),
            .CODIGO_INDICE = n("CODIGO_INDICE")};
}

// One row of a statement of the program with bound values; empty without one.
std::unique_ptr<db::Query> umaLinha(const QString& sql, const std::vector<std::pair<QString, QVariant>>& valores)
{
    // The query is returned open on its first row, owned by the caller, so fields can be read at
    // once by position or name. Further rows are ignored: where several can match, the ORDER BY of
    // the statement decides which one counts.
    auto q = std::make_unique<db::Query>();
    q->setSQL(sql);
    for (const auto& [nome, valor] : valores)
        q->ParamByName(nome).setValue(valor);
    q->Open();
    if (q->IsEmpty())
        return nullptr;
    return q;
}

// The bank and agency of the header's account, as the account's exit shows them; blank without one.
void mostraBancoAgencia(TelaBaixa& tela, const QVariant& conta)
{
    // The labels are emptied before the null test and the query, so an account that is missing or
    // not found leaves blanks and not the bank of the account shown before.
    tela.Label16.clear();
    tela.Label17.clear();
    tela.Label22.clear();
    tela.Label11.clear();
    if (conta.isNull())
        return;
    if (auto q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ b.codigo_banco, a.codigo_agencia, b.nome AS nome_banco, a.nome AS nome_agencia"
                                         "  FROM korvo_fin.conta_corrente c"
                                         "  JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
                                         "  JOIN korvo_fin.banco b ON b.codigo_banco = a.codigo_banco"
                                         " WHERE c.sequencial_conta_corrente = :conta"),
                          {{QStringLiteral("conta"), conta.toDouble()}})) {
        // FieldAt goes by position in the SELECT: 0 bank code, 1 agency code, 2 bank name, 3
        // agency name. Reordering the columns there would swap the labels here.
        tela.Label16 = q->FieldAt(0).AsString();
        tela.Label17 = q->FieldAt(1).AsString();
        tela.Label22 = q->FieldAt(2).AsString();
        tela.Label11 = q->FieldAt(3).AsString();
    }
}

// The payment window's AtualizaMoeda for every line at once, in the caller's transaction: each
// title (SEQUENCIAL_TITULO_PAGAR) paid in the line's column moeda, or in the currency given.
void atualizaMoedas(db::DataSet& w, const char* moeda, std::optional<int> todas = std::nullopt)
{
    // Two parallel lists: position i of moedas belongs to position i of chaves, and unnest pairs
    // them again in the statement. Keys 10, 11 with currencies 1, 2 become the rows (10, 1) and
    // (11, 2). The walk leaves w past its last line, so a caller that needs a current line must
    // position it again.
    QList<qint64> chaves, moedas;
    for (w.First(); !w.Eof(); w.Next()) {
        chaves << w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        // With todas given, the column name is not looked at, which is why verificaLinhas can pass
        // nullptr for it.
        moedas << (todas ? *todas : w.FieldByName(QLatin1String(moeda)).AsInteger());
    }
    if (chaves.isEmpty())
        return;
    db::Query q;
    // A second call in the same session overwrites the currency of a title already recorded, so
    // the insert can be repeated after each edit or each press of OK. Within one statement a title
    // may occur only once: PostgreSQL refuses to update the same conflicting row twice.
    q.setSQL(QStringLiteral(
        "INSERT INTO korvo_fin.temp_moeda_liquidacao_dados (chave, moeda)"
        " SELECT c, m FROM unnest(CAST(:chaves AS numeric[]), CAST(:moedas AS numeric[])) AS u(c, m)"
        " ON CONFLICT (sessao, chave) DO UPDATE SET moeda = EXCLUDED.moeda"));
    q.ParamByName(QStringLiteral("chaves")).setAsArray(chaves);
    q.ParamByName(QStringLiteral("moedas")).setAsArray(moedas);
    q.ExecSQL();
}

// The amounts of the current line, posted through the window's line checks; the payment currency
// only when the account decided it.
void postaValores(db::DataSet& w, const ValoresLiquidacao& v, bool comMoeda)
{
    w.Edit();
    const auto poe = [&](const char* nome, double valor) { w.FieldByName(QLatin1String(nome)).setAsFloat(valor); };
    poe("VALOR_BRUTO", v.VALOR_BRUTO);
    poe("VALOR_BRUTO2", v.VALOR_BRUTO2);
    poe("VALOR_ABERTO", v.VALOR_ABERTO);
    poe("ACRESCIMO1", v.ACRESCIMO1);
    poe("ACRESCIMO2", v.ACRESCIMO2);
    poe("DESCONTO1", v.DESCONTO1);
    poe("DESCONTO2", v.DESCONTO2);
    poe("VALOR_LIQUIDO", v.VALOR_LIQUIDO);
    // recalculaLinhas passes true because the account's currency becomes the payment currency.
    // dbTcValorExit passes false: there only the rate changed, and the line's MOEDA_PAGAMENTO was
    // itself the target of the conversion.
    if (comMoeda)
        poe("MOEDA_PAGAMENTO", v.MOEDA_PAGAMENTO);
    poe("VALOR_COTACAO", v.VALOR_COTACAO);
    w.Post();
}

// The prepared title current before a walk over the lines is current again after it, also when the
// walk read a title in.
auto restauraTitulo(db::DataSet& t)
{
    // The key is read now and kept by value; the search for it runs when the guard goes out of
    // scope, also when an exception ends the walk. The caller must hold the result in a named
    // variable, otherwise the guard fires at once. Without a current title there is nothing to go
    // back to and the guard does nothing.
    const QVariant chave = t.Active() && !t.IsEmpty() ? t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value() : QVariant();
    return qScopeGuard([&t, chave] {
        if (!chave.isNull() && t.Active())
            t.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave);
    });
}

} // namespace

PagamentoTituloBaixa::PagamentoTituloBaixa(PagamentoTitulo& janela) : comprovante(janela), j_(janela) {}

// Switches on the retention receipt handling. The setting is read at each call, and a missing one
// gives false.
bool PagamentoTituloBaixa::pais5860() const
{
    return inteiroDe(LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) == 5860;
}

// Empty when the dataset is closed or has no row. An empty type matches none of "A", "T" and "CD",
// so such a settlement takes the standard posting.
QString PagamentoTituloBaixa::tipo() const
{
    db::DataSet& t = j_.Q_Tipo_Baixa;
    return t.Active() && !t.IsEmpty() ? t.FieldByName(QStringLiteral("TIPO")).AsString().trimmed() : QString();
}

// Fields of the header can be set only while it is being edited. Callers use this before each
// change without knowing the state, and a header already in edit keeps its pending changes.
void PagamentoTituloBaixa::editaCabecalho()
{
    if (!j_.Q_TransacaoPag.editing())
        j_.Q_TransacaoPag.Edit();
}

// Does not return: the message is shown, the focus moves to the field concerned and Abort ends the
// operation. Catchers of Abort therefore show no message of their own. Kinds other than Error
// appear as a warning.
void PagamentoTituloBaixa::para(MsgKind tipoMsg, const QString& texto, CampoBaixa c) const
{
    if (tipoMsg == MsgKind::Error)
        dialogs().error(texto);
    else
        dialogs().warning(texto);
    focaliza(c);
    throw Abort();
}

// A snapshot of the groups on screen at this moment. The ledger functions for posting, for
// answering No and for cancelling are chosen from it, so changing a panel's visibility also
// changes what is posted.
GruposBaixa PagamentoTituloBaixa::grupos() const
{
    return {.chequesProprios = tela.grpCheques, .adiantamentos = tela.paineis.gbAdiantamentos,
            .retencao = tela.paineis.pnlComprovanteRetencao};
}

// ------------------------------------------------------------------ opening

void PagamentoTituloBaixa::FormShow(double totalLiquido)
{
    // Prepares the dialog in dependent steps: settings and permissions are gathered in e, the
    // panels are derived from e, and only then do the history, rate and cheque steps run, since
    // they read or correct those panels.
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    db::DataSet& h = j_.Q_TransacaoPag;
    totais = {};
    totais.total = totalLiquido;
    existe_retencao = 0;
    ExcluiClausulaIn(7);
    const bool pais5860 = this->pais5860();
    if (pais5860) {
        // One line with a positive DESCONTOS is enough: 0, 0 and 150 set existe_retencao to 1. The
        // walk ends past the last line, so First makes a line current again for what follows.
        for (w.First(); !w.Eof(); w.Next())
            if (w.FieldByName(QStringLiteral("DESCONTOS")).AsFloat() > 0)
                existe_retencao = 1;
        w.First();
        comprovante.AtualizaTotalRetencao();
    }
    valor_retencao = 0;
    focaliza(CampoBaixa::Conta);
    utiliza_leitor_cheque = inteiroDe(LeConfiguracao(QStringLiteral("utiliza_leitor_cheque")));
    codigo_fornecedor = j_.estado.codigo_fornecedor;

    const qint64 empresa = j_.codigoLocal();
    EntradaPaineis e;
    e.tipo = tipo();
    e.operacao = operacao;
    e.leitorCheque = utiliza_leitor_cheque == 1;
    e.permiteAlterarDataBaixa = inteiroDe(LeConfiguracao(QStringLiteral("Permite_alterar_data_baixa"))) == 1;
    // A default row without a company applies to every company, because COALESCE replaces its null
    // with the company asked for. When no row matches, both permissions stay as EntradaPaineis
    // initialises them.
    if (auto q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ d.permite_alterar_conta, d.permite_alterar_historico"
                                         "  FROM korvo_fin.tipo_baixa_conta_default d"
                                         "  LEFT JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = d.sequencial_conta_corrente"
                                         " WHERE d.codigo_tipo_baixa = :tipo AND COALESCE(d.codigo_empresa, :empresa) = :empresa"),
                          {{QStringLiteral("tipo"), j_.tela.tipoBaixa.trimmed()}, {QStringLiteral("empresa"), double(empresa)}})) {
        e.permiteAlterarConta = q->FieldAt(0).AsInteger() == 1;
        e.permiteAlterarHistorico = q->FieldAt(1).AsInteger() == 1;
    }
    if (e.tipo != QLatin1String("A"))
        if (auto q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ exibir_alerta_adiantamento, informar_numero_recibo"
                                             "  FROM korvo_fin.tipo_baixa WHERE codigo_tipo_baixa = :tipo"),
                              {{QStringLiteral("tipo"), j_.tela.tipoBaixa.trimmed()}})) {
            // The && matters: the warning's data is opened only when the settlement type asks for
            // the alert.
            e.alertaAdiantamento = q->FieldAt(0).AsInteger() == 1 && adiantamentos.abreAviso();
            e.informaRecibo = q->FieldAt(1).AsInteger() == 1;
        }
    e.temCredito = adiantamentos.abreCreditos();
    // Set to zero first, so a company without a parameters row does not work with values from an
    // earlier opening.
    valor_limite_cobranca = 0;
    liquida_varios_cheques = 0;
    if (auto q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ COALESCE(valor_limite_cobranca, 0), COALESCE(liquida_varios_cheques, 0)"
                                         "  FROM korvo_fin.parametros WHERE codigo_empresa = :empresa"),
                          {{QStringLiteral("empresa"), double(empresa)}})) {
        valor_limite_cobranca = q->FieldAt(0).AsFloat();
        liquida_varios_cheques = q->FieldAt(1).AsFloat();
    }
    // A limit other than zero offers the fractioned cheque settlement: 500 turns it on, 0 or no
    // parameters row leaves it off. The check box starts unmarked either way.
    liquidacao_cheque_fracionada = valor_limite_cobranca != 0;
    tela.cbLiqChequeFracionada = false;
    e.liquidaVariosCheques = liquida_varios_cheques == 1;
    e.retencao = pais5860 && existe_retencao == 1;
    // The header goes into edit before the document is filled. The dash stands for "no document",
    // since dbDocumentoExit does not let the field be left blank.
    editaCabecalho();
    if (h.FieldByName(QStringLiteral("DOCUMENTO")).AsString().trimmed().isEmpty())
        h.FieldByName(QStringLiteral("DOCUMENTO")).setAsString(QStringLiteral("-"));
    mostraBancoAgencia(tela, h.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).Value());
    e.especie = campo(h, "CODIGO_ESPECIE_MOVIMENTO");
    e.saldoAdiantamento = adiantamentos.abreSaldos(tela.richAdiantamentos);
    // This replaces all the panel flags at once, so e has to be complete by now, and anything that
    // adjusts a single flag, such as dbHistBancExit, has to come later or its change would be
    // lost.
    tela.paineis = paineisBaixa(e);
    if (tela.paineis.Pn_ChequesSelecionados)
        abreChequesSelecionados();

    // The history's defaults and its lock.
    dbHistBancExit(false);
    // The history's exit was called with false, so an empty history brings up no message while the
    // dialog opens. With a default history it has already filled the description and species and
    // ruled on b_especie; only the lock of the history itself is left to set.
    tela.paineis.historicoEditavel = e.permiteAlterarHistorico;
    tela.paineis.b_historico = e.permiteAlterarHistorico;

    // The exchange rate.
    if ((LeConfiguracao(QStringLiteral("moeda_estrangeira1")).isNull()
         && inteiroDe(LeConfiguracao(QStringLiteral("conta_moeda_internacional"))) == 0)
        || j_.estado.indice_conta_default == j_.estado.moeda_nacional) {
        // With no foreign currency or international account configured, or an account in the
        // national currency, nothing needs converting: the rate is fixed at 1 and hidden.
        h.FieldByName(QStringLiteral("TC_VALOR")).setAsFloat(1);
        tela.taxaVisivel = false;
    } else {
        const db::DataSet& t = j_.Q_Titulos_Preparados;
        // A closed exchange rate on the prepared title takes precedence over the index. With
        // VALOR_FECHAMENTO_CAMBIO at 7300 the header gets 7300; with 0, or no title, it gets the
        // index of the account's currency on the settlement date.
        const double fechamento =
            t.Active() && !t.IsEmpty() ? t.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).AsFloat() : 0;
        h.FieldByName(QStringLiteral("TC_VALOR"))
            .setAsFloat(fechamento > 0 ? fechamento
                                       : j_.ValorIndice(j_.estado.indice_conta_default,
                                                        h.FieldByName(QStringLiteral("DATA_BAIXA")).AsDateTime()));
        tela.taxaVisivel = true;
    }
    // The history's exit may have opened this panel through the species; for type "A" it is closed
    // again whatever the species asks for.
    tela.PanelChequePre = tela.PanelChequePre && e.tipo != QLatin1String("A");
    CheckNumReciboClick(false);
    AtualizaLiquidacaoFracionada();
    if (tela.paineis.pnlQtdeValorCheque) {
        // The starting proposal is a single cheque for the whole amount. It is filled only if the
        // panel is still shown after the species was checked.
        tela.EdtValor = formataTotal(totais.total);
        tela.lblQtdCheques = QStringLiteral("1");
    }
    adiantamentos.ConfiguraTelaAdiantamento();
    compensacao.abre();
    atualizaTotais(totais.total);
    // Where the panels tie OK to the net amount, the button is enabled only when that amount is
    // zero in cents; a residue of floating point arithmetic such as 0.0000001 does not keep it
    // disabled. Otherwise it is enabled from the start.
    tela.okHabilitado = !tela.paineis.okSegueLiquido || centavos(totais.liquido()) == 0;
    // The receipt row is created only when its panel is shown, because opening it takes a new key
    // from the sequence.
    if (tela.paineis.pnlComprovanteRetencao)
        comprovante.abre();
}

// ------------------------------------------------------------------ pickers

void PagamentoTituloBaixa::b_contaClick()
{
    // Choosing from the list ends in the same exit as typing a number, so both ways share the
    // checks, the labels and the repricing. The list applies the permission function and the
    // company limits that the exit applies too.
    focaliza(CampoBaixa::Conta);
    QStringList sql{QStringLiteral("SELECT /*PRG# 3740*/ c.numero_conta AS \"Conta\", c.nome AS \"Nome\", b.nome AS \"Banco\","
                                   " a.nome AS \"Agência\", i.descricao AS \"Moeda\", c.sequencial_conta_corrente AS \"Id\""
                                   "  FROM korvo_fin.conta_corrente c"
                                   "  JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
                                   "  JOIN korvo_fin.banco b ON b.codigo_banco = a.codigo_banco"
                                   "  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = c.codigo_indice"
                                   " WHERE c.ativa = 'S' AND c.nome ILIKE :wordsearch"
                                   "   AND pkg_tipo_baixa.permissao_conta_corrente(CAST(:tipo_baixa AS text), c.sequencial_conta_corrente) = 1")};
    std::vector<std::pair<QString, QVariant>> valores{{QStringLiteral("tipo_baixa"), j_.tela.tipoBaixa.trimmed()}};
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (w.Active() && !w.IsEmpty()) {
        const QString cifras = campo(w, "CIFRAS_SELECIONADAS");
        // A comma in CIFRAS_SELECIONADAS means more than one currency symbol was selected, as in
        // "A,B". If the line has no foreign currencies, only accounts in the national currency are
        // then offered.
        if (cifras.count(QLatin1Char(',')) > 0 && moedasDaLinha(w).semEstrangeiras())
            sql << QStringLiteral("   AND c.codigo_indice = (SELECT moeda_nacional FROM korvo.config_korvo)");
    }
    // The filter's company is used only when the account decides the company and a filter is set;
    // in the other cases the local company applies.
    const qint64 empresa = j_.estado.V_UtilizaEmpresaLocalConformeContaCorrente == 1 && j_.codigoEmpresaFiltro() != 0
                               ? j_.codigoEmpresaFiltro()
                               : j_.codigoLocal();
    // Admits accounts of the company itself and of those that filial ties to it. The parameter is
    // bound only here, together with the clause that uses it.
    if (inteiroDe(LeConfiguracao(QStringLiteral("utiliza_empresa_local"))) == 1 || j_.estado.V_UtilizaEmpresaLocalConformeContaCorrente == 1) {
        sql << QStringLiteral("   AND (c.codigo_empresa = :empresa OR c.codigo_empresa IN"
                              "        (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = :empresa))");
        valores.emplace_back(QStringLiteral("empresa"), double(empresa));
    }
    sql << QStringLiteral(" ORDER BY c.numero_conta");
    // The number is the position of the column whose value comes back, here "Id", the account's
    // key and not its visible number. The true goes with the :wordsearch in the statement; the
    // species list has neither.
    const QVariant chave = payables::PesquisaGlobalSql(sql, 6, true, valores);
    if (chave.isNull())
        return;
    v_sequencialConta = QVariant();
    const QVariant numero = BuscaValor(QStringLiteral("korvo_fin.conta_corrente"), QStringLiteral("numero_conta"),
                                       QStringLiteral("sequencial_conta_corrente"), chave);
    editaCabecalho();
    j_.Q_TransacaoPag.FieldByName(QStringLiteral("NUMERO_CONTA")).setValue(numero);
    // Both values must be set before the exit runs. It compares the header's number with new_value
    // and drops the chosen key when they differ. If number 100 exists under keys 7 and 9 and the
    // user picks 9, the exit searches for 9; without the key it would take 7, the lowest.
    v_sequencialConta = chave;
    new_value = numero.toString();
    dbNumeroContaExit(true);
}

// List and exit take the type from the same tipoEspecie(adiantamento()), so what is offered here
// is what dbEspMovExit looks for. A change of that rule has to reach both.
void PagamentoTituloBaixa::b_especieClick()
{
    focaliza(CampoBaixa::Especie);
    const QVariant codigo = payables::PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG# 3740*/ codigo_especie_movimento AS \"Espécie\", tipo AS \"Tipo\""
                        "  FROM korvo_fin.especie_movimento WHERE tipo = :tipo ORDER BY codigo_especie_movimento")},
        1, false, {{QStringLiteral("tipo"), tipoEspecie(adiantamento())}});
    if (codigo.isNull())
        return;
    editaCabecalho();
    j_.Q_TransacaoPag.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")).setAsString(codigo.toString());
    dbEspMovExit(true);
}

// The join fragment ends with its own WHERE, which lets the last fragment continue with AND in
// both variants. A null gera_credito_indefinido counts as 0, so such histories are listed.
void PagamentoTituloBaixa::b_historicoClick()
{
    focaliza(CampoBaixa::Historico);
    const QString juncao = adiantamento()
                               ? QStringLiteral("  LEFT JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"
                                                " WHERE COALESCE(em.tipo, 'M') = 'M'")
                               : QStringLiteral("  JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"
                                                " WHERE em.tipo = 'D'");
    const QVariant codigo = payables::PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG# 3740*/ hb.descricao AS \"Descrição\", hb.codigo_historico_bancario AS \"Código\""
                        "  FROM korvo_fin.historico_bancario hb"),
         juncao,
         QStringLiteral("   AND COALESCE(hb.gera_credito_indefinido, 0) = 0 AND hb.descricao ILIKE :wordsearch ORDER BY hb.descricao")},
        2, true);
    // Null means the list was closed without a choice: the header keeps its history and the exit
    // does not run.
    if (codigo.isNull())
        return;
    editaCabecalho();
    j_.Q_TransacaoPag.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).setAsFloat(codigo.toDouble());
    dbHistBancExit(true);
}

// ------------------------------------------------------------------ account and rate

void PagamentoTituloBaixa::dbNumeroContaExit(bool doUsuario)
{
    // Finds the account by its number, checks that it may be used, and only then writes its key
    // and name to the header. After that come species or history, and last the currency of the
    // lines. doUsuario is false when the number did not come from the user's typing or choice.
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    const QString conta = campo(h, "NUMERO_CONTA").trimmed();
    // On the ordinary ways out, new_value remembers the number the header ends up with, for
    // comparison at the next exit. The refusals dismiss the guard before they throw, so a refused
    // number is not remembered as accepted.
    auto fim = qScopeGuard([&] { new_value = campo(h, "NUMERO_CONTA"); });
    if (conta.isEmpty()) {
        editaCabecalho();
        h.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE")).Clear();
        tela.Label16.clear();
        tela.Label17.clear();
        tela.Label22.clear();
        tela.Label11.clear();
        return;
    }
    // A number other than the remembered one was typed by hand, so the key chosen earlier in the
    // list no longer belongs to it and must not narrow the search.
    if (campo(h, "NUMERO_CONTA") != new_value)
        v_sequencialConta = QVariant();

    QStringList sql{QStringLiteral(
        "SELECT /*PRG# 3740*/ c.sequencial_conta_corrente, c.numero_conta, c.nome AS nome_conta, b.codigo_banco, b.nome AS nome_banco,"
        "       a.codigo_agencia, a.nome AS nome_agencia, c.codigo_indice, c.ativa"
        "  FROM korvo_fin.conta_corrente c"
        "  JOIN korvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
        "  JOIN korvo_fin.banco b ON b.codigo_banco = a.codigo_banco"
        " WHERE c.numero_conta = :conta"
        "   AND pkg_tipo_baixa.permissao_conta_corrente(CAST(:tipo_baixa AS text), c.sequencial_conta_corrente) = 1")};
    std::vector<std::pair<QString, QVariant>> valores{{QStringLiteral("conta"), conta},
                                                      {QStringLiteral("tipo_baixa"), j_.tela.tipoBaixa.trimmed()}};
    // Account numbers can repeat; the key from the list tells them apart.
    if (!v_sequencialConta.isNull()) {
        sql << QStringLiteral("   AND c.sequencial_conta_corrente = :sequencial");
        valores.emplace_back(QStringLiteral("sequencial"), v_sequencialConta.toDouble());
    }
    const int conforme = j_.estado.V_UtilizaEmpresaLocalConformeContaCorrente;
    if (inteiroDe(LeConfiguracao(QStringLiteral("utiliza_empresa_local"))) == 1 || conforme == 1) {
        const qint64 empresa = conforme == 1 && j_.codigoEmpresaFiltro() != 0 ? j_.codigoEmpresaFiltro() : j_.codigoLocal();
        sql << QStringLiteral("   AND (c.codigo_empresa = :codigo_empresa OR c.codigo_empresa IN"
                              "        (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = :codigo_empresa))");
        valores.emplace_back(QStringLiteral("codigo_empresa"), double(empresa));
    }
    // For a typed number that several accounts carry, this order makes umaLinha return the one
    // with the lowest key.
    sql << QStringLiteral(" ORDER BY c.sequencial_conta_corrente");
    auto q = umaLinha(sql.join(QLatin1Char('\n')), valores);
    if (!q) {
        if (!doUsuario) {
            // From the reader: the header keeps showing the account that would be debited.
            const QVariant chave = h.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).Value();
            // The number is looked up from the key still held in the header. No message appears
            // and the OK button is left as it was.
            if (!chave.isNull()) {
                editaCabecalho();
                h.FieldByName(QStringLiteral("NUMERO_CONTA"))
                    .setValue(BuscaValor(QStringLiteral("korvo_fin.conta_corrente"), QStringLiteral("numero_conta"),
                                         QStringLiteral("sequencial_conta_corrente"), chave));
            }
            return;
        }
        // The key is removed along with the refusal, so the header does not stay tied to the
        // previous account while showing an unknown number.
        editaCabecalho();
        h.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).Clear();
        tela.okHabilitado = false;
        fim.dismiss();
        para(MsgKind::Error, QStringLiteral("Número de Conta Corrente Inválido !"), CampoBaixa::Conta);
    }
    const auto f = [&](const char* c) { return q->FieldByName(QLatin1String(c)); };
    // Refused before the header is touched: key and name still belong to the previous account, and
    // OK is disabled so that they are not posted under the new number.
    if (f("ATIVA").AsString() == QLatin1String("N")) {
        tela.okHabilitado = false;
        fim.dismiss();
        para(MsgKind::Error, QStringLiteral("Esta conta não está ativa !"), CampoBaixa::Conta);
    }
    const int K = int(f("CODIGO_INDICE").AsInteger());
    // The currency is compared with the line that is current; without open lines there is nothing
    // to compare and the account passes.
    if (w.Active() && !w.IsEmpty() && !moedaContaAceita(K, moedasDaLinha(w))) {
        tela.okHabilitado = false;
        fim.dismiss();
        para(MsgKind::Error, QStringLiteral("A moeda cadastrada nesta conta não pode ser utilizada para pagamento !"), CampoBaixa::Conta);
    }
    editaCabecalho();
    h.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setValue(f("SEQUENCIAL_CONTA_CORRENTE").variant());
    h.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE")).setValue(f("NOME_CONTA").variant());
    tela.Label16 = f("CODIGO_BANCO").AsString();
    tela.Label17 = f("CODIGO_AGENCIA").AsString();
    tela.Label22 = f("NOME_BANCO").AsString();
    tela.Label11 = f("NOME_AGENCIA").AsString();

    // A header with neither species nor history gets the species "CHE". One with a history runs
    // the history's exit, which brings its own species. One with only a species keeps it.
    if (campo(h, "CODIGO_ESPECIE_MOVIMENTO").isEmpty() && campo(h, "CODIGO_HISTORICO_BANCARIO").isEmpty()) {
        h.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")).setAsString(QStringLiteral("CHE"));
        dbEspMovExit(doUsuario);
    } else if (!campo(h, "CODIGO_HISTORICO_BANCARIO").isEmpty()) {
        dbHistBancExit(doUsuario);
    }
    v_codigo_indice = K;
    // The decision compares K with the currency of the previous account, so indice_conta_default
    // may be replaced only afterwards; assigned earlier, K would be compared with itself. The
    // settlement:: prefix picks the free function, which the member of the same name would
    // otherwise hide.
    if (w.Active() && !w.IsEmpty()
        && settlement::recalculaLinhas(K, j_.estado.indice_conta_default, j_.estado.moeda_nacional, moedasDaLinha(w)))
        recalculaLinhas(K);
    j_.estado.indice_conta_default = K;
    // An earlier refusal may have disabled the button; an accepted account restores it by the rule
    // FormShow uses.
    tela.okHabilitado = !tela.paineis.okSegueLiquido || centavos(totais.liquido()) == 0;
}

// Every line priced again in the account's currency K, each from its own title.
void PagamentoTituloBaixa::recalculaLinhas(int K)
{
    // The rate for the header is settled first, from the first line and the title now current. The
    // walk then moves the title list, so the closing rate cannot be read after it.
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    db::DataSet& l = j_.Q_Titulos_Preparados;
    const QDate D = j_.tela.dataBase;
    const QDate dataBaixa = h.FieldByName(QStringLiteral("DATA_BAIXA")).AsDateTime().date();

    // The rate.
    w.First();
    const double fechamento = l.Active() && !l.IsEmpty() ? l.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).AsFloat() : 0;
    switch (origemTaxa(K, j_.estado.moeda_nacional, moedasDaLinha(w), fechamento)) {
    case OrigemTaxa::Um:
        h.FieldByName(QStringLiteral("TC_VALOR")).setAsFloat(1);
        tela.taxaVisivel = false;
        break;
    // The rate already in the header stays, and so do the visibility and state of its field.
    case OrigemTaxa::Mantida:
        break;
    case OrigemTaxa::Fechamento:
        h.FieldByName(QStringLiteral("TC_VALOR")).setAsFloat(fechamento);
        tela.taxaVisivel = true;
        // A closed rate is shown but cannot be typed over; a rate taken from the index, below,
        // can.
        tela.taxaHabilitada = false;
        tela.Label18 = QStringLiteral("Fechamento Câmbio(%1)")
                           .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                               l.FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).AsDateTime().date()));
        break;
    case OrigemTaxa::Indice:
        // The settlement date decides the rate; the window's base date stands in when the header
        // has no valid one.
        h.FieldByName(QStringLiteral("TC_VALOR")).setAsFloat(j_.ValorIndice(K, meiaNoite(dataBaixa.isValid() ? dataBaixa : D)));
        tela.taxaVisivel = true;
        tela.taxaHabilitada = true;
        tela.Label18 = QStringLiteral("Valor Câmbio(%1)").arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), D));
        break;
    }

    double total = 0;
    const auto restauraAtual = restauraTitulo(l);
    // One rate per currency of the titles.
    std::map<int, double> taxas;
    // Target currency and date are fixed for the whole walk, so one rate per source currency is
    // enough. Lines in currencies 1, 1 and 2 lead to two conversions, and a currency shared by
    // open value and title is looked up once.
    const auto taxa = [&](int de) {
        auto it = taxas.find(de);
        if (it == taxas.end())
            it = taxas.emplace(de, j_.ConversaoMoedas(de, K, meiaNoite(D))).first;
        return it->second;
    };
    for (w.First(); !w.Eof(); w.Next()) {
        const qint64 chave = w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        // The line alone is not enough to price it: localizaPreparado makes its title current in
        // l, and tituloDaLista reads from there. A title that is not in the list stops the walk
        // before gravaLinhas, so no repriced line reaches the database.
        if (!j_.localizaPreparado(chave))
            throw Error(QStringLiteral("Título %1 não está na lista de títulos abertos.").arg(campo(w, "NUMERO_TITULO")));
        ConversaoLiquidacao c;
        c.indiceDestino = K;
        // The open value may be held in a currency other than the title's, so each has its own
        // rate into K.
        c.taxaAberto = taxa(int(l.FieldByName(QStringLiteral("INDICE_VLR_ABERTO")).AsInteger()));
        c.taxaTitulo = taxa(int(w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()));
        const ValoresLiquidacao v = valoresLiquidacao(tituloDaLista(l), j_.estado.chaves, c,
                                                      DatasLiquidacao::baixa(dataBaixa.isValid() ? dataBaixa : D, D));
        postaValores(w, v, true);
        total += v.VALOR_LIQUIDO;
    }
    gravaLinhas(total);
    // The parameter takes effect only when the query opens, hence the close first; afterwards the
    // description is that of the new currency.
    j_.Q_DescIndice.Close();
    j_.Q_DescIndice.ParamByName(QStringLiteral("codigo_indice")).setAsInteger(K);
    j_.Q_DescIndice.Open();
}

// The lines' cache written, each title's currency recorded, the lines read again, the totals.
void PagamentoTituloBaixa::gravaLinhas(double total)
{
    // Both writes share a transaction, so amounts in a new currency cannot be stored without the
    // matching currency rows. The cache is marked as written only after the commit: if the
    // transaction fails, the pending changes are still there. Reading the lines again then shows
    // what the database holds.
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    // The lines and the titles' currencies in one commit.
    db::runInTransaction(w.database(), [&] {
        w.ApplyUpdates();
        atualizaMoedas(w, "CODIGO_INDICE");
    });
    w.CommitUpdates();
    w.Close();
    w.Open();
    atualizaTotais(total);
}

// The offset counts only while its panel is shown; otherwise it is 0. The fields of totais are set
// before liquido() is asked. When the panels do not tie OK to the net amount, the button is left
// as the account check set it.
void PagamentoTituloBaixa::atualizaTotais(double total)
{
    totais.total = total;
    totais.compensacao = tela.paineis.Pn_CompensacaoFinanceira;
    totais.compensar = totais.compensacao ? TotalCompensar() : 0;
    if (tela.paineis.okSegueLiquido)
        tela.okHabilitado = centavos(totais.liquido()) == 0;
    if (pais5860())
        comprovante.AtualizaTotalRetencao();
}

// Applies a typed rate to the lines. The rate is checked before the walk, so a refused one changes
// no line.
void PagamentoTituloBaixa::dbTcValorExit()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    db::DataSet& l = j_.Q_Titulos_Preparados;
    const double R = h.FieldByName(QStringLiteral("TC_VALOR")).AsFloat();
    // Every converted amount is the rate times another: a negative or too wide one spoils them all.
    if (const QString recusa = recusaValor(R, QStringLiteral("Valor Câmbio"), QStringLiteral("da baixa"), kTaxa); !recusa.isEmpty())
        para(MsgKind::Error, recusa, CampoBaixa::ValorCambio);
    const QDate D = j_.tela.dataBase;
    const auto restauraAtual = restauraTitulo(l);
    for (w.First(); !w.Eof(); w.Next()) {
        // Lines the rate does not concern keep their amounts. For the others the typed rate serves
        // both the open value and the title, and the payment currency stays that of the line.
        if (linhaConvertidaPelaTaxa(moedasDaLinha(w))) {
            const qint64 chave = w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
            if (!j_.localizaPreparado(chave))
                throw Error(QStringLiteral("Título %1 não está na lista de títulos abertos.").arg(campo(w, "NUMERO_TITULO")));
            ConversaoLiquidacao c;
            c.indiceDestino = int(w.FieldByName(QStringLiteral("MOEDA_PAGAMENTO")).AsInteger());
            c.taxaAberto = R;
            c.taxaTitulo = R;
            const ValoresLiquidacao v = valoresLiquidacao(tituloDaLista(l), j_.estado.chaves, c, DatasLiquidacao::base(D));
            postaValores(w, v, false);
        }
    }
    // The zero is provisional. The sum over the lines as read again replaces it right after: a
    // converted line of 300 and an untouched one of 200 give 500.
    gravaLinhas(0);
    // "Total" covers every line, those the rate left as they were too.
    atualizaTotais(TotalLiquidoTitulos());
}

// ------------------------------------------------------------------ species, history, document

bool PagamentoTituloBaixa::ValidaHistorico()
{
    // Returns true or does not return. An empty history passes; whether the posting needs one is
    // left to verificaCabecalho.
    db::DataSet& h = j_.Q_TransacaoPag;
    const QString codigo = campo(h, "CODIGO_HISTORICO_BANCARIO").trimmed();
    if (codigo.isEmpty())
        return true;
    // Only a code that reads as a number goes to the database. With "12A" the query is skipped, q
    // stays empty and the code is reported as not registered.
    bool numero = false;
    codigo.toDouble(&numero);
    std::unique_ptr<db::Query> q;
    // The species joined outer: a history without one is refused for its species, not as unknown.
    if (numero)
        q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ hb.gera_credito_indefinido, em.tipo FROM korvo_fin.historico_bancario hb"
                                    "  LEFT JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"
                                    " WHERE hb.codigo_historico_bancario = :codigo_historico"),
                     {{QStringLiteral("codigo_historico"), codigo.toDouble()}});
    // A refused history's description goes too: the label must not name the history in force before.
    const auto recusa = [&](const QString& texto) {
        // Ends in para, which throws, so nothing after a call to recusa runs. The type test below
        // is therefore reached only with a history that was found.
        editaCabecalho();
        h.FieldByName(QStringLiteral("DESCRICAO_HISTORICO")).Clear();
        para(MsgKind::Error, texto, CampoBaixa::Historico);
    };
    if (!q)
        recusa(historicoNaoCadastrado(codigo));
    const QString t = q ? q->FieldAt(1).AsString() : QString();
    if (t != QLatin1String("D") && t != QLatin1String("M"))
        recusa(QStringLiteral("ATENÇÃO: Apenas é permitido informar histórico bancário que possua espécie de tipo 'Débito' ou "
                              "\"Demonstrativo\". Por favor verifique!"));
    if (q && q->FieldAt(0).AsInteger() == 1)
        recusa(QStringLiteral("ATENÇÃO: Não é permitido informar histórico bancário que gera crédito indefinido. Por favor verifique!"));
    return true;
}

void PagamentoTituloBaixa::defineHistorico(const QString& texto)
{
    const QString t = texto.trimmed();
    bool numero = t.isEmpty();
    const double codigo = t.toDouble(&numero);
    if (!t.isEmpty() && !numero)
        para(MsgKind::Error, QStringLiteral("Histórico Inexistente !"), CampoBaixa::Historico);
    editaCabecalho();
    j_.Q_TransacaoPag.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).setValue(t.isEmpty() ? QVariant() : QVariant(codigo));
}

// Brings the history's description and species into the header and lets the species' exit follow.
// An empty history leaves the species alone, and even when the user gets the message no Abort is
// thrown, so the caller goes on.
void PagamentoTituloBaixa::dbHistBancExit(bool doUsuario)
{
    db::DataSet& h = j_.Q_TransacaoPag;
    const QString codigo = campo(h, "CODIGO_HISTORICO_BANCARIO").trimmed();
    if (codigo.isEmpty()) {
        if (doUsuario) {
            dialogs().error(QStringLiteral("Histórico Inexistente !"));
            focaliza(CampoBaixa::Historico);
        }
        editaCabecalho();
        h.FieldByName(QStringLiteral("DESCRICAO_HISTORICO")).Clear();
        return;
    }
    ValidaHistorico();
    const QString sql = adiantamento()
        ? QStringLiteral("SELECT /*PRG# 3740*/ hb.descricao, hb.codigo_especie_movimento, hb.permite_alterar_especie"
                         "  FROM korvo_fin.historico_bancario hb"
                         "  LEFT JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"
                         " WHERE hb.codigo_historico_bancario = :codigo_historico AND COALESCE(em.tipo, 'M') = 'M'")
        : QStringLiteral("SELECT /*PRG# 3740*/ hb.descricao, hb.codigo_especie_movimento, hb.permite_alterar_especie"
                         "  FROM korvo_fin.historico_bancario hb"
                         "  JOIN korvo_fin.especie_movimento em ON em.codigo_especie_movimento = hb.codigo_especie_movimento"
                         " WHERE hb.codigo_historico_bancario = :codigo_historico");
    auto q = umaLinha(sql, {{QStringLiteral("codigo_historico"), codigo.toDouble()}});
    editaCabecalho();
    // Both fields are written even when the query returned no row; they are then cleared, so no
    // description or species of the former history remains.
    h.FieldByName(QStringLiteral("DESCRICAO_HISTORICO")).setValue(q ? q->FieldAt(0).variant() : QVariant());
    h.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")).setValue(q ? q->FieldAt(1).variant() : QVariant());
    dbEspMovExit(doUsuario);
    // The history decides whether its species may be changed. The list button asks for more:
    // operacao must also be "N".
    const bool altera = q && q->FieldAt(2).AsInteger() != 0;
    tela.especieEditavel = altera;
    tela.paineis.b_especie = altera && operacao == QLatin1String("N");
}

// An advance accepts only type "M" and any other settlement only type "D". An empty code passes,
// because the exit of a cleared field must not be refused.
bool PagamentoTituloBaixa::ValidaEspecie()
{
    const QString codigo = campo(j_.Q_TransacaoPag, "CODIGO_ESPECIE_MOVIMENTO").trimmed();
    if (codigo.isEmpty())
        return true;
    const QVariant t = BuscaValor(QStringLiteral("korvo_fin.especie_movimento"), QStringLiteral("tipo"),
                                  QStringLiteral("codigo_especie_movimento"), codigo);
    if (adiantamento() && t.toString() != QLatin1String("M"))
        para(MsgKind::Error, QStringLiteral("ATENÇÃO: Apenas é permitido informar Espécie de tipo 'Demonstrativo'. Por favor verifique!"),
             CampoBaixa::Especie);
    if (!adiantamento() && t.toString() != QLatin1String("D"))
        para(MsgKind::Error, QStringLiteral("ATENÇÃO: Apenas é permitido informar Espécie de tipo 'Débito'. Por favor verifique!"),
             CampoBaixa::Especie);
    return true;
}

// Checks the species and then adapts what hangs on it: due date, fractioned settlement and the
// panel for several cheques. It also runs from the account's and the history's exits, so it must
// give the same result when called again without a change.
void PagamentoTituloBaixa::dbEspMovExit(bool doUsuario)
{
    db::DataSet& h = j_.Q_TransacaoPag;
    ValidaEspecie();
    const QString codigo = campo(h, "CODIGO_ESPECIE_MOVIMENTO").trimmed();
    auto q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ solicita_vencimento, tipo FROM korvo_fin.especie_movimento"
                                     " WHERE codigo_especie_movimento = :codigo_especie_movimento AND tipo = :tipo"),
                      {{QStringLiteral("codigo_especie_movimento"), codigo}, {QStringLiteral("tipo"), tipoEspecie(adiantamento())}});
    if (q && q->FieldAt(0).AsInteger() == 1) {
        tela.PanelChequePre = true;
    } else {
        // A species that asks for no due date also takes away the one already entered; otherwise a
        // date no longer on screen would go into the posting.
        tela.CbDtVencimento = false;
        tela.PanelChequePre = false;
        editaCabecalho();
        h.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
    }
    if (!adiantamento()) {
        // Passing the current mark changes nothing in the check box itself. The call is made for
        // its effects: a date without a mark is cleared, and cheques on screen are distributed
        // again.
        CbDtVencimentoClick(tela.CbDtVencimento);
        AtualizaLiquidacaoFracionada();
    }
    (void)doUsuario;
    // Several cheques are offered only for species "CHE", with the company's parameter on and a
    // type other than "A". Each pass starts over with one cheque of the full total. In the other
    // cases the own cheques group is closed too, and grupos() then reports none for the posting.
    if (tipo() != QLatin1String("A") && liquida_varios_cheques == 1 && codigo == QLatin1String("CHE")) {
        tela.paineis.pnlQtdeValorCheque = true;
        tela.EdtValor = formataTotal(totais.total);
        tela.lblQtdCheques = QStringLiteral("1");
    } else {
        tela.paineis.pnlQtdeValorCheque = false;
        tela.grpCheques = false;
    }
}

// The dash is written before Abort, so the user returns to a field that is already filled and can
// leave it the next time.
void PagamentoTituloBaixa::dbDocumentoExit()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    if (!campo(h, "DOCUMENTO").trimmed().isEmpty())
        return;
    dialogs().error(QStringLiteral("Documento não pode ficar em branco!"));
    editaCabecalho();
    h.FieldByName(QStringLiteral("DOCUMENTO")).setAsString(QStringLiteral("-"));
    focaliza(CampoBaixa::Documento);
    throw Abort();
}

// ------------------------------------------------------------------ lines and check boxes

double PagamentoTituloBaixa::TotalLiquidoTitulos()
{
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (!w.Active())
        return 0;
    // The walk would leave the dataset at its end, so the row is remembered and restored. A number
    // of 0 or less means there was no current row. The sum includes changes still in the cache and
    // is kept in long double to limit rounding over many lines.
    const int atual = w.RecNo();
    long double soma = 0;
    for (w.First(); !w.Eof(); w.Next())
        soma += w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat();
    if (atual > 0)
        w.setRecNo(atual);
    return double(soma);
}

// The line's key and its earlier net value are taken before the editor opens, because neither the
// position nor VALOR_LIQUIDO_OLD can be relied on once the lines have been read again.
void PagamentoTituloBaixa::b_modificaClick()
{
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (!w.Active() || w.IsEmpty())
        return;
    const QVariant linha = w.FieldByName(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR")).Value();
    const QVariant antigo = w.FieldByName(QStringLiteral("VALOR_LIQUIDO_OLD")).Value();
    editorLinhaPagamento().altera(j_, {});
    // Recorded after the editor returns, since the currencies are taken from the lines as it left
    // them, and committed before those lines are read again.
    db::runInTransaction(w.database(), [&] { atualizaMoedas(w, "CODIGO_INDICE"); });
    w.Close();
    w.Open();
    // The edited line keeps what it was worth before the edit.
    if (w.Locate(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR"), linha)) {
        w.Edit();
        // Posted to the cache only; a later ApplyUpdates writes it. If the line no longer exists,
        // Locate fails and there is nothing to restore.
        w.FieldByName(QStringLiteral("VALOR_LIQUIDO_OLD")).setValue(antigo);
        w.Post();
    }
    atualizaTotais(TotalLiquidoTitulos());
}

void PagamentoTituloBaixa::b_excluiClick()
{
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (!w.Active() || w.IsEmpty())
        return;
    editorLinhaPagamento().exclui(j_);
    // Added up from the remaining lines, not reduced by the removed amount, so the total is right
    // even when the editor removed nothing.
    atualizaTotais(TotalLiquidoTitulos());
}

// Cheques already split are distributed again after either choice, and only after the date has
// been cleared, so that they are not laid out with the old one.
void PagamentoTituloBaixa::CbDtVencimentoClick(bool marcado)
{
    tela.CbDtVencimento = marcado;
    if (!marcado) {
        editaCabecalho();
        j_.Q_TransacaoPag.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
    }
    if (tela.grpCheques)
        chequesProprios.DistribuiCheques();
}

// Removing the mark also clears the number, so a receipt number typed and then given up is not
// posted.
void PagamentoTituloBaixa::CheckNumReciboClick(bool marcado)
{
    tela.CheckNumRecibo = marcado;
    if (!marcado) {
        editaCabecalho();
        j_.Q_TransacaoPag.FieldByName(QStringLiteral("NUMERO_RECIBO")).Clear();
    }
}

// Offers the fractioned settlement only for species "CHE" and a company limit other than 0, and
// keeps the header's limit in step with the check box.
void PagamentoTituloBaixa::AtualizaLiquidacaoFracionada()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    editaCabecalho();
    tela.gbLiqChequeFracionada = liquidacao_cheque_fracionada && h.Active()
                                 && campo(h, "CODIGO_ESPECIE_MOVIMENTO").toUpper() == QLatin1String("CHE");
    db::DataField& limite = h.FieldByName(QStringLiteral("VALOR_LIMITE_COBRANCA"));
    if (tela.gbLiqChequeFracionada && tela.cbLiqChequeFracionada) {
        // The company's limit is only a proposal: a header at 0 gets 500 if that is the parameter,
        // while one where 300 was typed keeps 300.
        if (limite.AsFloat() == 0)
            limite.setAsFloat(valor_limite_cobranca);
        return;
    }
    // The mark is removed with the group, so it does not reappear by itself when the species
    // returns to "CHE". The limit goes to 0 whenever the option is not in use.
    if (!tela.gbLiqChequeFracionada)
        tela.cbLiqChequeFracionada = false;
    limite.setAsFloat(0);
}

// ------------------------------------------------------------------ posting

void PagamentoTituloBaixa::chamaLedger(const QString& funcao)
{
    // A function name cannot be a bound parameter, so it is inserted into the text and must be one
    // of the program's own names; the transaction's key is bound. Opening the SELECT is what runs
    // the function. No transaction is started here: the callers provide the one that joins it to
    // their other writes.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT pkg_transacao_pagamento.%1(:id_transacao_pagamento)").arg(funcao));
    q.ParamByName(QStringLiteral("id_transacao_pagamento")).setAsFloat(double(j_.estado.seqTransacaoPag));
    q.Open();
}

// The currency of each title and the balance of each line, every line checked.
void PagamentoTituloBaixa::verificaLinhas()
{
    // Goes through all the lines before anything is posted and stops at the first refusal. Along
    // the way it adds up the retention that B_OKClick puts on the receipt, so it has to run before
    // that step.
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    const int conta = j_.estado.indice_conta_default;
    const QDateTime data = meiaNoite(j_.tela.dataBase);
    // OK can be pressed again after a refusal; without this reset a retention of 150 would become
    // 300 at the second press.
    valor_retencao = 0;
    // The currency rows stay whatever check stops the press: committed before the checks.
    db::runInTransaction(w.database(), [&] { atualizaMoedas(w, nullptr, conta); });
    // The account's rate is fetched at the first line in another currency and reused; when the
    // lines are all in the account's currency it is not fetched at all.
    std::optional<double> valorIndiceConta;
    for (w.First(); !w.Eof(); w.Next()) {
        if (tela.paineis.pnlComprovanteRetencao)
            valor_retencao += w.FieldByName(QStringLiteral("DESCONTOS")).AsFloat();
        // The dataset may lack some of these columns, so a missing or null one takes a default: 0
        // for amounts and 1 for the rate, which is neutral in a multiplication.
        const auto f = [&](const char* c, double semValor = 0) {
            const db::DataField* x = w.FindField(QLatin1String(c));
            return x && !x->IsNull() ? x->AsFloat() : semValor;
        };
        if (auto r = recusaValoresLinha(campo(w, "NUMERO_TITULO"),
                                        {f("VALOR_BRUTO"), f("ACRESCIMO1"), f("ACRESCIMO2"), f("DESCONTO1"), f("DESCONTO2"), f("VALOR_COTACAO", 1)}))
            para(MsgKind::Error, r->mensagem, CampoBaixa::Titulos);
        if (auto r = verificaValorBaixa(campo(w, "NUMERO_TITULO"), w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(),
                                        w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat()))
            para(MsgKind::Error, r->mensagem, r->campo);
        // The open value read directly: a title never paid before is checked too.
        auto q = umaLinha(QStringLiteral("SELECT /*PRG# 3740*/ pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base,"
                                         "         CASE WHEN c.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END)"
                                         "  FROM korvo_fin.titulo_pagar t CROSS JOIN korvo.config_korvo c"
                                         " WHERE t.sequencial_titulo_pagar = :titulo"),
                          {{QStringLiteral("data_base"), data},
                           {QStringLiteral("titulo"), w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat()}});
        if (!q)
            continue;
        const int indiceLinha = int(w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger());
        if (indiceLinha != conta && !valorIndiceConta)
            valorIndiceConta = j_.ValorIndice(conta, data);
        // The optional is read only when the currencies differ, and in that case the line above
        // has just made sure it holds a value.
        const double valorIndice = indiceLinha == conta ? 1 : *valorIndiceConta;
        const double saldo = saldoDisponivel(q->FieldAt(0).AsFloat(), indiceLinha, conta, j_.estado.moeda_estrangeira1, valorIndice);
        if (auto r = verificaSaldo(campo(w, "NUMERO_TITULO"), w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), saldo))
            para(MsgKind::Error, r->mensagem, r->campo);
    }
}

// A payment dated before a title it pays was issued is posted only when the user confirms the date.
void PagamentoTituloBaixa::confirmaDataAntesDaEmissao(const QDate& data)
{
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (!w.Active())
        return;
    // The titles are gathered first, so the user gets one question for the whole payment and not
    // one per line.
    std::vector<EmissaoTitulo> titulos;
    for (w.First(); !w.Eof(); w.Next())
        titulos.push_back({campo(w, "NUMERO_TITULO"), w.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date()});
    const std::optional<QString> pergunta = perguntaBaixaAntesDaEmissao(data, titulos);
    // Without a question the date is in order. Any answer other than Yes, closing the message
    // included, goes back to the date.
    if (!pergunta || dialogs().message(MsgKind::Confirmation, kAdvertencia, *pergunta, {mrYes, mrNo}) == mrYes)
        return;
    focaliza(CampoBaixa::DataBaixa);
    throw Abort();
}

// The order runs from checks to the point of no return: fields, lines, header, road, confirmation,
// posting. A failure before the confirmation leaves the dialog open with its data, though the
// currency rows from verificaLinhas are already committed.
void PagamentoTituloBaixa::B_OKClick()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    // Reset at each press, because the questions about printing further down ask whether this
    // press posted something.
    baixou = false;
    // A value per cheque typed and not left yet counts as left: what is posted is what the field shows.
    if (tela.paineis.pnlQtdeValorCheque && chequesProprios.valorPendente() && !chequesProprios.EdtValorExit())
        throw Abort();
    // Checked again although the exits do it too, since the header may have changed without its
    // field being left.
    ValidaHistorico();
    ValidaEspecie();
    if (tela.paineis.pnlComprovanteRetencao && comprovante.numero().isEmpty())
        para(MsgKind::Warning,
             QStringLiteral("ATENÇÃO! Este título possui retenção e o valor atingiu o piso estipulado, portanto é obrigatório informar "
                            "o comprovante de retenção!"),
             CampoBaixa::ComprovanteRetencao);
    adiantamentos.verificaTotal();
    verificaChequesTerceiros();
    verificaLinhas();
    // valor_retencao is what verificaLinhas has just added up. With no retention the pending
    // receipt row is left as it is.
    if (valor_retencao > 0)
        comprovante.preenche(valor_retencao, j_.estado.codigo_fornecedor);
    CabecalhoBaixa c;
    c.conta = campo(h, "NUMERO_CONTA");
    c.especie = campo(h, "CODIGO_ESPECIE_MOVIMENTO");
    c.historico = campo(h, "CODIGO_HISTORICO_BANCARIO");
    c.documento = campo(h, "DOCUMENTO");
    c.dataBaixa = h.FieldByName(QStringLiteral("DATA_BAIXA")).AsDateTime().date();
    c.preDatado = tela.CbDtVencimento;
    c.vencimento = h.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date();
    c.recibo = tela.CheckNumRecibo;
    c.numeroRecibo = campo(h, "NUMERO_RECIBO");
    if (auto r = verificaCabecalho(c))
        para(MsgKind::Error, r->mensagem, r->campo);
    if (auto r = verificaDataBaixa(c.dataBaixa))
        para(MsgKind::Error, r->mensagem, r->campo);
    confirmaDataAntesDaEmissao(c.dataBaixa);
    const QString t = tipo();
    // Taken afresh, because both the choice of the road and the net amount below depend on it.
    totais.compensar = TotalCompensar();
    // This road has no confirmation here and closes the dialog itself; the checks on account data
    // and cheque numbers below do not apply to it.
    if (t == QLatin1String("T")) {
        postaChequesTerceiros();
        existe_retencao = 0;
        fechaCom(mrOk);
        return;
    }
    // A "CD" with nothing to offset continues below, where postaPadrao writes the header but posts
    // no lines.
    if (t == QLatin1String("CD") && totais.compensar > 0) {
        postaCompensacao();
        return;
    }

    // The standard road.
    if (auto r = verificaDadosConta(t, totais.liquido(), c))
        para(MsgKind::Error, r->mensagem, r->campo);
    if (tela.grpCheques && !chequesProprios.ValidaCheques())
        throw Abort();
    verificaNumerosCheques();
    // The accounts for surcharges and discounts are checked for all the lines before the user
    // confirms, so no line is refused halfway through the posting.
    for (w.First(); !w.Eof(); w.Next()) {
        const auto v = [&](const char* n) { return w.FieldByName(QLatin1String(n)).Value(); };
        const auto d = [&](const char* n) { return w.FieldByName(QLatin1String(n)).AsFloat(); };
        const ContasLinha contas{v("CONTA_ACRESCIMO1"), v("CONTA_ACRESCIMO2"), v("CONTA_DESCONTO1"), v("CONTA_DESCONTO2"),
                                 d("ACRESCIMO1"), d("ACRESCIMO2"), d("DESCONTO1"), d("DESCONTO2")};
        if (auto r = verificaContasLinha(contas, j_.codigoLocal()))
            para(MsgKind::Error, r->mensagem, r->campo);
    }
    if (dialogs().message(MsgKind::Information, QStringLiteral(".:: Informação ::."), QStringLiteral("Confirma baixa do título!"),
                          {mrYes, mrNo})
        != mrYes) {
        // Answering No gives the settlement up: the cancel functions run in one transaction, the
        // header and receipt changes are dropped, and the dialog still closes with mrOk. baixou
        // stays false.
        db::runInTransaction(h.database(), [&] {
            for (const QString& f : cancelamentoNao(grupos()))
                chamaLedger(f);
        });
        h.Cancel();
        comprovante.cancela();
        existe_retencao = 0;
        fechaCom(mrOk);
        return;
    }
    postaPadrao();
    // Reached only after a successful posting: postaPadrao throws on failure, which leaves the
    // dialog open for another try.
    existe_retencao = 0;
    fechaCom(mrOk);
    if (baixou && inteiroDe(LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_LIQ_PAGAR"))) == 1
        && dialogs().confirm(QStringLiteral("Deseja Imprimir recibo?")))
        j_.Impressao_Recibo();
    // Only a posted settlement has a receipt to print.
    if (baixou && tela.paineis.pnlComprovanteRetencao && pais5860()
        && dialogs().confirm(QStringLiteral("Deseja Imprimir o Comprovante de Retenção?")))
        comprovante.ImprimeComprovanteRetencao();
}

// The own cheques this posting issues (the split's, else one of the header's document) take
// numbers that no live cheque of the account carries, each once.
void PagamentoTituloBaixa::verificaNumerosCheques()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    // Other species issue no cheque, so their document numbers may repeat.
    if (campo(h, "CODIGO_ESPECIE_MOVIMENTO").trimmed().toUpper() != QLatin1String("CHE"))
        return;
    QStringList numeros;
    if (grupos().chequesProprios) {
        db::Query q(h.database());
        // Rows of the split without an amount issue no cheque and their numbers are not checked.
        // If no row remains, the header's document is checked instead.
        q.setSQL(QStringLiteral("SELECT documento FROM korvo_fin.temp_pag_cheques WHERE COALESCE(valor, 0) > 0 ORDER BY id_temp_pag_cheques"));
        q.Open();
        for (; !q.Eof(); q.Next())
            numeros << q.FieldAt(0).AsString();
    }
    if (numeros.isEmpty())
        numeros << campo(h, "DOCUMENTO");
    // Repetition inside the payment is looked for first, as the database cannot know of it yet:
    // 101, 102, 101 is refused here even when no cheque 101 exists.
    if (const std::optional<QString> repetido = numeroRepetido(numeros))
        para(MsgKind::Error, QStringLiteral("Atenção! O cheque nº %1 aparece mais de uma vez neste pagamento. Verifique!").arg(*repetido),
             CampoBaixa::Documento);
    if (const std::optional<ChequeEmitido> e =
            chequeEmitido(h.database(), h.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsInteger(), numeros))
        para(MsgKind::Error, mensagemChequeEmitido(*e), CampoBaixa::Documento);
}

// One transaction: the header, a posted line per line with something to pay, the companies of the
// titles, the liquidation, the cheques to print listed, the closing cancel. The cheques print
// after the commit.
void PagamentoTituloBaixa::postaPadrao()
{
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    db::DataSet& tr = j_.Q_Transacao;
    const QString t = tipo();
    // Taken once, so the choice of the liquidation, the linking of the receipt and the closing
    // cancel all follow the same state of the panels.
    const GruposBaixa g = grupos();
    // Filled inside the transaction but declared outside it, because the list is needed after the
    // commit, when printing begins.
    std::vector<ChequeMovimento> cheques;
    const bool imprime = j_.estado.imprime_cheque_avulso != 0
                         && campo(h, "CODIGO_ESPECIE_MOVIMENTO").trimmed().toUpper() == QLatin1String("CHE");
    // Receivable titles to offset go first; the lines they paid wholly are gone from the work rows,
    // the others are paid at their titles' open value.
    const double liquido = totais.liquido();
    bool segue = true;
    bool compensou = false;
    // The offset reads the lines again inside the transaction; after a rollback they are read once
    // more, so that they are what the rollback put back.
    const auto reabreLinhas = [&] {
        if (compensou) {
            w.Close();
            w.Open();
        }
    };
    try {
        db::saveCachedUpdates(h, [&] {
            // The receipt row is written with the header, inside the posting's transaction.
            if (g.retencao)
                comprovante.grava();
            if (totais.compensar > 0) {
                compensacao.RegistraCompensacao();
                // The offset changes the lines in the database, so they are read again before the
                // loop uses them. compensou then switches the amounts below to F_VALOR_ABERTO and
                // tells the error handling to read the lines once more.
                w.Close();
                w.Open();
                compensou = true;
                // What the offset left over decides: a net of 600 goes on to the payment, a net of
                // 0 ends with the offset. The net was computed before the offset was registered.
                segue = t != QLatin1String("CD") && centavos(liquido) > 0;
            } else {
                segue = t != QLatin1String("CD");
            }
            // Leaves only the lambda: the transaction still commits with the header, the receipt
            // row and an offset, if there was one.
            if (!segue)
                return;
            // Columns copied unchanged under the same name. VALOR_BRUTO, VALOR_LIQUIDO and DATA
            // are left out because they are set separately below; a column added here must exist
            // in both datasets.
            static const char* const kCampos[] = {
                "ID_TRANSACAO_TITULO_PAGAR", "ID_TRANSACAO_PAGAMENTO", "SEQUENCIAL_TITULO_PAGAR", "CONTA_ACRESCIMO1", "CODIGO_TIPO_BAIXA",
                "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2",
                "MOEDA_PAGAMENTO", "VALOR_COTACAO", "VALOR_ABERTO", "VALOR_BRUTO2", "NUMERO_RECIBO", "OBSERVACAO"};
            tr.Close();
            tr.ParamByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).setAsFloat(double(j_.estado.seqTransacaoPag));
            tr.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual().trimmed().toUpper());
            tr.ParamByName(QStringLiteral("CHAVES")).setAsArray(QList<qint64>{});
            tr.Open();
            const QVariant dataBaixa = h.FieldByName(QStringLiteral("DATA_BAIXA")).Value();
            const int conforme = j_.estado.V_UtilizaEmpresaLocalConformeContaCorrente;
            const qint64 empresaLocal = j_.codigoEmpresaFiltro() != 0 ? j_.codigoEmpresaFiltro() : j_.codigoLocal();
            QList<qlonglong> outraEmpresa;
            for (w.First(); !w.Eof(); w.Next()) {
                // After an offset the amounts on the line are out of date, so gross and net both
                // take the remaining open value: with F_VALOR_ABERTO at 300, both are posted as
                // 300. A line with nothing left, null included, is skipped.
                const QVariant bruto = w.FieldByName(compensou ? QStringLiteral("F_VALOR_ABERTO") : QStringLiteral("VALOR_BRUTO")).Value();
                const QVariant liquidoLinha =
                    w.FieldByName(compensou ? QStringLiteral("F_VALOR_ABERTO") : QStringLiteral("VALOR_LIQUIDO")).Value();
                if (liquidoLinha.toDouble() <= 0)
                    continue;
                tr.Append();
                for (const char* c : kCampos)
                    tr.FieldByName(QLatin1String(c)).setValue(w.FieldByName(QLatin1String(c)).Value());
                tr.FieldByName(QStringLiteral("VALOR_BRUTO")).setValue(bruto);
                tr.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setValue(liquidoLinha);
                tr.FieldByName(QStringLiteral("DATA")).setValue(dataBaixa);
                tr.Post();
                // Titles of another company are only collected here; their update waits until the
                // liquidation has run.
                if (conforme == 1 && w.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsFloat()
                                         != w.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat())
                    outraEmpresa << w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
            }
            // The ledger function receives just the transaction's key, so the lines have to be in
            // the database before it is called.
            tr.ApplyUpdates();
            const Liquidacao lq = liquidacao(g);
            // The variant with the receipt needs a number. Without one, or when the groups do not
            // call for it, the function chosen by liquidacao runs through chamaLedger.
            if (lq.comRetencao && !comprovante.numero().isEmpty())
                comprovante.liquidaCheques(j_.estado.seqTransacaoPag);
            else
                chamaLedger(lq.funcao);
            // The liquidation has locked the titles in the ledger's order; writing to them before it
            // would lock them in the lines' order.
            if (!outraEmpresa.isEmpty()) {
                db::Query u;
                u.setSQL(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET codigo_empresa_local = :empresa"
                                        " WHERE sequencial_titulo_pagar = ANY(:titulos::numeric[])"));
                u.ParamByName(QStringLiteral("empresa")).setAsFloat(double(empresaLocal));
                u.ParamByName(QStringLiteral("titulos")).setAsArray(outraEmpresa);
                u.ExecSQL();
            }
            if (g.retencao) {
                // With own cheques no separate link is made here; other payments are linked first.
                // The receipt is generated in both cases, once the liquidation has run.
                if (!g.chequesProprios)
                    comprovante.liga(j_.estado.seqTransacaoPag);
                comprovante.gera(j_.estado.seqTransacaoPag, codigo_fornecedor, j_.tela.dataBase);
            }
            if (imprime) {
                db::Query q;
                // Read inside the transaction, since the movements have just been created and are
                // not committed yet. DISTINCT is needed because one cheque can pay several lines
                // and would otherwise be listed for each. The outer join adds movements of lines
                // whose original line belongs to this transaction.
                q.setSQL(QStringLiteral(
                    "SELECT /*PRG #3740*/ DISTINCT m.sequencial_movimento_bancario, m.documento"
                    "  FROM korvo_fin.transacao_pagar_efetuada e"
                    "  JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = e.sequencial_movimento_bancario"
                    "  JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_titulo_pagar = e.id_transacao_titulo_pagar"
                    "  LEFT JOIN korvo_fin.transacao_titulo_pagar o ON o.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar_orig"
                    " WHERE e.id_transacao_pagamento = :id OR o.id_transacao_pagamento = :id"));
                q.ParamByName(QStringLiteral("id")).setAsFloat(double(j_.estado.seqTransacaoPag));
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    cheques.push_back({q.FieldAt(0).AsInteger(), q.FieldAt(1).AsString()});
            }
            // Placed last, after the cheques to print have been read.
            if (g.chequesProprios)
                chamaLedger(QStringLiteral("cancela_transacao_pagamento"));
        });
        // The caches are marked as written only now that the transaction has committed; doing it
        // inside would lose the pending changes if a later step failed.
        if (tr.Active())
            tr.CommitUpdates();
        tr.Close();
        comprovante.confirma();
    } catch (const Abort&) {
        // Whoever threw Abort has already informed the user, so only the lines are restored and
        // the Abort is passed on.
        reabreLinhas();
        throw;
    } catch (const std::exception& e) {
        // The posted lines and the pending line changes are dropped, and the header is put back
        // into edit so the user can correct it and press OK again. Abort then keeps B_OKClick from
        // closing the dialog.
        if (tr.Active())
            tr.CancelUpdates();
        tr.Close();
        w.CancelUpdates();
        reabreLinhas();
        editaCabecalho();
        dialogs().message(MsgKind::Error, kAdvertencia, QString::fromUtf8(e.what()), {mrOk});
        throw Abort();
    }
    // Set only after the commit. It stays false when no payment lines were posted, and B_OKClick
    // then offers no receipts.
    baixou = segue;
    if (imprime && !cheques.empty() && dialogs().confirm(QStringLiteral("Deseja imprimir o Cheque?")))
        imprimeCheques(cheques);
}

// The offset road: only the offset, in one transaction with the header, after the confirmation.
void PagamentoTituloBaixa::postaCompensacao()
{
    // The dialog closes with mrOk whether the user confirms or not; baixou tells the two apart.
    // Only a failure keeps it open.
    db::DataSet& h = j_.Q_TransacaoPag;
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    if (dialogs().message(MsgKind::Information, QStringLiteral(".:: Informação ::."), QStringLiteral("Confirma baixa do título!"),
                          {mrYes, mrNo})
        == mrYes) {
        try {
            db::saveCachedUpdates(h, [&] {
                compensacao.RegistraCompensacao();
                w.Close();
                w.Open();
            });
        } catch (const std::exception& e) {
            // The lines as the rollback left them, not as the offset had read them.
            w.Close();
            w.Open();
            editaCabecalho();
            dialogs().message(MsgKind::Error, kAdvertencia, QString::fromUtf8(e.what()), {mrOk});
            throw Abort();
        }
        baixou = true;
    }
    existe_retencao = 0;
    fechaCom(mrOk);
    if (baixou && inteiroDe(LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_LIQ_PAGAR"))) == 1
        && dialogs().confirm(QStringLiteral("Deseja Imprimir recibo?")))
        j_.Impressao_Recibo();
}

// Prints from a sorted copy, because ordenaCheques rearranges the list it is given.
void PagamentoTituloBaixa::imprimeCheques(const std::vector<ChequeMovimento>& lista)
{
    std::vector<ChequeMovimento> cheques = lista;
    ordenaCheques(cheques);
    for (size_t i = 0; i < cheques.size(); ++i) {
        try {
            j_.Impressao_Cheque(cheques[i].SEQUENCIAL_MOVIMENTO_BANCARIO);
        } catch (const Abort&) {
            // The printer's own message was shown: this cheque and the rest stay unprinted.
            return;
        } catch (const std::exception& e) {
            // The settlement is posted: the failure is reported, the printing stops.
            dialogs().error(QString::fromUtf8(e.what()));
            return;
        }
        // The question comes only between cheques: three cheques ask twice, a single one not at
        // all. Any answer but OK ends the printing.
        if (i + 1 < cheques.size()
            && dialogs().message(MsgKind::Information, QString(),
                                 QStringLiteral("Cheque n°%1 impresso!\rPressione \"OK\" para imprimir o próximo ou \"Cancelar\" para "
                                                "interromper a impressão.")
                                     .arg(cheques[i].DOCUMENTO),
                                 {mrOk, mrCancel})
                   != mrOk)
            return;
    }
}

// Undoes the dialog's work from the inside out: first the pending changes of lines, header and
// receipt in memory, then what the database already holds for this transaction.
void PagamentoTituloBaixa::B_CancelaClick()
{
    db::DataSet& w = j_.Q_Pagamento_Titulo;
    fechaCom(mrCancel);
    if (w.Active())
        w.CancelUpdates();
    if (j_.Q_TransacaoPag.editing())
        j_.Q_TransacaoPag.Cancel();
    comprovante.cancela();
    // Receipts and cancel functions share one transaction, so a failure in either leaves the
    // stored data as it was. Dropping the pending receipt row above does not reach rows already
    // saved, hence the separate deletion.
    db::runInTransaction(w.database(), [&] {
        if (pais5860())
            ComprovanteRetencao::excluiDaTransacao(j_.estado.seqTransacaoPag);
        for (const QString& f : cancelamentoCancela(grupos()))
            chamaLedger(f);
    });
    existe_retencao = 0;
}

} // namespace korvo::settlement
