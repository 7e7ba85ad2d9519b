-- Q_Pagamento_Titulo: the work rows of the payment transaction being prepared, one per title, with
-- what the settlement dialog, the line editor and the write-off report show of each. :CHAVES
-- narrows them to some titles (null: every title of the transaction).
WITH l AS (
SELECT /* PRG # 3739 */
       ttp.id_transacao_titulo_pagar, ttp.id_transacao_pagamento, ttp.sequencial_titulo_pagar, ttp.codigo_tipo_baixa,
       ttp.valor_bruto, ttp.valor_bruto2, ttp.acrescimo1, ttp.acrescimo2, ttp.desconto1, ttp.desconto2,
       ttp.valor_liquido, ttp.valor_liquido AS valor_liquido_old,
       ttp.conta_acrescimo1, ttp.conta_acrescimo2, ttp.conta_desconto1, ttp.conta_desconto2, ttp.data,
       ttp.moeda_pagamento, ttp.valor_cotacao, ttp.valor_aberto, ttp.numero_recibo, ttp.observacao,
       es.codigo_especie, t.numero_titulo, t.numero_titulo_banco, t.codigo_empresa, t.data_vencimento, t.codigo_indice,
       t.data_emissao, t.valor, t.valor_fechamento_cambio, t.data_fechamento_cambio, t.codigo_empresa_local,
       COALESCE(t.codigo_fornecedor, t.codigo_empenho) AS codigo, t.codigo_fornecedor,
       CAST(substr(COALESCE(f.razao_social, cl.razao_social, em.descricao, ''), 1, 40) AS varchar(40)) AS descricao_titulo,
       f.cgc AS cgc_fornecedor,
       c1.conta AS conta_ca1, c2.conta AS conta_ca2, d1.conta AS conta_cd1, d2.conta AS conta_cd2,
       c1.descricao AS descricao_conta_ca1, c2.descricao AS descricao_conta_ca2,
       d1.descricao AS descricao_conta_cd1, d2.descricao AS descricao_conta_cd2,
       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(current_date AS timestamp),
                                     CASE WHEN cfg.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END) AS f_valor_aberto,
       pkg_titulo_pagar.valor_liquidado(t.sequencial_titulo_pagar, CAST(current_date AS timestamp),
                                        CASE WHEN cfg.moeda_estrangeira1 IS NULL THEN 1 ELSE 0 END) AS f_valor_liquidado,
       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, CAST(current_date AS timestamp)) AS f_valor_atualizado,
       CASE WHEN t.codigo_indice = cfg.moeda_nacional OR t.codigo_indice = COALESCE(cfg.moeda_estrangeira1, 0)
              OR cfg.conta_moeda_internacional = 1 OR t.codigo_indice <> cfg.moeda_nacional
            THEN t.codigo_indice ELSE cfg.moeda_nacional END AS indice_vlr_aberto,
       COALESCE(ttp.acrescimo1, 0) + COALESCE(ttp.acrescimo2, 0) AS acrescimos,
       -- In country 5860 the line's discount is the IVA retained from its title.
       CASE WHEN cfg.codigo_pais_empresa = 5860
            THEN round(pkg_comprovante_retencao_iva.valor_retencao_titulo(t.sequencial_titulo_pagar, CAST(:DATA_BASE AS timestamp),
                                                                          ttp.id_transacao_pagamento, 1), 2)
            ELSE COALESCE(ttp.desconto1, 0) + COALESCE(ttp.desconto2, 0) END AS descontos,
       i.mascara, i.cifra,
       cfg.moeda_nacional, COALESCE(cfg.moeda_estrangeira1, 0) AS moeda_estrangeira1, cfg.moeda_estrangeira2,
       cfg.conta_moeda_internacional, inac.cifra AS cifra_nacional, iest.cifra AS cifra_estrang1,
       '(' || to_char(t.codigo_empresa_local, '09') || ') ' || COALESCE(el.razao_social, '') AS descricao_empresa_local,
       '(' || to_char(t.codigo_empresa, '09') || ') ' || COALESCE(e.razao_social, '') AS descricao_empresa,
       t.codigo_fornecedor || ' - ' || COALESCE(f.razao_social, '') AS descricao_fornecedor,
       t.codigo_indice || ' - ' || COALESCE(i.descricao, '') AS descricao_indice,
       ttp.codigo_tipo_baixa || ' - ' || COALESCE(tb.descricao, '') AS descricao_tipo_baixa,
       CAST(:USUARIO AS varchar) AS usuario,
       to_char(ttp.data, 'DD/MM/YYYY HH24:MI:SS') AS data_baixa,
       COALESCE(p.utiliza_compensacao_financeira, 0) AS utiliza_compensacao_financeira
  FROM korvo_fin.temp_transacao_titulo_pagar ttp
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = ttp.sequencial_titulo_pagar
  JOIN korvo_fin.especie_titulo es ON es.sequencial_especie_titulo = t.sequencial_especie_titulo
 CROSS JOIN korvo.config_korvo cfg
  LEFT JOIN korvo_fin.indice i ON i.codigo_indice = t.codigo_indice
  LEFT JOIN korvo_fin.indice inac ON inac.codigo_indice = cfg.moeda_nacional
  LEFT JOIN korvo_fin.indice iest ON iest.codigo_indice = cfg.moeda_estrangeira1
  LEFT JOIN korvo_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
  LEFT JOIN korvo_fis.empresa el ON el.codigo_empresa = t.codigo_empresa_local
  LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
  LEFT JOIN korvo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
  LEFT JOIN korvo_ger.empenho em ON em.codigo_empenho = t.codigo_empenho
  LEFT JOIN korvo_fin.parametros p ON p.codigo_empresa = t.codigo_empresa
  LEFT JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = ttp.codigo_tipo_baixa
  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = ttp.conta_acrescimo1
  LEFT JOIN korvo_fis.conta_contabil c2 ON c2.codigo_conta_contabil = ttp.conta_acrescimo2
  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = ttp.conta_desconto1
  LEFT JOIN korvo_fis.conta_contabil d2 ON d2.codigo_conta_contabil = ttp.conta_desconto2
 WHERE ttp.sequencial_titulo_pagar > 0
   AND ttp.id_transacao_pagamento = :ID_TRANSACAO_PAGAMENTO
   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario eu
                WHERE eu.id_especie_titulo = t.sequencial_especie_titulo AND eu.usuario = :USUARIO)
   AND (CAST(:CHAVES AS numeric[]) IS NULL OR ttp.sequencial_titulo_pagar = ANY (CAST(:CHAVES AS numeric[])))
)
SELECT l.*, (SELECT string_agg(DISTINCT x.cifra, ', ') FROM l x) AS cifras_selecionadas
  FROM l
 ORDER BY l.id_transacao_titulo_pagar
