-- Amounts a ledger can hold. Every amount that reaches a settlement (a line's gross, surcharges,
-- discounts, net, open value and rate, an own cheque, an advance, a cheque liquidation, a
-- reversal) is a number, not negative where it cannot be, and no wider than the column that keeps
-- it; otherwise it is refused with one text that names the field and what it belongs to. The work
-- tables check their rows as they are written (the triggers below), the postings check again what
-- they are about to post, and the schema's checks (db/schema/valores_finitos.sql) keep a NaN
-- or an infinity out of every numeric column whoever writes it.

-- An amount as the messages show it, to casas places, thousands by "." and decimals by ",": "9.999,99".
CREATE OR REPLACE FUNCTION korvo_fin.formata_limite(v numeric, casas integer DEFAULT 2) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN v < 0 THEN '-' ELSE '' END
         || regexp_replace(split_part(round(abs(v), casas)::text, '.', 1), '(\d)(?=(\d{3})+$)', '\1.', 'g')
         || CASE WHEN casas > 0 THEN ',' || split_part(round(abs(v), casas)::text, '.', 2) ELSE '' END
$$;

-- Refuses p_valor, naming p_campo and p_de ("Acréscimo 1", "do título NF-12"), when it is no
-- number (NaN, ±Infinity), negative without p_negativo, or, rounded to p_casas places, of more
-- than p_inteiros digits before the point. Null passes: the callers decide about a missing amount.
-- An amount of cents is shown in reais; a rate (more places) as a plain number.
CREATE OR REPLACE FUNCTION korvo_fin.verifica_valor(p_valor numeric, p_campo text, p_de text,
                                                    p_negativo boolean DEFAULT false,
                                                    p_inteiros integer DEFAULT 13, p_casas integer DEFAULT 2) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  limite numeric := power(10::numeric, p_inteiros) - power(10::numeric, -p_casas);
  moeda text := CASE WHEN p_casas = 2 THEN 'R$ ' ELSE '' END;
BEGIN
  IF p_valor IS NULL THEN
    RETURN;
  END IF;
  -- NaN equals NaN for the server's numeric type, so the comparisons find it.
  IF p_valor IN ('NaN', 'Infinity', '-Infinity') THEN
    RAISE EXCEPTION '% %: o valor informado não é um número!', p_campo, p_de;
  END IF;
  IF p_valor < 0 AND NOT p_negativo THEN
    RAISE EXCEPTION '% %: o valor não pode ser negativo (%)!', p_campo, p_de, moeda || korvo_fin.formata_limite(p_valor, p_casas);
  END IF;
  IF abs(round(p_valor, p_casas)) > limite THEN
    RAISE EXCEPTION '% %: o valor passa do maior aceito (%)!', p_campo, p_de, moeda || korvo_fin.formata_limite(limite, p_casas);
  END IF;
END $$;

-- The amounts of a settlement line or work row of title p_titulo: the gross (that it is above 0 is
-- the posting's check), the surcharges and discounts, never negative, the net they make, the open
-- value and the rate (numeric(18,8), never negative), each as wide as the payment row's column.
CREATE OR REPLACE FUNCTION korvo_fin.verifica_valores_linha(p_titulo numeric, p_valor_bruto numeric, p_valor_bruto2 numeric,
                                                            p_acrescimo1 numeric, p_acrescimo2 numeric,
                                                            p_desconto1 numeric, p_desconto2 numeric,
                                                            p_valor_liquido numeric, p_valor_aberto numeric,
                                                            p_valor_cotacao numeric) RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
  de text := 'do título ' || COALESCE((SELECT t.numero_titulo FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo),
                                      p_titulo::text, '(nenhum)');
BEGIN
  PERFORM korvo_fin.verifica_valor(p_valor_bruto, 'Valor Bruto', de, true);
  PERFORM korvo_fin.verifica_valor(p_acrescimo1, 'Acréscimo 1', de);
  PERFORM korvo_fin.verifica_valor(p_acrescimo2, 'Acréscimo 2', de);
  PERFORM korvo_fin.verifica_valor(p_desconto1, 'Desconto 1', de);
  PERFORM korvo_fin.verifica_valor(p_desconto2, 'Desconto 2', de);
  PERFORM korvo_fin.verifica_valor(p_valor_bruto2, 'Valor Bruto', de, true);
  PERFORM korvo_fin.verifica_valor(p_valor_liquido, 'Valor Líquido', de, true);
  PERFORM korvo_fin.verifica_valor(p_valor_aberto, 'Valor Aberto', de, true);
  PERFORM korvo_fin.verifica_valor(p_valor_cotacao, 'Cotação', de, false, 10, 8);
  -- The net that the posting computes from the rounded parts goes into the payment row too.
  PERFORM korvo_fin.verifica_valor(korvo_fin.redonda(COALESCE(p_valor_bruto, 0), 2) + korvo_fin.redonda(COALESCE(p_acrescimo1, 0), 2)
                                   + korvo_fin.redonda(COALESCE(p_acrescimo2, 0), 2) - korvo_fin.redonda(COALESCE(p_desconto1, 0), 2)
                                   - korvo_fin.redonda(COALESCE(p_desconto2, 0), 2),
                                   'Valor Líquido', de, true);
END $$;

-- The work tables' rows as they are written.
CREATE OR REPLACE FUNCTION korvo_fin.valores_linha_validos() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.verifica_valores_linha(NEW.sequencial_titulo_pagar, NEW.valor_bruto, NEW.valor_bruto2, NEW.acrescimo1,
                                           NEW.acrescimo2, NEW.desconto1, NEW.desconto2, NEW.valor_liquido, NEW.valor_aberto,
                                           NEW.valor_cotacao);
  RETURN NEW;
END $$;

CREATE TRIGGER valores_validos BEFORE INSERT OR UPDATE ON korvo_fin.transacao_titulo_pagar
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.valores_linha_validos();
CREATE TRIGGER valores_validos BEFORE INSERT OR UPDATE ON korvo_fin.temp_transacao_titulo_pagar_dados
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.valores_linha_validos();

-- An own cheque of a settlement being split: its value, named by its number (or its place). The
-- rows' amounts are kept to the cent, as a numeric(15,2) column would keep them.
CREATE OR REPLACE FUNCTION korvo_fin.verifica_valor_cheque(p_valor numeric, p_documento text, p_ordem numeric) RETURNS void
LANGUAGE sql STABLE AS $$
  SELECT korvo_fin.verifica_valor(p_valor, 'Valor', 'do cheque ' || COALESCE(NULLIF(btrim(p_documento), ''), 'nº ' || p_ordem::text))
$$;

-- An advance chosen to pay a settlement: what is used of it and its open value, named by its number.
CREATE OR REPLACE FUNCTION korvo_fin.verifica_valor_adiantamento(p_valor numeric, p_aberto numeric, p_adiantamento numeric) RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
  de text := 'do adiantamento ' || COALESCE((SELECT t.numero_titulo FROM korvo_fin.titulo_pagar t
                                              WHERE t.sequencial_titulo_pagar = p_adiantamento),
                                             p_adiantamento::text, '(nenhum)');
BEGIN
  PERFORM korvo_fin.verifica_valor(p_valor, 'Valor', de);
  PERFORM korvo_fin.verifica_valor(p_aberto, 'Valor Aberto', de, true);
END $$;

CREATE OR REPLACE FUNCTION korvo_fin.valores_cheque_validos() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.verifica_valor_cheque(NEW.valor, NEW.documento, NEW.id_temp_pag_cheques);
  NEW.valor := round(NEW.valor, 2);
  RETURN NEW;
END $$;
CREATE TRIGGER valores_validos BEFORE INSERT OR UPDATE ON korvo_fin.temp_pag_cheques_dados
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.valores_cheque_validos();

CREATE OR REPLACE FUNCTION korvo_fin.valores_adiantamento_validos() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.verifica_valor_adiantamento(NEW.valor, NEW.valor_aberto_adiantamento, NEW.sequencial_titulo_adiantamento);
  NEW.valor := round(NEW.valor, 2);
  NEW.valor_aberto_adiantamento := round(NEW.valor_aberto_adiantamento, 2);
  RETURN NEW;
END $$;
CREATE TRIGGER valores_validos BEFORE INSERT OR UPDATE ON korvo_fin.temp_pag_adiantamentos_dados
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.valores_adiantamento_validos();

-- What a posting of transaction p_id is about to post, checked again before anything is locked or
-- written (rows written before these checks existed, or with the triggers off): its lines not
-- posted, the session's work rows of it, and the session's own cheques and advances.
CREATE OR REPLACE FUNCTION korvo_fin.verifica_valores_transacao(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
  k text := korvo.session_key();
  r record;
BEGIN
  FOR r IN SELECT l.* FROM korvo_fin.transacao_titulo_pagar l
            WHERE l.id_transacao_pagamento = p_id_transacao_pagamento
              AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar)
            ORDER BY l.id_transacao_titulo_pagar
  LOOP
    PERFORM korvo_fin.verifica_valores_linha(r.sequencial_titulo_pagar, r.valor_bruto, r.valor_bruto2, r.acrescimo1, r.acrescimo2,
                                             r.desconto1, r.desconto2, r.valor_liquido, r.valor_aberto, r.valor_cotacao);
  END LOOP;
  FOR r IN SELECT w.* FROM korvo_fin.temp_transacao_titulo_pagar_dados w
            WHERE w.sessao = k AND w.id_transacao_pagamento = p_id_transacao_pagamento ORDER BY w.id_transacao_titulo_pagar
  LOOP
    PERFORM korvo_fin.verifica_valores_linha(r.sequencial_titulo_pagar, r.valor_bruto, r.valor_bruto2, r.acrescimo1, r.acrescimo2,
                                             r.desconto1, r.desconto2, r.valor_liquido, r.valor_aberto, r.valor_cotacao);
  END LOOP;
  FOR r IN SELECT c.* FROM korvo_fin.temp_pag_cheques_dados c WHERE c.sessao = k ORDER BY c.id_temp_pag_cheques LOOP
    PERFORM korvo_fin.verifica_valor_cheque(r.valor, r.documento, r.id_temp_pag_cheques);
  END LOOP;
  FOR r IN SELECT a.* FROM korvo_fin.temp_pag_adiantamentos_dados a WHERE a.sessao = k ORDER BY a.id_temp_pag_adiantamentos LOOP
    PERFORM korvo_fin.verifica_valor_adiantamento(r.valor, r.valor_aberto_adiantamento, r.sequencial_titulo_adiantamento);
  END LOOP;
END $$;
