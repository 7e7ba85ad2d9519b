-- The payable title's columns beyond those the remittance reads, and its satellites: cost
-- distribution, attachments, occurrences, approvals, conversions and advances.

ALTER TABLE korvo_fin.titulo_pagar
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo            numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho                 numeric,
  ADD COLUMN IF NOT EXISTS valor_pago                     numeric(15,2),
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo      numeric REFERENCES korvo_fin.especie_titulo,
  ADD COLUMN IF NOT EXISTS justificativa                  varchar(500),
  ADD COLUMN IF NOT EXISTS usuario_baixa                  varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_indice                  numeric REFERENCES korvo_fin.indice,
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa              varchar(5),
  ADD COLUMN IF NOT EXISTS numero_recno_dataflex          numeric,
  ADD COLUMN IF NOT EXISTS codigo_usuario                 numeric,
  ADD COLUMN IF NOT EXISTS codigo_banco                   numeric,         -- the bank holding the title
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada        numeric REFERENCES korvo_mat.nota_entrada,
  ADD COLUMN IF NOT EXISTS juros_multa                    numeric(9,4),    -- fine, per cent of VALOR
  ADD COLUMN IF NOT EXISTS juros_mora                     numeric(9,4),    -- daily late interest, per cent of VALOR
  ADD COLUMN IF NOT EXISTS finalidade_cheque              varchar(100),
  ADD COLUMN IF NOT EXISTS observacao                     varchar(4000),
  ADD COLUMN IF NOT EXISTS finalidade_titulo              varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente                 numeric,         -- a customer paid instead of a supplier
  ADD COLUMN IF NOT EXISTS pedido_cheque                  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_banco_fornecedor        numeric,
  ADD COLUMN IF NOT EXISTS codigo_agencia_fornecedor      numeric,
  ADD COLUMN IF NOT EXISTS digito_agencia_fornecedor      varchar(2),
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor      numeric,
  ADD COLUMN IF NOT EXISTS digito_conta_fornecedor        varchar(2),
  ADD COLUMN IF NOT EXISTS nosso_numero                   varchar(25),
  ADD COLUMN IF NOT EXISTS ano_nosso_numero               numeric(4),
  ADD COLUMN IF NOT EXISTS status_pagfor                  varchar(1),
  ADD COLUMN IF NOT EXISTS data_baixa_pagfor              timestamp(0),
  ADD COLUMN IF NOT EXISTS carteira                       numeric,
  ADD COLUMN IF NOT EXISTS valor_documento                numeric(15,2),
  ADD COLUMN IF NOT EXISTS fator_vencimento               numeric,
  ADD COLUMN IF NOT EXISTS modalidade_pagamento           varchar(3),
  ADD COLUMN IF NOT EXISTS campo_livre                    varchar(25),
  ADD COLUMN IF NOT EXISTS finalidade_doc                 numeric,
  ADD COLUMN IF NOT EXISTS digito_codigo_barra            numeric(1),
  ADD COLUMN IF NOT EXISTS usuario_aprovacao_pagto        varchar(60),
  ADD COLUMN IF NOT EXISTS data_aprovacao_pagto           timestamp(0),
  ADD COLUMN IF NOT EXISTS instrucao                      varchar(100),
  ADD COLUMN IF NOT EXISTS id_contrato                    numeric REFERENCES korvo_fin.contrato,
  ADD COLUMN IF NOT EXISTS valor_juros                    numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS situacao_aprovacao             varchar(1) DEFAULT 'N',  -- N pending, V visa, A approved, R rejected
  ADD COLUMN IF NOT EXISTS documento                      varchar(30),     -- enrolment of an academic title
  ADD COLUMN IF NOT EXISTS usuario_criacao                varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_empresa_local           numeric,
  ADD COLUMN IF NOT EXISTS tipo_conta                     varchar(2),
  ADD COLUMN IF NOT EXISTS usuario_redirecionamento       varchar(60),
  ADD COLUMN IF NOT EXISTS data_integracao                timestamp(0),
  ADD COLUMN IF NOT EXISTS data_envio                     timestamp(0),
  ADD COLUMN IF NOT EXISTS data_criacao                   timestamp(0),
  ADD COLUMN IF NOT EXISTS razao_social_favorecido        varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_pessoa_favorecido         varchar(1),
  ADD COLUMN IF NOT EXISTS cnpj_cpf_favorecido            varchar(20),
  ADD COLUMN IF NOT EXISTS valor_carteira                 numeric(15,2),   -- open value not yet placed in modalities
  ADD COLUMN IF NOT EXISTS excluir_fluxo_caixa            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_redirecionamento          timestamp(0),
  ADD COLUMN IF NOT EXISTS data_fechamento_cambio         timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_fechamento_cambio        numeric(18,8),
  ADD COLUMN IF NOT EXISTS compra_gado_aprovada           numeric(1),
  ADD COLUMN IF NOT EXISTS id_integracao_contabil         numeric,
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_dev      numeric,
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_gnre     numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tributacao_entrada  numeric,         -- set on the tax titles of an entry invoice
  ADD COLUMN IF NOT EXISTS codigo_favorecido              numeric REFERENCES korvo_mat.fornecedor,
  ADD COLUMN IF NOT EXISTS id_cte_viagem                  numeric,
  ADD COLUMN IF NOT EXISTS titulo_icms_frete              numeric(1),
  ADD COLUMN IF NOT EXISTS id_adiantamento_fornecedor     numeric,
  ADD COLUMN IF NOT EXISTS pagamento_antecipado_liberado  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio            numeric,
  ADD COLUMN IF NOT EXISTS id_conta_corrente_entidade     numeric REFERENCES korvo_fin.conta_corrente_entidade,
  ADD COLUMN IF NOT EXISTS id_contrato_cambio             numeric;
ALTER TABLE korvo_fin.titulo_pagar
  ADD CONSTRAINT titulo_pagar_situacao_aprovacao_check CHECK (situacao_aprovacao IN ('N', 'V', 'A', 'R'));
CREATE INDEX ON korvo_fin.titulo_pagar (codigo_empresa, data_vencimento);
CREATE INDEX ON korvo_fin.titulo_pagar (codigo_fornecedor);
CREATE INDEX ON korvo_fin.titulo_pagar (sequencial_nota_entrada);

-- Cost distribution: parts of the title's value over commitments and cost objects. ORIGEM "A"
-- keeps a line's commitment and cost object fixed.
CREATE SEQUENCE korvo_fin.sq_custo_titulo_pagar;
CREATE TABLE korvo_fin.custo_titulo_pagar (
  id_custo_titulo_pagar    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_custo_titulo_pagar'),
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  codigo_objeto_custo      numeric REFERENCES korvo_ger.objeto_custo,
  valor                    numeric(15,2) NOT NULL DEFAULT 0,
  codigo_empenho           numeric REFERENCES korvo_ger.empenho,
  origem                   varchar(1),
  observacao               varchar(500),
  id_historico             numeric REFERENCES korvo_fis.historico
);
CREATE INDEX ON korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar);

CREATE SEQUENCE korvo_fin.sq_titulo_pagar_anexos;
CREATE TABLE korvo_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos   numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_titulo_pagar_anexos'),
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  descricao                varchar(250),
  nome_arquivo             varchar(255),   -- the file's name without folder
  arquivo                  bytea
);
CREATE INDEX ON korvo_fin.titulo_pagar_anexos (sequencial_titulo_pagar);

-- Occurrences recorded against a title. A kind that changes the title keeps in VALOR_SUBSTITUIDO
-- what it replaced, which its deletion puts back (db/packages/historico_ocorrencia.sql).
CREATE SEQUENCE korvo_fin.sq_historico_ocorrencia;
CREATE TABLE korvo_fin.historico_ocorrencia (
  id_historico_ocorrencia  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_historico_ocorrencia'),
  id_ocorrencia_pagar      numeric NOT NULL REFERENCES korvo_fin.ocorrencia_pagar,
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  data                     timestamp(0),
  usuario                  varchar(60),
  complemento              varchar(100),
  observacao               varchar(1024),
  data_criacao             timestamp(0) DEFAULT localtimestamp(0),
  sequencial_nota_entrada  numeric,        -- made by the entry invoice's due-date rules
  origem                   varchar(1),
  valor_substituido        varchar(100)
);
CREATE INDEX ON korvo_fin.historico_ocorrencia (sequencial_titulo_pagar, data_criacao);

-- An occurrence raised from the logistics window, which only that window may delete.
CREATE SEQUENCE korvo_fin.sq_ocorrencia_logistica;
CREATE TABLE korvo_fin.ocorrencia_logistica (
  id_ocorrencia_logistica  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_ocorrencia_logistica'),
  id_historico_ocorrencia  numeric NOT NULL REFERENCES korvo_fin.historico_ocorrencia,
  descricao                varchar(200),
  data                     timestamp(0)
);
CREATE INDEX ON korvo_fin.ocorrencia_logistica (id_historico_ocorrencia);

-- Visa, approval, redirection and rejection of a title: TIPO "V", "A", "R" (redirected),
-- "N" (not approved), "P" pending.
CREATE SEQUENCE korvo_fin.sq_titulo_pagar_aprovacao;
CREATE TABLE korvo_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_titulo_pagar_aprovacao'),
  sequencial_titulo_pagar    numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  tipo                       varchar(1) NOT NULL CHECK (tipo IN ('V', 'A', 'R', 'N', 'P')),
  usuario                    varchar(60),
  data                       timestamp(0)
);
CREATE INDEX ON korvo_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar);

-- Currency conversions: origin titles replaced by destination titles in another currency.
CREATE SEQUENCE korvo_fin.sq_conversao_titulo_pagar;
CREATE TABLE korvo_fin.conversao_titulo_pagar (
  sequencial_conversao  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_conversao_titulo_pagar'),
  codigo_empresa        numeric REFERENCES korvo_fis.empresa,
  data                  timestamp(0),
  valor                 numeric(15,2),
  usuario               varchar(60)
);
CREATE SEQUENCE korvo_fin.sq_item_conversao_pagar;
CREATE TABLE korvo_fin.item_conversao_pagar (
  id_item_conversao_pagar    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_item_conversao_pagar'),
  sequencial_conversao       numeric NOT NULL REFERENCES korvo_fin.conversao_titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_origem   numeric REFERENCES korvo_fin.titulo_pagar,
  sequencial_titulo_destino  numeric REFERENCES korvo_fin.titulo_pagar,
  valor                      numeric(15,2)
);
CREATE INDEX ON korvo_fin.item_conversao_pagar (sequencial_titulo_origem);
CREATE INDEX ON korvo_fin.item_conversao_pagar (sequencial_titulo_destino);

-- Advances to suppliers: the register (its title names it by ID_ADIANTAMENTO_FORNECEDOR), the
-- receivable titles that reimburse it, and its uses in paying other titles.
CREATE SEQUENCE korvo_fin.sq_adiantamento_fornecedor;
CREATE TABLE korvo_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_adiantamento_fornecedor'),
  codigo_empresa              numeric REFERENCES korvo_fis.empresa,
  codigo_fornecedor           numeric REFERENCES korvo_mat.fornecedor,
  valor_adiantamento          numeric(15,2),
  data                        timestamp(0)
);
ALTER TABLE korvo_fin.titulo_pagar
  ADD CONSTRAINT titulo_pagar_id_adiantamento_fornecedor_fkey
  FOREIGN KEY (id_adiantamento_fornecedor) REFERENCES korvo_fin.adiantamento_fornecedor;

CREATE SEQUENCE korvo_fin.sq_adiantamento_resarcimento;
CREATE TABLE korvo_fin.adiantamento_resarcimento (
  id_adiantamento_resarcimento  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_adiantamento_resarcimento'),
  id_adiantamento_fornecedor    numeric NOT NULL REFERENCES korvo_fin.adiantamento_fornecedor ON DELETE CASCADE,
  sequencial_titulo_receber     numeric NOT NULL REFERENCES korvo_fin.titulo_receber
);

CREATE SEQUENCE korvo_fin.sq_pagamento_tit_com_adiantamento;
CREATE TABLE korvo_fin.pagamento_tit_com_adiantamento (
  id_pagamento_tit_com_adiantamento  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_pagamento_tit_com_adiantamento'),
  sequencial_titulo_pagar            numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,   -- the title paid
  sequencial_titulo_adiantamento     numeric NOT NULL REFERENCES korvo_fin.titulo_pagar,   -- the advance used
  valor_pago                         numeric(15,2) NOT NULL,
  data                               timestamp(0),
  id_transacao_pagamento             numeric
);
CREATE INDEX ON korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar);
CREATE INDEX ON korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_adiantamento);
