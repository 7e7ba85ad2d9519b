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

-- The key of the current session for the per-session scratch tables. A fresh random key per
-- connection, kept in a session setting, so that a reused backend pid never sees old rows.
CREATE OR REPLACE FUNCTION korvo.session_key() RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k text := current_setting('korvo.session_key', true);
BEGIN
  IF k IS NULL OR k = '' THEN
    k := pg_backend_pid()::text || '-' || gen_random_uuid()::text;
    PERFORM set_config('korvo.session_key', k, false);
  END IF;
  RETURN k;
END $$;
