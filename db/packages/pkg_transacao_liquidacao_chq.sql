-- KORVO_FIN.PKG_TRANSACAO_LIQUIDACAO_CHQ: settling the received cheques that pay a payment
-- transaction of type "T", and KORVO_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO,
-- undoing the receivable side of an offset.
--
-- The received-cheque road of the settlement dialog has already posted each line of the payment
-- transaction (its TRANSACAO_TITULO_PAGAR row and EFETUA_LINHA(line, null)); these routines settle
-- the cheques only and never write a payable payment row. They take the payment transaction from
-- KORVO.CLAUSULA_IN key 10 and the cheques (SEQUENCIAL_CHEQUE_PRE) from key 2. None commits.

-- GERA_TRANSACAO_LIQUIDACAO_CHQ(id, company, local company, base date): creates the cheque
-- liquidation of that number for the payment transaction under key 10. Refuses no transaction or
-- more than one under key 10, an unknown transaction and a number already used.
CREATE OR REPLACE FUNCTION pkg_transacao_liquidacao_chq.gera_transacao_liquidacao_chq(p_id_transacao_liquidacao_cheque numeric,
                                                                                     p_codigo_empresa numeric,
                                                                                     p_codigo_empresa_local numeric,
                                                                                     p_data_base timestamp) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_transacao numeric[];
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_LIQUIDACAO_CHQ.GERA_TRANSACAO_LIQUIDACAO_CHQ',
                                     p_id_transacao_liquidacao_cheque::text, p_codigo_empresa::text,
                                     p_codigo_empresa_local::text, p_data_base::text);
  SELECT array_agg(DISTINCT c.numero) INTO v_transacao FROM korvo.clausula_in c WHERE c.chave = 10 AND c.numero IS NOT NULL;
  IF v_transacao IS NULL THEN
    RAISE EXCEPTION 'Transação de pagamento dos cheques não informada!';
  ELSIF cardinality(v_transacao) > 1 THEN
    RAISE EXCEPTION 'Os cheques pagam uma transação de pagamento por vez!';
  END IF;
  PERFORM pkg_transacao_pagamento.cabecalho(v_transacao[1]);
  IF EXISTS (SELECT 1 FROM korvo_fin.transacao_liquidacao_cheque l
              WHERE l.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao_cheque) THEN
    RAISE EXCEPTION 'A liquidação de cheques % já existe!', p_id_transacao_liquidacao_cheque;
  END IF;
  INSERT INTO korvo_fin.transacao_liquidacao_cheque (id_transacao_liquidacao_cheque, id_transacao_pagamento, codigo_empresa,
                                                     codigo_empresa_local, data_base, usuario)
  VALUES (COALESCE(p_id_transacao_liquidacao_cheque, nextval('korvo_fin.sq_transacao_liquidacao_cheque')), v_transacao[1],
          p_codigo_empresa, p_codigo_empresa_local, p_data_base, upper(current_user));
END $$;

-- GERA_TRANSACAO_TIPO_BAIXA_CHQ(id, liquidation, settlement type, amount, change): the
-- liquidation's settlement-type row: the type the cheques are settled with and their total.
-- Refuses an amount or change that is no number, negative or wider than its column.
CREATE OR REPLACE FUNCTION pkg_transacao_liquidacao_chq.gera_transacao_tipo_baixa_chq(p_id_transacao_tipo_baixa numeric,
                                                                                     p_id_transacao_liquidacao numeric,
                                                                                     p_codigo_tipo_baixa text,
                                                                                     p_valor numeric,
                                                                                     p_valor_troco_cheque numeric DEFAULT 0) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_LIQUIDACAO_CHQ.GERA_TRANSACAO_TIPO_BAIXA_CHQ', p_id_transacao_tipo_baixa::text,
                                     p_id_transacao_liquidacao::text, p_codigo_tipo_baixa, p_valor::text, p_valor_troco_cheque::text);
  PERFORM korvo_fin.verifica_valor(p_valor, 'Valor', 'da liquidação de cheques ' || COALESCE(p_id_transacao_liquidacao::text, '(nenhuma)'));
  PERFORM korvo_fin.verifica_valor(p_valor_troco_cheque, 'Troco', 'da liquidação de cheques ' || COALESCE(p_id_transacao_liquidacao::text, '(nenhuma)'));
  IF NOT EXISTS (SELECT 1 FROM korvo_fin.transacao_liquidacao_cheque l WHERE l.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao) THEN
    RAISE EXCEPTION 'Liquidação de cheques % inexistente!', COALESCE(p_id_transacao_liquidacao::text, '(nenhuma)');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa b WHERE b.codigo_tipo_baixa = btrim(p_codigo_tipo_baixa)) THEN
    RAISE EXCEPTION 'Tipo de baixa % inexistente!', COALESCE(p_codigo_tipo_baixa, '(nenhum)');
  END IF;
  INSERT INTO korvo_fin.transacao_tipo_baixa_cheque (id_transacao_tipo_baixa_cheque, id_transacao_liquidacao_cheque,
                                                     codigo_tipo_baixa, valor, valor_troco_cheque)
  VALUES (COALESCE(p_id_transacao_tipo_baixa, nextval('korvo_fin.sq_transacao_tipo_baixa_cheque')), p_id_transacao_liquidacao,
          btrim(p_codigo_tipo_baixa), korvo_fin.redonda(p_valor, 2), COALESCE(p_valor_troco_cheque, 0));
END $$;

-- LIQUIDACAO_CHEQUES(liquidation): settles the cheques under key 2 for their whole open value at
-- the liquidation's base date: a RECEBIMENTO_CHEQUE_FATURA row each (the settlement-type row's type),
-- its TRANSACAO_BAIXAEFETUADA_CHEQUE row, its TRANSACAO_PAGAR_CHEQUES row for the payment
-- transaction, and the cheque's VALOR_BAIXADO and DATA_BAIXA; then empties the session's work rows
-- of the payment transaction. Refuses a liquidation without its
-- settlement-type row, no cheque, a cheque already settled or outside the liquidation's local
-- company, and cheques whose open values add up to other than the settlement-type row's amount
-- (by half a cent or more).
CREATE OR REPLACE FUNCTION pkg_transacao_liquidacao_chq.liquidacao_cheques(p_id_transacao_liquidacao numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  liq korvo_fin.transacao_liquidacao_cheque;
  tb korvo_fin.transacao_tipo_baixa_cheque;
  c record;
  aberto numeric;
  total numeric := 0;
  v_receb numeric;
  quantos integer := 0;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_LIQUIDACAO_CHQ.LIQUIDACAO_CHEQUES', p_id_transacao_liquidacao::text);
  SELECT * INTO liq FROM korvo_fin.transacao_liquidacao_cheque l WHERE l.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Liquidação de cheques % inexistente!', COALESCE(p_id_transacao_liquidacao::text, '(nenhuma)');
  END IF;
  SELECT * INTO tb FROM korvo_fin.transacao_tipo_baixa_cheque t
   WHERE t.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao ORDER BY t.id_transacao_tipo_baixa_cheque LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Tipo de baixa da liquidação de cheques % não informado!', p_id_transacao_liquidacao;
  END IF;
  FOR c IN SELECT p.* FROM korvo_fin.cheque_pre p
            WHERE p.sequencial_cheque_pre IN (SELECT k.numero FROM korvo.clausula_in k WHERE k.chave = 2)
            ORDER BY p.sequencial_cheque_pre FOR NO KEY UPDATE
  LOOP
    quantos := quantos + 1;
    aberto := pkg_cheque_pre.valor_aberto(c.sequencial_cheque_pre, liq.data_base);
    IF aberto <= 0 THEN
      RAISE EXCEPTION 'O cheque % (chave %) já foi liquidado!', c.numero_cheque, c.sequencial_cheque_pre;
    END IF;
    IF liq.codigo_empresa_local IS NOT NULL AND c.codigo_empresa_local IS DISTINCT FROM liq.codigo_empresa_local THEN
      RAISE EXCEPTION 'O cheque % (chave %) não é desta empresa local!', c.numero_cheque, c.sequencial_cheque_pre;
    END IF;
    INSERT INTO korvo_fin.recebimento_cheque_fatura (sequencial_cheque_pre, codigo_tipo_baixa, data, valor, valor_liquido, usuario)
    VALUES (c.sequencial_cheque_pre, tb.codigo_tipo_baixa, liq.data_base, aberto, aberto, upper(current_user))
    RETURNING id_recebimento_cheque_fatura INTO v_receb;
    INSERT INTO korvo_fin.transacao_baixaefetuada_cheque (id_transacao_tipo_baixa_cheque, sequencial_cheque_pre,
                                                          id_recebimento_cheque_fatura, valor)
    VALUES (tb.id_transacao_tipo_baixa_cheque, c.sequencial_cheque_pre, v_receb, aberto);
    INSERT INTO korvo_fin.transacao_pagar_cheques (id_transacao_pagamento, sequencial_cheque_pre, id_recebimento_cheque_fatura, valor)
    VALUES (liq.id_transacao_pagamento, c.sequencial_cheque_pre, v_receb, aberto);
    UPDATE korvo_fin.cheque_pre p
       SET valor_baixado = COALESCE(p.valor_baixado, 0) + aberto, data_baixa = liq.data_base, codigo_tipo_baixa = tb.codigo_tipo_baixa
     WHERE p.sequencial_cheque_pre = c.sequencial_cheque_pre;
    total := total + aberto;
  END LOOP;
  IF quantos = 0 THEN
    RAISE EXCEPTION 'Nenhum cheque foi informado para a liquidação %!', p_id_transacao_liquidacao;
  END IF;
  IF abs(total - COALESCE(tb.valor, 0)) >= 0.005 THEN
    RAISE EXCEPTION 'O valor total dos cheques R$ % não confere com o valor da liquidação R$ %!',
      korvo_fin.formata_valor(total), korvo_fin.formata_valor(tb.valor);
  END IF;
  -- Posted: the session's work rows of the payment transaction go, as the other postings' do.
  DELETE FROM korvo_fin.temp_transacao_titulo_pagar_dados w
   WHERE w.sessao = korvo.session_key() AND w.id_transacao_pagamento = liq.id_transacao_pagamento;
END $$;

-- CANCEL_TRANSACAOLIQUIDACAO_CHQ(liquidation): undoes a cheque liquidation: the cheques get back
-- what it took (and are open again), its receipts and links go, and the liquidation with its
-- settlement-type rows. 0 or an unknown liquidation changes nothing.
CREATE OR REPLACE FUNCTION pkg_transacao_liquidacao_chq.cancel_transacaoliquidacao_chq(p_id_transacao_liquidacao numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  b record;
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_LIQUIDACAO_CHQ.CANCEL_TRANSACAOLIQUIDACAO_CHQ', p_id_transacao_liquidacao::text);
  PERFORM 1 FROM korvo_fin.transacao_liquidacao_cheque l WHERE l.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  FOR b IN SELECT e.sequencial_cheque_pre, e.id_recebimento_cheque_fatura, e.valor
             FROM korvo_fin.transacao_baixaefetuada_cheque e
             JOIN korvo_fin.transacao_tipo_baixa_cheque t ON t.id_transacao_tipo_baixa_cheque = e.id_transacao_tipo_baixa_cheque
            WHERE t.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao
            ORDER BY e.sequencial_cheque_pre
  LOOP
    UPDATE korvo_fin.cheque_pre p
       SET valor_baixado = GREATEST(COALESCE(p.valor_baixado, 0) - COALESCE(b.valor, 0), 0), data_baixa = NULL
     WHERE p.sequencial_cheque_pre = b.sequencial_cheque_pre;
    DELETE FROM korvo_fin.recebimento_cheque_fatura r WHERE r.id_recebimento_cheque_fatura = b.id_recebimento_cheque_fatura;
  END LOOP;
  DELETE FROM korvo_fin.transacao_liquidacao_cheque l WHERE l.id_transacao_liquidacao_cheque = p_id_transacao_liquidacao;
END $$;

-- PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(liquidation, origin): undoes the receivable
-- side of a liquidation of that origin ("LTP": an offset against payable titles): its receipts
-- (RECEBIMENTO_FATURA), their pairs with payable payment rows (TRANSACAO_RECEBER_PAGAR), its lines
-- and the liquidation; a receivable title it had settled is open again. The payable payment rows
-- are the caller's to delete. Refuses a liquidation of another origin; an unknown one changes
-- nothing, so the cancel may run once per pair of the liquidation.
CREATE OR REPLACE FUNCTION pkg_transacao_liquidacao.cancela_transacao_liquidacao(p_id_transacao_liquidacao numeric,
                                                                                p_origem text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  liq korvo_fin.transacao_liquidacao;
  v_titulos numeric[];
BEGIN
  PERFORM korvo_fin.registra_chamada('PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO', p_id_transacao_liquidacao::text, p_origem);
  SELECT * INTO liq FROM korvo_fin.transacao_liquidacao l WHERE l.id_transacao_liquidacao = p_id_transacao_liquidacao FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF liq.origem IS DISTINCT FROM btrim(p_origem) THEN
    RAISE EXCEPTION 'A liquidação % não é da origem %!', p_id_transacao_liquidacao, COALESCE(p_origem, '(nenhuma)');
  END IF;
  SELECT array_agg(DISTINCT t.sequencial_titulo_receber) INTO v_titulos
    FROM korvo_fin.transacao_titulo_receber t WHERE t.id_transacao_liquidacao = p_id_transacao_liquidacao;
  DELETE FROM korvo_fin.recebimento_fatura r
   WHERE r.sequencial_recebimento_fatura IN (SELECT b.sequencial_recebimento_fatura FROM korvo_fin.transacao_baixas_efetuadas b
                                              WHERE b.id_transacao_liquidacao = p_id_transacao_liquidacao);
  DELETE FROM korvo_fin.transacao_receber_pagar r WHERE r.id_transacao_liquidacao = p_id_transacao_liquidacao;
  DELETE FROM korvo_fin.transacao_liquidacao l WHERE l.id_transacao_liquidacao = p_id_transacao_liquidacao;
  UPDATE korvo_fin.titulo_receber r SET data_baixa = NULL
   WHERE r.sequencial_titulo_receber = ANY (v_titulos) AND r.data_baixa IS NOT NULL
     AND COALESCE(r.valor, 0) - COALESCE((SELECT sum(f.valor_bruto) FROM korvo_fin.recebimento_fatura f
                                           WHERE f.sequencial_titulo_receber = r.sequencial_titulo_receber), 0) >= 0.005;
END $$;
