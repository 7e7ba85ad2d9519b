#include "platform/host/objects/nota_faturada.h"

namespace korvo::host {

TF_Nota_Faturada::TF_Nota_Faturada(db::Database& Database)
    : Q_Nota_Fiscal(Database),
      Q_Impressao_Duplicata(Database),
      Q_VerificaMarchant(Database),
      Q_Duplicata_Marchant(Database),
      Q_Titulo_Observacao(Database),
      SQL_Duplicata(sqlDuplicata())
{
    Q_Nota_Fiscal.setSQL(sqlNotaFiscal());
    Q_VerificaMarchant.setSQL(sqlVerificaMarchant());
    Q_Duplicata_Marchant.setSQL(sqlDuplicataMarchant());
    RDPrintDup.TamanhoQteLinhas = 36;
    RDPrintDup.TamanhoQteColunas = 80;
    RDPrintDup.TamanhoQteLPP = print::Lpp::Seis;
    RDPrintDup.FonteTamanhoPadrao = print::TamanhoFonte::S10cpp;
}

QString TF_Nota_Faturada::sqlNotaFiscal()
{
    return QStringLiteral(
        "SELECT nf.sequencial_nota_saida, nf.nota_saida, nf.codigo_cliente, nf.data_emissao, nf.data_saida,\n"
        "       nf.valor_total, nf.sequencial_romaneio\n"
        "  FROM korvo_mat.nota_saida nf\n"
        " WHERE nf.sequencial_nota_saida IN (SELECT numero FROM korvo.clausula_in WHERE chave = 0)\n"
        " ORDER BY nf.nota_saida");
}

// One duplicata per open title of each invoice; the due date is the original one where the
// collection species says so.
QString TF_Nota_Faturada::sqlDuplicata()
{
    return QStringLiteral(
        "SELECT tr.sequencial_titulo_receber, tr.data_emissao, tr.numero_titulo,\n"
        "       CASE WHEN ec.imprime_vencimento_original = 'S' AND tr.data_vencimento_original IS NOT NULL\n"
        "            THEN tr.data_vencimento_original ELSE tr.data_vencimento END AS data_vencimento,\n"
        "       tr.desconto, tr.valor, tr.data_desconto, nf.sequencial_nota_saida, nf.nota_saida,\n"
        "       c.razao_social, concat_ws(' ', c.endereco, c.numero) AS endereco, c.cep, c.cgc,\n"
        "       c.inscricao_estadual, c.cidade AS descricao, c.uf\n"
        "  FROM korvo_mat.nota_saida nf\n"
        "  JOIN korvo_fin.relacionamento_titulo_receber rt ON rt.sequencial_nota_saida = nf.sequencial_nota_saida\n"
        "  JOIN korvo_fin.titulo_receber tr ON tr.sequencial_titulo_receber = rt.sequencial_titulo_receber\n"
        "  JOIN korvo_fin.cliente c ON c.codigo_cliente = nf.codigo_cliente\n"
        "  LEFT JOIN korvo_fin.especie_cobranca ec ON ec.codigo_especie_cobranca = tr.codigo_especie_cobranca\n"
        " WHERE tr.data_baixa IS NULL");
}

QString TF_Nota_Faturada::sqlVerificaMarchant()
{
    return QStringLiteral(
        "SELECT COUNT(*) AS quantidade\n"
        "  FROM korvo_ven.pedido p\n"
        "  JOIN korvo_fin.representante r ON r.codigo_representante = p.codigo_representante\n"
        " WHERE p.sequencial_romaneio = :SEQUENCIAL_ROMANEIO\n"
        "   AND r.id_tipo_comissao = 3");
}

// A shipment sold on a representative's own account has no titles of the invoice: one duplicata
// per invoice for its whole value, numbered after it, due on issue.
QString TF_Nota_Faturada::sqlDuplicataMarchant()
{
    return QStringLiteral(
        "SELECT (SELECT min(rt.sequencial_titulo_receber) FROM korvo_fin.relacionamento_titulo_receber rt\n"
        "         WHERE rt.sequencial_nota_saida = nf.sequencial_nota_saida) AS sequencial_titulo_receber,\n"
        "       nf.data_emissao, nf.nota_saida::text || '-1' AS numero_titulo, nf.data_emissao AS data_vencimento,\n"
        "       CAST(0 AS numeric(15,2)) AS desconto, nf.valor_total AS valor, CAST(NULL AS date) AS data_desconto,\n"
        "       nf.sequencial_nota_saida, nf.nota_saida,\n"
        "       c.razao_social, concat_ws(' ', c.endereco, c.numero) AS endereco, c.cep, c.cgc,\n"
        "       c.inscricao_estadual, c.cidade AS descricao, c.uf\n"
        "  FROM korvo_mat.nota_saida nf\n"
        "  JOIN korvo_fin.cliente c ON c.codigo_cliente = nf.codigo_cliente\n"
        " WHERE 1 = 1");
}

} // namespace korvo::host
