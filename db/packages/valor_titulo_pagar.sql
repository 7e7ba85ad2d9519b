-- The valuing functions of payable titles, read per row by the title lists: each values a title in a
-- few index look-ups. None writes.

-- The value of an index at a date: its latest value on or before it; 1 for the national currency;
-- null when the index has no value by then.
CREATE OR REPLACE FUNCTION korvo_fin.valor_indice(indice numeric, data timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN indice = (SELECT max(c.moeda_nacional) FROM korvo.config_korvo c) THEN 1
              ELSE (SELECT v.valor FROM korvo_fin.indice_valor v
                     WHERE v.codigo_indice = indice AND v.data <= CAST(valor_indice.data AS date)
                     ORDER BY v.data DESC LIMIT 1) END
$$;

-- What the live payments of each title settled, in the title's currency: each PAGAMENTO_TITULO
-- and PAGAMENTO_FATURA row's gross amount over its rate, whatever its date. A reversal has moved
-- its row out of PAGAMENTO_TITULO, so it counts no more. The functions below read this view
-- instead of calling one another: a SQL function called from another SQL function is planned again
-- on every call.
CREATE OR REPLACE VIEW korvo_fin.v_liquidado_titulo_pagar AS
SELECT u.sequencial_titulo_pagar, sum(u.valor) AS valor
  FROM (SELECT p.sequencial_titulo_pagar, p.valor_bruto / COALESCE(NULLIF(p.valor_cotacao, 0), 1) AS valor
          FROM korvo_fin.pagamento_titulo p
        UNION ALL
        SELECT f.sequencial_titulo_pagar, f.valor_bruto / COALESCE(NULLIF(f.valor_cotacao, 0), 1)
          FROM korvo_fin.pagamento_fatura f) u
 GROUP BY u.sequencial_titulo_pagar;

-- What was settled of a title, so that no list offers more than a posting accepts. The date and the
-- third argument (an index or a 0/1 flag, as the callers pass them) change nothing: the answer is
-- always in the title's currency, which every caller compares it with.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_liquidado(titulo numeric, data timestamp DEFAULT NULL,
                                                           terceiro numeric DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT trim_scale(COALESCE((SELECT l.valor FROM korvo_fin.v_liquidado_titulo_pagar l
                               WHERE l.sequencial_titulo_pagar = titulo), 0))
$$;

-- All that was settled of a title.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_pago(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT trim_scale(COALESCE((SELECT l.valor FROM korvo_fin.v_liquidado_titulo_pagar l
                               WHERE l.sequencial_titulo_pagar = titulo), 0))
$$;

-- The open value: 0 for a settled title (DATA_BAIXA set) or an unknown key, else VALOR less what
-- was settled, never below 0.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_aberto(titulo numeric, data timestamp DEFAULT current_date,
                                                        terceiro numeric DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
                               ELSE trim_scale(GREATEST(COALESCE(t.valor, 0) - COALESCE(l.valor, 0), 0)) END
                     FROM korvo_fin.titulo_pagar t
                     LEFT JOIN korvo_fin.v_liquidado_titulo_pagar l ON l.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                    WHERE t.sequencial_titulo_pagar = titulo), 0)
$$;

-- The amount to pay at a date, less what was settled; 0 for a settled title. The amount: VALOR
-- less a positive abatement; the fine and the daily late interest once the original due date has
-- passed (a due date on a Saturday or Sunday seen on the following Monday is not late); a fixed
-- interest; less the discount valid until DATA_DESCONTO (TIPO_DESCONTO "P": per cent of VALOR)
-- and the daily discount for each day before the due date (with an abatement only one of the two,
-- the dated one first); plus the boleto fee. PL/pgSQL keeps its plan for the session: as a SQL
-- function this query was planned again on every call in a fresh backend, parallel workers included.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_atualizado(titulo numeric, data timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
  RETURN (SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
              ELSE trim_scale(COALESCE(t.taxa_boleto, 0)
                   + CASE WHEN t.abatimento > 0
                          THEN g.bruto - CASE WHEN d.desconto > 0 THEN d.desconto ELSE d.diario END
                          ELSE g.bruto - d.desconto - d.diario END
                   - COALESCE(l.valor, 0)) END
    FROM korvo_fin.titulo_pagar t
    LEFT JOIN korvo_fin.v_liquidado_titulo_pagar l ON l.sequencial_titulo_pagar = t.sequencial_titulo_pagar
   CROSS JOIN LATERAL (SELECT CAST(valor_atualizado.data AS date) AS hoje, CAST(t.data_vencimento_original AS date) AS venc) h
   -- Days since a Monday, 3 January 2000: 0 is a Monday, 5 a Saturday, 6 a Sunday.
   CROSS JOIN LATERAL (SELECT h.hoje - CASE WHEN (h.hoje - DATE '2000-01-03') % 7 = 0
                                            THEN h.venc + CASE (h.venc - DATE '2000-01-03') % 7 WHEN 5 THEN 2 WHEN 6 THEN 1 WHEN -2 THEN 2 WHEN -1 THEN 1 ELSE 0 END
                                            ELSE h.venc END AS atraso) a
   CROSS JOIN LATERAL (SELECT COALESCE(t.valor, 0) - CASE WHEN t.abatimento > 0 THEN t.abatimento ELSE 0 END
                              + CASE WHEN a.atraso > 0 AND t.multa > 0 THEN t.multa ELSE 0 END
                              + CASE WHEN a.atraso > 0 AND t.mora_diaria > 0 THEN a.atraso * t.mora_diaria ELSE 0 END
                              + CASE WHEN t.valor_juros > 0 THEN t.valor_juros ELSE 0 END AS bruto) g
   CROSS JOIN LATERAL (SELECT CASE WHEN CAST(t.data_desconto AS date) >= h.hoje AND t.desconto > 0
                                   THEN CASE WHEN t.tipo_desconto = 'P' THEN t.desconto / 100 * COALESCE(t.valor, 0) ELSE t.desconto END
                                   ELSE 0 END AS desconto,
                              CASE WHEN h.venc - h.hoje > 0 AND t.desconto_diario > 0
                                   THEN t.desconto_diario * (h.venc - h.hoje) ELSE 0 END AS diario) d
   WHERE t.sequencial_titulo_pagar = titulo);
END $$;
