-- Q_Cheque: the payments of a period: bank movements with their title payments, payment rows
-- without a movement, compensations with received cheques (one row per date and payee of a
-- transaction, each showing the transaction's total) and financial offsets (one row per transaction
-- and payee, each title's lines summed first). Only settlement types the user may use, titles of the
-- company filter and of the local company. The totals count a transaction once. The fragment CHAVE
-- adds the title key, one row per title.
WITH v AS (
SELECT DISTINCT m.sequencial_movimento_bancario, m.sequencial_conta_corrente, m.data,
       m.codigo_especie_movimento AS codigo_especie, p.codigo_tipo_baixa, tb.descricao AS descricao_baixa, tb.tipo,
       m.documento, m.nominal, m.situacao, m.valor,
       /*CHAVE(I)*/ p.sequencial_titulo_pagar AS chave, /*CHAVE(F)*/
       CAST(0 AS numeric) AS sequencial_titulo_pagar, CAST(0 AS numeric) AS id_pagamento_fatura,
       CAST(cc.numero_conta AS varchar) AS conta_corrente, hb.descricao AS historico_bancario, ic.cifra,
       CAST(NULL AS varchar) AS origem_lancamento
  FROM korvo_fin.movimento_bancario m
  JOIN korvo_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
  JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = p.codigo_tipo_baixa
  CROSS JOIN korvo.config_korvo cfg
  LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente
  LEFT JOIN korvo_fin.indice ic ON ic.codigo_indice = COALESCE(cc.codigo_indice, cfg.moeda_nacional)
  LEFT JOIN korvo_fin.historico_bancario hb ON hb.codigo_historico_bancario = m.codigo_historico
 WHERE tb.tipo <> 'CD' AND tb.pagar = 1 AND pkg_tipo_baixa.permissao_usuario(CAST(tb.codigo_tipo_baixa AS text)) = 1
   AND m.documento IS NOT NULL
   AND CAST(m.data AS date) BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND (CAST(:empresa AS numeric) = 0 OR t.codigo_empresa = :empresa)
   AND (COALESCE(CAST(:utiliza_empresa_local_cc AS numeric), 0) <> 0 OR t.codigo_empresa_local = :local)
UNION ALL
SELECT 0, 0, f.data, 'TIT', f.codigo_tipo_baixa, tb.descricao, tb.tipo,
       CAST(substr(t.numero_titulo, 1, 10) AS varchar), CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar),
       CAST(NULL AS varchar), f.valor_liquido,
       /*CHAVE(I)*/ t.sequencial_titulo_pagar, /*CHAVE(F)*/
       t.sequencial_titulo_pagar, f.id_pagamento_fatura, CAST(NULL AS varchar), CAST(NULL AS varchar),
       CASE WHEN t.codigo_indice = cfg.moeda_estrangeira1 THEN iest.cifra ELSE inac.cifra END, f.origem_lancamento
  FROM korvo_fin.pagamento_fatura f
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
  JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = f.codigo_tipo_baixa
  CROSS JOIN korvo.config_korvo cfg
  LEFT JOIN korvo_fin.indice inac ON inac.codigo_indice = cfg.moeda_nacional
  LEFT JOIN korvo_fin.indice iest ON iest.codigo_indice = cfg.moeda_estrangeira1
 WHERE tb.tipo NOT IN ('CD', 'T') AND tb.pagar = 1 AND pkg_tipo_baixa.permissao_usuario(CAST(tb.codigo_tipo_baixa AS text)) = 1
   AND COALESCE(f.origem_lancamento, 'X') <> 'LTR'
   AND CAST(f.data AS date) BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND (CAST(:empresa AS numeric) = 0 OR t.codigo_empresa = :empresa)
   AND (COALESCE(CAST(:utiliza_empresa_local_cc AS numeric), 0) <> 0 OR t.codigo_empresa_local = :local)
UNION ALL
SELECT DISTINCT 0, 0, f.data, 'TIT', f.codigo_tipo_baixa, tb.descricao, tb.tipo,
       CAST(substr(CAST(e.id_transacao_pagamento AS varchar), 1, 10) AS varchar),
       CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar), CAST(NULL AS varchar),
       (SELECT sum(f2.valor_liquido) FROM korvo_fin.transacao_pagar_efetuada e2
          JOIN korvo_fin.pagamento_fatura f2 ON f2.id_pagamento_fatura = e2.id_pagamento_fatura
         WHERE e2.id_transacao_pagamento = e.id_transacao_pagamento),
       /*CHAVE(I)*/ t.sequencial_titulo_pagar, /*CHAVE(F)*/
       0, e.id_transacao_pagamento, CAST(NULL AS varchar), CAST(NULL AS varchar),
       CASE WHEN t.codigo_indice = cfg.moeda_estrangeira1 THEN iest.cifra ELSE inac.cifra END, f.origem_lancamento
  FROM korvo_fin.pagamento_fatura f
  JOIN korvo_fin.transacao_pagar_efetuada e ON e.id_pagamento_fatura = f.id_pagamento_fatura
  JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
  JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = f.codigo_tipo_baixa
  CROSS JOIN korvo.config_korvo cfg
  LEFT JOIN korvo_fin.indice inac ON inac.codigo_indice = cfg.moeda_nacional
  LEFT JOIN korvo_fin.indice iest ON iest.codigo_indice = cfg.moeda_estrangeira1
 WHERE tb.tipo = 'T' AND tb.pagar = 1 AND pkg_tipo_baixa.permissao_usuario(CAST(tb.codigo_tipo_baixa AS text)) = 1
   AND COALESCE(f.origem_lancamento, 'X') <> 'LTR'
   AND CAST(f.data AS date) BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND (CAST(:empresa AS numeric) = 0 OR t.codigo_empresa = :empresa)
   AND (COALESCE(CAST(:utiliza_empresa_local_cc AS numeric), 0) <> 0 OR t.codigo_empresa_local = :local)
UNION ALL
SELECT 0, 0, c.data, 'TIT', c.codigo_tipo_baixa, c.descricao_baixa, c.tipo,
       CAST(substr(CAST(c.id_transacao_pagamento AS varchar), 1, 10) AS varchar), c.descricao, CAST(NULL AS varchar),
       sum(c.valor),
       /*CHAVE(I)*/ 0, /*CHAVE(F)*/
       0, c.id_transacao_pagamento, CAST(NULL AS varchar), CAST(NULL AS varchar), c.cifra, c.origem_lancamento
  FROM (SELECT e.id_transacao_pagamento, t.sequencial_titulo_pagar, f.data, f.codigo_tipo_baixa, tb.descricao AS descricao_baixa,
               tb.tipo, CAST(substr(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), 1, 40) AS varchar) AS descricao,
               CASE WHEN t.codigo_indice = cfg.moeda_estrangeira1 THEN iest.cifra ELSE inac.cifra END AS cifra,
               f.origem_lancamento, sum(f.valor_liquido) AS valor
          FROM korvo_fin.pagamento_fatura f
          JOIN korvo_fin.transacao_pagar_efetuada e ON e.id_pagamento_fatura = f.id_pagamento_fatura
          JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
          JOIN korvo_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = f.codigo_tipo_baixa
          CROSS JOIN korvo.config_korvo cfg
          LEFT JOIN korvo_fin.indice inac ON inac.codigo_indice = cfg.moeda_nacional
          LEFT JOIN korvo_fin.indice iest ON iest.codigo_indice = cfg.moeda_estrangeira1
         WHERE tb.tipo = 'CD' AND tb.pagar = 1 AND pkg_tipo_baixa.permissao_usuario(CAST(tb.codigo_tipo_baixa AS text)) = 1
           AND COALESCE(f.origem_lancamento, 'X') <> 'LTR'
           AND CAST(f.data AS date) BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
           AND (CAST(:empresa AS numeric) = 0 OR t.codigo_empresa = :empresa)
           AND (COALESCE(CAST(:utiliza_empresa_local_cc AS numeric), 0) <> 0 OR t.codigo_empresa_local = :local)
         GROUP BY e.id_transacao_pagamento, t.sequencial_titulo_pagar, f.data, f.codigo_tipo_baixa, tb.descricao, tb.tipo,
                  t.codigo_indice, cfg.moeda_estrangeira1, iest.cifra, inac.cifra, f.origem_lancamento) c
 GROUP BY c.id_transacao_pagamento, c.data, c.codigo_tipo_baixa, c.descricao_baixa, c.tipo, c.descricao, c.cifra, c.origem_lancamento
),
n AS (
SELECT v.*,
       CASE WHEN v.tipo = 'T' AND v.sequencial_movimento_bancario = 0
            THEN row_number() OVER (PARTITION BY v.tipo, v.sequencial_movimento_bancario, v.id_pagamento_fatura ORDER BY v.data)
            ELSE 1 END AS ordem_transacao
  FROM v
)
SELECT /* PRG # 3739 */ n.*,
       -- Typed as money: a label bound to it shows "1.234,56" from its first paint.
       CAST(sum(CASE WHEN n.ordem_transacao = 1 THEN n.valor ELSE 0 END) OVER () AS numeric(18, 2)) AS valor_total,
       count(*) FILTER (WHERE n.ordem_transacao = 1) OVER () AS quantidade_total
  FROM n
 ORDER BY n.data, n.sequencial_movimento_bancario, n.id_pagamento_fatura
