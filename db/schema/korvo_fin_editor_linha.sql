-- Which fields of a payment line a company lets the clerk type in the line editor: the ledger
-- account and the amount of each surcharge and discount side (1 = editable; otherwise shown only).
ALTER TABLE korvo_fin.parametros
  ADD COLUMN IF NOT EXISTS pag_acrescimo1_permite_conta numeric(1),
  ADD COLUMN IF NOT EXISTS pag_acrescimo2_permite_conta numeric(1),
  ADD COLUMN IF NOT EXISTS pag_desconto1_permite_conta  numeric(1),
  ADD COLUMN IF NOT EXISTS pag_desconto2_permite_conta  numeric(1),
  ADD COLUMN IF NOT EXISTS pag_acrescimo1_permite_valor numeric(1),
  ADD COLUMN IF NOT EXISTS pag_acrescimo2_permite_valor numeric(1),
  ADD COLUMN IF NOT EXISTS pag_desconto1_permite_valor  numeric(1),
  ADD COLUMN IF NOT EXISTS pag_desconto2_permite_valor  numeric(1);
