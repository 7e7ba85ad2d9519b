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
-- and PAGAMENTO_FATURA row's gross amount over its rate (null or 0 read as 1), whatever its date.
-- A reversal has moved its row out of PAGAMENTO_TITULO, so it counts no more.
CREATE OR REPLACE VIEW korvo_fin.v_liquidado_titulo_pagar AS
SELECT u.sequencial_titulo_pagar, sum(u.valor) AS valor
  FROM (SELECT p.sequencial_titulo_pagar, p.valor_bruto / COALESCE(NULLIF(p.valor_cotacao, 0), 1) AS valor
          FROM korvo_fin.pagamento_titulo p
        UNION ALL
        SELECT f.sequencial_titulo_pagar, f.valor_bruto / COALESCE(NULLIF(f.valor_cotacao, 0), 1)
          FROM korvo_fin.pagamento_fatura f) u
 GROUP BY u.sequencial_titulo_pagar;

-- TITULO_PAGAR.TOTAL_LIQUIDADO is that view's value kept on the title's row: every change of a
-- payment row moves its amount, in the same transaction, so a posting reads its own rows. Additions
-- of numerics are exact, so the kept total never drifts from the view.
CREATE OR REPLACE FUNCTION korvo_fin.total_liquidado_linha() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    UPDATE korvo_fin.titulo_pagar
       SET total_liquidado = COALESCE(total_liquidado, 0) - OLD.valor_bruto / COALESCE(NULLIF(OLD.valor_cotacao, 0), 1)
     WHERE sequencial_titulo_pagar = OLD.sequencial_titulo_pagar;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    UPDATE korvo_fin.titulo_pagar
       SET total_liquidado = COALESCE(total_liquidado, 0) + NEW.valor_bruto / COALESCE(NULLIF(NEW.valor_cotacao, 0), 1)
     WHERE sequencial_titulo_pagar = NEW.sequencial_titulo_pagar;
  END IF;
  RETURN NULL;
END $$;

-- A truncated payment table takes its amounts away from every title that had any.
CREATE OR REPLACE FUNCTION korvo_fin.total_liquidado_recalcula() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE korvo_fin.titulo_pagar t
     SET total_liquidado = COALESCE((SELECT l.valor FROM korvo_fin.v_liquidado_titulo_pagar l
                                      WHERE l.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0)
   WHERE t.total_liquidado <> 0;
  RETURN NULL;
END $$;

-- A new title has settled nothing; a statement that changes a title cannot change its total, only
-- the payment rows' triggers can.
CREATE OR REPLACE FUNCTION korvo_fin.total_liquidado_protege() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.total_liquidado := 0;
  ELSIF pg_trigger_depth() <= 1 THEN
    NEW.total_liquidado := OLD.total_liquidado;
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER total_liquidado_protege BEFORE INSERT OR UPDATE OF total_liquidado ON korvo_fin.titulo_pagar
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.total_liquidado_protege();
CREATE TRIGGER total_liquidado AFTER INSERT OR UPDATE OF sequencial_titulo_pagar, valor_bruto, valor_cotacao OR DELETE
  ON korvo_fin.pagamento_titulo FOR EACH ROW EXECUTE FUNCTION korvo_fin.total_liquidado_linha();
CREATE TRIGGER total_liquidado AFTER INSERT OR UPDATE OF sequencial_titulo_pagar, valor_bruto, valor_cotacao OR DELETE
  ON korvo_fin.pagamento_fatura FOR EACH ROW EXECUTE FUNCTION korvo_fin.total_liquidado_linha();
CREATE TRIGGER total_liquidado_truncate AFTER TRUNCATE ON korvo_fin.pagamento_titulo
  FOR EACH STATEMENT EXECUTE FUNCTION korvo_fin.total_liquidado_recalcula();
CREATE TRIGGER total_liquidado_truncate AFTER TRUNCATE ON korvo_fin.pagamento_fatura
  FOR EACH STATEMENT EXECUTE FUNCTION korvo_fin.total_liquidado_recalcula();

-- The valuing functions have forms over the title's row (valor_liquidado_linha, valor_atualizado_linha,
-- valor_aberto_titulo), which a list passes from its own row: single expressions, inlined into the
-- list's plan, so that a list reads each title once. The forms by key read the row and apply them.

-- What was settled of a title, so that no list offers more than a posting accepts.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_liquidado_linha(t korvo_fin.titulo_pagar) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT trim_scale(COALESCE(t.total_liquidado, 0))
$$;

-- The same by key; 0 for an unknown key. The date and the third argument (an index or a 0/1 flag,
-- as the callers pass them) change nothing: the answer is always in the title's currency, which
-- every caller compares it with.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_liquidado(titulo numeric, data timestamp DEFAULT NULL,
                                                           terceiro numeric DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT pkg_titulo_pagar.valor_liquidado_linha(t) FROM korvo_fin.titulo_pagar t
                    WHERE t.sequencial_titulo_pagar = titulo), 0)
$$;

-- All that was settled of a title.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_pago(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT pkg_titulo_pagar.valor_liquidado_linha(t) FROM korvo_fin.titulo_pagar t
                    WHERE t.sequencial_titulo_pagar = titulo), 0)
$$;

-- The open value of a title from its row: 0 once settled (DATA_BAIXA set), else VALOR less what
-- was settled, never below 0. For lists that read the row already.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_aberto_titulo(valor numeric, total_liquidado numeric, data_baixa timestamp)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN data_baixa IS NOT NULL THEN 0
              ELSE trim_scale(GREATEST(COALESCE(valor, 0) - COALESCE(total_liquidado, 0), 0)) END
$$;

-- The open value of a title by its key, as valor_aberto_titulo gives it; 0 for an unknown key.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_aberto(titulo numeric, data timestamp DEFAULT current_date,
                                                        terceiro numeric DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT pkg_titulo_pagar.valor_aberto_titulo(t.valor, t.total_liquidado, t.data_baixa)
                     FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = titulo), 0)
$$;

-- The days a title due on VENC is late on HOJE: a due date on a Saturday or Sunday seen on the
-- following Monday is not late. Days since Monday 3 January 2000, modulo 7: 0 a Monday, 5 (or -2)
-- a Saturday, 6 (or -1) a Sunday.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.dias_atraso(venc date, hoje date) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT hoje - venc
         - CASE WHEN (hoje - DATE '2000-01-03') % 7 = 0
                THEN CASE WHEN (venc - DATE '2000-01-03') % 7 IN (5, -2) THEN 2
                          WHEN (venc - DATE '2000-01-03') % 7 IN (6, -1) THEN 1 ELSE 0 END
                ELSE 0 END
$$;

-- The discounts a title takes at HOJE: the one valid until DATA_DESCONTO (TIPO_DESCONTO "P": per
-- cent of VALOR) and the daily one for each day before the due date.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.desconto_data_linha(t korvo_fin.titulo_pagar, hoje date) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN CAST(t.data_desconto AS date) >= hoje AND t.desconto > 0
              THEN CASE WHEN t.tipo_desconto = 'P' THEN t.desconto / 100 * COALESCE(t.valor, 0) ELSE t.desconto END
              ELSE 0 END
$$;

CREATE OR REPLACE FUNCTION pkg_titulo_pagar.desconto_diario_linha(t korvo_fin.titulo_pagar, hoje date) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN CAST(t.data_vencimento_original AS date) - hoje > 0 AND t.desconto_diario > 0
              THEN t.desconto_diario * (CAST(t.data_vencimento_original AS date) - hoje)
              ELSE 0 END
$$;

-- The amount to pay at a date, less what was settled; 0 for a settled title. The amount: VALOR
-- less a positive abatement; the fine and the daily late interest once the original due date has
-- passed; a fixed interest; less the discounts (with an abatement only one of the two, the dated
-- one first); plus the boleto fee. The same rule as the title editor's.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_atualizado_linha(t korvo_fin.titulo_pagar, data timestamp)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0 ELSE trim_scale(
           COALESCE(t.taxa_boleto, 0) + COALESCE(t.valor, 0)
           - CASE WHEN t.abatimento > 0 THEN t.abatimento ELSE 0 END
           + CASE WHEN pkg_titulo_pagar.dias_atraso(CAST(t.data_vencimento_original AS date), CAST(data AS date)) > 0
                   AND t.multa > 0 THEN t.multa ELSE 0 END
           + CASE WHEN pkg_titulo_pagar.dias_atraso(CAST(t.data_vencimento_original AS date), CAST(data AS date)) > 0
                   AND t.mora_diaria > 0
                  THEN pkg_titulo_pagar.dias_atraso(CAST(t.data_vencimento_original AS date), CAST(data AS date))
                       * t.mora_diaria
                  ELSE 0 END
           + CASE WHEN t.valor_juros > 0 THEN t.valor_juros ELSE 0 END
           - CASE WHEN t.abatimento > 0 AND pkg_titulo_pagar.desconto_data_linha(t, CAST(data AS date)) > 0
                  THEN pkg_titulo_pagar.desconto_data_linha(t, CAST(data AS date))
                  WHEN t.abatimento > 0 THEN pkg_titulo_pagar.desconto_diario_linha(t, CAST(data AS date))
                  ELSE pkg_titulo_pagar.desconto_data_linha(t, CAST(data AS date))
                       + pkg_titulo_pagar.desconto_diario_linha(t, CAST(data AS date)) END
           - COALESCE(t.total_liquidado, 0)) END
$$;

-- The same by key; null for an unknown key.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_atualizado(titulo numeric, data timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT (SELECT pkg_titulo_pagar.valor_atualizado_linha(t, data) FROM korvo_fin.titulo_pagar t
           WHERE t.sequencial_titulo_pagar = titulo)
$$;
