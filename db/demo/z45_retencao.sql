-- Demo data of the IVA retention receipt, in force once CODIGO_PAIS_EMPRESA is 5860: company 1
-- retains 30 % of the IVA at 5 % and all of it at 10 % from 1,000 paid to one supplier, prints its
-- receipts on their layout and numbers them with the fiscal mask; supplier 3001's titles include
-- IVA at 10 %.
INSERT INTO korvo_fis.layout_nota_fiscal (descricao, layout) VALUES ('Comprobante de retención', '');
INSERT INTO korvo_fis.parametro_retencao_iva (codigo_empresa, retencao_aliquota_5, retencao_aliquota_10, valor_piso,
                                              id_layout_comprovante_retencao)
SELECT 1, 30, 100, 1000, max(id_layout_nota_fiscal) FROM korvo_fis.layout_nota_fiscal
ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO korvo_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento) VALUES (1, '000-000-0000000;1;_')
ON CONFLICT (codigo_empresa) DO UPDATE SET mascara_numero_documento = EXCLUDED.mascara_numero_documento;
UPDATE korvo_fin.titulo_pagar SET valor_iva10 = round(valor / 11, 2) WHERE codigo_fornecedor = 3001 AND valor_iva10 IS NULL;
