-- The inconsistencies of a failed accounting posting wait in the session's pending table;
-- grava_inconsistencia records them in the list the user sees, zera_inconsistencia forgets them.
CREATE OR REPLACE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO korvo_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, COALESCE(data, localtimestamp(0)), chave, especie, documento, descricao_erro
      FROM korvo_fis.inconsistencia_pendente;
  DELETE FROM korvo_fis.inconsistencia_pendente;
END $$;

CREATE OR REPLACE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM korvo_fis.inconsistencia_pendente;
END $$;
