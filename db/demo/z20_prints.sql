-- Demo data of the boleto and duplicata prints: a cooperative company selling to three customers
-- (a company, a person on a rural property, a company with a collection address), three invoices
-- with their receivable titles, and a shipment sold on a representative's own account whose
-- invoice has no titles of its own. Keys are in the 2000 range; dates follow the day the data is
-- loaded.

INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, endereco, numero, bairro, cidade, uf, cep, telefone)
VALUES (20, 'Cooperativa Agroindustrial Korvo', 'Coop Korvo', '61.585.865/0001-51', 'Rodovia SP-330', 'km 12', 'Distrito Industrial', 'Limeira', 'SP', '13480-000', '1934445555')
ON CONFLICT (codigo_empresa) DO NOTHING;

UPDATE korvo.config_korvo SET codigo_cooperativa = 1, impressao_vencimento_fat = 'N';

INSERT INTO korvo_fin.especie_cobranca (codigo_especie_cobranca, descricao, valor_minimo_boleto, taxa_adicional, observacao, imprime_vencimento_original) VALUES
  (2001, 'DUPLICATA MERCANTIL', 50.00, 2.50, 'NAO RECEBER APOS 30 DIAS DO VENCIMENTO', 'N'),
  (2002, 'DUPLICATA RURAL',     50.00, 2.50, 'COBRANCA SIMPLES', 'S');

INSERT INTO korvo_fin.representante (codigo_representante, razao_social, id_tipo_comissao) VALUES
  (2010, 'Carlos Souza Representações', 1),
  (2011, 'Marchant Vendas Ltda', 3);

INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, inscricao_estadual, endereco, numero, bairro, cidade, uf, cep,
                               endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, uf_cobranca, cep_cobranca) VALUES
  (2501, 'Mercado São João Ltda', 'J', '11.222.333/0001-81', '417.112.223.114', 'Rua das Palmeiras', '120', 'Centro', 'Piracicaba', 'SP', '13400-010',
   NULL, NULL, NULL, NULL, NULL, NULL),
  (2502, 'José Antônio Pereira', 'F', '12345678909', 'ISENTO', 'Estrada Municipal', 's/n', 'Zona Rural', 'Rio Claro', 'SP', '13500-970',
   NULL, NULL, NULL, NULL, NULL, NULL),
  (2503, 'Distribuidora Campinas S/A', 'J', '45.997.418/0001-53', '244.556.667.110', 'Avenida Brasil', '2000', 'Jardim Guanabara', 'Campinas', 'SP', '13070-178',
   'Caixa Postal', '455', 'Centro', 'Campinas', 'SP', '13010-970');

INSERT INTO korvo_coop.propriedade_rural (id_propriedade_rural, nome, inscricao_produtor, endereco, cidade, cep, uf) VALUES
  (2001, 'Sítio Boa Vista', 'P-123.456.789', 'Estrada do Ribeirão, km 4', 'Ipeúna', '13537-000', 'SP');
INSERT INTO korvo_fin.venda_pdv (id_venda_pdv, id_propriedade_rural, data_venda) VALUES (2001, 2001, CURRENT_DATE - 5);

INSERT INTO korvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, codigo_cliente, data_emissao, data_saida, valor_total, sequencial_romaneio) VALUES
  (2001, 20, 1234, 2501, CURRENT_DATE - 5, CURRENT_DATE - 4, 2469.12, 2070),
  (2002, 20, 1235, 2502, CURRENT_DATE - 5, CURRENT_DATE - 5, 45.90,   2070),
  (2003, 20, 1236, 2503, CURRENT_DATE - 3, CURRENT_DATE - 3, 1875.00, 2071);

INSERT INTO korvo_ven.pedido (sequencial_pedido, codigo_cliente, codigo_representante, sequencial_romaneio, data_pedido) VALUES
  (2001, 2501, 2010, 2070, CURRENT_DATE - 8),
  (2002, 2503, 2011, 2071, CURRENT_DATE - 6);
INSERT INTO korvo_ven.item_pedido (id_item_pedido, sequencial_pedido, descricao, quantidade, valor_unitario, desconto_contratual) VALUES
  (2001, 2001, 'Ração bovina 40 kg', 20, 123.456, 3.00),
  (2002, 2002, 'Adubo NPK 50 kg', 25, 75.00, 0);

INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, codigo_representante, codigo_especie_cobranca, codigo_banco,
                                      numero_titulo, data_emissao, data_vencimento, data_vencimento_original, valor, desconto, data_desconto, abatimento,
                                      taxa_mora_diaria, situacao, situacao_duplicata) VALUES
  (2001, 20, 2501, 2010, 2001, 1, '1234/1', CURRENT_DATE - 5, CURRENT_DATE + 25, CURRENT_DATE + 25, 1234.56, 0,     NULL,              24.69, 0.00033, 'A', 'G'),
  (2002, 20, 2501, 2010, 2001, 1, '1234/2', CURRENT_DATE - 5, CURRENT_DATE + 55, CURRENT_DATE + 55, 1234.56, 12.35, CURRENT_DATE + 50, 0,     0.00033, 'A', 'G'),
  (2003, 20, 2502, NULL, 2002, 237, '1235/1', CURRENT_DATE - 5, CURRENT_DATE - 5, CURRENT_DATE + 30, 45.90,  0,     NULL,              0,     0.00033, 'A', 'G');

INSERT INTO korvo_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido, id_venda_pdv) VALUES
  (2001, 2001, 2001, NULL),
  (2002, 2001, 2001, NULL),
  (2003, 2002, NULL, 2001);

INSERT INTO korvo_fin.titulo_receber_observacao (sequencial_titulo_receber, observacao1, observacao2, observacao3, observacao4) VALUES
  (2001, '1', '1234', 'RACAO', 20),
  (2003, '1', '1235', 'ADUBO', 1);

INSERT INTO korvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao) VALUES
  (2001, 'ABATIMENTO POR ACORDO COMERCIAL', 'A');
INSERT INTO korvo_fin.instrucao_titulo (sequencial_titulo_receber, codigo_instrucao_cobranca) VALUES (2001, 2001);
