-- Demo data: every CNAB 240 bank's payment of remessa.sql (Banco do Brasil 3, HSBC 5, Banco Real 7,
-- Santander 9, Bradesco 10, the generic layout 11) also pays a boleto with a discount and a late one
-- with its fine and interest, so that the main job writes each layout's face amount, reductions,
-- surcharges and amount paid. Keys are 18000 + payment x 10 + 1 (discount) or 2 (late); the
-- boletos are of Caixa (104), built by the helpers of 00_boletos.sql.

CREATE FUNCTION pg_temp.boleto18(pagamento integer, k integer, fornecedor integer, documento numeric, t jsonb) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  chave integer := 18000 + pagamento * 10 + k;
  pago date := current_date + 1;
  venc date := COALESCE((t->>'data_vencimento_original')::date, pago);
  banco numeric := (SELECT c.codigo_banco FROM korvo_fin.pagamento_eletronico p
                      JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = p.sequencial_conta_corrente
                     WHERE p.sequencial_pagamento = boleto18.pagamento);
  valor numeric := demo.valor_pago(documento, venc, pago,
                                   CASE WHEN (t->>'data_desconto')::date >= pago THEN COALESCE((t->>'desconto')::numeric, 0) ELSE 0 END,
                                   COALESCE((t->>'multa')::numeric, 0), COALESCE((t->>'mora_diaria')::numeric, 0));
BEGIN
  INSERT INTO korvo_fin.titulo_pagar
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar,
    jsonb_build_object('sequencial_titulo_pagar', chave, 'codigo_empresa', 1, 'codigo_fornecedor', fornecedor,
                       'numero_titulo', CASE WHEN k = 1 THEN 'DESC-' ELSE 'ATRASO-' END || pagamento, 'tipo_documento', '01', 'origem', 'N',
                       'data_emissao', current_date - 30, 'data_vencimento', venc, 'data_vencimento_original', venc,
                       'valor', documento,
                       'despesas', 0, 'taxa_boleto', 0, 'multa', 0, 'mora_diaria', 0, 'abatimento', 0,
                       'desconto', 0, 'desconto_diario', 0) || t);
  INSERT INTO korvo_fin.titulo_pagar_modalidade
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar_modalidade,
    jsonb_build_object('id_titulo_pagar_modalidade', chave, 'sequencial_titulo_pagar', chave, 'valor', valor,
                       'codigo_banco_modalidade', banco, 'modalidade_pagamento', '31',
                       'descricao_modalidade', 'Pagamento de Títulos de Outros Bancos',
                       -- Banco do Brasil pays another bank's boleto as a sundry payment.
                       'finalidade_doc', CASE WHEN banco = 1 THEN 98 ELSE 20 END,
                       'codigo_banco_fornecedor', 104, 'codigo_banco', 104, 'valor_documento', documento,
                       'campo_livre', '2400' || lpad(chave::text, 21, '0'), 'nosso_numero', lpad(chave::text, 11, '0'), 'carteira', 24,
                       'data_vencimento_boleto', venc, 'data_pagamento_boleto', pago, 'codigo_indice', 1, 'pagamento_fgts', 0,
                       'razao_social_favorecido', (SELECT f.razao_social FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = boleto18.fornecedor),
                       'razao_social_pagador', 'Korvo Alimentos Ltda', 'tipo_pessoa_pagador', 'J', 'cnpj_cpf_pagador', '04552513000166',
                       'valor_receita_bruta_acumulada', 0, 'valor_outras_entidades', 0));
  INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)
  VALUES (chave, pagamento, chave, chave, valor);
  PERFORM demo.monta_boleto(chave);
END $$;

-- 1,200.00 paid 1,140.00 with a discount until three days after the payment; 800.00 ten days late,
-- paid 820.00 with a fine of 16.00 and 0.40 a day of interest.
SELECT pg_temp.boleto18(p, 1, 102, 1200.00,
         jsonb_build_object('desconto', 60.00, 'tipo_desconto', 'V', 'data_desconto', current_date + 4)),
       pg_temp.boleto18(p, 2, 106, 800.00,
         jsonb_build_object('data_vencimento', current_date - 9, 'data_vencimento_original', current_date - 9,
                            'multa', 16.00, 'mora_diaria', 0.40))
  FROM unnest(ARRAY[3, 5, 7, 9, 10, 11]) p;
