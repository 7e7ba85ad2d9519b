-- The titles a cheque pays, as its receipt states them: species, number, payee and net amount of
-- each title the movement pays, in the order of their numbers; null for a cheque that pays none.
CREATE OR REPLACE FUNCTION korvo_fin.f_titulos_pagos_cheque(movimento numeric) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CAST(string_agg(
           concat_ws(' ', NULLIF(btrim(e.codigo_especie), ''), NULLIF(btrim(t.numero_titulo), ''))
           || COALESCE(' - ' || NULLIF(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), ''), '')
           || ' - R$ ' || translate(to_char(COALESCE(p.valor_liquido, 0), 'FM999,999,999,990.00'), ',.', '.,'),
           '; ' ORDER BY t.numero_titulo, t.sequencial_titulo_pagar) AS varchar)
    FROM korvo_fin.pagamento_titulo p
    JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
    LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
   WHERE p.sequencial_movimento_bancario = movimento
$$;

-- The first of the numbers that a live own cheque of the account other than movement p_exceto
-- already carries, in the order given, with that movement; no row when all are free. Numbers
-- that are not digits carry no cheque number.
CREATE OR REPLACE FUNCTION korvo_fin.cheque_emitido(p_conta numeric, p_numeros text[], p_exceto numeric DEFAULT NULL)
RETURNS TABLE (numero text, movimento numeric)
LANGUAGE sql STABLE AS $$
  SELECT n.numero, m.sequencial_movimento_bancario
    FROM unnest(p_numeros) WITH ORDINALITY AS n(numero, ordem)
    JOIN korvo_fin.movimento_bancario m
      ON m.sequencial_conta_corrente = p_conta
     AND m.codigo_especie_movimento = 'CHE' AND m.documento ~ '^[0-9]+$' AND m.origem IS DISTINCT FROM 'EST'
     AND CAST(m.documento AS numeric) = CAST(btrim(n.numero) AS numeric)
   WHERE btrim(n.numero) ~ '^[0-9]+$'
     AND m.sequencial_movimento_bancario IS DISTINCT FROM p_exceto
   ORDER BY n.ordem
   LIMIT 1
$$;

-- The next number an account's cheques take: one above the greatest number issued on it, the
-- cancelled and replaced cheques included, whose leaves are gone.
CREATE OR REPLACE FUNCTION korvo_fin.proximo_numero_cheque(p_conta numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT GREATEST(
           (SELECT max(CAST(m.documento AS numeric)) FROM korvo_fin.movimento_bancario m
             WHERE m.sequencial_conta_corrente = p_conta AND m.codigo_especie_movimento = 'CHE' AND m.documento ~ '^[0-9]+$'),
           (SELECT max(CAST(c.numero_cheque AS numeric)) FROM korvo_fin.cheque_cancelado c
             WHERE c.sequencial_conta_corrente = p_conta AND c.numero_cheque ~ '^[0-9]+$'),
           0) + 1
$$;

-- The lock under which an account's own cheques take their numbers. Every road that gives cheques
-- of an account their numbers takes it before any row it changes (the movements, then the titles):
-- the numbering of the printing window, a cheque change and a settlement by own cheques of one
-- account queue in that one order instead of deadlocking.
CREATE OR REPLACE FUNCTION korvo_fin.trava_numeracao_cheques(p_conta numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT pg_advisory_xact_lock(hashtextextended('korvo_fin.numero_cheque:' || COALESCE(p_conta::text, ''), 0))
$$;

-- Whether the payment of an own cheque was reversed: while a reversal of its movement stands, the
-- cheque pays nothing and is not to be numbered nor printed (undoing the reversal brings it back).
CREATE OR REPLACE FUNCTION korvo_fin.cheque_estornado(p_movimento numeric) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento e WHERE e.id_movimento_estornado = p_movimento)
$$;

CREATE OR REPLACE FUNCTION korvo_fin.recusa_cheque_estornado(p_movimento numeric, p_valor numeric, p_nominal text) RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF korvo_fin.cheque_estornado(p_movimento) THEN
    RAISE EXCEPTION 'O pagamento do cheque do movimento % (R$ %, %) foi estornado: o cheque não pode ser numerado nem impresso!',
      p_movimento, korvo_fin.formata_valor(p_valor), COALESCE(btrim(p_nominal), '');
  END IF;
END $$;

-- Refuses an own cheque whose number is no longer the one the caller listed: another clerk numbered
-- or changed it meanwhile. The caller holds the movement's lock, so the number cannot move after.
CREATE OR REPLACE FUNCTION korvo_fin.recusa_cheque_renumerado(p_movimento numeric, p_documento text) RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
  m record;
BEGIN
  SELECT x.documento, x.nominal INTO m FROM korvo_fin.movimento_bancario x
   WHERE x.sequencial_movimento_bancario = p_movimento AND x.codigo_especie_movimento = 'CHE';
  IF FOUND AND btrim(m.documento) IS DISTINCT FROM btrim(p_documento) THEN
    RAISE EXCEPTION 'O cheque do movimento % (%) já recebeu o número % de outro usuário!', p_movimento, COALESCE(btrim(m.nominal), ''),
      btrim(m.documento);
  END IF;
END $$;

-- NUMERA_CHEQUES(account, movements, documents and amounts as listed, numbers, payees): gives the own
-- cheques of the account their numbers and payees, all or none, under the account's lock, the
-- movements locked in key order. Each cheque must still be what the caller listed: a cheque of the
-- account (not cancelled meanwhile), its payment not reversed, with the document and the amount
-- listed (another clerk may have numbered it, or cancelled one of its titles); each number must be
-- digits, given once, and carried by no other live cheque of the account. Refuses naming the
-- cheque. Never commits: the caller commits before anything is printed.
CREATE OR REPLACE FUNCTION korvo_fin.numera_cheques(p_conta numeric, p_movimentos numeric[], p_documentos text[],
                                                    p_valores numeric[], p_numeros text[], p_nominais text[]) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  n integer := COALESCE(cardinality(p_movimentos), 0);
  r record;
BEGIN
  IF n = 0 THEN
    RETURN;
  END IF;
  IF COALESCE(cardinality(p_documentos), 0) <> n OR COALESCE(cardinality(p_valores), 0) <> n
     OR COALESCE(cardinality(p_numeros), 0) <> n OR COALESCE(cardinality(p_nominais), 0) <> n THEN
    RAISE EXCEPTION 'Numeração de cheques: % cheques e listas de outros tamanhos!', n;
  END IF;
  PERFORM korvo_fin.trava_numeracao_cheques(p_conta);
  PERFORM 1 FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = ANY (p_movimentos)
   ORDER BY m.sequencial_movimento_bancario FOR UPDATE;
  FOR r IN SELECT u.movimento, u.documento, u.valor, btrim(u.numero) AS numero, m.sequencial_movimento_bancario AS existe,
                  m.codigo_especie_movimento AS especie, m.sequencial_conta_corrente AS conta, m.documento AS atual,
                  m.valor AS valor_atual, m.nominal
             FROM unnest(p_movimentos, p_documentos, p_valores, p_numeros) WITH ORDINALITY AS u(movimento, documento, valor, numero, ordem)
             LEFT JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = u.movimento
            ORDER BY u.ordem
  LOOP
    IF r.existe IS NULL OR r.especie IS DISTINCT FROM 'CHE' OR r.conta IS DISTINCT FROM p_conta THEN
      RAISE EXCEPTION 'O cheque do movimento % não existe mais nesta conta: o seu pagamento foi cancelado!', r.movimento;
    END IF;
    PERFORM korvo_fin.recusa_cheque_estornado(r.movimento, r.valor_atual, r.nominal);
    PERFORM korvo_fin.recusa_cheque_renumerado(r.movimento, r.documento);
    IF korvo_fin.redonda(r.valor_atual, 2) IS DISTINCT FROM korvo_fin.redonda(r.valor, 2) THEN
      RAISE EXCEPTION 'O valor do cheque do movimento % (%) mudou de R$ % para R$ %: um pagamento dele foi cancelado!', r.movimento,
        COALESCE(btrim(r.nominal), ''), korvo_fin.formata_valor(r.valor), korvo_fin.formata_valor(r.valor_atual);
    END IF;
    IF r.numero IS NULL OR r.numero !~ '^[0-9]+$' THEN
      RAISE EXCEPTION 'Número de cheque inválido: "%"!', COALESCE(r.numero, '');
    END IF;
  END LOOP;
  SELECT min(x.numero) AS numero INTO r FROM unnest(p_numeros) AS x(numero)
   GROUP BY CAST(btrim(x.numero) AS numeric) HAVING count(*) > 1 LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'O número de cheque % foi dado a dois cheques!', btrim(r.numero);
  END IF;
  SELECT n.numero, m.sequencial_movimento_bancario AS movimento INTO r
    FROM unnest(p_numeros) WITH ORDINALITY AS n(numero, ordem)
    JOIN korvo_fin.movimento_bancario m
      ON m.sequencial_conta_corrente = p_conta
     AND m.codigo_especie_movimento = 'CHE' AND m.documento ~ '^[0-9]+$' AND m.origem IS DISTINCT FROM 'EST'
     AND CAST(m.documento AS numeric) = CAST(btrim(n.numero) AS numeric)
   WHERE m.sequencial_movimento_bancario <> ALL (p_movimentos)
   ORDER BY n.ordem
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'Atenção! O cheque nº % já foi emitido nesta conta, no movimento %. Verifique!', btrim(r.numero), r.movimento;
  END IF;
  -- Numbered again, the cheques give up their old numbers first: one may take another's.
  UPDATE korvo_fin.movimento_bancario m SET documento = '-'
   WHERE m.sequencial_movimento_bancario = ANY (p_movimentos) AND m.documento <> '-';
  UPDATE korvo_fin.movimento_bancario m SET documento = btrim(u.numero), nominal = u.nominal
    FROM unnest(p_movimentos, p_numeros, p_nominais) AS u(movimento, numero, nominal)
   WHERE m.sequencial_movimento_bancario = u.movimento;
END $$;

-- TROCA_NUMERO_CHEQUE(movement, document as listed, new number): the own cheque of the movement
-- takes the new number, under its account's lock. False when the movement is gone (its payment
-- cancelled meanwhile). Refuses a cheque whose payment was reversed and one that another clerk
-- numbered anew meanwhile; a number taken is refused by the guard below. Never commits.
CREATE OR REPLACE FUNCTION korvo_fin.troca_numero_cheque(p_movimento numeric, p_documento text, p_numero text) RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
  v_conta numeric;
  m korvo_fin.movimento_bancario;
BEGIN
  SELECT x.sequencial_conta_corrente INTO v_conta FROM korvo_fin.movimento_bancario x WHERE x.sequencial_movimento_bancario = p_movimento;
  IF NOT FOUND THEN
    RETURN false;
  END IF;
  PERFORM korvo_fin.trava_numeracao_cheques(v_conta);
  SELECT * INTO m FROM korvo_fin.movimento_bancario x WHERE x.sequencial_movimento_bancario = p_movimento FOR UPDATE;
  IF NOT FOUND THEN
    RETURN false;
  END IF;
  IF m.sequencial_conta_corrente IS DISTINCT FROM v_conta THEN
    RAISE EXCEPTION 'O cheque do movimento % mudou de conta corrente enquanto era trocado!', p_movimento;
  END IF;
  PERFORM korvo_fin.recusa_cheque_estornado(m.sequencial_movimento_bancario, m.valor, m.nominal);
  PERFORM korvo_fin.recusa_cheque_renumerado(p_movimento, p_documento);
  UPDATE korvo_fin.movimento_bancario x SET documento = btrim(p_numero) WHERE x.sequencial_movimento_bancario = p_movimento;
  RETURN true;
END $$;

-- The guard behind the unique index above, with a message a clerk can act on, for every caller:
-- the account's lock makes a second clerk wait for the first one's commit and then see the number
-- taken (the roads above took it before the row; a caller that did not queues here), and a cheque
-- whose payment was reversed takes no number.
CREATE OR REPLACE FUNCTION korvo_fin.numero_cheque_unico() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_movimento numeric;
BEGIN
  PERFORM korvo_fin.trava_numeracao_cheques(NEW.sequencial_conta_corrente);
  IF TG_OP = 'UPDATE' AND NEW.documento IS DISTINCT FROM OLD.documento THEN
    PERFORM korvo_fin.recusa_cheque_estornado(NEW.sequencial_movimento_bancario, NEW.valor, NEW.nominal);
  END IF;
  SELECT e.movimento INTO v_movimento
    FROM korvo_fin.cheque_emitido(NEW.sequencial_conta_corrente, ARRAY[CAST(NEW.documento AS text)], NEW.sequencial_movimento_bancario) e;
  IF FOUND THEN
    RAISE EXCEPTION 'Atenção! O cheque nº % já foi emitido nesta conta, no movimento %. Verifique!', btrim(NEW.documento), v_movimento;
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER numero_cheque_unico
  BEFORE INSERT OR UPDATE OF documento, codigo_especie_movimento, sequencial_conta_corrente, origem ON korvo_fin.movimento_bancario
  FOR EACH ROW WHEN (NEW.codigo_especie_movimento = 'CHE' AND NEW.documento ~ '^[0-9]+$' AND NEW.origem IS DISTINCT FROM 'EST')
  EXECUTE FUNCTION korvo_fin.numero_cheque_unico();
