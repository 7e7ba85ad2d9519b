-- Demo data of the bank register: the demo banks' web pages, remittance switches and cheque
-- positions, the branches of the demo accounts, a homologated boleto account (Bradesco, and
-- Banco do Brasil as the correspondent of the homologated Sicoob account), statement-history
-- mappings, financial products and barcode layouts with one default each. Keys are in the 3100
-- range; the rows this file makes for the other demo accounts follow whatever they loaded.

UPDATE korvo_fin.banco SET
  home_page = 'www.' || lower(regexp_replace(translate(nome, 'áàâãéêíóôõúçÁÉÍÓÚÇ', 'aaaaeeiooouucAEIOUC'), '[^A-Za-z]', '', 'g')) || '.com.br',
  remessa_pagamento_eletronico = CASE WHEN leiaute_pagfor IS NOT NULL THEN 'S' END,
  retorno_pagamento_eletronico = CASE WHEN leiaute_pagfor IS NOT NULL THEN 'S' END,
  numero_inicial_remessa_pagfor = 1,
  tipo_numeracao_boleto = 'B',
  numero_documento_boleto = 'T',
  ano_quantidade_casas = 4,
  descricao_vencimento = 'BOM PARA ';

-- Cheque forms: 22 lines, one cheque per sheet at Banco do Brasil and Itaú, three at Bradesco.
UPDATE korvo_fin.banco SET quantidade_linhas = 22, largura = 80, quantidade_cheques = 1, digito_impressora_cheque = '001',
  linha_valor = 2, coluna_valor = 60, linha_extenso1 = 5, coluna_extenso1 = 12, linha_extenso2 = 7, coluna_extenso2 = 3,
  linha_nominal = 9, coluna_nominal = 5, linha_data = 11, coluna_data = 36, linha_ano = 11, coluna_ano = 66,
  linha_vencimento = 14, coluna_vencimento = 5
 WHERE codigo_banco = 1;
UPDATE korvo_fin.banco SET quantidade_linhas = 22, largura = 78, quantidade_cheques = 1, digito_impressora_cheque = '341',
  impressao_oitavos = 1, ano_quantidade_casas = 2,
  linha_valor = 2, coluna_valor = 58, linha_extenso1 = 5, coluna_extenso1 = 14, linha_extenso2 = 7, coluna_extenso2 = 3,
  linha_nominal = 9, coluna_nominal = 6, linha_data = 11, coluna_data = 38, linha_ano = 11, coluna_ano = 70,
  linha_vencimento = 14, coluna_vencimento = 6
 WHERE codigo_banco = 341;
UPDATE korvo_fin.banco SET quantidade_linhas = 24, largura = 45, quantidade_cheques = 3, digito_impressora_cheque = '237',
  linha_valor = 2, coluna_valor = 30, linha_extenso1 = 5, coluna_extenso1 = 8, linha_extenso2 = 7, coluna_extenso2 = 2,
  linha_nominal = 9, coluna_nominal = 3, linha_data = 11, coluna_data = 18, linha_ano = 11, coluna_ano = 38,
  linha_vencimento = 14, coluna_vencimento = 3,
  coluna_valor_cheque2 = 75, coluna_extenso1_cheque2 = 53, coluna_extenso2_cheque2 = 47, coluna_nominal_cheque2 = 48,
  coluna_data_cheque2 = 63, coluna_ano_cheque2 = 83,
  coluna_valor_cheque3 = 120, coluna_extenso1_cheque3 = 98, coluna_extenso2_cheque3 = 92, coluna_nominal_cheque3 = 93,
  coluna_data_cheque3 = 108, coluna_ano_cheque3 = 128
 WHERE codigo_banco = 237;

-- One branch per bank and branch code of the demo accounts; the accounts point at theirs.
INSERT INTO korvo_fin.agencia (codigo_banco, codigo_agencia, digito_agencia, nome)
SELECT DISTINCT ON (c.codigo_banco, c.codigo_agencia) c.codigo_banco, c.codigo_agencia, c.digito_agencia,
       b.nome || ' - Agência ' || c.codigo_agencia
  FROM korvo_fin.conta_corrente c JOIN korvo_fin.banco b ON b.codigo_banco = c.codigo_banco
 ORDER BY c.codigo_banco, c.codigo_agencia, c.sequencial_conta_corrente;
UPDATE korvo_fin.conta_corrente c SET
  sequencial_agencia = a.sequencial_agencia,
  nome = COALESCE(c.nome, c.descricao)
  FROM korvo_fin.agencia a
 WHERE a.codigo_banco = c.codigo_banco AND a.codigo_agencia IS NOT DISTINCT FROM c.codigo_agencia;

-- Each bank's current account: its lowest demo account.
UPDATE korvo_fin.banco b SET sequencial_conta_corrente =
  (SELECT min(c.sequencial_conta_corrente) FROM korvo_fin.conta_corrente c WHERE c.codigo_banco = b.codigo_banco);

-- Boleto homologation: the Bradesco PAGFOR account, and the Sicoob account whose correspondent is
-- the Banco do Brasil account. Those three banks keep their code, name and correspondent flag.
UPDATE korvo_fin.conta_corrente SET seq_conta_correspondente = 3 WHERE sequencial_conta_corrente = 11;
UPDATE korvo_fin.banco SET banco_correspondente = 1 WHERE codigo_banco = 1;
INSERT INTO korvo_fin.homologacao_boleto (sequencial_conta_corrente, data_homologacao) VALUES
  (1,  current_date - 90),
  (11, current_date - 30);

INSERT INTO korvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('DEP', 'DEPÓSITO', 'C'),
  ('CRE', 'CRÉDITO', 'C'),
  ('CHE', 'CHEQUE', 'D'),
  ('DEB', 'DÉBITO', 'D'),
  ('TAR', 'TARIFA', 'D')
ON CONFLICT (codigo_especie_movimento) DO NOTHING;

INSERT INTO korvo_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (3101, 'DEPÓSITO EM CONTA', 'DEP'),
  (3102, 'TRANSFERÊNCIA RECEBIDA', 'CRE'),
  (3103, 'LIQUIDAÇÃO DE COBRANÇA', 'CRE'),
  (3104, 'RENDIMENTO DE APLICAÇÃO', 'CRE'),
  (3111, 'CHEQUE COMPENSADO', 'CHE'),
  (3112, 'TARIFA BANCÁRIA', 'TAR'),
  (3113, 'PAGAMENTO A FORNECEDOR', 'DEB'),
  (3114, 'TRANSFERÊNCIA ENVIADA', 'DEB')
ON CONFLICT (codigo_historico_bancario) DO NOTHING;

INSERT INTO korvo_fin.historico_conciliacao_extrato
  (id_histor_conciliacao_extrato, codigo_banco, historico_correspondente, codigo_historico_bancario,
   codigo_historico_bancario_deb, atualiza_extrato, forma_busca_hist_bancario) VALUES
  (3101, 237, 'DEP DINHEIRO', 3101, NULL, 1, 0),
  (3102, 237, 'TED RECEBIDA', 3102, 3114, 1, 1),
  (3103, 237, 'TARIFA', NULL, 3112, 1, 1),
  (3104, 237, 'CHEQUE COMPENSADO', NULL, 3111, 0, 0),
  (3105, 341, 'SISPAG FORNECEDORES', NULL, 3113, 1, 1),
  (3106, 341, 'RENDIMENTOS', 3104, NULL, 1, 0),
  (3107, 1, 'COBRANCA LIQUIDADA', 3103, NULL, 1, 1);

INSERT INTO korvo_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES
  (3101, 'CDB PRÉ-FIXADO'),
  (3102, 'FUNDO DI'),
  (3103, 'COBRANÇA REGISTRADA'),
  (3104, 'CONTA GARANTIDA'),
  (3105, 'POUPANÇA'),
  (3106, 'PAGAMENTO A FORNECEDORES');

INSERT INTO korvo_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco) VALUES
  (3101, 3103, 237), (3102, 3106, 237), (3103, 3101, 237),
  (3104, 3106, 341), (3105, 3102, 341),
  (3106, 3103, 1);

-- Barcode layouts: the free field of the 44-digit barcode (positions 20 to 44) sliced into the
-- modality's columns, one default per bank; Bradesco also slices the typed line.
INSERT INTO korvo_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES
  (3101, 237, 'BRADESCO - CARTEIRA 09', 1),
  (3102, 237, 'BRADESCO - LINHA DIGITÁVEL', 0),
  (3103, 341, 'ITAÚ - CARTEIRAS 109/112', 1),
  (3104, 1,   'BANCO DO BRASIL - CONVÊNIO 7 POSIÇÕES', 1),
  (3105, 1,   'BANCO DO BRASIL - CONVÊNIO 6 POSIÇÕES', 0);

INSERT INTO korvo_fin.config_boleto
  (sequencial_config_boleto, id_tipo_codbar, codigo_banco, tipo, ordem, nome_campo, descricao, posicao, tamanho) VALUES
  (3101, 3101, 237, 0, 1, 'FATOR_VENCIMENTO',          'Fator de vencimento', 6, 4),
  (3102, 3101, 237, 0, 2, 'VALOR_DOCUMENTO',           'Valor do documento', 10, 10),
  (3103, 3101, 237, 0, 3, 'CODIGO_AGENCIA_FORNECEDOR', 'Agência cedente', 20, 4),
  (3104, 3101, 237, 0, 4, 'CARTEIRA',                  'Carteira', 24, 2),
  (3105, 3101, 237, 0, 5, 'NOSSO_NUMERO',              'Nosso número', 26, 11),
  (3106, 3101, 237, 0, 6, 'CONTA_CORRENTE_FORNECEDOR', 'Conta do cedente', 37, 7),
  (3107, 3101, 237, 0, 7, 'CAMPO_LIVRE',               'Campo livre', 20, 25),
  (3111, 3102, 237, 1, 1, 'CODIGO_AGENCIA_FORNECEDOR', 'Agência cedente', 5, 4),
  (3112, 3102, 237, 1, 2, 'CARTEIRA',                  'Carteira', 9, 1),
  (3113, 3102, 237, 1, 3, 'CARTEIRA',                  'Carteira (2º dígito)', 11, 1),
  (3114, 3102, 237, 1, 4, 'NOSSO_NUMERO',              'Nosso número (início)', 12, 9),
  (3115, 3102, 237, 1, 5, 'NOSSO_NUMERO',              'Nosso número (fim)', 22, 2),
  (3116, 3102, 237, 0, 1, 'VALOR_DOCUMENTO',           'Valor do documento', 10, 10),
  (3121, 3103, 341, 0, 1, 'CARTEIRA',                  'Carteira', 20, 3),
  (3122, 3103, 341, 0, 2, 'NOSSO_NUMERO',              'Nosso número', 23, 8),
  (3123, 3103, 341, 0, 3, 'CODIGO_AGENCIA_FORNECEDOR', 'Agência cedente', 32, 4),
  (3124, 3103, 341, 0, 4, 'CONTA_CORRENTE_FORNECEDOR', 'Conta do cedente', 36, 5),
  (3131, 3104, 1,   0, 1, 'NOSSO_NUMERO',              'Nosso número', 26, 17),
  (3132, 3104, 1,   0, 2, 'CARTEIRA',                  'Carteira', 43, 2),
  (3141, 3105, 1,   0, 1, 'NOSSO_NUMERO',              'Nosso número', 20, 11),
  (3142, 3105, 1,   0, 2, 'CODIGO_AGENCIA_FORNECEDOR', 'Agência cedente', 31, 4),
  (3143, 3105, 1,   0, 3, 'CONTA_CORRENTE_FORNECEDOR', 'Conta do cedente', 35, 8),
  (3144, 3105, 1,   0, 4, 'CARTEIRA',                  'Carteira', 43, 2);

SELECT setval('korvo_fin.sq_histor_conciliacao_extrato', greatest(3200, (SELECT max(id_histor_conciliacao_extrato) FROM korvo_fin.historico_conciliacao_extrato))::bigint);
SELECT setval('korvo_fin.sq_produto_financeiro', greatest(3200, (SELECT max(id_produto_financeiro) FROM korvo_fin.produto_financeiro))::bigint);
SELECT setval('korvo_fin.sq_banco_produto_financeiro', greatest(3200, (SELECT max(id_banco_produto_financeiro) FROM korvo_fin.banco_produto_financeiro))::bigint);
SELECT setval('korvo_fin.sq_tipo_codbar', greatest(3200, (SELECT max(id_tipo_codbar) FROM korvo_fin.tipo_codbar))::bigint);
SELECT setval('korvo_fin.sq_config_boleto', greatest(3200, (SELECT max(sequencial_config_boleto) FROM korvo_fin.config_boleto))::bigint);
