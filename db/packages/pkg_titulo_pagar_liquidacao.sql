-- KORVO_FIN.PKG_TITULO_PAGAR, the payment side's part: reversing a bank payment, undoing a reversal,
-- and the offset of payable titles against receivable titles (TituloPagarEncontroContas). None
-- commits; refusals raise Portuguese texts.

-- ESTORNAR_PAGAMENTO(movement, title, date, bank history, amount, title payment, species): reverses
-- the payment of the title on the movement (the PAGAMENTO_TITULO row id_pagamento_titulo, or the
-- title's row on the movement when that is null); a cheque movement (species "CHE") reverses every
-- title it paid. The rows move into ESTORNO_PAGAMENTO_TITULO under a new ESTORNO_PAGAMENTO, which
-- books a credit movement of the same account, dated the reversal date, with the history, the
-- species (the history's when none is given), the document and payee of the reversed movement and
-- the reversed rows' nets as its value (the amount passed changes nothing, but one that is no
-- number, negative or too wide is refused like any other amount). The titles are open
-- again at commit; the reversed movement keeps its value. Refuses an unknown movement, a movement
-- that is itself a reversal, no date, an unknown history or species, and a payment not on the
-- movement.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.estornar_pagamento(p_sequencial_movimento numeric,
                                                              p_sequencial_titulo_pagar numeric,
                                                              p_data timestamp,
                                                              p_codigo_historico numeric,
                                                              p_valor numeric,
                                                              p_id_pagamento_titulo numeric,
                                                              p_codigo_especie_movimento text) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  m korvo_fin.movimento_bancario;
  v_especie varchar;
  v_historico_especie varchar;
  v_ids numeric[];
  v_total numeric;
  v_gerado numeric;
  v_estorno numeric;
  v_numero varchar;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TITULO_PAGAR.ESTORNAR_PAGAMENTO', p_sequencial_movimento::text,
                                     p_sequencial_titulo_pagar::text, p_data::text, p_codigo_historico::text, p_valor::text,
                                     p_id_pagamento_titulo::text, p_codigo_especie_movimento);
  PERFORM korvo_fin.verifica_valor(p_valor, 'Valor', 'do estorno do movimento ' || COALESCE(p_sequencial_movimento::text, '(nenhum)'));
  -- The movement first, then its titles (pkg_transacao_pagamento's lock order).
  IF NOT pkg_transacao_pagamento.trava_movimento(p_sequencial_movimento) THEN
    RAISE EXCEPTION 'Movimento bancário % inexistente!', COALESCE(p_sequencial_movimento::text, '(nenhum)');
  END IF;
  SELECT * INTO m FROM korvo_fin.movimento_bancario x WHERE x.sequencial_movimento_bancario = p_sequencial_movimento;
  IF EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento e WHERE e.id_movimento_gerado = p_sequencial_movimento) THEN
    RAISE EXCEPTION 'O movimento % é um estorno e não pode ser estornado!', p_sequencial_movimento;
  END IF;
  IF p_data IS NULL THEN
    RAISE EXCEPTION 'Informe a data do estorno!';
  END IF;
  PERFORM pkg_transacao_pagamento.verifica_data(p_data, 'Data do estorno');
  SELECT h.codigo_especie_movimento INTO v_historico_especie
    FROM korvo_fin.historico_bancario h WHERE h.codigo_historico_bancario = p_codigo_historico;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Histórico não cadastrado! Por favor Verifique.';
  END IF;
  v_especie := COALESCE(NULLIF(btrim(p_codigo_especie_movimento), ''), v_historico_especie);
  IF v_especie IS NOT NULL AND NOT EXISTS (SELECT 1 FROM korvo_fin.especie_movimento e WHERE e.codigo_especie_movimento = v_especie) THEN
    RAISE EXCEPTION 'Espécie % não cadastrada!', v_especie;
  END IF;

  SELECT array_agg(p.id_pagamento_titulo ORDER BY p.id_pagamento_titulo), sum(p.valor_liquido) INTO v_ids, v_total
    FROM korvo_fin.pagamento_titulo p
   WHERE p.sequencial_movimento_bancario = p_sequencial_movimento
     AND (m.codigo_especie_movimento = 'CHE'
          OR (p_id_pagamento_titulo IS NOT NULL AND p.id_pagamento_titulo = p_id_pagamento_titulo)
          OR (p_id_pagamento_titulo IS NULL AND p.sequencial_titulo_pagar = p_sequencial_titulo_pagar));
  IF v_ids IS NULL THEN
    SELECT t.numero_titulo INTO v_numero FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar;
    RAISE EXCEPTION 'O pagamento do título % não está no movimento bancário %!',
      COALESCE(v_numero, p_sequencial_titulo_pagar::text), p_sequencial_movimento;
  END IF;

  INSERT INTO korvo_fin.movimento_bancario (sequencial_conta_corrente, codigo_empresa, data, codigo_historico,
                                            codigo_especie_movimento, nominal, valor, origem, documento)
  VALUES (m.sequencial_conta_corrente, m.codigo_empresa, p_data, p_codigo_historico, v_especie, m.nominal, v_total, 'EST',
          m.documento)
  RETURNING sequencial_movimento_bancario INTO v_gerado;
  INSERT INTO korvo_fin.estorno_pagamento (id_movimento_estornado, id_movimento_gerado, data, usuario)
  VALUES (p_sequencial_movimento, v_gerado, p_data, upper(current_user))
  RETURNING id_estorno_pagamento INTO v_estorno;
  INSERT INTO korvo_fin.estorno_pagamento_titulo (id_estorno_pagamento, id_pagamento_titulo, sequencial_movimento_bancario,
                                                  sequencial_titulo_pagar, id_titulo_pagar_modalidade, codigo_tipo_baixa, data,
                                                  valor_bruto, acrescimo1, acrescimo2, desconto1, desconto2, desconto_diario,
                                                  valor_liquido, conta_acrescimo1, conta_acrescimo2, conta_desconto1,
                                                  conta_desconto2, moeda_pagamento, valor_cotacao, valor_aberto, valor_bruto2,
                                                  numero_recibo, observacao, usuario, data_criacao, id_integracao_contabil,
                                                  id_transacao_titulo_pagar)
  SELECT v_estorno, p.id_pagamento_titulo, p.sequencial_movimento_bancario, p.sequencial_titulo_pagar,
         p.id_titulo_pagar_modalidade, p.codigo_tipo_baixa, p.data, p.valor_bruto, p.acrescimo1, p.acrescimo2, p.desconto1,
         p.desconto2, p.desconto_diario, p.valor_liquido, p.conta_acrescimo1, p.conta_acrescimo2, p.conta_desconto1,
         p.conta_desconto2, p.moeda_pagamento, p.valor_cotacao, p.valor_aberto, p.valor_bruto2, p.numero_recibo,
         p.observacao, p.usuario, p.data_criacao, p.id_integracao_contabil,
         (SELECT e.id_transacao_titulo_pagar FROM korvo_fin.transacao_pagar_efetuada e
           WHERE e.sequencial_movimento_bancario = p.sequencial_movimento_bancario
             AND e.sequencial_titulo_pagar = p.sequencial_titulo_pagar
           ORDER BY e.id_transacao_pagar_efetuada LIMIT 1)
    FROM korvo_fin.pagamento_titulo p WHERE p.id_pagamento_titulo = ANY (v_ids);
  DELETE FROM korvo_fin.pagamento_titulo p WHERE p.id_pagamento_titulo = ANY (v_ids);
  UPDATE korvo_fin.estorno_pagamento_titulo e
     SET total_liquidado = (SELECT COALESCE(t.total_liquidado, 0) FROM korvo_fin.titulo_pagar t
                             WHERE t.sequencial_titulo_pagar = e.sequencial_titulo_pagar)
   WHERE e.id_estorno_pagamento = v_estorno;
  RETURN v_estorno;
END $$;

-- DESFAZER_ESTORNO_PAGAMENTO(reversal): puts the reversed title payments back on their movement (with
-- their keys and posted links), and deletes the reversal and the credit movement it booked; the
-- titles settle again at commit. Refuses an unknown reversal, a reversal whose movement is
-- reconciled, a title paid again since the reversal (its settled total grew) and a payment dated
-- outside the bounds.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.desfazer_estorno_pagamento(p_id_estorno_pagamento numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  e korvo_fin.estorno_pagamento;
  g korvo_fin.movimento_bancario;
  v_movimento numeric;
  r record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TITULO_PAGAR.DESFAZER_ESTORNO_PAGAMENTO', p_id_estorno_pagamento::text);
  -- The reversed movement first, as every path that changes its payments takes it; then the
  -- reversal, read again under that lock (another clerk may have undone it meanwhile).
  SELECT x.id_movimento_estornado INTO v_movimento FROM korvo_fin.estorno_pagamento x WHERE x.id_estorno_pagamento = p_id_estorno_pagamento;
  PERFORM 1 FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = v_movimento FOR UPDATE;
  SELECT * INTO e FROM korvo_fin.estorno_pagamento x WHERE x.id_estorno_pagamento = p_id_estorno_pagamento FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Estorno % inexistente!', COALESCE(p_id_estorno_pagamento::text, '(nenhum)');
  END IF;
  SELECT * INTO g FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = e.id_movimento_gerado FOR UPDATE;
  IF g.situacao = 'C' OR g.data_conciliacao IS NOT NULL
     OR EXISTS (SELECT 1 FROM korvo_fin.conciliacao c WHERE c.sequencial_movimento_bancario = e.id_movimento_gerado) THEN
    RAISE EXCEPTION 'O movimento % do estorno está conciliado! Para desfazer o estorno é necessário desfazer a conciliação.',
      e.id_movimento_gerado;
  END IF;
  PERFORM pkg_transacao_pagamento.trava_titulos(ARRAY(SELECT l.sequencial_titulo_pagar FROM korvo_fin.estorno_pagamento_titulo l
                                                       WHERE l.id_estorno_pagamento = p_id_estorno_pagamento));
  FOR r IN SELECT l.sequencial_titulo_pagar, l.total_liquidado, l.data, t.numero_titulo, t.total_liquidado AS atual
             FROM korvo_fin.estorno_pagamento_titulo l
             JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = l.sequencial_titulo_pagar
            WHERE l.id_estorno_pagamento = p_id_estorno_pagamento
            ORDER BY l.sequencial_titulo_pagar
  LOOP
    PERFORM pkg_transacao_pagamento.verifica_data(r.data, 'Data da baixa do título ' || r.numero_titulo);
    IF COALESCE(r.atual, 0) > COALESCE(r.total_liquidado, 0)
       OR EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p
                   WHERE p.sequencial_movimento_bancario = e.id_movimento_estornado
                     AND p.sequencial_titulo_pagar = r.sequencial_titulo_pagar) THEN
      RAISE EXCEPTION 'O título % foi pago novamente após o estorno; o estorno não pode ser desfeito!', r.numero_titulo;
    END IF;
  END LOOP;
  INSERT INTO korvo_fin.pagamento_titulo (id_pagamento_titulo, sequencial_movimento_bancario, sequencial_titulo_pagar,
                                          id_titulo_pagar_modalidade, codigo_tipo_baixa, data, valor_bruto, acrescimo1,
                                          acrescimo2, desconto1, desconto2, desconto_diario, valor_liquido, conta_acrescimo1,
                                          conta_acrescimo2, conta_desconto1, conta_desconto2, moeda_pagamento, valor_cotacao,
                                          valor_aberto, valor_bruto2, numero_recibo, observacao, usuario, data_criacao,
                                          id_integracao_contabil)
  SELECT COALESCE(l.id_pagamento_titulo, nextval('korvo_fin.sq_pagamento_titulo')), e.id_movimento_estornado,
         l.sequencial_titulo_pagar, l.id_titulo_pagar_modalidade, l.codigo_tipo_baixa, l.data, l.valor_bruto, l.acrescimo1,
         l.acrescimo2, l.desconto1, l.desconto2, l.desconto_diario, l.valor_liquido, l.conta_acrescimo1, l.conta_acrescimo2,
         l.conta_desconto1, l.conta_desconto2, l.moeda_pagamento, l.valor_cotacao, l.valor_aberto, l.valor_bruto2,
         l.numero_recibo, l.observacao, l.usuario, COALESCE(l.data_criacao, localtimestamp(0)), l.id_integracao_contabil
    FROM korvo_fin.estorno_pagamento_titulo l WHERE l.id_estorno_pagamento = p_id_estorno_pagamento;
  -- A link the cancellation of another title of the movement took away comes back from the line.
  INSERT INTO korvo_fin.transacao_pagar_efetuada (id_transacao_pagamento, sequencial_movimento_bancario, sequencial_titulo_pagar,
                                                  id_transacao_titulo_pagar)
  SELECT t.id_transacao_pagamento, e.id_movimento_estornado, l.sequencial_titulo_pagar, l.id_transacao_titulo_pagar
    FROM korvo_fin.estorno_pagamento_titulo l
    JOIN korvo_fin.transacao_titulo_pagar t ON t.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar
   WHERE l.id_estorno_pagamento = p_id_estorno_pagamento
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_pagar_efetuada x WHERE x.id_transacao_titulo_pagar = l.id_transacao_titulo_pagar);
  DELETE FROM korvo_fin.estorno_pagamento x WHERE x.id_estorno_pagamento = p_id_estorno_pagamento;
  DELETE FROM korvo_fin.movimento_bancario m
   WHERE m.sequencial_movimento_bancario = e.id_movimento_gerado
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento y
                      WHERE m.sequencial_movimento_bancario IN (y.id_movimento_estornado, y.id_movimento_gerado));
END $$;

-- TITULOPAGARENCONTROCONTAS('I', local company): offsets the payable titles under KORVO.CLAUSULA_IN
-- key 10 against the receivable titles under key 7, for the smaller of the receivables' open
-- values and the payable work rows' nets. The work rows (the session's, of one settlement in
-- preparation) are taken in key order: a row offset whole becomes a line of the transaction with
-- its amounts and leaves the work table; the row that the offset reaches only in part becomes a line
-- of that part (gross and net the part) and stays, for the rest to be paid otherwise. Each line is
-- posted as a PAGAMENTO_FATURA row of origin "LTP". The receivable side is a liquidation of origin
-- "LTP": a line and a receipt (RECEBIMENTO_FATURA) per title, in key order, the titles it
-- pays off settled; each payable payment row and each receipt that offset each other make a
-- TRANSACAO_RECEBER_PAGAR row with their common amount. Returns the liquidation. Refuses another
-- operation code, no title of either side, payable titles outside a settlement in preparation or in
-- two of them, nothing to offset, and a gross above a title's open value.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.titulopagarencontrocontas(p_operacao text, p_codigo_empresa_local numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  k text := korvo.session_key();
  v_pagar numeric[];
  v_receber numeric[];
  v_transacoes numeric[];
  h korvo_fin.transacao_pagamento;
  v_data timestamp;
  r_id numeric[]; r_aberto numeric[]; r_receb numeric[]; r_resto numeric[];
  p_fatura numeric[]; p_resto numeric[]; v_linhas numeric[];
  total_receber numeric := 0;
  total_pagar numeric := 0;
  compensar numeric;
  resto numeric;
  parte numeric;
  v_liq numeric;
  v_linha numeric;
  v_ttr numeric;
  v_receb numeric;
  ef numeric;
  i integer;
  j integer;
  r record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TITULO_PAGAR.TITULOPAGARENCONTROCONTAS', p_operacao, p_codigo_empresa_local::text);
  IF upper(btrim(COALESCE(p_operacao, ''))) <> 'I' THEN
    RAISE EXCEPTION 'Operação % do encontro de contas inválida!', COALESCE(p_operacao, '(nenhuma)');
  END IF;
  SELECT array_agg(DISTINCT c.numero) INTO v_pagar FROM korvo.clausula_in c WHERE c.chave = 10 AND c.numero IS NOT NULL;
  SELECT array_agg(DISTINCT c.numero) INTO v_receber FROM korvo.clausula_in c WHERE c.chave = 7 AND c.numero IS NOT NULL;
  IF v_pagar IS NULL THEN
    RAISE EXCEPTION 'Nenhum título a pagar informado para o encontro de contas!';
  ELSIF v_receber IS NULL THEN
    RAISE EXCEPTION 'Nenhum título a receber informado para o encontro de contas!';
  END IF;
  SELECT array_agg(DISTINCT w.id_transacao_pagamento) INTO v_transacoes
    FROM korvo_fin.temp_transacao_titulo_pagar_dados w WHERE w.sessao = k AND w.sequencial_titulo_pagar = ANY (v_pagar);
  IF v_transacoes IS NULL THEN
    RAISE EXCEPTION 'Os títulos a pagar do encontro de contas não estão em uma liquidação em preparo!';
  ELSIF cardinality(v_transacoes) > 1 THEN
    RAISE EXCEPTION 'Os títulos a pagar do encontro de contas pertencem a mais de uma liquidação!';
  END IF;
  PERFORM korvo_fin.verifica_valores_transacao(v_transacoes[1]);
  h := pkg_transacao_pagamento.cabecalho(v_transacoes[1]);
  v_data := COALESCE(h.data_baixa, h.data_base, localtimestamp(0));
  PERFORM pkg_transacao_pagamento.verifica_data(v_data, 'Data da baixa');

  FOR r IN SELECT t.sequencial_titulo_receber AS id, pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) AS aberto
             FROM korvo_fin.titulo_receber t WHERE t.sequencial_titulo_receber = ANY (v_receber)
            ORDER BY t.sequencial_titulo_receber FOR NO KEY UPDATE
  LOOP
    CONTINUE WHEN r.aberto <= 0;
    r_id := r_id || r.id;  r_aberto := r_aberto || r.aberto;
    total_receber := total_receber + r.aberto;
  END LOOP;
  -- Every payable title of the settlement, not only those offset: the bank posting that follows in
  -- the same transaction then asks for no title after these.
  PERFORM pkg_transacao_pagamento.trava_titulos(ARRAY(
    SELECT w.sequencial_titulo_pagar FROM korvo_fin.temp_transacao_titulo_pagar_dados w
     WHERE w.sessao = k AND w.id_transacao_pagamento = h.id_transacao_pagamento));
  SELECT COALESCE(sum(v.liquido), 0) INTO total_pagar
    FROM korvo_fin.temp_transacao_titulo_pagar_dados w
   CROSS JOIN LATERAL pkg_transacao_pagamento.valores_linha(w.valor_bruto, w.acrescimo1, w.acrescimo2, w.desconto1, w.desconto2) v
   WHERE w.sessao = k AND w.id_transacao_pagamento = h.id_transacao_pagamento AND w.sequencial_titulo_pagar = ANY (v_pagar)
     AND v.liquido > 0;
  compensar := least(total_receber, total_pagar);
  IF compensar < 0.005 THEN
    RAISE EXCEPTION 'Não há valor a compensar entre os títulos informados!';
  END IF;

  INSERT INTO korvo_fin.transacao_liquidacao (codigo_empresa_local, origem, data, usuario)
  VALUES (COALESCE(p_codigo_empresa_local, h.codigo_empresa_local), 'LTP', v_data, upper(current_user))
  RETURNING id_transacao_liquidacao INTO v_liq;

  resto := compensar;
  FOR r IN SELECT w.*, v.liquido
             FROM korvo_fin.temp_transacao_titulo_pagar_dados w
            CROSS JOIN LATERAL pkg_transacao_pagamento.valores_linha(w.valor_bruto, w.acrescimo1, w.acrescimo2, w.desconto1, w.desconto2) v
            WHERE w.sessao = k AND w.id_transacao_pagamento = h.id_transacao_pagamento AND w.sequencial_titulo_pagar = ANY (v_pagar)
              AND v.liquido > 0
            ORDER BY w.id_transacao_titulo_pagar
  LOOP
    EXIT WHEN resto <= 0;
    parte := least(r.liquido, resto);
    INSERT INTO korvo_fin.transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto,
                                                  valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido,
                                                  conta_acrescimo1, conta_acrescimo2, conta_desconto1, conta_desconto2, data,
                                                  moeda_pagamento, valor_cotacao, valor_aberto, numero_recibo, observacao)
    VALUES (h.id_transacao_pagamento, r.sequencial_titulo_pagar, COALESCE(r.codigo_tipo_baixa, h.codigo_tipo_baixa),
            CASE WHEN parte = r.liquido THEN r.valor_bruto ELSE parte END,
            CASE WHEN parte = r.liquido THEN r.valor_bruto2 ELSE parte END,
            CASE WHEN parte = r.liquido THEN r.acrescimo1 ELSE 0 END, CASE WHEN parte = r.liquido THEN r.acrescimo2 ELSE 0 END,
            CASE WHEN parte = r.liquido THEN r.desconto1 ELSE 0 END, CASE WHEN parte = r.liquido THEN r.desconto2 ELSE 0 END,
            parte, r.conta_acrescimo1, r.conta_acrescimo2, r.conta_desconto1, r.conta_desconto2, v_data,
            r.moeda_pagamento, r.valor_cotacao, parte, r.numero_recibo, r.observacao)
    RETURNING id_transacao_titulo_pagar INTO v_linha;
    v_linhas := v_linhas || v_linha;
    p_resto := p_resto || parte;
    IF parte = r.liquido THEN
      DELETE FROM korvo_fin.temp_transacao_titulo_pagar_dados w WHERE w.id_transacao_titulo_pagar = r.id_transacao_titulo_pagar;
    END IF;
    resto := resto - parte;
  END LOOP;
  PERFORM pkg_transacao_pagamento.verifica_saldo(v_linhas);
  FOR i IN 1 .. cardinality(v_linhas) LOOP
    ef := pkg_transacao_pagamento.efetua_linha_interna(v_linhas[i], NULL, 'LTP');
    p_fatura := p_fatura || (SELECT e.id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada e WHERE e.id_transacao_pagar_efetuada = ef);
  END LOOP;

  resto := compensar;
  FOR j IN 1 .. cardinality(r_id) LOOP
    EXIT WHEN resto <= 0;
    parte := least(r_aberto[j], resto);
    INSERT INTO korvo_fin.transacao_titulo_receber (id_transacao_liquidacao, sequencial_titulo_receber, valor_bruto, valor_liquido)
    VALUES (v_liq, r_id[j], parte, parte) RETURNING id_transacao_titulo_receber INTO v_ttr;
    INSERT INTO korvo_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, data, valor_bruto, valor_liquido,
                                              origem_lancamento, usuario)
    VALUES (r_id[j], h.codigo_tipo_baixa, v_data, parte, parte, 'LTP', upper(current_user))
    RETURNING sequencial_recebimento_fatura INTO v_receb;
    INSERT INTO korvo_fin.transacao_baixas_efetuadas (id_transacao_liquidacao, id_transacao_titulo_receber, sequencial_recebimento_fatura)
    VALUES (v_liq, v_ttr, v_receb);
    IF r_aberto[j] - parte < 0.005 THEN
      UPDATE korvo_fin.titulo_receber t SET data_baixa = v_data WHERE t.sequencial_titulo_receber = r_id[j];
    END IF;
    r_receb := r_receb || v_receb;
    r_resto := r_resto || parte;
    resto := resto - parte;
  END LOOP;

  -- Pairs: the payable rows and the receipts, both in order, meet amount for amount.
  i := 1;
  j := 1;
  WHILE i <= cardinality(p_fatura) AND j <= cardinality(r_receb) LOOP
    parte := least(p_resto[i], r_resto[j]);
    IF parte > 0 THEN
      INSERT INTO korvo_fin.transacao_receber_pagar (id_transacao_liquidacao, id_transacao_pagamento, id_pagamento_fatura,
                                                     sequencial_recebimento_fatura, valor)
      VALUES (v_liq, h.id_transacao_pagamento, p_fatura[i], r_receb[j], parte);
    END IF;
    p_resto[i] := p_resto[i] - parte;
    r_resto[j] := r_resto[j] - parte;
    IF p_resto[i] <= 0 THEN i := i + 1; END IF;
    IF r_resto[j] <= 0 THEN j := j + 1; END IF;
  END LOOP;
  RETURN v_liq;
END $$;
