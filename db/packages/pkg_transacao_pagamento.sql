-- KORVO_FIN.PKG_TRANSACAO_PAGAMENTO: creating, posting and undoing a payment transaction.
--
-- Every routine runs in the caller's transaction and never commits; a refusal raises a Portuguese
-- text. A line is posted by efetua_linha, which writes its payment row and its
-- TRANSACAO_PAGAR_EFETUADA link; amounts are rounded to the cent (half to even) there, the net
-- recomputed from the rounded parts. The title's DATA_BAIXA follows at commit (the deferred trigger
-- of db/packages/liquidacao_titulo_pagar.sql); inside a posting read PKG_TITULO_PAGAR.VALOR_ABERTO.
-- Every posting entry first refuses, by field and title, an amount no ledger holds (NaN, an
-- infinity, a negative surcharge or discount, more digits than its column:
-- db/packages/valores_validos.sql), before it locks or writes anything.
--
-- Locks, so that two clerks working on the same titles queue instead of deadlocking: every routine
-- that posts, reverses, undoes or cancels takes first the bank movement it changes, then the
-- payment transaction's header, then the receivable titles and then the payable titles it will
-- touch, each set at once and in key order (trava_titulos). A posting by own cheques takes the
-- account's cheque-numbering lock before the titles, as every road that numbers cheques does. A title is locked FOR NO KEY UPDATE:
-- the key-share that a line's or a payment row's foreign key takes on it does not conflict with
-- that, so a session that inserted its lines before asking still waits its turn.

-- The rounded parts of a line: gross, the two surcharges and two discounts, and the net they make.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.valores_linha(
  valor_bruto numeric, acrescimo1 numeric, acrescimo2 numeric, desconto1 numeric, desconto2 numeric,
  OUT bruto numeric, OUT a1 numeric, OUT a2 numeric, OUT d1 numeric, OUT d2 numeric, OUT liquido numeric)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT s.b, s.x1, s.x2, s.y1, s.y2, s.b + s.x1 + s.x2 - s.y1 - s.y2
    FROM (SELECT korvo_fin.redonda(COALESCE(valor_bruto, 0), 2) AS b,
                 korvo_fin.redonda(COALESCE(acrescimo1, 0), 2) AS x1,
                 korvo_fin.redonda(COALESCE(acrescimo2, 0), 2) AS x2,
                 korvo_fin.redonda(COALESCE(desconto1, 0), 2) AS y1,
                 korvo_fin.redonda(COALESCE(desconto2, 0), 2) AS y2) s
$$;

-- The header of a transaction, locked for the posting; an unknown number raises.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.cabecalho(p_id_transacao_pagamento numeric)
RETURNS korvo_fin.transacao_pagamento
LANGUAGE plpgsql AS $$
DECLARE
  h korvo_fin.transacao_pagamento;
BEGIN
  SELECT * INTO h FROM korvo_fin.transacao_pagamento t WHERE t.id_transacao_pagamento = p_id_transacao_pagamento FOR NO KEY UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Transação de pagamento % inexistente!', COALESCE(p_id_transacao_pagamento::text, '(nenhuma)');
  END IF;
  RETURN h;
END $$;

-- Locks the payable titles, in key order, for the rest of the transaction.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.trava_titulos(p_titulos numeric[]) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM 1 FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = ANY (p_titulos)
   ORDER BY t.sequencial_titulo_pagar FOR NO KEY UPDATE;
END $$;

-- Locks a bank movement whose payments are about to change, then the titles it pays, in key
-- order. False when the movement does not exist (any more).
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.trava_movimento(p_sequencial_movimento numeric) RETURNS boolean
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM 1 FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = p_sequencial_movimento FOR UPDATE;
  IF NOT FOUND THEN
    RETURN false;
  END IF;
  PERFORM pkg_transacao_pagamento.trava_titulos(ARRAY(SELECT p.sequencial_titulo_pagar FROM korvo_fin.pagamento_titulo p
                                                       WHERE p.sequencial_movimento_bancario = p_sequencial_movimento));
  RETURN true;
END $$;

-- Refuses a date no clerk can mean (the settlement dialog's bounds, 01/01/1900 to 31/12/2099; the
-- infinities included), naming what it dates. Null passes: the callers decide about a missing date.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.verifica_data(p_data timestamp, p_o_que text) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF p_data IS NOT NULL AND NOT (p_data >= TIMESTAMP '1900-01-01' AND p_data < TIMESTAMP '2100-01-01') THEN
    RAISE EXCEPTION '% inválida: informe uma data entre 01/01/1900 e 31/12/2099!', p_o_que;
  END IF;
END $$;

-- Refuses a line whose rounded gross is not above 0, naming its title: it settles nothing of it.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.verifica_valor_baixa(p_titulo numeric, p_bruto numeric) RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF COALESCE(p_bruto, 0) <= 0 THEN
    RAISE EXCEPTION 'O Valor da Baixa do Título % deve ser maior que zero!',
      COALESCE((SELECT t.numero_titulo FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo), p_titulo::text);
  END IF;
END $$;

-- The lines of a transaction still to post, in key order: not posted, not divided into parts, with
-- a rounded net above 0. Refuses such a line whose rounded gross is not above 0: its surcharges
-- alone would debit the account and settle nothing.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.linhas_a_liquidar(p_id_transacao_pagamento numeric) RETURNS numeric[]
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_linhas numeric[] := '{}';
  r record;
BEGIN
  FOR r IN SELECT l.id_transacao_titulo_pagar AS id, l.sequencial_titulo_pagar AS titulo, v.bruto
             FROM korvo_fin.transacao_titulo_pagar l
            CROSS JOIN LATERAL pkg_transacao_pagamento.valores_linha(l.valor_bruto, l.acrescimo1, l.acrescimo2, l.desconto1, l.desconto2) v
            WHERE l.id_transacao_pagamento = p_id_transacao_pagamento
              AND v.liquido > 0
              AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar)
              AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_titulo_pagar p WHERE p.id_transacao_titulo_pagar_orig = l.id_transacao_titulo_pagar)
            ORDER BY l.id_transacao_titulo_pagar
  LOOP
    PERFORM pkg_transacao_pagamento.verifica_valor_baixa(r.titulo, r.bruto);
    v_linhas := v_linhas || r.id;
  END LOOP;
  RETURN v_linhas;
END $$;

-- Refuses, naming the first title, lines whose rounded gross amounts, over their rates, settle more
-- of a title than all its live payments leave open (by half a cent or more at the lines' rate), and
-- a line dated outside the bounds. Locks the titles first, in key order, so that two postings of one
-- title wait for each other and the second reads what the first left.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.verifica_saldo(p_linhas numeric[]) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  r record;
  t record;
  aberto numeric;
BEGIN
  PERFORM pkg_transacao_pagamento.trava_titulos(ARRAY(SELECT l.sequencial_titulo_pagar FROM korvo_fin.transacao_titulo_pagar l
                                                       WHERE l.id_transacao_titulo_pagar = ANY (p_linhas)));
  FOR r IN SELECT l.data, x.numero_titulo FROM korvo_fin.transacao_titulo_pagar l
             JOIN korvo_fin.titulo_pagar x ON x.sequencial_titulo_pagar = l.sequencial_titulo_pagar
            WHERE l.id_transacao_titulo_pagar = ANY (p_linhas)
            ORDER BY l.id_transacao_titulo_pagar
  LOOP
    PERFORM pkg_transacao_pagamento.verifica_data(r.data, 'Data da baixa do título ' || r.numero_titulo);
  END LOOP;
  FOR r IN SELECT l.sequencial_titulo_pagar AS titulo,
                  sum(v.bruto / COALESCE(NULLIF(l.valor_cotacao, 0), 1)) AS convertido,
                  max(COALESCE(NULLIF(l.valor_cotacao, 0), 1)) AS cotacao
             FROM korvo_fin.transacao_titulo_pagar l
            CROSS JOIN LATERAL pkg_transacao_pagamento.valores_linha(l.valor_bruto, l.acrescimo1, l.acrescimo2, l.desconto1, l.desconto2) v
            WHERE l.id_transacao_titulo_pagar = ANY (p_linhas)
            GROUP BY l.sequencial_titulo_pagar
            ORDER BY l.sequencial_titulo_pagar
  LOOP
    SELECT x.numero_titulo, x.valor, x.total_liquidado INTO t
      FROM korvo_fin.titulo_pagar x WHERE x.sequencial_titulo_pagar = r.titulo;
    aberto := COALESCE(t.valor, 0) - COALESCE(t.total_liquidado, 0);
    IF (r.convertido - aberto) * r.cotacao >= 0.005 THEN
      RAISE EXCEPTION 'O Valor da Baixa do Título % ultrapassa o Valor Aberto! O Saldo disponível é R$ %',
        t.numero_titulo, korvo_fin.formata_valor(korvo_fin.redonda(GREATEST(aberto, 0) * r.cotacao, 2));
    END IF;
  END LOOP;
END $$;

-- A debit movement of the header's account for a posting, worth 0 until its lines are posted on it.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.gera_movimento(h korvo_fin.transacao_pagamento, p_especie text,
                                                                  p_documento text, p_nominal text,
                                                                  p_vencimento timestamp) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_mov numeric;
BEGIN
  PERFORM pkg_transacao_pagamento.verifica_data(COALESCE(h.data_baixa, h.data_base), 'Data da baixa');
  PERFORM pkg_transacao_pagamento.verifica_data(p_vencimento, 'Data de vencimento');
  INSERT INTO korvo_fin.movimento_bancario (sequencial_conta_corrente, codigo_empresa, data, codigo_historico,
                                            codigo_especie_movimento, nominal, valor, origem, documento,
                                            data_vencimento, id_transacao_pagamento)
  VALUES (h.sequencial_conta_corrente,
          COALESCE((SELECT c.codigo_empresa FROM korvo_fin.conta_corrente c
                     WHERE c.sequencial_conta_corrente = h.sequencial_conta_corrente), h.codigo_empresa_local),
          COALESCE(h.data_baixa, h.data_base, localtimestamp(0)), h.codigo_historico_bancario, p_especie, p_nominal, 0,
          'LTP', p_documento, p_vencimento, h.id_transacao_pagamento)
  RETURNING sequencial_movimento_bancario INTO v_mov;
  RETURN v_mov;
END $$;

-- efetua_linha without the call log, for the routines below.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.efetua_linha_interna(p_id_transacao_titulo_pagar numeric,
                                                                        p_sequencial_movimento_bancario numeric,
                                                                        p_origem_lancamento text) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  l korvo_fin.transacao_titulo_pagar;
  v record;
  v_numero varchar;
  v_fatura numeric;
  v_efetuada numeric;
BEGIN
  SELECT * INTO l FROM korvo_fin.transacao_titulo_pagar x WHERE x.id_transacao_titulo_pagar = p_id_transacao_titulo_pagar FOR NO KEY UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Linha % da transação de pagamento inexistente!', COALESCE(p_id_transacao_titulo_pagar::text, '(nenhuma)');
  END IF;
  SELECT t.numero_titulo INTO v_numero FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = l.sequencial_titulo_pagar;
  IF EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar) THEN
    RAISE EXCEPTION 'O pagamento do título % nesta linha (%) já foi efetuado!', v_numero, l.id_transacao_titulo_pagar;
  END IF;
  IF EXISTS (SELECT 1 FROM korvo_fin.transacao_titulo_pagar p WHERE p.id_transacao_titulo_pagar_orig = l.id_transacao_titulo_pagar) THEN
    RAISE EXCEPTION 'A linha % do título % foi dividida entre cheques: efetuam-se as suas partes!', l.id_transacao_titulo_pagar, v_numero;
  END IF;
  SELECT * INTO v FROM pkg_transacao_pagamento.valores_linha(l.valor_bruto, l.acrescimo1, l.acrescimo2, l.desconto1, l.desconto2);
  PERFORM pkg_transacao_pagamento.verifica_valor_baixa(l.sequencial_titulo_pagar, v.bruto);
  IF p_sequencial_movimento_bancario IS NOT NULL THEN
    PERFORM 1 FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = p_sequencial_movimento_bancario FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Movimento bancário % inexistente!', p_sequencial_movimento_bancario;
    END IF;
    IF EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p
                WHERE p.sequencial_movimento_bancario = p_sequencial_movimento_bancario
                  AND p.sequencial_titulo_pagar = l.sequencial_titulo_pagar) THEN
      RAISE EXCEPTION 'O título % já tem pagamento no movimento bancário %!', v_numero, p_sequencial_movimento_bancario;
    END IF;
    INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa, data,
                                            valor_bruto, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido,
                                            conta_acrescimo1, conta_acrescimo2, conta_desconto1, conta_desconto2,
                                            moeda_pagamento, valor_cotacao, valor_aberto, valor_bruto2, numero_recibo,
                                            observacao, usuario)
    VALUES (p_sequencial_movimento_bancario, l.sequencial_titulo_pagar, l.codigo_tipo_baixa, l.data,
            v.bruto, v.a1, v.a2, v.d1, v.d2, v.liquido,
            CASE WHEN v.a1 <> 0 THEN l.conta_acrescimo1 END, CASE WHEN v.a2 <> 0 THEN l.conta_acrescimo2 END,
            CASE WHEN v.d1 <> 0 THEN l.conta_desconto1 END, CASE WHEN v.d2 <> 0 THEN l.conta_desconto2 END,
            COALESCE(l.moeda_pagamento, 1), COALESCE(NULLIF(l.valor_cotacao, 0), 1),
            korvo_fin.redonda(l.valor_aberto, 2), korvo_fin.redonda(COALESCE(l.valor_bruto2, l.valor_bruto), 2),
            l.numero_recibo, l.observacao, upper(current_user));
    PERFORM korvo_fin.verifica_valor(COALESCE(m.valor, 0) + v.liquido, 'Valor', 'do movimento bancário ' || m.sequencial_movimento_bancario)
       FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = p_sequencial_movimento_bancario;
    UPDATE korvo_fin.movimento_bancario m SET valor = COALESCE(m.valor, 0) + v.liquido
     WHERE m.sequencial_movimento_bancario = p_sequencial_movimento_bancario;
  ELSE
    INSERT INTO korvo_fin.pagamento_fatura (sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto, acrescimo1,
                                            acrescimo2, desconto1, desconto2, valor_liquido, conta_acrescimo1,
                                            conta_acrescimo2, conta_desconto1, conta_desconto2, moeda_pagamento,
                                            valor_cotacao, numero_recibo, observacao, origem_lancamento, usuario)
    VALUES (l.sequencial_titulo_pagar, l.codigo_tipo_baixa, l.data, v.bruto, v.a1, v.a2, v.d1, v.d2, v.liquido,
            CASE WHEN v.a1 <> 0 THEN l.conta_acrescimo1 END, CASE WHEN v.a2 <> 0 THEN l.conta_acrescimo2 END,
            CASE WHEN v.d1 <> 0 THEN l.conta_desconto1 END, CASE WHEN v.d2 <> 0 THEN l.conta_desconto2 END,
            COALESCE(l.moeda_pagamento, 1), COALESCE(NULLIF(l.valor_cotacao, 0), 1), l.numero_recibo, l.observacao,
            p_origem_lancamento, upper(current_user))
    RETURNING id_pagamento_fatura INTO v_fatura;
  END IF;
  INSERT INTO korvo_fin.transacao_pagar_efetuada (id_transacao_pagamento, sequencial_movimento_bancario,
                                                  sequencial_titulo_pagar, id_transacao_titulo_pagar, id_pagamento_fatura)
  VALUES (l.id_transacao_pagamento, p_sequencial_movimento_bancario, l.sequencial_titulo_pagar,
          l.id_transacao_titulo_pagar, v_fatura)
  RETURNING id_transacao_pagar_efetuada INTO v_efetuada;
  RETURN v_efetuada;
END $$;

-- EFETUA_LINHA(line, movement or null[, origin]): posts one line of TRANSACAO_TITULO_PAGAR. With a
-- movement, a PAGAMENTO_TITULO row under it (the movement's VALOR grows by the line's net); without,
-- a PAGAMENTO_FATURA row (key from KORVO_FIN.SQ_PAGAMENTO_FATURA, ORIGEM_LANCAMENTO the origin,
-- MOEDA_PAGAMENTO and VALOR_COTACAO the line's). Either way one TRANSACAO_PAGAR_EFETUADA row.
-- Returns that row's key. Refuses a line already posted, a line divided into parts, an unknown
-- line or movement, a second payment of the title on one movement, a gross not above 0, a gross
-- above what the title's live payments leave open, and a date outside the bounds. Callers post a
-- transaction line by line in any order: the first call locks the titles of every line of the
-- transaction still to post, in key order (after the movement, when one is given).
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.efetua_linha(p_id_transacao_titulo_pagar numeric,
                                                                p_sequencial_movimento_bancario numeric DEFAULT NULL,
                                                                p_origem_lancamento text DEFAULT NULL) RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.EFETUA_LINHA', p_id_transacao_titulo_pagar::text,
                                     p_sequencial_movimento_bancario::text, p_origem_lancamento);
  PERFORM korvo_fin.verifica_valores_linha(l.sequencial_titulo_pagar, l.valor_bruto, l.valor_bruto2, l.acrescimo1, l.acrescimo2,
                                           l.desconto1, l.desconto2, l.valor_liquido, l.valor_aberto, l.valor_cotacao)
     FROM korvo_fin.transacao_titulo_pagar l WHERE l.id_transacao_titulo_pagar = p_id_transacao_titulo_pagar;
  PERFORM 1 FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = p_sequencial_movimento_bancario FOR UPDATE;
  PERFORM pkg_transacao_pagamento.trava_titulos(ARRAY(
    SELECT o.sequencial_titulo_pagar FROM korvo_fin.transacao_titulo_pagar l
      JOIN korvo_fin.transacao_titulo_pagar o ON o.id_transacao_pagamento = l.id_transacao_pagamento
     WHERE l.id_transacao_titulo_pagar = p_id_transacao_titulo_pagar
       AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = o.id_transacao_titulo_pagar)));
  IF NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = p_id_transacao_titulo_pagar) THEN
    PERFORM pkg_transacao_pagamento.verifica_saldo(ARRAY[p_id_transacao_titulo_pagar]);
  END IF;
  RETURN pkg_transacao_pagamento.efetua_linha_interna(p_id_transacao_titulo_pagar, p_sequencial_movimento_bancario,
                                                     p_origem_lancamento);
END $$;

-- GERA_TRANSACAO_PAGAMENTO(id, company, local company, base date, settlement type): creates the
-- TRANSACAO_PAGAMENTO header of that number (the next of KORVO_FIN.SQ_TRANSACAO_PAGAMENTO when
-- null) for the current user, settlement date = the base date, with the type's default account and
-- bank history for the local company (a row of that company before one for every company) and the
-- history's species. Returns the number. Refuses an unknown type and a number already used.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.gera_transacao_pagamento(p_id_transacao_pagamento numeric,
                                                                            p_codigo_empresa numeric,
                                                                            p_codigo_empresa_local numeric,
                                                                            p_data_base timestamp,
                                                                            p_codigo_tipo_baixa text) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric := COALESCE(p_id_transacao_pagamento, nextval('korvo_fin.sq_transacao_pagamento'));
  v_tipo varchar := btrim(p_codigo_tipo_baixa);
  d record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.GERA_TRANSACAO_PAGAMENTO', p_id_transacao_pagamento::text,
                                     p_codigo_empresa::text, p_codigo_empresa_local::text, p_data_base::text, p_codigo_tipo_baixa);
  IF NOT EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa b WHERE b.codigo_tipo_baixa = v_tipo) THEN
    RAISE EXCEPTION 'Tipo de baixa % inexistente!', COALESCE(v_tipo, '(nenhum)');
  END IF;
  IF EXISTS (SELECT 1 FROM korvo_fin.transacao_pagamento t WHERE t.id_transacao_pagamento = v_id) THEN
    RAISE EXCEPTION 'A transação de pagamento % já existe!', v_id;
  END IF;
  SELECT c.sequencial_conta_corrente, c.codigo_historico_bancario, h.codigo_especie_movimento INTO d
    FROM korvo_fin.tipo_baixa_conta_default c
    LEFT JOIN korvo_fin.historico_bancario h ON h.codigo_historico_bancario = c.codigo_historico_bancario
   WHERE c.codigo_tipo_baixa = v_tipo
     AND (c.codigo_empresa = p_codigo_empresa_local OR c.codigo_empresa IS NULL)
   ORDER BY c.codigo_empresa NULLS LAST
   LIMIT 1;
  INSERT INTO korvo_fin.transacao_pagamento (id_transacao_pagamento, codigo_empresa, codigo_empresa_local, codigo_tipo_baixa,
                                             usuario, data, data_base, data_baixa, sequencial_conta_corrente,
                                             codigo_historico_bancario, codigo_especie_movimento)
  VALUES (v_id, p_codigo_empresa, p_codigo_empresa_local, v_tipo, upper(current_user), localtimestamp(0),
          p_data_base, p_data_base, d.sequencial_conta_corrente, d.codigo_historico_bancario, d.codigo_especie_movimento);
  RETURN v_id;
END $$;

-- LIQUIDACAO_TITULOS(id): posts the transaction's lines still to post (net above 0, in key order)
-- after refusing, by title, a gross above what all live payments leave open. A header with an
-- account gets one debit movement (its species, history, document, payee and due date, dated the
-- settlement date) worth the lines' nets, each line a PAGAMENTO_TITULO row under it; without an
-- account each line is a PAGAMENTO_FATURA row. Then empties the session's work rows of the
-- transaction. Refuses a transaction with nothing to post.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.liquidacao_titulos(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  h korvo_fin.transacao_pagamento;
  v_linhas numeric[];
  v_linha numeric;
  v_mov numeric;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS', p_id_transacao_pagamento::text);
  PERFORM korvo_fin.verifica_valores_transacao(p_id_transacao_pagamento);
  h := pkg_transacao_pagamento.cabecalho(p_id_transacao_pagamento);
  -- An own cheque takes its number under its account's lock (db/packages/cheque.sql), before any title's.
  PERFORM korvo_fin.trava_numeracao_cheques(h.sequencial_conta_corrente)
   WHERE h.sequencial_conta_corrente IS NOT NULL AND COALESCE(h.codigo_especie_movimento, 'CHE') = 'CHE';
  v_linhas := pkg_transacao_pagamento.linhas_a_liquidar(p_id_transacao_pagamento);
  IF cardinality(v_linhas) = 0 THEN
    RAISE EXCEPTION 'Não há títulos com valor líquido a liquidar na transação de pagamento %!', p_id_transacao_pagamento;
  END IF;
  PERFORM pkg_transacao_pagamento.verifica_saldo(v_linhas);
  IF h.sequencial_conta_corrente IS NOT NULL THEN
    v_mov := pkg_transacao_pagamento.gera_movimento(h, h.codigo_especie_movimento, h.documento, h.nominal, h.data_vencimento);
  END IF;
  FOREACH v_linha IN ARRAY v_linhas LOOP
    PERFORM pkg_transacao_pagamento.efetua_linha_interna(v_linha, v_mov, NULL);
  END LOOP;
  DELETE FROM korvo_fin.temp_transacao_titulo_pagar_dados w
   WHERE w.sessao = korvo.session_key() AND w.id_transacao_pagamento = p_id_transacao_pagamento;
END $$;

-- LIQUIDACAO_TITULOS_CHEQUES(id): as LIQUIDACAO_TITULOS, paid with the session's own cheques
-- (TEMP_PAG_CHEQUES, in the order of ID_TEMP_PAG_CHEQUES; none: one cheque of the header's
-- document, payee and due date for the whole net): one movement of the header's species (CHE) per
-- cheque, its document, payee and due date the cheque's. The lines fill the cheques in key order; a
-- line that spans cheques is paid by parts, new lines naming it in ID_TRANSACAO_TITULO_PAGAR_ORIG,
-- one per cheque, with its gross, surcharges and discounts shared in proportion to the part (the
-- last part takes what is left, so the parts add up to the line). The cheques must add up to the
-- lines' rounded nets within half a cent per line; the last cheque takes that difference, so each
-- movement equals its lines. Then empties the session's work rows and cheques. Refuses a header
-- without account. (The form with a retention receipt belongs to the retention package.)
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.liquidacao_titulos_cheques(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  h korvo_fin.transacao_pagamento;
  k text := korvo.session_key();
  v_linhas numeric[];
  n integer;
  -- per line: key, rounded parts, net, what is still to put on a cheque, parts given so far
  l_id numeric[];  l_b numeric[];  l_a1 numeric[];  l_a2 numeric[];  l_d1 numeric[];  l_d2 numeric[];
  l_liq numeric[]; l_resto numeric[];
  g_a1 numeric[];  g_a2 numeric[];  g_d1 numeric[];  g_d2 numeric[];
  c_valor numeric[]; c_doc text[]; c_nom text[]; c_venc timestamp[];
  total_linhas numeric;
  total_cheques numeric;
  i integer := 1;
  j integer;
  v_mov numeric;
  resto_cheque numeric;
  parte numeric;
  f numeric;
  p_a1 numeric; p_a2 numeric; p_d1 numeric; p_d2 numeric;
  v_parte numeric;
  r record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS_CHEQUES', p_id_transacao_pagamento::text);
  PERFORM korvo_fin.verifica_valores_transacao(p_id_transacao_pagamento);
  h := pkg_transacao_pagamento.cabecalho(p_id_transacao_pagamento);
  -- An own cheque takes its number under its account's lock (db/packages/cheque.sql), before any title's.
  PERFORM korvo_fin.trava_numeracao_cheques(h.sequencial_conta_corrente)
   WHERE h.sequencial_conta_corrente IS NOT NULL AND COALESCE(h.codigo_especie_movimento, 'CHE') = 'CHE';
  IF h.sequencial_conta_corrente IS NULL THEN
    RAISE EXCEPTION 'Informe a conta corrente dos cheques da transação de pagamento %!', p_id_transacao_pagamento;
  END IF;
  v_linhas := pkg_transacao_pagamento.linhas_a_liquidar(p_id_transacao_pagamento);
  n := cardinality(v_linhas);
  IF n = 0 THEN
    RAISE EXCEPTION 'Não há títulos com valor líquido a liquidar na transação de pagamento %!', p_id_transacao_pagamento;
  END IF;
  PERFORM pkg_transacao_pagamento.verifica_saldo(v_linhas);

  FOR r IN SELECT l.id_transacao_titulo_pagar AS id, v.*
             FROM unnest(v_linhas) WITH ORDINALITY AS u(id, ordem)
             JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_titulo_pagar = u.id
            CROSS JOIN LATERAL pkg_transacao_pagamento.valores_linha(l.valor_bruto, l.acrescimo1, l.acrescimo2, l.desconto1, l.desconto2) v
            ORDER BY u.ordem
  LOOP
    l_id := l_id || r.id;  l_b := l_b || r.bruto;  l_a1 := l_a1 || r.a1;  l_a2 := l_a2 || r.a2;
    l_d1 := l_d1 || r.d1;  l_d2 := l_d2 || r.d2;  l_liq := l_liq || r.liquido;  l_resto := l_resto || r.liquido;
    g_a1 := g_a1 || 0::numeric;  g_a2 := g_a2 || 0::numeric;  g_d1 := g_d1 || 0::numeric;  g_d2 := g_d2 || 0::numeric;
  END LOOP;
  SELECT sum(x) INTO total_linhas FROM unnest(l_liq) x;

  FOR r IN SELECT c.valor, c.documento, c.nominal, c.data_vencimento FROM korvo_fin.temp_pag_cheques_dados c
            WHERE c.sessao = k AND COALESCE(c.valor, 0) > 0 ORDER BY c.id_temp_pag_cheques
  LOOP
    c_valor := c_valor || r.valor;  c_doc := c_doc || CAST(r.documento AS text);
    c_nom := c_nom || CAST(r.nominal AS text);  c_venc := c_venc || r.data_vencimento;
  END LOOP;
  IF c_valor IS NULL THEN
    c_valor := ARRAY[total_linhas];  c_doc := ARRAY[CAST(h.documento AS text)];
    c_nom := ARRAY[CAST(h.nominal AS text)];  c_venc := ARRAY[h.data_vencimento];
  END IF;
  SELECT sum(x) INTO total_cheques FROM unnest(c_valor) x;
  IF abs(total_cheques - total_linhas) >= 0.005 * n THEN
    RAISE EXCEPTION 'A somatória dos Cheques % deve ser igual ao valor total do Pagamento %!',
      korvo_fin.formata_valor(total_cheques), korvo_fin.formata_valor(total_linhas);
  END IF;
  c_valor[cardinality(c_valor)] := c_valor[cardinality(c_valor)] + (total_linhas - total_cheques);

  FOR j IN 1 .. cardinality(c_valor) LOOP
    CONTINUE WHEN c_valor[j] <= 0;
    v_mov := pkg_transacao_pagamento.gera_movimento(h, COALESCE(h.codigo_especie_movimento, 'CHE'), c_doc[j], c_nom[j], c_venc[j]);
    resto_cheque := c_valor[j];
    WHILE resto_cheque > 0 AND i <= n LOOP
      parte := least(resto_cheque, l_resto[i]);
      IF parte = l_liq[i] THEN
        PERFORM pkg_transacao_pagamento.efetua_linha_interna(l_id[i], v_mov, NULL);
      ELSE
        IF parte = l_resto[i] THEN                  -- the last part of the line
          p_a1 := l_a1[i] - g_a1[i];  p_a2 := l_a2[i] - g_a2[i];
          p_d1 := l_d1[i] - g_d1[i];  p_d2 := l_d2[i] - g_d2[i];
        ELSE
          -- Rounded up, the parts could give away more than the line has and leave its last part
          -- below 0: each takes at most what is left.
          f := parte / l_liq[i];
          p_a1 := least(korvo_fin.redonda(l_a1[i] * f, 2), l_a1[i] - g_a1[i]);
          p_a2 := least(korvo_fin.redonda(l_a2[i] * f, 2), l_a2[i] - g_a2[i]);
          p_d1 := least(korvo_fin.redonda(l_d1[i] * f, 2), l_d1[i] - g_d1[i]);
          p_d2 := least(korvo_fin.redonda(l_d2[i] * f, 2), l_d2[i] - g_d2[i]);
        END IF;
        g_a1[i] := g_a1[i] + p_a1;  g_a2[i] := g_a2[i] + p_a2;  g_d1[i] := g_d1[i] + p_d1;  g_d2[i] := g_d2[i] + p_d2;
        INSERT INTO korvo_fin.transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar, id_transacao_titulo_pagar_orig,
                                                      codigo_tipo_baixa, valor_bruto, valor_bruto2, acrescimo1, acrescimo2,
                                                      desconto1, desconto2, valor_liquido, conta_acrescimo1, conta_acrescimo2,
                                                      conta_desconto1, conta_desconto2, data, moeda_pagamento, valor_cotacao,
                                                      valor_aberto, numero_recibo, observacao)
        SELECT l.id_transacao_pagamento, l.sequencial_titulo_pagar, l.id_transacao_titulo_pagar, l.codigo_tipo_baixa,
               parte - p_a1 - p_a2 + p_d1 + p_d2, parte - p_a1 - p_a2 + p_d1 + p_d2, p_a1, p_a2, p_d1, p_d2, parte,
               l.conta_acrescimo1, l.conta_acrescimo2, l.conta_desconto1, l.conta_desconto2, l.data, l.moeda_pagamento,
               l.valor_cotacao, parte - p_a1 - p_a2 + p_d1 + p_d2, l.numero_recibo, l.observacao
          FROM korvo_fin.transacao_titulo_pagar l WHERE l.id_transacao_titulo_pagar = l_id[i]
        RETURNING id_transacao_titulo_pagar INTO v_parte;
        PERFORM pkg_transacao_pagamento.efetua_linha_interna(v_parte, v_mov, NULL);
      END IF;
      l_resto[i] := l_resto[i] - parte;
      resto_cheque := resto_cheque - parte;
      IF l_resto[i] = 0 THEN
        i := i + 1;
      END IF;
    END LOOP;
  END LOOP;

  DELETE FROM korvo_fin.temp_transacao_titulo_pagar_dados w
   WHERE w.sessao = k AND w.id_transacao_pagamento = p_id_transacao_pagamento;
  DELETE FROM korvo_fin.temp_pag_cheques_dados c WHERE c.sessao = k;
END $$;

-- What an advance title still has to give: its value less the invoice due dates it paid, its uses
-- and its refunds.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.saldo_adiantamento(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(t.valor, 0)
         - COALESCE((SELECT sum(v.valor_pago) FROM korvo_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0)
         - pkg_titulo_pagar.valorcompensacaoadiantamento(t.sequencial_titulo_pagar)
         - pkg_adiantamento_fornecedor.valor_ressarcimento(t.id_adiantamento_fornecedor)
    FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = titulo
$$;

-- LIQUIDACAO_TITULO_ADIANTAMENTO(id): posts the lines still to post (as LIQUIDACAO_TITULOS: under
-- one movement of the header's account and species, or as PAGAMENTO_FATURA rows without account)
-- paid with the session's advances (TEMP_PAG_ADIANTAMENTOS). Each advance goes first to the lines of
-- the title it was chosen for, then to the other lines in key order; each use is a
-- PAGAMENTO_TIT_COM_ADIANTAMENTO row tied to the payment row it paid. Refuses advances whose total
-- differs from the lines' rounded nets by half a cent or more, a title that is no advance (ORIGEM
-- "A"), and an advance used beyond its balance. Then empties the session's work rows and advances.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.liquidacao_titulo_adiantamento(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  h korvo_fin.transacao_pagamento;
  k text := korvo.session_key();
  v_linhas numeric[];
  v_mov numeric;
  l_id numeric[]; l_titulo numeric[]; l_resto numeric[]; l_fatura numeric[]; l_data timestamp[];
  a_valor numeric[]; a_titulo numeric[]; a_adto numeric[];
  total_linhas numeric := 0;
  total_adto numeric := 0;
  ef numeric;
  passo integer;
  i integer;
  j integer;
  uso numeric;
  r record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULO_ADIANTAMENTO', p_id_transacao_pagamento::text);
  PERFORM korvo_fin.verifica_valores_transacao(p_id_transacao_pagamento);
  h := pkg_transacao_pagamento.cabecalho(p_id_transacao_pagamento);
  -- An own cheque takes its number under its account's lock (db/packages/cheque.sql), before any title's.
  PERFORM korvo_fin.trava_numeracao_cheques(h.sequencial_conta_corrente)
   WHERE h.sequencial_conta_corrente IS NOT NULL AND COALESCE(h.codigo_especie_movimento, 'CHE') = 'CHE';
  v_linhas := pkg_transacao_pagamento.linhas_a_liquidar(p_id_transacao_pagamento);
  IF cardinality(v_linhas) = 0 THEN
    RAISE EXCEPTION 'Não há títulos com valor líquido a liquidar na transação de pagamento %!', p_id_transacao_pagamento;
  END IF;
  -- The advances are titles too: locked with the lines' titles, in one key order.
  PERFORM pkg_transacao_pagamento.trava_titulos(ARRAY(
    SELECT l.sequencial_titulo_pagar FROM korvo_fin.transacao_titulo_pagar l WHERE l.id_transacao_titulo_pagar = ANY (v_linhas)
    UNION
    SELECT a.sequencial_titulo_adiantamento FROM korvo_fin.temp_pag_adiantamentos_dados a WHERE a.sessao = k AND COALESCE(a.valor, 0) > 0));
  PERFORM pkg_transacao_pagamento.verifica_saldo(v_linhas);

  FOR r IN SELECT a.valor, a.sequencial_titulo_pagar, a.sequencial_titulo_adiantamento, t.numero_titulo, t.origem
             FROM korvo_fin.temp_pag_adiantamentos_dados a
             LEFT JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = a.sequencial_titulo_adiantamento
            WHERE a.sessao = k AND COALESCE(a.valor, 0) > 0
            ORDER BY a.id_temp_pag_adiantamentos
  LOOP
    IF r.origem IS DISTINCT FROM 'A' THEN
      RAISE EXCEPTION 'O título % não é um título de adiantamento!', COALESCE(r.numero_titulo, r.sequencial_titulo_adiantamento::text);
    END IF;
    a_valor := a_valor || r.valor;  a_titulo := a_titulo || r.sequencial_titulo_pagar;  a_adto := a_adto || r.sequencial_titulo_adiantamento;
    total_adto := total_adto + r.valor;
  END LOOP;
  FOR r IN SELECT a.sequencial_titulo_adiantamento AS adto, sum(a.valor) AS usado, max(t.numero_titulo) AS numero
             FROM korvo_fin.temp_pag_adiantamentos_dados a
             JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = a.sequencial_titulo_adiantamento
            WHERE a.sessao = k AND COALESCE(a.valor, 0) > 0
            GROUP BY a.sequencial_titulo_adiantamento ORDER BY a.sequencial_titulo_adiantamento
  LOOP
    IF r.usado - pkg_transacao_pagamento.saldo_adiantamento(r.adto) >= 0.005 THEN
      RAISE EXCEPTION 'O valor utilizado do adiantamento % (R$ %) ultrapassa o seu saldo (R$ %)!', r.numero,
        korvo_fin.formata_valor(r.usado), korvo_fin.formata_valor(GREATEST(pkg_transacao_pagamento.saldo_adiantamento(r.adto), 0));
    END IF;
  END LOOP;

  FOR r IN SELECT l.id_transacao_titulo_pagar AS id, l.sequencial_titulo_pagar AS titulo, l.data, v.liquido
             FROM unnest(v_linhas) WITH ORDINALITY AS u(id, ordem)
             JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_titulo_pagar = u.id
            CROSS JOIN LATERAL pkg_transacao_pagamento.valores_linha(l.valor_bruto, l.acrescimo1, l.acrescimo2, l.desconto1, l.desconto2) v
            ORDER BY u.ordem
  LOOP
    l_id := l_id || r.id;  l_titulo := l_titulo || r.titulo;  l_resto := l_resto || r.liquido;  l_data := l_data || r.data;
    total_linhas := total_linhas + r.liquido;
  END LOOP;
  IF a_valor IS NULL OR abs(total_adto - total_linhas) >= 0.005 THEN
    RAISE EXCEPTION 'O Valor Total dos Adiantamentos (R$ %) é diferente do Valor Total dos Títulos (R$ %)!',
      korvo_fin.formata_valor(total_adto), korvo_fin.formata_valor(total_linhas);
  END IF;

  IF h.sequencial_conta_corrente IS NOT NULL THEN
    v_mov := pkg_transacao_pagamento.gera_movimento(h, h.codigo_especie_movimento, h.documento, h.nominal, h.data_vencimento);
  END IF;
  FOR i IN 1 .. cardinality(l_id) LOOP
    ef := pkg_transacao_pagamento.efetua_linha_interna(l_id[i], v_mov, NULL);
    l_fatura := l_fatura || (SELECT e.id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada e
                              WHERE e.id_transacao_pagar_efetuada = ef);
  END LOOP;

  -- Pass 1: each advance to the title it was chosen for; pass 2: what is left, to any line.
  FOR passo IN 1 .. 2 LOOP
    FOR j IN 1 .. cardinality(a_valor) LOOP
      FOR i IN 1 .. cardinality(l_id) LOOP
        EXIT WHEN a_valor[j] <= 0;
        CONTINUE WHEN l_resto[i] <= 0 OR (passo = 1 AND l_titulo[i] IS DISTINCT FROM a_titulo[j]);
        uso := least(a_valor[j], l_resto[i]);
        INSERT INTO korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar, sequencial_titulo_adiantamento, valor_pago,
                                                              data, id_transacao_pagamento, sequencial_movimento_bancario,
                                                              id_pagamento_fatura)
        VALUES (l_titulo[i], a_adto[j], uso, COALESCE(l_data[i], h.data_baixa, h.data_base), p_id_transacao_pagamento, v_mov,
                l_fatura[i]);
        a_valor[j] := a_valor[j] - uso;
        l_resto[i] := l_resto[i] - uso;
      END LOOP;
    END LOOP;
  END LOOP;

  DELETE FROM korvo_fin.temp_transacao_titulo_pagar_dados w
   WHERE w.sessao = k AND w.id_transacao_pagamento = p_id_transacao_pagamento;
  DELETE FROM korvo_fin.temp_pag_adiantamentos_dados a WHERE a.sessao = k;
END $$;

-- Undoes what of a transaction is not posted: the session's work rows of it, its lines without a
-- payment (parts first, then lines left without parts), and the header once nothing refers to it
-- (no line, payment, cheque, offset, nor another session's work row).
-- An unknown transaction is no error, so that several cancels may run one after the other.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.desfaz_preparo(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM korvo_fin.temp_transacao_titulo_pagar_dados w
   WHERE w.sessao = korvo.session_key() AND w.id_transacao_pagamento = p_id_transacao_pagamento;
  PERFORM 1 FROM korvo_fin.transacao_pagamento t WHERE t.id_transacao_pagamento = p_id_transacao_pagamento FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  DELETE FROM korvo_fin.transacao_titulo_pagar l
   WHERE l.id_transacao_pagamento = p_id_transacao_pagamento
     AND l.id_transacao_titulo_pagar_orig IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar);
  DELETE FROM korvo_fin.transacao_titulo_pagar l
   WHERE l.id_transacao_pagamento = p_id_transacao_pagamento
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_titulo_pagar p WHERE p.id_transacao_titulo_pagar_orig = l.id_transacao_titulo_pagar);
  IF NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_titulo_pagar l WHERE l.id_transacao_pagamento = p_id_transacao_pagamento)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.temp_transacao_titulo_pagar_dados w WHERE w.id_transacao_pagamento = p_id_transacao_pagamento)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_pagamento = p_id_transacao_pagamento)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_cheques c WHERE c.id_transacao_pagamento = p_id_transacao_pagamento)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_liquidacao_cheque c WHERE c.id_transacao_pagamento = p_id_transacao_pagamento)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_receber_pagar r WHERE r.id_transacao_pagamento = p_id_transacao_pagamento) THEN
    DELETE FROM korvo_fin.transacao_pagamento t WHERE t.id_transacao_pagamento = p_id_transacao_pagamento;
  END IF;
END $$;

-- The cancels below: the call logged under the caller's name, the session's own cheques or
-- chosen advances when asked, then what of the transaction is not posted.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.cancela(p_id_transacao_pagamento numeric, p_rotina text,
                                                           p_cheques boolean, p_adiantamentos boolean) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_PAGAMENTO.' || p_rotina, p_id_transacao_pagamento::text);
  IF p_cheques THEN
    DELETE FROM korvo_fin.temp_pag_cheques_dados c WHERE c.sessao = korvo.session_key();
  END IF;
  IF p_adiantamentos THEN
    DELETE FROM korvo_fin.temp_pag_adiantamentos_dados a WHERE a.sessao = korvo.session_key();
  END IF;
  PERFORM pkg_transacao_pagamento.desfaz_preparo(p_id_transacao_pagamento);
END $$;

-- CANCELA_TRANSACAO_PAGAMENTO(id): deletes the session's work rows of the transaction, its lines
-- not posted, and the header when nothing remains of it. Posted lines and their payments stay
-- (they are cancelled by deleting their payment rows). An unknown number changes nothing.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.cancela_transacao_pagamento(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT pkg_transacao_pagamento.cancela(p_id_transacao_pagamento, 'CANCELA_TRANSACAO_PAGAMENTO', false, false)
$$;

-- CANCELA_TRANSACAO_PAGAMENTO_CH(id): CANCELA_TRANSACAO_PAGAMENTO and the session's own cheques
-- (TEMP_PAG_CHEQUES).
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.cancela_transacao_pagamento_ch(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT pkg_transacao_pagamento.cancela(p_id_transacao_pagamento, 'CANCELA_TRANSACAO_PAGAMENTO_CH', true, false)
$$;

-- CANCELA_TRANSACAO_PAG_COMP(id): the cancel that the dialog runs beside _CH for a payment by own
-- cheques; the same effect, so that either order of the two leaves nothing behind.
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.cancela_transacao_pag_comp(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT pkg_transacao_pagamento.cancela(p_id_transacao_pagamento, 'CANCELA_TRANSACAO_PAG_COMP', true, false)
$$;

-- CANCELA_TRANSACAO_PAGTO_ADTO(id): CANCELA_TRANSACAO_PAGAMENTO and the session's chosen advances
-- (TEMP_PAG_ADIANTAMENTOS).
CREATE OR REPLACE FUNCTION pkg_transacao_pagamento.cancela_transacao_pagto_adto(p_id_transacao_pagamento numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT pkg_transacao_pagamento.cancela(p_id_transacao_pagamento, 'CANCELA_TRANSACAO_PAGTO_ADTO', false, true)
$$;
