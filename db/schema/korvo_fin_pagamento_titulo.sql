-- What the payment window reads beyond the ledger and the title data: the installation's switches
-- of the payment side, the companies' payment parameters (surcharge and discount sides, their
-- accounts, release, early payment, offsets, the write-off approval), the user's right to cancel a
-- settlement, the supplier's head office, the electronic payments' kind, and the withholding
-- register the retention search reads.

ALTER TABLE korvo.config_korvo
  ADD COLUMN IF NOT EXISTS codigo_pais_empresa           numeric,        -- 5860: one supplier and one currency per settlement
  ADD COLUMN IF NOT EXISTS imprime_recibo_liq_pagar      numeric(1),     -- 1: a write-off posted by the window offers its receipt
  ADD COLUMN IF NOT EXISTS obrigatorio_banco_pagar       numeric(1),     -- 1: a title needs a registered bank to be settled
  ADD COLUMN IF NOT EXISTS obrigatorio_aceite_pagamento  numeric(1),     -- 1: titles must be accepted before they are paid
  ADD COLUMN IF NOT EXISTS permite_alterar_data_baixa    numeric(1);     -- 1: the write-off's date may be changed

-- 1: the user may cancel and reverse settlements.
ALTER TABLE korvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS cancelar_liquidacao numeric(1) DEFAULT 0;

-- The head office's tax number of a branch supplier; advances are shared across one head office.
ALTER TABLE korvo_mat.fornecedor
  ADD COLUMN IF NOT EXISTS cgc_matriz varchar(20);

-- "E" a remittance sent to the bank; "C" a payment release, which must be approved ("A") before
-- its titles are paid on its date. SITUACAO of a release: "P" pending, "G" awaiting approval,
-- "A" approved, "E" sent, "R" rejected.
ALTER TABLE korvo_fin.pagamento_eletronico
  ADD COLUMN IF NOT EXISTS tipo varchar(1) DEFAULT 'E';
CREATE INDEX ON korvo_fin.item_pagamento_eletronico (sequencial_titulo_pagar);

-- The payment switches of a company. PAG_ACRESCIMO1 … PAG_DESCONTO2 are the ledger accounts
-- (CODIGO_CONTA_CONTABIL) of the two surcharge and two discount sides; each *_MULTA, *_MORA,
-- *_OUTROS, *_DESCONTO_ATE, *_DESCONTO_DIARIO, *_ABATIMENTO switch (1 = on) puts that part of a
-- title's amounts on its side.
ALTER TABLE korvo_fin.parametros
  ADD COLUMN IF NOT EXISTS utiliza_empresa_local_cc         numeric(1),   -- 1: titles of every local company are listed
  ADD COLUMN IF NOT EXISTS utiliza_liberacao_pagamento      numeric(1),   -- 1: only titles of an approved release are paid
  ADD COLUMN IF NOT EXISTS permite_pagamento_antecipado     numeric(1),   -- 0: a title not yet due needs its release
  ADD COLUMN IF NOT EXISTS bloquea_pagamento_valor_maior    numeric(1),   -- 1: a line's net may not be raised
  ADD COLUMN IF NOT EXISTS utiliza_compensacao_financeira   numeric(1),
  ADD COLUMN IF NOT EXISTS agrupar_fornecedor_liquidacao    numeric(1),
  ADD COLUMN IF NOT EXISTS emite_aviso_saldo_adiantamento   numeric(1),   -- 1: warn of the suppliers' open advances
  ADD COLUMN IF NOT EXISTS aprovacao_liq_cancel_pagar       numeric(1),   -- 1: a write-off waits for approval
  ADD COLUMN IF NOT EXISTS pag_acrescimo1                   numeric REFERENCES korvo_fis.conta_contabil,
  ADD COLUMN IF NOT EXISTS pag_acrescimo2                   numeric REFERENCES korvo_fis.conta_contabil,
  ADD COLUMN IF NOT EXISTS pag_desconto1                    numeric REFERENCES korvo_fis.conta_contabil,
  ADD COLUMN IF NOT EXISTS pag_desconto2                    numeric REFERENCES korvo_fis.conta_contabil,
  ADD COLUMN IF NOT EXISTS pag_acrescimo1_multa             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_acrescimo1_mora              numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_acrescimo1_outros            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_desconto1_desconto_ate       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_desconto1_desconto_diario    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_desconto1_abatimento         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_acrescimo2_multa             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_acrescimo2_mora              numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_acrescimo2_outros            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_desconto2_desconto_ate       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_desconto2_desconto_diario    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pag_desconto2_abatimento         numeric(1) DEFAULT 0;

-- The accounts a company books a title's fine, interest, expenses, discount and abatement to.
ALTER TABLE korvo_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_multa        numeric,
  ADD COLUMN IF NOT EXISTS codigo_mora_diaria  numeric,
  ADD COLUMN IF NOT EXISTS codigo_despesa      numeric,
  ADD COLUMN IF NOT EXISTS codigo_desconto     numeric,
  ADD COLUMN IF NOT EXISTS codigo_abatimento   numeric;

-- Only active accounts take postings.
ALTER TABLE korvo_fis.conta_contabil
  ADD COLUMN IF NOT EXISTS ativa numeric(1) DEFAULT 1;

ALTER TABLE korvo_ger.grupo_empenho
  ADD COLUMN IF NOT EXISTS classificacao varchar(20);

-- Income-tax withholding codes, and the withholding of an entry invoice's tax titles.
CREATE SEQUENCE korvo_fis.sq_tipo_retencao_irrf;
CREATE TABLE korvo_fis.tipo_retencao_irrf (
  id_tipo_retencao_irrf  numeric PRIMARY KEY DEFAULT nextval('korvo_fis.sq_tipo_retencao_irrf'),
  codigo_retencao        varchar(10) NOT NULL UNIQUE,   -- as the tax office writes it: "0561" keeps its zero
  descricao              varchar(200)
);

CREATE SEQUENCE korvo_mat.sq_tributacao_entrada;
CREATE TABLE korvo_mat.tributacao_entrada (
  sequencial_tributacao_entrada  numeric PRIMARY KEY DEFAULT nextval('korvo_mat.sq_tributacao_entrada'),
  sequencial_nota_entrada        numeric REFERENCES korvo_mat.nota_entrada ON DELETE CASCADE,
  id_tipo_retencao_irrf          numeric REFERENCES korvo_fis.tipo_retencao_irrf,
  valor                          numeric(15,2)
);
CREATE INDEX ON korvo_mat.tributacao_entrada (sequencial_nota_entrada);
