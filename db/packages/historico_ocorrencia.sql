-- Occurrences whose kind has ATUALIZA_TITULO 1 change their title as they are recorded: "U" puts
-- the complement into NUMERO_TITULO, "R" into NUMERO_TITULO_BANCO, a date kind (TIPO_COMPLEMENTO
-- "D", complement ddmmyyyy) into DATA_VENCIMENTO. The row keeps the value it replaced; deleting the
-- row puts that value back, so such occurrences are removed newest first.

CREATE OR REPLACE FUNCTION korvo_fin.historico_ocorrencia_aplica(h korvo_fin.historico_ocorrencia) RETURNS varchar
LANGUAGE plpgsql AS $$
DECLARE
  k korvo_fin.ocorrencia_pagar;
  v_anterior varchar;
BEGIN
  SELECT * INTO k FROM korvo_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = h.id_ocorrencia_pagar;
  IF NOT FOUND OR COALESCE(k.atualiza_titulo, 0) <> 1 THEN
    RETURN h.valor_substituido;
  END IF;
  IF k.tipo_complemento = 'D' THEN
    SELECT to_char(t.data_vencimento, 'DDMMYYYY') INTO v_anterior
      FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = h.sequencial_titulo_pagar FOR NO KEY UPDATE;
    UPDATE korvo_fin.titulo_pagar
       SET data_vencimento = to_date(regexp_replace(h.complemento, '[^0-9]', '', 'g'), 'DDMMYYYY')
     WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
  ELSIF k.campo_modificacao = 'U' THEN
    SELECT t.numero_titulo INTO v_anterior
      FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = h.sequencial_titulo_pagar FOR NO KEY UPDATE;
    UPDATE korvo_fin.titulo_pagar SET numero_titulo = h.complemento
     WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
  ELSIF k.campo_modificacao = 'R' THEN
    SELECT t.numero_titulo_banco INTO v_anterior
      FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = h.sequencial_titulo_pagar FOR NO KEY UPDATE;
    UPDATE korvo_fin.titulo_pagar SET numero_titulo_banco = h.complemento
     WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
  ELSE
    RETURN h.valor_substituido;
  END IF;
  RETURN v_anterior;
END $$;

CREATE OR REPLACE FUNCTION korvo_fin.historico_ocorrencia_desfaz(h korvo_fin.historico_ocorrencia) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  k korvo_fin.ocorrencia_pagar;
BEGIN
  SELECT * INTO k FROM korvo_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = h.id_ocorrencia_pagar;
  IF NOT FOUND OR COALESCE(k.atualiza_titulo, 0) <> 1 THEN
    RETURN;
  END IF;
  IF k.tipo_complemento = 'D' THEN
    UPDATE korvo_fin.titulo_pagar SET data_vencimento = to_date(h.valor_substituido, 'DDMMYYYY')
     WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
  ELSIF k.campo_modificacao = 'U' THEN
    UPDATE korvo_fin.titulo_pagar SET numero_titulo = h.valor_substituido
     WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
  ELSIF k.campo_modificacao = 'R' THEN
    UPDATE korvo_fin.titulo_pagar SET numero_titulo_banco = h.valor_substituido
     WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
  END IF;
END $$;

CREATE OR REPLACE FUNCTION korvo_fin.historico_ocorrencia_titulo() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    PERFORM korvo_fin.historico_ocorrencia_desfaz(OLD);
    RETURN OLD;
  END IF;
  IF TG_OP = 'UPDATE' THEN
    IF NEW.id_ocorrencia_pagar IS NOT DISTINCT FROM OLD.id_ocorrencia_pagar
       AND NEW.complemento IS NOT DISTINCT FROM OLD.complemento
       AND NEW.sequencial_titulo_pagar IS NOT DISTINCT FROM OLD.sequencial_titulo_pagar THEN
      NEW.valor_substituido := OLD.valor_substituido;
      RETURN NEW;
    END IF;
    PERFORM korvo_fin.historico_ocorrencia_desfaz(OLD);
  END IF;
  NEW.valor_substituido := korvo_fin.historico_ocorrencia_aplica(NEW);
  RETURN NEW;
END $$;

CREATE TRIGGER historico_ocorrencia_titulo
  BEFORE INSERT OR UPDATE OR DELETE ON korvo_fin.historico_ocorrencia
  FOR EACH ROW EXECUTE FUNCTION korvo_fin.historico_ocorrencia_titulo();
