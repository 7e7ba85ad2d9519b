-- What the cheque printing window reads beyond the bank register and the ledger: the commitment a
-- cheque without titles pays, whether a company's cheques open their amount in words with the
-- figures, the installation switch that asks for the bank of the titles on a receipt, and the
-- accounting account of suppliers and customers on the issued list.

ALTER TABLE korvo_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS codigo_empenho numeric REFERENCES korvo_ger.empenho;

-- Not 0: the amount in figures opens the first line of the amount in words on the cheque face.
ALTER TABLE korvo_fin.parametros
  ADD COLUMN IF NOT EXISTS imprimir_valor_extenso numeric(1) DEFAULT 0;

-- 1: a cheque receipt lists only titles that name their bank.
ALTER TABLE korvo.config_korvo
  ADD COLUMN IF NOT EXISTS obrigatorio_banco_pagar numeric(1);

ALTER TABLE korvo_mat.fornecedor
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil numeric;
ALTER TABLE korvo_fin.cliente
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil numeric;

-- The unnumbered cheques the window gathers when it opens, without reading every movement.
CREATE INDEX IF NOT EXISTS movimento_bancario_cheque_sem_numero
  ON korvo_fin.movimento_bancario (sequencial_movimento_bancario)
  WHERE codigo_especie_movimento = 'CHE' AND documento = '-';

-- An own cheque's number is issued once per account: two live cheques with one number would
-- match one line of the bank statement twice. Numbers compare as numbers ("000123" is 123); a
-- reversal's credit (origin "EST") repeats the reversed document and is no cheque of its own.
CREATE UNIQUE INDEX IF NOT EXISTS movimento_bancario_numero_cheque
  ON korvo_fin.movimento_bancario (sequencial_conta_corrente, (CAST(documento AS numeric)))
  WHERE codigo_especie_movimento = 'CHE' AND documento ~ '^[0-9]+$' AND origem IS DISTINCT FROM 'EST';

-- Whether a cheque's payment was reversed (korvo_fin.cheque_estornado), asked for every cheque listed.
CREATE INDEX IF NOT EXISTS estorno_pagamento_movimento_estornado ON korvo_fin.estorno_pagamento (id_movimento_estornado);
