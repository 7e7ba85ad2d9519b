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

-- The guard behind the unique index above, with a message a clerk can act on. The account's lock
-- makes a second clerk wait for the first one's commit and then see the number taken.
CREATE OR REPLACE FUNCTION korvo_fin.numero_cheque_unico() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_movimento numeric;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended('korvo_fin.numero_cheque:' || COALESCE(NEW.sequencial_conta_corrente::text, ''), 0));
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
