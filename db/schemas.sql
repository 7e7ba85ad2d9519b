-- One PostgreSQL schema per schema of the original server, and one per server package.
CREATE SCHEMA IF NOT EXISTS korvo;
CREATE SCHEMA IF NOT EXISTS korvo_fin;
CREATE SCHEMA IF NOT EXISTS korvo_fis;
CREATE SCHEMA IF NOT EXISTS korvo_mat;
CREATE SCHEMA IF NOT EXISTS korvo_rh;
CREATE SCHEMA IF NOT EXISTS korvo_ger;
CREATE SCHEMA IF NOT EXISTS korvo_pcp;
CREATE SCHEMA IF NOT EXISTS korvo_pec;
CREATE SCHEMA IF NOT EXISTS korvo_ven;
CREATE SCHEMA IF NOT EXISTS korvo_coop;
CREATE SCHEMA IF NOT EXISTS korvo_acad;
CREATE SCHEMA IF NOT EXISTS pkg_korvo;
CREATE SCHEMA IF NOT EXISTS pkg_erro;
CREATE SCHEMA IF NOT EXISTS pkg_inconsistencia_contabil;
CREATE SCHEMA IF NOT EXISTS pkg_titulo_pagar;
CREATE SCHEMA IF NOT EXISTS pkg_titulo_receber;
CREATE SCHEMA IF NOT EXISTS pkg_ocorrencia_pagar;
CREATE SCHEMA IF NOT EXISTS pkg_conta_contabil;
CREATE SCHEMA IF NOT EXISTS pkg_nota_entrada_custo;
CREATE SCHEMA IF NOT EXISTS pkg_tabela_rateio_item;
CREATE SCHEMA IF NOT EXISTS pkg_ordem_compra_entregue;

-- The key of the current session for the per-session scratch tables, kept in a session setting:
-- the backend's pid and start time (together they name one session for the cluster's whole life,
-- so a dead session's rows can be told from a live one's) and a random part nobody can guess.
-- A key that another backend's pid begins, set by hand, is no key of this session: a new one is made.
CREATE OR REPLACE FUNCTION korvo.session_key() RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k text := current_setting('korvo.session_key', true);
BEGIN
  IF k IS NULL OR split_part(k, '-', 1) <> pg_backend_pid()::text THEN
    SELECT korvo.sessao_prefixo(a.pid, a.backend_start) || gen_random_uuid()::text INTO k
      FROM pg_stat_get_activity(pg_backend_pid()) a;
    PERFORM set_config('korvo.session_key', k, false);
  END IF;
  RETURN k;
END $$;

-- What the key of the session of that backend begins with.
CREATE OR REPLACE FUNCTION korvo.sessao_prefixo(p_pid integer, p_inicio timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT p_pid::text || '-' || to_char(p_inicio AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS') || '-'
$$;
