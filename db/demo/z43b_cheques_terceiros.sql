-- Demo data of a settlement paid with customers' cheques (type "CHT"): a title of 732.50 that the two
-- open cheques of Fomento Mercantil Horizonte pay exactly, more open cheques for the picker's
-- criteria (two with their bar codes), and the customers' trade names.
UPDATE korvo_fin.cliente SET nome_fantazia = 'Horizonte' WHERE codigo_cliente = 3002 AND nome_fantazia IS NULL;
UPDATE korvo_fin.cliente SET nome_fantazia = 'Mercado São João' WHERE codigo_cliente = 2501 AND nome_fantazia IS NULL;

INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
   sequencial_especie_titulo, numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento,
   data_vencimento_original, despesas, taxa_boleto, multa, mora_diaria, abatimento, desconto, tipo_desconto, data_desconto,
   desconto_diario, valor_juros, situacao_aprovacao, usuario_aprovacao_pagto, data_aprovacao_pagto, valor_carteira,
   codigo_banco, usuario_criacao, data_criacao) VALUES
  (4301, 1, 1, 3001, 3001, 'DUP-4301', 'D', 732.50, 1, current_date - 6, current_date + 20, current_date + 20,
   0, 0, 0, 0, 0, 0, 'V', NULL, 0, 0, 'A', 'APROVADOR', current_date - 2, 732.50, 1, 'FINANCEIRO', current_date - 6);

INSERT INTO korvo_fin.cheque_pre (codigo_empresa, codigo_empresa_local, codigo_cliente, codigo_banco, codigo_agencia, numero_conta,
                                  numero_cheque, codigo_barra, vencimento, valor) VALUES
  (1, 1, 3002, 341, 445, 21312, '000733', '341044500007330212312', current_date + 25, 150.00),
  (1, 1, 2501, 237, 3381, 55012, '001204', '237338100012040550124', current_date + 15, 582.50),
  (1, 1, 2501, 237, 3381, 55012, '001205', NULL, current_date + 45, 1200.00);
