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
