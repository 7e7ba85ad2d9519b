/*
 * Reads, totals and writes the payment modality rows of one payable title. The SELECT and the
 * write statements are both built from the column list colunasGravadas(), so a column added there
 * reaches reading and saving together. configuraTituloModalidade installs them on a dataset with
 * cached updates, and ligaBlocosLinhaDigitavel then ties the typed line to its four block fields.
 * The totals and the check for a live row run on queries of their own, and share with the main
 * SELECT one test for a bank's answer. A new row is filled from values the caller has already
 * gathered, totals included.
 */
#include "payables/editor_titulo/titulo_modalidade.h"

#include "payables/editor_modalidade/modalidade_regras.h"
#include "platform/db/query.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace korvo::payables {

namespace {

// The columns the editing row shows from elsewhere than the row itself.
QString expressaoDe(const QString& coluna)
{
    // The key type and the key switch source together: if the row has either one, both come from
    // the row, even when the other is null. A coalesce on each could pair the row's key with the
    // supplier's type.
    static const std::pair<const char*, const char*> kDerivadas[] = {
        {"CODIGO_BANCO_FORNECEDOR", "conta.banco"},
        {"CODIGO_AGENCIA_FORNECEDOR", "conta.agencia"},
        {"DIGITO_AGENCIA_FORNECEDOR", "conta.digito_agencia"},
        {"CONTA_CORRENTE_FORNECEDOR", "conta.conta"},
        {"DIGITO_CONTA_FORNECEDOR", "conta.digito_conta"},
        {"TIPO_PESSOA_FAVORECIDO", "coalesce(m.tipo_pessoa_favorecido, f.tipo_pessoa)"},
        {"TIPO_CHAVE", "CASE WHEN m.tipo_chave IS NOT NULL OR m.chave_pix IS NOT NULL THEN m.tipo_chave ELSE f.tipo_chave END"},
        {"CHAVE_PIX", "CASE WHEN m.tipo_chave IS NOT NULL OR m.chave_pix IS NOT NULL THEN m.chave_pix ELSE f.chave_pix END"},
    };
    for (const auto& [nome, expr] : kDerivadas)
        if (coluna == QLatin1String(nome))
            return QString::fromLatin1(expr);
    // A column not in the table is read from the row itself, so a name missing from the table is
    // no error here.
    return QStringLiteral("m.") + coluna.toLower();
}

// A row has a payment item whose bank answer is the one given.
QString comRetorno(const char* tabela, const char* retorno)
{
    // EXISTS keeps a row counted once however many payment items it has. Both arguments are pasted
    // into the SQL text, so they must be fixed literals, and the alias must be one the surrounding
    // query defines.
    return QStringLiteral("EXISTS (SELECT 1 FROM korvo_fin.item_pagamento_eletronico i"
                          " WHERE i.id_titulo_pagar_modalidade = %1.id_titulo_pagar_modalidade AND i.retorno = '%2')")
        .arg(QLatin1String(tabela), QLatin1String(retorno));
}

} // namespace

QString sqlTituloModalidade()
{
    QStringList colunas;
    for (const QString& c : colunasGravadas()) {
        const QString e = expressaoDe(c);
        // A derived expression needs the alias to come back under its column's name:
        // CODIGO_BANCO_FORNECEDOR gives "conta.banco AS codigo_banco_fornecedor", while a plain
        // column stays "m." plus its name.
        colunas << (e == QStringLiteral("m.") + c.toLower() ? e : e + QStringLiteral(" AS ") + c.toLower());
    }
    QStringList sql;
    // tot aggregates without GROUP BY and so yields exactly one row; the CROSS JOIN repeats the
    // totals on each modality row without dropping or multiplying any. The lateral join picks one
    // account as a whole: the row's own, else the supplier's, else the entity's active account
    // with the lowest id. A row with a bank but no account number still wins, and its gaps are not
    // filled from the supplier. ON true keeps a row for which no account is found.
    sql << QStringLiteral("WITH tot AS (")
        << QStringLiteral("  SELECT coalesce(sum(x.valor), 0) AS valor_total_lancado,")
        << QStringLiteral("         coalesce(sum(x.valor) FILTER (WHERE %1), 0) AS valor_total_liquidado,").arg(comRetorno("x", "O"))
        << QStringLiteral("         coalesce(sum(x.valor) FILTER (WHERE %1), 0) AS valor_total_rejeitado").arg(comRetorno("x", "R"))
        << QStringLiteral("    FROM korvo_fin.titulo_pagar_modalidade x WHERE x.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR)")
        << QStringLiteral("SELECT /*PRG #4044*/ ") + colunas.join(QStringLiteral(",\n       ")) + QLatin1Char(',')
        << QStringLiteral("       bc.nome AS banco_credito, bm.nome AS banco_modalidade, bm.leiaute_pagfor,")
        << QStringLiteral("       inss.codigo AS codigo_parametro_pag_inss, substr(inss.descricao, 1, 250) AS descricao_parametro_pag_inss,")
        << QStringLiteral("       tot.valor_total_lancado, tot.valor_total_liquidado, tot.valor_total_rejeitado,")
        << QStringLiteral("       substr(m.linha_digitavel_boleto, 1, 12) AS linha_digitavel_bloco1,")
        << QStringLiteral("       substr(m.linha_digitavel_boleto, 13, 12) AS linha_digitavel_bloco2,")
        << QStringLiteral("       substr(m.linha_digitavel_boleto, 25, 12) AS linha_digitavel_bloco3,")
        << QStringLiteral("       substr(m.linha_digitavel_boleto, 37, 12) AS linha_digitavel_bloco4")
        << QStringLiteral("  FROM korvo_fin.titulo_pagar_modalidade m")
        << QStringLiteral("  CROSS JOIN tot")
        << QStringLiteral("  LEFT JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = m.sequencial_titulo_pagar")
        << QStringLiteral("  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor")
        << QStringLiteral("  LEFT JOIN LATERAL (")
        << QStringLiteral("    SELECT m.codigo_banco_fornecedor AS banco, CAST(trim_scale(m.codigo_agencia_fornecedor) AS varchar) AS agencia,")
        << QStringLiteral("           m.digito_agencia_fornecedor AS digito_agencia, CAST(trim_scale(m.conta_corrente_fornecedor) AS varchar) AS conta,")
        << QStringLiteral("           m.digito_conta_fornecedor AS digito_conta, 1 AS origem, CAST(NULL AS numeric) AS ordem")
        << QStringLiteral("     WHERE m.codigo_banco_fornecedor IS NOT NULL OR m.conta_corrente_fornecedor IS NOT NULL")
        << QStringLiteral("    UNION ALL")
        << QStringLiteral("    SELECT f.codigo_banco, f.codigo_agencia, f.digito_agencia, f.conta_corrente_fornecedor, f.digito_conta_corrente, 2, NULL")
        << QStringLiteral("     WHERE f.codigo_banco IS NOT NULL OR f.conta_corrente_fornecedor IS NOT NULL")
        << QStringLiteral("    UNION ALL")
        << QStringLiteral("    SELECT e.codigo_banco, e.agencia, e.digito_agencia, e.conta, e.digito_conta, 3, e.id_conta_corrente_entidade")
        << QStringLiteral("      FROM korvo_fin.conta_corrente_entidade e WHERE e.id_entidade = f.id_entidade AND e.ativa = 1")
        << QStringLiteral("     ORDER BY origem, ordem LIMIT 1) conta ON true")
        << QStringLiteral("  LEFT JOIN korvo_fin.banco bc ON bc.codigo_banco = conta.banco")
        << QStringLiteral("  LEFT JOIN korvo_fin.banco bm ON bm.codigo_banco = m.codigo_banco_modalidade")
        << QStringLiteral("  LEFT JOIN korvo_rh.parametro_pagamento_inss inss ON inss.id_parametro_pagamento_inss = m.id_parametro_pagamento_inss")
        << QStringLiteral(" WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR")
        << QStringLiteral(" ORDER BY m.id_titulo_pagar_modalidade");
    return sql.join(QLatin1Char('\n'));
}

QString sqlTotalModalidade()
{
    // Rejected rows leave the first total, but the second counts rows with a payment whatever the
    // bank answered. With rows of 100, 50 rejected and 30 paid, valor_total is 180 - 50 = 130 and
    // valor_modalidade_baixada is 30. The coalesces turn a title without rows into zeros.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ coalesce(sum(m.valor), 0) - coalesce(sum(m.valor) FILTER (WHERE %1), 0) AS valor_total,\n"
               "       coalesce(sum(m.valor) FILTER (WHERE EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p\n"
               "                                                    WHERE p.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade)), 0)\n"
               "         AS valor_modalidade_baixada\n"
               "  FROM korvo_fin.titulo_pagar_modalidade m\n"
               " WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR")
        .arg(comRetorno("m", "R"));
}

void gravacaoTituloModalidade(db::UpdateSQL& u)
{
    const QStringList& colunas = colunasGravadas();
    // The first entry of colunasGravadas() is taken as the key, so reordering that list would
    // change which row UPDATE and DELETE address.
    const QString chave = colunas.first();
    QStringList nomes, valores, atribuicoes;
    for (const QString& c : colunas) {
        nomes << c.toLower();
        valores << QLatin1Char(':') + c;
        if (c != chave)
            atribuicoes << c.toLower() + QStringLiteral(" = :") + c;
    }
    // The row is found by the key's :OLD_ parameter, apart from the new values; the key itself
    // stays out of the SET list.
    const QString porChave = QStringLiteral(" WHERE ") + chave.toLower() + QStringLiteral(" = :OLD_") + chave;
    // Names and values were gathered in the same loop, so their positions match.
    u.InsertSQL = QStringList{QStringLiteral("INSERT /*PRG #4044*/ INTO korvo_fin.titulo_pagar_modalidade (")
                              + nomes.join(QStringLiteral(", ")) + QStringLiteral(")"),
                              QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
    u.ModifySQL = QStringList{QStringLiteral("UPDATE /*PRG #4044*/ korvo_fin.titulo_pagar_modalidade SET"),
                              atribuicoes.join(QStringLiteral(", ")), porChave};
    u.DeleteSQL = QStringList{QStringLiteral("DELETE /*PRG #4044*/ FROM korvo_fin.titulo_pagar_modalidade") + porChave};
}

void configuraTituloModalidade(db::DataSet& q, db::UpdateSQL& u)
{
    q.query().setSQL(sqlTituloModalidade());
    gravacaoTituloModalidade(u);
    q.CachedUpdates = true;
    // The dataset keeps only a pointer, so u must outlive its use by q. The title parameter is
    // still to be set before opening.
    q.UpdateObject = &u;
}

void ligaBlocosLinhaDigitavel(db::DataSet& q)
{
    // The typed line and its blocks are one value: writing either side rewrites the other, once.
    auto emCurso = std::make_shared<bool>(false);
    db::DataField* linha = q.FindField(QStringLiteral("LINHA_DIGITAVEL_BOLETO"));
    db::DataField* blocos[4];
    for (int i = 0; i < 4; ++i)
        blocos[i] = q.FindField(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1));
    // All five fields or nothing: with one missing, no handler is installed.
    if (!linha || !blocos[0] || !blocos[1] || !blocos[2] || !blocos[3])
        return;
    // Each handler holds its own copy of the field pointers, which must stay valid while it can
    // fire, and all five share the one flag.
    for (db::DataField* b : blocos)
        b->OnChange = [linha, blocos, emCurso](db::DataField&) {
            if (*emCurso)
                return;
            *emCurso = true;
            const QString l = linhaDosBlocos(blocos[0]->AsString(), blocos[1]->AsString(), blocos[2]->AsString(),
                                             blocos[3]->AsString());
            try {
                linha->setAsString(l);
            } catch (...) {
                *emCurso = false;
                // The flag is cleared before the exception goes on; left set, it would make every
                // later edit of the line or a block return early.
                throw;
            }
            *emCurso = false;
        };
    // Without the flag, writing the first block would rebuild the line from one new and three old
    // blocks, and the next pass of the loop would cut its block from that mixed line.
    linha->OnChange = [linha, blocos, emCurso](db::DataField&) {
        if (*emCurso)
            return;
        *emCurso = true;
        try {
            for (int i = 0; i < 4; ++i)
                blocos[i]->setAsString(blocoDaLinha(linha->AsString(), i + 1));
        } catch (...) {
            *emCurso = false;
            throw;
        }
        *emCurso = false;
    };
}

TotaisModalidade leTotaisModalidade(db::Query& q, const QVariant& chaveTitulo)
{
    TotaisModalidade t;
    // A title without a key yet gets the default totals, and the query is not touched.
    if (chaveTitulo.isNull())
        return t;
    q.Close();
    // The text is set only once so that q can be reused from title to title. A query that already
    // holds other SQL keeps it, so q must be reserved for these totals.
    if (q.SQL().isEmpty())
        q.setSQL(sqlTotalModalidade());
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(chaveTitulo);
    q.Open();
    if (!q.IsEmpty()) {
        t.VALOR_TOTAL = q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
        t.VALOR_MODALIDADE_BAIXADA = q.FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA")).AsFloat();
    }
    return t;
}

// True only for a stored row with neither a rejected payment item nor a payment. A null id, or one
// that finds no row, gives false.
bool modalidadeViva(const QVariant& idModalidade)
{
    if (idModalidade.isNull())
        return false;
    db::Query q;
    q.Add(QStringLiteral("SELECT /*PRG #4044*/ NOT %1 AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p")
              .arg(comRetorno("m", "R")));
    q.Add(QStringLiteral("        WHERE p.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade) AS viva"));
    q.Add(QStringLiteral("  FROM korvo_fin.titulo_pagar_modalidade m WHERE m.id_titulo_pagar_modalidade = :id"));
    q.ParamByName(QStringLiteral("id")).setValue(idModalidade);
    q.Open();
    return !q.IsEmpty() && q.FieldAt(0).AsBoolean();
}

void preencheNovaModalidade(ModalidadeRow& row, const DadosNovaModalidade& d)
{
    row.escreve(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), d.id);
    row.escreve(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), d.chaveTitulo);
    // The code and the description on the next line are separate columns that name the same
    // modality, so change them together.
    row.escreve(QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
    row.escreve(QStringLiteral("DESCRICAO_MODALIDADE"), QStringLiteral("Crédito Conta Corrente"));
    for (const char* c : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
        row.escreve(QString::fromLatin1(c), 0.0);
    row.escreve(QStringLiteral("CODIGO_INDICE"), 1.0);
    // Proposes what is left to cover: an updated title value of 1000 with coberto() at 300 gives
    // 700 before rounding. The totals must therefore be read before this call.
    row.escreve(QStringLiteral("VALOR"), Arredonda(d.valorAtualizadoTitulo - d.totais.coberto()));
    // Only "2", with surrounding blanks ignored, is kept; an empty or any other account type
    // becomes "1".
    row.escreve(QStringLiteral("TIPO_CONTA"), d.tipoContaFornecedor.trimmed() == QLatin1String("2") ? QStringLiteral("2")
                                                                                                   : QStringLiteral("1"));
}

} // namespace korvo::payables
