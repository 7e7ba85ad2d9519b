-- A bank movement is worth the title payments posted on it: whoever removes one of them (a
-- cancellation, a reversal, a caller of its own) takes the movement first, so that two removals of
-- one movement's payments queue and the second reads what the first left; and a movement that
-- would stand with neither a live nor a reversed payment is refused at commit (the cancellation
-- removes the movement with its last payment).

CREATE OR REPLACE FUNCTION korvo_fin.trava_movimento_do_pagamento() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM 1 FROM korvo_fin.movimento_bancario m WHERE m.sequencial_movimento_bancario = OLD.sequencial_movimento_bancario FOR UPDATE;
  RETURN OLD;
END $$;

CREATE TRIGGER trava_movimento BEFORE DELETE ON korvo_fin.pagamento_titulo
  FOR EACH ROW WHEN (OLD.sequencial_movimento_bancario IS NOT NULL)
  EXECUTE FUNCTION korvo_fin.trava_movimento_do_pagamento();

CREATE OR REPLACE FUNCTION korvo_fin.movimento_sem_pagamentos() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  m record;
BEGIN
  SELECT x.sequencial_movimento_bancario, x.documento, x.valor INTO m
    FROM korvo_fin.movimento_bancario x
   WHERE x.sequencial_movimento_bancario = OLD.sequencial_movimento_bancario
     AND x.codigo_empenho IS NULL
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = x.sequencial_movimento_bancario)
     AND NOT EXISTS (SELECT 1 FROM korvo_fin.estorno_pagamento e
                      WHERE x.sequencial_movimento_bancario IN (e.id_movimento_estornado, e.id_movimento_gerado));
  IF FOUND THEN
    RAISE EXCEPTION 'O movimento bancário % (documento %, R$ %) ficaria sem nenhum dos pagamentos que o compõem: cancele-o com o seu último título!',
      m.sequencial_movimento_bancario, COALESCE(btrim(m.documento), '-'), korvo_fin.formata_valor(m.valor);
  END IF;
  RETURN NULL;
END $$;

CREATE CONSTRAINT TRIGGER movimento_sem_pagamentos AFTER DELETE ON korvo_fin.pagamento_titulo DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW WHEN (OLD.sequencial_movimento_bancario IS NOT NULL)
  EXECUTE FUNCTION korvo_fin.movimento_sem_pagamentos();
