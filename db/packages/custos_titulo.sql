-- Accounts, commitments and the cost distribution of payable titles.

-- 1 when the accounting account has child accounts (only leaves take postings), else 0.
CREATE OR REPLACE FUNCTION pkg_conta_contabil.possui_filhos(conta_contabil numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korvo_fis.conta_contabil c WHERE c.codigo_conta_contabil_pai = conta_contabil)
              THEN 1 ELSE 0 END
$$;

-- The account (a CONTA) a commitment posts to for a company and cost object: the company's own
-- row before its head company's, the cost object's row before the rows of cost object 0.
CREATE OR REPLACE FUNCTION korvo_fin.procura_conta_empenho(empenho numeric, empresa numeric, objeto_custo numeric)
RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT ec.conta
    FROM korvo_ger.empenho_conta ec
   WHERE ec.codigo_empenho = empenho
     AND ec.conta IS NOT NULL
     AND (ec.codigo_empresa = empresa
          OR ec.codigo_empresa = (SELECT f.codigo_empresa FROM korvo_fis.filial f WHERE f.codigo_empresa_filial = empresa))
     AND ec.codigo_objeto_custo IN (COALESCE(objeto_custo, 0), 0)
   ORDER BY (ec.codigo_objeto_custo = COALESCE(objeto_custo, 0)) DESC, (ec.codigo_empresa = empresa) DESC, ec.id_empenho_conta
   LIMIT 1
$$;

-- Replaces a title's distribution by parts of its VALOR in the given weights (commitment, cost
-- object, history, note, weight): each part rounded to the cent, the last taking the cents left.
-- Nothing is written for a title without value or weights that add up to nothing.
CREATE OR REPLACE FUNCTION korvo_fin.reparte_custo_titulo_pagar(titulo numeric, partes jsonb) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  v_valor  numeric := (SELECT t.valor FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = titulo);
  v_total  numeric := (SELECT sum((p ->> 'peso')::numeric) FROM jsonb_array_elements(partes) p);
  v_resto  numeric;
  v_n      integer := jsonb_array_length(partes);
  v_i      integer := 0;
  v_parte  numeric;
  p        jsonb;
BEGIN
  IF v_valor IS NULL OR v_total IS NULL OR v_total = 0 THEN
    RETURN 0;
  END IF;
  DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = titulo;
  v_resto := v_valor;
  FOR p IN SELECT * FROM jsonb_array_elements(partes) LOOP
    v_i := v_i + 1;
    v_parte := CASE WHEN v_i = v_n THEN v_resto ELSE round(v_valor * (p ->> 'peso')::numeric / v_total, 2) END;
    v_resto := v_resto - v_parte;
    INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor, id_historico, observacao)
    VALUES (titulo, (p ->> 'empenho')::numeric, (p ->> 'objeto')::numeric, v_parte, (p ->> 'historico')::numeric, p ->> 'observacao');
  END LOOP;
  RETURN v_n;
END $$;

-- The title's distribution becomes the entry invoice's, in proportion to the title's value. The
-- due date is the caller's and changes nothing here.
CREATE OR REPLACE FUNCTION pkg_nota_entrada_custo.gera_custo_titulo_pagar(sequencial_nota_entrada numeric,
                                                                          sequencial_titulo_pagar numeric,
                                                                          data_vencimento timestamp DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.reparte_custo_titulo_pagar(gera_custo_titulo_pagar.sequencial_titulo_pagar,
    (SELECT jsonb_agg(jsonb_build_object('empenho', c.codigo_empenho, 'objeto', c.codigo_objeto_custo, 'historico', c.id_historico,
                                         'observacao', c.observacao, 'peso', c.valor) ORDER BY c.id_nota_entrada_custo)
       FROM korvo_mat.nota_entrada_custo c
      WHERE c.sequencial_nota_entrada = gera_custo_titulo_pagar.sequencial_nota_entrada));
END $$;

-- The title's distribution becomes the distribution table's percentages of its value.
CREATE OR REPLACE FUNCTION pkg_tabela_rateio_item.incluir_custo_titulo_pagar(p_id_tabela_rateio numeric,
                                                                             p_sequencial_titulo_pagar numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM korvo_fin.reparte_custo_titulo_pagar(p_sequencial_titulo_pagar,
    (SELECT jsonb_agg(jsonb_build_object('empenho', i.codigo_empenho, 'objeto', i.codigo_objeto_custo, 'peso', i.percentual)
                      ORDER BY i.id_tabela_rateio_item)
       FROM korvo_ger.tabela_rateio_item i WHERE i.id_tabela_rateio = p_id_tabela_rateio));
END $$;

-- The purchase orders delivered with an entry invoice, in order, separated by commas.
CREATE OR REPLACE FUNCTION pkg_ordem_compra_entregue.concatena_ordem_compra(sequencial_nota_entrada numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT string_agg(o.numero_ordem_compra::text, ', ' ORDER BY o.numero_ordem_compra)
    FROM korvo_mat.ordem_compra_entregue o
   WHERE o.sequencial_nota_entrada = concatena_ordem_compra.sequencial_nota_entrada
$$;

-- The open value of a receivable title: 0 once settled, else its value less its receipts
-- (KORVO_FIN.RECEBIMENTO_FATURA, such as an offset against payable titles), never below 0.
CREATE OR REPLACE FUNCTION pkg_titulo_receber.valor_aberto(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT CASE WHEN r.data_baixa IS NOT NULL THEN 0
                               ELSE GREATEST(COALESCE(r.valor, 0)
                                             - COALESCE((SELECT sum(f.valor_bruto) FROM korvo_fin.recebimento_fatura f
                                                          WHERE f.sequencial_titulo_receber = r.sequencial_titulo_receber), 0), 0) END
                     FROM korvo_fin.titulo_receber r WHERE r.sequencial_titulo_receber = titulo), 0)
$$;
