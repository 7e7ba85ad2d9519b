/*
 * Settles a supplier's credit by identifying payable titles against it, one payment row per title,
 * until their net reaches the credit. A search text passes through b_baixarClick to an appended
 * row, whose insert event finds the title, values it and fills the fields; the post event then
 * resolves the accounts and checks the limit, and saving adds the link and renews the credit's
 * stamp. Q_Credito holds the credit and Q_Titulo its rows, so abre must run before the rest.
 * Refusals show a message and throw Abort, which the callers use to undo the pending row.
 */
#include "settlement/adiantamentos_creditos/identificacao_credito.h"

#include "forms/detailgrid.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/numfmt.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "settlement/adiantamentos_creditos/baixa_seletores.h"
#include "settlement/comum/contas_lados.h"
#include "settlement/comum/sql_pagamento.h"

#include <cmath>

namespace korvo::settlement {

namespace {

// Marked noreturn because it ends in a throw: callers rely on it to stop, and read query fields
// straight after a check without an else.
[[noreturn]] void recusa(const QString& texto)
{
    dialogs().error(texto);
    throw Abort();
}

void recusaAviso(const char* texto)
{
    dialogs().warning(QString::fromUtf8(texto));
    throw Abort();
}

double cents(double v)
{
    return Redonda(v, 2);
}

// Whole cents make comparisons exact. The rounding after the multiplication matters: 0.29 * 100
// gives 28.999999999999996 in binary, which a plain cast would turn into 28 and llround turns into
// 29.
qint64 centavos(double v)
{
    return std::llround(Redonda(v, 2) * 100);
}

// One of the user's bans (pkg_korvo.get_no_insert, get_no_delete).
bool restricao(const char* funcao)
{
    // The function name is spliced into the text because SQL cannot take it as a parameter, so
    // pass only literals from the code. A null answer counts as no ban.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT COALESCE(pkg_korvo.%1(), 0)").arg(QLatin1String(funcao)));
    q.Open();
    return q.FieldAt(0).AsInteger() == 1;
}

// The net of the rows identified against the credit, as the server holds it.
double totalIdentificado(qint64 credito)
{
    // Asks the database rather than summing Q_Titulo, so a row still pending in the cache is not
    // counted and its caller has to add it. A credit without rows gives 0, not null.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT /*PRG # 7155*/ COALESCE(sum(r.valor_liquido), 0) AS valor_total"
                            "  FROM korvo_fin.pagamento_fatura r"
                            "  JOIN korvo_fin.credito_pagar_identificado ci ON ci.id_pagamento_fatura = r.id_pagamento_fatura"
                            " WHERE ci.id_credito_pagar = CAST(:id AS numeric)"));
    q.ParamByName(QStringLiteral("id")).setAsFloat(double(credito));
    q.Open();
    return q.FieldAt(0).AsFloat();
}

} // namespace

// Calendar days from the original due date to today, negative while the title is not yet due. Due
// on a Saturday and counted on the Monday two days later, the start moves by two days and the
// result is 0; on the Monday a week after that it is 7.
int diasAtrasoCredito(const QDate& hoje, const QDate& vencimentoOriginal)
{
    // Without a due date there is nothing to count from, so the title is taken as not late.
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

// Turns a title's terms into the amounts and accounts of one row. It touches no dataset and no
// database directly, and takes the moment as an argument, so the same input can be worked again.
LinhaCredito linhaCredito(const TituloCredito& t, const ParametrosCredito& p, const QDateTime& agora)
{
    ConversaoLiquidacao c;
    // The title's own index serves as both rates, the one for the open amount and the one for the
    // title's other values.
    c.taxaAberto = c.taxaTitulo = t.indice;
    // Dates are compared and counted as dates: a discount still holds on its last day.
    const ValoresLiquidacao v = valoresLiquidacao(t.valores, p.chaves, c, DatasLiquidacao::base(agora.date()));
    LinhaCredito l;
    l.valores = v;
    ValoresLiquidacao& r = l.valores;
    // Each part is rounded first and the net is worked from the rounded parts, so that the stored
    // net agrees with the stored parts. Two parts of 1.004 enter the net as 1.00 each, not as
    // 2.008 together.
    r.VALOR_BRUTO = cents(v.VALOR_BRUTO);
    r.ACRESCIMO1 = cents(v.ACRESCIMO1);
    r.ACRESCIMO2 = cents(v.ACRESCIMO2);
    r.DESCONTO1 = cents(v.DESCONTO1);
    r.DESCONTO2 = cents(v.DESCONTO2);
    r.VALOR_LIQUIDO = cents(valorLiquido(r.VALOR_BRUTO, r.ACRESCIMO1, r.ACRESCIMO2, r.DESCONTO1, r.DESCONTO2));
    // The order must match that of p.contas: both additions, then both discounts. A part of zero
    // gets no account, even where the parameters name one.
    const double valores[4] = {r.ACRESCIMO1, r.ACRESCIMO2, r.DESCONTO1, r.DESCONTO2};
    for (size_t i = 0; i < 4; ++i)
        l.contas[i] = valores[i] != 0 ? p.contas[i] : QVariant();
    return l;
}

// The gross is enabled for tag 0 only. b_baixarClick sets the tag to 1, so an editor opened after
// it finds the gross disabled.
TelaEditorCredito telaEditorCredito(const ParametrosCredito& p, int tag)
{
    TelaEditorCredito t;
    t.bruto = tag == 0;
    t.valor = p.permiteValor;
    t.conta = p.permiteConta;
    return t;
}

// Only prepares the queries and events; nothing is read until abre. The clock is a replaceable
// function that by default asks for the server's date, so the delay does not depend on the
// workstation's.
IdentificacaoCredito::IdentificacaoCredito(qint64 id) : idCreditoPagar(id), relogio([] { return DataHoraServidor(); })
{
    Q_Credito.CachedUpdates = true;
    Q_Credito.query().setSQL(SqlPagamento("credito_pagar").replace(QLatin1String("/*FILTRO*/"),
                                                                   QStringLiteral("c.id_credito_pagar = CAST(:chave AS numeric)")));
    // The constant columns at the end give the dataset fields for values known only while a row is
    // being added. Q_TituloAfterInsert fills them, the insert statement does not store them, and
    // after a reload they are back to 0 or null.
    Q_Titulo.query().setSQL(QStringLiteral(
        "SELECT /*PRG # 7155*/ r.*, t.numero_titulo, t.valor, t.data_vencimento, es.codigo_especie,"
        "       c1.conta AS conta_ca1, c2.conta AS conta_ca2, d1.conta AS conta_cd1, d2.conta AS conta_cd2,"
        "       c1.descricao AS descricao_conta_ca1, c2.descricao AS descricao_conta_ca2,"
        "       d1.descricao AS descricao_conta_cd1, d2.descricao AS descricao_conta_cd2,"
        "       COALESCE(r.acrescimo1, 0) + COALESCE(r.acrescimo2, 0) AS acrescimos,"
        "       COALESCE(r.desconto1, 0) + COALESCE(r.desconto2, 0) AS descontos,"
        "       CAST(0 AS numeric) AS valor_aberto, CAST(NULL AS timestamp) AS data_dia, CAST(NULL AS timestamp) AS data_base,"
        "       CAST(0 AS numeric) AS valor_aberto_dia"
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
    Q_Titulo.CachedUpdates = true;
    Q_Titulo.UpdateObject = &Upd_Titulo_Aberto;
    // The exchange rate is fixed at 1, the origin at 'CRD', and the user comes from the database
    // session instead of the row.
    Upd_Titulo_Aberto.InsertSQL = {QStringLiteral(
        "INSERT INTO /*PRG # 7155*/ korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data,"
        "   valor_bruto, valor_liquido, acrescimo1, acrescimo2, desconto1, desconto2, conta_acrescimo1, conta_acrescimo2,"
        "   conta_desconto1, conta_desconto2, valor_cotacao, origem, usuario)"
        " VALUES (:ID_PAGAMENTO_FATURA, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_TIPO_BAIXA, :DATA, :VALOR_BRUTO, :VALOR_LIQUIDO,"
        "   :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :CONTA_ACRESCIMO1, :CONTA_ACRESCIMO2, :CONTA_DESCONTO1,"
        "   :CONTA_DESCONTO2, 1, 'CRD', upper(current_user))")};
    // Only the accounts of a saved row can change. Amounts altered in the dataset are not written,
    // so the identified total stays as it was when the row was inserted.
    Upd_Titulo_Aberto.ModifySQL = {QStringLiteral(
        "UPDATE /*PRG # 7155*/ korvo_fin.pagamento_fatura SET conta_acrescimo1 = :CONTA_ACRESCIMO1, conta_acrescimo2 = :CONTA_ACRESCIMO2,"
        "       conta_desconto1 = :CONTA_DESCONTO1, conta_desconto2 = :CONTA_DESCONTO2"
        " WHERE id_pagamento_fatura = :OLD_ID_PAGAMENTO_FATURA")};
    // The row's link goes with it (the link's key cascades).
    Upd_Titulo_Aberto.DeleteSQL = {
        QStringLiteral("DELETE /*PRG # 7155*/ FROM korvo_fin.pagamento_fatura WHERE id_pagamento_fatura = :OLD_ID_PAGAMENTO_FATURA")};
    Q_Titulo.AfterOpen = [](db::DataSet& ds) {
        for (const char* c : {"VALOR", "VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMOS", "DESCONTOS", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1",
                              "DESCONTO2", "VALOR_ABERTO", "VALOR_ABERTO_DIA"})
            ds.FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral(",0.00");
    };
    // The event fires inside Append, so a refusal in it reaches whoever called Append, with the
    // row already cancelled.
    Q_Titulo.AfterInsert = [this](db::DataSet& ds) {
        try {
            Q_TituloAfterInsert();
        } catch (...) {
            // The new row is discarded whatever stopped it.
            ds.Cancel();
            edPesquisa.clear();
            throw;
        }
    };
    Q_Titulo.BeforePost = [this](db::DataSet&) { Q_TituloBeforePost(); };
}

// Gives 0 while no credit is loaded, which makes the limit checks refuse a positive total instead
// of failing on a missing record.
double IdentificacaoCredito::VALOR() const
{
    const db::DataSet& c = Q_Credito;
    return c.Active() && !c.IsEmpty() ? c.FieldByName(QStringLiteral("VALOR")).AsFloat() : 0;
}

qint64 IdentificacaoCredito::empresa() const
{
    return Q_Credito.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
}

// Loads the credit first and its rows second. A missing credit throws before the rows are read,
// since the currency, supplier and company checks all depend on the credit's record.
void IdentificacaoCredito::abre()
{
    Q_Credito.Close();
    // The key travels as a double and is cast to numeric in the SQL; a double holds whole numbers
    // exactly up to 2^53.
    Q_Credito.ParamByName(QStringLiteral("chave")).setAsFloat(double(idCreditoPagar));
    Q_Credito.Open();
    if (Q_Credito.IsEmpty())
        throw Error(QStringLiteral("Crédito %1 não encontrado.").arg(idCreditoPagar));
    AtualizaTotal();
}

// Reopens the rows from the server and sums their net into VALOR_TOTAL. Call it after each save,
// deletion or undo, so that the screen and the total show what was really stored.
void IdentificacaoCredito::AtualizaTotal()
{
    Q_Titulo.Close();
    Q_Titulo.ParamByName(QStringLiteral("id_credito_pagar")).setAsFloat(double(idCreditoPagar));
    Q_Titulo.Open();
    VALOR_TOTAL = db::SomaCampo(Q_Titulo, QStringLiteral("VALOR_LIQUIDO"));
}

// The stamp follows the identified total as the server holds it: equal to the credit to the cent,
// the day and the user; otherwise none.
void IdentificacaoCredito::AtualizaDataIdentificacao()
{
    // Both amounts are compared as text with two decimals, so 150.004 and 150 count as equal. The
    // total comes from the database, so this must run after the row and its link are written or
    // removed.
    const bool igual = FormatFloat(QStringLiteral(",0.00"), totalIdentificado(idCreditoPagar)) == FormatFloat(QStringLiteral(",0.00"), VALOR());
    db::Query q;
    q.setSQL(igual ? QStringLiteral("UPDATE /*PRG # 7155*/ korvo_fin.credito_pagar SET data_identificacao = CAST(current_date AS timestamp),"
                                    " usuario_identificacao = upper(current_user) WHERE id_credito_pagar = CAST(:id AS numeric)")
                   : QStringLiteral("UPDATE /*PRG # 7155*/ korvo_fin.credito_pagar SET data_identificacao = NULL, usuario_identificacao = NULL"
                                    " WHERE id_credito_pagar = CAST(:id AS numeric)"));
    q.ParamByName(QStringLiteral("id")).setAsFloat(double(idCreditoPagar));
    q.ExecSQL();
}

// Finds the title for the search text and returns it with its values. Two queries share the work:
// the first looks it up and checks that it belongs with this credit, the second does the valuation
// for that title alone.
TituloCredito IdentificacaoCredito::procuraTitulo()
{
    const db::DataSet& c = Q_Credito;
    const QString texto = edPesquisa.trimmed();
    QString condicao;
    QVariant valor;
    switch (criterio) {
    case 0: {
        bool numero = false;
        // An empty or non-numeric text fails the conversion and is refused here, before it could
        // reach the cast in the SQL.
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
        condicao = QStringLiteral("CAST(t.numero_titulo_banco AS text) = :valor");
        valor = texto;
        break;
    }
    // Only titles not yet paid off, of the credit's company and of a company the user may see, can
    // be found. The text search may match several titles; the one with the lowest key is taken.
    db::Query q;
    q.setSQL(QStringLiteral("SELECT /*PRG # 7155*/ t.sequencial_titulo_pagar, t.codigo_indice, t.codigo_fornecedor"
                            "  FROM korvo_fin.titulo_pagar t"
                            " WHERE t.data_baixa IS NULL AND t.codigo_empresa_local = CAST(:empresa AS numeric)"
                            "   AND t.codigo_empresa IN (SELECT perm.codigo_empresa FROM korvo.empresas_permitidas perm)"
                            "   AND ")
             + condicao + QStringLiteral(" ORDER BY t.sequencial_titulo_pagar LIMIT 1"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(empresa()));
    q.ParamByName(QStringLiteral("valor")).setValue(valor);
    q.Open();
    if (q.IsEmpty())
        recusa(QStringLiteral("Título pagar inexistente nesta empresa!"));
    // Currency and supplier are checked after the search and not in its condition, so that the
    // user learns why a title that exists was refused.
    if (q.FieldAt(1).AsInteger() != c.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger())
        recusa(QStringLiteral("Título pagar de moeda diferente do crédito !"));
    if (q.FieldAt(2).AsInteger() != c.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger())
        recusa(QStringLiteral("Este título não pertence ao fornecedor do crédito !"));

    // Valued at the credit's date.
    const QDateTime base = c.FieldByName(QStringLiteral("DATA")).AsDateTime();
    db::Query v;
    // The open amount is worked twice, at the credit's date for the settlement and at today's date
    // for display. The index is 1 for a title in the national or the first foreign currency; other
    // currencies take their rate at the credit's date.
    v.setSQL(QStringLiteral(
        "SELECT /*PRG # 7155*/ pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(:data_base AS timestamp),"
        "         CASE WHEN c.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END) AS valor_aberto,"
        "       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(current_date AS timestamp),"
        "         CASE WHEN c.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END) AS valor_aberto_dia,"
        "       CASE WHEN t.codigo_indice IN (COALESCE(c.moeda_nacional, 0), COALESCE(c.moeda_estrangeira1, 0)) THEN 1"
        "            ELSE korvo_fin.valor_indice(t.codigo_indice, CAST(:data_base AS timestamp)) END AS indice,"
        "       t.valor, t.despesas, t.taxa_boleto, t.valor_juros, t.multa, t.mora_diaria, t.abatimento, t.desconto, t.tipo_desconto,"
        "       t.data_desconto, t.desconto_diario, t.data_vencimento, t.data_vencimento_original, t.numero_titulo, es.codigo_especie"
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
    t.DATA_VENCIMENTO = v.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime();
    t.VALOR_ABERTO_DIA = d("VALOR_ABERTO_DIA");
    // A currency with no rate at that date counts as 1, leaving the amounts as they are.
    t.indice = v.FieldByName(QStringLiteral("INDICE")).IsNull() ? 1 : d("INDICE");
    TituloLiquidacao& l = t.valores;
    l.VALOR_ABERTO = d("VALOR_ABERTO");
    l.VALOR = d("VALOR");
    l.DESPESAS = d("DESPESAS");
    l.TAXA_BOLETO = d("TAXA_BOLETO");
    l.VALOR_JUROS = d("VALOR_JUROS");
    l.MULTA = d("MULTA");
    l.DATA_VENCIMENTO_ORIGINAL = dt("DATA_VENCIMENTO_ORIGINAL");
    // The delay runs up to the clock's day, while the open amount above is taken at the credit's
    // date.
    l.DIAS_ATRASO = diasAtrasoCredito(relogio().date(), l.DATA_VENCIMENTO_ORIGINAL);
    // Five days late at 0.50 a day gives 2.50. A title not yet due has a negative count, and the
    // test keeps that from becoming a negative charge.
    l.VALOR_MORA = l.DIAS_ATRASO > 0 ? l.DIAS_ATRASO * d("MORA_DIARIA") : 0;
    l.ABATIMENTO = d("ABATIMENTO");
    l.DESCONTO = d("DESCONTO");
    l.TIPO_DESCONTO = v.FieldByName(QStringLiteral("TIPO_DESCONTO")).AsString();
    l.DATA_DESCONTO = dt("DATA_DESCONTO");
    l.DESCONTO_DIARIO = d("DESCONTO_DIARIO");
    return t;
}

// Reads how this company splits charges and discounts over the four parts. Of several parameter
// rows the one with the lowest key applies; none at all gives nullopt, which the insert refuses
// and the editor replaces with defaults.
std::optional<ParametrosCredito> IdentificacaoCredito::parametros(qint64 empresa)
{
    db::Query q;
    q.setSQL(QStringLiteral(
        "SELECT /*PRG # 7155*/ p.pag_acrescimo1_multa, p.pag_acrescimo1_mora, p.pag_acrescimo1_outros, p.pag_desconto1_desconto_ate,"
        "       p.pag_desconto1_desconto_diario, p.pag_desconto1_abatimento, p.pag_acrescimo2_multa, p.pag_acrescimo2_mora,"
        "       p.pag_acrescimo2_outros, p.pag_desconto2_desconto_ate, p.pag_desconto2_desconto_diario, p.pag_desconto2_abatimento,"
        "       c1.conta, c2.conta, d1.conta, d2.conta,"
        "       p.pag_acrescimo1_permite_conta, p.pag_acrescimo2_permite_conta, p.pag_desconto1_permite_conta, p.pag_desconto2_permite_conta,"
        "       p.pag_acrescimo1_permite_valor, p.pag_acrescimo2_permite_valor, p.pag_desconto1_permite_valor, p.pag_desconto2_permite_valor"
        "  FROM korvo_fin.parametros p"
        "  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = p.pag_acrescimo1"
        "  LEFT JOIN korvo_fis.conta_contabil c2 ON c2.codigo_conta_contabil = p.pag_acrescimo2"
        "  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = p.pag_desconto1"
        "  LEFT JOIN korvo_fis.conta_contabil d2 ON d2.codigo_conta_contabil = p.pag_desconto2"
        " WHERE p.codigo_empresa = CAST(:empresa AS numeric) ORDER BY p.id_parametro LIMIT 1"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(double(empresa));
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    const auto i = [&](int c) { return int(q.FieldAt(c).AsInteger()); };
    ParametrosCredito p;
    // Filled by position: the first twelve columns of the SELECT must stay in the order of the
    // members of chaves.
    p.chaves = {i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7), i(8), i(9), i(10), i(11)};
    // The remaining columns come in three groups of four, in the order addition 1, addition 2,
    // discount 1, discount 2. For k = 2, the first discount, the account is column 14, the account
    // permission 18 and the value permission 22. A column added to the SELECT before these shifts
    // them all.
    for (int k = 0; k < 4; ++k) {
        p.contas[size_t(k)] = q.FieldAt(12 + k).variant();
        p.permiteConta[size_t(k)] = i(16 + k) == 1;
        p.permiteValor[size_t(k)] = i(20 + k) == 1;
    }
    return p;
}

void IdentificacaoCredito::verificaInclusao()
{
    if (restricao("get_no_insert"))
        recusaAviso(kSemPermissaoIncluir);
}

// The ban is checked before anything is opened or appended. Append runs the whole search through
// the insert event, so on return the row is filled but not yet posted, and an exception means no
// row was left.
void IdentificacaoCredito::novaLinha()
{
    verificaInclusao();
    if (!Q_Titulo.Active())
        AtualizaTotal();
    Q_Titulo.Append();
}

// Fills the new row. The title and the parameters are fetched before the first field is set, so
// those refusals come while the row is still blank.
void IdentificacaoCredito::Q_TituloAfterInsert()
{
    const TituloCredito t = procuraTitulo();
    const std::optional<ParametrosCredito> p = parametros(empresa());
    if (!p)
        recusa(QStringLiteral("Parâmetros Financeiros inexistente nesta empresa!"));
    const LinhaCredito l = linhaCredito(t, *p, relogio());
    const ValoresLiquidacao& v = l.valores;
    db::DataSet& w = Q_Titulo;
    const db::DataSet& c = Q_Credito;
    const auto poe = [&](const char* campo, const QVariant& valor) { w.FieldByName(QLatin1String(campo)).setValue(valor); };
    poe("SEQUENCIAL_TITULO_PAGAR", double(t.SEQUENCIAL_TITULO_PAGAR));
    poe("VALOR_BRUTO", v.VALOR_BRUTO);
    poe("ACRESCIMO1", v.ACRESCIMO1);
    poe("ACRESCIMO2", v.ACRESCIMO2);
    poe("DESCONTO1", v.DESCONTO1);
    poe("DESCONTO2", v.DESCONTO2);
    poe("VALOR_LIQUIDO", v.VALOR_LIQUIDO);
    poe("CODIGO_TIPO_BAIXA", c.FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA")).Value());
    poe("DATA", c.FieldByName(QStringLiteral("DATA")).Value());
    poe("CODIGO_ESPECIE", t.CODIGO_ESPECIE);
    poe("NUMERO_TITULO", t.NUMERO_TITULO);
    poe("DATA_VENCIMENTO", t.DATA_VENCIMENTO);
    poe("VALOR_ABERTO", t.valores.VALOR_ABERTO);
    poe("VALOR", t.valores.VALOR);
    // Midnight of the clock's day, as this column shows a date and not a moment.
    poe("DATA_DIA", QDateTime(relogio().date(), QTime(0, 0)));
    poe("VALOR_ABERTO_DIA", t.VALOR_ABERTO_DIA);
    poe("DATA_BASE", c.FieldByName(QStringLiteral("DATA")).Value());
    // The key is drawn now rather than by the database on insert, because aoGravar needs it to
    // link the row to the credit.
    poe("ID_PAGAMENTO_FATURA", ProximoSequencial(QStringLiteral("korvo_fin.sq_pagamento_fatura")));
    // The position within kLadosConta picks the matching account, so both arrays must keep the
    // same order. Only the account numbers are set here; Q_TituloBeforePost finds the keys that
    // are stored.
    for (const LadoConta& lado : kLadosConta)
        poe(lado.numero, l.contas[size_t(&lado - kLadosConta)]);
}

void IdentificacaoCredito::Q_TituloBeforePost()
{
    db::DataSet& w = Q_Titulo;
    for (const LadoConta& lado : kLadosConta) {
        const db::DataField& numero = w.FieldByName(QLatin1String(lado.numero));
        db::DataField& chave = w.FieldByName(QLatin1String(lado.chave));
        // A null, blank or zero number means no account, and the old key is cleared so that it
        // cannot outlive the number it came from.
        if (numero.IsNull() || numero.AsString().trimmed().isEmpty() || numero.AsFloat() == 0) {
            chave.Clear();
            continue;
        }
        db::Query q;
        q.setSQL(SqlPagamento("valida_conta"));
        q.ParamByName(QStringLiteral("numero_conta")).setAsFloat(numero.AsFloat());
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(double(empresa()));
        q.Open();
        // A typed account that is no account of these companies is refused, not dropped.
        if (q.IsEmpty())
            recusa(QStringLiteral("Conta inexistente para esta empresa !"));
        // Entries go to accounts of the last level only, so one with children is refused by the
        // name of its side.
        if (q.FieldByName(QStringLiteral("POSSUI_FILHOS")).AsInteger() > 0)
            recusa(QStringLiteral("A conta %1 não é do último nível !").arg(QString::fromUtf8(lado.nome)));
        chave.setValue(q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).variant());
    }
    // Worked from the row's current fields, so a part changed in the editor is reflected, and
    // rounded to the cent here.
    const auto v = [&](const char* c) { return w.FieldByName(QLatin1String(c)).AsFloat(); };
    w.FieldByName(QStringLiteral("VALOR_LIQUIDO"))
        .setAsFloat(cents(valorLiquido(v("VALOR_BRUTO"), v("ACRESCIMO1"), v("ACRESCIMO2"), v("DESCONTO1"), v("DESCONTO2"))));
    w.FieldByName(QStringLiteral("ACRESCIMOS")).setAsFloat(v("ACRESCIMO1") + v("ACRESCIMO2"));
    w.FieldByName(QStringLiteral("DESCONTOS")).setAsFloat(v("DESCONTO1") + v("DESCONTO2"));
    // Nothing is written that would take the identified total above the credit.
    if (w.State() == db::DataSetState::Insert
        && centavos(totalIdentificado(idCreditoPagar) + v("VALOR_LIQUIDO")) > centavos(VALOR()))
        recusa(QStringLiteral("ATENÇÃO: O Total líquido dos títulos, ultrapassa o valor do crédito !"));
}

// The rest of a save or deletion, run as its callback. A new row gets its link first, because the
// total behind the stamp counts linked rows only.
void IdentificacaoCredito::aoGravar(bool novo)
{
    if (novo) {
        db::Query q;
        q.setSQL(QStringLiteral("INSERT INTO /*PRG # 7155*/ korvo_fin.credito_pagar_identificado"
                                " (id_credito_pagar_identificado, id_credito_pagar, id_pagamento_fatura)"
                                " VALUES (nextval('korvo_fin.sq_credito_pagar_identificado'), CAST(:credito AS numeric),"
                                " CAST(:fatura AS numeric))"));
        q.ParamByName(QStringLiteral("credito")).setAsFloat(double(idCreditoPagar));
        q.ParamByName(QStringLiteral("fatura")).setAsFloat(Q_Titulo.FieldByName(QStringLiteral("ID_PAGAMENTO_FATURA")).AsFloat());
        q.ExecSQL();
    }
    AtualizaDataIdentificacao();
}

void IdentificacaoCredito::grava()
{
    // Read before saving, since posting takes the row out of the insert state and the callback
    // could no longer tell a new row from an edited one.
    const bool novo = Q_Titulo.State() == db::DataSetState::Insert;
    db::saveCachedUpdates(Q_Titulo, [this, novo] { aoGravar(novo); });
    AtualizaTotal();
}

// Adds the title searched for and saves it in one step, without opening the editor. The search box
// ends up empty however this goes, and a blank text does nothing.
void IdentificacaoCredito::b_baixarClick()
{
    const QString pesquisa = edPesquisa;
    edPesquisa.clear();
    if (pesquisa.trimmed().isEmpty())
        return;
    // Put back because procuraTitulo reads the text from this field.
    edPesquisa = pesquisa;
    Tag = 1;
    try {
        novaLinha();
    } catch (...) {
        // A failure here needs no undo of the row: the insert event has cancelled it, or none was
        // appended.
        edPesquisa.clear();
        throw;
    }
    edPesquisa.clear();
    try {
        grava();
    } catch (...) {
        // Nothing of a refused or failed row stays behind.
        Q_Titulo.CancelUpdates();
        // Cancelling only empties the cache; the reload brings the rows and VALOR_TOTAL back in
        // line with the server.
        AtualizaTotal();
        throw;
    }
}

// The ban is checked before the question, so that nobody confirms a deletion that is then refused.
void IdentificacaoCredito::b_excluiClick()
{
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        return;
    if (restricao("get_no_delete"))
        recusaAviso(kSemPermissaoExcluir);
    if (dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."), QStringLiteral("Deseja excluir registro?"),
                          {mrYes, mrNo})
        != mrYes)
        return;
    // No link is removed here, as it goes with the row. The callback still runs, since a smaller
    // total may have to clear the credit's stamp.
    db::deleteCachedRecord(Q_Titulo, [this] { aoGravar(false); });
    AtualizaTotal();
}

// Decides on freshly read rows, so that changes made elsewhere count too. A total below the credit
// may be left as it is; only one above it keeps the window open.
bool IdentificacaoCredito::podeFechar()
{
    AtualizaTotal();
    if (centavos(VALOR_TOTAL) > centavos(VALOR())) {
        dialogs().error(QStringLiteral("ATENÇÃO: O Total líquido dos títulos, ultrapassa o valor do crédito !"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the row editor

void IdentificacaoCredito::editorFormShow()
{
    // Sets what the editor allows. A company without parameters gets the default ones here, so the
    // editor still opens.
    const std::optional<ParametrosCredito> p = parametros(empresa());
    const ParametrosCredito vazio;
    // Kept aside because telaEditorCredito builds a new object from the parameters alone and would
    // lose the flag set by the caller.
    const bool somenteLeitura = tela.valoresSomenteLeitura;
    tela = telaEditorCredito(p ? *p : vazio, Tag);
    tela.valoresSomenteLeitura = somenteLeitura;
    v_conta = p ? p->contas : vazio.contas;
}

// Refreshes the net and the accounts while amounts are being typed. The net is left unrounded
// here; the post works it again and rounds it.
void IdentificacaoCredito::Atualiza_Valor()
{
    db::DataSet& w = Q_Titulo;
    if (!w.editing())
        return;
    const auto v = [&](const char* c) { return w.FieldByName(QLatin1String(c)).AsFloat(); };
    w.FieldByName(QStringLiteral("VALOR_LIQUIDO"))
        .setAsFloat(valorLiquido(v("VALOR_BRUTO"), v("ACRESCIMO1"), v("ACRESCIMO2"), v("DESCONTO1"), v("DESCONTO2")));
    // The first function supplies a side's default account from the parameters, the second
    // refreshes its description through contaExit.
    contasDosValores(
        w, [this](int l) { return v_conta[size_t(l)]; }, [this](int l) { contaExit(LadoCredito(l)); });
}

// Looks up the description for the number now in the row. It only informs: whether the account may
// be used is decided when the row is posted.
void IdentificacaoCredito::contaExit(LadoCredito l)
{
    db::DataSet& w = Q_Titulo;
    if (!w.editing())
        return;
    const LadoConta& lado = kLadosConta[int(l)];
    w.FieldByName(QLatin1String(lado.descricao))
        .setValue(descricaoContaContabil(w.FieldByName(QLatin1String(lado.numero)).Value(), empresa(), false));
}

// Takes the number chosen in the account search. A null leaves the row's account untouched, and
// the description is refreshed by hand because setting the field does not go through the exit
// event.
void IdentificacaoCredito::contaEscolhida(LadoCredito l, const QVariant& numero)
{
    if (numero.isNull() || !Q_Titulo.editing())
        return;
    Q_Titulo.FieldByName(QLatin1String(kLadosConta[int(l)].numero)).setValue(numero);
    contaExit(l);
}

// Offers only accounts without children, the same rule the post enforces, so that a chosen account
// is not refused later. Whoever runs the query binds wordsearch, with any wildcards it needs;
// ILIKE ignores case.
QString IdentificacaoCredito::sqlPesquisaConta() const
{
    return QStringLiteral("SELECT /*PRG # 7156*/ c.descricao AS \"Descrição\", c.conta AS \"Conta Contábil\""
                          "  FROM korvo_fis.conta_contabil c"
                          " WHERE c.descricao ILIKE :wordsearch AND ")
           + QLatin1String(kContaDaEmpresa)
           + QStringLiteral(" AND pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0 ORDER BY c.descricao");
}

void ListaCreditos::b_detalhesClick(QWidget* dono)
{
    if (!Q_Credito.Active() || Q_Credito.IsEmpty())
        return;
    // Lives on the stack, so the window must be finished with it by the time mostra returns.
    IdentificacaoCredito credito(Q_Credito.FieldByName(QStringLiteral("ID_CREDITO_PAGAR")).AsInteger());
    credito.abre();
    seletoresBaixa().mostra(credito, dono);
    // The list is read again because identifying titles may have set or cleared the credit's
    // stamp.
    abre(idTransacao_);
}

} // namespace korvo::settlement
