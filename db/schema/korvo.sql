-- Schema KORVO: installation switches, audit log, hand-over and in-list scratch tables, user rights.

CREATE OR REPLACE VIEW korvo.dual AS SELECT 'X'::varchar(1) AS dummy;

-- Installation switches: one row.
CREATE TABLE korvo.config_korvo (
  ativa_log_auditoria        numeric,
  validar_cnpj_cpf           numeric,
  marca_impressora_cheque    varchar(30),
  porta_impressao_cheque     varchar(30)
);
INSERT INTO korvo.config_korvo (ativa_log_auditoria, validar_cnpj_cpf) VALUES (NULL, 1);

CREATE SEQUENCE korvo.sq_log_korvo;
CREATE TABLE korvo.log_korvo (
  id_log_korvo  numeric DEFAULT nextval('korvo.sq_log_korvo') PRIMARY KEY,
  usuario       varchar(60),
  data          timestamp(0),
  form          varchar(100),
  action        varchar(100),
  observacao    varchar(4000)
);

-- Per-user bans of the record editors and browse windows (1 forbids).
CREATE TABLE korvo.usuario_restricao (
  usuario    varchar(60) PRIMARY KEY,
  no_insert  numeric(1),
  no_update  numeric(1),
  no_delete  numeric(1)
);

-- Per-session tables: a base table with the session key and a view of the original name that
-- shows, changes and deletes only the current session's rows. On a shared server "delete every
-- row" must not reach another user's rows.
CREATE TABLE korvo.korvo_session_dados (
  sessao   text NOT NULL DEFAULT korvo.session_key(),
  name     varchar(100),
  c_value  varchar(4000),
  n_value  numeric
);
CREATE INDEX ON korvo.korvo_session_dados (sessao);
CREATE VIEW korvo.korvo_session AS
  SELECT name, c_value, n_value FROM korvo.korvo_session_dados WHERE sessao = korvo.session_key();

CREATE TABLE korvo.clausula_in_dados (
  sessao    text NOT NULL DEFAULT korvo.session_key(),
  chave     integer NOT NULL,
  numero    numeric,
  caracter  varchar(4000),
  data      timestamp(0)
);
CREATE INDEX ON korvo.clausula_in_dados (sessao, chave);
CREATE VIEW korvo.clausula_in AS
  SELECT chave, numero, caracter, data FROM korvo.clausula_in_dados WHERE sessao = korvo.session_key();

-- Switches of the receivable prints: a cooperative installation (CODIGO_COOPERATIVA above 0) prints
-- the invoice numbers on its boletos; 'O' in IMPRESSAO_VENCIMENTO_FAT prints the original due date
-- on the duplicatas.
ALTER TABLE korvo.config_korvo ADD COLUMN IF NOT EXISTS codigo_cooperativa numeric;
ALTER TABLE korvo.config_korvo ADD COLUMN IF NOT EXISTS impressao_vencimento_fat varchar(1);
