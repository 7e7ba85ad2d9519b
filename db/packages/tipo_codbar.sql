-- The copy of a barcode layout to another bank: a new layout of the destination bank with the
-- origin's description (never its default), and a copy of each field row carrying that bank.
-- Returns the new layout's key, or null when the origin layout no longer exists. Runs in the
-- caller's transaction: the caller commits or rolls the whole copy back.
CREATE OR REPLACE FUNCTION korvo_fin.copia_tipo_codbar(id_tipo_codbar_origem numeric, codigo_banco_destino numeric)
RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  origem korvo_fin.tipo_codbar%ROWTYPE;
  novo   numeric;
  campo  korvo_fin.config_boleto%ROWTYPE;
BEGIN
  SELECT * INTO origem FROM korvo_fin.tipo_codbar WHERE id_tipo_codbar = id_tipo_codbar_origem;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  novo := nextval('korvo_fin.sq_tipo_codbar');
  INSERT INTO korvo_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
  VALUES (novo, codigo_banco_destino, origem.descricao, 0);
  FOR campo IN SELECT * FROM korvo_fin.config_boleto
                WHERE id_tipo_codbar = id_tipo_codbar_origem
                ORDER BY tipo, ordem, sequencial_config_boleto LOOP
    INSERT INTO korvo_fin.config_boleto
      (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, descricao, nome_campo, posicao, tamanho, tipo)
    VALUES (nextval('korvo_fin.sq_config_boleto'), novo, codigo_banco_destino, campo.ordem, campo.descricao,
            campo.nome_campo, campo.posicao, campo.tamanho, campo.tipo);
  END LOOP;
  RETURN novo;
END $$;
