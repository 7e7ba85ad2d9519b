-- Currencies and indexes (KORVO_FIN.INDICE) with their daily values.

CREATE TABLE korvo_fin.indice (
  codigo_indice  numeric PRIMARY KEY,
  descricao      varchar(60),
  cifra          varchar(10),       -- symbol shown beside amounts: "R$", "US$"
  mascara        varchar(30)        -- display format of amounts in the currency
);

-- The value of one unit of the index in the national currency, from DATA on.
CREATE TABLE korvo_fin.indice_valor (
  codigo_indice  numeric NOT NULL REFERENCES korvo_fin.indice ON DELETE CASCADE,
  data           date NOT NULL,
  valor          numeric(18,8) NOT NULL,
  PRIMARY KEY (codigo_indice, data)
);
