-- Session settings of the original server, and the current company and user bans of a session.

-- Dates typed as day/month/year, as the workstations write them.
CREATE OR REPLACE FUNCTION korvo.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
END $$;

-- The current company lives in a session setting, so each connection has its own.
CREATE OR REPLACE FUNCTION pkg_korvo.set_empresa(empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('korvo.empresa', COALESCE(empresa::text, ''), false);
END $$;

CREATE OR REPLACE FUNCTION pkg_korvo.get_empresa() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v text := current_setting('korvo.empresa', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    RETURN NULL;
  END IF;
  RETURN v::numeric;
END $$;

-- Bans of the current database user; no row means no ban.
CREATE OR REPLACE FUNCTION pkg_korvo.get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT no_insert FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user)
$$;
CREATE OR REPLACE FUNCTION pkg_korvo.get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT no_update FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user)
$$;
CREATE OR REPLACE FUNCTION pkg_korvo.get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT no_delete FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user)
$$;

-- Bounds the rest of the caller's transaction (or savepoint) to the time a query that only shows
-- may take, KORVO.CONFIG_KORVO.TEMPO_LIMITE_CONSULTA, and returns it in milliseconds: run first in
-- the read-only transaction of a browse's criterion or a search (platform/db/somente_leitura.h).
CREATE OR REPLACE FUNCTION korvo.limita_consulta() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  segundos numeric := (SELECT max(c.tempo_limite_consulta) FROM korvo.config_korvo c);
  ms integer := CASE WHEN segundos > 0 THEN least(ceil(segundos * 1000), 2147483647) ELSE 30000 END;
BEGIN
  PERFORM set_config('statement_timeout', ms::text, true);
  RETURN ms;
END $$;
