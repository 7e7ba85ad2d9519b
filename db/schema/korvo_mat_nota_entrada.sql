-- Suppliers' situation, entry invoices with their cost lines, due dates, attachments and links, and
-- the livestock settlements that pay invoices.

-- SITUACAO "A" active; BLOQUEADO 1 stops any new operation with the supplier.
ALTER TABLE korvo_mat.fornecedor
  ADD COLUMN IF NOT EXISTS situacao   varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS bloqueado  numeric(1) DEFAULT 0;

CREATE TABLE korvo_mat.categoria_nota_entrada (
  codigo_categoria  numeric PRIMARY KEY,
  descricao         varchar(100)
);

CREATE SEQUENCE korvo_mat.sq_nota_entrada;
CREATE TABLE korvo_mat.nota_entrada (
  sequencial_nota_entrada  numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_nota_entrada'),
  codigo_empresa           numeric REFERENCES korvo_fis.empresa,
  codigo_fornecedor        numeric REFERENCES korvo_mat.fornecedor,
  nota_entrada             numeric,            -- the invoice number
  especie                  varchar(5),
  serie                    varchar(5),
  codigo_categoria         numeric REFERENCES korvo_mat.categoria_nota_entrada,
  data_emissao             timestamp(0),
  data_entrada             timestamp(0),
  valor_total              numeric(15,2),
  origem                   varchar(1)           -- "M" typed in the materials module
);

-- The invoice's own cost distribution, which its titles' distributions follow.
CREATE SEQUENCE korvo_mat.sq_nota_entrada_custo;
CREATE TABLE korvo_mat.nota_entrada_custo (
  id_nota_entrada_custo    numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_nota_entrada_custo'),
  sequencial_nota_entrada  numeric NOT NULL REFERENCES korvo_mat.nota_entrada ON DELETE CASCADE,
  codigo_empenho           numeric NOT NULL REFERENCES korvo_ger.empenho,
  codigo_objeto_custo      numeric REFERENCES korvo_ger.objeto_custo,
  valor                    numeric(15,2) NOT NULL,
  id_historico             numeric REFERENCES korvo_fis.historico,
  observacao               varchar(500)
);
CREATE INDEX ON korvo_mat.nota_entrada_custo (sequencial_nota_entrada);

-- Due dates of an invoice paid by several titles, each row the part one title pays.
CREATE SEQUENCE korvo_mat.sq_vencimentos_nota;
CREATE TABLE korvo_mat.vencimentos_nota (
  id_vencimentos_nota      numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_vencimentos_nota'),
  sequencial_nota_entrada  numeric NOT NULL REFERENCES korvo_mat.nota_entrada ON DELETE CASCADE,
  sequencial_titulo_pagar  numeric REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  data_vencimento          timestamp(0),
  valor_pago               numeric(15,2)
);
CREATE INDEX ON korvo_mat.vencimentos_nota (sequencial_nota_entrada);
CREATE INDEX ON korvo_mat.vencimentos_nota (sequencial_titulo_pagar);

CREATE SEQUENCE korvo_mat.sq_nota_entrada_anexos;
CREATE TABLE korvo_mat.nota_entrada_anexos (
  id_nota_entrada_anexos   numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_nota_entrada_anexos'),
  sequencial_nota_entrada  numeric NOT NULL REFERENCES korvo_mat.nota_entrada ON DELETE CASCADE,
  descricao                varchar(250),
  nome_arquivo             varchar(255),
  arquivo                  bytea
);
CREATE INDEX ON korvo_mat.nota_entrada_anexos (sequencial_nota_entrada);

-- The export invoices an entry invoice refers to, and the purchase orders delivered with it.
CREATE TABLE korvo_mat.nota_entrada_invoice (
  sequencial_nota_entrada  numeric NOT NULL REFERENCES korvo_mat.nota_entrada ON DELETE CASCADE,
  id_invoice               numeric NOT NULL REFERENCES korvo_ven.invoice,
  PRIMARY KEY (sequencial_nota_entrada, id_invoice)
);
CREATE TABLE korvo_mat.ordem_compra_entregue (
  sequencial_nota_entrada  numeric NOT NULL REFERENCES korvo_mat.nota_entrada ON DELETE CASCADE,
  numero_ordem_compra      numeric NOT NULL,
  PRIMARY KEY (sequencial_nota_entrada, numero_ordem_compra)
);

-- Livestock settlements (acertos): the cattle bought on an order, their invoices and the titles that pay them.
CREATE TABLE korvo_pec.acerto (
  id_acerto           numeric PRIMARY KEY,
  ordem_compra_gado   numeric,
  data_acerto         timestamp(0)
);
CREATE TABLE korvo_pec.acerto_nota_fiscal (
  id_acerto                numeric NOT NULL REFERENCES korvo_pec.acerto ON DELETE CASCADE,
  sequencial_nota_entrada  numeric NOT NULL REFERENCES korvo_mat.nota_entrada,
  PRIMARY KEY (id_acerto, sequencial_nota_entrada)
);
CREATE TABLE korvo_pec.acerto_forma_pagamento (
  id_acerto                numeric NOT NULL REFERENCES korvo_pec.acerto ON DELETE CASCADE,
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  valor_adiantamento       numeric(15,2) DEFAULT 0,
  PRIMARY KEY (id_acerto, sequencial_titulo_pagar)
);
CREATE INDEX ON korvo_pec.acerto_forma_pagamento (sequencial_titulo_pagar);
