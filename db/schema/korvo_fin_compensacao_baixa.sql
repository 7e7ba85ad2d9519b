-- What the settlement dialog reads of the receivable titles it offsets and of the supplier credits
-- it identifies: a receivable title's currency and local company, an outgoing invoice's currency,
-- and the outgoing invoice a return note answers (its number and key).
ALTER TABLE korvo_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_indice         numeric REFERENCES korvo_fin.indice,
  ADD COLUMN IF NOT EXISTS codigo_empresa_local  numeric;
ALTER TABLE korvo_mat.nota_saida
  ADD COLUMN IF NOT EXISTS codigo_indice numeric REFERENCES korvo_fin.indice;
ALTER TABLE korvo_mat.nota_devolucao
  ADD COLUMN IF NOT EXISTS numero_nota_saida      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida  numeric REFERENCES korvo_mat.nota_saida;
CREATE INDEX IF NOT EXISTS titulo_receber_cliente_aberto ON korvo_fin.titulo_receber (codigo_cliente) WHERE data_baixa IS NULL;
CREATE INDEX IF NOT EXISTS cliente_id_entidade ON korvo_fin.cliente (id_entidade);
CREATE INDEX IF NOT EXISTS titulo_pagar_adiantamento ON korvo_fin.titulo_pagar (codigo_fornecedor) WHERE origem = 'A';
