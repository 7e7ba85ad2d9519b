-- Demo data of the cheque printing window: own cheques of company 1 waiting for their numbers
-- ("-"), on the Banco do Brasil account (one cheque a form) and the Bradesco PAGFOR account (three
-- a form), paying titles of the demo suppliers or a commitment; one more cheque already
-- numbered for the "Impressos" search. Keys are in the 4200 range; dates follow the day the data
-- is loaded.

INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_especie_titulo,
                                    numero_titulo, numero_titulo_banco, origem, data_emissao, data_vencimento,
                                    data_vencimento_original, valor, codigo_indice, situacao_aprovacao, codigo_banco) VALUES
  (4201, 1, 3001, 3001, 'DP-7101', '41201', 'D', current_date - 20, current_date - 1, current_date - 1, 1250.00, 1, 'A', 1),
  (4202, 1, 3002, 3002, 'NF-88413', '-',     'D', current_date - 18, current_date - 1, current_date - 1, 480.35, 1, 'A', 1),
  (4203, 1, 101,  3001, 'DP-5520', '.',     'D', current_date - 15, current_date,     current_date,     2317.90, 1, 'A', 1),
  (4204, 1, 102,  3002, 'NF-1190', '98111', 'D', current_date - 12, current_date,     current_date,     615.00, 1, 'A', 237),
  (4205, 1, 3001, 3001, 'DP-7102', '41202', 'D', current_date - 11, current_date,     current_date,     1250.00, 1, 'A', 237),
  (4206, 1, 3002, 3002, 'NF-88420', '55871', 'D', current_date - 10, current_date,     current_date,     99.90, 1, 'A', 237),
  (4207, 1, 101,  3001, 'DP-5590', '77001', 'D', current_date - 30, current_date - 9, current_date - 9, 3400.00, 1, 'A', 1),
  (4208, 1, 1702, 3002, 'RPA-4208', '-',    'D', current_date - 5,  current_date,     current_date,     150.00, 1, 'A', 1);

INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa, data, codigo_historico,
                                          codigo_especie_movimento, nominal, valor, origem, documento, imprime_recibo, codigo_empenho) VALUES
  (4201, 3, 1, current_date, 1, 'CHE', 'COMERCIAL SERRA AZUL LTDA', 1730.35, 'LTP', '-', 1, NULL),
  (4202, 3, 1, current_date, 1, 'CHE', 'DISTRIBUIDORA AÇÚCAR BOM S.A.', 2342.90, 'LTP', '-', 1, NULL),
  (4203, 3, 1, current_date, 1, 'CHE', 'TRANSPORTES RÁPIDO SUL LTDA', 380.00, 'LTP', '-', 0, 3101),
  (4204, 3, 1, current_date, 1, 'CHE', 'José da Silva Conceição', 150.00, 'LTP', '-', 0, NULL),
  (4205, 1, 1, current_date, 1, 'CHE', 'EMBALAGENS PARANÁ LTDA', 615.00, 'LTP', '-', 1, NULL),
  (4206, 1, 1, current_date, 1, 'CHE', 'COMERCIAL SERRA AZUL LTDA', 1250.00, 'LTP', '-', 0, NULL),
  (4207, 1, 1, current_date, 1, 'CHE', 'FOMENTO MERCANTIL HORIZONTE S.A.', 99.90, 'LTP', '-', 0, NULL),
  (4208, 3, 1, current_date - 9, 1, 'CHE', 'DISTRIBUIDORA AÇÚCAR BOM S.A.', 3400.00, 'LTP', '850124', 1, NULL);

INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,
                                        acrescimo1, desconto1, valor_liquido, conta_acrescimo1, conta_desconto1, moeda_pagamento,
                                        valor_cotacao, usuario) VALUES
  (4201, 4201, 'CHE', current_date, 1250.00, 0, 0, 1250.00, NULL, NULL, 1, 1, 'FINANCEIRO'),
  (4201, 4202, 'CHE', current_date, 480.35, 0, 0, 480.35, NULL, NULL, 1, 1, 'FINANCEIRO'),
  (4202, 4203, 'CHE', current_date, 2317.90, 45.00, 20.00, 2342.90, 3101, 3104, 1, 1, 'FINANCEIRO'),
  (4205, 4204, 'CHE', current_date, 615.00, 0, 0, 615.00, NULL, NULL, 1, 1, 'FINANCEIRO'),
  (4206, 4205, 'CHE', current_date, 1250.00, 0, 0, 1250.00, NULL, NULL, 1, 1, 'FINANCEIRO'),
  (4207, 4206, 'CHE', current_date, 99.90, 0, 0, 99.90, NULL, NULL, 1, 1, 'FINANCEIRO'),
  (4208, 4207, 'CHE', current_date - 9, 3400.00, 0, 0, 3400.00, NULL, NULL, 1, 1, 'FINANCEIRO'),
  (4204, 4208, 'CHE', current_date, 150.00, 0, 0, 150.00, NULL, NULL, 1, 1, 'FINANCEIRO');

UPDATE korvo_mat.fornecedor SET codigo_conta_contabil = 2100 + codigo_fornecedor % 100 WHERE codigo_fornecedor IN (101, 102, 3001, 3002);

SELECT setval('korvo_fin.sq_movimento_bancario', GREATEST(4300, (SELECT last_value FROM korvo_fin.sq_movimento_bancario)));
SELECT setval('korvo_fin.sq_titulo_pagar', GREATEST(4300, (SELECT last_value FROM korvo_fin.sq_titulo_pagar)));
