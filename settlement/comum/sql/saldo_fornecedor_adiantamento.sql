-- Q_SaldoFornecedorAdiantamento: the open advance balance of each supplier whose tax number is listed
-- under key 9 of KORVO.CLAUSULA_IN, or who shares a head office with one: its CGC or CGC_MATRIZ
-- listed, its CGC_MATRIZ that of a listed supplier, or its CGC the head office of one. An advance
-- already chosen for the settlement in preparation does not count; a missing term of a balance
-- counts as 0. Each supplier's advances are summed under its own line.
WITH listados AS (
  SELECT c.caracter AS cgc FROM korvo.clausula_in c WHERE c.chave = 9 AND c.caracter IS NOT NULL
),
matrizes AS (
  SELECT s.cgc_matriz FROM korvo_mat.fornecedor s WHERE s.cgc IN (SELECT cgc FROM listados) AND s.cgc_matriz IS NOT NULL
),
adiantamentos AS (
  SELECT /*PRG 1766*/ t.sequencial_titulo_pagar, t.codigo_fornecedor, t.codigo_empresa, f.razao_social, t.valor,
         t.sequencial_nota_entrada,
         COALESCE(t.valor, 0)
           - (COALESCE(sum(vn.valor_pago), 0)
              + COALESCE(pkg_titulo_pagar.valorcompensacaoadiantamento(t.sequencial_titulo_pagar), 0)
              + COALESCE(pkg_adiantamento_fornecedor.valor_ressarcimento(a.id_adiantamento_fornecedor), 0)) AS valor_aberto,
         count(vn.id_vencimentos_nota) AS vencimentos,
         COALESCE(sum(vn.valor_pago), 0) AS pago,
         COALESCE(pkg_adiantamento_fornecedor.valor_ressarcimento(a.id_adiantamento_fornecedor), 0) AS ressarcido
    FROM korvo_fin.titulo_pagar t
    JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
    LEFT JOIN korvo_fin.adiantamento_fornecedor a ON a.id_adiantamento_fornecedor = t.id_adiantamento_fornecedor
    LEFT JOIN korvo_mat.vencimentos_nota vn ON vn.sequencial_titulo_pagar = t.sequencial_titulo_pagar
   WHERE t.origem = 'A'
     AND (f.cgc IN (SELECT cgc FROM listados)
          OR f.cgc_matriz IN (SELECT cgc_matriz FROM matrizes)
          OR f.cgc IN (SELECT cgc_matriz FROM matrizes)
          OR f.cgc_matriz IN (SELECT cgc FROM listados))
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.temp_pag_adiantamentos pa
                      WHERE pa.sequencial_titulo_adiantamento = t.sequencial_titulo_pagar)
   GROUP BY t.sequencial_titulo_pagar, t.codigo_fornecedor, t.codigo_empresa, f.razao_social, t.valor,
            t.sequencial_nota_entrada, a.id_adiantamento_fornecedor
)
SELECT x.codigo_fornecedor, sum(x.valor_aberto) AS valor_aberto,
       CAST(rpad(trim(substr(COALESCE(x.razao_social, ''), 1, 40)), 40) AS varchar(40)) AS razao_social_fornecedor
  FROM adiantamentos x
 WHERE ((x.vencimentos = 0 AND x.sequencial_nota_entrada IS NULL) OR COALESCE(x.valor, 0) > x.pago + x.ressarcido)
   AND x.valor_aberto > 0
 GROUP BY x.codigo_fornecedor, x.razao_social
 ORDER BY x.razao_social, x.codigo_fornecedor
