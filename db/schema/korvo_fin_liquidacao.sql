-- The payment ledger: settlement types, payment transactions and their lines, the posted links,
-- reconciliations, the per-session work tables of a settlement in preparation, and what the
-- payment windows read of the bank register and of the bank movements.
--
-- A settlement is a TRANSACAO_PAGAMENTO header with lines: the work rows of the session
-- (TEMP_TRANSACAO_TITULO_PAGAR) while it is prepared, then TRANSACAO_TITULO_PAGAR. Posting a line
-- writes one TRANSACAO_PAGAR_EFETUADA row and either a PAGAMENTO_TITULO row under a bank movement
-- or a PAGAMENTO_FATURA row (db/packages/pkg_transacao_pagamento.sql).

CREATE SCHEMA IF NOT EXISTS pkg_transacao_pagamento;
CREATE SCHEMA IF NOT EXISTS pkg_transacao_liquidacao_chq;
CREATE SCHEMA IF NOT EXISTS pkg_transacao_liquidacao;
CREATE SCHEMA IF NOT EXISTS pkg_tipo_baixa;
CREATE SCHEMA IF NOT EXISTS pkg_adiantamento_fornecedor;
CREATE SCHEMA IF NOT EXISTS pkg_cheque_pre;

-- Settlement types. TIPO: "B" bank, "T" received cheques, "CD" offset against receivable titles,
-- "A" supplier advances, "N" write-off; PAGAR 1: a type of the payable side.
CREATE TABLE korvo_fin.tipo_baixa (
  codigo_tipo_baixa           varchar(5) PRIMARY KEY,
  descricao                   varchar(60) NOT NULL,
  tipo                        varchar(2) NOT NULL,
  pagar                       numeric(1) DEFAULT 1,
  receber                     numeric(1) DEFAULT 0,
  imprime_cheque_avulso       numeric(1) DEFAULT 0,
  exibir_alerta_adiantamento  numeric(1) DEFAULT 0,
  informar_numero_recibo      numeric(1) DEFAULT 0
);

-- A type with user rows is reserved to those users (upper case); a type without is open to all.
CREATE TABLE korvo_fin.tipo_baixa_usuario (
  codigo_tipo_baixa  varchar(5) NOT NULL REFERENCES korvo_fin.tipo_baixa ON DELETE CASCADE,
  usuario            varchar(60) NOT NULL CHECK (usuario = upper(usuario)),
  PRIMARY KEY (codigo_tipo_baixa, usuario)
);

-- A type with account rows may use only those accounts; a type without may use any.
CREATE TABLE korvo_fin.tipo_baixa_conta_corrente (
  codigo_tipo_baixa          varchar(5) NOT NULL REFERENCES korvo_fin.tipo_baixa ON DELETE CASCADE,
  sequencial_conta_corrente  numeric NOT NULL REFERENCES korvo_fin.conta_corrente ON DELETE CASCADE,
  PRIMARY KEY (codigo_tipo_baixa, sequencial_conta_corrente)
);

-- The account (and bank history) a new settlement of the type starts with, per company (a null
-- company: every company); whether the settlement dialog lets the user change them.
CREATE SEQUENCE korvo_fin.sq_tipo_baixa_conta_default;
CREATE TABLE korvo_fin.tipo_baixa_conta_default (
  id_tipo_baixa_conta_default  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_tipo_baixa_conta_default'),
  codigo_tipo_baixa            varchar(5) NOT NULL REFERENCES korvo_fin.tipo_baixa ON DELETE CASCADE,
  codigo_empresa               numeric REFERENCES korvo_fis.empresa ON DELETE CASCADE,
  sequencial_conta_corrente    numeric REFERENCES korvo_fin.conta_corrente,
  codigo_historico_bancario    numeric REFERENCES korvo_fin.historico_bancario,
  permite_alterar_conta        numeric(1) DEFAULT 1,
  permite_alterar_historico    numeric(1) DEFAULT 1
);
CREATE UNIQUE INDEX tipo_baixa_conta_default_empresa
  ON korvo_fin.tipo_baixa_conta_default (codigo_tipo_baixa, COALESCE(codigo_empresa, -1));

-- What the settlement dialog, the species and history checks and the reversal read of the bank
-- register.
ALTER TABLE korvo_fin.historico_bancario
  ADD COLUMN IF NOT EXISTS permite_alterar_especie       numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS gera_credito_indefinido       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gerar_movimento_bancario      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS transferencia                 numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS transferencia_automatica      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gera_movimento_contrapartida  numeric(1) DEFAULT 0;
-- TIPO "M" (demonstrativo) books what moves no money; SOLICITA_VENCIMENTO 1: a post-dated cheque.
ALTER TABLE korvo_fin.especie_movimento
  ADD COLUMN IF NOT EXISTS solicita_vencimento numeric(1) DEFAULT 0;
-- The account's currency; null is the national currency.
ALTER TABLE korvo_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS codigo_indice numeric REFERENCES korvo_fin.indice;

-- The payment transaction that booked a movement, and whether a cheque receipt goes with it.
ALTER TABLE korvo_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS imprime_recibo          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_transacao_pagamento  numeric;

-- Reconciliations of bank movements with the bank's statement.
CREATE SEQUENCE korvo_fin.sq_conciliacao;
CREATE TABLE korvo_fin.conciliacao (
  id_conciliacao                 numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_conciliacao'),
  sequencial_movimento_bancario  numeric NOT NULL REFERENCES korvo_fin.movimento_bancario,
  sequencial_conta_corrente      numeric REFERENCES korvo_fin.conta_corrente,
  data                           timestamp(0),
  valor                          numeric(15,2),
  usuario                        varchar(60),
  data_criacao                   timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.conciliacao (sequencial_movimento_bancario);

-- The header of a settlement: who, for which companies and type, and what the settlement dialog
-- fills in (account, date, history, species, document, payee, cheque due date, rate).
CREATE SEQUENCE korvo_fin.sq_transacao_pagamento;
CREATE TABLE korvo_fin.transacao_pagamento (
  id_transacao_pagamento     numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_pagamento'),
  codigo_empresa             numeric REFERENCES korvo_fis.empresa,
  codigo_empresa_local       numeric REFERENCES korvo_fis.empresa,
  codigo_tipo_baixa          varchar(5) REFERENCES korvo_fin.tipo_baixa,
  usuario                    varchar(60),
  data                       timestamp(0) DEFAULT localtimestamp(0),
  data_base                  timestamp(0),
  sequencial_conta_corrente  numeric REFERENCES korvo_fin.conta_corrente,
  data_baixa                 timestamp(0),
  codigo_historico_bancario  numeric REFERENCES korvo_fin.historico_bancario,
  codigo_especie_movimento   varchar(5) REFERENCES korvo_fin.especie_movimento,
  documento                  varchar(30),
  nominal                    varchar(100),
  valor_limite_cobranca      numeric(15,2) DEFAULT 0,
  data_vencimento            timestamp(0),
  numero_recibo              varchar(30),
  tc_valor                   numeric(18,8)
);
ALTER TABLE korvo_fin.movimento_bancario
  ADD CONSTRAINT movimento_bancario_id_transacao_pagamento_fkey
  FOREIGN KEY (id_transacao_pagamento) REFERENCES korvo_fin.transacao_pagamento ON DELETE SET NULL;
CREATE INDEX ON korvo_fin.movimento_bancario (id_transacao_pagamento);

-- The lines of a transaction: one per title, and, when a line is paid by several own cheques,
-- one part per cheque naming its line in ID_TRANSACAO_TITULO_PAGAR_ORIG. Amounts as the settlement
-- computed them, in the payment currency MOEDA_PAGAMENTO, unrounded; VALOR_COTACAO is the payment
-- currency's units per unit of the title's. The key is the work row's.
CREATE SEQUENCE korvo_fin.sq_transacao_titulo_pagar;
CREATE TABLE korvo_fin.transacao_titulo_pagar (
  id_transacao_titulo_pagar       numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_titulo_pagar'),
  id_transacao_pagamento          numeric NOT NULL REFERENCES korvo_fin.transacao_pagamento,
  sequencial_titulo_pagar         numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,
  id_transacao_titulo_pagar_orig  numeric REFERENCES korvo_fin.transacao_titulo_pagar,
  codigo_tipo_baixa               varchar(5) REFERENCES korvo_fin.tipo_baixa,
  valor_bruto                     numeric NOT NULL DEFAULT 0,
  valor_bruto2                    numeric,
  acrescimo1                      numeric DEFAULT 0,
  acrescimo2                      numeric DEFAULT 0,
  desconto1                       numeric DEFAULT 0,
  desconto2                       numeric DEFAULT 0,
  valor_liquido                   numeric,
  conta_acrescimo1                numeric,
  conta_acrescimo2                numeric,
  conta_desconto1                 numeric,
  conta_desconto2                 numeric,
  data                            timestamp(0),
  moeda_pagamento                 numeric,
  valor_cotacao                   numeric,
  valor_aberto                    numeric,
  numero_recibo                   varchar(30),
  observacao                      varchar(500)
);
CREATE INDEX ON korvo_fin.transacao_titulo_pagar (id_transacao_pagamento);
CREATE INDEX ON korvo_fin.transacao_titulo_pagar (sequencial_titulo_pagar);
CREATE INDEX ON korvo_fin.transacao_titulo_pagar (id_transacao_titulo_pagar_orig);

-- A posted line: its payment row, PAGAMENTO_TITULO by (movement, title) or PAGAMENTO_FATURA by
-- key. A line is posted once.
CREATE SEQUENCE korvo_fin.sq_transacao_pagar_efetuada;
CREATE TABLE korvo_fin.transacao_pagar_efetuada (
  id_transacao_pagar_efetuada    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_pagar_efetuada'),
  id_transacao_pagamento         numeric NOT NULL REFERENCES korvo_fin.transacao_pagamento,
  sequencial_movimento_bancario  numeric REFERENCES korvo_fin.movimento_bancario ON DELETE CASCADE,
  sequencial_titulo_pagar        numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,
  id_transacao_titulo_pagar      numeric NOT NULL UNIQUE REFERENCES korvo_fin.transacao_titulo_pagar ON DELETE CASCADE,
  id_pagamento_fatura            numeric REFERENCES korvo_fin.pagamento_fatura ON DELETE CASCADE,
  CHECK ((sequencial_movimento_bancario IS NULL) <> (id_pagamento_fatura IS NULL))
);
CREATE INDEX ON korvo_fin.transacao_pagar_efetuada (id_transacao_pagamento);
CREATE INDEX ON korvo_fin.transacao_pagar_efetuada (sequencial_movimento_bancario, sequencial_titulo_pagar);
CREATE INDEX ON korvo_fin.transacao_pagar_efetuada (id_pagamento_fatura);

-- What the ledger's other readers need of a payment without movement: the origin of the posting
-- ("LTP" an offset against receivable titles) and the payment currency.
ALTER TABLE korvo_fin.pagamento_fatura
  ADD COLUMN IF NOT EXISTS origem_lancamento  varchar(5),
  ADD COLUMN IF NOT EXISTS moeda_pagamento    numeric;

-- A reversed line keeps the posted line it came from, and the title's settled total right after
-- the reversal, so that an undo can tell a payment made since.
ALTER TABLE korvo_fin.estorno_pagamento_titulo
  ADD COLUMN IF NOT EXISTS id_transacao_titulo_pagar  numeric,
  ADD COLUMN IF NOT EXISTS total_liquidado            numeric;
CREATE INDEX ON korvo_fin.estorno_pagamento_titulo (id_pagamento_titulo);

-- An advance used to pay a title goes with the payment row that booked it.
ALTER TABLE korvo_fin.pagamento_tit_com_adiantamento
  ADD COLUMN IF NOT EXISTS sequencial_movimento_bancario  numeric,
  ADD COLUMN IF NOT EXISTS id_pagamento_fatura            numeric REFERENCES korvo_fin.pagamento_fatura ON DELETE CASCADE;
CREATE INDEX ON korvo_fin.pagamento_tit_com_adiantamento (id_pagamento_fatura);

-- Per-session work tables: a base table with the session key and a view of the original name
-- that shows, changes and deletes only the current session's rows.

-- The settlement currency of each title being paid: one row per title. A session's scratch rows,
-- which no crash leaves a session to read: unlogged, as a list's load writes one for every title.
ALTER TABLE korvo_fin.temp_moeda_liquidacao_dados
  ADD CONSTRAINT temp_moeda_liquidacao_chave UNIQUE (sessao, chave);
ALTER TABLE korvo_fin.temp_moeda_liquidacao_dados SET UNLOGGED;

-- The work rows of a settlement in preparation, one per title; the columns of its lines.
CREATE TABLE korvo_fin.temp_transacao_titulo_pagar_dados (
  sessao                     text NOT NULL DEFAULT korvo.session_key(),
  id_transacao_titulo_pagar  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_transacao_titulo_pagar'),
  id_transacao_pagamento     numeric NOT NULL,
  sequencial_titulo_pagar    numeric,
  codigo_tipo_baixa          varchar(5),
  valor_bruto                numeric DEFAULT 0,
  valor_bruto2               numeric,
  acrescimo1                 numeric DEFAULT 0,
  acrescimo2                 numeric DEFAULT 0,
  desconto1                  numeric DEFAULT 0,
  desconto2                  numeric DEFAULT 0,
  valor_liquido              numeric,
  conta_acrescimo1           numeric,
  conta_acrescimo2           numeric,
  conta_desconto1            numeric,
  conta_desconto2            numeric,
  data                       timestamp(0),
  moeda_pagamento            numeric DEFAULT 1,
  valor_cotacao              numeric DEFAULT 1,
  valor_aberto               numeric,
  numero_recibo              varchar(30),
  observacao                 varchar(500)
);
CREATE INDEX ON korvo_fin.temp_transacao_titulo_pagar_dados (sessao, id_transacao_pagamento);
CREATE INDEX ON korvo_fin.temp_transacao_titulo_pagar_dados (id_transacao_pagamento);
CREATE VIEW korvo_fin.temp_transacao_titulo_pagar AS
  SELECT id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar, codigo_tipo_baixa,
         valor_bruto, valor_bruto2, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido,
         conta_acrescimo1, conta_acrescimo2, conta_desconto1, conta_desconto2, data, moeda_pagamento,
         valor_cotacao, valor_aberto, numero_recibo, observacao
    FROM korvo_fin.temp_transacao_titulo_pagar_dados WHERE sessao = korvo.session_key();

-- The own cheques a settlement is split into, numbered 1 to n. VALOR is checked and rounded to the
-- cent as it is written (db/packages/valores_validos.sql), so that a value too wide is refused by
-- name rather than by the column.
CREATE TABLE korvo_fin.temp_pag_cheques_dados (
  sessao               text NOT NULL DEFAULT korvo.session_key(),
  id_temp_pag_cheques  numeric NOT NULL,
  valor                numeric,
  documento            varchar(30),
  nominal              varchar(100),
  data_vencimento      timestamp(0),
  PRIMARY KEY (sessao, id_temp_pag_cheques)
);
CREATE VIEW korvo_fin.temp_pag_cheques AS
  SELECT id_temp_pag_cheques, valor, documento, nominal, data_vencimento
    FROM korvo_fin.temp_pag_cheques_dados WHERE sessao = korvo.session_key();

-- The advances chosen to pay the titles of a settlement of type "A"; the amounts as the cheques'.
CREATE TABLE korvo_fin.temp_pag_adiantamentos_dados (
  sessao                          text NOT NULL DEFAULT korvo.session_key(),
  id_temp_pag_adiantamentos       numeric NOT NULL,
  valor                           numeric,
  sequencial_titulo_pagar         numeric,
  sequencial_titulo_adiantamento  numeric,
  valor_aberto_adiantamento       numeric,
  PRIMARY KEY (sessao, id_temp_pag_adiantamentos)
);
CREATE VIEW korvo_fin.temp_pag_adiantamentos AS
  SELECT id_temp_pag_adiantamentos, valor, sequencial_titulo_pagar, sequencial_titulo_adiantamento,
         valor_aberto_adiantamento
    FROM korvo_fin.temp_pag_adiantamentos_dados WHERE sessao = korvo.session_key();

-- The payment side's package calls of a session, in order, while the session setting
-- korvo.log_chamadas is "on" (tests switch it on to see what a window asked of the packages).
-- The rows belong to the caller's transaction.
CREATE SEQUENCE korvo_fin.sq_log_chamada_pacote;
CREATE TABLE korvo_fin.log_chamada_pacote_dados (
  sessao      text NOT NULL DEFAULT korvo.session_key(),
  id          numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_log_chamada_pacote'),
  rotina      varchar(100) NOT NULL,
  argumentos  text,
  data        timestamp DEFAULT clock_timestamp()
);
CREATE INDEX ON korvo_fin.log_chamada_pacote_dados (sessao, id);
CREATE VIEW korvo_fin.log_chamada_pacote AS
  SELECT id, rotina, argumentos, data FROM korvo_fin.log_chamada_pacote_dados WHERE sessao = korvo.session_key();
