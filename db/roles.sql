-- Roles of the installation. The module's own connection enables korvo_user (its password is a setting);
-- the database user korvo is the owner, whose actions are never audited.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo') THEN
    CREATE ROLE korvo LOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvo_user') THEN
    CREATE ROLE korvo_user NOLOGIN;
  END IF;
END $$;
