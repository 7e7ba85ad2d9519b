-- The installation switches the payable-title windows read, and the companies each user may use.

ALTER TABLE korvo.config_korvo
  ADD COLUMN IF NOT EXISTS moeda_nacional             numeric,        -- KORVO_FIN.INDICE of the national currency
  ADD COLUMN IF NOT EXISTS moeda_estrangeira1         numeric,
  ADD COLUMN IF NOT EXISTS moeda_estrangeira2         numeric,
  ADD COLUMN IF NOT EXISTS conta_moeda_internacional  numeric(1),
  ADD COLUMN IF NOT EXISTS mascara_cnpj               varchar(30),
  ADD COLUMN IF NOT EXISTS mascara_cpf                varchar(30),
  ADD COLUMN IF NOT EXISTS calculo_faturamento        varchar(20),    -- "METODO_C" or another method
  ADD COLUMN IF NOT EXISTS plano_contas_unificado     numeric(1),
  ADD COLUMN IF NOT EXISTS aprovacao_pagamento        numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_replicacao_dados   numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_academico          numeric(1),
  ADD COLUMN IF NOT EXISTS data_sistema_custo_ne      timestamp(0),   -- from this date invoices own their titles' distribution
  ADD COLUMN IF NOT EXISTS recibo_titulo_pagar        numeric(1);

-- Companies granted to each database user (upper case). EMPRESAS_PERMITIDAS shows the current
-- user's, so every query that names it is limited to them without a user parameter.
CREATE TABLE korvo.usuario_empresa (
  usuario         varchar(60) NOT NULL CHECK (usuario = upper(usuario)),
  codigo_empresa  numeric NOT NULL REFERENCES korvo_fis.empresa ON DELETE CASCADE,
  PRIMARY KEY (usuario, codigo_empresa)
);
CREATE VIEW korvo.empresas_permitidas AS
  SELECT codigo_empresa FROM korvo.usuario_empresa WHERE usuario = upper(current_user);
