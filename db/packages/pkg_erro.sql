-- The user's text for a technical error message: the server's own prefixes and context lines
-- go, a message raised by our packages is shown as written, and the common constraint
-- failures get a Portuguese sentence.
CREATE OR REPLACE FUNCTION pkg_erro.mensagem_erro(mensagem text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text := COALESCE(mensagem, '');
BEGIN
  m := regexp_replace(m, E'\n(CONTEXT|DETAIL|HINT|LINE \\d+|QUERY):.*$', '', 's');
  m := regexp_replace(m, '^\s*(ERROR|ERRO|FATAL):\s*', '');
  m := btrim(m);
  IF m ~* 'duplicate key value violates unique constraint' THEN
    RETURN 'Registro já existe (chave duplicada).';
  ELSIF m ~* 'violates foreign key constraint' AND m ~* 'update or delete' THEN
    RETURN 'Registro não pode ser excluído ou alterado: há registros que dependem dele.';
  ELSIF m ~* 'violates foreign key constraint' THEN
    RETURN 'Registro referenciado não existe.';
  ELSIF m ~* 'violates not-null constraint' THEN
    RETURN 'Campo obrigatório não preenchido: ' || COALESCE(substring(m from 'column "([^"]+)"'), '') || '.';
  ELSIF m ~* 'violates check constraint' THEN
    RETURN 'Valor inválido para o registro.';
  END IF;
  RETURN m;
END $$;
