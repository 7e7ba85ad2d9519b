-- The ledger's shared functions: the call log, rounding, currency conversion, the payee of a
-- title, the settlement-type rights, the advance and received-cheque values, and the triggers that
-- keep a payable title's settlement columns and its cancellation history.

-- Appends one row to the session's call log (KORVO_FIN.LOG_CHAMADA_PACOTE) while the session
-- setting korvo.log_chamadas is "on"; otherwise does nothing. Every public routine of the payment
-- side calls it first with its own name (upper case, as the windows call it) and its arguments.
CREATE OR REPLACE FUNCTION korvo_fin.registra_chamada(rotina text, VARIADIC argumentos text[] DEFAULT '{}') RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF current_setting('korvo.log_chamadas', true) = 'on' THEN
    INSERT INTO korvo_fin.log_chamada_pacote_dados (rotina, argumentos)
    VALUES (rotina, array_to_string(argumentos, ', ', 'NULL'));
  END IF;
END $$;

-- v rounded to casas decimals, a value exactly halfway going to the even neighbour: the server's
-- twin of the payment window's Redonda, so that a posting rounds as the window checks.
CREATE OR REPLACE FUNCTION korvo_fin.redonda(v numeric, casas integer DEFAULT 2) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  escala numeric := power(10::numeric, casas);
  s numeric := v * escala;
  f numeric := floor(s);
  d numeric := s - f;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  IF d > 0.5 OR (d = 0.5 AND mod(f, 2) <> 0) THEN
    f := f + 1;
  END IF;
  RETURN trim_scale(f / escala);
END $$;

-- An amount as the messages show it: "1.234,56".
CREATE OR REPLACE FUNCTION korvo_fin.formata_valor(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT translate(to_char(COALESCE(v, 0), 'FM999,999,999,990.00'), ',.', '.,')
$$;

-- The rate that converts an amount of index indice_titulo into index indice_conta at a date: the
-- first's value over the second's (KORVO_FIN.VALOR_INDICE). A null or 0 index is the national
-- currency; the same index gives 1. An index without a value by that date raises, naming index and
-- date. The fourth argument (the windows pass 'P') changes nothing.
CREATE OR REPLACE FUNCTION korvo_fin.conversao_moedas(indice_titulo numeric, indice_conta numeric, data timestamp,
                                                      tipo text DEFAULT 'P') RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  nacional numeric := (SELECT max(c.moeda_nacional) FROM korvo.config_korvo c);
  de numeric := COALESCE(NULLIF(indice_titulo, 0), nacional);
  para numeric := COALESCE(NULLIF(indice_conta, 0), nacional);
  valor_de numeric;
  valor_para numeric;
BEGIN
  IF de IS NOT DISTINCT FROM para THEN
    RETURN 1;
  END IF;
  valor_de := korvo_fin.valor_indice(de, data);
  valor_para := korvo_fin.valor_indice(para, data);
  IF valor_de IS NULL OR valor_de = 0 THEN
    RAISE EXCEPTION 'O índice % não possui valor em %!', COALESCE(de::text, '(nenhum)'),
      COALESCE(to_char(data, 'DD/MM/YYYY'), '(data não informada)');
  END IF;
  IF valor_para IS NULL OR valor_para = 0 THEN
    RAISE EXCEPTION 'O índice % não possui valor em %!', COALESCE(para::text, '(nenhum)'),
      COALESCE(to_char(data, 'DD/MM/YYYY'), '(data não informada)');
  END IF;
  RETURN trim_scale(valor_de / valor_para);
END $$;

-- The payee of a payable title: its supplier, else its customer, else its commitment; empty for a
-- title with none of them, null for an unknown key.
CREATE OR REPLACE FUNCTION korvo_fin.descricao_titulo(titulo numeric) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CAST(COALESCE(f.razao_social, c.razao_social, e.descricao, '') AS varchar)
    FROM korvo_fin.titulo_pagar t
    LEFT JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
    LEFT JOIN korvo_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
    LEFT JOIN korvo_ger.empenho e ON e.codigo_empenho = t.codigo_empenho
   WHERE t.sequencial_titulo_pagar = titulo
$$;

-- 1 when the current user may use the settlement type: a type that lists users is theirs only;
-- 0 for an unknown type.
CREATE OR REPLACE FUNCTION pkg_tipo_baixa.permissao_usuario(tipo_baixa text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa b WHERE b.codigo_tipo_baixa = btrim(tipo_baixa)) THEN 0
              WHEN NOT EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa_usuario u WHERE u.codigo_tipo_baixa = btrim(tipo_baixa))
                OR EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa_usuario u
                            WHERE u.codigo_tipo_baixa = btrim(tipo_baixa) AND u.usuario = upper(current_user))
              THEN 1 ELSE 0 END
$$;
CREATE OR REPLACE FUNCTION pkg_tipo_baixa.permissao_usuario(tipo_baixa numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pkg_tipo_baixa.permissao_usuario(CAST(trim_scale(tipo_baixa) AS text))
$$;

-- 1 when the settlement type may pay from the account: a type that lists accounts may use only
-- those, a type without account rows any account; 0 for an unknown type.
CREATE OR REPLACE FUNCTION pkg_tipo_baixa.permissao_conta_corrente(tipo_baixa text, conta numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa b WHERE b.codigo_tipo_baixa = btrim(tipo_baixa)) THEN 0
              WHEN NOT EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa_conta_corrente a WHERE a.codigo_tipo_baixa = btrim(tipo_baixa))
                OR EXISTS (SELECT 1 FROM korvo_fin.tipo_baixa_conta_corrente a
                            WHERE a.codigo_tipo_baixa = btrim(tipo_baixa) AND a.sequencial_conta_corrente = conta)
              THEN 1 ELSE 0 END
$$;
CREATE OR REPLACE FUNCTION pkg_tipo_baixa.permissao_conta_corrente(tipo_baixa numeric, conta numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pkg_tipo_baixa.permissao_conta_corrente(CAST(trim_scale(tipo_baixa) AS text), conta)
$$;

-- What an advance title has paid of other titles (its uses in PAGAMENTO_TIT_COM_ADIANTAMENTO);
-- 0 when none.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valorcompensacaoadiantamento(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(sum(u.valor_pago), 0) FROM korvo_fin.pagamento_tit_com_adiantamento u
   WHERE u.sequencial_titulo_adiantamento = titulo
$$;

-- What the supplier has refunded of an advance: for each receivable title of its refunds, its value
-- less its open value; 0 for a null or unknown advance.
CREATE OR REPLACE FUNCTION pkg_adiantamento_fornecedor.valor_ressarcimento(adiantamento numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(sum(COALESCE(r.valor, 0) - pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber)), 0)
    FROM korvo_fin.adiantamento_resarcimento a
    JOIN korvo_fin.titulo_receber r ON r.sequencial_titulo_receber = a.sequencial_titulo_receber
   WHERE a.id_adiantamento_fornecedor = adiantamento
$$;

-- The open value of a received cheque: 0 once settled (DATA_BAIXA) or for an unknown key, else its
-- value less what liquidations took of it. The date changes nothing.
CREATE OR REPLACE FUNCTION pkg_cheque_pre.valor_aberto(cheque numeric, data timestamp DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT CASE WHEN c.data_baixa IS NOT NULL THEN 0
                               ELSE GREATEST(c.valor - COALESCE(c.valor_baixado, 0), 0) END
                     FROM korvo_fin.cheque_pre c WHERE c.sequencial_cheque_pre = cheque), 0)
$$;

-- The updated value of a received cheque at a date: a pre-dated cheque earns nothing, so its open
-- value.
CREATE OR REPLACE FUNCTION pkg_cheque_pre.valor_atualizado(cheque numeric, data timestamp DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT pkg_cheque_pre.valor_aberto(cheque, data)
$$;

-- The settlement columns of a payable title, as its live payment rows give them: VALOR_PAGO what
-- they settled (in the title's currency, to the cent), and DATA_BAIXA, CODIGO_TIPO_BAIXA and
-- USUARIO_BAIXA those of the latest row once less than half a cent stays open at that row's rate
-- (null otherwise). Writes only when something changes.
CREATE OR REPLACE FUNCTION korvo_fin.atualiza_baixa_titulo_pagar(titulo numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  t record;
  u record;
  v_pago numeric;
  v_data timestamp;
  v_tipo varchar;
  v_usuario varchar;
  ha_linha boolean;
BEGIN
  SELECT x.valor, x.total_liquidado INTO t FROM korvo_fin.titulo_pagar x WHERE x.sequencial_titulo_pagar = titulo;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  SELECT p.data, p.codigo_tipo_baixa, p.usuario, p.data_criacao, COALESCE(NULLIF(p.valor_cotacao, 0), 1) AS cotacao INTO u
    FROM (SELECT a.data, a.codigo_tipo_baixa, a.usuario, a.valor_cotacao, a.data_criacao, a.id_pagamento_titulo AS chave
            FROM korvo_fin.pagamento_titulo a WHERE a.sequencial_titulo_pagar = titulo
          UNION ALL
          SELECT b.data, b.codigo_tipo_baixa, b.usuario, b.valor_cotacao, b.data_criacao, b.id_pagamento_fatura
            FROM korvo_fin.pagamento_fatura b WHERE b.sequencial_titulo_pagar = titulo) p
   ORDER BY p.data DESC NULLS LAST, p.data_criacao DESC NULLS LAST, p.chave DESC
   LIMIT 1;
  ha_linha := FOUND;
  v_pago := korvo_fin.redonda(COALESCE(t.total_liquidado, 0), 2);
  IF ha_linha AND (COALESCE(t.valor, 0) - COALESCE(t.total_liquidado, 0)) * u.cotacao < 0.005 THEN
    v_data := COALESCE(u.data, u.data_criacao, localtimestamp(0));
    v_tipo := u.codigo_tipo_baixa;
    v_usuario := u.usuario;
  END IF;
  UPDATE korvo_fin.titulo_pagar x
     SET valor_pago = v_pago, data_baixa = v_data, codigo_tipo_baixa = v_tipo, usuario_baixa = v_usuario
   WHERE x.sequencial_titulo_pagar = titulo
     AND (x.valor_pago, x.data_baixa, x.codigo_tipo_baixa, x.usuario_baixa) IS DISTINCT FROM (v_pago, v_data, v_tipo, v_usuario);
END $$;

-- Deferred to the commit, so that a transaction that writes and removes several rows of a title
-- settles or reopens it once, from what finally stands; a rolled-back posting leaves the title
-- untouched. Inside a posting the valuing functions (PKG_TITULO_PAGAR) already see its rows.
CREATE OR REPLACE FUNCTION korvo_fin.baixa_titulo_pagar_linha() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    PERFORM korvo_fin.atualiza_baixa_titulo_pagar(OLD.sequencial_titulo_pagar);
  END IF;
  IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.sequencial_titulo_pagar IS DISTINCT FROM OLD.sequencial_titulo_pagar) THEN
    PERFORM korvo_fin.atualiza_baixa_titulo_pagar(NEW.sequencial_titulo_pagar);
  END IF;
  RETURN NULL;
END $$;

CREATE CONSTRAINT TRIGGER baixa_titulo_pagar
  AFTER INSERT OR DELETE OR UPDATE OF sequencial_titulo_pagar, valor_bruto, valor_cotacao, data, codigo_tipo_baixa, usuario
  ON korvo_fin.pagamento_titulo DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.baixa_titulo_pagar_linha();
CREATE CONSTRAINT TRIGGER baixa_titulo_pagar
  AFTER INSERT OR DELETE OR UPDATE OF sequencial_titulo_pagar, valor_bruto, valor_cotacao, data, codigo_tipo_baixa, usuario
  ON korvo_fin.pagamento_fatura DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.baixa_titulo_pagar_linha();

-- A payment row deleted is a cancelled settlement of its title: it leaves a
-- HISTORICO_CANCELAMENTO_LIQUIDA row (TIPO "P"), and a bank payment takes its posted link and the
-- advance uses it booked with it. A reversal, which has moved the row into
-- ESTORNO_PAGAMENTO_TITULO first, is no cancellation and keeps both for its undo.
CREATE OR REPLACE FUNCTION korvo_fin.cancelamento_pagamento_linha() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_TABLE_NAME = 'pagamento_titulo' THEN
    IF EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento_titulo e WHERE e.id_pagamento_titulo = OLD.id_pagamento_titulo) THEN
      RETURN NULL;
    END IF;
    DELETE FROM korvo_fin.transacao_pagar_efetuada e
     WHERE e.sequencial_movimento_bancario = OLD.sequencial_movimento_bancario
       AND e.sequencial_titulo_pagar = OLD.sequencial_titulo_pagar;
    DELETE FROM korvo_fin.pagamento_tit_com_adiantamento u
     WHERE u.sequencial_movimento_bancario = OLD.sequencial_movimento_bancario
       AND u.sequencial_titulo_pagar = OLD.sequencial_titulo_pagar;
  END IF;
  INSERT INTO korvo_fin.historico_cancelamento_liquida (tipo, id_documento, data, valor, usuario)
  VALUES ('P', OLD.sequencial_titulo_pagar, OLD.data, OLD.valor_liquido, upper(current_user));
  RETURN NULL;
END $$;

CREATE TRIGGER cancelamento_pagamento AFTER DELETE ON korvo_fin.pagamento_titulo
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.cancelamento_pagamento_linha();
CREATE TRIGGER cancelamento_pagamento AFTER DELETE ON korvo_fin.pagamento_fatura
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.cancelamento_pagamento_linha();
