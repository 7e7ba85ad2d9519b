/*
 * Matches a supplier credit with the open titles it pays. b_baixarClick finds a title, values it
 * through linhaCredito with the company's parameters, and writes a payment line and its link to
 * the credit; b_excluiClick removes both. AtualizaTotal reloads the lines and their net total, and
 * AtualizaDataIdentificacao then compares that total with the credit, so the two run in this order
 * after a change. abre must come first, since the searches and checks read the current row of
 * Q_Credito. The total may stay below the credit but not pass it.
 */
#include "settlement/identificacao_credito.h"

#include "forms/detailgrid.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "host/text/numfmt.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/baixa_seletores.h"
#include "settlement/sql_pagamento.h"

#include <cmath>

namespace korvo::settlement {

namespace {

// Tells the user and then throws, so callers need no return after it.
[[noreturn]] void recusa(const QString& texto)
{
    dialogs().error(texto);
    throw Abort();
}

double cents(double v)
{
    return Redonda(v, 2);
}

} // namespace

// Days from the original due date to today. On a Monday, a Saturday or Sunday due date is first
// moved to the Monday after it: due Saturday and looked at two days later, the result is 0, not 2.
// On other days the weekend counts, so the same title gives 3 on the Tuesday. A title not yet due
// gives a negative number, and a missing due date gives 0.
int diasAtrasoCredito(const QDate& hoje, const QDate& vencimentoOriginal)
{
    if (!vencimentoOriginal.isValid())
        return 0;
    QDate desde = vencimentoOriginal;
    // ISO weekdays: a Monday's count starts after the weekend it follows.
    if (hoje.dayOfWeek() == 1) {
        if (vencimentoOriginal.dayOfWeek() == 6)
            desde = vencimentoOriginal.addDays(2);
        else if (vencimentoOriginal.dayOfWeek() == 7)
            desde = vencimentoOriginal.addDays(1);
    }
    return int(desde.daysTo(hoje));
}

// Reads no database and no clock: the moment comes in as agora, so the same input gives the same
// line.
LinhaCredito linhaCredito(const TituloCredito& t, const ParametrosCredito& p, const QDateTime& agora)
{
    ConversaoLiquidacao c;
    // The open amount and the title's own amounts are converted at one and the same rate.
    c.taxaAberto = c.taxaTitulo = t.indice;
    // Dates are compared and counted as dates: a discount still holds on its last day.
    const ValoresLiquidacao v = valoresLiquidacao(t.valores, p.chaves, c, DatasLiquidacao::base(agora.date()));
    LinhaCredito l;
    l.valores = v;
    ValoresLiquidacao& r = l.valores;
    // The parts are rounded before the net is worked out from them, so the stored net agrees with
    // the stored parts. Rounding just the net of the unrounded parts could leave it a cent away
    // from them.
    r.VALOR_BRUTO = cents(v.VALOR_BRUTO);
    r.ACRESCIMO1 = cents(v.ACRESCIMO1);
    r.ACRESCIMO2 = cents(v.ACRESCIMO2);
    r.DESCONTO1 = cents(v.DESCONTO1);
    r.DESCONTO2 = cents(v.DESCONTO2);
    r.VALOR_LIQUIDO = cents(valorLiquido(r.VALOR_BRUTO, r.ACRESCIMO1, r.ACRESCIMO2, r.DESCONTO1, r.DESCONTO2));
    // An account goes with an amount, tested after rounding: a surcharge of 0.004 becomes 0.00 and
    // its account stays null.
    const auto conta = [](double valor, const QVariant& padrao) { return valor != 0 ? padrao : QVariant(); };
    l.CONTA_ACRESCIMO1 = conta(r.ACRESCIMO1, p.contaAcrescimo1);
    l.CONTA_ACRESCIMO2 = conta(r.ACRESCIMO2, p.contaAcrescimo2);
    l.CONTA_DESCONTO1 = conta(r.DESCONTO1, p.contaDesconto1);
    l.CONTA_DESCONTO2 = conta(r.DESCONTO2, p.contaDesconto2);
    return l;
}

// The clock is a replaceable function that defaults to the server's time, so the count of days
// late does not depend on the workstation's date.
IdentificacaoCredito::IdentificacaoCredito(qint64 id) : idCreditoPagar(id), relogio([] { return DataHoraServidor(); })
{
    Q_Credito.CachedUpdates = true;
    // The credit query is a shared text with a filter marker; here the marker becomes a search by
    // the credit's key.
    Q_Credito.query().setSQL(SqlPagamento("credito_pagar").replace(QLatin1String("/*FILTRO*/"),
                                                                   QStringLiteral("c.id_credito_pagar = CAST(:chave AS numeric)")));
    // Starts from the link table, so it lists the payment lines of this credit alone. The document
    // type and the accounts are left joins because a line may lack them and must still be listed
    // and summed. COALESCE keeps a sum from turning null when one of its two amounts is null.
    Q_Titulo.query().setSQL(QStringLiteral(
        "SELECT /*PRG # 7155*/ r.*, t.numero_titulo, t.valor, t.data_vencimento, es.codigo_especie,"
        "       c1.conta AS conta_ca1, c2.conta AS conta_ca2, d1.conta AS conta_cd1, d2.conta AS conta_cd2,"
        "       COALESCE(r.acrescimo1, 0) + COALESCE(r.acrescimo2, 0) AS acrescimos,"
        "       COALESCE(r.desconto1, 0) + COALESCE(r.desconto2, 0) AS descontos"
        "  FROM korvo_fin.pagamento_fatura r"
        "  JOIN korvo_fin.credito_pagar_identificado ci ON ci.id_pagamento_fatura = r.id_pagamento_fatura"
        "  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = r.sequencial_titulo_pagar"
        "  LEFT JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo"
        "  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = r.conta_acrescimo1"
        "  LEFT JOIN korvo_fis.conta_contabil c2 ON c2.codigo_conta_contabil = r.conta_acrescimo2"
        "  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = r.conta_desconto1"
        "  LEFT JOIN korvo_fis.conta_contabil d2 ON d2.codigo_conta_contabil = r.conta_desconto2"
        " WHERE ci.id_credito_pagar = CAST(:id_credito_pagar AS numeric)"
        " ORDER BY r.id_pagamento_fatura"));
    // Set on opening, because AtualizaTotal closes and reopens this query and the formats have to
    // hold after each reload.
    Q_Titulo.AfterOpen = [](db::DataSet& ds) {
        for (const char* c : {"VALOR", "VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMOS", "DESCONTOS"})
            ds.FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral(",0.00");
    };
}

// Gives 0 when the credit is closed or not found, so comparisons with the total can run without a
// test of their own.
double IdentificacaoCredito::VALOR() const
{
    const db::DataSet& c = Q_Credito;
    return c.Active() && !c.IsEmpty() ? c.FieldByName(QStringLiteral("VALOR")).AsFloat() : 0;
}

// Loads the credit and then its lines. A key that finds nothing throws an Error before the lines
// are read.
void IdentificacaoCredito::abre()
{
    Q_Credito.Close();
    Q_Credito.ParamByName(QStringLiteral("chave")).setAsFloat(double(idCreditoPagar));
    Q_Credito.Open();
    if (Q_Credito.IsEmpty())
        throw Error(QStringLiteral("Crédito %1 não encontrado.").arg(idCreditoPagar));
    AtualizaTotal();
}

// Reloads the lines from the database and sums their nets. Rows are read by index, so the summing
// does not move the current row. With no lines the total is 0.
void IdentificacaoCredito::AtualizaTotal()
{
    Q_Titulo.Close();
    Q_Titulo.ParamByName(QStringLiteral("id_credito_pagar")).setAsFloat(double(idCreditoPagar));
    Q_Titulo.Open();
    long double soma = 0;
    const int c = Q_Titulo.FieldIndex(QStringLiteral("VALOR_LIQUIDO"));
    for (int r = 0; r < Q_Titulo.RecordCount(); ++r)
        soma += Q_Titulo.valueAt(r, c).toDouble();
    VALOR_TOTAL = double(soma);
}

// The stamp follows the identified total: equal to the credit to the cent, the day and the user;
// otherwise none.
void IdentificacaoCredito::AtualizaDataIdentificacao()
{
    // Compared as formatted text, so differences below a cent do not count: 500.001 and 500 both
    // read 500.00. VALOR_TOTAL must be fresh, which is why callers run AtualizaTotal first. If a
    // credit of 500.00 loses a line of 200.00, the total reads 300.00 and the stamp is cleared.
    const bool igual = FormatFloat(QStringLiteral(",0.00"), VALOR_TOTAL) == FormatFloat(QStringLiteral(",0.00"), VALOR());
    db::Query q;
    q.setSQL(igual ? QStringLiteral("UPDATE /*PRG # 7155*/ korvo_fin.credito_pagar SET data_identificacao = CAST(current_date AS timestamp),"
                                    " usuario_identificacao = upper(current_user) WHERE id_credito_pagar = CAST(:id AS numeric)")
                   : QStringLiteral("UPDATE /*PRG # 7155*/ korvo_fin.credito_pagar SET data_identificacao = NULL, usuario_identificacao = NULL"
                                    " WHERE id_credito_pagar = CAST(:id AS numeric)"));
    q.ParamByName(QStringLiteral("id")).setAsFloat(double(idCreditoPagar));
    q.ExecSQL();
}

// Finds the title and gathers what its valuation needs. A title that is missing, in another
// currency or of another supplier is refused by an exception, so a normal return holds a title.
std::optional<TituloCredito> IdentificacaoCredito::procuraTitulo()
{
    const db::DataSet& c = Q_Credito;
    const QString texto = edPesquisa.trimmed();
    QString condicao;
    QVariant valor;
    switch (criterio) {
    case 0: {
        bool numero = false;
        // The whole text must be a number: "12a" is refused here instead of reaching the query.
        const qlonglong chave = texto.toLongLong(&numero);
        if (!numero)
            recusa(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
        condicao = QStringLiteral("t.sequencial_titulo_pagar = CAST(:valor AS numeric)");
        valor = double(chave);
        break;
    }
    case 1:
        condicao = QStringLiteral("t.numero_titulo = :valor");
        valor = texto;
        break;
    default:
        // The bank's number is compared as text, so letters in the search simply find nothing
        // rather than failing a conversion.
        condicao = QStringLiteral("CAST(t.numero_titulo_banco AS text) = :valor");
        valor = texto;
        break;
    }
    db::Query q;
    // Limits the search to titles not yet settled, of the credit's own company and among the
    // companies the user may see. condicao is one of the fixed texts above and the typed value
    // travels as a parameter. When several titles share a number, the one with the lowest key is
    // taken.
    q.setSQL(QStringLiteral("SELECT /*PRG # 7155*/ t.sequencial_titulo_pagar, t.codigo_indice, t.codigo_fornecedor"
                            "  FROM korvo_fin.titulo_pagar t"
                            " WHERE t.data_baixa IS NULL AND t.codigo_empresa_local = CAST(:empresa AS numeric)"
                            "   AND t.codigo_empresa IN (SELECT perm.codigo_empresa FROM korvo.empresas_permitidas perm)"
                            "   AND ")
             + condicao + QStringLiteral(" ORDER BY t.sequencial_titulo_pagar LIMIT 1"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(c.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    q.ParamByName(QStringLiteral("valor")).setValue(valor);
    q.Open();
    if (q.IsEmpty())
        recusa(QStringLiteral("Título pagar inexistente nesta empresa!"));
    // The line is written with a quotation of 1, so title and credit must share a currency.
    if (q.FieldAt(1).AsInteger() != c.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger())
        recusa(QStringLiteral("Título pagar de moeda diferente do crédito !"));
    if (q.FieldAt(2).AsInteger() != c.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger())
        recusa(QStringLiteral("Este título não pertence ao fornecedor do crédito !"));

    // Valued at the credit's date.
    const QDateTime base = c.FieldByName(QStringLiteral("DATA")).AsDateTime();
    db::Query v;
    // The open amount and the rate are both taken at the credit's date. A title in the national or
    // the first foreign currency has rate 1; other currencies take the index value of that day.
    v.setSQL(QStringLiteral(
        "SELECT /*PRG # 7155*/ pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(:data_base AS timestamp),"
        "         CASE WHEN c.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END) AS valor_aberto,"
        "       CASE WHEN t.codigo_indice IN (COALESCE(c.moeda_nacional, 0), COALESCE(c.moeda_estrangeira1, 0)) THEN 1"
        "            ELSE korvo_fin.valor_indice(t.codigo_indice, CAST(:data_base AS timestamp)) END AS indice,"
        "       t.valor, t.despesas, t.taxa_boleto, t.valor_juros, t.multa, t.mora_diaria, t.abatimento, t.desconto, t.tipo_desconto,"
        "       t.data_desconto, t.desconto_diario, t.data_vencimento_original, t.numero_titulo, es.codigo_especie"
        "  FROM korvo_fin.titulo_pagar t CROSS JOIN korvo.config_korvo c"
        "  LEFT JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo"
        " WHERE t.sequencial_titulo_pagar = CAST(:titulo AS numeric)"));
    v.ParamByName(QStringLiteral("data_base")).setAsDateTime(base);
    v.ParamByName(QStringLiteral("titulo")).setAsFloat(q.FieldAt(0).AsFloat());
    v.Open();
    const auto d = [&](const char* n) { return v.FieldByName(QLatin1String(n)).AsFloat(); };
    const auto dt = [&](const char* n) { return v.FieldByName(QLatin1String(n)).AsDateTime().date(); };
    TituloCredito t;
    t.SEQUENCIAL_TITULO_PAGAR = q.FieldAt(0).AsInteger();
    t.NUMERO_TITULO = v.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
    t.CODIGO_ESPECIE = v.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString();
    // A currency with no index value on that date counts at rate 1.
    t.indice = v.FieldByName(QStringLiteral("INDICE")).IsNull() ? 1 : d("INDICE");
    TituloLiquidacao& l = t.valores;
    l.VALOR_ABERTO = d("VALOR_ABERTO");
    l.VALOR = d("VALOR");
    l.DESPESAS = d("DESPESAS");
    l.TAXA_BOLETO = d("TAXA_BOLETO");
    l.VALOR_JUROS = d("VALOR_JUROS");
    l.MULTA = d("MULTA");
    l.DATA_VENCIMENTO_ORIGINAL = dt("DATA_VENCIMENTO_ORIGINAL");
    // Days late run to the clock's day, whereas the open amount above is taken at the credit's
    // date. Five days late at 2.00 a day gives a late charge of 10.00; a title due today or later
    // gives 0.
    l.DIAS_ATRASO = diasAtrasoCredito(relogio().date(), l.DATA_VENCIMENTO_ORIGINAL);
    l.VALOR_MORA = l.DIAS_ATRASO > 0 ? l.DIAS_ATRASO * d("MORA_DIARIA") : 0;
    l.ABATIMENTO = d("ABATIMENTO");
    l.DESCONTO = d("DESCONTO");
    l.TIPO_DESCONTO = v.FieldByName(QStringLiteral("TIPO_DESCONTO")).AsString();
    l.DATA_DESCONTO = dt("DATA_DESCONTO");
    l.DESCONTO_DIARIO = d("DESCONTO_DIARIO");
    return t;
}

// A company without a parameter row gives nullopt, and the caller turns that into a message.
std::optional<ParametrosCredito> IdentificacaoCredito::parametros(qint64 empresa)
{
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT /*PRG # 7155*/ pag_acrescimo1_multa, pag_acrescimo1_mora, pag_acrescimo1_outros, pag_desconto1_desconto_ate,"
        "       pag_desconto1_desconto_diario, pag_desconto1_abatimento, pag_acrescimo2_multa, pag_acrescimo2_mora,"
        "       pag_acrescimo2_outros, pag_desconto2_desconto_ate, pag_desconto2_desconto_diario, pag_desconto2_abatimento,"
        "       pag_acrescimo1, pag_acrescimo2, pag_desconto1, pag_desconto2"
        "  FROM korvo_fin.parametros WHERE codigo_empresa = CAST(:empresa AS numeric)"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(empresa));
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    const auto i = [&](int c) { return int(q.FieldAt(c).AsInteger()); };
    ParametrosCredito p;
    // Filled by position: the first twelve columns of the SELECT must keep the order of the fields
    // of ChavesLiquidacao.
    p.chaves = {i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7), i(8), i(9), i(10), i(11)};
    // Kept as variants so that an account not set stays null instead of becoming 0.
    p.contaAcrescimo1 = q.FieldAt(12).variant();
    p.contaAcrescimo2 = q.FieldAt(13).variant();
    p.contaDesconto1 = q.FieldAt(14).variant();
    p.contaDesconto2 = q.FieldAt(15).variant();
    return p;
}

// Identifies one title: search, valuation, check against the credit, then the write. The checks
// come before the transaction, so a refusal leaves the database as it was.
void IdentificacaoCredito::b_baixarClick()
{
    const QString pesquisa = edPesquisa;
    // Emptied at once, so the field is clear whichever way the method ends. Blank input returns
    // before the database is asked.
    edPesquisa.clear();
    if (pesquisa.trimmed().isEmpty())
        return;
    // The user's insert ban holds for every way of identifying.
    db::Query ban;
    ban.setSQL(QStringLiteral("SELECT COALESCE(pkg_korvo.get_no_insert(), 0)"));
    ban.Open();
    if (ban.FieldAt(0).AsInteger() == 1) {
        dialogs().warning(QString::fromUtf8(kSemPermissaoIncluir));
        throw Abort();
    }
    // Put back for a moment because procuraTitulo reads the field and not a parameter.
    edPesquisa = pesquisa;
    std::optional<TituloCredito> t;
    try {
        t = procuraTitulo();
    } catch (...) {
        // Clears the field for a refused search too, then passes the exception on unchanged.
        edPesquisa.clear();
        throw;
    }
    edPesquisa.clear();
    const qint64 empresa = Q_Credito.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
    const std::optional<ParametrosCredito> p = parametros(empresa);
    if (!p)
        recusa(QStringLiteral("Parâmetros Financeiros inexistente nesta empresa!"));
    const LinhaCredito l = linhaCredito(*t, *p, relogio());
    // Nothing is written that would take the identified total above the credit.
    AtualizaTotal();
    // Compared in whole cents, so binary fractions cannot tip the result. With a credit of 100.00
    // and 60.00 identified, a net of 40.00 passes, as 10000 is not above 10000, while 40.01 gives
    // 10001 and is refused.
    if (std::llround(Redonda(VALOR_TOTAL + l.valores.VALOR_LIQUIDO, 2) * 100) > std::llround(Redonda(VALOR(), 2) * 100))
        recusa(QStringLiteral("ATENÇÃO: O Total líquido dos títulos, ultrapassa o valor do crédito !"));

    // The line, its link and the credit's stamp belong together, so they are written in one
    // transaction.
    db::runInTransaction(Q_Titulo.database(), [&] {
        db::Query ins;
        // One statement writes both rows: the key drawn for the payment line is returned by the
        // first insert and used by the second, with no separate read of the sequence.
        ins.setSQL(QStringLiteral(
            "WITH f AS (INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data,"
            "   valor_bruto, valor_liquido, acrescimo1, acrescimo2, desconto1, desconto2, conta_acrescimo1, conta_acrescimo2,"
            "   conta_desconto1, conta_desconto2, valor_cotacao, origem, usuario)"
            " VALUES (nextval('korvo_fin.sq_pagamento_fatura'), CAST(:titulo AS numeric), :tipo, CAST(:data AS timestamp),"
            "   :bruto, :liquido, :acrescimo1, :acrescimo2, :desconto1, :desconto2, CAST(:ca1 AS numeric), CAST(:ca2 AS numeric),"
            "   CAST(:cd1 AS numeric), CAST(:cd2 AS numeric), 1, 'CRD', upper(current_user))"
            " RETURNING id_pagamento_fatura)"
            " INSERT INTO korvo_fin.credito_pagar_identificado (id_credito_pagar, id_pagamento_fatura)"
            " SELECT CAST(:credito AS numeric), f.id_pagamento_fatura FROM f"));
        const ValoresLiquidacao& v = l.valores;
        ins.ParamByName(QStringLiteral("titulo")).setAsFloat(double(t->SEQUENCIAL_TITULO_PAGAR));
        // Settlement type and date come from the credit, not from the title or the current day.
        ins.ParamByName(QStringLiteral("tipo")).setAsString(Q_Credito.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).AsString());
        ins.ParamByName(QStringLiteral("data")).setAsDateTime(Q_Credito.FieldByName(QStringLiteral("DATA")).AsDateTime());
        ins.ParamByName(QStringLiteral("bruto")).setAsFloat(v.VALOR_BRUTO);
        ins.ParamByName(QStringLiteral("liquido")).setAsFloat(v.VALOR_LIQUIDO);
        ins.ParamByName(QStringLiteral("acrescimo1")).setAsFloat(v.ACRESCIMO1);
        ins.ParamByName(QStringLiteral("acrescimo2")).setAsFloat(v.ACRESCIMO2);
        ins.ParamByName(QStringLiteral("desconto1")).setAsFloat(v.DESCONTO1);
        ins.ParamByName(QStringLiteral("desconto2")).setAsFloat(v.DESCONTO2);
        // Passed as variants, so a side without an amount stores a null account.
        ins.ParamByName(QStringLiteral("ca1")).setValue(l.CONTA_ACRESCIMO1);
        ins.ParamByName(QStringLiteral("ca2")).setValue(l.CONTA_ACRESCIMO2);
        ins.ParamByName(QStringLiteral("cd1")).setValue(l.CONTA_DESCONTO1);
        ins.ParamByName(QStringLiteral("cd2")).setValue(l.CONTA_DESCONTO2);
        ins.ParamByName(QStringLiteral("credito")).setAsFloat(double(idCreditoPagar));
        ins.ExecSQL();
        // Runs after the insert so that the total includes the new line, and before the stamp,
        // which compares that total.
        AtualizaTotal();
        AtualizaDataIdentificacao();
    });
}

void IdentificacaoCredito::b_excluiClick()
{
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        return;
    if (!dialogs().confirm(QStringLiteral("Confirma exclusão do registro?")))
        return;
    // Read before the work starts, because AtualizaTotal reopens Q_Titulo and the current row is
    // then no longer the deleted one.
    const double fatura = Q_Titulo.FieldByName(QStringLiteral("ID_PAGAMENTO_FATURA")).AsFloat();
    db::runInTransaction(Q_Titulo.database(), [&] {
        // The link row goes first because it refers to the payment line.
        for (const char* tabela : {"credito_pagar_identificado", "pagamento_fatura"}) {
            db::Query q;
            q.setSQL(QStringLiteral("DELETE FROM korvo_fin.%1 WHERE id_pagamento_fatura = CAST(:id AS numeric)").arg(QLatin1String(tabela)));
            q.ParamByName(QStringLiteral("id")).setAsFloat(fatura);
            q.ExecSQL();
        }
        AtualizaTotal();
        AtualizaDataIdentificacao();
    });
}

// Reloads the total and refuses to close when it is above the credit. A total below the credit is
// accepted, so the identification can be finished later.
bool IdentificacaoCredito::podeFechar()
{
    AtualizaTotal();
    // The same comparison in whole cents as before the insert; an equal total passes.
    if (std::llround(Redonda(VALOR_TOTAL, 2) * 100) > std::llround(Redonda(VALOR(), 2) * 100)) {
        dialogs().error(QStringLiteral("ATENÇÃO: O Total líquido dos títulos, ultrapassa o valor do crédito !"));
        return false;
    }
    return true;
}

void ListaCreditos::b_detalhesClick(QWidget* dono)
{
    if (!Q_Credito.Active() || Q_Credito.IsEmpty())
        return;
    IdentificacaoCredito credito(Q_Credito.FieldByName(QStringLiteral("ID_CREDITO_PAGAR")).AsInteger());
    credito.abre();
    seletoresBaixa().mostra(credito, dono);
    // Reads the list again after the credit's window returns, since identifying or removing titles
    // there can change the credit's stamp.
    abre(idTransacao_);
}

} // namespace korvo::settlement
