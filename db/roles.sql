-- Roles of the installation. The module's own connection enables korvo_user (its password is a setting);
-- the database user korvo is the owner, whose actions are never audited.
-- korvo_host is the login of the host stand-in (korvo-host, scripts/demo, the tests), as an ERP's
-- clerk logs in: a member of korvo_user and nothing more; no superuser, no role or database
-- creation, owner of nothing. It has no password: a cluster that asks for one has it set by its
-- administrator.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo') THEN
    CREATE ROLE korvo LOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo_user') THEN
    CREATE ROLE korvo_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo_host') THEN
    CREATE ROLE korvo_host LOGIN;
  END IF;
  ALTER ROLE korvo_host NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS INHERIT;
END $$;
GRANT korvo_user TO korvo_host;
