-- Demo data of a settlement paid with several own cheques: company 1 lets one settlement be split
-- into cheques, and the demo user and the finance clerk may settle with the cheque type "CHE" (its
-- default account and cheque history).
UPDATE korvo_fin.parametros SET liquida_varios_cheques = 1 WHERE codigo_empresa = 1;

INSERT INTO korvo_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario)
  SELECT 'CHE', u FROM unnest(ARRAY[demo.usuario(), 'FINANCEIRO']) u
ON CONFLICT DO NOTHING;
