-- The settlement types of the demo ledger (the codes its payments carry), their default accounts on
-- the Banco do Brasil account of company 1, the reversal and advance species and histories, and two
-- received cheques open for a settlement paid with customers' cheques.
INSERT INTO korvo_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, imprime_cheque_avulso, exibir_alerta_adiantamento,
                                  informar_numero_recibo) VALUES
  ('BCO', 'PAGAMENTO BANCÁRIO', 'B', 1, 0, 1, 0),
  ('CHE', 'PAGAMENTO EM CHEQUE', 'B', 1, 1, 1, 1),
  ('DES', 'BAIXA POR CANCELAMENTO', 'N', 1, 0, 0, 0),
  ('ADT', 'COMPENSAÇÃO DE ADIANTAMENTO', 'A', 1, 0, 0, 0),
  ('CHT', 'CHEQUES DE TERCEIROS', 'T', 1, 0, 0, 0),
  ('CMP', 'ENCONTRO DE CONTAS', 'CD', 1, 0, 0, 0),
  ('DEV', 'DEVOLUÇÃO DE MERCADORIAS', 'B', 1, 0, 0, 0),
  ('CNV', 'CONVERSÃO DE MOEDA', 'B', 0, 0, 0, 0)
ON CONFLICT (codigo_tipo_baixa) DO NOTHING;

INSERT INTO korvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('EST', 'ESTORNO', 'C'),
  ('DEM', 'DEMONSTRATIVO', 'M')
ON CONFLICT (codigo_especie_movimento) DO NOTHING;
UPDATE korvo_fin.especie_movimento SET solicita_vencimento = 1 WHERE codigo_especie_movimento = 'CHE';

INSERT INTO korvo_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, permite_alterar_especie) VALUES
  (3121, 'ESTORNO DE PAGAMENTO', 'EST', 0),
  (3122, 'COMPENSAÇÃO DE ADIANTAMENTO', 'DEM', 0)
ON CONFLICT (codigo_historico_bancario) DO NOTHING;

INSERT INTO korvo_fin.tipo_baixa_conta_default (codigo_tipo_baixa, codigo_empresa, sequencial_conta_corrente, codigo_historico_bancario,
                                                permite_alterar_conta, permite_alterar_historico) VALUES
  ('BCO', 1, 3, 3113, 1, 1),
  ('CHE', 1, 3, 3111, 0, 1),
  ('ADT', NULL, NULL, 3122, 1, 0);

INSERT INTO korvo_fin.cheque_pre (codigo_empresa, codigo_empresa_local, codigo_cliente, codigo_banco, codigo_agencia, numero_conta,
                                  numero_cheque, vencimento, valor) VALUES
  (1, 1, 3002, 341, 445, 21312, '000731', current_date + 10, 450.00),
  (1, 1, 3002, 341, 445, 21312, '000732', current_date + 40, 282.50);
