-- KORVO_FIS.PKG_COMPROVANTE_RETENCAO_IVA: the IVA retained from a supplier's payment in country
-- 5860 and the receipt that documents it.
--
-- A title's retention is the IVA its value includes (VALOR_IVA5, VALOR_IVA10) times the company's
-- share for that rate (PARAMETRO_RETENCAO_IVA, percent of the IVA), each rate rounded to the cent:
-- once per title (a title on a live receipt of another transaction retains nothing more), and only
-- when the supplier's titles in the payment reach the company's floor. A receipt covers its own
-- transaction and those linked to it in RELACIONAMENTO_COMPROVANTE. Every routine runs in the
-- caller's transaction and never commits.

CREATE SCHEMA IF NOT EXISTS pkg_comprovante_retencao_iva;

-- The titles of a transaction: its lines, posted or not, and this session's work rows of it.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.titulos_transacao(p_id_transacao numeric) RETURNS SETOF numeric
LANGUAGE sql STABLE AS $$
  SELECT l.sequencial_titulo_pagar FROM korvo_fin.transacao_titulo_pagar l WHERE l.id_transacao_pagamento = p_id_transacao
  UNION
  SELECT w.sequencial_titulo_pagar FROM korvo_fin.temp_transacao_titulo_pagar w
   WHERE w.id_transacao_pagamento = p_id_transacao AND w.sequencial_titulo_pagar > 0
$$;

-- The transactions a receipt covers.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.transacoes_comprovante(p_id_comprovante numeric) RETURNS SETOF numeric
LANGUAGE sql STABLE AS $$
  SELECT c.id_transacao_pagamento FROM korvo_fis.comprovante_retencao_iva c
   WHERE c.id_relacionamento_retencao_iva = p_id_comprovante AND c.id_transacao_pagamento IS NOT NULL
  UNION
  SELECT r.id_transacao_pagamento FROM korvo_fis.relacionamento_comprovante r WHERE r.id_comprovante_retencao = p_id_comprovante
$$;

-- The title's retention at each rate, before the floor and the once-per-title rule.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.retencao_aliquotas(p_titulo numeric, OUT r5 numeric, OUT r10 numeric,
                                                                           OUT iva numeric)
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(round(COALESCE(t.valor_iva5, 0) * p.retencao_aliquota_5 / 100, 2), 0),
         COALESCE(round(COALESCE(t.valor_iva10, 0) * p.retencao_aliquota_10 / 100, 2), 0),
         COALESCE(t.valor_iva5, 0) + COALESCE(t.valor_iva10, 0)
    FROM korvo_fin.titulo_pagar t
    LEFT JOIN korvo_fis.parametro_retencao_iva p ON p.codigo_empresa = t.codigo_empresa
   WHERE t.sequencial_titulo_pagar = p_titulo
$$;

-- VALOR_RETENCAO_TITULO(title, base date, transaction, floor): the IVA retained from the title in
-- the transaction; 0 without IVA, without the company's parameters, when a live receipt of another
-- transaction already retained it, or, with floor = 1, when the supplier's titles in the
-- transaction (this one counted) add up to less than the floor. The retention does not depend on
-- the base date.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.valor_retencao_titulo(p_titulo numeric, p_data_base timestamp,
                                                                              p_id_transacao numeric, p_considera_piso numeric)
  RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t korvo_fin.titulo_pagar;
  v_piso numeric;
  v_base numeric;
  a record;
BEGIN
  SELECT * INTO t FROM korvo_fin.titulo_pagar x WHERE x.sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND OR COALESCE(t.valor_iva5, 0) = 0 AND COALESCE(t.valor_iva10, 0) = 0 THEN
    RETURN 0;
  END IF;
  SELECT p.valor_piso INTO v_piso FROM korvo_fis.parametro_retencao_iva p WHERE p.codigo_empresa = t.codigo_empresa;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;
  IF EXISTS (SELECT 1
               FROM korvo_fis.comprovante_retencao_iva c
              CROSS JOIN LATERAL pkg_comprovante_retencao_iva.transacoes_comprovante(c.id_relacionamento_retencao_iva) AS x(id)
               JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_pagamento = x.id
              WHERE c.situacao IN ('G', 'I') AND l.sequencial_titulo_pagar = p_titulo
                AND x.id IS DISTINCT FROM p_id_transacao
                AND NOT EXISTS (SELECT 1 FROM pkg_comprovante_retencao_iva.transacoes_comprovante(c.id_relacionamento_retencao_iva) y
                                 WHERE y = p_id_transacao)) THEN
    RETURN 0;
  END IF;
  IF p_considera_piso = 1 AND v_piso > 0 THEN
    SELECT COALESCE(sum(x.valor), 0) INTO v_base
      FROM korvo_fin.titulo_pagar x
     WHERE (x.sequencial_titulo_pagar IN (SELECT pkg_comprovante_retencao_iva.titulos_transacao(p_id_transacao))
            OR x.sequencial_titulo_pagar = p_titulo)
       AND x.codigo_fornecedor IS NOT DISTINCT FROM t.codigo_fornecedor;
    IF v_base < v_piso THEN
      RETURN 0;
    END IF;
  END IF;
  a := pkg_comprovante_retencao_iva.retencao_aliquotas(p_titulo);
  RETURN a.r5 + a.r10;
END $$;

-- VALOR_LIQUIDACAO_RETENCAO(transaction, base date): the IVA retained from every title of the
-- transaction, the floor applied.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.valor_liquidacao_retencao(p_id_transacao numeric, p_data_base timestamp)
  RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(sum(pkg_comprovante_retencao_iva.valor_retencao_titulo(t, p_data_base, p_id_transacao, 1)), 0)
    FROM pkg_comprovante_retencao_iva.titulos_transacao(p_id_transacao) AS t
$$;

-- GERAR_COMPROVANTE_RETENCAO_IVA(transaction, supplier, payment date[, receipt]): fills the receipt
-- of the posted transaction (the key given, else the transaction's latest receipt not cancelled)
-- from the supplier's titles it covers: the IVA they include, what they were paid (the lines'
-- gross), the retention at 5 % and at 10 % and its total; the company, currency (the account's,
-- else the national one) and payment date. A receipt being prepared becomes "G"; its transaction
-- is set when it had none. Refuses when there is no such receipt.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.gerar_comprovante_retencao_iva(
  p_id_transacao_pagamento numeric, p_codigo_fornecedor numeric, p_data_base timestamp, p_id_comprovante numeric DEFAULT NULL)
  RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric := p_id_comprovante;
  h korvo_fin.transacao_pagamento;
  v record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_COMPROVANTE_RETENCAO_IVA.GERAR_COMPROVANTE_RETENCAO_IVA', p_id_transacao_pagamento::text,
                                     p_codigo_fornecedor::text, to_char(p_data_base, 'YYYY-MM-DD'), p_id_comprovante::text);
  IF v_id IS NULL THEN
    SELECT c.id_relacionamento_retencao_iva INTO v_id
      FROM korvo_fis.comprovante_retencao_iva c
     WHERE c.situacao <> 'C'
       AND (c.id_transacao_pagamento = p_id_transacao_pagamento
            OR EXISTS (SELECT 1 FROM korvo_fis.relacionamento_comprovante r
                        WHERE r.id_comprovante_retencao = c.id_relacionamento_retencao_iva
                          AND r.id_transacao_pagamento = p_id_transacao_pagamento))
     ORDER BY c.id_relacionamento_retencao_iva DESC
     LIMIT 1;
  END IF;
  PERFORM 1 FROM korvo_fis.comprovante_retencao_iva c WHERE c.id_relacionamento_retencao_iva = v_id FOR UPDATE;
  IF v_id IS NULL OR NOT FOUND THEN
    RAISE EXCEPTION 'Comprovante de retenção da transação de pagamento % não encontrado!', p_id_transacao_pagamento;
  END IF;
  UPDATE korvo_fis.comprovante_retencao_iva c SET id_transacao_pagamento = p_id_transacao_pagamento
   WHERE c.id_relacionamento_retencao_iva = v_id AND c.id_transacao_pagamento IS NULL;
  SELECT * INTO h FROM korvo_fin.transacao_pagamento t WHERE t.id_transacao_pagamento = p_id_transacao_pagamento;

  WITH tx AS (
    SELECT p_id_transacao_pagamento AS id
    UNION SELECT pkg_comprovante_retencao_iva.transacoes_comprovante(v_id)),
  titulos AS (
    SELECT DISTINCT ON (l.sequencial_titulo_pagar) l.sequencial_titulo_pagar AS titulo, l.id_transacao_pagamento AS id
      FROM korvo_fin.transacao_titulo_pagar l JOIN tx ON tx.id = l.id_transacao_pagamento
      JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = l.sequencial_titulo_pagar
     WHERE p_codigo_fornecedor IS NULL OR t.codigo_fornecedor = p_codigo_fornecedor),
  retidos AS (
    SELECT x.titulo, a.*
      FROM titulos x
     CROSS JOIN LATERAL pkg_comprovante_retencao_iva.retencao_aliquotas(x.titulo) a
     WHERE pkg_comprovante_retencao_iva.valor_retencao_titulo(x.titulo, p_data_base, x.id, 1) > 0)
  SELECT COALESCE((SELECT sum(r.r5) FROM retidos r), 0) AS r5,
         COALESCE((SELECT sum(r.r10) FROM retidos r), 0) AS r10,
         COALESCE((SELECT sum(r.iva) FROM retidos r), 0) AS iva,
         COALESCE((SELECT sum(l.valor_bruto) FROM korvo_fin.transacao_titulo_pagar l
                    WHERE l.id_transacao_pagamento IN (SELECT id FROM tx) AND l.id_transacao_titulo_pagar_orig IS NULL
                      AND l.sequencial_titulo_pagar IN (SELECT titulo FROM titulos)), 0) AS pago
    INTO v;

  UPDATE korvo_fis.comprovante_retencao_iva c
     SET situacao = CASE WHEN c.situacao = 'D' THEN 'G' ELSE c.situacao END,
         codigo_fornecedor = COALESCE(p_codigo_fornecedor, c.codigo_fornecedor),
         codigo_empresa = COALESCE(h.codigo_empresa, c.codigo_empresa),
         codigo_indice = COALESCE((SELECT cc.codigo_indice FROM korvo_fin.conta_corrente cc
                                    WHERE cc.sequencial_conta_corrente = h.sequencial_conta_corrente),
                                  (SELECT k.moeda_nacional FROM korvo.config_korvo k LIMIT 1)),
         data_pagamento_fatura = p_data_base,
         valor_transacao = COALESCE(c.valor_transacao, v.r5 + v.r10),
         iva_incluido = v.iva,
         valor_total_transacao = v.pago,
         valor_retencao5 = v.r5,
         valor_retencao10 = v.r10,
         valor_total_retencao = v.r5 + v.r10
   WHERE c.id_relacionamento_retencao_iva = v_id;
END $$;

-- CANCELA_COMPROVANTE_RETENCAO(title): the receipts that cover a transaction paying the title are
-- cancelled ("C", with the date and the user), so that its next payment retains again. A title
-- without a receipt changes nothing.
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.cancela_comprovante_retencao(p_sequencial_titulo_pagar numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_COMPROVANTE_RETENCAO_IVA.CANCELA_COMPROVANTE_RETENCAO', p_sequencial_titulo_pagar::text);
  UPDATE korvo_fis.comprovante_retencao_iva c
     SET situacao = 'C', data_cancelamento = localtimestamp(0), usuario_cancelamento = upper(current_user)
   WHERE c.situacao <> 'C'
     AND EXISTS (SELECT 1
                   FROM pkg_comprovante_retencao_iva.transacoes_comprovante(c.id_relacionamento_retencao_iva) x(id)
                   JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_pagamento = x.id
                  WHERE l.sequencial_titulo_pagar = p_sequencial_titulo_pagar);
END $$;

-- RETORNA_TITULOS_COMPROVANTE(receipt): the numbers of the titles the receipt covers (of its
-- supplier when it has one), in order, separated by ", ".
CREATE OR REPLACE FUNCTION pkg_comprovante_retencao_iva.retorna_titulos_comprovante(p_id_comprovante numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(n, ', ' ORDER BY n)
    FROM (SELECT DISTINCT CAST(t.numero_titulo AS text) AS n
            FROM korvo_fis.comprovante_retencao_iva c
           CROSS JOIN LATERAL pkg_comprovante_retencao_iva.transacoes_comprovante(c.id_relacionamento_retencao_iva) x(id)
            JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_pagamento = x.id
            JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = l.sequencial_titulo_pagar
           WHERE c.id_relacionamento_retencao_iva = p_id_comprovante
             AND (c.codigo_fornecedor IS NULL OR t.codigo_fornecedor = c.codigo_fornecedor)) s
$$;

-- LIQUIDACAO_TITULOS_CHEQUES(id, receipt, keep cheques): the own-cheque posting of a payment with an
-- IVA retention receipt: LIQUIDACAO_TITULOS_CHEQUES(id) with the session's cheques as typed (keep
-- cheques = 1; the lines' nets already leave the retention out), then the receipt linked to the
-- payment. Refuses another keep-cheques value and an unknown receipt.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.liquidacao_titulos_cheques(p_id_transacao_pagamento numeric,
                                                                              p_comprovante_retencao numeric,
                                                                              p_manter_valor_cheques numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_log text := current_setting('korvo.log_chamadas', true);
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS_CHEQUES', p_id_transacao_pagamento::text,
                                     p_comprovante_retencao::text, p_manter_valor_cheques::text);
  IF p_manter_valor_cheques IS DISTINCT FROM 1 THEN
    RAISE EXCEPTION 'Liquidação com comprovante de retenção: os valores dos cheques devem ser mantidos (informado %)!',
      COALESCE(p_manter_valor_cheques::text, 'nulo');
  END IF;
  PERFORM 1 FROM korvo_fis.comprovante_retencao_iva c WHERE c.id_relacionamento_retencao_iva = p_comprovante_retencao;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Comprovante de retenção % não encontrado!', COALESCE(p_comprovante_retencao::text, 'nulo');
  END IF;
  -- One call in the log: the inner posting is part of this one.
  PERFORM set_config('korvo.log_chamadas', 'off', true);
  PERFORM pkg_transacao_pagamento.liquidacao_titulos_cheques(p_id_transacao_pagamento);
  PERFORM set_config('korvo.log_chamadas', COALESCE(v_log, 'off'), true);
  INSERT INTO korvo_fis.relacionamento_comprovante (id_comprovante_retencao, id_transacao_pagamento)
  VALUES (p_comprovante_retencao, p_id_transacao_pagamento)
  ON CONFLICT (id_comprovante_retencao, id_transacao_pagamento) DO NOTHING;
END $$;

-- KORVO.EXTENSO_ESPANHOL(amount, currency): the amount in Spanish words with the currency's name
-- (KORVO_FIN.INDICE.DESCRICAO, plural by the Spanish rule), cents after "con": 1500.5 in dollars is
-- "mil quinientos dólares con cincuenta centavos", 1000000 "un millón de guaraníes". Amounts are
-- rounded to the cent; a negative amount or one of a thousand billion or more is refused.
CREATE OR REPLACE FUNCTION korvo.extenso_espanhol_grupo(n integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  unidades text[] := ARRAY['un', 'dos', 'tres', 'cuatro', 'cinco', 'seis', 'siete', 'ocho', 'nueve', 'diez', 'once', 'doce',
                           'trece', 'catorce', 'quince', 'dieciséis', 'diecisiete', 'dieciocho', 'diecinueve', 'veinte',
                           'veintiún', 'veintidós', 'veintitrés', 'veinticuatro', 'veinticinco', 'veintiséis', 'veintisiete',
                           'veintiocho', 'veintinueve'];
  dezenas text[] := ARRAY['', '', 'treinta', 'cuarenta', 'cincuenta', 'sesenta', 'setenta', 'ochenta', 'noventa'];
  centenas text[] := ARRAY['ciento', 'doscientos', 'trescientos', 'cuatrocientos', 'quinientos', 'seiscientos', 'setecientos',
                           'ochocientos', 'novecientos'];
  c integer := n / 100;
  r integer := n % 100;
  partes text[] := '{}';
BEGIN
  IF n = 100 THEN
    RETURN 'cien';
  END IF;
  IF c > 0 THEN
    partes := partes || centenas[c];
  END IF;
  IF r BETWEEN 1 AND 29 THEN
    partes := partes || unidades[r];
  ELSIF r >= 30 THEN
    partes := partes || (dezenas[r / 10] || CASE WHEN r % 10 > 0 THEN ' y ' || unidades[r % 10] ELSE '' END);
  END IF;
  RETURN array_to_string(partes, ' ');
END $$;

CREATE OR REPLACE FUNCTION korvo.extenso_espanhol_inteiro(n bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  milhoes bigint := n / 1000000;
  milhares integer := (n / 1000 % 1000)::integer;
  resto integer := (n % 1000)::integer;
  partes text[] := '{}';
BEGIN
  IF n = 0 THEN
    RETURN 'cero';
  END IF;
  IF milhoes = 1 THEN
    partes := partes || 'un millón'::text;
  ELSIF milhoes > 1 THEN
    partes := partes || (korvo.extenso_espanhol_inteiro(milhoes) || ' millones');
  END IF;
  IF milhares = 1 THEN
    partes := partes || 'mil'::text;
  ELSIF milhares > 1 THEN
    partes := partes || (korvo.extenso_espanhol_grupo(milhares) || ' mil');
  END IF;
  IF resto > 0 THEN
    partes := partes || korvo.extenso_espanhol_grupo(resto);
  END IF;
  RETURN array_to_string(partes, ' ');
END $$;

-- The plural of a currency's name: a vowel adds "s", a stressed "í" or "ú" and a consonant "es",
-- a final "z" becomes "ces".
CREATE OR REPLACE FUNCTION korvo.plural_espanhol(nome text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
           WHEN nome IS NULL OR nome = '' THEN nome
           WHEN nome ~ '[íú]$' THEN nome || 'es'
           WHEN nome ~ '[aeiouáéó]$' THEN nome || 's'
           WHEN nome ~ 'z$' THEN left(nome, -1) || 'ces'
           WHEN nome ~ 's$' THEN nome
           ELSE regexp_replace(regexp_replace(regexp_replace(regexp_replace(regexp_replace(nome || 'es',
                  'ón(es)$', 'on\1'), 'án(es)$', 'an\1'), 'én(es)$', 'en\1'), 'ín(es)$', 'in\1'), 'ún(es)$', 'un\1')
         END
$$;

CREATE OR REPLACE FUNCTION korvo.extenso_espanhol(p_valor numeric, p_codigo_indice numeric) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v numeric := round(p_valor, 2);
  inteiro bigint;
  centavos integer;
  moeda text;
  texto text;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  IF v < 0 OR v >= 1000000000000 THEN
    RAISE EXCEPTION 'Valor % fora do intervalo do extenso!', p_valor;
  END IF;
  inteiro := trunc(v)::bigint;
  centavos := ((v - trunc(v)) * 100)::integer;
  SELECT lower(trim(i.descricao)) INTO moeda FROM korvo_fin.indice i WHERE i.codigo_indice = p_codigo_indice;
  texto := korvo.extenso_espanhol_inteiro(inteiro);
  IF moeda IS NOT NULL AND moeda <> '' THEN
    IF inteiro % 1000000 = 0 AND inteiro > 0 THEN
      texto := texto || ' de';
    END IF;
    texto := texto || ' ' || CASE WHEN inteiro = 1 THEN moeda ELSE korvo.plural_espanhol(moeda) END;
  END IF;
  IF centavos > 0 THEN
    texto := texto || ' con ' || korvo.extenso_espanhol_inteiro(centavos) || CASE WHEN centavos = 1 THEN ' centavo' ELSE ' centavos' END;
  END IF;
  RETURN texto;
END $$;
