-- korvo_host: the login the host stand-in, the demo, the benchmarks and the tests connect with, as an
-- ERP's clerk logs in: a member of korvo_user and nothing more; no superuser, no role or database
-- creation, owner of nothing, and no password (the private clusters of scripts/pg-cluster trust their
-- local connections). It is no part of an installation: scripts/load-db makes it, on the database
-- postgres, so that every load of the cluster takes the same lock. A role belongs to the whole cluster
-- and two loads changing it at once would collide: one at a time, and nothing changed that is right.
BEGIN;
SELECT pg_advisory_xact_lock(hashtext('korvo-fin: korvo_host'));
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
END $$;
COMMIT;
