-- What the payable-title browse and its payment receipts read beyond the title data: the company's
-- currency, person type and state registration for the receipt's header, the installation's
-- receipt layout, and the indexes of the browse's per-title look-ups.

-- The company's own currency (a new title's), its person type ("J" a company, "F" a person).
-- Its telephone (TELEFONE) is the receipts' "Fone/Fax".
ALTER TABLE korvo_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_indice  numeric REFERENCES korvo_fin.indice,
  ADD COLUMN IF NOT EXISTS tipo_pessoa    varchar(1) DEFAULT 'J';

-- The payment-receipt layout of every window that prints one: "LAYOUT_B" to "LAYOUT_F"; any other
-- value, or none, is layout A.
ALTER TABLE korvo.config_korvo
  ADD COLUMN IF NOT EXISTS imprime_recibo_pagar  varchar(20);

-- Which way an occurrence changes the field it names ("A" adds to it): a title's rebate is the sum of
-- the numeric complements of its occurrences that add to the rebate.
ALTER TABLE korvo_fin.ocorrencia_pagar
  ADD COLUMN IF NOT EXISTS tipo_modificacao varchar(1);

-- A title's creation is dated by the server when the window leaves it out.
ALTER TABLE korvo_fin.titulo_pagar ALTER COLUMN data_criacao SET DEFAULT localtimestamp(0);

CREATE INDEX IF NOT EXISTS item_pagamento_eletronico_titulo
  ON korvo_fin.item_pagamento_eletronico (sequencial_titulo_pagar) WHERE retorno IS NULL;
CREATE INDEX IF NOT EXISTS titulo_pagar_modalidade_titulo ON korvo_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS pagamento_fatura_data ON korvo_fin.pagamento_fatura (sequencial_titulo_pagar, data);
