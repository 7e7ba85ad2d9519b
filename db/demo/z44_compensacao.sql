-- Advances, offsets and a credit for the settlement dialog: Distribuidora Ponte Alta (supplier 4401)
-- has three approved open titles, an advance paid ten days ago with its whole value to use, a
-- customer account of its own entity (customer 4402, not its code) with two open receivables, and a
-- pending credit from goods returned to it, which its title DUP-4404 of 180,00 takes whole.
-- Company 1 uses financial offsetting, so "BCO" offers the
-- receivables, "CMP" offsets them, "ADT" pays with the advance, and "Existem Créditos..." shows.
UPDATE korvo_fin.parametros SET utiliza_compensacao_financeira = 1 WHERE codigo_empresa = 1;

INSERT INTO korvo_ven.entidade (id_entidade, nome, ativa) VALUES (4401, 'Distribuidora Ponte Alta Ltda', 1);
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc, cidade, uf, id_entidade, situacao, bloqueado)
  VALUES (4401, 'Distribuidora Ponte Alta Ltda', 'Ponte Alta', 'J', '44.010.001/0001-44', 'Sorocaba', 'SP', 4401, 'A', 0);

INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
   sequencial_especie_titulo, numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento, data_vencimento_original,
   despesas, taxa_boleto, multa, mora_diaria, abatimento, desconto, desconto_diario, valor_juros, tipo_desconto,
   situacao_aprovacao, pedido_cheque, valor_carteira, usuario_criacao, data_criacao) VALUES
  (4401, 1, 1, 4401, 3001, 'DUP-4401', 'D', 600.00, 1, current_date - 8, current_date + 6, current_date + 6,
   0, 0, 0, 0, 0, 0, 0, 0, 'V', 'A', 0, 600.00, 'FINANCEIRO', current_date - 8 + time '10:00'),
  (4402, 1, 1, 4401, 3001, 'DUP-4402', 'D', 250.00, 1, current_date - 8, current_date + 9, current_date + 9,
   0, 0, 0, 0, 0, 0, 0, 0, 'V', 'A', 0, 250.00, 'FINANCEIRO', current_date - 8 + time '10:05'),
  (4404, 1, 1, 4401, 3001, 'DUP-4404', 'D', 180.00, 1, current_date - 7, current_date + 15, current_date + 15,
   0, 0, 0, 0, 0, 0, 0, 0, 'V', 'A', 0, 180.00, 'FINANCEIRO', current_date - 7 + time '11:00'),
  (4403, 1, 1, 4401, 3006, 'ADT-4403', 'A', 300.00, 1, current_date - 12, current_date - 10, current_date - 10,
   0, 0, 0, 0, 0, 0, 0, 0, 'V', 'A', 0, 300.00, 'FINANCEIRO', current_date - 12 + time '15:00');
-- The advance was paid by the bank ten days ago, as the ledger books it: a debit movement of the
-- "BCO" default account and the advance's payment under it, from which the advance settles.
WITH m AS (INSERT INTO korvo_fin.movimento_bancario (sequencial_conta_corrente, codigo_empresa, data, codigo_historico,
                                                     codigo_especie_movimento, nominal, valor, origem, documento)
           VALUES (3, 1, current_date - 10, 3113, 'DEB', 'DISTRIBUIDORA PONTE ALTA LTDA', 300.00, 'LTP', '-')
           RETURNING sequencial_movimento_bancario)
INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,
                                        valor_liquido, moeda_pagamento, valor_cotacao, usuario)
SELECT m.sequencial_movimento_bancario, 4403, 'BCO', current_date - 10, 300.00, 300.00, 1, 1, 'FINANCEIRO' FROM m;

INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, id_entidade) VALUES
  (4402, 'Distribuidora Ponte Alta Ltda', 'J', '44.010.001/0001-44', 4401);
INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_cliente, numero_titulo,
   data_emissao, data_vencimento, valor, codigo_empenho, sequencial_especie_titulo, codigo_indice) VALUES
  (4401, 1, 1, 4402, 'REC-4401', current_date - 15, current_date + 5, 350.00, 3190, 3001, 1),
  (4402, 1, 1, 4402, 'REC-4402', current_date - 15, current_date + 20, 120.00, 3190, 3001, 1);

INSERT INTO korvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, codigo_cliente, data_emissao, data_saida, valor_total,
   codigo_indice) VALUES (4401, 1, 44010, 4402, current_date - 6, current_date - 6, 180.00, 1);
INSERT INTO korvo_mat.nota_devolucao (sequencial_nota_devolucao, codigo_empresa, codigo_fornecedor, numero_nota, data_emissao, valor_total,
   numero_nota_saida, sequencial_nota_saida) VALUES (4401, 1, 4401, 44010, current_date - 6, 180.00, 44010, 4401);
INSERT INTO korvo_fin.credito_pagar (id_credito_pagar, data, codigo_fornecedor, codigo_tipo_baixa, valor, id_nota_devolucao) VALUES
  (4401, current_date - 6, 4401, 'DEV', 180.00, 4401);
