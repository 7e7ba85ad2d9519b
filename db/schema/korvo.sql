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
-- row" must not reach another user's rows. The hand-over rows carry the host's connection
-- parameters (a password among them), so their table and the in-list's are kept from the module's
-- role (db/grants.sql): it reaches them only through the views, which a condition of the caller's
-- cannot look behind (security_barrier).
CREATE TABLE korvo.korvo_session_dados (
  sessao   text NOT NULL DEFAULT korvo.session_key(),
  name     varchar(100),
  c_value  varchar(4000),
  n_value  numeric
);
CREATE INDEX ON korvo.korvo_session_dados (sessao);
CREATE VIEW korvo.korvo_session WITH (security_barrier) AS
  SELECT name, c_value, n_value FROM korvo.korvo_session_dados WHERE sessao = korvo.session_key();

CREATE TABLE korvo.clausula_in_dados (
  sessao    text NOT NULL DEFAULT korvo.session_key(),
  chave     integer NOT NULL,
  numero    numeric,
  caracter  varchar(4000),
  data      timestamp(0)
);
CREATE INDEX ON korvo.clausula_in_dados (sessao, chave);
CREATE VIEW korvo.clausula_in WITH (security_barrier) AS
  SELECT chave, numero, caracter, data FROM korvo.clausula_in_dados WHERE sessao = korvo.session_key();

-- The session a key names: what korvo.sessao_prefixo made it begin with.
CREATE OR REPLACE FUNCTION korvo.prefixo_da_chave(p_chave text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT split_part(p_chave, '-', 1) || '-' || split_part(p_chave, '-', 2) || '-'
$$;

-- Drops the rows that sessions which have ended left in the per-session tables: hand-over rows
-- nobody adopted, in-lists, and the settlement's work rows. Run when a session adopts a connection.
-- Rows that a live transaction holds are left for the next time, so this never waits.
CREATE OR REPLACE FUNCTION korvo.descarta_sessoes_encerradas() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  t regclass;
BEGIN
  -- One session at a time: another one that finds it busy has nothing left to do.
  IF NOT pg_try_advisory_xact_lock(hashtext('korvo.descarta_sessoes_encerradas')) THEN
    RETURN;
  END IF;
  FOREACH t IN ARRAY ARRAY['korvo.korvo_session_dados', 'korvo.clausula_in_dados',
                           'korvo_fin.temp_moeda_liquidacao_dados', 'korvo_fin.temp_transacao_titulo_pagar_dados',
                           'korvo_fin.temp_pag_cheques_dados', 'korvo_fin.temp_pag_adiantamentos_dados']::regclass[] LOOP
    -- The backends are read fresh, after the statement's snapshot: every row it sees was written by a
    -- session that is listed while it lives.
    PERFORM pg_stat_clear_snapshot();
    EXECUTE format('DELETE FROM %s WHERE ctid = ANY (ARRAY('
                   '  SELECT x.ctid FROM %s x'
                   '   WHERE korvo.prefixo_da_chave(x.sessao) NOT IN'
                   '         (SELECT korvo.sessao_prefixo(a.pid, a.backend_start) FROM pg_stat_get_activity(NULL) a'
                   '           WHERE a.backend_start IS NOT NULL)'
                   '     FOR UPDATE SKIP LOCKED))', t, t);
  END LOOP;
END $$;
REVOKE ALL ON FUNCTION korvo.descarta_sessoes_encerradas() FROM PUBLIC;

-- Switches of the receivable prints: a cooperative installation (CODIGO_COOPERATIVA above 0) prints
-- the invoice numbers on its boletos; 'O' in IMPRESSAO_VENCIMENTO_FAT prints the original due date
-- on the duplicatas.
ALTER TABLE korvo.config_korvo ADD COLUMN IF NOT EXISTS codigo_cooperativa numeric;
ALTER TABLE korvo.config_korvo ADD COLUMN IF NOT EXISTS impressao_vencimento_fat varchar(1);
-- The longest a query that only shows may run, in seconds (fractions allowed): a browse's list
-- under a typed criterion and every query of the search dialogs (korvo.limita_consulta). Null or
-- not above 0: 30 seconds.
ALTER TABLE korvo.config_korvo ADD COLUMN IF NOT EXISTS tempo_limite_consulta numeric;
