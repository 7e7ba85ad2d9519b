-- Demo data of the supplier-payment remittances: one company with an account at each bank of the
-- eleven layouts, suppliers (persons and companies), and one prepared payment per layout whose
-- items cover that layout's modalities (and no other). Payment 12 holds a settled title and an item
-- its layout cannot carry, so its run stops with the problem report. Dates follow the day the data
-- is loaded; boletos and bills are built by the helpers of 00_boletos.sql.

INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, endereco, numero, bairro, cidade, uf, cep, telefone)
VALUES (1, 'Korvo Alimentos Ltda', 'Korvo', '04.552.513/0001-66', 'Avenida Paulista', '1000', 'Bela Vista', 'São Paulo', 'SP', '01310-100', '1133334444'),
       (2, 'Korvo Logística Ltda', 'Korvo Log', '19.131.006/0001-26', 'Rua do Porto', '45', 'Centro', 'Santos', 'SP', '11010-000', '1332221111')
ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO korvo_fin.banco (codigo_banco, nome, codigo_ispb, leiaute_pagfor, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor) VALUES
  (1,   'Banco do Brasil',  '00000000', 'CNAB 240', '089', '01600'),
  (33,  'Banco Santander',  '90400888', 'CNAB 240', '060', '01600'),
  (104, 'Caixa Econômica',  '00360305', 'CNAB 240', '080', '01600'),
  (237, 'Banco Bradesco',   '60746948', 'CNAB 240', '089', '01600'),
  (341, 'Banco Itaú',       '60701190', 'CNAB 240', '040', '01600'),
  (356, 'Banco Real',       '33066408', 'CNAB 240', '040', '01600'),
  (399, 'HSBC Bank Brasil', '01701201', 'CNAB 240', '020', '01600'),
  (409, 'Unibanco',         '33700394', 'CNAB 320', '001', '01600'),
  (422, 'Banco Safra',      '58160789', 'CNAB 400', '001', '01600'),
  (745, 'Citibank',         '33479023', 'CNAB 600', '001', '01600'),
  (756, 'Sicoob',           '02038232', 'CNAB 240', '087', '01600');

-- Accounts and their remittance settings; the Bradesco bank has one account per layout.
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta, digito_conta, descricao) VALUES
  (1,  1, 237, '3381', '2', '123456', '7', 'Bradesco PAGFOR'),
  (2,  1, 422, '0041', '0', '876543', '2', 'Safra'),
  (3,  1, 1,   '1584', '9', '45678',  'X', 'Banco do Brasil'),
  (4,  1, 745, '0001', '0', '300123', '4', 'Citibank'),
  (5,  1, 399, '0987', '0', '123457', '89', 'HSBC'),
  (6,  1, 341, '0445', '0', '21312',  '6', 'Itaú'),
  (7,  1, 356, '1212', '0', '9876543', '1', 'Banco Real'),
  (8,  1, 409, '0311', '0', '123450', '3', 'Unibanco'),
  (9,  1, 33,  '4455', '0', '13000123', '4', 'Santander'),
  (10, 1, 237, '3381', '2', '654321', '0', 'Bradesco CNAB 240'),
  (11, 1, 756, '3003', '0', '7654321', '5', 'Sicoob'),
  (20, 2, 1,   '0001', '9', '99887',  '1', 'Logística - Banco do Brasil');

INSERT INTO korvo_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, diretorio_arquivo_remessa, codigo_convenio_pagamento, codigo_convenio_santander, identificacao_empresa, conta_complementar, leiaute_pagfor, sequencial_paga_eletronico) VALUES
  (1,  '/tmp/korvo-remessa/', '000123',  NULL,   '12345',    '1234567', 'CNAB 500', 0),
  (2,  '/tmp/korvo-remessa/', NULL,      NULL,   '20304050', NULL,      NULL, 0),
  (3,  '/tmp/korvo-remessa/', '000456789', NULL, NULL,       NULL,      NULL, 0),
  (4,  '/tmp/korvo-remessa/', NULL,      NULL,   NULL,       NULL,      NULL, 0),
  (5,  '/tmp/korvo-remessa/', NULL,      NULL,   '77777',    NULL,      NULL, 0),
  (6,  '/tmp/korvo-remessa/', NULL,      NULL,   NULL,       NULL,      NULL, 0),
  (7,  '/tmp/korvo-remessa/', '445566',  NULL,   NULL,       NULL,      NULL, 0),
  (8,  '/tmp/korvo-remessa/', NULL,      NULL,   NULL,       NULL,      NULL, 0),
  (9,  '/tmp/korvo-remessa/', '112233',  '3344556677', '123456789', NULL, NULL, 0),
  (10, '/tmp/korvo-remessa/', '987654',  NULL,   NULL,       NULL,      'CNAB 240', 0),
  (11, '/tmp/korvo-remessa/', '554433',  NULL,   NULL,       NULL,      NULL, 0);

-- Suppliers: companies and persons with valid tax numbers and their bank accounts.
INSERT INTO korvo_mat.fornecedor
  (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero, bairro, cidade, uf, cep, email, fone,
   codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta, tipo_chave, chave_pix) VALUES
  (101, 'Distribuidora Açúcar Bom S.A.', 'J', '11.222.333/0001-81', 'Rua Voluntários da Pátria', '321', 'Santana', 'São Paulo', 'SP', '02011-000',
   'financeiro@acucarbom.com.br', '1122223333', 341, '0445', '0', '55123', '4', '1', '02', 'FINANCEIRO@ACUCARBOM.COM.BR'),
  (102, 'Embalagens Paraná Ltda', 'J', '45.678.901/0001-75', 'Rodovia BR 277', 'km 5', 'Distrito Industrial', 'Curitiba', 'PR', '81000-000',
   'contas@embpr.com.br', '4133332222', 1, '3100', '5', '778899', '1', '1', '03', '45678901000175'),
  (103, 'Transportes Rápido Sul Ltda', 'J', '60.601.526/0001-59', 'Av. Assis Brasil', '4500', 'Sarandi', 'Porto Alegre', 'RS', '91010-000',
   NULL, '5130304040', 237, '3381', '2', '445566', '7', '1', NULL, NULL),
  (104, 'Maria Aparecida Souza', 'F', '123.456.789-09', 'Rua das Acácias', '12', 'Jardim', 'Campinas', 'SP', '13010-000',
   'maria.souza@email.com', '19999998888', 33, '4455', '0', '1002003', '0', '2', '01', '+5519999998888'),
  (105, 'João Batista Ferreira', 'F', '987.654.321-00', 'Travessa São José', '7', 'Centro', 'Belo Horizonte', 'MG', '30110-000',
   NULL, '31988887777', 104, '0012', '3', '0045678', '9', '1', '03', '98765432100'),
  (106, 'Serviços Gráficos Horizonte Ltda', 'J', '33.592.451/0001-14', 'Rua Bahia', '900', 'Funcionários', 'Belo Horizonte', 'MG', '30160-011',
   'nf@graficahorizonte.com.br', '3132323232', 409, '0311', '0', '654321', '2', '1', '04', '7D9F0335-8DCC-4054-9BF9-0D7E2A9CF1A1'),
  (107, 'Companhia Energética Estadual', 'J', '33.000.167/0001-01', 'Av. Barbacena', '1200', 'Santo Agostinho', 'Belo Horizonte', 'MG', '30190-131',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (108, 'Receita Federal do Brasil', 'J', '00.394.460/0058-87', 'Esplanada dos Ministérios', 'Bloco P', 'Zona Cívico-Administrativa', 'Brasília', 'DF', '70048-900',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO korvo_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)
VALUES (1, '2100', 'Empresas em geral - CNPJ');

-- One payment per layout: (payment, account, number).
INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento, observacao) VALUES
  (1,  1, 1,  current_date + 1, 1, 'Demo Bradesco PAGFOR'),
  (2,  1, 2,  current_date + 1, 1, 'Demo Safra'),
  (3,  1, 3,  current_date + 1, 1, 'Demo Banco do Brasil'),
  (4,  1, 4,  current_date + 1, 1, 'Demo Citibank'),
  (5,  1, 5,  current_date + 1, 1, 'Demo HSBC'),
  (6,  1, 6,  current_date + 1, 1, 'Demo Itaú'),
  (7,  1, 7,  current_date + 1, 1, 'Demo Banco Real'),
  (8,  1, 8,  current_date + 1, 1, 'Demo Unibanco'),
  (9,  1, 9,  current_date + 1, 1, 'Demo Santander'),
  (10, 1, 10, current_date + 1, 1, 'Demo Bradesco CNAB 240'),
  (11, 1, 11, current_date + 1, 1, 'Demo CNAB 240 genérico'),
  (12, 1, 11, current_date + 2, 2, 'Demo com inconsistência');

-- One item: a title of the supplier, its modality (the columns given in m) and the payment item;
-- the supplier is the payee unless m names another.
CREATE FUNCTION pg_temp.item(pagamento integer, fornecedor integer, numero text, valor numeric, m jsonb,
                             t jsonb DEFAULT '{}') RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  titulo numeric := nextval('korvo_fin.sq_titulo_pagar') + 5000;
  modalidade numeric := nextval('korvo_fin.sq_titulo_pagar_modalidade') + 5000;
  banco numeric := (SELECT c.codigo_banco FROM korvo_fin.pagamento_eletronico p
                      JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = p.sequencial_conta_corrente
                     WHERE p.sequencial_pagamento = pagamento);
  venc date := current_date + 1;
BEGIN
  INSERT INTO korvo_fin.titulo_pagar
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar,
    jsonb_build_object('sequencial_titulo_pagar', titulo, 'codigo_empresa', 1, 'codigo_fornecedor', fornecedor,
                       'numero_titulo', numero, 'tipo_documento', '01', 'origem', 'N',
                       'data_emissao', current_date - 20, 'data_vencimento', venc, 'data_vencimento_original', venc,
                       'valor', valor,
                       'despesas', 0, 'taxa_boleto', 0, 'multa', 0, 'mora_diaria', 0, 'abatimento', 0,
                       'desconto', 0, 'desconto_diario', 0) || t);
  INSERT INTO korvo_fin.titulo_pagar_modalidade
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar_modalidade,
    jsonb_build_object('id_titulo_pagar_modalidade', modalidade, 'sequencial_titulo_pagar', titulo, 'valor', valor,
                       'codigo_banco_modalidade', banco, 'codigo_indice', 1, 'pagamento_fgts', 0,
                       'razao_social_favorecido', (SELECT f.razao_social FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = item.fornecedor),
                       'valor_receita_bruta_acumulada', 0, 'valor_outras_entidades', 0) || m);
  INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)
  VALUES (pagamento, titulo, modalidade, valor);
END $$;

-- A boleto of another bank (or of the paying bank itself) of face amount documento, its barcode and
-- typed line built from its parts and the title's due date (t may make it late, with a fine and
-- interest, or give a discount); the item pays what the company settles for it.
CREATE FUNCTION pg_temp.boleto(pagamento integer, fornecedor integer, numero text, documento numeric, modalidade text,
                               banco_boleto integer, campo_livre text, extra jsonb DEFAULT '{}', t jsonb DEFAULT '{}') RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  pago date := current_date + 1;
  venc date := COALESCE((t->>'data_vencimento_original')::date, pago);
  cb text := demo.codigo_barras(banco_boleto, venc, COALESCE((extra->>'valor_documento')::numeric, documento), campo_livre);
  valor numeric := demo.valor_pago(documento, venc, pago,
                                   CASE WHEN (t->>'data_desconto')::date >= pago THEN COALESCE((t->>'desconto')::numeric, 0) ELSE 0 END,
                                   COALESCE((t->>'multa')::numeric, 0), COALESCE((t->>'mora_diaria')::numeric, 0));
BEGIN
  PERFORM pg_temp.item(pagamento, fornecedor, numero, valor,
    jsonb_build_object('modalidade_pagamento', modalidade, 'descricao_modalidade', 'Liquidação de Títulos', 'finalidade_doc', 20,
                       'codigo_banco_fornecedor', banco_boleto, 'codigo_banco', banco_boleto, 'codigo_barra_boleto', cb,
                       'linha_digitavel_boleto', demo.linha_digitavel(cb),
                       'digito_codigo_barra', substr(cb, 5, 1)::integer, 'fator_vencimento', substr(cb, 6, 4)::integer,
                       'valor_documento', documento, 'campo_livre', campo_livre, 'nosso_numero', substr(campo_livre, 9, 11),
                       'carteira', substr(campo_livre, 5, 2)::integer,
                       'data_vencimento_boleto', venc, 'data_pagamento_boleto', pago,
                       'razao_social_pagador', 'Korvo Alimentos Ltda', 'tipo_pessoa_pagador', 'J', 'cnpj_cpf_pagador', '04552513000166') || extra,
    jsonb_build_object('data_vencimento', venc, 'data_vencimento_original', venc) || t);
END $$;

-- Credits, DOC/TED, boletos, bills and taxes in the CNAB 240 codes; layouts add their own below.
CREATE FUNCTION pg_temp.cnab240(pagamento integer, pix boolean, tributos boolean, contas boolean DEFAULT true) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_temp.item(pagamento, 101, 'NF-' || pagamento || '01', 1520.40,
    '{"modalidade_pagamento": "01", "descricao_modalidade": "Crédito Conta Corrente", "finalidade_doc": 20}');
  PERFORM pg_temp.item(pagamento, 104, 'RPA-' || pagamento || '02', 850.00,
    '{"modalidade_pagamento": "03", "descricao_modalidade": "DOC/TED", "finalidade_doc": 20, "codigo_compensacao": "018",
      "finalidade_ted": "00005", "comp_tipo_servico": "01", "tipo_conta": "01"}');
  PERFORM pg_temp.boleto(pagamento, 102, 'DP-' || pagamento || '03', 2310.75, '31', 1, '0000001234567800012345617');
  IF contas THEN
    PERFORM pg_temp.item(pagamento, 107, 'CONTA-' || pagamento || '04', 389.12,
      jsonb_build_object('modalidade_pagamento', '11', 'descricao_modalidade', 'Pagamento de Contas e Tributos com Código de Barras',
                         'finalidade_doc', 22, 'codigo_barra_boleto', demo.codigo_barras_conta(2, 6, 389.12, '0138', '2024051500012345678901234'),
                         'data_vencimento_boleto', current_date + 1, 'data_pagamento_boleto', current_date + 1, 'nosso_numero', '000123456789'));
  END IF;
  IF tributos THEN
    PERFORM pg_temp.item(pagamento, 108, 'DARF-' || pagamento || '05', 1234.56,
      '{"modalidade_pagamento": "16", "descricao_modalidade": "Tributo - DARF Normal", "finalidade_doc": 22,
        "codigo_receita_tributo": "0561", "tipo_contribuinte": 1, "id_contribuinte": "04552513000166",
        "nome_contribuinte": "Korvo Alimentos Ltda", "exercicio": "2024", "numero_referencia_tributo": "12345678901234567"}');
    PERFORM pg_temp.item(pagamento, 108, 'GPS-' || pagamento || '06', 987.65,
      '{"modalidade_pagamento": "17", "descricao_modalidade": "Tributo - GPS", "finalidade_doc": 22,
        "codigo_receita_tributo": "2100", "tipo_contribuinte": 1, "id_contribuinte": "04552513000166",
        "nome_contribuinte": "Korvo Alimentos Ltda", "exercicio": "052024", "id_parametro_pagamento_inss": 1,
        "valor_outras_entidades": 0}');
  END IF;
  IF pix THEN
    PERFORM pg_temp.item(pagamento, 105, 'PIX-' || pagamento || '07', 310.00,
      '{"modalidade_pagamento": "45", "descricao_modalidade": "PIX Transferência", "finalidade_doc": 20,
        "tipo_chave": "03", "chave_pix": "98765432100", "tipo_conta": "01"}');
    PERFORM pg_temp.item(pagamento, 106, 'PIX-' || pagamento || '08', 145.90,
      '{"modalidade_pagamento": "47", "descricao_modalidade": "PIX QR Code", "finalidade_doc": 20,
        "pix_qrcode": "00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913KORVO6009SAO PAULO62070503***63041D3D"}');
  END IF;
END $$;

SELECT pg_temp.cnab240(3, false, true);    -- Banco do Brasil
SELECT pg_temp.cnab240(5, false, false, false);  -- HSBC: no bills or taxes of these codes
SELECT pg_temp.cnab240(6, true, true);     -- Itaú
SELECT pg_temp.cnab240(7, false, true);    -- Banco Real
SELECT pg_temp.cnab240(9, false, true);    -- Santander
SELECT pg_temp.cnab240(10, true, false);   -- Bradesco CNAB 240
SELECT pg_temp.cnab240(11, false, true);   -- generic CNAB 240

-- A transfer to the group's other company, in the generic and Banco do Brasil payments.
INSERT INTO korvo_fin.item_pagamento_transferencia (sequencial_pagamento, sequencial_conta_destino, valor, modalidade_pagamento, finalidade_doc, codigo_compensacao, tipo_conta)
VALUES (11, 20, 5000.00, '03', 20, '018', '01'), (3, 20, 2500.00, '01', 20, NULL, '01');

-- Bradesco PAGFOR: credit, DOC, TED, boleto of Bradesco and of another bank.
SELECT pg_temp.item(1, 103, 'NF-101', 640.00, '{"modalidade_pagamento": "01", "descricao_modalidade": "Crédito em Conta Corrente", "tipo_conta": "1"}');
SELECT pg_temp.item(1, 104, 'RPA-102', 420.00, '{"modalidade_pagamento": "03", "descricao_modalidade": "DOC", "finalidade_doc": 1, "tipo_conta": "01", "campo_livre": "C"}');
SELECT pg_temp.item(1, 101, 'NF-103', 3120.00, '{"modalidade_pagamento": "08", "descricao_modalidade": "TED", "finalidade_doc": 1, "tipo_conta": "01"}');
SELECT pg_temp.boleto(1, 103, 'DP-104', 1800.00, '30', 237, '3381090001234567800445560');
SELECT pg_temp.boleto(1, 102, 'DP-105', 990.30, '31', 1, '0000001234567800012345617');

-- Safra: account credit, DOC, TED and a boleto.
SELECT pg_temp.item(2, 101, 'NF-201', 700.00, '{"modalidade_pagamento": "CC", "codigo_compensacao": "03", "tipo_documento": "NF", "codigo_banco_fornecedor": 422, "codigo_agencia_fornecedor": 41, "conta_corrente_fornecedor": 556677, "digito_conta_fornecedor": "1", "indicativo_forma_pagamento": "01"}');
SELECT pg_temp.item(2, 104, 'REC-202', 350.00, '{"modalidade_pagamento": "DOC", "codigo_compensacao": "01", "tipo_documento": "REC", "indicativo_forma_pagamento": "01"}');
SELECT pg_temp.item(2, 102, 'DUP-203', 2750.00, '{"modalidade_pagamento": "TED", "codigo_compensacao": "02", "tipo_documento": "DUP", "indicativo_forma_pagamento": "01"}');
SELECT pg_temp.boleto(2, 106, 'BLQ-204', 1210.00, 'COB', 409, '0311000012345670000654321', '{"tipo_documento": "BLQ", "indicativo_forma_pagamento": "01"}');

-- Citibank: DOC, transfer between Citibank accounts, boleto and TED.
SELECT pg_temp.item(4, 101, 'NF-401', 830.00, '{"modalidade_pagamento": "071", "codigo_compensacao": "700", "tipo_documento": "01"}');
SELECT pg_temp.item(4, 102, 'NF-402', 1940.00, '{"modalidade_pagamento": "072", "codigo_banco_fornecedor": 745, "codigo_agencia_fornecedor": 1, "conta_corrente_fornecedor": 300999, "digito_conta_fornecedor": "1", "tipo_documento": "01"}');
SELECT pg_temp.boleto(4, 106, 'DP-403', 560.00, '081', 1, '0000001234567800012345617', '{"tipo_documento": "01"}');
SELECT pg_temp.item(4, 104, 'RPA-404', 275.00, '{"modalidade_pagamento": "083", "codigo_compensacao": "018", "tipo_documento": "01"}');

-- Unibanco: credit, DOC, TED, boleto of Unibanco and of another bank.
SELECT pg_temp.item(8, 106, 'NF-801', 1450.00, '{"modalidade_pagamento": "01", "finalidade_doc": 1}');
SELECT pg_temp.item(8, 104, 'RPA-802', 610.00, '{"modalidade_pagamento": "02", "codigo_compensacao": "5", "finalidade_doc": 1}');
SELECT pg_temp.item(8, 101, 'NF-803', 2890.00, '{"modalidade_pagamento": "03", "codigo_compensacao": "7", "finalidade_doc": 1}', '{"numero_titulo_banco": "OC 4455"}');
SELECT pg_temp.boleto(8, 106, 'DP-804', 720.00, '30', 409, '0311000012345670000654321');
SELECT pg_temp.boleto(8, 102, 'DP-805', 1330.00, '31', 1, '0000001234567800012345617');

-- A payment with a settled title and a PIX transfer, which the generic layout has no record for: its
-- run stops with the problem report.
SELECT pg_temp.cnab240(12, false, false);
SELECT pg_temp.item(12, 105, 'PIX-1205', 310.00,
  '{"modalidade_pagamento": "45", "descricao_modalidade": "PIX Transferência", "finalidade_doc": 20,
    "tipo_chave": "03", "chave_pix": "98765432100", "tipo_conta": "01"}');
-- The title was paid yesterday by the bank, as the ledger books it: a debit movement of the
-- payment's account and the title's payment under it, from which the title settles.
WITH t AS (SELECT min(sequencial_titulo_pagar) AS titulo FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 12),
     m AS (INSERT INTO korvo_fin.movimento_bancario (sequencial_conta_corrente, codigo_empresa, data, codigo_historico,
                                                     codigo_especie_movimento, nominal, valor, origem, documento)
           SELECT 11, 1, current_date - 1, 3113, 'DEB', 'Casa Sul', x.valor, 'LTP', '-'
             FROM korvo_fin.titulo_pagar x JOIN t ON x.sequencial_titulo_pagar = t.titulo
           RETURNING sequencial_movimento_bancario, valor)
INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto,
                                        valor_liquido, moeda_pagamento, valor_cotacao, usuario)
SELECT m.sequencial_movimento_bancario, t.titulo, 'BCO', current_date - 1, m.valor, m.valor, 1, 1, 'FINANCEIRO' FROM m, t;

-- Bradesco PAGFOR, Itaú and Unibanco have full demo payments of their own (1703, 1601, 1702), whose
-- items follow those layouts' rules; the first sketches above would only stop with the problem report.
DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento IN (1, 6, 8);
DELETE FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento IN (1, 6, 8);

SELECT setval('korvo_fin.sq_pagamento_eletronico', 100);
SELECT setval('korvo_fin.sq_conta_corrente', 100);

-- The generic CNAB 240 payment also holds a boleto without amount, a DARF Simples and an FGTS bill
-- (segment W); its credit title carries a numeric number.
SELECT pg_temp.boleto(11, 103, 'DP-1109', 475.30, '30', 756, '3003090001234567800445560', '{"valor_documento": 0}');
SELECT pg_temp.item(11, 108, 'DAS-1110', 1500.00,
  '{"modalidade_pagamento": "18", "descricao_modalidade": "Tributo - DARF Simples", "finalidade_doc": 22,
    "codigo_receita_tributo": "6106", "tipo_contribuinte": 1, "id_contribuinte": "04552513000166",
    "nome_contribuinte": "Korvo Alimentos Ltda", "exercicio": "30042024", "valor_receita_bruta_acumulada": 100000.00}');
SELECT pg_temp.item(11, 108, 'FGTS-1111', 642.18,
  jsonb_build_object('modalidade_pagamento', '11', 'descricao_modalidade', 'Pagamento de Contas e Tributos com Código de Barras',
                     'finalidade_doc', 22, 'pagamento_fgts', 1, 'numero_lacre_conect_social', '1234567', 'digito_lacre_conect_social', '5',
                     'codigo_barra_boleto', demo.codigo_barras_conta(5, 8, 642.18, '0179', '2024051500098765432109876'),
                     'data_vencimento_boleto', current_date + 1, 'data_pagamento_boleto', current_date + 1, 'nosso_numero', '000987654321'));
UPDATE korvo_fin.titulo_pagar SET numero_titulo = '1101-1/1'
 WHERE numero_titulo = 'NF-1101'
   AND sequencial_titulo_pagar IN (SELECT sequencial_titulo_pagar FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 11);

-- The Bradesco CNAB 240 and Banco do Brasil payments also hold the state taxes without a barcode
-- (DARJ, GARE-SP ICMS) and an FGTS bill (segment W). Bradesco's credit title carries a numeric
-- number, its PIX items a message to the payee and its QR-code item the charge's identifier;
-- Banco do Brasil pays its boleto as a sundry payment (service type 98) and adds a TED.
CREATE FUNCTION pg_temp.estaduais(pagamento integer) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_temp.item(pagamento, 108, 'DARJ-' || pagamento || '21', 432.10,
    '{"modalidade_pagamento": "21", "descricao_modalidade": "Tributo - DARJ", "finalidade_doc": 22,
      "codigo_receita_tributo": "0310", "tipo_contribuinte": 1, "id_contribuinte": "04.552.513/0001-66",
      "nome_contribuinte": "Korvo Alimentos Ltda", "inscricao_estadual": "12.345.678", "exercicio": "052024"}',
    '{"multa": 4.32}');
  PERFORM pg_temp.item(pagamento, 108, 'GARE-' || pagamento || '22', 1876.54,
    '{"modalidade_pagamento": "22", "descricao_modalidade": "Tributo - GARE-SP ICMS", "finalidade_doc": 22,
      "codigo_receita_tributo": "0462", "tipo_contribuinte": 1, "id_contribuinte": "04.552.513/0001-66",
      "nome_contribuinte": "Korvo Alimentos Ltda", "inscricao_estadual": "123.456.789.012", "codigo_divida_ativa": "1234567890123",
      "exercicio": "052024", "numero_parcela_notificacao": "0000000000123", "valor_outras_entidades": 1.50}',
    '{"multa": 18.77}');
  PERFORM pg_temp.item(pagamento, 108, 'FGTS-' || pagamento || '23', 731.40,
    jsonb_build_object('modalidade_pagamento', '11', 'descricao_modalidade', 'Pagamento de Contas e Tributos com Código de Barras',
                       'finalidade_doc', 22, 'pagamento_fgts', 1, 'codigo_receita_tributo', '0115', 'tipo_contribuinte', 1,
                       'id_contribuinte', '04.552.513/0001-66', 'id_fgts', '2024051500012345',
                       'numero_lacre_conect_social', '7654321', 'digito_lacre_conect_social', '3',
                       'codigo_barra_boleto', demo.codigo_barras_conta(5, 8, 731.40, '0179', '2024051500012345000000001'),
                       'data_vencimento_boleto', current_date + 1, 'data_pagamento_boleto', current_date + 1, 'nosso_numero', '000555666777'));
END $$;

SELECT pg_temp.estaduais(10);
SELECT pg_temp.estaduais(3);
SELECT pg_temp.item(3, 104, 'RPA-324', 6200.00,
  '{"modalidade_pagamento": "03", "descricao_modalidade": "DOC/TED - Documento de Crédito", "finalidade_doc": 20,
    "codigo_compensacao": "018", "tipo_conta": "01"}');

UPDATE korvo_fin.titulo_pagar SET numero_titulo = '1001-1/1'
 WHERE numero_titulo = 'NF-1001'
   AND sequencial_titulo_pagar IN (SELECT sequencial_titulo_pagar FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 10);
UPDATE korvo_fin.titulo_pagar SET observacao_pagfor = 'Pagamento ' || numero_titulo
 WHERE numero_titulo IN ('PIX-1007', 'PIX-1008')
   AND sequencial_titulo_pagar IN (SELECT sequencial_titulo_pagar FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 10);
UPDATE korvo_fin.titulo_pagar_modalidade m
   SET pix_qrcode = 'KORVO2024051500000000000001008', chave_pix = 'graficahorizonte@email.com'
  FROM korvo_fin.titulo_pagar t, korvo_fin.item_pagamento_eletronico i
 WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade
   AND i.sequencial_pagamento = 10 AND t.numero_titulo = 'PIX-1008';
UPDATE korvo_fin.titulo_pagar_modalidade m
   SET finalidade_doc = 98
  FROM korvo_fin.titulo_pagar t, korvo_fin.item_pagamento_eletronico i
 WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade
   AND i.sequencial_pagamento = 3 AND t.numero_titulo = 'DP-303';

