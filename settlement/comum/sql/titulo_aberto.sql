-- Q_Titulo_Aberto: the open payable titles that may be settled now. :DATA_SERVIDOR is the server's
-- date (the late days count up to it), :DATA_BASE the base date of the payment. What the grid shows,
-- the totals under it sum and the row actions read is always selected; the rest of a title's row,
-- which the settlement reads for the titles it prepares, lies in the REGISTRO fragments: off, the list
-- carries none of those columns and runs none of their joins. The fragments FORNECEDOR, VENCIMENTO,
-- CHAVE, RETENCAO and GRUPOEMPENHO are switched by the search criterion; UM_TITULO, off here, is the
-- line editor's one title; RELIDOS, off here, the titles a settlement prepared, read again by key.
WITH w AS (
SELECT v.sequencial_titulo_pagar, v.numero_titulo, v.descricao, v.data_vencimento, v.valor, v.codigo_empresa,
       v.codigo_indice, v.cifra, v.codigo_especie, v.dias_atraso, v.descricao_banco,
       v.moeda_nacional, v.moeda_estrangeira1, v.cifra_nacional, v.cifra_estrang1,
       CASE WHEN v.codigo_indice = v.moeda_nacional OR v.codigo_indice = COALESCE(v.moeda_estrangeira1, 0) THEN NULL
            ELSE v.cifra_nacional || ' ' || replace(to_char(v.valor_indice, 'FM9990.000'), '.', ',') END AS cotacao_dia,
       CASE WHEN v.tipo_valor_aberto = 1 THEN v.valor_aberto_1 ELSE v.valor_aberto_2 * v.valor_indice END AS valor_aberto,
       CASE v.origem WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN 'Contratos' WHEN 'A' THEN 'Adiantamento'
                     WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN 'Previsões' WHEN 'C' THEN 'Acadêmico'
                     WHEN 'O' THEN 'Conversões' WHEN 'L' THEN 'Folha Pagamento' END AS descricao_origem,
       0 AS selecionado
       /*REGISTRO(I)*/,
       v.tipo_valor_aberto, v.codigo_fornecedor, v.cgc_fornecedor, v.codigo_empenho, v.data_baixa, v.valor_pago,
       v.codigo_tipo_baixa, v.codigo_banco, v.multa,
       v.mora_diaria * v.valor_indice AS mora_diaria,
       v.valor_indice, v.data_fechamento_cambio, v.valor_fechamento_cambio, v.desconto, v.tipo_desconto, v.origem,
       v.data_aprovacao_pagto, v.codigo_empresa_local,
       COALESCE(v.abatimento, 0) AS abatimento, v.data_desconto,
       COALESCE(v.desconto_diario, 0) AS desconto_diario, v.data_vencimento_original, v.despesas,
       COALESCE(v.valor_juros, 0) AS valor_juros, v.mascara, v.valor_aberto_1, v.valor_aberto_2,
       v.codigo_multa_empresa, v.codigo_mora_diaria_empresa, v.codigo_despesa_empresa, v.codigo_desconto_empresa,
       v.codigo_abatimento_empresa, v.moeda_estrangeira2, v.conta_moeda_internacional, v.indice_vlr_aberto, v.taxa_boleto,
       v.pagamento_antecipado_liberado, v.numero_ordem_venda, v.numero_referencia_frigorifico,
       v.numero_referencia_cliente,
       v.dias_atraso * v.mora_diaria * v.valor_indice AS valor_mora,
       CAST(:FORNECEDOR AS numeric) AS p_fornecedor, CAST(:VENCIMENTO AS varchar) AS p_vencimento,
       CAST(:CHAVE AS varchar) AS p_chave, CAST(:INICIAL AS timestamp) AS p_inicial, CAST(:FINAL AS timestamp) AS p_final,
       CAST(:codigoRetencao AS varchar) AS p_retencao, CAST(:CODIGO_GRUPO_EMPENHO AS numeric) AS codigo_grupo_empenho
       /*REGISTRO(F)*/
  FROM (
    SELECT /* PRG # 3739 */
           CASE WHEN COALESCE(ep.sem_retorno, false) THEN 2 ELSE 1 END AS tipo_valor_aberto,
           t.sequencial_titulo_pagar, t.numero_titulo,
           CAST(substr(COALESCE(f.razao_social, cl.razao_social, em.descricao, ''), 1, 40) AS varchar(40)) AS descricao,
           t.data_vencimento, t.valor, t.codigo_empresa,
           CASE WHEN t.codigo_indice = cfg.moeda_nacional OR t.codigo_indice = COALESCE(cfg.moeda_estrangeira1, 0) THEN 1
                ELSE korvo_fin.valor_indice(t.codigo_indice, :DATA_BASE) END AS valor_indice,
           t.origem, t.data_aprovacao_pagto, t.codigo_indice, i.cifra, es.codigo_especie,
           CASE WHEN t.data_vencimento_original IS NULL THEN 0
                ELSE CAST(:DATA_SERVIDOR AS date)
                     - (CAST(t.data_vencimento_original AS date)
                        + CASE WHEN EXTRACT(ISODOW FROM CAST(:DATA_SERVIDOR AS date)) = 1
                               THEN CASE EXTRACT(ISODOW FROM t.data_vencimento_original) WHEN 6 THEN 2 WHEN 7 THEN 1 ELSE 0 END
                               ELSE 0 END) END AS dias_atraso,
           b.nome AS descricao_banco,
           pkg_titulo_pagar.valor_aberto_titulo(t.valor, t.total_liquidado, t.data_baixa) AS valor_aberto_1,
           0 AS valor_aberto_2,
           cfg.moeda_nacional, cfg.moeda_estrangeira1, inac.cifra AS cifra_nacional, iest.cifra AS cifra_estrang1,
           COALESCE(cfg.obrigatorio_aceite_pagamento, 0) AS obrigatorio_aceite_pagamento
           /*REGISTRO(I)*/,
           t.codigo_fornecedor, f.cgc AS cgc_fornecedor, t.codigo_empenho, t.data_baixa, t.valor_pago, t.codigo_tipo_baixa,
           t.codigo_banco, t.multa, t.mora_diaria, t.data_fechamento_cambio, t.valor_fechamento_cambio, t.desconto,
           t.tipo_desconto, t.codigo_empresa_local, t.abatimento, t.data_desconto, t.desconto_diario,
           t.data_vencimento_original, t.despesas, t.valor_juros, i.mascara,
           e.codigo_multa AS codigo_multa_empresa, e.codigo_mora_diaria AS codigo_mora_diaria_empresa,
           e.codigo_despesa AS codigo_despesa_empresa, e.codigo_desconto AS codigo_desconto_empresa,
           e.codigo_abatimento AS codigo_abatimento_empresa,
           cfg.moeda_estrangeira2, cfg.conta_moeda_internacional,
           CASE WHEN t.codigo_indice = cfg.moeda_nacional OR t.codigo_indice = COALESCE(cfg.moeda_estrangeira1, 0)
                  OR cfg.conta_moeda_internacional = 1 OR t.codigo_indice <> cfg.moeda_nacional
                THEN t.codigo_indice ELSE cfg.moeda_nacional END AS indice_vlr_aberto,
           t.taxa_boleto, COALESCE(t.pagamento_antecipado_liberado, 0) AS pagamento_antecipado_liberado,
           ov.numero_ordem_venda, ov.numero_referencia_frigorifico, ov.numero_referencia_cliente
           /*REGISTRO(F)*/
      FROM korvo_fin.titulo_pagar t
     CROSS JOIN korvo.config_korvo cfg
      LEFT JOIN korvo_fin.banco b ON b.codigo_banco = t.codigo_banco
      JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
      JOIN korvo_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
      LEFT JOIN korvo_fin.indice i ON i.codigo_indice = t.codigo_indice
      LEFT JOIN korvo_fin.indice inac ON inac.codigo_indice = cfg.moeda_nacional
      LEFT JOIN korvo_fin.indice iest ON iest.codigo_indice = cfg.moeda_estrangeira1
      LEFT JOIN korvo_fin.parametros p ON p.codigo_empresa = t.codigo_empresa_local
      -- Per title, from its electronic-payment items: one without an answer, one still in a remittance
      -- (not rejected), the rejection of its latest payment.
      LEFT JOIN (SELECT x.sequencial_titulo_pagar,
                        bool_or(x.retorno IS NULL) AS sem_retorno,
                        bool_or(x.tipo = 'E' AND (x.retorno IS NULL OR x.retorno <> 'R')) AS em_remessa,
                        bool_or(x.tipo = 'E' AND x.retorno = 'R' AND x.sequencial_pagamento = x.ultimo) AS rejeitado_ultimo
                   FROM (SELECT i.sequencial_titulo_pagar, i.retorno, i.sequencial_pagamento, pe.tipo,
                                max(i.sequencial_pagamento) OVER (PARTITION BY i.sequencial_titulo_pagar) AS ultimo
                           FROM korvo_fin.item_pagamento_eletronico i
                           LEFT JOIN korvo_fin.pagamento_eletronico pe ON pe.sequencial_pagamento = i.sequencial_pagamento) x
                  GROUP BY x.sequencial_titulo_pagar) ep ON ep.sequencial_titulo_pagar = t.sequencial_titulo_pagar
      LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
      LEFT JOIN korvo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
      LEFT JOIN korvo_ger.empenho em ON em.codigo_empenho = t.codigo_empenho
      /*REGISTRO(I)*/
      LEFT JOIN (
        SELECT x.sequencial_titulo_pagar,
               CAST(string_agg(DISTINCT CAST(x.id_ordem_venda AS varchar), ',') AS varchar(100)) AS numero_ordem_venda,
               CAST(string_agg(DISTINCT x.numero_referencia_frigorifico, ',') AS varchar(100)) AS numero_referencia_frigorifico,
               CAST(string_agg(DISTINCT x.numero_referencia_cliente, ',') AS varchar(100)) AS numero_referencia_cliente
          FROM (SELECT tp.sequencial_titulo_pagar, o.id_ordem_venda, o.numero_referencia_frigorifico, o.numero_referencia_cliente
                  FROM korvo_fin.titulo_pagar tp
                  JOIN korvo_mat.nota_entrada_invoice ni ON ni.sequencial_nota_entrada = tp.sequencial_nota_entrada
                  JOIN korvo_ven.invoice inv ON inv.id_invoice = ni.id_invoice
                  JOIN korvo_ven.ordem_venda o ON o.id_ordem_venda = inv.id_ordem_venda
                 WHERE NOT EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota vn WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar)
                UNION ALL
                SELECT vn.sequencial_titulo_pagar, o.id_ordem_venda, o.numero_referencia_frigorifico, o.numero_referencia_cliente
                  FROM korvo_mat.vencimentos_nota vn
                  JOIN korvo_mat.nota_entrada_invoice ni ON ni.sequencial_nota_entrada = vn.sequencial_nota_entrada
                  JOIN korvo_ven.invoice inv ON inv.id_invoice = ni.id_invoice
                  JOIN korvo_ven.ordem_venda o ON o.id_ordem_venda = inv.id_ordem_venda) x
         GROUP BY x.sequencial_titulo_pagar) ov ON ov.sequencial_titulo_pagar = t.sequencial_titulo_pagar
      /*REGISTRO(F)*/
     WHERE t.data_baixa IS NULL
       AND t.situacao_aprovacao = 'A'
       AND t.codigo_empresa IN (SELECT perm.codigo_empresa FROM korvo.empresas_permitidas perm)
       AND (CAST(:EMPRESA AS numeric) = 0 OR t.codigo_empresa = :EMPRESA)
       AND (COALESCE(CAST(:UTILIZA_EMPRESA_LOCAL_CC AS numeric), 0) <> 0 OR t.codigo_empresa_local = :LOCAL)
       AND (COALESCE(p.utiliza_liberacao_pagamento, 0) = 0
            OR (p.utiliza_liberacao_pagamento = 1
                AND EXISTS (SELECT 1 FROM korvo_fin.item_pagamento_eletronico li
                              JOIN korvo_fin.pagamento_eletronico lp ON lp.sequencial_pagamento = li.sequencial_pagamento
                             WHERE li.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                               AND lp.tipo = 'C' AND lp.situacao = 'A'
                               AND CAST(lp.data_pagamento AS date) = CAST(:DATA_BASE AS date)
                               AND (CAST(:SEQUENCIAL_PAGAMENTO AS numeric) = 0 OR lp.sequencial_pagamento = :SEQUENCIAL_PAGAMENTO))))
       AND (NOT COALESCE(ep.em_remessa, false) OR COALESCE(ep.rejeitado_ultimo, false)
                  OR (t.valor_carteira > 0 AND COALESCE(ep.em_remessa, false)))
         AND (CAST(:CODIGO_INDICE AS numeric) = 0 OR t.codigo_indice = :CODIGO_INDICE)
       AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario eu
                    WHERE eu.id_especie_titulo = t.sequencial_especie_titulo AND eu.usuario = :USUARIO)
       /*FORNECEDOR(I)*/ AND t.codigo_fornecedor = :FORNECEDOR /*FORNECEDOR(F)*/
       /*VENCIMENTO(I)*/ AND t.data_vencimento BETWEEN :INICIAL AND :FINAL /*VENCIMENTO(F)*/
       /*CHAVE(I)*/ AND t.sequencial_titulo_pagar IN (SELECT c.numero FROM korvo.clausula_in c WHERE c.chave = 1) /*CHAVE(F)*/
       /*NÃO EXCLUA ESSES HINTS*/
       /*RETENCAO(I)*/ AND EXISTS (SELECT 1 FROM korvo_mat.tributacao_entrada te
                                     JOIN korvo_fis.tipo_retencao_irrf tr ON tr.id_tipo_retencao_irrf = te.id_tipo_retencao_irrf
                                    WHERE te.sequencial_tributacao_entrada = t.sequencial_tributacao_entrada
                                      AND tr.codigo_retencao = COALESCE(CAST(:codigoRetencao AS varchar), '0')
                                      AND (EXISTS (SELECT 1 FROM korvo_mat.vencimentos_nota rv
                                                    WHERE rv.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                                      AND rv.sequencial_nota_entrada = te.sequencial_nota_entrada)
                                           OR te.sequencial_nota_entrada = t.sequencial_nota_entrada)) /*RETENCAO(F)*/
       /*GRUPOEMPENHO(I)*/ AND EXISTS (SELECT 1 FROM korvo_fin.custo_titulo_pagar ct
                                         JOIN korvo_ger.empenho ge ON ge.codigo_empenho = ct.codigo_empenho
                                        WHERE ct.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                          AND ge.codigo_grupo_empenho = COALESCE(CAST(:CODIGO_GRUPO_EMPENHO AS numeric), 0)) /*GRUPOEMPENHO(F)*/
       /*RELIDOS(R) AND t.sequencial_titulo_pagar = ANY(CAST(::RELIDOS AS numeric[])) RELIDOS(R)*/
       /*UM_TITULO(R) AND t.sequencial_titulo_pagar = ::SEQUENCIAL_TITULO_PAGAR UM_TITULO(R)*/
  ) v
 WHERE v.obrigatorio_aceite_pagamento = 0
    OR (v.obrigatorio_aceite_pagamento = 1 AND (v.origem IN ('T', 'A', 'D', 'C', 'P') OR v.data_aprovacao_pagto IS NOT NULL))
)
-- The totals under the grid, summed by the window over the rows it received (no second pass over
-- the list on the server); typed as money, so that the labels bound to them show "1.234,56" from
-- their first paint.
SELECT w.*, CAST(0 AS numeric(18, 2)) AS valor_total_aberto_nac, CAST(0 AS numeric(18, 2)) AS valor_total_aberto_est1,
       CAST(0 AS bigint) AS indices_selecionados
  FROM w
 ORDER BY w.data_vencimento, w.sequencial_titulo_pagar
