-- The cheque reader of the station's peripheral settings: "S" sets up and opens its port; any other
-- value (or none) leaves it closed. The barcode reader opens whenever the station has a row.
ALTER TABLE korvo_pcp.parametro_balanca ADD COLUMN tipo_leitor varchar(1);
