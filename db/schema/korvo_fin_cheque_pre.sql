-- Pre-dated cheques received from customers, and their use to pay payable titles: a cheque
-- liquidation (TRANSACAO_LIQUIDACAO_CHEQUE) of a payment transaction, its settlement-type row, the
-- cheques it settled (TRANSACAO_BAIXAEFETUADA_CHEQUE with the cheque's receipt
-- RECEBIMENTO_CHEQUE_FATURA), and the cheques a payment transaction used (TRANSACAO_PAGAR_CHEQUES).

CREATE SEQUENCE korvo_fin.sq_cheque_pre;
CREATE TABLE korvo_fin.cheque_pre (
  sequencial_cheque_pre  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_cheque_pre'),
  codigo_empresa         numeric REFERENCES korvo_fis.empresa,
  codigo_empresa_local   numeric REFERENCES korvo_fis.empresa,
  codigo_cliente         numeric REFERENCES korvo_fin.cliente,
  codigo_banco           numeric,
  codigo_agencia         numeric,
  numero_conta           numeric,
  numero_cheque          varchar(20),
  codigo_barra           varchar(40),
  vencimento             timestamp(0),
  valor                  numeric(15,2) NOT NULL,
  valor_baixado          numeric(15,2) DEFAULT 0,       -- what liquidations took of it
  data_baixa             timestamp(0),                  -- set once nothing is left
  codigo_tipo_baixa      varchar(5) REFERENCES korvo_fin.tipo_baixa,
  codigo_empenho         numeric REFERENCES korvo_ger.empenho,
  data_criacao           timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.cheque_pre (codigo_empresa_local, data_baixa);
CREATE INDEX ON korvo_fin.cheque_pre (numero_cheque);
CREATE INDEX ON korvo_fin.cheque_pre (codigo_barra);

-- A settlement of a received cheque.
CREATE SEQUENCE korvo_fin.sq_recebimento_cheque_fatura;
CREATE TABLE korvo_fin.recebimento_cheque_fatura (
  id_recebimento_cheque_fatura  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_recebimento_cheque_fatura'),
  sequencial_cheque_pre         numeric NOT NULL REFERENCES korvo_fin.cheque_pre,
  codigo_tipo_baixa             varchar(5) REFERENCES korvo_fin.tipo_baixa,
  data                          timestamp(0),
  valor                         numeric(15,2),
  valor_liquido                 numeric(15,2),
  usuario                       varchar(60),
  data_criacao                  timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.recebimento_cheque_fatura (sequencial_cheque_pre);

CREATE SEQUENCE korvo_fin.sq_transacao_liquidacao_cheque;
CREATE TABLE korvo_fin.transacao_liquidacao_cheque (
  id_transacao_liquidacao_cheque  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_liquidacao_cheque'),
  id_transacao_pagamento          numeric REFERENCES korvo_fin.transacao_pagamento,
  codigo_empresa                  numeric,
  codigo_empresa_local            numeric,
  data_base                       timestamp(0),
  usuario                         varchar(60),
  data_criacao                    timestamp(0) DEFAULT localtimestamp(0)
);

CREATE SEQUENCE korvo_fin.sq_transacao_tipo_baixa_cheque;
CREATE TABLE korvo_fin.transacao_tipo_baixa_cheque (
  id_transacao_tipo_baixa_cheque  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_tipo_baixa_cheque'),
  id_transacao_liquidacao_cheque  numeric NOT NULL REFERENCES korvo_fin.transacao_liquidacao_cheque ON DELETE CASCADE,
  codigo_tipo_baixa               varchar(5) REFERENCES korvo_fin.tipo_baixa,
  valor                           numeric(15,2),
  valor_troco_cheque              numeric(15,2) DEFAULT 0
);
CREATE INDEX ON korvo_fin.transacao_tipo_baixa_cheque (id_transacao_liquidacao_cheque);

CREATE SEQUENCE korvo_fin.sq_transacao_baixaefetuada_cheque;
CREATE TABLE korvo_fin.transacao_baixaefetuada_cheque (
  id_transacao_baixaefetuada_cheque  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_baixaefetuada_cheque'),
  id_transacao_tipo_baixa_cheque     numeric NOT NULL REFERENCES korvo_fin.transacao_tipo_baixa_cheque ON DELETE CASCADE,
  sequencial_cheque_pre              numeric NOT NULL REFERENCES korvo_fin.cheque_pre,
  id_recebimento_cheque_fatura       numeric REFERENCES korvo_fin.recebimento_cheque_fatura ON DELETE CASCADE,
  valor                              numeric(15,2)
);
CREATE INDEX ON korvo_fin.transacao_baixaefetuada_cheque (id_transacao_tipo_baixa_cheque);
CREATE INDEX ON korvo_fin.transacao_baixaefetuada_cheque (id_recebimento_cheque_fatura);

CREATE SEQUENCE korvo_fin.sq_transacao_pagar_cheques;
CREATE TABLE korvo_fin.transacao_pagar_cheques (
  id_transacao_pagar_cheques    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_pagar_cheques'),
  id_transacao_pagamento        numeric NOT NULL REFERENCES korvo_fin.transacao_pagamento,
  sequencial_cheque_pre         numeric NOT NULL REFERENCES korvo_fin.cheque_pre,
  id_recebimento_cheque_fatura  numeric REFERENCES korvo_fin.recebimento_cheque_fatura ON DELETE CASCADE,
  valor                         numeric(15,2)
);
CREATE INDEX ON korvo_fin.transacao_pagar_cheques (id_transacao_pagamento);
CREATE INDEX ON korvo_fin.transacao_pagar_cheques (id_recebimento_cheque_fatura);
