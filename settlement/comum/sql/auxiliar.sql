-- Q_Auxiliar: the titles the next load of the open-title list shows, with the currency each is paid
-- in, as the list's conditions give them without its currency filter and species rule; the same
-- fragments as the list. The window records them in KORVO_FIN.TEMP_MOEDA_LIQUIDACAO in one statement.
SELECT /* PRG # 3739 */ t.sequencial_titulo_pagar, t.codigo_indice
  FROM korvo_fin.titulo_pagar t
 CROSS JOIN korvo.config_korvo cfg
  JOIN korvo_fin.parametros p ON p.codigo_empresa = t.codigo_empresa_local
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
   AND (COALESCE(cfg.obrigatorio_aceite_pagamento, 0) = 0
        OR (cfg.obrigatorio_aceite_pagamento = 1 AND (t.origem IN ('T', 'A', 'D', 'C', 'P') OR t.data_aprovacao_pagto IS NOT NULL)))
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
