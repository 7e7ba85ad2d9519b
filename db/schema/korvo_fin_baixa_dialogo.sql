-- What the settlement dialog reads beyond the ledger and the payment window.

-- The dialog compares an account's state as "S"/"N".
ALTER TABLE korvo_fin.conta_corrente ALTER COLUMN ativa DROP DEFAULT;
ALTER TABLE korvo_fin.conta_corrente
  ALTER COLUMN ativa TYPE varchar(1) USING CASE WHEN ativa = 0 THEN 'N' ELSE 'S' END;
ALTER TABLE korvo_fin.conta_corrente ALTER COLUMN ativa SET DEFAULT 'S';

ALTER TABLE korvo.config_korvo
  ADD COLUMN IF NOT EXISTS utiliza_leitor_cheque  numeric(1),   -- 1: a CMC7 cheque reader is in use
  ADD COLUMN IF NOT EXISTS utiliza_empresa_local  numeric(1);   -- 1: accounts follow the local company

ALTER TABLE korvo_fin.parametros
  ADD COLUMN IF NOT EXISTS valor_limite_cobranca  numeric(15,2),  -- not 0: split liquidation by cheques
  ADD COLUMN IF NOT EXISTS liquida_varios_cheques numeric(1);     -- 1: several own cheques per settlement
