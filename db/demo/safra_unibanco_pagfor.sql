-- Demo data of the banks' own layouts: Safra (400), Unibanco (320) and Bradesco PAGFOR (500).
-- One company with an account at each of the three banks and one prepared payment per layout
-- whose items cover that layout's modalities. Keys are in the 1700 range so that this file sits
-- beside the other demo data; it loads on its own after 00_boletos.sql, whose helpers build its
-- boletos. Dates follow the day the data is loaded.

INSERT INTO korvo_fin.banco (codigo_banco, nome, codigo_ispb, leiaute_pagfor, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor) VALUES
  (1,   'Banco do Brasil', '00000000', 'CNAB 240', '089', '01600'),
  (237, 'Banco Bradesco',  '60746948', 'CNAB 240', '089', '01600'),
  (341, 'Banco Itaú',      '60701190', 'CNAB 240', '040', '01600'),
  (409, 'Unibanco',        '33700394', 'CNAB 320', '001', '01600'),
  (422, 'Banco Safra',     '58160789', 'CNAB 400', '001', '01600')
ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, endereco, numero, bairro, cidade, uf, cep, telefone)
VALUES (17, 'Korvo Indústria e Comércio Ltda', 'Korvo Indústria', '33.445.566/0001-86', 'Rua Tiradentes', '500', 'Centro', 'Ribeirão Preto', 'SP', '14010-000', '1636361717');

INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta, digito_conta, descricao) VALUES
  (1701, 17, 422, '0041',  '0', '876543', '2', 'Safra'),
  (1702, 17, 409, '0311',  '0', '123450', '3', 'Unibanco'),
  (1703, 17, 237, '3381',  '2', '123456', '7', 'Bradesco Pag-For');

-- The Bradesco account sends PAGFOR files whatever layout the bank row holds.
INSERT INTO korvo_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, diretorio_arquivo_remessa, identificacao_empresa, conta_complementar, leiaute_pagfor, sequencial_paga_eletronico) VALUES
  (1701, '/tmp/korvo-remessa/', '20304050', NULL,      NULL,       0),
  (1702, '/tmp/korvo-remessa/', NULL,       NULL,      NULL,       0),
  (1703, '/tmp/korvo-remessa/', '12345',    '1234567', 'CNAB 500', 0);

INSERT INTO korvo_mat.fornecedor
  (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero, bairro, cidade, uf, cep,
   codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta) VALUES
  (1701, 'Distribuidora São Bento Ltda', 'J', '11.222.333/0001-81', 'Rua São João', '100', 'Centro', 'São Paulo', 'SP', '01035-000',
   422, '0041', '0', '556677', '1', '1'),
  (1702, 'José da Silva', 'F', '529.982.247-25', 'Rua das Flores', '12', 'Cambuí', 'Campinas', 'SP', '13025-320',
   237, '3381', '2', '0012345', '6', '1'),
  (1703, 'Gráfica Horizonte Ltda', 'J', '60.701.190/0001-04', 'Avenida Afonso Pena', '1500', 'Centro', 'Belo Horizonte', 'MG', '30130-005',
   409, '1234', '0', '1234567', '7', '1'),
  (1704, 'Receita Federal do Brasil', 'J', '55.667.788/0001-86', 'Esplanada dos Ministérios', 'Bloco P', 'Zona Cívico-Administrativa', 'Brasília', 'DF', '70048-900',
   NULL, NULL, NULL, NULL, NULL, NULL),
  (1705, 'Papelaria Três Irmãos Ltda', 'J', '77.889.900/0001-66', 'Rua Quinze de Novembro', '88', 'Centro', 'Curitiba', 'PR', '80020-310',
   1, '3100', '5', '778899', '1', '1');

INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento, observacao) VALUES
  (1701, 17, 1701, current_date + 1, 17, 'Demo Safra: crédito, DOC, TED, cheque e boleto'),
  (1702, 17, 1702, current_date + 1, 17, 'Demo Unibanco: modalidades 01 a 07, 30 e 31'),
  (1703, 17, 1703, current_date + 1, 17, 'Demo Bradesco Pag-For: modalidades 01, 02, 03, 05, 07, 08, 30 e 31');

-- One item with an explicit key: the title (defaults overridden by t), its modality (m) and the
-- payment item; the title, modality and item share the key.
CREATE FUNCTION pg_temp.item17(pagamento integer, chave integer, fornecedor integer, numero text, valor numeric,
                               m jsonb, t jsonb DEFAULT '{}') RETURNS void LANGUAGE plpgsql AS $$
DECLARE venc date := current_date + 1;
BEGIN
  INSERT INTO korvo_fin.titulo_pagar
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar,
    jsonb_build_object('sequencial_titulo_pagar', chave, 'codigo_empresa', 17, 'codigo_fornecedor', fornecedor,
                       'numero_titulo', numero, 'tipo_documento', '01', 'origem', 'N',
                       'data_emissao', current_date - 20, 'data_vencimento', venc, 'data_vencimento_original', venc,
                       'valor', valor,
                       'despesas', 0, 'taxa_boleto', 0, 'multa', 0, 'mora_diaria', 0, 'abatimento', 0,
                       'desconto', 0, 'desconto_diario', 0) || t);
  INSERT INTO korvo_fin.titulo_pagar_modalidade
  SELECT * FROM jsonb_populate_record(NULL::korvo_fin.titulo_pagar_modalidade,
    jsonb_build_object('id_titulo_pagar_modalidade', chave, 'sequencial_titulo_pagar', chave, 'valor', valor,
                       'codigo_indice', 1, 'pagamento_fgts', 0,
                       'valor_receita_bruta_acumulada', 0, 'valor_outras_entidades', 0) || m);
  INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)
  VALUES (chave, pagamento, chave, chave, valor);
END $$;

-- Safra: account credit, DOC, TED, administrative cheque to a named payee, and a boleto paid late
-- with a rebate (surcharges and reductions in the trailer's boleto totals).
SELECT pg_temp.item17(1701, 170101, 1701, 'NF-17/01', 700.00,
  '{"modalidade_pagamento": "CC", "tipo_documento": "NF", "indicativo_forma_pagamento": "01"}');
SELECT pg_temp.item17(1701, 170102, 1702, 'REC-1702', 350.00,
  '{"modalidade_pagamento": "DOC", "tipo_documento": "REC", "indicativo_forma_pagamento": "03"}');
SELECT pg_temp.item17(1701, 170103, 1705, 'DUP-1703', 2750.00,
  '{"modalidade_pagamento": "TED", "tipo_documento": "DUP", "indicativo_forma_pagamento": "03"}');
SELECT pg_temp.item17(1701, 170104, 1701, 'CH-1704', 480.00,
  '{"modalidade_pagamento": "CHQ", "tipo_documento": "CHQ", "indicativo_forma_pagamento": "02",
    "razao_social_favorecido": "Ótica Visão Ltda", "tipo_pessoa_favorecido": "J", "cnpj_cpf_favorecido": "44556677000186"}');
SELECT pg_temp.item17(1701, 170105, 1703, 'BLQ-1705', demo.valor_pago(1210.00, current_date - 2, current_date + 1, 10.00, 24.20, 1.50),
  '{"modalidade_pagamento": "COB", "tipo_documento": "BLQ", "indicativo_forma_pagamento": "31",
    "codigo_banco_fornecedor": 409, "campo_livre": "0311000012345670000654321",
    "nosso_numero": "03110000123456700006543", "valor_documento": 1210.00}',
  jsonb_build_object('data_vencimento', current_date - 2, 'data_vencimento_original', current_date - 2,
                     'multa', 24.20, 'mora_diaria', 1.50, 'abatimento', 10.00));

-- Unibanco: credit (the control-number example: bank 0409, agency 1234, account 0001234567,
-- 100.00, operation 7), DOC, order of payment, credit by address, the three tax payments,
-- a Unibanco boleto and a boleto of another bank.
SELECT pg_temp.item17(1702, 170201, 1703, 'NF-1702/01', 100.00,
  '{"modalidade_pagamento": "01", "descricao_modalidade": "Crédito em Conta", "codigo_compensacao": "7", "finalidade_doc": 1}');
SELECT pg_temp.item17(1702, 170202, 1703, 'NF-1702/02', 610.00,
  '{"modalidade_pagamento": "02", "descricao_modalidade": "DOC/TED", "codigo_compensacao": "5", "finalidade_doc": 2,
    "razao_social_favorecido": "Gráfica Horizonte Filial", "tipo_pessoa_favorecido": "J", "cnpj_cpf_favorecido": "60.701.190/0001-04"}');
SELECT pg_temp.item17(1702, 170203, 1703, 'NF-1702/03', 2890.00,
  '{"modalidade_pagamento": "03", "descricao_modalidade": "Ordem de Pagamento", "codigo_compensacao": "7", "finalidade_doc": 1}',
  '{"numero_titulo_banco": "OC 4455"}');
SELECT pg_temp.item17(1702, 170204, 1703, 'NF-1702/04', 95.50,
  '{"modalidade_pagamento": "04", "descricao_modalidade": "Crédito por Endereço", "codigo_compensacao": "7", "finalidade_doc": 3}');
SELECT pg_temp.item17(1702, 170205, 1704, 'DARFS-1705', 450.00,
  '{"modalidade_pagamento": "05", "descricao_modalidade": "DARF Simples", "codigo_compensacao": "3", "finalidade_doc": 1,
    "valor_receita_bruta_acumulada": 10000.00, "id_contribuinte": "33.445.566/0001-86", "nome_contribuinte": "Korvo Indústria e Comércio Ltda",
    "codigo_receita_tributo": "6106", "exercicio": "01062024"}');
SELECT pg_temp.item17(1702, 170206, 1704, 'DARF-1706', 15000.00,
  '{"modalidade_pagamento": "06", "descricao_modalidade": "DARF", "codigo_compensacao": "9", "finalidade_doc": 1,
    "numero_referencia_tributo": "12345678901234567", "tipo_contribuinte": 1, "id_contribuinte": "33.445.566/0001-86",
    "nome_contribuinte": "Korvo Indústria e Comércio Ltda", "codigo_receita_tributo": "0561", "exercicio": "30062024"}');
SELECT pg_temp.item17(1702, 170207, 1704, 'GPS-1707', 987.65,
  '{"modalidade_pagamento": "07", "descricao_modalidade": "GPS", "codigo_compensacao": "3", "finalidade_doc": 1, "tipo_documento": "1",
    "id_contribuinte": "33.445.566/0001-86", "nome_contribuinte": "Korvo Indústria e Comércio Ltda",
    "codigo_receita_tributo": "2100", "exercicio": "062024"}');
SELECT pg_temp.item17(1702, 170208, 1703, 'DP-1708', 720.00,
  '{"modalidade_pagamento": "30", "descricao_modalidade": "Boleto Unibanco", "finalidade_doc": 1,
    "codigo_banco_fornecedor": 409, "nosso_numero": "12345678901", "campo_livre": "0311000012345670000654321",
    "valor_documento": 720.00}');
SELECT pg_temp.item17(1702, 170209, 1705, 'DP-1709', 1330.00,
  '{"modalidade_pagamento": "31", "descricao_modalidade": "Boleto Outros Bancos", "codigo_compensacao": "3", "finalidade_doc": 1,
    "codigo_banco_fornecedor": 1, "codigo_agencia_fornecedor": 3100, "conta_corrente_fornecedor": 778899,
    "campo_livre": "0000001234567800012345617",
    "nosso_numero": "12345678000123456", "valor_documento": 1330.00}');

-- Bradesco PAGFOR: a credit to a person with a numbered document and a rebate, an order of
-- payment to a named payee, DOC, savings credit, TED, a tracked boleto, a Bradesco boleto and a
-- late boleto of another bank.
SELECT pg_temp.item17(1703, 170301, 1702, '12-3/4567', 640.00,
  '{"modalidade_pagamento": "01", "descricao_modalidade": "Crédito em Conta Corrente", "tipo_conta": "1", "tipo_documento": "01"}',
  '{"abatimento": 10.00}');
SELECT pg_temp.item17(1703, 170302, 1701, 'OP-1702', 300.00,
  '{"modalidade_pagamento": "02", "descricao_modalidade": "Cheque OP", "instrucao": "Pagar no caixa até às 16h",
    "codigo_agencia_fornecedor": 3381, "digito_agencia_fornecedor": "2",
    "razao_social_favorecido": "Ótica Visão Ltda", "tipo_pessoa_favorecido": "J", "cnpj_cpf_favorecido": "44.556.677/0001-86"}');
SELECT pg_temp.item17(1703, 170303, 1701, 'NF-1703', 420.00,
  '{"modalidade_pagamento": "03", "descricao_modalidade": "DOC", "finalidade_doc": 1, "tipo_conta": "01", "campo_livre": "C",
    "codigo_banco_fornecedor": 341, "codigo_agencia_fornecedor": 445, "digito_agencia_fornecedor": "0",
    "conta_corrente_fornecedor": 55123, "digito_conta_fornecedor": "4"}');
SELECT pg_temp.item17(1703, 170304, 1702, 'RPA-1704', 150.25,
  '{"modalidade_pagamento": "05", "descricao_modalidade": "Crédito em Poupança", "tipo_conta": "2"}');
SELECT pg_temp.item17(1703, 170305, 1705, 'NF-1705', 3120.00,
  '{"modalidade_pagamento": "07", "descricao_modalidade": "TED CIP", "finalidade_doc": 1, "tipo_conta": "01", "campo_livre": "C"}');
SELECT pg_temp.item17(1703, 170306, 1705, 'NF-1706', 5300.00,
  '{"modalidade_pagamento": "08", "descricao_modalidade": "TED STR", "finalidade_doc": 5, "tipo_conta": "01", "campo_livre": "D"}');
SELECT pg_temp.item17(1703, 170307, 1702, 'DP-1707', 1800.00,
  '{"modalidade_pagamento": "30", "descricao_modalidade": "Rastreamento", "codigo_banco_fornecedor": 237,
    "codigo_rastreamento": "RAST00012345", "campo_livre": "3381090001234567800445560",
    "moeda": "9", "reconhecimento_divida": "01", "codigo_motivo_alegacao": "0000", "valor_documento": 1800.00}');
SELECT pg_temp.item17(1703, 170308, 1702, 'DP-1708', 990.30,
  '{"modalidade_pagamento": "31", "descricao_modalidade": "Boleto Bradesco", "codigo_banco_fornecedor": 237,
    "codigo_agencia_fornecedor": 3381, "digito_agencia_fornecedor": "2", "conta_corrente_fornecedor": 445566, "digito_conta_fornecedor": "7",
    "carteira": 9, "nosso_numero": "12345678901", "campo_livre": "3381090001234567800445560",
    "valor_documento": 990.30}');
SELECT pg_temp.item17(1703, 170309, 1705, 'DP-1709', demo.valor_pago(2310.75, current_date - 2, current_date + 1, 0, 46.22, 0.77),
  '{"modalidade_pagamento": "31", "descricao_modalidade": "Boleto Outros Bancos", "codigo_banco_fornecedor": 1,
    "campo_livre": "0000001234567800012345617", "valor_documento": 2310.75}',
  jsonb_build_object('data_vencimento', current_date - 2, 'data_vencimento_original', current_date - 2,
                     'multa', 46.22, 'mora_diaria', 0.77));

-- Every boleto's barcode, typed line, general digit and factor, from its parts.
SELECT demo.monta_boleto(chave) FROM unnest(ARRAY[170105, 170208, 170209, 170307, 170308, 170309]) chave;
