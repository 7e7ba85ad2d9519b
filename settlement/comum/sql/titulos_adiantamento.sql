-- Q_TitulosAdiantamento: the supplier's advance titles with a balance to compensate: suppliers of
-- the tax number or of its head office, titles of the company or of its branches, not yet chosen
-- for the settlement in preparation. A missing term of the balance counts as 0.
SELECT /*PRG 1766*/ x.*
  FROM (SELECT t.codigo_empresa, t.sequencial_titulo_pagar, t.data_emissao, t.numero_titulo, t.data_vencimento, t.valor,
               COALESCE(t.valor, 0)
                 - (COALESCE(sum(vn.valor_pago), 0)
                    + COALESCE(pkg_titulo_pagar.valorcompensacaoadiantamento(t.sequencial_titulo_pagar), 0)
                    + COALESCE(pkg_adiantamento_fornecedor.valor_ressarcimento(a.id_adiantamento_fornecedor), 0)) AS valor_aberto,
               COALESCE((SELECT sum(pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber))
                           FROM korvo_fin.adiantamento_resarcimento r
                          WHERE r.id_adiantamento_fornecedor = a.id_adiantamento_fornecedor), 0) AS ressarcimento_aberto,
               t.data_baixa,
               CASE t.origem WHEN 'M' THEN 'Materiais' WHEN 'T' THEN 'Contratos' WHEN 'A' THEN 'Adiantamento'
                             WHEN 'D' THEN 'Diversos' WHEN 'P' THEN 'Previsões' ELSE '' END AS descricao_origem,
               t.codigo_fornecedor, f.razao_social AS razao_social_fornecedor,
               COALESCE(sum(vn.valor_pago), 0) AS pago_vencimentos,
               count(vn.id_vencimentos_nota) AS vencimentos, t.sequencial_nota_entrada,
               COALESCE(pkg_adiantamento_fornecedor.valor_ressarcimento(a.id_adiantamento_fornecedor), 0) AS ressarcido
          FROM korvo_fin.titulo_pagar t
          JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
          LEFT JOIN korvo_fin.adiantamento_fornecedor a ON a.id_adiantamento_fornecedor = t.id_adiantamento_fornecedor
          LEFT JOIN korvo_mat.vencimentos_nota vn ON vn.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         WHERE t.origem = 'A'
           AND (f.cgc = :CGC_FORNECEDOR
                OR f.cgc_matriz IN (SELECT s.cgc_matriz FROM korvo_mat.fornecedor s WHERE s.cgc = :CGC_FORNECEDOR)
                OR f.cgc IN (SELECT s.cgc_matriz FROM korvo_mat.fornecedor s WHERE s.cgc = :CGC_FORNECEDOR)
                OR f.cgc_matriz = :CGC_FORNECEDOR)
           AND (t.codigo_empresa = :CODIGO_EMPRESA
                OR t.codigo_empresa IN (SELECT fl.codigo_empresa_filial FROM korvo_fis.filial fl WHERE fl.codigo_empresa = :CODIGO_EMPRESA)
                OR t.codigo_empresa IN (SELECT f2.codigo_empresa_filial FROM korvo_fis.filial f1
                                          JOIN korvo_fis.filial f2 ON f2.codigo_empresa = f1.codigo_empresa
                                         WHERE f1.codigo_empresa_filial = :CODIGO_EMPRESA))
           AND NOT EXISTS (SELECT 1 FROM korvo_fin.temp_pag_adiantamentos pa
                            WHERE pa.sequencial_titulo_adiantamento = t.sequencial_titulo_pagar)
         GROUP BY t.codigo_empresa, t.sequencial_titulo_pagar, t.data_emissao, t.numero_titulo, t.data_vencimento, t.valor,
                  t.data_baixa, t.origem, t.codigo_fornecedor, f.razao_social, a.id_adiantamento_fornecedor,
                  t.sequencial_nota_entrada) x
 WHERE ((x.vencimentos = 0 AND x.sequencial_nota_entrada IS NULL) OR COALESCE(x.valor, 0) > x.pago_vencimentos + x.ressarcido)
   AND x.valor_aberto > 0
 ORDER BY x.data_vencimento, x.sequencial_titulo_pagar
