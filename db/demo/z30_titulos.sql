-- Demo data of the payable-title windows: users with and without each right, the registers the
-- title editor reads, and titles of companies 1 and 2 in every state the windows show (open,
-- overdue, partly settled, settled, reversed, pending, visaed, approved, rejected, foreign, with a
-- cheque request, from an entry invoice with due-date rows, an advance with its compensations, a
-- conversion, payroll, an entry-invoice tax title), with distributions, modalities, occurrences and
-- attachments. Keys are in the 3000 range; no remittance payment of the other demo files is
-- touched, and none of these titles is in a payment. Dates follow the day the data is loaded.

-- Installation: real and dollar, the masks of the tax numbers, approvals on, the commitment chart.
UPDATE korvo.config_korvo
   SET moeda_nacional = 1, moeda_estrangeira1 = 2, moeda_estrangeira2 = NULL, conta_moeda_internacional = 0,
       mascara_cnpj = '99.999.999/9999-99;0;', mascara_cpf = '999.999.999-99;0;', calculo_faturamento = 'METODO_A',
       plano_contas_unificado = 0, aprovacao_pagamento = 1, utiliza_replicacao_dados = 0, utiliza_academico = 0,
       data_sistema_custo_ne = current_date - 365, recibo_titulo_pagar = 1;

INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', '#,##0.00'),
  (2, 'Dólar Americano', 'US$', '#,##0.00');
INSERT INTO korvo_fin.indice_valor (codigo_indice, data, valor)
  SELECT 2, current_date - g, round(5.10 + ((g * 37) % 23) / 100.0, 4) FROM generate_series(0, 60) g;

-- Users: the one loading the demo (so that korvo-host sees everything) and FINANCEIRO with every
-- right, ANALISTA with none, APROVADOR who may change approved distributions only.
INSERT INTO korvo_rh.funcionario (codigo_funcionario, nome, username, alterar_distribuicao, permite_excluir_distrib_fin,
                                  permite_excluir_ocorrencia, visualizar_titulo_pagar) VALUES
  (3001, 'Operador da demonstração', demo.usuario(), 1, 1, 1, 1),
  (3002, 'Fernanda Financeiro', 'FINANCEIRO', 1, 1, 1, 1),
  (3003, 'André Analista', 'ANALISTA', 0, 0, 0, 0),
  (3004, 'Paulo Aprovador', 'APROVADOR', 1, 0, 0, 1)
ON CONFLICT (username) DO NOTHING;

INSERT INTO korvo.usuario_empresa (usuario, codigo_empresa)
  SELECT u, e FROM unnest(ARRAY[demo.usuario(), 'FINANCEIRO', 'APROVADOR']) u, unnest(ARRAY[1, 2]) e
  UNION ALL SELECT 'ANALISTA', 1
ON CONFLICT DO NOTHING;

-- Company 2 is a branch of company 1. Company 1 asks 3 days of due term (10 for rent) and two
-- financial approvals; company 2 lets approved titles be edited.
INSERT INTO korvo_fis.filial (codigo_empresa_filial, codigo_empresa) VALUES (2, 1);

INSERT INTO korvo_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, tipo_complemento, complemento, campo_modificacao, atualiza_titulo) VALUES
  (3001, 'Prorrogação de vencimento', 'D', 1, 'G', 1),
  (3002, 'Alteração do número do título', 'C', 1, 'U', 1),
  (3003, 'Alteração do número do título no banco', 'C', 1, 'R', 1),
  (3004, 'Observação', 'V', 0, 'G', 0),
  (3005, 'Compensação de adiantamento', 'C', 1, 'G', 0),
  (3006, 'Protesto', 'C', 1, 'G', 0);
INSERT INTO korvo_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario) VALUES
  (3006, demo.usuario()), (3006, 'FINANCEIRO');

INSERT INTO korvo_fin.parametros (id_parametro, codigo_empresa, altera_titulo_pagar, dias_minimo_vencimento, qtde_aprovacao_financeira,
                                  ocorrencia_adiantamento, codigo_empresa_local_tit_pagar, dias_vencimento_futuro_pagar) VALUES
  (3001, 1, 0, 3, 2, 3005, 1, 365),
  (3002, 2, 1, 0, NULL, 3005, 2, 365);
INSERT INTO korvo_fin.parametro_local_cobranca (codigo_empresa, usuario, codigo_empresa_local) VALUES
  (1, 'FINANCEIRO', 1), (2, 'FINANCEIRO', 1);

-- Species, each granted to the users.
INSERT INTO korvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, obrigatorio_rateio_custo_pagar) VALUES
  (3001, 'DUP', 'Duplicata', 1),
  (3002, 'NF', 'Nota Fiscal', 1),
  (3003, 'BOL', 'Boleto', 0),
  (3004, 'FOL', 'Folha de Pagamento', 0),
  (3005, 'IMP', 'Imposto', 0),
  (3006, 'ADT', 'Adiantamento', 0),
  (3007, 'CTR', 'Contrato', 0);
INSERT INTO korvo_fin.especie_titulo_usuario (id_especie_titulo, usuario)
  SELECT s, u FROM generate_series(3001, 3007) s, unnest(ARRAY[demo.usuario(), 'FINANCEIRO', 'APROVADOR']) u
  UNION ALL SELECT 3001, 'ANALISTA'
ON CONFLICT DO NOTHING;

-- Cost objects, commitments and their accounts, for both chart modes: EMPENHO_CONTA links each
-- commitment to the cost objects of a company; the accounts whose CONTA is the commitment code,
-- under a parent account, carry the cost objects of the unified chart.
INSERT INTO korvo_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (3010, 'Fábrica', 1), (3020, 'Escritório Central', 1), (3030, 'Logística', 1), (3040, 'Filial Antiga', 0);
INSERT INTO korvo_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario)
  SELECT o, f FROM unnest(ARRAY[3010, 3020, 3030]) o, unnest(ARRAY[3001, 3002, 3004]) f
  UNION ALL SELECT 3020, 3003;
INSERT INTO korvo_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES
  (3001, 'Despesas Operacionais', 'D'), (3002, 'Despesas Não Operacionais', 'I'), (3003, 'Receitas', 'R');
INSERT INTO korvo_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, codigo_grupo_empenho) VALUES
  (3101, 'Fretes e Carretos', 1, 1, 3001),
  (3102, 'Energia Elétrica', 1, 1, 3001),
  (3103, 'Aluguéis', 1, 1, 3001),
  (3104, 'Salários', 1, 1, 3001),
  (3105, 'Impostos e Taxas', 1, 1, 3002),
  (3106, 'Adiantamento a Fornecedores', 1, 1, 3002),
  (3190, 'Vendas', 1, 0, 3003);
INSERT INTO korvo_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo, conta)
  SELECT e, 1, o, e FROM unnest(ARRAY[3101, 3102, 3103, 3104, 3105, 3106]) e, unnest(ARRAY[0, 3010, 3020, 3030]) o;
INSERT INTO korvo_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa, possui_centro_custo, codigo_conta_contabil_pai) VALUES
  (3000, 3, 'Despesas', 1, 0, NULL),
  (3101, 3101, 'Fretes e Carretos', 1, 1, 3000),
  (3102, 3102, 'Energia Elétrica', 1, 1, 3000),
  (3103, 3103, 'Aluguéis', 1, 1, 3000),
  (3104, 3104, 'Salários', 1, 0, 3000),
  (3105, 3105, 'Impostos e Taxas', 1, 0, 3000),
  (3106, 3106, 'Adiantamento a Fornecedores', 1, 0, 3000);
INSERT INTO korvo_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (3101, 3010), (3101, 3030), (3102, 3010), (3102, 3020), (3103, 3020);
INSERT INTO korvo_fin.parametros_empenho (id_parametro, codigo_empenho, dias_minimo_vencimento) VALUES (3001, 3103, 10);
INSERT INTO korvo_fis.historico (id_historico, codigo_historico, descricao) VALUES
  (3001, 301, 'Pagamento de fornecedor'), (3002, 302, 'Pagamento de frete'), (3003, 303, 'Recolhimento de imposto');
INSERT INTO korvo_fis.parametro_contabil (nome, valor_n) VALUES
  ('p$dias_emissao_titulo_avulso', 5), ('p$_visualiza_historico_titulo_pagar', 1);
INSERT INTO korvo_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (3001, 'Energia: fábrica e escritório');
INSERT INTO korvo_ger.tabela_rateio_item (id_tabela_rateio, codigo_empenho, codigo_objeto_custo, percentual) VALUES
  (3001, 3102, 3010, 70), (3001, 3102, 3020, 30);

-- Suppliers with their entities: one paid through a payee's account, the payee, a blocked
-- supplier, one whose entity is inactive, and an employee.
INSERT INTO korvo_ven.entidade (id_entidade, nome, ativa) VALUES
  (3001, 'Comercial Serra Azul Ltda', 1), (3002, 'Fomento Mercantil Horizonte S.A.', 1),
  (3003, 'Transportadora Vale Verde Ltda', 1), (3004, 'Metalúrgica Antiga Ltda', 0), (3005, 'Carlos Eduardo Lima', 1);
INSERT INTO korvo_mat.fornecedor
  (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc, endereco, numero, bairro, cidade, uf, cep,
   codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta,
   tipo_chave, chave_pix, id_entidade, situacao, bloqueado) VALUES
  (3001, 'Comercial Serra Azul Ltda', 'Serra Azul', 'J', '30.010.001/0001-88', 'Rua das Indústrias', '300', 'Distrito', 'Jundiaí', 'SP', '13200-000',
   237, '3381', '2', '300100', '1', '1', '03', '30010001000188', 3001, 'A', 0),
  (3002, 'Fomento Mercantil Horizonte S.A.', 'Horizonte', 'J', '30.020.002/0001-03', 'Av. Faria Lima', '3000', 'Itaim', 'São Paulo', 'SP', '04538-000',
   341, '0445', '0', '300200', '2', '1', '02', 'COBRANCA@HORIZONTE.COM.BR', 3002, 'A', 0),
  (3003, 'Transportadora Vale Verde Ltda', 'Vale Verde', 'J', '30.030.003/0001-39', 'Rodovia Anhanguera', 'km 30', 'Rural', 'Campinas', 'SP', '13100-000',
   1, '3100', '5', '300300', '3', '1', NULL, NULL, 3003, 'A', 1),
  (3004, 'Metalúrgica Antiga Ltda', 'Antiga', 'J', '30.040.004/0001-64', 'Rua Velha', '1', 'Centro', 'Santos', 'SP', '11010-000',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3004, 'A', 0),
  (3005, 'Carlos Eduardo Lima', NULL, 'F', '300.500.050-81', 'Rua das Flores', '35', 'Centro', 'Jundiaí', 'SP', '13201-000',
   104, '0012', '3', '300500', '5', '2', '03', '30050005081', 3005, 'A', 0);
INSERT INTO korvo_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido, codigo_banco, agencia,
                                               digito_agencia, conta, digito_conta, tipo_conta, tipo_pessoa, cnpj_cpf, ativa) VALUES
  (3001, 3001, 3002, 341, '0445', '0', '300200', '2', '1', 'J', '30.020.002/0001-03', 1),
  (3002, 3001, NULL, 237, '3381', '2', '300100', '1', '1', 'J', '30.010.001/0001-88', 1);

INSERT INTO korvo_fin.tipo_contrato (id_tipo_contrato, descricao, tipo, codigo_fornecedor_tit) VALUES
  (3001, 'Fornecimento', 'FO', NULL), (3002, 'Prestação de serviços', 'DP', 3002);
INSERT INTO korvo_fin.contrato (id_contrato, codigo_empresa, id_tipo_contrato, codigo_fornecedor, data_emissao, data_vencimento, valor) VALUES
  (3001, 1, 3001, 3001, current_date - 90, current_date + 275, 36000.00),
  (3002, 1, 3002, NULL, current_date - 30, current_date + 335, 12000.00);

-- The payment codes of the look-up lists of the Sicoob and Safra pages.
INSERT INTO korvo_fin.codigo_pagamento_banco (codigo_banco, tipo, codigo, descricao, familia, enviar_observacao) VALUES
  (756, 'MODALIDADE', '01', 'Crédito em Conta Corrente', 'CREDITO', 0),
  (756, 'MODALIDADE', '03', 'DOC/TED', 'CREDITO', 0),
  (756, 'MODALIDADE', '11', 'Pagamento de Contas e Tributos com Código de Barras', 'CONTAS', 0),
  (756, 'MODALIDADE', '16', 'Tributo - DARF Normal', 'TRIBUTOS', 0),
  (756, 'MODALIDADE', '30', 'Liquidação de Títulos do Próprio Banco', 'TITULOS', 0),
  (756, 'MODALIDADE', '31', 'Pagamento de Títulos de Outros Bancos', 'TITULOS', 0),
  (756, 'MODALIDADE', '45', 'PIX Transferência', 'PIX', 1),
  (756, 'FINALIDADE_DOC', '20', 'Pagamento a Fornecedores', NULL, 0),
  (756, 'FINALIDADE_DOC', '22', 'Pagamento de Contas, Tributos e Impostos', NULL, 0),
  (756, 'FINALIDADE_TED', '00005', 'Pagamento a Fornecedores', NULL, 0),
  (756, 'COMP_TIPO_SERVICO', '01', 'Crédito em Conta', NULL, 0),
  (422, 'MODALIDADE', 'CC', 'Crédito em Conta Corrente', 'CREDITO', 0),
  (422, 'MODALIDADE', 'COB', 'Cobrança', 'TITULOS', 0),
  (422, 'FINALIDADE_DOC', '1', 'Crédito em conta', NULL, 0);

-- The entry invoices: one paid by two titles through its due-date rows, one with a tax title.
INSERT INTO korvo_mat.categoria_nota_entrada (codigo_categoria, descricao) VALUES (3001, 'Compra de mercadorias'), (3002, 'Serviços');
INSERT INTO korvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada, especie, serie, codigo_categoria,
                                    data_emissao, data_entrada, valor_total, origem) VALUES
  (3001, 1, 3001, 30001, 'NFE', '1', 3001, current_date - 12, current_date - 10, 3000.00, 'M'),
  (3002, 1, 3003, 30002, 'CTE', '1', 3002, current_date - 8, current_date - 7, 1850.00, 'M');
INSERT INTO korvo_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho, codigo_objeto_custo, valor, id_historico) VALUES
  (3001, 3101, 3010, 1000.00, 3002), (3001, 3102, 3020, 1000.00, NULL), (3001, 3103, 3020, 1000.00, NULL),
  (3002, 3101, 3030, 1850.00, 3002);
INSERT INTO korvo_mat.ordem_compra_entregue (sequencial_nota_entrada, numero_ordem_compra) VALUES (3001, 88120), (3001, 88131);
INSERT INTO korvo_mat.nota_entrada_anexos (sequencial_nota_entrada, descricao, nome_arquivo, arquivo) VALUES
  (3001, 'DANFE da nota 30001', 'danfe-30001.txt', convert_to('DANFE 30001 - Comercial Serra Azul Ltda - R$ 3.000,00', 'UTF8'));

-- The titles.
CREATE FUNCTION pg_temp.titulo(chave integer, empresa integer, fornecedor integer, especie integer, numero text, origem text,
                               valor numeric, emissao date, vencimento date, t jsonb DEFAULT '{}') RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO korvo_fin.titulo_pagar
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar,
    jsonb_build_object('sequencial_titulo_pagar', chave, 'codigo_empresa', empresa, 'codigo_empresa_local', empresa,
                       'codigo_fornecedor', fornecedor, 'sequencial_especie_titulo', especie, 'numero_titulo', numero,
                       'origem', origem, 'valor', valor, 'codigo_indice', 1, 'data_emissao', emissao,
                       'data_vencimento', vencimento, 'data_vencimento_original', vencimento,
                       'despesas', 0, 'taxa_boleto', 0, 'multa', 0, 'mora_diaria', 0, 'abatimento', 0,
                       'desconto', 0, 'desconto_diario', 0, 'valor_juros', 0, 'tipo_desconto', 'V',
                       'situacao_aprovacao', 'N', 'pedido_cheque', 0, 'valor_carteira', valor,
                       'usuario_criacao', 'FINANCEIRO', 'data_criacao', emissao + time '09:30') || t);
END $$;

SELECT pg_temp.titulo(3001, 1, 3001, 3001, 'DUP-3001/1', 'D', 1500.00, current_date - 5, current_date + 10,
  '{"observacao": "Compra de embalagens", "observacao_pagfor": "PAGAMENTO REF. DUPLICATA 3001"}');
SELECT pg_temp.titulo(3002, 1, 3001, 3002, 'NF-3002', 'D', 800.00, current_date - 40, current_date - 15,
  '{"multa": 16.00, "juros_multa": 2, "mora_diaria": 0.80, "juros_mora": 0.1}');
SELECT pg_temp.titulo(3003, 1, 3002, 3001, 'DUP-3003', 'D', 2000.00, current_date - 30, current_date + 5);
SELECT pg_temp.titulo(3004, 1, 3002, 3003, 'BOL-3004', 'D', 650.00, current_date - 25, current_date - 3);
SELECT pg_temp.titulo(3005, 1, 3001, 3001, 'DUP-3005', 'D', 900.00, current_date - 20, current_date + 2);
SELECT pg_temp.titulo(3006, 1, 3002, 3001, 'DUP-3006', 'D', 420.00, current_date - 2, current_date + 20,
  jsonb_build_object('desconto', 5, 'tipo_desconto', 'P', 'data_desconto', current_date + 10));
SELECT pg_temp.titulo(3007, 1, 3001, 3001, 'DUP-3007', 'D', 1250.00, current_date - 4, current_date + 12,
  '{"situacao_aprovacao": "V"}');
SELECT pg_temp.titulo(3008, 1, 3002, 3001, 'DUP-3008', 'D', 3100.00, current_date - 6, current_date + 8,
  '{"situacao_aprovacao": "A", "usuario_aprovacao_pagto": "APROVADOR"}');
SELECT pg_temp.titulo(3009, 1, 3001, 3001, 'DUP-3009', 'D', 275.00, current_date - 6, current_date + 9,
  '{"situacao_aprovacao": "R"}');
SELECT pg_temp.titulo(3010, 1, 3002, 3002, 'INV-3010', 'D', 1200.00, current_date - 15, current_date + 15,
  '{"codigo_indice": 2, "observacao": "Importação de peças"}');
SELECT pg_temp.titulo(3011, 1, 3002, 3003, 'BOL-3011', 'D', 380.00, current_date - 3, current_date + 6, '{"pedido_cheque": 1}');
SELECT pg_temp.titulo(3012, 1, 3001, 3002, 'NF-30001/1', 'M', 1500.00, current_date - 12, current_date + 18, '{"sequencial_nota_entrada": 3001}');
SELECT pg_temp.titulo(3013, 1, 3001, 3002, 'NF-30001/2', 'M', 1500.00, current_date - 12, current_date + 48, '{"sequencial_nota_entrada": 3001}');
SELECT pg_temp.titulo(3014, 1, 3002, 3006, 'ADT-3014', 'A', 1000.00, current_date - 20, current_date - 19);
SELECT pg_temp.titulo(3015, 1, 3002, 3001, 'DUP-3015', 'D', 400.00, current_date - 10, current_date + 3);
SELECT pg_temp.titulo(3016, 1, 3002, 3002, 'INV-3016', 'D', 500.00, current_date - 30, current_date - 1, '{"codigo_indice": 2}');
SELECT pg_temp.titulo(3017, 1, 3002, 3002, 'CONV-3017', 'O', 2575.00, current_date - 1, current_date + 29);
SELECT pg_temp.titulo(3018, 1, 3005, 3004, 'FOLHA-' || to_char(current_date, 'MM/YYYY'), 'L', 3200.00, current_date - 1, current_date + 4,
  '{"observacao_pagfor": "SALARIO"}');
SELECT pg_temp.titulo(3019, 1, 3003, 3005, 'ICMS-30002', 'M', 222.00, current_date - 7, current_date + 13,
  '{"sequencial_nota_entrada": 3002, "sequencial_tributacao_entrada": 30021}');
SELECT pg_temp.titulo(3020, 1, 3001, 3007, 'CTR-3001/03', 'T', 3000.00, current_date - 2, current_date + 28, '{"id_contrato": 3001}');
SELECT pg_temp.titulo(3021, 1, 3001, 3001, 'PREV-3021', 'P', 5000.00, current_date, current_date + 60);
SELECT pg_temp.titulo(3022, 1, 3001, 3003, 'BOL-3022', 'D', 730.00, current_date - 3, current_date + 7,
  '{"taxa_boleto": 2.50, "desconto_diario": 0.50, "codigo_favorecido": 3002, "id_conta_corrente_entidade": 3001,
    "codigo_banco": 237, "numero_titulo_banco": "0000123456"}');
SELECT pg_temp.titulo(3023, 2, 3001, 3001, 'DUP-3023', 'D', 615.00, current_date - 9, current_date + 11, '{"usuario_criacao": "ANALISTA"}');
SELECT pg_temp.titulo(3024, 2, 3002, 3003, 'BOL-3024', 'D', 199.90, current_date - 20, current_date - 6,
  '{"situacao_aprovacao": "A", "multa": 4.00, "mora_diaria": 0.20}');

-- The invoice's due-date rows name its two titles, whose distribution follows the invoice's;
-- the tax title and the advance carry their own.
INSERT INTO korvo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor_pago) VALUES
  (3001, 3012, current_date + 18, 1500.00), (3001, 3013, current_date + 48, 1500.00);
SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(3001, 3012, current_date + 18);
SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(3001, 3013, current_date + 48);
SELECT pkg_tabela_rateio_item.incluir_custo_titulo_pagar(3001, 3011);
INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor, observacao, id_historico) VALUES
  (3001, 3101, 3010, 900.00, 'Embalagens da fábrica', 3001), (3001, 3102, 3020, 600.00, NULL, NULL),
  (3002, 3101, 3030, 800.00, NULL, NULL),
  (3003, 3103, 3020, 2000.00, NULL, NULL),
  (3004, 3102, 3010, 650.00, NULL, NULL),
  (3007, 3101, 3010, 1250.00, NULL, NULL),
  (3008, 3101, 3030, 3100.00, NULL, NULL),
  (3010, 3101, 3010, 1200.00, NULL, NULL),
  (3014, 3106, NULL, 1000.00, NULL, NULL),
  (3018, 3104, 3020, 3200.00, NULL, NULL),
  (3019, 3105, NULL, 222.00, NULL, 3003),
  (3022, 3101, 3030, 500.00, NULL, NULL);   -- 230.00 still to distribute
INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor, origem)
  VALUES (3020, 3103, 3020, 3000.00, 'A');

-- Approvals: visa and approval, a rejection, a redirection.
INSERT INTO korvo_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, usuario, data) VALUES
  (3007, 'V', 'FINANCEIRO', current_date - 3 + time '10:15'),
  (3008, 'V', 'FINANCEIRO', current_date - 5 + time '10:20'),
  (3008, 'R', 'FINANCEIRO', current_date - 5 + time '10:21'),
  (3008, 'A', 'APROVADOR', current_date - 4 + time '16:40'),
  (3009, 'V', 'FINANCEIRO', current_date - 5 + time '11:00'),
  (3009, 'N', 'APROVADOR', current_date - 4 + time '17:05'),
  (3024, 'A', 'APROVADOR', current_date - 15 + time '08:45');
UPDATE korvo_fin.titulo_pagar SET usuario_redirecionamento = 'APROVADOR', data_redirecionamento = current_date - 5 + time '10:21'
 WHERE sequencial_titulo_pagar = 3008;

-- Payment modalities: a credit in account, a boleto, a PIX to the payee.
INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor, codigo_banco_modalidade,
   modalidade_pagamento, descricao_modalidade, finalidade_doc, codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor,
   conta_corrente_fornecedor, digito_conta_fornecedor, tipo_conta, codigo_indice, pagamento_fgts, valor_receita_bruta_acumulada,
   valor_outras_entidades, tipo_chave, chave_pix, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido) VALUES
  (3001, 3001, 1000.00, 237, '01', 'Crédito Conta Corrente', 20, 237, 3381, '2', 300100, '1', '1', 1, 0, 0, 0, NULL, NULL,
   'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188'),
  (3002, 3022, 732.50, 341, '45', 'PIX Transferência', 20, 341, 445, '0', 300200, '2', '01', 1, 0, 0, 0, '02', 'COBRANCA@HORIZONTE.COM.BR',
   'FOMENTO MERCANTIL HORIZONTE S.A.', 'J', '30020002000103'),
  (3003, 3004, 650.00, 1, '31', 'Liquidação de Títulos de Outros Bancos', 20, 237, NULL, NULL, NULL, NULL, NULL, 1, 0, 0, 0, NULL, NULL,
   NULL, NULL, NULL);
UPDATE korvo_fin.titulo_pagar SET valor_carteira = 500.00 WHERE sequencial_titulo_pagar = 3001;
UPDATE korvo_fin.titulo_pagar SET valor_carteira = 0 WHERE sequencial_titulo_pagar IN (3004, 3022);

-- The settlement ledger, on the Banco do Brasil account of company 1: a partial payment, a full
-- one, a reversed one, a payment in reais of the dollar title, a write-off awaiting approval, a
-- return note, the conversion of a dollar title and a cancelled settlement.
INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa, data, codigo_historico,
                                          codigo_especie_movimento, nominal, valor, origem, documento, situacao) VALUES
  (3001, 3, 1, current_date - 8, 1, 'TED', 'FOMENTO MERCANTIL HORIZONTE S.A.', 800.00, 'LTP', '3001', 'C'),
  (3002, 3, 1, current_date - 3, 1, 'CHE', 'FOMENTO MERCANTIL HORIZONTE S.A.', 650.00, 'LTP', '850123', NULL),
  (3003, 3, 1, current_date - 6, 1, 'TED', 'COMERCIAL SERRA AZUL LTDA', 900.00, 'LTP', '3003', NULL),
  (3004, 3, 1, current_date - 4, 2, 'EST', 'ESTORNO', 900.00, 'EST', '3003', NULL),
  (3005, 3, 1, current_date - 2, 1, 'TED', 'FOMENTO MERCANTIL HORIZONTE S.A.', 1275.00, 'LTP', '3005', NULL);
INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,
                                        acrescimo1, desconto1, valor_liquido, moeda_pagamento, valor_cotacao, usuario) VALUES
  (3001, 3003, 'BCO', current_date - 8, 800.00, 0, 0, 800.00, 1, 1, 'FINANCEIRO'),
  (3002, 3004, 'CHE', current_date - 3, 650.00, 0, 0, 650.00, 1, 1, 'FINANCEIRO'),
  (3005, 3010, 'BCO', current_date - 2, 1275.00, 0, 0, 1275.00, 1, 5.10, 'FINANCEIRO');   -- US$ 250.00 at R$ 5.10
UPDATE korvo_fin.titulo_pagar SET data_baixa = current_date - 3, valor_pago = 650.00, codigo_tipo_baixa = 'CHE', usuario_baixa = 'FINANCEIRO'
 WHERE sequencial_titulo_pagar = 3004;
INSERT INTO korvo_fin.estorno_pagamento (id_estorno_pagamento, id_movimento_estornado, id_movimento_gerado, data, usuario) VALUES
  (3001, 3003, 3004, current_date - 4, 'FINANCEIRO');
INSERT INTO korvo_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa,
                                                data, valor_bruto, valor_liquido, moeda_pagamento, valor_cotacao, usuario) VALUES
  (3001, 3003, 3005, 'BCO', current_date - 6, 900.00, 900.00, 1, 1, 'FINANCEIRO');
INSERT INTO korvo_ger.pagamento_fatura_wf (sequencial_titulo_pagar, codigo_tipo_baixa, data, data_base, valor_bruto, valor_liquido,
                                           situacao, usuario_criacao) VALUES
  (3006, 'DES', current_date, current_date, 420.00, 420.00, 'P', 'FINANCEIRO');
INSERT INTO korvo_mat.nota_devolucao (sequencial_nota_devolucao, codigo_empresa, codigo_fornecedor, numero_nota, data_emissao, valor_total)
  VALUES (3001, 1, 3002, 30901, current_date - 7, 150.00);
INSERT INTO korvo_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto, valor_liquido,
                                        valor_cotacao, observacao, origem, usuario) VALUES
  (3001, 3003, 'DEV', current_date - 7, 150.00, 150.00, 1, 'Devolução NF 30901', 'DEV', 'FINANCEIRO'),
  (3002, 3015, 'ADT', current_date - 5, 400.00, 400.00, 1, 'Compensado com o adiantamento 3014', 'LTP', 'FINANCEIRO'),
  (3003, 3016, 'CNV', current_date - 1, 2575.00, 2575.00, 5.15, 'Conversão 3001', 'CNV', 'FINANCEIRO');
INSERT INTO korvo_mat.nota_devolucao_abatimento (sequencial_nota_devolucao, sequencial_titulo_pagar, id_pagamento_fatura, valor)
  VALUES (3001, 3003, 3001, 150.00);
UPDATE korvo_fin.titulo_pagar SET data_baixa = current_date - 5, valor_pago = 400.00, codigo_tipo_baixa = 'ADT', usuario_baixa = 'FINANCEIRO'
 WHERE sequencial_titulo_pagar = 3015;
UPDATE korvo_fin.titulo_pagar SET data_baixa = current_date - 1, valor_pago = 500.00, codigo_tipo_baixa = 'CNV', usuario_baixa = 'FINANCEIRO'
 WHERE sequencial_titulo_pagar = 3016;
INSERT INTO korvo_fin.historico_cancelamento_liquida (tipo, id_documento, data, valor, usuario, data_criacao) VALUES
  ('P', 3002, current_date - 9, 300.00, 'FINANCEIRO', current_date - 9 + time '14:10');
INSERT INTO korvo_fin.contrato_cambio (sequencial_titulo_pagar, numero_contrato, data, valor_cambio) VALUES
  (3010, 'CC-2026-0451', current_date - 2, 5.10);
UPDATE korvo_fin.titulo_pagar SET data_fechamento_cambio = current_date - 2, valor_fechamento_cambio = 5.10
 WHERE sequencial_titulo_pagar = 3010;

-- The conversion of the dollar title into a title in reais.
INSERT INTO korvo_fin.conversao_titulo_pagar (sequencial_conversao, codigo_empresa, data, valor, usuario) VALUES
  (3001, 1, current_date - 1, 2575.00, 'FINANCEIRO');
INSERT INTO korvo_fin.item_conversao_pagar (sequencial_conversao, sequencial_titulo_origem, sequencial_titulo_destino, valor) VALUES
  (3001, 3016, 3017, 500.00);

-- The advance: its register, the title it paid and its compensation occurrence; a reimbursement.
INSERT INTO korvo_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_empresa, codigo_fornecedor, valor_adiantamento, data)
  VALUES (3001, 1, 3002, 1000.00, current_date - 20);
UPDATE korvo_fin.titulo_pagar SET id_adiantamento_fornecedor = 3001 WHERE sequencial_titulo_pagar = 3014;
INSERT INTO korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar, sequencial_titulo_adiantamento, valor_pago, data) VALUES
  (3015, 3014, 400.00, current_date - 5);
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc) VALUES
  (3002, 'Fomento Mercantil Horizonte S.A.', 'J', '30.020.002/0001-03') ON CONFLICT DO NOTHING;
INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, data_emissao,
                                      data_vencimento, valor, data_baixa) VALUES
  (3001, 1, 3002, 'RES-3014', current_date - 10, current_date - 2, 200.00, current_date - 2);
INSERT INTO korvo_fin.adiantamento_resarcimento (id_adiantamento_fornecedor, sequencial_titulo_receber) VALUES (3001, 3001);

-- Occurrences: the overdue title had its number and due date changed (the trigger applies both),
-- the advance its compensation, the open title a note.
INSERT INTO korvo_fin.historico_ocorrencia (id_ocorrencia_pagar, sequencial_titulo_pagar, data, usuario, complemento, observacao, data_criacao) VALUES
  (3002, 3002, current_date - 20, 'FINANCEIRO', 'NF-3002-A', 'Número corrigido conforme a nota do fornecedor', current_date - 20 + time '09:00'),
  (3001, 3002, current_date - 18, 'FINANCEIRO', to_char(current_date - 10, 'DDMMYYYY'), 'Prorrogado a pedido do fornecedor', current_date - 18 + time '09:00'),
  (3005, 3014, current_date - 5, 'FINANCEIRO', '400,00', 'Compensação com a duplicata DUP-3015', current_date - 5 + time '11:30'),
  (3004, 3001, current_date - 1, 'ANALISTA', '.', repeat('Conferir o recebimento das embalagens antes do pagamento. ', 6), current_date - 1 + time '15:00');

INSERT INTO korvo_fin.titulo_pagar_anexos (sequencial_titulo_pagar, descricao, nome_arquivo, arquivo) VALUES
  (3001, 'Boleto da duplicata', 'boleto-3001.txt', convert_to('Boleto 3001 - Comercial Serra Azul Ltda - R$ 1.500,00', 'UTF8')),
  (3001, 'Pedido de compra', 'pedido-88120.txt', convert_to('Pedido 88120: 3.000 caixas de papelão', 'UTF8')),
  (3012, 'Canhoto da entrega', 'canhoto-30001.txt', convert_to('Recebido em ordem', 'UTF8'));

-- Later keys come after the demo's.
SELECT setval('korvo_fin.sq_titulo_pagar', CAST(greatest((SELECT max(sequencial_titulo_pagar) FROM korvo_fin.titulo_pagar), 1) AS bigint));
SELECT setval('korvo_fin.sq_titulo_pagar_modalidade', CAST(greatest((SELECT max(id_titulo_pagar_modalidade) FROM korvo_fin.titulo_pagar_modalidade), 1) AS bigint));
SELECT setval('korvo_fin.sq_especie_titulo', 3100);
SELECT setval('korvo_fin.sq_ocorrencia_pagar', 3100);
SELECT setval('korvo_fin.sq_parametros', 3100);
SELECT setval('korvo_fin.sq_conta_corrente_entidade', 3100);
SELECT setval('korvo_fin.sq_movimento_bancario', 3100);
SELECT setval('korvo_fin.sq_pagamento_fatura', 3100);
SELECT setval('korvo_fin.sq_estorno_pagamento', 3100);
SELECT setval('korvo_fin.sq_conversao_titulo_pagar', 3100);
SELECT setval('korvo_fin.sq_adiantamento_fornecedor', 3100);
SELECT setval('korvo_fin.sq_titulo_receber', CAST(greatest((SELECT max(sequencial_titulo_receber) FROM korvo_fin.titulo_receber), 1) AS bigint));
SELECT setval('korvo_mat.sq_nota_entrada', 3100);
SELECT setval('korvo_mat.sq_nota_devolucao', 3100);
SELECT setval('korvo_fis.sq_conta_contabil', 3200);
SELECT setval('korvo_fis.sq_historico', 3100);
