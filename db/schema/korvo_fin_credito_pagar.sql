-- Supplier credits (goods returned to the supplier) and the payment rows identified against them:
-- each identification is a PAGAMENTO_FATURA row of the credit's settlement type and date, tied to
-- the credit by a CREDITO_PAGAR_IDENTIFICADO row. Such a row has no payment-transaction link.

CREATE SEQUENCE korvo_fin.sq_credito_pagar;
CREATE TABLE korvo_fin.credito_pagar (
  id_credito_pagar       numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_credito_pagar'),
  data                   timestamp(0),
  codigo_fornecedor      numeric REFERENCES korvo_mat.fornecedor,
  codigo_tipo_baixa      varchar(5) REFERENCES korvo_fin.tipo_baixa,
  valor                  numeric(15,2) NOT NULL,
  id_nota_devolucao      numeric REFERENCES korvo_mat.nota_devolucao,
  data_identificacao     timestamp(0),
  usuario_identificacao  varchar(60)
);
CREATE INDEX ON korvo_fin.credito_pagar (codigo_fornecedor, data);

CREATE SEQUENCE korvo_fin.sq_credito_pagar_identificado;
CREATE TABLE korvo_fin.credito_pagar_identificado (
  id_credito_pagar_identificado  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_credito_pagar_identificado'),
  id_credito_pagar               numeric NOT NULL REFERENCES korvo_fin.credito_pagar,
  id_pagamento_fatura            numeric NOT NULL UNIQUE REFERENCES korvo_fin.pagamento_fatura ON DELETE CASCADE
);
CREATE INDEX ON korvo_fin.credito_pagar_identificado (id_credito_pagar);
