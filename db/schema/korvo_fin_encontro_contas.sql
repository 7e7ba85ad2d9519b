-- Offsets of payable titles against receivable titles of the same supplier (encontro de contas):
-- a liquidation of the receivable side (TRANSACAO_LIQUIDACAO, ORIGEM "LTP") with its lines
-- (TRANSACAO_TITULO_RECEBER), the receivable titles' receipts (RECEBIMENTO_FATURA, through
-- TRANSACAO_BAIXAS_EFETUADAS), and the pairs of a payable payment row and a receipt that offset
-- each other (TRANSACAO_RECEBER_PAGAR).

-- What the offset pickers read of the receivable titles and customers.
ALTER TABLE korvo_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_empenho             numeric REFERENCES korvo_ger.empenho,
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo  numeric REFERENCES korvo_fin.especie_titulo;
ALTER TABLE korvo_fin.cliente
  ADD COLUMN IF NOT EXISTS id_entidade numeric REFERENCES korvo_ven.entidade;

-- A settlement of a receivable title.
CREATE SEQUENCE korvo_fin.sq_recebimento_fatura;
CREATE TABLE korvo_fin.recebimento_fatura (
  sequencial_recebimento_fatura  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_recebimento_fatura'),
  sequencial_titulo_receber      numeric NOT NULL REFERENCES korvo_fin.titulo_receber,
  codigo_tipo_baixa              varchar(5) REFERENCES korvo_fin.tipo_baixa,
  data                           timestamp(0),
  valor_bruto                    numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido                  numeric(15,2),
  origem_lancamento              varchar(5),
  usuario                        varchar(60),
  data_criacao                   timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.recebimento_fatura (sequencial_titulo_receber);

CREATE SEQUENCE korvo_fin.sq_transacao_liquidacao;
CREATE TABLE korvo_fin.transacao_liquidacao (
  id_transacao_liquidacao  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_liquidacao'),
  codigo_empresa_local     numeric REFERENCES korvo_fis.empresa,
  origem                   varchar(5) NOT NULL,
  data                     timestamp(0),
  usuario                  varchar(60),
  data_criacao             timestamp(0) DEFAULT localtimestamp(0)
);

CREATE SEQUENCE korvo_fin.sq_transacao_titulo_receber;
CREATE TABLE korvo_fin.transacao_titulo_receber (
  id_transacao_titulo_receber  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_titulo_receber'),
  id_transacao_liquidacao      numeric NOT NULL REFERENCES korvo_fin.transacao_liquidacao ON DELETE CASCADE,
  sequencial_titulo_receber    numeric NOT NULL REFERENCES korvo_fin.titulo_receber,
  valor_bruto                  numeric(15,2),
  valor_liquido                numeric(15,2)
);
CREATE INDEX ON korvo_fin.transacao_titulo_receber (id_transacao_liquidacao);
CREATE INDEX ON korvo_fin.transacao_titulo_receber (sequencial_titulo_receber);

CREATE SEQUENCE korvo_fin.sq_transacao_baixas_efetuadas;
CREATE TABLE korvo_fin.transacao_baixas_efetuadas (
  id_transacao_baixas_efetuadas  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_baixas_efetuadas'),
  id_transacao_liquidacao        numeric NOT NULL REFERENCES korvo_fin.transacao_liquidacao ON DELETE CASCADE,
  id_transacao_titulo_receber    numeric NOT NULL REFERENCES korvo_fin.transacao_titulo_receber ON DELETE CASCADE,
  sequencial_recebimento_fatura  numeric REFERENCES korvo_fin.recebimento_fatura ON DELETE CASCADE
);
CREATE INDEX ON korvo_fin.transacao_baixas_efetuadas (id_transacao_liquidacao);
CREATE INDEX ON korvo_fin.transacao_baixas_efetuadas (sequencial_recebimento_fatura);

-- One payable payment row against one receipt, with the amount they offset.
CREATE SEQUENCE korvo_fin.sq_transacao_receber_pagar;
CREATE TABLE korvo_fin.transacao_receber_pagar (
  id_transacao_receber_pagar     numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_receber_pagar'),
  id_transacao_liquidacao        numeric REFERENCES korvo_fin.transacao_liquidacao ON DELETE CASCADE,
  id_transacao_pagamento         numeric NOT NULL REFERENCES korvo_fin.transacao_pagamento,
  id_pagamento_fatura            numeric REFERENCES korvo_fin.pagamento_fatura ON DELETE CASCADE,
  sequencial_recebimento_fatura  numeric REFERENCES korvo_fin.recebimento_fatura ON DELETE CASCADE,
  valor                          numeric(15,2)
);
CREATE INDEX ON korvo_fin.transacao_receber_pagar (id_transacao_liquidacao);
CREATE INDEX ON korvo_fin.transacao_receber_pagar (id_transacao_pagamento);
CREATE INDEX ON korvo_fin.transacao_receber_pagar (id_pagamento_fatura);
CREATE INDEX ON korvo_fin.transacao_receber_pagar (sequencial_recebimento_fatura);
