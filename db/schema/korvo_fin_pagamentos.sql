-- The settlement ledger as the title windows read it: bank movements, title payments under a
-- movement, payments without movement (write-offs, received cheques, offsets), those awaiting
-- approval, reversals, cancellation histories and the return notes that abate a title. The
-- payment side writes these rows; a reversal moves a PAGAMENTO_TITULO row into
-- ESTORNO_PAGAMENTO_TITULO, so the live rows alone say what is settled.

CREATE SEQUENCE korvo_fin.sq_movimento_bancario;
CREATE TABLE korvo_fin.movimento_bancario (
  sequencial_movimento_bancario  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_movimento_bancario'),
  sequencial_conta_corrente      numeric REFERENCES korvo_fin.conta_corrente,
  codigo_empresa                 numeric,
  data                           timestamp(0),
  codigo_historico               numeric,
  codigo_especie_movimento       varchar(5),
  complemento                    varchar(200),
  nominal                        varchar(100),
  valor                          numeric(15,2),
  origem                         varchar(5),
  documento                      varchar(30),
  data_vencimento                timestamp(0),
  situacao                       varchar(1),      -- "C" reconciled
  data_conciliacao               timestamp(0)
);
CREATE INDEX ON korvo_fin.movimento_bancario (sequencial_conta_corrente, data);

-- A title's payment under a bank movement. VALOR_BRUTO is in the payment currency MOEDA_PAGAMENTO;
-- VALOR_COTACAO is the payment currency's units per unit of the title's (null or 0 read as 1).
CREATE SEQUENCE korvo_fin.sq_pagamento_titulo;
CREATE TABLE korvo_fin.pagamento_titulo (
  id_pagamento_titulo            numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_pagamento_titulo'),
  sequencial_movimento_bancario  numeric NOT NULL REFERENCES korvo_fin.movimento_bancario,
  sequencial_titulo_pagar        numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,
  id_titulo_pagar_modalidade     numeric REFERENCES korvo_fin.titulo_pagar_modalidade,
  codigo_tipo_baixa              varchar(5),
  data                           timestamp(0),
  valor_bruto                    numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1                     numeric(15,2) DEFAULT 0,
  acrescimo2                     numeric(15,2) DEFAULT 0,
  desconto1                      numeric(15,2) DEFAULT 0,
  desconto2                      numeric(15,2) DEFAULT 0,
  desconto_diario                numeric(15,2) DEFAULT 0,
  valor_liquido                  numeric(15,2),
  conta_acrescimo1               numeric,
  conta_acrescimo2               numeric,
  conta_desconto1                numeric,
  conta_desconto2                numeric,
  moeda_pagamento                numeric,
  valor_cotacao                  numeric(18,8),
  valor_aberto                   numeric(15,2),
  valor_bruto2                   numeric(15,2),
  numero_recibo                  varchar(30),
  observacao                     varchar(500),
  usuario                        varchar(60),
  data_criacao                   timestamp(0) DEFAULT localtimestamp(0),
  id_integracao_contabil         numeric,
  UNIQUE (sequencial_movimento_bancario, sequencial_titulo_pagar)
);
CREATE INDEX ON korvo_fin.pagamento_titulo (sequencial_titulo_pagar);

-- A payment without a bank movement. VALOR_COTACAO as above: the rate of the line that posted it.
CREATE SEQUENCE korvo_fin.sq_pagamento_fatura;
CREATE TABLE korvo_fin.pagamento_fatura (
  id_pagamento_fatura      numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_pagamento_fatura'),
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,
  codigo_tipo_baixa        varchar(5),
  data                     timestamp(0),
  valor_bruto              numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1               numeric(15,2) DEFAULT 0,
  acrescimo2               numeric(15,2) DEFAULT 0,
  desconto1                numeric(15,2) DEFAULT 0,
  desconto2                numeric(15,2) DEFAULT 0,
  valor_liquido            numeric(15,2),
  conta_acrescimo1         numeric,
  conta_acrescimo2         numeric,
  conta_desconto1          numeric,
  conta_desconto2          numeric,
  valor_cotacao            numeric(18,8),
  numero_recibo            varchar(30),
  observacao               varchar(500),
  origem                   varchar(5),
  usuario                  varchar(60),
  data_criacao             timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.pagamento_fatura (sequencial_titulo_pagar);

-- Write-offs waiting in the approval workflow (SITUACAO "P" pending); they settle nothing yet.
CREATE SEQUENCE korvo_ger.sq_pagamento_fatura_wf;
CREATE TABLE korvo_ger.pagamento_fatura_wf (
  id_pagamento_fatura_wf   numeric PRIMARY KEY DEFAULT nextval('korvo_ger.sq_pagamento_fatura_wf'),
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  codigo_tipo_baixa        varchar(5),
  data                     timestamp(0),
  data_base                timestamp(0),
  valor_bruto              numeric(15,2),
  acrescimo1               numeric(15,2) DEFAULT 0,
  acrescimo2               numeric(15,2) DEFAULT 0,
  desconto1                numeric(15,2) DEFAULT 0,
  desconto2                numeric(15,2) DEFAULT 0,
  valor_liquido            numeric(15,2),
  conta_acrescimo1         numeric,
  conta_acrescimo2         numeric,
  conta_desconto1          numeric,
  conta_desconto2          numeric,
  numero_recibo            varchar(30),
  observacao               varchar(500),
  situacao                 varchar(1) DEFAULT 'P',
  usuario_criacao          varchar(60),
  data_criacao             timestamp(0) DEFAULT localtimestamp(0),
  relatorio_liquidacao     bytea
);
CREATE INDEX ON korvo_ger.pagamento_fatura_wf (sequencial_titulo_pagar);

-- A reversal: the movement reversed and the movement it generated, and the payments it took away.
CREATE SEQUENCE korvo_fin.sq_estorno_pagamento;
CREATE TABLE korvo_fin.estorno_pagamento (
  id_estorno_pagamento    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_estorno_pagamento'),
  id_movimento_estornado  numeric NOT NULL REFERENCES korvo_fin.movimento_bancario,
  id_movimento_gerado     numeric REFERENCES korvo_fin.movimento_bancario,
  data                    timestamp(0),
  usuario                 varchar(60),
  data_criacao            timestamp(0) DEFAULT localtimestamp(0)
);
CREATE SEQUENCE korvo_fin.sq_estorno_pagamento_titulo;
CREATE TABLE korvo_fin.estorno_pagamento_titulo (
  id_estorno_pagamento_titulo    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_estorno_pagamento_titulo'),
  id_estorno_pagamento           numeric NOT NULL REFERENCES korvo_fin.estorno_pagamento ON DELETE CASCADE,
  id_pagamento_titulo            numeric,         -- the key the row had in PAGAMENTO_TITULO
  sequencial_movimento_bancario  numeric REFERENCES korvo_fin.movimento_bancario,
  sequencial_titulo_pagar        numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,
  id_titulo_pagar_modalidade     numeric REFERENCES korvo_fin.titulo_pagar_modalidade,
  codigo_tipo_baixa              varchar(5),
  data                           timestamp(0),
  valor_bruto                    numeric(15,2),
  acrescimo1                     numeric(15,2) DEFAULT 0,
  acrescimo2                     numeric(15,2) DEFAULT 0,
  desconto1                      numeric(15,2) DEFAULT 0,
  desconto2                      numeric(15,2) DEFAULT 0,
  desconto_diario                numeric(15,2) DEFAULT 0,
  valor_liquido                  numeric(15,2),
  conta_acrescimo1               numeric,
  conta_acrescimo2               numeric,
  conta_desconto1                numeric,
  conta_desconto2                numeric,
  moeda_pagamento                numeric,
  valor_cotacao                  numeric(18,8),
  valor_aberto                   numeric(15,2),
  valor_bruto2                   numeric(15,2),
  numero_recibo                  varchar(30),
  observacao                     varchar(500),
  usuario                        varchar(60),
  data_criacao                   timestamp(0),
  id_integracao_contabil         numeric
);
CREATE INDEX ON korvo_fin.estorno_pagamento_titulo (sequencial_titulo_pagar);
CREATE INDEX ON korvo_fin.estorno_pagamento_titulo (id_estorno_pagamento);

-- Cancelled settlements (TIPO "P": of a payable title, ID_DOCUMENTO its key).
CREATE SEQUENCE korvo_fin.sq_historico_cancelamento_liquida;
CREATE TABLE korvo_fin.historico_cancelamento_liquida (
  id_historico_cancelamento_liquida  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_historico_cancelamento_liquida'),
  tipo                               varchar(1) NOT NULL,
  id_documento                       numeric NOT NULL,
  data                               timestamp(0),
  valor                              numeric(15,2),
  usuario                            varchar(60),
  data_criacao                       timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.historico_cancelamento_liquida (tipo, id_documento);

-- Electronic-payment items cancelled, with the answer the bank had given (RETORNO).
CREATE SEQUENCE korvo_fin.sq_historico_cancelamento_pagfor;
CREATE TABLE korvo_fin.historico_cancelamento_pagfor (
  id_historico_cancelamento_pagfor  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_historico_cancelamento_pagfor'),
  sequencial_titulo_pagar           numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  sequencial_pagamento              numeric,
  id_titulo_pagar_modalidade        numeric,
  retorno                           varchar(1),
  usuario_cancelamento              varchar(60),
  data_cancelamento                 timestamp(0)
);
CREATE INDEX ON korvo_fin.historico_cancelamento_pagfor (sequencial_titulo_pagar);

-- Return notes to a supplier, and the payments without movement they made on its titles.
CREATE SEQUENCE korvo_mat.sq_nota_devolucao;
CREATE TABLE korvo_mat.nota_devolucao (
  sequencial_nota_devolucao  numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_nota_devolucao'),
  codigo_empresa             numeric REFERENCES korvo_fis.empresa,
  codigo_fornecedor          numeric REFERENCES korvo_mat.fornecedor,
  numero_nota                numeric,
  data_emissao               timestamp(0),
  valor_total                numeric(15,2)
);
CREATE SEQUENCE korvo_mat.sq_nota_devolucao_abatimento;
CREATE TABLE korvo_mat.nota_devolucao_abatimento (
  id_nota_devolucao_abatimento  numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_nota_devolucao_abatimento'),
  sequencial_nota_devolucao     numeric NOT NULL REFERENCES korvo_mat.nota_devolucao ON DELETE CASCADE,
  sequencial_titulo_pagar       numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,
  id_pagamento_fatura           numeric REFERENCES korvo_fin.pagamento_fatura ON DELETE SET NULL,
  valor                         numeric(15,2)
);
CREATE INDEX ON korvo_mat.nota_devolucao_abatimento (sequencial_titulo_pagar);
CREATE INDEX ON korvo_mat.nota_devolucao_abatimento (id_pagamento_fatura);

-- What the live PAGAMENTO_TITULO and PAGAMENTO_FATURA rows of the title settled, in its currency
-- (each row's gross amount over its rate). The triggers of those tables keep it, in the same
-- transaction as the rows (db/packages/valor_titulo_pagar.sql); nothing else writes it. It lets a
-- list value each title from the title's own row.
ALTER TABLE korvo_fin.titulo_pagar ADD COLUMN IF NOT EXISTS total_liquidado numeric DEFAULT 0;
