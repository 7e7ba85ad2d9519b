-- Own cheques cancelled with their payment or replaced by a new number, each with the clerk's
-- justification: the account, the old number as it stood on the movement, and the amount.
CREATE SEQUENCE korvo_fin.sq_cheque_cancelado;
CREATE TABLE korvo_fin.cheque_cancelado (
  id_cheque_cancelado        numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_cheque_cancelado'),
  sequencial_conta_corrente  numeric REFERENCES korvo_fin.conta_corrente,
  numero_cheque              varchar(30),
  valor                      numeric(15,2),
  justificativa              varchar(4000)
);
CREATE INDEX ON korvo_fin.cheque_cancelado (sequencial_conta_corrente, numero_cheque);
