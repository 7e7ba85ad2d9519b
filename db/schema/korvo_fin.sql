-- Schema KORVO_FIN: finance.

CREATE TABLE korvo_fin.parametro_impressao_cheque (
  estacao_trabalho  varchar(60) PRIMARY KEY,
  marca_impressora  varchar(30),
  porta_impressao   varchar(30)
);

-- Settlement currency per title being paid, per session.
CREATE TABLE korvo_fin.temp_moeda_liquidacao_dados (
  sessao  text NOT NULL DEFAULT korvo.session_key(),
  chave   numeric,
  moeda   numeric
);
CREATE VIEW korvo_fin.temp_moeda_liquidacao AS
  SELECT chave, moeda FROM korvo_fin.temp_moeda_liquidacao_dados WHERE sessao = korvo.session_key();
