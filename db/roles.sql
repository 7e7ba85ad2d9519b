-- The module's roles. Roles belong to the cluster, not to one database: each is made when missing and
-- a role already there is left as it is (it is the cluster administrator's), so that loads side by
-- side collide on nothing. Making one needs CREATEROLE; with both there, nothing does.
--   korvo       the installation's owner account of the original server, whose actions the audit never
--               records; made without a login (an installation that wants to log in with it gives it
--               one, with a password). It owns nothing: whoever loads the schema owns its objects.
--   korvo_user  no login: the rights of the module's connections (grants.sql). The logins the ERP lends
--               the module are made members of it (GRANT korvo_user TO login).
DO $$
DECLARE
  r text;
BEGIN
  FOREACH r IN ARRAY ARRAY['korvo', 'korvo_user'] LOOP
    CONTINUE WHEN EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r);
    BEGIN
      EXECUTE format('CREATE ROLE %I NOLOGIN', r);
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;   -- another load made it meanwhile
    END;
  END LOOP;
END $$;
