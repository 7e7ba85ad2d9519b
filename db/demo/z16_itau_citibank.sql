-- Demo data of the Itaú CNAB 240 and Citibank remittances: one company with an account at each of
-- the two banks and one prepared payment per layout whose items cover that layout's modalities.
-- Keys are in the 1600 range so that this file sits beside the other demo data; it also loads on
-- its own. Dates follow the day the data is loaded: every payment is made tomorrow.

INSERT INTO korvo_fin.banco (codigo_banco, nome, codigo_ispb, leiaute_pagfor, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor) VALUES
  (1,   'Banco do Brasil', '00000000', 'CNAB 240', '089', '01600'),
  (33,  'Banco Santander', '90400888', 'CNAB 240', '060', '01600'),
  (237, 'Banco Bradesco',  '60746948', 'CNAB 240', '089', '01600'),
  (341, 'Banco Itaú',      '60701190', 'CNAB 240', '040', '01600'),
  (745, 'Citibank',        '33479023', 'CNAB 600', '001', '01600')
ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, endereco, numero, bairro, cidade, uf, cep, telefone)
VALUES (16, 'Korvo Distribuição Ltda', 'Korvo Distribuição', '16.161.616/0001-84', 'Rua Bráulio Gomes', '25', 'República', 'São Paulo', 'SP', '01047-020', '1131311616');

INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta, digito_conta, descricao) VALUES
  (1601, 16, 341, '1500', '0', '45678',     '9', 'Itaú'),
  (1602, 16, 745, '0001', '0', '300123456', '7', 'Citibank'),
  (1603, 16, 341, '1500', '0', '45999',     '1', 'Itaú - reserva');

INSERT INTO korvo_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa, sequencial_paga_eletronico) VALUES
  (1601, '/tmp/korvo-remessa/', 0),
  (1602, '/tmp/korvo-remessa/', 0);

INSERT INTO korvo_mat.fornecedor
  (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero, bairro, cidade, uf, cep, email, fone,
   codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta, tipo_chave, chave_pix) VALUES
  (1601, 'Atacadão Paulista Ltda', 'J', '16.171.717/0001-36', 'Avenida do Estado', '4000', 'Cambuci', 'São Paulo', 'SP', '01516-000',
   'pagamentos@atacadaopaulista.com.br', '1133221100', 341, '0445', '0', '55123', '4', '1', NULL, NULL),
  (1602, 'Indústria Gráfica Ômega S.A.', 'J', '16.202.020/0001-85', 'Rua da Imprensa', '77', 'Centro', 'Osasco', 'SP', '06010-000',
   'financeiro@graficaomega.com.br', '1136830000', 237, '3381', '2', '445566', '7', '1', NULL, NULL),
  (1603, 'Márcia Conceição Dias', 'F', '162.626.262-47', 'Rua das Palmeiras', '12', 'Jardim América', 'Ribeirão Preto', 'SP', '14020-260',
   'marcia.dias@exemplo.com.br', '16999887766', 33, '4455', '0', '1002003', '0', '1', '02', 'marcia.dias@exemplo.com.br'),
  (1604, 'Companhia de Saneamento Básico', 'J', '16.303.030/0001-07', 'Rua Costa Carvalho', '300', 'Pinheiros', 'São Paulo', 'SP', '05429-000',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (1605, 'Secretaria da Fazenda', 'J', '16.404.040/0001-39', 'Avenida Rangel Pestana', '300', 'Sé', 'São Paulo', 'SP', '01017-911',
   NULL, '1132433400', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (1606, 'Distribuidora Elétrica Sul Ltda', 'J', '16.505.050/0001-60', 'Rua Voluntários da Pátria', '1500', 'Santana', 'São Paulo', 'SP', '02011-300',
   'cobranca@eletricasul.com.br', '1129590000', 1, '3100', '5', '778899', '1', '1', '04', '16505050000160');

INSERT INTO korvo_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)
VALUES (1601, '2100', 'Empresas em geral - CNPJ');

INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento, observacao) VALUES
  (1601, 16, 1601, current_date + 1, 16, 'Demo Itaú: créditos, PIX, boletos, conta de consumo e os seis tributos'),
  (1602, 16, 1602, current_date + 1, 16, 'Demo Citibank: modalidades 071, 072, 073, 081 e 083');

-- One item with an explicit key: the title (defaults overridden by t), its modality (m) and the
-- payment item; the title, modality and item share the key. The title falls due on the payment day
-- and the supplier is the payee.
CREATE FUNCTION pg_temp.item16(pagamento integer, chave integer, fornecedor integer, numero text, valor numeric,
                               m jsonb, t jsonb DEFAULT '{}') RETURNS void LANGUAGE plpgsql AS $$
DECLARE venc date := current_date + 1;
BEGIN
  INSERT INTO korvo_fin.titulo_pagar
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar,
    jsonb_build_object('sequencial_titulo_pagar', chave, 'codigo_empresa', 16, 'codigo_fornecedor', fornecedor,
                       'numero_titulo', numero, 'tipo_documento', '01', 'origem', 'N',
                       'data_emissao', current_date - 20, 'data_vencimento', venc, 'data_vencimento_original', venc,
                       'valor', valor,
                       'despesas', 0, 'taxa_boleto', 0, 'multa', 0, 'mora_diaria', 0, 'abatimento', 0,
                       'desconto', 0, 'desconto_diario', 0) || t);
  INSERT INTO korvo_fin.titulo_pagar_modalidade
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar_modalidade,
    jsonb_build_object('id_titulo_pagar_modalidade', chave, 'sequencial_titulo_pagar', chave, 'valor', valor,
                       'codigo_indice', 1, 'pagamento_fgts', 0, 'tipo_documento', '01',
                       'razao_social_favorecido', (SELECT f.razao_social FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = item16.fornecedor),
                       'valor_receita_bruta_acumulada', 0, 'valor_outras_entidades', 0) || m);
  INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)
  VALUES (chave, pagamento, chave, chave, valor);
END $$;

-- A boleto of face amount documento: its barcode built from its parts (bank, the factor of the
-- title's due date, the amount, the free field) and the paying company; the item pays what the
-- company settles for it, t making it late (fine and interest) or giving a rebate and a discount.
CREATE FUNCTION pg_temp.boleto16(pagamento integer, chave integer, fornecedor integer, numero text, documento numeric,
                                 modalidade text, banco integer, campo_livre text, t jsonb DEFAULT '{}') RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  pago date := current_date + 1;
  venc date := COALESCE((t->>'data_vencimento_original')::date, pago);
BEGIN
  PERFORM pg_temp.item16(pagamento, chave, fornecedor, numero,
    demo.valor_pago(documento, venc, pago,
                    COALESCE((t->>'abatimento')::numeric, 0)
                    + CASE WHEN (t->>'data_desconto')::date >= pago THEN COALESCE((t->>'desconto')::numeric, 0) ELSE 0 END,
                    COALESCE((t->>'multa')::numeric, 0), COALESCE((t->>'mora_diaria')::numeric, 0)),
    jsonb_build_object('modalidade_pagamento', modalidade, 'finalidade_doc', 20, 'codigo_banco_fornecedor', banco, 'codigo_banco', banco,
                       'valor_documento', documento, 'campo_livre', campo_livre,
                       'data_vencimento_boleto', venc, 'data_pagamento_boleto', pago,
                       'razao_social_pagador', 'Korvo Distribuição Ltda', 'tipo_pessoa_pagador', 'J', 'cnpj_cpf_pagador', '16.161.616/0001-84',
                       'razao_social_sacador', 'Distribuidora Elétrica Sul Ltda', 'tipo_pessoa_sacador', 'J', 'cnpj_cpf_sacador', '16.505.050/0001-60'),
    t);
  PERFORM demo.monta_boleto(chave);
END $$;

-- Itaú (service type 20, suppliers): a credit in an Itaú account, a TED to another bank, a PIX
-- transfer by key, a PIX QR code, two boletos of another bank in one batch (the first paid late
-- with fine and interest, the second on time), an Itaú boleto with a rebate and a discount, and a
-- sanitation bill; a transfer to the company's other Itaú account.
SELECT pg_temp.item16(1601, 16001, 1601, 'NF 1601/01', 1520.40,
  '{"modalidade_pagamento": "01", "descricao_modalidade": "CRÉDITO EM CONTA CORRENTE NO ITAÚ", "finalidade_doc": 20}');
SELECT pg_temp.item16(1601, 16002, 1602, 'NF 1601/02', 850.00,
  '{"modalidade_pagamento": "41", "descricao_modalidade": "TED - OUTRO TITULAR", "finalidade_doc": 20, "digito_conta_fornecedor": "07"}');
SELECT pg_temp.item16(1601, 16003, 1603, 'RPA 1601/03', 310.00,
  '{"modalidade_pagamento": "45", "descricao_modalidade": "PIX TRANSFERÊNCIA", "finalidade_doc": 20}');
SELECT pg_temp.item16(1601, 16004, 1606, 'NF 1601/04', 145.90,
  '{"modalidade_pagamento": "47", "descricao_modalidade": "PIX QR-CODE", "finalidade_doc": 20,
    "pix_qrcode": "00020126360014BR.GOV.BCB.PIX0114165050500001605204000053039865406145.90",
    "razao_social_pagador": "Korvo Distribuição Ltda", "tipo_pessoa_pagador": "J", "cnpj_cpf_pagador": "16.161.616/0001-84"}');
SELECT pg_temp.boleto16(1601, 16005, 1606, 'DP 1601/05', 2310.75, '31', 1, '0000001234567800012345617',
  jsonb_build_object('data_vencimento', current_date - 9, 'data_vencimento_original', current_date - 9,
                     'multa', 46.22, 'mora_diaria', 0.77));
SELECT pg_temp.boleto16(1601, 16006, 1606, 'DP 1601/06', 980.00, '31', 1, '0000001234567800012345618');
SELECT pg_temp.boleto16(1601, 16007, 1601, 'DP 1601/07', 1050.00, '30', 341, '1090000123450445551234000',
  jsonb_build_object('abatimento', 30.00, 'desconto', 20.00, 'tipo_desconto', 'V', 'data_desconto', current_date + 3));
SELECT pg_temp.item16(1601, 16008, 1604, 'CONTA 1601/08', 389.12,
  '{"modalidade_pagamento": "13", "descricao_modalidade": "PAGAMENTO DE CONCESSIONÁRIAS", "finalidade_doc": 20,
    "nome_contribuinte": "Companhia de Saneamento Básico"}');
UPDATE korvo_fin.titulo_pagar_modalidade
   SET linha_digitavel_boleto = demo.linha_digitavel_conta(demo.codigo_barras_conta(2, 6, 389.12, '0138', '2024051500012345678901234'))
 WHERE id_titulo_pagar_modalidade = 16008;
INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, sequencial_conta_destino, valor, modalidade_pagamento, finalidade_doc, tipo_conta)
VALUES (16501, 1601, 1603, 5000.00, '01', 20, '01');

-- Itaú (service type 22, taxes): DARF paid late, GPS paid late, DARF Simples, GARE-SP ICMS paid late with
-- a fee, IPVA with its rebate for payment in one go, and DPVAT.
SELECT pg_temp.item16(1601, 16009, 1605, 'DARF 1601/09', 1264.25,
  '{"modalidade_pagamento": "16", "descricao_modalidade": "DARF NORMAL", "finalidade_doc": 22,
    "codigo_receita_tributo": "0561", "tipo_contribuinte": 2, "id_contribuinte": "16.161.616/0001-84",
    "nome_contribuinte": "Korvo Distribuição Ltda", "exercicio": "30042025", "numero_referencia_tributo": "12345678901234567"}',
  jsonb_build_object('data_vencimento', current_date - 4, 'data_vencimento_original', current_date - 4,
                     'multa', 24.69, 'mora_diaria', 1.00));
SELECT pg_temp.item16(1601, 16010, 1605, 'GPS 1601/10', demo.valor_pago(987.65, current_date - 4, current_date + 1, 0, 19.75, 0.33),
  '{"modalidade_pagamento": "17", "descricao_modalidade": "GPS - GUIA DA PREVIDÊNCIA SOCIAL", "finalidade_doc": 22,
    "tipo_contribuinte": 2, "id_contribuinte": "16.161.616/0001-84", "nome_contribuinte": "Korvo Distribuição Ltda",
    "exercicio": "042025", "id_parametro_pagamento_inss": 1601}',
  jsonb_build_object('data_vencimento', current_date - 4, 'data_vencimento_original', current_date - 4,
                     'multa', 19.75, 'mora_diaria', 0.33));
SELECT pg_temp.item16(1601, 16011, 1605, 'DAS 1601/11', 562.50,
  '{"modalidade_pagamento": "18", "descricao_modalidade": "DARF SIMPLES", "finalidade_doc": 22,
    "codigo_receita_tributo": "6106", "tipo_contribuinte": 2, "id_contribuinte": "16.161.616/0001-84",
    "nome_contribuinte": "Korvo Distribuição Ltda", "exercicio": "30042025", "valor_receita_bruta_acumulada": 250000.00}');
SELECT pg_temp.item16(1601, 16012, 1605, 'GARE 1601/12', 773.71,
  '{"modalidade_pagamento": "22", "descricao_modalidade": "GARE - SP ICMS", "finalidade_doc": 22,
    "codigo_receita_tributo": "0462", "tipo_contribuinte": 2, "id_contribuinte": "16.161.616/0001-84",
    "nome_contribuinte": "Korvo Distribuição Ltda", "exercicio": "042025", "inscricao_estadual": "110.042.490.114",
    "codigo_divida_ativa": "1234567890123", "numero_parcela_notificacao": "0000000000001", "valor_honorario": 12.00}',
  jsonb_build_object('data_vencimento', current_date - 2, 'data_vencimento_original', current_date - 2,
                     'multa', 14.91, 'mora_diaria', 0.50));
SELECT pg_temp.item16(1601, 16013, 1605, 'IPVA 1601/13', 1738.88,
  '{"modalidade_pagamento": "25", "descricao_modalidade": "IPVA", "finalidade_doc": 22,
    "tipo_contribuinte": 2, "id_contribuinte": "16.161.616/0001-84", "nome_contribuinte": "Korvo Distribuição Ltda",
    "exercicio": "2025", "renavam": "00987654321", "unidade_federativa": "SP", "codigo_municipio": "3550308",
    "placa": "FKV-1D23", "numero_parcela_notificacao": "1"}',
  '{"abatimento": 91.52}');
SELECT pg_temp.item16(1601, 16014, 1605, 'DPVAT 1601/14', 105.65,
  '{"modalidade_pagamento": "27", "descricao_modalidade": "DPVAT", "finalidade_doc": 22,
    "tipo_contribuinte": 2, "id_contribuinte": "16.161.616/0001-84", "nome_contribuinte": "Korvo Distribuição Ltda",
    "exercicio": "2025", "renavam": "00987654321", "unidade_federativa": "SP", "codigo_municipio": "3550308",
    "placa": "FKV-1D23", "numero_parcela_notificacao": "U"}');

-- Citibank: DOC COMPE, a transfer between Citibank accounts, an administrative cheque to branch 12,
-- a boleto paid late and a TED to a person with a rebate.
SELECT pg_temp.item16(1602, 16101, 1602, 'NF 1602/01', 830.00,
  '{"modalidade_pagamento": "071", "descricao_modalidade": "DOC COMPE", "codigo_compensacao": "700"}');
SELECT pg_temp.item16(1602, 16102, 1601, 'NF 1602/02', 1940.00,
  '{"modalidade_pagamento": "072", "descricao_modalidade": "Transferência entre contas Citibank", "codigo_compensacao": "000",
    "codigo_banco_fornecedor": 745, "codigo_agencia_fornecedor": 1, "conta_corrente_fornecedor": 300999111, "digito_conta_fornecedor": "1"}');
SELECT pg_temp.item16(1602, 16103, 1601, 'NF 1602/03', 415.00,
  '{"modalidade_pagamento": "073", "descricao_modalidade": "Cheque Administrativo", "codigo_compensacao": "000", "codigo_filial": "12"}');
SELECT pg_temp.item16(1602, 16104, 1606, 'DP 1602/04', demo.valor_pago(560.00, current_date - 9, current_date + 1, 0, 11.20, 0.40),
  '{"modalidade_pagamento": "081", "descricao_modalidade": "Pagamento de boleto", "codigo_compensacao": "000",
    "codigo_banco_fornecedor": 1, "valor_documento": 560.00, "campo_livre": "0000001234567800012345617"}',
  jsonb_build_object('data_vencimento', current_date - 9, 'data_vencimento_original', current_date - 9,
                     'multa', 11.20, 'mora_diaria', 0.40));
SELECT demo.monta_boleto(16104);
SELECT pg_temp.item16(1602, 16105, 1603, 'RPA 1602/05', 275.00,
  '{"modalidade_pagamento": "083", "descricao_modalidade": "TED", "codigo_compensacao": "018", "tipo_documento": "03"}',
  '{"abatimento": 25.00}');
