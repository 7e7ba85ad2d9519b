-- What the role of the module's own connections may use: everything of the installation's schemas.
DO $$
DECLARE
  s text;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace WHERE nspname LIKE 'korvo%' OR nspname LIKE 'pkg\_%' LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO korvo_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO korvo_user', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO korvo_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO korvo_user', s);
  END LOOP;
END $$;
-- The hand-over and in-list rows are reached through their views only, which show a session its own
-- rows (db/schema/korvo.sql).
REVOKE ALL ON korvo.korvo_session_dados, korvo.clausula_in_dados FROM korvo_user;
