-- No numeric column of the installation holds NaN or an infinity, whoever writes it: the packages
-- and the windows refuse such an amount by name (db/packages/valores_validos.sql), and these checks
-- hold it out of every table even for a caller that skips them. One check per column, named
-- "finito_" and the column, found from the catalog so that a column added later gets its own at
-- the next load. Loaded after the packages (db/load-schema), which add columns of their own.
-- The server's numeric type takes NaN as equal to NaN, so NOT IN finds it.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN
    SELECT c.oid::regclass AS tabela,
           string_agg(format('ADD CONSTRAINT %I CHECK (%I NOT IN (''NaN'', ''Infinity'', ''-Infinity''))',
                             left('finito_' || a.attname, 63), a.attname), ', ' ORDER BY a.attnum) AS clausulas
      FROM pg_class c
      JOIN pg_namespace n ON n.oid = c.relnamespace
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
     WHERE c.relkind IN ('r', 'p')
       AND (n.nspname LIKE 'korvo%' OR n.nspname LIKE 'pkg\_%')
       AND a.atttypid IN ('numeric'::regtype, 'float4'::regtype, 'float8'::regtype)
       AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.conname = left('finito_' || a.attname, 63))
     GROUP BY c.oid
     ORDER BY c.oid
  LOOP
    BEGIN
      EXECUTE format('ALTER TABLE %s %s', r.tabela, r.clausulas);
    EXCEPTION WHEN check_violation THEN
      -- An installation that already stored such a value: the checks hold from now on, and the
      -- administrator validates them once the rows are mended.
      EXECUTE format('ALTER TABLE %s %s', r.tabela, replace(r.clausulas, '''-Infinity''))', '''-Infinity'')) NOT VALID'));
      RAISE WARNING 'A tabela % já guarda NaN ou infinito numa coluna numérica; os valores novos são verificados.', r.tabela;
    END;
  END LOOP;
END $$;
