-- The logins of the checkout's private clusters (scripts/pg-cluster), no part of an installation:
--   korvo_host  the login the host stand-in, the demo, the benchmarks and the tests connect with, as
--               an ERP's clerk logs in: a member of korvo_user and nothing more; no superuser, no role
--               or database creation, owner of nothing;
--   korvo       the owner account, which the installation makes without a login, may log in here:
--               the tests check that its actions are never audited.
-- Neither has a password: the private clusters trust their local connections. scripts/load-db runs
-- this on the database postgres, so that every load of the cluster takes the same lock: a role belongs
-- to the whole cluster and two loads changing it at once would collide. One at a time, and nothing is
-- changed that is already as it should be.
BEGIN;
SELECT pg_advisory_xact_lock(hashtext('korvo-fin: logins'));
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo_host') THEN
    CREATE ROLE korvo_host LOGIN;
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo_host'
               AND (rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication OR rolbypassrls
                    OR NOT rolinherit OR NOT rolcanlogin)) THEN
    ALTER ROLE korvo_host LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS INHERIT;
  END IF;
  IF NOT pg_has_role('korvo_host', 'korvo_user', 'MEMBER') THEN
    GRANT korvo_user TO korvo_host;
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo' AND NOT rolcanlogin) THEN
    ALTER ROLE korvo LOGIN;
  END IF;
END $$;
COMMIT;
