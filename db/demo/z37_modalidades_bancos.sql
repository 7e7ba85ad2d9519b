-- The look-up lists of the Banrisul, Safra, Sofisa and Sicoob pages of the modality editor, with
-- the codes their screens know, and a demo title with one modality row of each bank tab.
INSERT INTO korvo_fin.banco (codigo_banco, nome, codigo_ispb, leiaute_pagfor, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor) VALUES
  (41,  'Banrisul', '92702067', 'CNAB 240', '040', '01600'),
  (637, 'Sofisa',   '60889128', 'CNAB 240', '040', '01600')
ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korvo_fin.codigo_pagamento_banco (codigo_banco, tipo, codigo, descricao, familia, enviar_observacao)
SELECT b.banco, 'MODALIDADE', m.codigo, m.descricao, m.familia, 0
  FROM (VALUES (41), (637), (756)) AS b(banco)
 CROSS JOIN (VALUES ('01', 'Crédito em Conta Corrente', 'CREDITO'), ('03', 'DOC', 'CREDITO'), ('05', 'Crédito em Conta Poupança', 'CREDITO'),
                    ('41', 'TED Outra Titularidade', 'CREDITO'), ('43', 'TED Mesma Titularidade', 'CREDITO'),
                    ('11', 'Pagamento de Contas e Tributos com Código de Barras', 'CONTAS'), ('16', 'Tributo - DARF Normal', 'TRIBUTOS'),
                    ('17', 'Tributo - GPS', 'TRIBUTOS'), ('18', 'Tributo - DARF Simples', 'TRIBUTOS'),
                    ('30', 'Liquidação de Títulos do Próprio Banco', 'TITULOS'), ('31', 'Pagamento de Títulos de Outros Bancos', 'TITULOS'),
                    ('45', 'PIX Transferência', 'PIX')) AS m(codigo, descricao, familia)
UNION ALL
SELECT 41, 'MODALIDADE', c, d, f, 0 FROM (VALUES ('10', 'Ordem de Pagamento', 'CREDITO'), ('20', 'Pagamento a Fornecedores', 'TITULOS')) AS x(c, d, f)
UNION ALL
SELECT 637, 'MODALIDADE', c, d, f, 0 FROM (VALUES ('04', 'Cartão Salário', 'CREDITO'), ('44', 'TED para Depósito Judicial', 'CREDITO'),
                                               ('19', 'Tributo - IPTU', 'TRIBUTOS'), ('27', 'Tributo - DPVAT', 'TRIBUTOS'),
                                               ('47', 'PIX QR-Code', 'PIX')) AS x(c, d, f)
UNION ALL
SELECT 422, 'MODALIDADE', c, d, f, 0 FROM (VALUES ('DOC', 'DOC', 'CREDITO'), ('TED', 'TED', 'CREDITO'), ('CHQ', 'Cheque Administrativo', 'CREDITO'),
                                               ('CAB', 'Cobrança de Outros Bancos', 'TITULOS')) AS x(c, d, f)
UNION ALL
SELECT b, t, c, d, NULL, 0 FROM (VALUES (41, 'FINALIDADE_DOC', '20', 'Pagamento a Fornecedores'), (41, 'FINALIDADE_TED', '5', 'Pagamento a Fornecedores'),
                                        (41, 'COMP_TIPO_SERVICO', '01', 'Crédito em Conta'), (637, 'FINALIDADE_DOC', '20', 'Pagamento a Fornecedores'),
                                        (637, 'FINALIDADE_TED', '5', 'Pagamento a Fornecedores'), (637, 'COMP_TIPO_SERVICO', '01', 'Crédito em Conta'))
                  AS x(b, t, c, d)
ON CONFLICT (codigo_banco, tipo, codigo) DO NOTHING;

-- Title 3009: one row per bank tab, each of a forma de lançamento that shows its page.
INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor, codigo_banco_modalidade,
   modalidade_pagamento, descricao_modalidade, pagamento_fgts, codigo_banco_fornecedor, razao_social_favorecido, tipo_pessoa_favorecido,
   cnpj_cpf_favorecido, tipo_chave, chave_pix) VALUES
  (3701, 3009, 20.00, 1,   '16',  'Tributo - DARF Normal', 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (3702, 3009, 20.00, 33,  '03',  'DOC', 0, 1, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL),
  (3703, 3009, 20.00, 41,  '45',  'PIX Transferência', 0, NULL, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', '02', 'FINANCEIRO@SERRAAZUL.COM.BR'),
  (3704, 3009, 20.00, 237, '17',  'Tributo - GPS', 0, NULL, 'COMERCIAL SERRA AZUL LTDA', NULL, NULL, NULL, NULL),
  (3705, 3009, 20.00, 341, '30',  'Liquidação de Títulos do Próprio Banco', 0, 341, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL),
  (3706, 3009, 20.00, 356, '11',  'Contas com Código de Barras', 1, NULL, 'COMERCIAL SERRA AZUL LTDA', NULL, NULL, NULL, NULL),
  (3707, 3009, 20.00, 399, '01',  'Crédito Conta Corrente', 0, 399, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL),
  (3708, 3009, 20.00, 409, '07',  'Tributo', 0, NULL, 'COMERCIAL SERRA AZUL LTDA', NULL, NULL, NULL, NULL),
  (3709, 3009, 20.00, 745, '073', 'Crédito em Conta', 0, 745, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL),
  (3710, 3009, 20.00, 637, '41',  'TED Outra Titularidade', 0, 1, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL),
  (3711, 3009, 20.00, 756, '30',  'Liquidação de Títulos do Próprio Banco', 0, 756, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL),
  (3712, 3009, 20.00, 422, 'CC',  'Crédito em Conta Corrente', 0, 422, 'COMERCIAL SERRA AZUL LTDA', 'J', '30010001000188', NULL, NULL);
SELECT setval('korvo_fin.sq_titulo_pagar_modalidade', CAST(greatest((SELECT max(id_titulo_pagar_modalidade) FROM korvo_fin.titulo_pagar_modalidade), 1) AS bigint));
