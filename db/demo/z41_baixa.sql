-- Demo data of the settlement dialog: the accounts' currency (the national one unless set), a
-- closed account and one in dollars at the Banco do Brasil branch, a history of an undefined
-- credit, and a post-dated cheque species.
UPDATE korvo_fin.conta_corrente SET codigo_indice = (SELECT moeda_nacional FROM korvo.config_korvo) WHERE codigo_indice IS NULL;
UPDATE korvo_fin.conta_corrente SET nome = COALESCE(nome, descricao) WHERE nome IS NULL;

INSERT INTO korvo_fin.conta_corrente (codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta, digito_conta, descricao,
                                      nome, sequencial_agencia, codigo_indice, ativa)
SELECT 1, c.codigo_banco, c.codigo_agencia, c.digito_agencia, v.numero, v.digito, v.nome, v.nome, c.sequencial_agencia, v.indice, v.ativa
  FROM korvo_fin.conta_corrente c
 CROSS JOIN (VALUES ('45999', '1', 'Banco do Brasil - encerrada', 1, 'N'),
                    ('46001', '5', 'Banco do Brasil - dólares', 2, 'S')) AS v(numero, digito, nome, indice, ativa)
 WHERE c.sequencial_conta_corrente = 3;

INSERT INTO korvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, solicita_vencimento) VALUES
  ('PRE', 'CHEQUE PRÉ-DATADO', 'D', 1)
ON CONFLICT (codigo_especie_movimento) DO NOTHING;

INSERT INTO korvo_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, gera_credito_indefinido,
                                          permite_alterar_especie) VALUES
  (3131, 'CRÉDITO NÃO IDENTIFICADO', 'DEB', 1, 1),
  (3132, 'PAGAMENTO COM CHEQUE PRÉ-DATADO', 'PRE', 0, 0)
ON CONFLICT (codigo_historico_bancario) DO NOTHING;
