/*
 * Edits one payment line of a settlement, either an existing row or a new one built from a title
 * the user searches for. One of the two prepare calls comes first and sets the mode, then FormShow
 * puts the window's current row in edit and loads accounts, switches and rate labels. All edits go
 * straight into the window's own dataset, which the methods reach through linha(). When adding, a
 * search must find and check a title before verificaGravacao lets the line through, and aposGravar
 * then repositions the window on it. Refusals show a message and throw Abort, so the caller's
 * remaining steps do not run.
 */
#include "settlement/editor_linha/baixa_detalhe.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "payables/comum/controles.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "settlement/comum/contas_lados.h"
#include "settlement/janela_pagamento/pagamento_regras.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/comum/sql_pagamento.h"
#include "settlement/comum/valores_validos.h"

#include <optional>

namespace korvo::settlement {

namespace {

// Ties one addition or discount to its amount, account and description columns, the message shown
// when its account is missing, and the field that takes the focus then.
struct ColunasLado {
    const char* valor;
    const char* conta;
    const char* descricao;
    const char* falta;
    CampoDetalhe campo;
};
// Indexed by the integer value of Lado, so the rows must keep the order of that enum. The
// positions also match v_conta, tela.conta and tela.valor, which leParametros fills from 0 to 3.
const ColunasLado kLados[4] = {
    {"ACRESCIMO1", "CONTA_CA1", "DESCRICAO_CONTA_CA1", "Falta Conta Acréscimo 1 !", CampoDetalhe::Conta1},
    {"ACRESCIMO2", "CONTA_CA2", "DESCRICAO_CONTA_CA2", "Falta Conta Acréscimo 2 !", CampoDetalhe::Conta2},
    {"DESCONTO1", "CONTA_CD1", "DESCRICAO_CONTA_CD1", "Falta Conta Desconto 1 !", CampoDetalhe::Conta3},
    {"DESCONTO2", "CONTA_CD2", "DESCRICAO_CONTA_CD2", "Falta Conta Desconto 2 !", CampoDetalhe::Conta4},
};
const ColunasLado& colunas(Lado l) { return kLados[int(l)]; }
constexpr Lado kTodos[4] = {Lado::Acrescimo1, Lado::Acrescimo2, Lado::Desconto1, Lado::Desconto2};

QDateTime meiaNoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// DateTimeToStr: the date, and its time when it has one.
QString textoDataHora(const QDateTime& d)
{
    // An invalid date gives empty text, so the label built from it starts directly with the
    // separator.
    if (!d.isValid())
        return QString();
    // Midnight counts as having no time: a value at 00:00:00 shows the date alone, one at 14:30:00
    // shows both parts.
    return FormatDateTime(d.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"), d);
}

// The open title by its key, as the window's open-title list derives it, with no criterion
// fragment: the local company itself, the release rule without a payment number.
QString textoTitulo()
{
    // The second call works on the text left by the first, so UM_TITULO is switched after the
    // whole set of fragments and its setting is the one that stands. Swapping the calls could undo
    // it.
    QString texto = AlternaMacrosTexto(SqlPagamento("titulo_aberto"), todosFragmentos(), false);
    return AlternaMacrosTexto(texto, {QStringLiteral("UM_TITULO")}, true);
}

} // namespace

// Filters typing only for the key criterion, where digits and backspace (character 8) pass. Pasted
// text does not depend on this check, because the search parses the key again itself.
bool teclaAceitaCriterio(CriterioDetalhe criterio, QChar tecla)
{
    if (criterio != CriterioDetalhe::Chave)
        return true;
    return (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')) || tecla == QChar(8);
}

RotulosCotacao rotulosCotacao(const CotacaoLinha& c)
{
    RotulosCotacao r;
    // With equal currencies, or no settlement currency (0), there is nothing to convert and the
    // default result is returned with its labels unset.
    if (c.indiceTitulo == c.indiceConta || c.indiceConta == 0)
        return r;
    r.visivel = true;
    const QString data = textoDataHora(c.data) + QStringLiteral(" - ");
    const QString cotacaoDia = QStringLiteral("Cotação Dia(") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), c.dataBase) + QStringLiteral(")");
    // Three cases, tested in this order. With title currency 2 and both settlement and national
    // currency 1, the national symbol and the day's rate appear. With a settlement currency that
    // is not the national one, a closing rate of 0 shows the day's rate with four decimals, while
    // a closing rate of 5.25 replaces it and the second label carries the closing date.
    if (c.indiceConta == c.moedaNacional) {
        r.Label1 = data + c.cifraNacional + QLatin1Char(' ') + FormatFloat(QString(), c.valorIndice);
        r.Label45 = cotacaoDia;
    } else if (c.fechamento <= 0) {
        r.Label1 = data + c.cifraEstrangeira1 + QLatin1Char(' ') + FormatFloat(QStringLiteral(",0.0000"), c.valorIndice);
        r.Label45 = cotacaoDia;
    } else {
        r.Label1 = data + c.cifraEstrangeira1 + QLatin1Char(' ') + FormatFloat(QStringLiteral(",0.0000"), c.fechamento);
        r.Label45 = QStringLiteral("Fechamento Câmbio(") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), c.dataFechamento)
                    + QStringLiteral(")");
    }
    return r;
}

ChavesLiquidacao chavesDosParametros(const std::function<int(const char*)>& valor)
{
    ChavesLiquidacao k;
    // Pairs each member with its parameter column through a pointer to member, so a new switch
    // needs only one more row here. The loop below asks the callback once per row, and the
    // callback decides how a missing or non-numeric value reads.
    const std::pair<int ChavesLiquidacao::*, const char*> colunas[] = {
        {&ChavesLiquidacao::multa1, "PAG_ACRESCIMO1_MULTA"},
        {&ChavesLiquidacao::mora1, "PAG_ACRESCIMO1_MORA"},
        {&ChavesLiquidacao::outros1, "PAG_ACRESCIMO1_OUTROS"},
        {&ChavesLiquidacao::desconto_ate1, "PAG_DESCONTO1_DESCONTO_ATE"},
        {&ChavesLiquidacao::abatimento1, "PAG_DESCONTO1_ABATIMENTO"},
        {&ChavesLiquidacao::desconto_diario1, "PAG_DESCONTO1_DESCONTO_DIARIO"},
        {&ChavesLiquidacao::multa2, "PAG_ACRESCIMO2_MULTA"},
        {&ChavesLiquidacao::mora2, "PAG_ACRESCIMO2_MORA"},
        {&ChavesLiquidacao::outros2, "PAG_ACRESCIMO2_OUTROS"},
        {&ChavesLiquidacao::desconto_ate2, "PAG_DESCONTO2_DESCONTO_ATE"},
        {&ChavesLiquidacao::abatimento2, "PAG_DESCONTO2_ABATIMENTO"},
        {&ChavesLiquidacao::desconto_diario2, "PAG_DESCONTO2_DESCONTO_DIARIO"},
    };
    for (const auto& [membro, coluna] : colunas)
        k.*membro = valor(coluna);
    return k;
}

// Collects what a new line must agree with from the rows already in the settlement. Supplier and
// currency come from the current row only, while the title keys come from every row. A closed or
// empty dataset yields a default Adicao.
EditorLinhaPagamento::Adicao adicaoDasLinhas(db::DataSet& w)
{
    EditorLinhaPagamento::Adicao a;
    if (!w.Active() || w.IsEmpty())
        return a;
    a.cgcFornecedor = w.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString();
    a.indiceTitulo = int(w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger());
    a.codigoFornecedorAnterior = w.FieldByName(QStringLiteral("CODIGO")).AsInteger();
    const int col = w.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    // Rows are read by index rather than by stepping the cursor, since the current row has just
    // supplied the supplier and currency.
    for (int r = 0; r < w.RecordCount(); ++r)
        a.titulos << w.valueAt(r, col).toLongLong();
    return a;
}

// ---------------------------------------------------------------------------------------------

PagamentoTituloBaixaDetalhe::PagamentoTituloBaixaDetalhe(PagamentoTitulo& janela) : j_(janela) {}

// Returns a reference to the window's dataset, not a copy, so whatever is written here is what the
// window holds.
db::DataSet& PagamentoTituloBaixaDetalhe::linha()
{
    return j_.Q_Pagamento_Titulo;
}

namespace {

// The row in edit (or insert) before a rule writes it.
db::DataSet& editando(db::DataSet& w)
{
    // An edit or insert already under way is kept; Edit is called only from browse state. Methods
    // that write to the row go through this, so they can be called in either state.
    if (!w.editing())
        w.Edit();
    return w;
}

double valorDe(const db::DataSet& w, const char* campo)
{
    // The cast is needed because FindField is not const; nothing is written. A column absent from
    // the dataset reads as 0, which lets callers ask for optional columns such as DESCONTOS.
    const db::DataField* f = const_cast<db::DataSet&>(w).FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

} // namespace

// Sets up the editor for an existing row and must run before FormShow, which reads Tag and
// tela.dataHabilitada. With adicao_ false, verificaGravacao does not demand a search, and the
// criterion panel stays hidden.
void PagamentoTituloBaixaDetalhe::preparaAlteracao(const EditorLinhaPagamento::Preparo& preparo)
{
    adicao_ = false;
    encontrado_ = false;
    Tag = ResultadoDetalhe::Saiu;
    tela.criterioVisivel = false;
    tela.alturaCriterio = 6;
    tela.dataHabilitada = preparo.dataEditavel;
    tela.valoresSomenteLeitura = preparo.valoresSomenteLeitura;
    tela.DBEdit4.clear();
}

// Sets up the editor for a new line and must run before FormShow. The titles already present are
// kept in v_filtro_titulo_pagar, to which a successful search appends its own. Supplier and
// currency are remembered as the values a found title is compared with.
void PagamentoTituloBaixaDetalhe::preparaAdicao(const EditorLinhaPagamento::Adicao& adicao)
{
    adicao_ = true;
    encontrado_ = false;
    Tag = ResultadoDetalhe::Adicionou;
    v_filtro_titulo_pagar = adicao.titulos;
    v_titulo_pagar.clear();
    tela.criterioVisivel = true;
    tela.alturaCriterio = 31;
    tela.B_Novo = true;
    tela.dataHabilitada = false;
    tela.valoresSomenteLeitura = false;
    tela.DBEdit4.clear();
    v_Indice_titulo = adicao.indiceTitulo;
    v_cgc_fornecedor = adicao.cgcFornecedor;
    v_codigo_indice = adicao.indiceTitulo;
    v_codigoFornecedorAnterior = double(adicao.codigoFornecedorAnterior);
}

void PagamentoTituloBaixaDetalhe::recalculaLiquido()
{
    db::DataSet& w = linha();
    // Does nothing on a closed dataset or outside edit mode, so callers such as antesDeSair need
    // not test the state first and a browsed row is not forced into edit.
    if (!w.Active() || !w.editing())
        return;
    const auto v = [&](const char* c) { return valorDe(w, c); };
    w.FieldByName(QStringLiteral("VALOR_LIQUIDO"))
        .setAsFloat(valorLiquido(v("VALOR_BRUTO"), v("ACRESCIMO1"), v("ACRESCIMO2"), v("DESCONTO1"), v("DESCONTO2")));
}

// ---------------------------------------------------------------- show

void PagamentoTituloBaixaDetalhe::FormShow()
{
    // The row goes into edit first because the currency, discount and account descriptions are all
    // written below.
    db::DataSet& w = editando(linha());
    // 1.-3.
    tela.brutoHabilitado = true;
    tela.Edt_Criterio.clear();
    tela.criterio = CriterioDetalhe::Nenhum;
    const db::DataField* recibo = w.FindField(QStringLiteral("NUMERO_RECIBO"));
    // Focus goes to the document number if that column exists and is writable, otherwise to the
    // date if it is enabled, otherwise to the gross amount. Adding disables the date, so there the
    // choice is between document and gross.
    tela.primeiroCampo = recibo && !recibo->ReadOnly ? CampoDetalhe::Documento
                         : tela.dataHabilitada        ? CampoDetalhe::Data
                                                      : CampoDetalhe::Bruto;
    focaliza(tela.primeiroCampo);
    tela.B_Novo = false;
    // 4.
    if (Tag == ResultadoDetalhe::Adicionou)
        w.FieldByName(QStringLiteral("CODIGO_INDICE")).setAsInteger(v_Indice_titulo);
    // 5.
    leParametros();
    // Must follow leParametros, which would otherwise overwrite the switch cleared here. A
    // DESCONTOS of 12.50 is copied into DESCONTO1, and that amount is then closed to editing
    // whatever the parameters allow; a total of 0 leaves both alone.
    if (LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860 && valorDe(w, "DESCONTOS") > 0) {
        w.FieldByName(QStringLiteral("DESCONTO1")).setAsFloat(valorDe(w, "DESCONTOS"));
        tela.valor[int(Lado::Desconto1)] = false;
    }
    // 6.
    atualizaCotacao(w.FieldByName(QStringLiteral("DATA")).AsDateTime(), int(w.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()),
                    valorDe(w, "VALOR_FECHAMENTO_CAMBIO"),
                    w.FindField(QStringLiteral("DATA_FECHAMENTO_CAMBIO"))
                        ? w.FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).AsDateTime().date()
                        : QDate());
    // 7.
    for (Lado l : kTodos)
        descricaoConta(l);
}

// Loads the default accounts and the permission switches for the four sides. The left joins keep
// the parameter row even when a default account is not set, and the ordering with LIMIT 1 makes
// the lowest id_parametro win if a company has several rows.
void PagamentoTituloBaixaDetalhe::leParametros()
{
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT /*PRG# 3739*/ c1.conta AS conta1, c2.conta AS conta2, d1.conta AS conta3, d2.conta AS conta4,"
        "       p.pag_acrescimo1_permite_conta AS conta_lado1, p.pag_acrescimo2_permite_conta AS conta_lado2,"
        "       p.pag_desconto1_permite_conta AS conta_lado3, p.pag_desconto2_permite_conta AS conta_lado4,"
        "       p.pag_acrescimo1_permite_valor AS valor_lado1, p.pag_acrescimo2_permite_valor AS valor_lado2,"
        "       p.pag_desconto1_permite_valor AS valor_lado3, p.pag_desconto2_permite_valor AS valor_lado4"
        "  FROM korvo_fin.parametros p"
        "  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = p.pag_acrescimo1"
        "  LEFT JOIN korvo_fis.conta_contabil c2 ON c2.codigo_conta_contabil = p.pag_acrescimo2"
        "  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = p.pag_desconto1"
        "  LEFT JOIN korvo_fis.conta_contabil d2 ON d2.codigo_conta_contabil = p.pag_desconto2"
        " WHERE p.codigo_empresa = :empresa ORDER BY p.id_parametro LIMIT 1"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(j_.estado.empresa));
    q.Open();
    for (int i = 0; i < 4; ++i) {
        // Column names are built from a prefix and the side's position plus one, so i = 2 reads
        // CONTA3, CONTA_LADO3 and VALOR_LADO3, the first discount. With no parameter row every
        // value is a null variant, giving account 0 and both switches off.
        const auto f = [&](const char* prefixo) {
            return q.IsEmpty() ? QVariant() : q.FieldByName(QLatin1String(prefixo) + QString::number(i + 1)).variant();
        };
        v_conta[size_t(i)] = f("CONTA").toDouble();
        tela.conta[size_t(i)] = f("CONTA_LADO").toInt() == 1;
        tela.valor[size_t(i)] = f("VALOR_LADO").toInt() == 1;
    }
}

// Gathers the window's currencies and the line's dates into one record and lets rotulosCotacao
// choose the labels. It touches only the screen state, not the row.
void PagamentoTituloBaixaDetalhe::atualizaCotacao(const QDateTime& data, int indice, double fechamento, const QDate& dataFechamento)
{
    const EstadoPagamento& e = j_.estado;
    CotacaoLinha c;
    c.indiceTitulo = indice;
    c.indiceConta = e.indice_conta_default;
    c.moedaNacional = e.moeda_nacional;
    c.cifraNacional = e.cifra_nacional;
    c.cifraEstrangeira1 = e.cifra_estrangeira1;
    c.data = data;
    c.dataBase = j_.tela.dataBase;
    c.fechamento = fechamento;
    c.dataFechamento = dataFechamento;
    // The rate is looked up only when the two currencies differ and a settlement currency exists,
    // the same condition under which the labels are shown. A line without a valid date uses
    // midnight of the window's base date.
    if (indice != e.indice_conta_default && e.indice_conta_default != 0)
        c.valorIndice = j_.ConversaoMoedas(indice, e.indice_conta_default, data.isValid() ? data : meiaNoite(j_.tela.dataBase));
    const RotulosCotacao r = rotulosCotacao(c);
    tela.cotacaoVisivel = r.visivel;
    tela.Label45 = r.Label45;
    tela.Label1 = r.Label1;
}

// ---------------------------------------------------------------- accounts

void PagamentoTituloBaixaDetalhe::descricaoConta(Lado lado)
{
    // Looks up the description from the account already stored in the row, so a caller that
    // changes the account must write it before calling this.
    db::DataSet& w = editando(linha());
    const ColunasLado& c = colunas(lado);
    w.FieldByName(QLatin1String(c.descricao))
        .setValue(descricaoContaContabil(w.FieldByName(QLatin1String(c.conta)).Value(), j_.estado.empresa, true));
}

void PagamentoTituloBaixaDetalhe::contaExit(Lado lado)
{
    descricaoConta(lado);
}

// Lets the user pick an account by description, then checks the pick against the company before
// storing it. It ends in contaExit, so a picked account gets its description the same way as a
// typed one.
void PagamentoTituloBaixaDetalhe::b_contaClick(Lado lado)
{
    const ColunasLado& c = colunas(lado);
    focaliza(c.campo);
    const double empresa = double(j_.estado.empresa);
    const QVariant escolhida = payables::PesquisaGlobalSql(
        {QStringLiteral("SELECT /*PRG# 3739*/ c.descricao AS \"Descrição\", c.conta AS \"Conta Contábil\""
                        "  FROM korvo_fis.conta_contabil c"
                        " WHERE c.descricao ILIKE :wordsearch AND ")
             + QLatin1String(kContaDaEmpresa)
             + QStringLiteral(" AND c.ativa = 1 AND pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0"
                              " ORDER BY c.descricao")},
        2, true, {{QStringLiteral("empresa"), empresa}});
    // A null result means nothing was chosen; the row keeps its present account.
    if (escolhida.isNull())
        return;
    // The chosen value is an account number, so it is looked up again by conta within the company.
    // If no row comes back, Abort is thrown before the line is touched.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ c.codigo_conta_contabil FROM korvo_fis.conta_contabil c WHERE c.conta = :conta AND ")
             + QLatin1String(kContaDaEmpresa));
    q.ParamByName(QStringLiteral("conta")).setAsFloat(escolhida.toDouble());
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.Open();
    if (q.IsEmpty()) {
        dialogs().error(QStringLiteral("Conta inexistente para esta empresa !"));
        throw Abort();
    }
    editando(linha()).FieldByName(QLatin1String(c.conta)).setAsFloat(escolhida.toDouble());
    contaExit(lado);
}

// ---------------------------------------------------------------- amounts

void PagamentoTituloBaixaDetalhe::DBEdit6Exit()
{
    db::DataSet& w = editando(linha());
    recalculaLiquido();
    const double bruto = valorDe(w, "VALOR_BRUTO");
    const double aberto = valorDe(w, "VALOR_ABERTO");
    db::DataField& bruto2 = w.FieldByName(QStringLiteral("VALOR_BRUTO2"));
    // The comparison goes through centavos so that floating-point noise does not make equal
    // amounts differ. With an open amount of 100.00 and a rate of 5, a gross of 100.00 stores
    // 500.00 in VALOR_BRUTO2, while a gross of 80.00 stores 80.00 unconverted.
    if (centavos(bruto) != centavos(aberto)) {
        bruto2.setAsFloat(bruto);
        return;
    }
    const int indiceAberto = int(w.FieldByName(QStringLiteral("INDICE_VLR_ABERTO")).AsInteger());
    bruto2.setAsFloat(aberto * j_.ConversaoMoedas(indiceAberto, j_.estado.indice_conta_default, meiaNoite(j_.tela.dataBase),
                                                  valorDe(w, "VALOR_FECHAMENTO_CAMBIO")));
}

void PagamentoTituloBaixaDetalhe::Atualiza_Valor()
{
    db::DataSet& w = editando(linha());
    // The net is refreshed before the accounts are handled. The first callback supplies a side's
    // default account, with 0 passed on as null so that it does not count as an account; the
    // second refreshes that side's description.
    recalculaLiquido();
    contasDosValores(
        w, [this](int l) { return v_conta[size_t(l)] != 0 ? QVariant(v_conta[size_t(l)]) : QVariant(); },
        [this](int l) { descricaoConta(Lado(l)); });
}

// ---------------------------------------------------------------- criterion

void PagamentoTituloBaixaDetalhe::LimpaLinha()
{
    // Empties amounts, accounts, date and note, and withdraws the found mark so that a new line
    // cannot be saved until another search succeeds. The row is left in edit.
    db::DataSet& w = editando(linha());
    for (const char* c : {"VALOR", "VALOR_ABERTO", "NUMERO_RECIBO", "DATA", "VALOR_BRUTO", "ACRESCIMO1", "CONTA_CA1", "ACRESCIMO2",
                          "CONTA_CA2", "DESCONTO1", "CONTA_CD1", "DESCONTO2", "CONTA_CD2", "VALOR_LIQUIDO", "OBSERVACAO"})
        w.FieldByName(QLatin1String(c)).Clear();
    tela.DBEdit4.clear();
    encontrado_ = false;
}

// Changing the criterion discards the previous result. LimpaLinha has to come before the two
// clears below, because it is what puts the row in edit.
void PagamentoTituloBaixaDetalhe::CBox_CriterioChange(CriterioDetalhe criterio)
{
    tela.criterio = criterio;
    tela.Edt_Criterio.clear();
    LimpaLinha();
    linha().FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
    linha().FieldByName(QStringLiteral("DESCRICAO_TITULO")).Clear();
}

// Shows the message, clears the line and throws Abort, so it does not return. The checks in
// Edt_CriterioExit rely on this: they have no return after the call, and code below a refusal may
// assume the check passed.
void PagamentoTituloBaixaDetalhe::recusa(MsgKind tipo, const QString& texto)
{
    dialogs().message(tipo,
                      tipo == MsgKind::Error         ? QStringLiteral("Erro")
                      : tipo == MsgKind::Information ? QStringLiteral(".:: Informação ::.")
                                                     : QStringLiteral(".:: Advertência ::."),
                      texto, {mrOk});
    LimpaLinha();
    throw Abort();
}

// The search takes the title it names, checks it whole and only then changes the line and the
// window: a refused title leaves the window's currency, switches, supplier and currency record as
// they were.
void PagamentoTituloBaixaDetalhe::Edt_CriterioExit()
{
    // 1.-2.
    if (tela.criterio == CriterioDetalhe::Nenhum) {
        dialogs().warning(QStringLiteral("Critério deve ser informado."));
        throw Abort();
    }
    // Leaving the box blank is not an error: the method returns before resetting anything, so a
    // title found earlier stays in force.
    const QString texto = tela.Edt_Criterio.trimmed();
    if (texto.isEmpty())
        return;
    // 3.
    sql_anterior = j_.estado.v_sql_anterior_titulo;
    v_titulo_pagar.clear();
    // From here until the end the search counts as unfinished. If a check refuses the title, Tag
    // stays at Pesquisando, the title list stays empty and encontrado_ stays false, so neither
    // verificaGravacao nor aposGravar treats it as an added line.
    Tag = ResultadoDetalhe::Pesquisando;
    encontrado_ = false;
    // 4.
    db::DataSet& pf = j_.Q_ParametrosFinanceiro;
    // The company's parameters are opened on first use and reused by later searches while the
    // dataset stays open.
    if (!pf.Active()) {
        pf.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(j_.codigoEmpresaFiltro()));
        pf.Open();
    }
    // A company without a parameter row is treated as not using payment release.
    const bool liberacao = !pf.IsEmpty() && pf.FieldByName(QStringLiteral("UTILIZA_LIBERACAO_PAGAMENTO")).AsInteger() == 1;
    const QDate base = j_.tela.dataBase;

    // 5.-6. A key that is no number, or 0, names no title.
    const auto inexistente = [&] {
        // The focus moves first, because recusa throws and nothing after it would run.
        focaliza(CampoDetalhe::Edt_Criterio);
        recusa(MsgKind::Error, mensagemTituloInexistente(liberacao));
    };
    std::optional<qint64> chave;
    if (tela.criterio == CriterioDetalhe::Chave) {
        // A key that does not parse, or is 0 or less, is refused before any query runs. By number,
        // chave stays empty and the text itself is searched.
        chave = inteiro(texto);
        if (!chave || *chave <= 0)
            inexistente();
    }
    // Preselects unpaid titles of the local company. A null key or number switches that filter
    // off, and company 0 means no company filter. When release is in use, the title must also
    // belong to a payment dated on the base date with type C and status A. Several titles can
    // share a number, so the order by key makes the later choice repeatable.
    db::Query candidatos;
    candidatos.setSQL(QStringLiteral(
        "SELECT /*PRG# 3739*/ t.sequencial_titulo_pagar, t.origem, t.data_aprovacao_pagto FROM korvo_fin.titulo_pagar t"
        " WHERE (CAST(:sequencial_titulo_pagar AS numeric) IS NULL OR t.sequencial_titulo_pagar = :sequencial_titulo_pagar)"
        "   AND (CAST(:numero_titulo AS varchar) IS NULL OR t.numero_titulo = :numero_titulo)"
        "   AND (CAST(:codigo_empresa AS numeric) = 0 OR t.codigo_empresa = :codigo_empresa)"
        "   AND t.codigo_empresa_local = :local AND t.data_baixa IS NULL"
        "   AND (CAST(:liberacao AS integer) <> 1"
        "        OR EXISTS (SELECT 1 FROM korvo_fin.item_pagamento_eletronico i"
        "                     JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = i.sequencial_pagamento"
        "                    WHERE i.sequencial_titulo_pagar = t.sequencial_titulo_pagar"
        "                      AND CAST(p.data_pagamento AS date) = CAST(:data_base AS date) AND p.tipo = 'C' AND p.situacao = 'A'))"
        " ORDER BY t.sequencial_titulo_pagar"));
    db::Param& pChave = candidatos.ParamByName(QStringLiteral("sequencial_titulo_pagar"));
    db::Param& pNumero = candidatos.ParamByName(QStringLiteral("numero_titulo"));
    // Both parameters end up null, then only the one for the current criterion gets a value.
    // Filling both would require a title to match key and number together.
    pChave.setAsFloat(0), pChave.Clear();
    pNumero.setAsString(QString()), pNumero.Clear();
    if (chave)
        pChave.setAsFloat(double(*chave));
    else
        pNumero.setAsString(texto);
    candidatos.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(j_.codigoEmpresaFiltro()));
    candidatos.ParamByName(QStringLiteral("local")).setAsFloat(double(j_.codigoLocal()));
    candidatos.ParamByName(QStringLiteral("liberacao")).setAsInteger(liberacao ? 1 : 0);
    candidatos.ParamByName(QStringLiteral("data_base")).setAsDate(base);
    candidatos.Open();
    if (candidatos.IsEmpty())
        inexistente();

    // 8. The first candidate the open-title rules accept; 7. the acceptance of that one.
    db::DataSet t;
    t.query().setSQL(textoTitulo());
    QStringList nomes;
    for (const db::Param& p : t.query().Params())
        nomes << p.Name();
    // All parameters start as null, so any that is not bound below reaches the query as null
    // rather than with a leftover value.
    for (const QString& n : nomes)
        t.ParamByName(n).Clear();
    const auto liga = [&](const char* nome, const QVariant& valor) { t.ParamByName(QLatin1String(nome)).setValue(valor); };
    liga("EMPRESA", double(j_.codigoEmpresaFiltro()));
    liga("LOCAL", double(j_.codigoLocal()));
    liga("UTILIZA_EMPRESA_LOCAL_CC", 0);
    liga("SEQUENCIAL_PAGAMENTO", 0);
    t.ParamByName(QStringLiteral("DATA_BASE")).setAsDate(base);
    // The server date comes from an optional callback; when none is set, the base date stands in
    // for it.
    t.ParamByName(QStringLiteral("DATA_SERVIDOR")).setAsDate(j_.dataServidor ? j_.dataServidor() : base);
    liga("CODIGO_INDICE", double(inteiro(j_.tela.indice).value_or(0)));
    liga("USUARIO", UsuarioAtual().trimmed().toUpper());
    QString origem;
    QVariant aprovacao;
    // Each candidate is tried by key against the full open-title query, and the first that returns
    // a row wins. If keys 10 and 25 share a number and 10 gives nothing, 25 is taken. Origin and
    // approval are copied from the candidate because the acceptance check below needs them, and t
    // stays open on the chosen title for all later reads.
    for (candidatos.First(); !candidatos.Eof(); candidatos.Next()) {
        t.Close();
        liga("SEQUENCIAL_TITULO_PAGAR", candidatos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat());
        t.Open();
        if (!t.IsEmpty()) {
            origem = candidatos.FieldByName(QStringLiteral("ORIGEM")).AsString();
            aprovacao = candidatos.FieldByName(QStringLiteral("DATA_APROVACAO_PAGTO")).variant();
            break;
        }
    }
    if (!t.Active() || t.IsEmpty())
        recusa(MsgKind::Information, mensagemTituloInexistente(true));
    const auto f = [&](const char* c) { return t.FieldByName(QLatin1String(c)).AsValue(); };
    // Acceptance is demanded only when configured. Origins T, A, D and C are exempt; for any other
    // origin, a null approval date refuses the title.
    if (LeConfiguracao(QStringLiteral("OBRIGATORIO_ACEITE_PAGAMENTO")).toInt() == 1
        && !QStringList{QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("C")}.contains(origem)
        && aprovacao.isNull())
        recusa(MsgKind::Error, QStringLiteral("Este título deve passar pelo processo de aceite !"));
    const qint64 titulo = f("SEQUENCIAL_TITULO_PAGAR").AsInteger();
    const int indice = int(f("CODIGO_INDICE").AsInteger());

    // 10. The "Local" company's switches.
    db::Query par;
    // These switches are read before the amounts because valoresLiquidacao needs them. They go
    // into locals first and reach the window's state only after the line has been posted.
    par.setSQL(SqlPagamento("parametros_baixa"));
    par.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(j_.codigoLocal()));
    par.Open();
    if (par.IsEmpty())
        recusa(MsgKind::Warning, QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"));
    // Text that is not a whole number reads as 0, so an unset parameter column turns its switch
    // off.
    const auto inteiroPar = [&](const char* c) { return int(inteiro(par.FieldByName(QLatin1String(c)).AsString()).value_or(0)); };
    const ChavesLiquidacao chaves = chavesDosParametros(inteiroPar);
    const int agrupa = inteiroPar("AGRUPAR_FORNECEDOR_LIQUIDACAO");

    // 12. Once per settlement.
    {
        db::Query q;
        // Looks in the temporary rows of this settlement's id, so the same title may still appear
        // under another settlement id.
        q.setSQL(QStringLiteral("SELECT /*PRG# 3739*/ 1 FROM korvo_fin.temp_transacao_titulo_pagar"
                                " WHERE id_transacao_pagamento = :id AND sequencial_titulo_pagar = :titulo AND sequencial_titulo_pagar > 0"));
        q.ParamByName(QStringLiteral("id")).setAsFloat(double(j_.estado.seqTransacaoPag));
        q.ParamByName(QStringLiteral("titulo")).setAsFloat(double(titulo));
        q.Open();
        if (!q.IsEmpty())
            recusa(MsgKind::Error, QStringLiteral("O Título Nº ") + f("NUMERO_TITULO").AsString() + QStringLiteral(" para o Favorecido ")
                                       + f("DESCRICAO").AsString() + QStringLiteral(" já existe nesta Liquidação! "));
    }
    // 13., 15. One supplier and one currency per settlement.
    const bool umFornecedor = LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
    // Applies only when CODIGO_PAIS_EMPRESA is 5860. The title is compared with the supplier and
    // currency that preparaAdicao received, not with the row being filled.
    if (umFornecedor && f("CGC_FORNECEDOR").AsString() != v_cgc_fornecedor)
        recusa(MsgKind::Warning, QStringLiteral("ATENÇÃO: Exístem títulos selecionados que pertencem a mais de um fornecedor. "
                                                "Por favor selecione apenas títulos do mesmo fornecedor!\""));
    if (umFornecedor && double(indice) != v_codigo_indice)
        recusa(MsgKind::Warning, QStringLiteral("ATENÇÃO: Exístem títulos selecionados que contém índices diferentes. "
                                                "Por favor selecione apenas títulos que contenham o mesmo indice!\""));
    // 16. An advance settlement.
    const QString tipo = j_.Q_Tipo_Baixa.Active() && !j_.Q_Tipo_Baixa.IsEmpty()
                             ? j_.Q_Tipo_Baixa.FieldByName(QStringLiteral("TIPO")).AsString()
                             : QString();
    // A settlement type starting with A is an advance settlement. With no type selected the text
    // is empty and these checks are skipped.
    const bool adiantamento = tipo.startsWith(QLatin1Char('A'));
    if (adiantamento) {
        if (f("ORIGEM").AsString().startsWith(QLatin1Char('A')))
            recusa(MsgKind::Warning, QStringLiteral("ATENÇÃO! Não é permitido realizar a baixa de um título de Adiantamento\r\n"
                                                    "utilizando o tipo de Baixa \"Compensação Adiantamento\". Por favor verifique."));
        // Compares supplier codes here, independent of the CGC comparison above, which depends on
        // the country setting.
        if (f("CODIGO_FORNECEDOR").AsFloat() != v_codigoFornecedorAnterior)
            recusa(MsgKind::Warning, QStringLiteral("ATENÇÃO! Para Baixa do Tipo \"Adiantamento Fornecedor\" os títulos selecionados devem \r\n"
                                                    "pertencer ao mesmo fornecedor. Por favor verifique."));
        // The supplier must have at least one row in the advance query for the title's own
        // company, otherwise there is nothing to offset against.
        db::Query q;
        q.setSQL(SqlPagamento("titulos_adiantamento"));
        q.ParamByName(QStringLiteral("CGC_FORNECEDOR")).setAsString(f("CGC_FORNECEDOR").AsString());
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(f("CODIGO_EMPRESA").AsFloat());
        q.Open();
        if (q.IsEmpty())
            recusa(MsgKind::Warning,
                   QStringLiteral("ATENÇÃO! Não será possível realizar a baixa do(s) títulos(s) selecionado(s) utilizando o tipo\r\n"
                                  "de baixa \"Compensação de Adiantamentos\", pois o fornecedor não possue saldo de Adiantamento.\r\n"
                                  "Por favor verifique."));
    }
    // 17.
    if (LeConfiguracao(QStringLiteral("OBRIGATORIO_BANCO_PAGAR")).toInt() == 1) {
        db::Query q;
        q.setSQL(SqlPagamento("verifica_banco"));
        q.ParamByName(QStringLiteral("titulo")).setAsFloat(double(titulo));
        q.Open();
        if (q.IsEmpty())
            recusa(MsgKind::Information, QStringLiteral("Título ") + f("NUMERO_TITULO").AsString()
                                             + QStringLiteral(", não possui banco portador, processamento cancelado !"));
    }

    // 20.-21. The amounts, by the ledger's rule into the settlement currency.
    const EstadoPagamento& e = j_.estado;
    const QDateTime dataBase = meiaNoite(base);
    ConversaoLiquidacao conversao;
    conversao.indiceDestino = e.indice_conta_default;
    // Two rates are needed because the open amount can be held in a different currency from the
    // title. Both convert into the settlement currency at midnight of the base date.
    conversao.taxaAberto = j_.ConversaoMoedas(int(f("INDICE_VLR_ABERTO").AsInteger()), e.indice_conta_default, dataBase);
    conversao.taxaTitulo = j_.ConversaoMoedas(indice, e.indice_conta_default, dataBase);
    const ValoresLiquidacao v = valoresLiquidacao(tituloDaLista(t), chaves, conversao, DatasLiquidacao::base(base));

    // 11., 19.-22. The line.
    db::DataSet& w = editando(linha());
    // Writes through the same row that is now in edit. No check remains after this point; only the
    // post can still fail.
    const auto poe = [&](const char* campo, const QVariant& valor) { w.FieldByName(QLatin1String(campo)).setValue(valor); };
    poe("DESCRICAO_TITULO", f("DESCRICAO").AsString());
    poe("DATA_VENCIMENTO", f("DATA_VENCIMENTO").AsDateTime());
    poe("SEQUENCIAL_TITULO_PAGAR", titulo);
    poe("VALOR", f("VALOR").AsFloat());
    poe("MASCARA", f("MASCARA").AsString());
    poe("NUMERO_TITULO", f("NUMERO_TITULO").AsString());
    poe("CODIGO_ESPECIE", f("CODIGO_ESPECIE").AsString());
    poe("CODIGO_INDICE", indice);
    poe("INDICE_VLR_ABERTO", f("INDICE_VLR_ABERTO").AsInteger());
    poe("VALOR_FECHAMENTO_CAMBIO", t.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).Value());
    poe("DATA_FECHAMENTO_CAMBIO", t.FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).Value());
    poe("CGC_FORNECEDOR", t.FieldByName(QStringLiteral("CGC_FORNECEDOR")).Value());
    poe("CODIGO_FORNECEDOR", t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    poe("CODIGO_EMPRESA", t.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    // The account is written before its description is looked up, since descricaoConta reads it
    // back from the row. A default of 0 is stored as null, so verificaGravacao later sees the
    // account as missing.
    for (Lado l : kTodos) {
        const double padrao = v_conta[size_t(int(l))];
        poe(colunas(l).conta, padrao != 0 ? QVariant(padrao) : QVariant());
        descricaoConta(l);
    }
    poeValoresLiquidacao(w, v);
    poe("CODIGO_TIPO_BAIXA", j_.Q_Tipo_Baixa.Active() && !j_.Q_Tipo_Baixa.IsEmpty()
                                 ? j_.Q_Tipo_Baixa.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).Value()
                                 : QVariant());
    poe("DATA", dataBase);
    // The post comes before any change to the window's state. If it fails, the line is cleared and
    // the error passed on, leaving currency, switches and supplier untouched.
    try {
        w.Post();
    } catch (...) {
        LimpaLinha();
        throw;
    }

    // 9., 10., 14., 16. Every check passed: the window takes the title's currency, the company's
    // switches and the supplier.
    j_.AtualizaMoeda(titulo, indice);
    j_.estado.indice_titulo = indice;
    j_.estado.chaves = chaves;
    j_.estado.Agrupa = agrupa;
    j_.estado.codigo_fornecedor = f("CODIGO_FORNECEDOR").AsInteger();
    if (adiantamento) {
        // The advance list is closed so that it can be reopened with the new supplier and company.
        db::DataSet& a = j_.Q_TitulosAdiantamento;
        a.Close();
        a.ParamByName(QStringLiteral("CGC_FORNECEDOR")).setAsString(f("CGC_FORNECEDOR").AsString());
        a.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(f("CODIGO_EMPRESA").AsFloat());
        a.Open();
    }
    // 18., 22.-24.
    v_titulo_pagar = v_filtro_titulo_pagar;
    // The found title goes last, and aposGravar depends on that. With 10 and 12 already in the
    // settlement and 25 found, the list becomes 10, 12, 25. Starting again from the saved filter
    // keeps the result of an earlier search out.
    v_titulo_pagar << titulo;
    tela.DBEdit4 = db::formatDisplay(f("VALOR").AsFloat(), db::FieldType::Float, f("MASCARA").AsString());
    Tag = ResultadoDetalhe::Adicionou;
    encontrado_ = true;
    atualizaCotacao(dataBase, indice, t.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).AsFloat(),
                    t.FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).AsDateTime().date());
    // Post ended the edit. The row is reopened so the user can adjust amounts, and because
    // recalculaLiquido and verificaGravacao skip a row that is not in edit.
    w.Edit();
}

// ---------------------------------------------------------------- save and leave

void PagamentoTituloBaixaDetalhe::verificaGravacao()
{
    // A new line is stored only once a search has found its title.
    if (adicao_ && !encontrado_) {
        dialogs().warning(QStringLiteral("Critério deve ser informado."));
        throw Abort();
    }
    db::DataSet& w = linha();
    // Without an edit in progress there is nothing to save, so the amount and account checks are
    // skipped.
    if (!w.Active() || !w.editing())
        return;
    recalculaLiquido();
    // An amount the ledger cannot hold is refused here, with the ledger's own text.
    const auto v = [&](const char* c) { return valorDe(w, c); };
    const db::DataField* numero = w.FindField(QStringLiteral("NUMERO_TITULO"));
    // The refusal carries both the message and the name of the offending column, which is mapped
    // to the field to focus. A column other than the four sides falls back to the gross amount.
    if (auto r = recusaValoresLinha(numero ? numero->AsString() : QString(),
                                    {v("VALOR_BRUTO"), v("ACRESCIMO1"), v("ACRESCIMO2"), v("DESCONTO1"), v("DESCONTO2")})) {
        dialogs().error(r->mensagem);
        const QLatin1String coluna(r->coluna);
        focaliza(coluna == QLatin1String("ACRESCIMO1")   ? CampoDetalhe::Valor1
                 : coluna == QLatin1String("ACRESCIMO2") ? CampoDetalhe::Valor2
                 : coluna == QLatin1String("DESCONTO1")  ? CampoDetalhe::Valor3
                 : coluna == QLatin1String("DESCONTO2")  ? CampoDetalhe::Valor4
                                                         : CampoDetalhe::Bruto);
        throw Abort();
    }
    // Each positive amount needs an account, and blanks do not count as one. With DESCONTO1 at
    // 10.00 and CONTA_CD1 empty, the discount 1 message appears and focus moves to its account.
    // The check stops at the first side that fails, in the order of kTodos.
    for (Lado l : kTodos) {
        const ColunasLado& c = colunas(l);
        if (valorDe(w, c.valor) > 0 && w.FieldByName(QLatin1String(c.conta)).AsString().trimmed().isEmpty()) {
            dialogs().error(QString::fromUtf8(c.falta));
            focaliza(c.campo);
            throw Abort();
        }
    }
}

// Runs after the line is stored. For an added line, the window is filtered to the earlier titles
// plus the new one, positioned on the last key in the list, and put back in edit. Tag changes last
// because the condition above still needs its old value.
void PagamentoTituloBaixaDetalhe::aposGravar()
{
    if (adicao_ && Tag == ResultadoDetalhe::Adicionou && !v_titulo_pagar.isEmpty()) {
        db::DataSet& w = linha();
        j_.filtraLinhas(v_titulo_pagar);
        w.Open();
        w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(v_titulo_pagar.last()));
        w.Edit();
    }
    Tag = ResultadoDetalhe::Gravou;
}

// Brings the net into line with the amounts typed last, in case the user leaves before another
// handler has recalculated it.
void PagamentoTituloBaixaDetalhe::antesDeSair()
{
    recalculaLiquido();
}

} // namespace korvo::settlement
