-- Demo data of the HSBC, Banco Real and Santander CNAB 240 remittances: the modalities of those
-- layouts that the common demo items leave out, added to their payments (5, 7 and 9 of
-- remessa.sql, which loads first). Keys are in the 1500 range; every item is paid tomorrow.

INSERT INTO korvo_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, origem, data_emissao,
   data_vencimento, data_vencimento_original, valor) VALUES
  (1501, 1, 108, 'TRIB-1501', '01', 'N', current_date - 20, current_date + 1, current_date + 1, 456.78),
  (1502, 1, 103, 'DP-1502',   '01', 'N', current_date - 20, current_date + 1, current_date + 1, 300.00),
  (1503, 1, 104, 'CHQ-1503',  '01', 'N', current_date - 20, current_date + 1, current_date + 1, 200.00),
  (1511, 1, 108, 'DAS-1511',  '01', 'N', current_date - 20, current_date + 1, current_date + 1, 1500.00),
  (1512, 1, 108, 'GARE-1512', '01', 'N', current_date - 20, current_date + 1, current_date + 1, 720.00),
  (1513, 1, 108, 'DPVAT-1513','01', 'N', current_date - 20, current_date + 1, current_date + 1, 105.65),
  (1514, 1, 108, 'FGTS-1514', '01', 'N', current_date - 20, current_date + 1, current_date + 1, 642.18),
  (1521, 1, 101, 'OCT-1521',  '01', 'N', current_date - 20, current_date + 1, current_date + 1, 2000.00),
  (1522, 1, 103, 'DP-1522',   '01', 'N', current_date - 20, current_date + 1, current_date + 1, 410.00),
  (1523, 1, 108, 'DPVAT-1523','01', 'N', current_date - 20, current_date + 1, current_date + 1, 105.65),
  (1524, 1, 108, 'GARE-1524', '01', 'N', current_date - 20, current_date + 1, current_date + 1, 720.00),
  (1525, 1, 108, 'DAS-1525',  '01', 'N', current_date - 20, current_date + 1, current_date + 1, 1500.00);

INSERT INTO korvo_fin.titulo_pagar_modalidade
  (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor, codigo_banco_modalidade, modalidade_pagamento, descricao_modalidade,
   finalidade_doc, codigo_banco_fornecedor, codigo_banco, codigo_barra_boleto, digito_codigo_barra, fator_vencimento,
   valor_documento, campo_livre, nosso_numero, carteira, data_vencimento_boleto, data_pagamento_boleto,
   tipo_contribuinte, id_contribuinte, nome_contribuinte, codigo_receita_tributo, exercicio, id_parametro_pagamento_inss,
   valor_receita_bruta_acumulada, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao,
   renavam, novo_renavam, placa, unidade_federativa, codigo_municipio, pagamento_fgts, id_fgts,
   numero_lacre_conect_social, digito_lacre_conect_social, codigo_indice) VALUES
  -- HSBC: federal tax collection (A, B, D), a boleto of HSBC itself, a salary cheque.
  (1501, 1501, 456.78, 399, '34', 'Arrecadação de Tributos Federais', 22, 399, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '2100', NULL, 1,
   0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1502, 1502, 300.00, 399, '30', 'Liquidação de Títulos em Carteira de Cobrança no HSBC', 20, 399, 399,
   NULL, NULL, NULL, 300.00, '1234567890123456789012345', '12345678901', 1,
   current_date + 1, current_date + 1, NULL, NULL, NULL, NULL, NULL, NULL,
   0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1503, 1503, 200.00, 399, '07', 'Emissão de Cheque Salário', 20, 399, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  -- Banco Real: DARF Simples, GARE, DPVAT and an FGTS bill (O and W).
  (1511, 1511, 1500.00, 356, '18', 'Tributo - DARF Simples', 22, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '6106', '30042024', NULL,
   100000.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1512, 1512, 720.00, 356, '22', 'Tributo - GARE ICMS', 22, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '0462', '052024', NULL,
   0, '110.042.490.114', '0', '0', NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1513, 1513, 105.65, 356, '26', 'Tributo - DPVAT', 22, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '0000', '2024', NULL,
   0, NULL, NULL, '1', '123456789', '01234567890', 'ABC1234', 'SP', '71072', 0, NULL, NULL, NULL, 1),
  (1514, 1514, 642.18, 356, '11', 'Pagamento de Contas e Tributos com Código de Barras', 22, NULL, NULL,
   demo.codigo_barras_conta(5, 8, 642.18, '0179', '2024051500098765432109876'), NULL, NULL, NULL, NULL, '000987654321', NULL,
   current_date + 1, current_date + 1,
   1, '04.552.513/0001-66', 'Korvo Alimentos Ltda', '0115', NULL, NULL,
   0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, '1234567890123456', '1234567', '5', 1),
  -- Santander: a transfer naming the company (I), a boleto of Santander, DPVAT, GARE and DARF Simples.
  (1521, 1521, 2000.00, 33, '35', 'OCT', 20, 33, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1522, 1522, 410.00, 33, '30', 'Liquidação de Títulos do Santander', 20, 33, 33,
   NULL, NULL, NULL, 410.00, '9876543210987654321098765', '98765432109', 1,
   current_date + 1, current_date + 1, NULL, NULL, NULL, NULL, NULL, NULL,
   0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1523, 1523, 105.65, 33, '26', 'Tributo - DPVAT', 22, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '0000', '2024', NULL,
   0, NULL, NULL, '1', '123456789', '01234567890', 'ABC1234', 'SP', '71072', 0, NULL, NULL, NULL, 1),
  (1524, 1524, 720.00, 33, '22', 'Tributo - GARE ICMS', 22, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '0462', '052024', NULL,
   0, '110.042.490.114', '0', '0', NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1),
  (1525, 1525, 1500.00, 33, '18', 'Tributo - DARF Simples', 22, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, 1, '04552513000166', 'Korvo Alimentos Ltda', '6106', '30042024', NULL,
   100000.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1);

INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor) VALUES
  (1501, 5, 1501, 1501, 456.78), (1502, 5, 1502, 1502, 300.00), (1503, 5, 1503, 1503, 200.00),
  (1511, 7, 1511, 1511, 1500.00), (1512, 7, 1512, 1512, 720.00), (1513, 7, 1513, 1513, 105.65), (1514, 7, 1514, 1514, 642.18),
  (1521, 9, 1521, 1521, 2000.00), (1522, 9, 1522, 1522, 410.00), (1523, 9, 1523, 1523, 105.65), (1524, 9, 1524, 1524, 720.00),
  (1525, 9, 1525, 1525, 1500.00);

-- The two boletos' barcodes, from their parts.
SELECT demo.monta_boleto(1502), demo.monta_boleto(1522);

-- Santander's segment I holds the agreement in nine digits.
UPDATE korvo_fin.parametro_pagamento_eletronico SET codigo_convenio_santander = '334455667' WHERE sequencial_conta_corrente = 9;

-- The items of the three payments name their payee.
UPDATE korvo_fin.titulo_pagar_modalidade m
   SET razao_social_favorecido = f.razao_social
  FROM korvo_fin.titulo_pagar t, korvo_mat.fornecedor f, korvo_fin.item_pagamento_eletronico i
 WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND f.codigo_fornecedor = t.codigo_fornecedor
   AND i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade AND i.sequencial_pagamento IN (5, 7, 9)
   AND m.razao_social_favorecido IS NULL;
