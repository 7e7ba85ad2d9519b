-- What the payment receipts of payable titles read of the database: the net paid of a title, the
-- title view with it, tax numbers and state registrations written as published, and the titles,
-- payments and texts of one receipt. A receipt covers the titles of KORVO.CLAUSULA_IN key 0 of one
-- party (the title's client when it has one, else its supplier) and, when it receipts everything
-- paid on them, of one settled state; nothing here writes.

-- An occurrence's complement read as a number: "10,50", "10.50" and "1.050,00" alike; null when it
-- is no number.
CREATE OR REPLACE FUNCTION korvo_fin.complemento_numerico(complemento text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  t text := btrim(coalesce(complemento, ''));
BEGIN
  IF t ~ '^[-+]?\d{1,3}(\.\d{3})+(,\d+)?$' THEN
    RETURN CAST(replace(replace(t, '.', ''), ',', '.') AS numeric);
  ELSIF t ~ '^[-+]?\d+([.,]\d+)?$' THEN
    RETURN CAST(replace(t, ',', '.') AS numeric);
  END IF;
  RETURN NULL;
END $$;

-- The net paid of a settled title (its live payment rows' net values), else what it would be paid
-- for today; null for an unknown key.
CREATE OR REPLACE FUNCTION korvo_fin.valor_liquido_pagar(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN t.data_baixa IS NOT NULL
              THEN coalesce((SELECT sum(p.valor_liquido) FROM korvo_fin.pagamento_titulo p
                              WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0)
                   + coalesce((SELECT sum(f.valor_liquido) FROM korvo_fin.pagamento_fatura f
                                WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0)
              ELSE pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date) END
    FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = titulo
$$;

CREATE OR REPLACE VIEW korvo_fin.v_titulo_pagar AS
  SELECT t.*, korvo_fin.valor_liquido_pagar(t.sequencial_titulo_pagar) AS valor_liquido
    FROM korvo_fin.titulo_pagar t;

-- A text's digits laid into a mask of "9"s; the text as it came when the digits do not fill it.
CREATE OR REPLACE FUNCTION korvo.aplica_mascara_digitos(texto text, mascara text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  d text := regexp_replace(coalesce(texto, ''), '\D', '', 'g');
  r text := '';
  i integer := 1;
  c text;
BEGIN
  IF texto IS NULL OR length(d) <> length(regexp_replace(mascara, '[^9]', '', 'g')) THEN
    RETURN texto;
  END IF;
  FOREACH c IN ARRAY regexp_split_to_array(mascara, '') LOOP
    IF c = '9' THEN
      r := r || substr(d, i, 1);
      i := i + 1;
    ELSE
      r := r || c;
    END IF;
  END LOOP;
  RETURN r;
END $$;

CREATE OR REPLACE FUNCTION korvo.formata_cnpj(cnpj text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT korvo.aplica_mascara_digitos(cnpj, '99.999.999/9999-99')
$$;

CREATE OR REPLACE FUNCTION korvo.formata_cpf(cpf text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT korvo.aplica_mascara_digitos(cpf, '999.999.999-99')
$$;

-- A company's state registration in its state's published mask (by the number of digits where a
-- state has had two); a person's identity card, an exemption, or a number of another length as
-- stored.
CREATE OR REPLACE FUNCTION korvo.formata_rg_inscricao(inscricao text, tipo_pessoa text, uf text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  n integer := length(regexp_replace(coalesce(inscricao, ''), '\D', '', 'g'));
  m text;
BEGIN
  IF inscricao IS NULL OR coalesce(tipo_pessoa, 'J') <> 'J' THEN
    RETURN inscricao;
  END IF;
  m := CASE upper(coalesce(uf, ''))
         WHEN 'AC' THEN '99.999.999/999-99'
         WHEN 'AL' THEN '999999999'
         WHEN 'AP' THEN '999999999'
         WHEN 'AM' THEN '99.999.999-9'
         WHEN 'BA' THEN CASE WHEN n = 8 THEN '999999-99' ELSE '9999999-99' END
         WHEN 'CE' THEN '99999999-9'
         WHEN 'DF' THEN '99999999999-99'
         WHEN 'ES' THEN '999.999.99-9'
         WHEN 'GO' THEN '99.999.999-9'
         WHEN 'MA' THEN '999999999'
         WHEN 'MT' THEN '9999999999-9'
         WHEN 'MS' THEN '999999999'
         WHEN 'MG' THEN '999.999.999/9999'
         WHEN 'PA' THEN '99-999999-9'
         WHEN 'PB' THEN '99999999-9'
         WHEN 'PR' THEN '99999999-99'
         WHEN 'PE' THEN CASE WHEN n = 14 THEN '99.9.999.9999999-9' ELSE '9999999-99' END
         WHEN 'PI' THEN '999999999'
         WHEN 'RJ' THEN '99.999.99-9'
         WHEN 'RN' THEN CASE WHEN n = 10 THEN '99.9.999.999-9' ELSE '99.999.999-9' END
         WHEN 'RS' THEN '999/9999999'
         WHEN 'RO' THEN '9999999999999-9'
         WHEN 'RR' THEN '99999999-9'
         WHEN 'SC' THEN '999.999.999'
         WHEN 'SP' THEN '999.999.999.999'
         WHEN 'SE' THEN '99999999-9'
         WHEN 'TO' THEN '99999999999'
       END;
  IF m IS NULL THEN
    RETURN inscricao;
  END IF;
  RETURN korvo.aplica_mascara_digitos(inscricao, m);
END $$;

-- Whether a title has a paying settlement (a type with PAGAR 1 and TIPO "B", "C" or "D") on a day,
-- in PAGAMENTO_TITULO or PAGAMENTO_FATURA.
CREATE OR REPLACE FUNCTION korvo_fin.pago_na_data(titulo numeric, dia date) RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa
                  WHERE p.sequencial_titulo_pagar = titulo AND CAST(p.data AS date) = dia
                    AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D'))
      OR EXISTS (SELECT 1 FROM korvo_fin.pagamento_fatura f JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = f.codigo_tipo_baixa
                  WHERE f.sequencial_titulo_pagar = titulo AND CAST(f.data AS date) = dia
                    AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D'))
$$;

-- The last day a title was paid by a paying settlement; null when never.
CREATE OR REPLACE FUNCTION korvo_fin.ultimo_pagamento(titulo numeric) RETURNS date
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CAST(greatest(
           (SELECT max(p.data) FROM korvo_fin.pagamento_titulo p JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa
             WHERE p.sequencial_titulo_pagar = titulo AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D')),
           (SELECT max(f.data) FROM korvo_fin.pagamento_fatura f JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = f.codigo_tipo_baixa
             WHERE f.sequencial_titulo_pagar = titulo AND b.pagar = 1 AND b.tipo IN ('B', 'C', 'D'))) AS date)
$$;

-- The titles one receipt covers: of key 0, of a permitted company, of the party (TIPO_PARTE "C" a
-- client, "F" a supplier, and its code); one title (titulo not 0) or those of one settled state
-- (baixa_liquidada 1 settled, 0 open, null both); with a day, only those paid on that day.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.titulos_recibo(tipo_parte text, codigo numeric, baixa_liquidada numeric,
                                                          titulo numeric, dia date) RETURNS SETOF numeric
LANGUAGE sql STABLE AS $$
  SELECT t.sequencial_titulo_pagar FROM korvo_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT c.numero FROM korvo.clausula_in c WHERE c.chave = 0)
     AND t.codigo_empresa IN (SELECT e.codigo_empresa FROM korvo.empresas_permitidas e)
     AND CASE WHEN t.codigo_cliente IS NOT NULL THEN 'C' ELSE 'F' END = titulos_recibo.tipo_parte
     AND coalesce(t.codigo_cliente, t.codigo_fornecedor) = titulos_recibo.codigo
     AND (coalesce(titulos_recibo.titulo, 0) = 0 OR t.sequencial_titulo_pagar = titulos_recibo.titulo)
     AND (titulos_recibo.baixa_liquidada IS NULL OR coalesce(titulos_recibo.titulo, 0) <> 0
          OR (t.data_baixa IS NOT NULL) = (titulos_recibo.baixa_liquidada = 1))
     AND (titulos_recibo.dia IS NULL OR korvo_fin.pago_na_data(t.sequencial_titulo_pagar, titulos_recibo.dia))
   ORDER BY t.sequencial_titulo_pagar
$$;

CREATE OR REPLACE FUNCTION pkg_titulo_pagar.concatena_numero_titulo(tipo_parte text, codigo numeric, baixa_liquidada numeric,
                                                                   titulo numeric, dia date) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(t.numero_titulo, ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korvo_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT pkg_titulo_pagar.titulos_recibo(tipo_parte, codigo, baixa_liquidada, titulo, dia))
$$;

CREATE OR REPLACE FUNCTION pkg_titulo_pagar.concatena_data_emissao(tipo_parte text, codigo numeric, baixa_liquidada numeric,
                                                                  titulo numeric, dia date) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(t.data_emissao, 'DD/MM/YYYY'), ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korvo_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT pkg_titulo_pagar.titulos_recibo(tipo_parte, codigo, baixa_liquidada, titulo, dia))
$$;

CREATE OR REPLACE FUNCTION pkg_titulo_pagar.concatena_data_vencimento(tipo_parte text, codigo numeric, baixa_liquidada numeric,
                                                                     titulo numeric, dia date) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(t.data_vencimento, 'DD/MM/YYYY'), ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korvo_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT pkg_titulo_pagar.titulos_recibo(tipo_parte, codigo, baixa_liquidada, titulo, dia))
$$;

CREATE OR REPLACE FUNCTION pkg_titulo_pagar.concatena_obs_titulo_recibo(tipo_parte text, codigo numeric, baixa_liquidada numeric,
                                                                       titulo numeric, dia date) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(btrim(t.observacao), '; ' ORDER BY t.sequencial_titulo_pagar)
    FROM korvo_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT pkg_titulo_pagar.titulos_recibo(tipo_parte, codigo, baixa_liquidada, titulo, dia))
     AND btrim(coalesce(t.observacao, '')) <> ''
$$;

-- What paid the titles: (1) their payments under a bank movement, (2) their payments without
-- movement, (3) reversed payments on the movement reversed, dated by it, (4) the same on the
-- movement the reversal generated, dated by the reversal and counted negative, so that a reversed
-- payment nets to nothing, (5) the abatements of title-changing occurrences. Under este_pagamento
-- the rows of sources 1 to 4 only of the transactions of key 12, and no occurrence.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.formas_pagamento_recibo(titulos numeric[], este_pagamento boolean)
RETURNS TABLE (fonte integer, sequencial_titulo_pagar numeric, descricao text, documento text, data date, valor numeric)
LANGUAGE sql STABLE AS $$
  WITH transacoes AS (SELECT c.numero FROM korvo.clausula_in c WHERE c.chave = 12),
  movimentos AS (SELECT e.sequencial_movimento_bancario FROM korvo_fin.transacao_pagar_efetuada e
                  WHERE e.id_transacao_pagamento IN (SELECT numero FROM transacoes) AND e.sequencial_movimento_bancario IS NOT NULL),
  faturas AS (SELECT e.id_pagamento_fatura FROM korvo_fin.transacao_pagar_efetuada e
               WHERE e.id_transacao_pagamento IN (SELECT numero FROM transacoes) AND e.id_pagamento_fatura IS NOT NULL)
  SELECT 1, p.sequencial_titulo_pagar, CAST(b.descricao AS text),
         '(' || coalesce(m.codigo_especie_movimento, '0') || ') ' || coalesce(m.documento, '0'),
         CAST(p.data AS date), p.valor_liquido
    FROM korvo_fin.pagamento_titulo p
    LEFT JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa
    LEFT JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario
   WHERE p.sequencial_titulo_pagar = ANY (titulos)
     AND (NOT este_pagamento OR p.sequencial_movimento_bancario IN (SELECT sequencial_movimento_bancario FROM movimentos))
  UNION ALL
  SELECT 2, f.sequencial_titulo_pagar, CAST(b.descricao AS text),
         '(' || coalesce(e.codigo_especie, '0') || ') ' || coalesce(t.numero_titulo, '0'),
         CAST(f.data AS date), f.valor_liquido
    FROM korvo_fin.pagamento_fatura f
    JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
    LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = f.codigo_tipo_baixa
   WHERE f.sequencial_titulo_pagar = ANY (titulos)
     AND (NOT este_pagamento OR f.id_pagamento_fatura IN (SELECT id_pagamento_fatura FROM faturas))
  UNION ALL
  SELECT 3, x.sequencial_titulo_pagar, CAST(b.descricao AS text),
         '(' || coalesce(m.codigo_especie_movimento, '0') || ') ' || coalesce(m.documento, '0'),
         CAST(m.data AS date), x.valor_liquido
    FROM korvo_fin.estorno_pagamento_titulo x
    JOIN korvo_fin.estorno_pagamento ep ON ep.id_estorno_pagamento = x.id_estorno_pagamento
    LEFT JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = ep.id_movimento_estornado
    LEFT JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = x.codigo_tipo_baixa
   WHERE x.sequencial_titulo_pagar = ANY (titulos)
     AND (NOT este_pagamento OR ep.id_movimento_estornado IN (SELECT sequencial_movimento_bancario FROM movimentos))
  UNION ALL
  SELECT 4, x.sequencial_titulo_pagar, CAST(b.descricao AS text),
         '(' || coalesce(m.codigo_especie_movimento, '0') || ') ' || coalesce(m.documento, '0'),
         CAST(ep.data AS date), -x.valor_liquido
    FROM korvo_fin.estorno_pagamento_titulo x
    JOIN korvo_fin.estorno_pagamento ep ON ep.id_estorno_pagamento = x.id_estorno_pagamento
    LEFT JOIN korvo_fin.movimento_bancario m ON m.sequencial_movimento_bancario = ep.id_movimento_gerado
    LEFT JOIN korvo_fin.tipo_baixa b ON b.codigo_tipo_baixa = x.codigo_tipo_baixa
   WHERE x.sequencial_titulo_pagar = ANY (titulos) AND ep.id_movimento_gerado IS NOT NULL
     AND (NOT este_pagamento OR ep.id_movimento_gerado IN (SELECT sequencial_movimento_bancario FROM movimentos)
          OR ep.id_movimento_estornado IN (SELECT sequencial_movimento_bancario FROM movimentos))
  UNION ALL
  SELECT 5, h.sequencial_titulo_pagar, CAST(o.descricao AS text), '(OCOR.)', CAST(h.data AS date),
         korvo_fin.complemento_numerico(h.complemento)
    FROM korvo_fin.historico_ocorrencia h
    JOIN korvo_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar
   WHERE h.sequencial_titulo_pagar = ANY (titulos) AND NOT este_pagamento
     AND o.complemento = 1 AND o.tipo_complemento = 'N' AND o.atualiza_titulo = 1 AND o.campo_modificacao = 'A'
     AND korvo_fin.complemento_numerico(h.complemento) IS NOT NULL
$$;
