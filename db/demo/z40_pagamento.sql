-- Demo data of the payment window: the companies' payment parameters (the accounts and switches of
-- the surcharge and discount sides, early payment allowed, the advance warning off, write-offs
-- posted without approval), the bank and write-off types granted to the demo user, the user's
-- right to cancel settlements, and approved open titles of company 1 to settle: due, overdue with
-- fine and interest, with a discount until a date, with a boleto fee, in dollars. Keys in the
-- 4000 range; the other demo files' titles are left as they are.

INSERT INTO korvo_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa, possui_centro_custo, codigo_conta_contabil_pai, ativa) VALUES
  (4000, 4, 'Resultado Financeiro', 1, 0, NULL, 1),
  (4101, 4101, 'Juros e Multas Pagos', 1, 0, 4000, 1),
  (4102, 4102, 'Descontos Obtidos', 1, 0, 4000, 1),
  (4103, 4103, 'Tarifas Bancárias', 1, 0, 4000, 0);

UPDATE korvo_fin.parametros
   SET utiliza_empresa_local_cc = 0, utiliza_liberacao_pagamento = 0, permite_pagamento_antecipado = 1,
       bloquea_pagamento_valor_maior = 0, utiliza_compensacao_financeira = 0, agrupar_fornecedor_liquidacao = 0,
       emite_aviso_saldo_adiantamento = 0, aprovacao_liq_cancel_pagar = 0,
       pag_acrescimo1 = 4101, pag_desconto1 = 4102,
       pag_acrescimo1_multa = 1, pag_acrescimo1_mora = 1, pag_acrescimo1_outros = 1,
       pag_desconto1_desconto_ate = 1, pag_desconto1_desconto_diario = 1, pag_desconto1_abatimento = 1
 WHERE codigo_empresa IN (1, 2);

UPDATE korvo.config_korvo
   SET codigo_pais_empresa = 1058, imprime_recibo_liq_pagar = 1, obrigatorio_banco_pagar = 0,
       obrigatorio_aceite_pagamento = 0, permite_alterar_data_baixa = 1;

-- The bank and write-off types are the demo user's and the finance clerk's.
INSERT INTO korvo_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario)
  SELECT t, u FROM unnest(ARRAY['BCO', 'DES']) t, unnest(ARRAY[demo.usuario(), 'FINANCEIRO']) u
ON CONFLICT DO NOTHING;

UPDATE korvo_rh.funcionario SET cancelar_liquidacao = 1 WHERE username IN (demo.usuario(), 'FINANCEIRO');

INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
   sequencial_especie_titulo, numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento,
   data_vencimento_original, despesas, taxa_boleto, multa, mora_diaria, abatimento, desconto, tipo_desconto, data_desconto,
   desconto_diario, valor_juros, situacao_aprovacao, usuario_aprovacao_pagto, data_aprovacao_pagto, valor_carteira,
   codigo_banco, usuario_criacao, data_criacao) VALUES
  (4001, 1, 1, 3001, 3001, 'DUP-4001', 'D', 1800.00, 1, current_date - 20, current_date, current_date,
   0, 0, 0, 0, 0, 0, 'V', NULL, 0, 0, 'A', 'APROVADOR', current_date - 3, 1800.00, 1, 'FINANCEIRO', current_date - 20),
  (4002, 1, 1, 3002, 3002, 'NF-4002', 'D', 950.00, 1, current_date - 40, current_date - 12, current_date - 12,
   0, 0, 19.00, 0.95, 0, 0, 'V', NULL, 0, 0, 'A', 'APROVADOR', current_date - 15, 950.00, 1, 'FINANCEIRO', current_date - 40),
  (4003, 1, 1, 3002, 3001, 'DUP-4003', 'D', 2400.00, 1, current_date - 5, current_date + 15, current_date + 15,
   0, 0, 0, 0, 0, 2, 'P', current_date + 5, 0, 0, 'A', 'APROVADOR', current_date - 1, 2400.00, 1, 'FINANCEIRO', current_date - 5),
  (4004, 1, 1, 3001, 3003, 'BOL-4004', 'D', 615.40, 1, current_date - 10, current_date + 3, current_date + 3,
   0, 2.90, 0, 0, 0, 0, 'V', NULL, 0, 0, 'A', 'APROVADOR', current_date - 2, 615.40, 237, 'FINANCEIRO', current_date - 10),
  (4005, 1, 1, 3002, 3002, 'INV-4005', 'D', 800.00, 2, current_date - 25, current_date + 5, current_date + 5,
   0, 0, 0, 0, 0, 0, 'V', NULL, 0, 0, 'A', 'APROVADOR', current_date - 4, 800.00, 1, 'FINANCEIRO', current_date - 25),
  (4006, 1, 1, 3005, 3001, 'DUP-4006', 'D', 320.00, 1, current_date - 3, current_date + 8, current_date + 8,
   0, 0, 0, 0, 0, 0, 'V', NULL, 0, 0, 'A', 'APROVADOR', current_date - 1, 320.00, 1, 'FINANCEIRO', current_date - 3);
