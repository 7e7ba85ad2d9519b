/*
 * Builds the payment history query of a payable title, runs it and totals its rows. sqlBaixa joins
 * shared column and join fragments into one UNION ALL, HistoricoBaixa keeps that text and loads it
 * into Q_Baixa at each opening, and somaBaixas walks the rows then open. The optional filter goes
 * in by replacing a marker in the text, so an opening has to restore the text, apply the filter,
 * set the parameters and open, in that order.
 */
#include "payables/editor_titulo/titulo_pagar_baixa.h"

#include "host/dbroutines.h"

namespace korvo::payables {

// The marker is itself an SQL comment, so the text runs unchanged when no filter is given. It
// stands at the end of the first branch's WHERE, which is why a filter has to begin with AND.
const char* const kMarcadorFiltroBaixa = "/*FILTRO*/";
// It names the table rather than an alias; giving pagamento_titulo an alias in the first branch
// would break this condition.
const char* const kFiltroBaixaSemModalidade = "AND pagamento_titulo.id_titulo_pagar_modalidade is null";

namespace {

// The columns of a branch over a settlement row (alias %1) under a bank movement (alias mb).
const char* const kColunasMovimento =
    "           cc.codigo_banco, coalesce(ag.codigo_agencia, cc.codigo_agencia) AS codigo_agencia, cc.numero_conta,\n"
    "           '(' || coalesce(mb.codigo_especie_movimento, '') || ') ' || coalesce(mb.documento, '') AS documento,\n"
    "           coalesce(%1.acrescimo1, 0) + coalesce(%1.acrescimo2, 0) AS acrescimos,\n"
    "           coalesce(%1.desconto1, 0) + coalesce(%1.desconto2, 0) AS descontos,\n"
    "           %1.valor_liquido, %1.valor_bruto, coalesce(%1.desconto_diario, 0) AS desconto_diario,\n"
    "           CASE WHEN mb.situacao = 'C' THEN '*' END AS conciliado,\n"
    "           i.cifra, %1.valor_cotacao, %1.observacao\n";

// Left joins keep a settlement in the history when its movement has no account, the account no
// agency or the payment currency no match. The alias mb is fixed here, so a branch using this
// fragment must join the movement under that name.
const char* const kContaDoMovimento =
    "      LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = mb.sequencial_conta_corrente\n"
    "      LEFT JOIN korvo_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia\n"
    "      LEFT JOIN korvo_fin.indice i ON i.codigo_indice = %1.moeda_pagamento\n";

// The columns of a branch over a settlement without movement (alias r) of the title (alias t).
const char* const kColunasFatura =
    "           NULL, NULL, NULL,\n"
    "           %1,\n"
    "           coalesce(r.acrescimo1, 0) + coalesce(r.acrescimo2, 0), coalesce(r.desconto1, 0) + coalesce(r.desconto2, 0),\n"
    "           r.valor_liquido, r.valor_bruto, 0, NULL, it.cifra, %2, r.observacao\n";

// The symbol comes from the title's own currency here, while kContaDoMovimento takes it from the
// payment currency of the settlement.
const char* const kTituloDaFatura =
    "      JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = r.sequencial_titulo_pagar\n"
    "      LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
    "      LEFT JOIN korvo_fin.indice it ON it.codigo_indice = t.codigo_indice\n";

// For the species DP and the number 123 this gives "(DP) 123". The coalesces matter because
// joining a null with || makes the whole text null; without a species the result is "() 123".
const char* const kDocumentoFatura = "'(' || coalesce(e.codigo_especie, '') || ') ' || coalesce(t.numero_titulo, '')";

} // namespace

// The branches of the union match by position: 19 columns, six written in the branch and 13 from a
// shared fragment. The first branch alone names them, so a column added to one fragment must be
// added to the other at the same place, and to the outer SELECT.
QString sqlBaixa()
{
    // VALOR_LIQUIDADO is a window sum over the finished union: an "Aprovado" row of 100, an
    // "Estornado" of 40 and its "Estorno" of 40 show 100 on all three rows.
    QString s;
    s += QStringLiteral(
        "SELECT /*PRG #4044*/ u.estorno, u.situacao, u.data, u.codigo_tipo_baixa, u.usuario, u.data_criacao,\n"
        "       u.codigo_banco, u.codigo_agencia, u.numero_conta, u.documento, u.acrescimos, u.descontos,\n"
        "       u.valor_liquido, u.valor_bruto, u.desconto_diario, u.conciliado, ab.valor_aberto,\n"
        "       sum(CASE WHEN u.situacao = 'Aprovado' THEN u.valor_liquido ELSE 0 END) OVER () AS valor_liquidado,\n"
        "       u.cifra, u.valor_cotacao, u.observacao\n"
        "  FROM (\n");
    // 1. Settlements under a bank movement; the filter names the table itself.
    const QString pt = QStringLiteral("pagamento_titulo");
    // One arg() call replaces every %1 in its text. Each fragment is filled before it is joined to
    // the rest, so its %1 cannot be taken by a value meant for a neighbour.
    s += QStringLiteral("    SELECT 0 AS estorno, 'Aprovado' AS situacao, %1.data, %1.codigo_tipo_baixa, %1.usuario, %1.data_criacao,\n")
             .arg(pt)
         + QString::fromLatin1(kColunasMovimento).arg(pt)
         + QStringLiteral(
             "      FROM korvo_fin.pagamento_titulo\n"
             "      JOIN korvo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = pagamento_titulo.sequencial_movimento_bancario\n")
         + QString::fromLatin1(kContaDoMovimento).arg(pt)
         + QStringLiteral("     WHERE pagamento_titulo.sequencial_titulo_pagar = :sequencial\n"
                          "       ")
         + QString::fromLatin1(kMarcadorFiltroBaixa) + QLatin1Char('\n');
    // 2. Settlements without movement: a return note shows its invoice.
    s += QStringLiteral("    UNION ALL\n"
                        "    SELECT 0, 'Aprovado', r.data, r.codigo_tipo_baixa, r.usuario, r.data_criacao,\n")
         + QString::fromLatin1(kColunasFatura)
               .arg(QStringLiteral("CASE WHEN nd.numero_nota IS NOT NULL THEN '(DEV-NF: ' || nd.numero_nota || ')'\n"
                                   "                ELSE %1 END")
                        .arg(QLatin1String(kDocumentoFatura)),
                    QStringLiteral("r.valor_cotacao"))
         + QStringLiteral("      FROM korvo_fin.pagamento_fatura r\n") + QString::fromLatin1(kTituloDaFatura)
         + QStringLiteral(
             "      LEFT JOIN LATERAL (SELECT n.numero_nota FROM korvo_mat.nota_devolucao_abatimento a\n"
             "                           JOIN korvo_mat.nota_devolucao n ON n.sequencial_nota_devolucao = a.sequencial_nota_devolucao\n"
             "                          WHERE a.id_pagamento_fatura = r.id_pagamento_fatura\n"
             "                          ORDER BY a.id_nota_devolucao_abatimento LIMIT 1) nd ON true\n"
             "     WHERE r.sequencial_titulo_pagar = :sequencial\n");
    // 3. The same awaiting approval.
    s += QStringLiteral("    UNION ALL\n"
                        "    SELECT 0, 'Aguardando Aprovação', r.data, r.codigo_tipo_baixa, r.usuario_criacao, r.data_criacao,\n")
         + QString::fromLatin1(kColunasFatura).arg(QLatin1String(kDocumentoFatura), QStringLiteral("NULL"))
         + QStringLiteral("      FROM korvo_ger.pagamento_fatura_wf r\n") + QString::fromLatin1(kTituloDaFatura)
         + QStringLiteral("     WHERE r.sequencial_titulo_pagar = :sequencial AND r.situacao = 'P'\n");
    // 4. Reversed settlements, under the movement that was reversed; 5. the reversals, under the
    // movement the reversal generated.
    for (const auto& [estorno, situacao, movimento, data, usuario, criacao] :
         {std::tuple{"0", "Estornado", "ep.id_movimento_estornado", "r.data", "r.usuario", "r.data_criacao"},
          std::tuple{"1", "Estorno", "ep.id_movimento_gerado", "coalesce(ep.data, mb.data)", "ep.usuario",
                     "ep.data_criacao"}}) {
        // Both turns read the same reversal rows, so one reversal of 40 yields an "Estornado" row
        // with ESTORNO 0 and an "Estorno" row with ESTORNO 1, which cancel out in somaBaixas. The
        // left join keeps the pair when the movement is absent.
        s += QStringLiteral("    UNION ALL\n"
                            "    SELECT %1, '%2', %3, r.codigo_tipo_baixa, %4, %5,\n")
                 .arg(QLatin1String(estorno), QLatin1String(situacao), QLatin1String(data), QLatin1String(usuario),
                      QLatin1String(criacao))
             + QString::fromLatin1(kColunasMovimento).arg(QStringLiteral("r"))
             + QStringLiteral("      FROM korvo_fin.estorno_pagamento_titulo r\n"
                              "      JOIN korvo_fin.estorno_pagamento ep ON ep.id_estorno_pagamento = r.id_estorno_pagamento\n"
                              "      LEFT JOIN korvo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = %1\n")
                   .arg(QLatin1String(movimento))
             + QString::fromLatin1(kContaDoMovimento).arg(QStringLiteral("r"))
             + QStringLiteral("     WHERE r.sequencial_titulo_pagar = :sequencial\n");
    }
    // The open value at :HOJE: a title in a foreign currency valued at that day's rate.
    s += QStringLiteral(
        "  ) u\n"
        "  CROSS JOIN (SELECT CASE WHEN t.codigo_indice IS NOT NULL AND t.codigo_indice IS DISTINCT FROM cfg.moeda_nacional\n"
        "                          THEN (coalesce(t.valor, 0)\n"
        "                                - round(pkg_titulo_pagar.valor_liquidado(t.sequencial_titulo_pagar, CAST(:HOJE AS timestamp)), 2))\n"
        "                               * korvo_fin.valor_indice(t.codigo_indice, CAST(:HOJE AS timestamp))\n"
        "                          ELSE pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(:HOJE AS timestamp)) END AS valor_aberto\n"
        "                FROM (SELECT 1) x\n"
        "                LEFT JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = :sequencial\n"
        "                CROSS JOIN (SELECT max(c.moeda_nacional) AS moeda_nacional FROM korvo.config_korvo c) cfg) ab\n"
        " ORDER BY u.data, u.data_criacao");
    // The open value side starts from a one-row SELECT and a max(), so a title that is not found
    // still gives one row with a null value and the cross join drops no history row.
    return s;
}

// With gross 500 at rate 5, gross 40 without a rate and a reversal of 500 at rate 5, the result is
// 100 + 40 - 100 = 40. Rows are read by index, so the current record does not move.
double somaBaixas(db::DataSet& q)
{
    if (!q.Active() || q.IsEmpty())
        return 0;
    const int estorno = q.FieldIndex(QStringLiteral("ESTORNO"));
    const int bruto = q.FieldIndex(QStringLiteral("VALOR_BRUTO"));
    const int cotacao = q.FieldIndex(QStringLiteral("VALOR_COTACAO"));
    double soma = 0;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const double taxa = q.valueAt(r, cotacao).toDouble();
        // A null rate reads as 0 and so divides by 1. Rows awaiting approval carry ESTORNO 0 and a
        // null rate, so they are added at their full gross value.
        const double v = q.valueAt(r, bruto).toDouble() / (taxa != 0 ? taxa : 1);
        soma += q.valueAt(r, estorno).toInt() == 0 ? v : -v;
    }
    return soma;
}

HistoricoBaixa::HistoricoBaixa() : sql_baixa(sqlBaixa())
{
    Q_Baixa.ReadOnly = true;
}

void HistoricoBaixa::abre(const QVariant& chave, const QDate& hoje, const QString& filtro)
{
    Q_Baixa.Close();
    // An earlier filter used up the marker; without putting the text back, that filter would stay
    // and a new one would find nothing to replace.
    Q_Baixa.query().setSQL(sql_baixa);
    if (!filtro.isEmpty())
        SubstituiTextoSQL(Q_Baixa.query(), QString::fromLatin1(kMarcadorFiltroBaixa), filtro);
    db::Param& s = Q_Baixa.ParamByName(QStringLiteral("sequencial"));
    // A null key becomes a null parameter, and since a comparison with null matches nothing, the
    // history opens empty for a title not yet stored.
    if (chave.isNull())
        s.Clear();
    else
        s.setValue(chave);
    // The caller gives the day; VALOR_ABERTO is worked out for it, not for the clock of the
    // database.
    Q_Baixa.ParamByName(QStringLiteral("HOJE")).setAsDate(hoje);
    Q_Baixa.Open();
}

// The filter reaches the first branch alone: invoice settlements and those awaiting approval still
// count, and a reversed settlement is offset by its reversal.
double HistoricoBaixa::Calcula_Baixas_Sem_Modalidade(const QVariant& chave, const QDate& hoje)
{
    abre(chave, hoje, QString::fromLatin1(kFiltroBaixaSemModalidade));
    return somaBaixas(Q_Baixa);
}

} // namespace korvo::payables
