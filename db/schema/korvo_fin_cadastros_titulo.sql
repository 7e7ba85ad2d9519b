-- Registers the payable-title editor reads: species, company parameters, collection places,
-- contracts, entity bank accounts, occurrence kinds and the per-bank payment codes.

CREATE SEQUENCE korvo_fin.sq_especie_titulo;
CREATE TABLE korvo_fin.especie_titulo (
  sequencial_especie_titulo       numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_especie_titulo'),
  codigo_especie                  varchar(5) NOT NULL UNIQUE,
  descricao                       varchar(60),
  obrigatorio_rateio_custo_pagar  numeric(1) DEFAULT 0   -- 1: the distribution must add up to the title's value
);
-- The users (upper case) that may use a species.
CREATE TABLE korvo_fin.especie_titulo_usuario (
  id_especie_titulo  numeric NOT NULL REFERENCES korvo_fin.especie_titulo ON DELETE CASCADE,
  usuario            varchar(60) NOT NULL CHECK (usuario = upper(usuario)),
  PRIMARY KEY (id_especie_titulo, usuario)
);

-- Occurrence kinds of payable titles. TIPO_COMPLEMENTO "D" a date, "C" a text, "V" none;
-- CAMPO_MODIFICACAO "U" the title number, "R" the bank's number, "G" nothing to type;
-- ATUALIZA_TITULO 1: recording it changes the title.
CREATE SEQUENCE korvo_fin.sq_ocorrencia_pagar;
CREATE TABLE korvo_fin.ocorrencia_pagar (
  id_ocorrencia_pagar  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_ocorrencia_pagar'),
  descricao            varchar(100) NOT NULL,
  tipo_complemento     varchar(1),
  complemento          numeric(1) DEFAULT 0,
  campo_modificacao    varchar(1),
  atualiza_titulo      numeric(1) DEFAULT 0
);
-- A kind with rows here is reserved to the users listed; a kind without rows is open to all.
CREATE TABLE korvo_fin.ocorrencia_pagar_usuario (
  id_ocorrencia_pagar  numeric NOT NULL REFERENCES korvo_fin.ocorrencia_pagar ON DELETE CASCADE,
  usuario              varchar(60) NOT NULL CHECK (usuario = upper(usuario)),
  PRIMARY KEY (id_ocorrencia_pagar, usuario)
);

-- Finance parameters per company.
CREATE SEQUENCE korvo_fin.sq_parametros;
CREATE TABLE korvo_fin.parametros (
  id_parametro                    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_parametros'),
  codigo_empresa                  numeric NOT NULL REFERENCES korvo_fis.empresa ON DELETE CASCADE,
  altera_titulo_pagar             numeric(1) DEFAULT 0,     -- not 0: approved titles stay editable
  dias_minimo_vencimento          numeric DEFAULT 0,        -- least days from issue to due date
  qtde_aprovacao_financeira       numeric,                  -- financial approvals a title needs (null: 1)
  ocorrencia_adiantamento         numeric REFERENCES korvo_fin.ocorrencia_pagar,  -- the kind that compensates an advance
  codigo_empresa_local_tit_pagar  numeric,
  dias_vencimento_futuro_pagar    numeric
);
CREATE INDEX ON korvo_fin.parametros (codigo_empresa);

-- Least due term per commitment, overriding the company's.
CREATE SEQUENCE korvo_fin.sq_parametros_empenho;
CREATE TABLE korvo_fin.parametros_empenho (
  id_parametros_empenho   numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_parametros_empenho'),
  id_parametro            numeric NOT NULL REFERENCES korvo_fin.parametros ON DELETE CASCADE,
  codigo_empenho          numeric NOT NULL REFERENCES korvo_ger.empenho,
  dias_minimo_vencimento  numeric NOT NULL
);
CREATE INDEX ON korvo_fin.parametros_empenho (id_parametro, codigo_empenho);

-- The collection-local company a user's entry-invoice titles of a company take.
CREATE SEQUENCE korvo_fin.sq_parametro_local_cobranca;
CREATE TABLE korvo_fin.parametro_local_cobranca (
  id_parametro_local_cobranca  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_parametro_local_cobranca'),
  codigo_empresa               numeric NOT NULL REFERENCES korvo_fis.empresa ON DELETE CASCADE,
  usuario                      varchar(60) NOT NULL CHECK (usuario = upper(usuario)),
  codigo_empresa_local         numeric NOT NULL REFERENCES korvo_fis.empresa,
  UNIQUE (codigo_empresa, usuario)
);

-- Contracts; a contract title (origin "T") names one whose type is of kind "FO", "DP" or "CG".
CREATE TABLE korvo_fin.tipo_contrato (
  id_tipo_contrato        numeric PRIMARY KEY,
  descricao               varchar(100),
  tipo                    varchar(2),
  codigo_fornecedor_tit   numeric REFERENCES korvo_mat.fornecedor
);
CREATE TABLE korvo_fin.contrato (
  id_contrato        numeric PRIMARY KEY,
  codigo_empresa     numeric REFERENCES korvo_fis.empresa,
  id_tipo_contrato   numeric NOT NULL REFERENCES korvo_fin.tipo_contrato,
  codigo_fornecedor  numeric REFERENCES korvo_mat.fornecedor,
  data_emissao       timestamp(0),
  data_vencimento    timestamp(0),
  valor              numeric(15,2)
);

-- Exchange contracts closed for a foreign-currency title.
CREATE SEQUENCE korvo_fin.sq_contrato_cambio;
CREATE TABLE korvo_fin.contrato_cambio (
  id_contrato_cambio       numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_contrato_cambio'),
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  numero_contrato          varchar(30),
  data                     timestamp(0),
  valor_cambio             numeric(18,8)
);
CREATE INDEX ON korvo_fin.contrato_cambio (sequencial_titulo_pagar);

-- Bank accounts of an entity; ID_ENTIDADE_FAVORECIDO names the payee the account pays when it is
-- another entity's (a supplier paying through a third party).
CREATE SEQUENCE korvo_fin.sq_conta_corrente_entidade;
CREATE TABLE korvo_fin.conta_corrente_entidade (
  id_conta_corrente_entidade  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_conta_corrente_entidade'),
  id_entidade                 numeric NOT NULL REFERENCES korvo_ven.entidade ON DELETE CASCADE,
  id_entidade_favorecido      numeric REFERENCES korvo_ven.entidade,
  codigo_banco                numeric REFERENCES korvo_fin.banco,
  agencia                     varchar(10),
  digito_agencia              varchar(2),
  conta                       varchar(20),
  digito_conta                varchar(2),
  tipo_conta                  varchar(2),
  tipo_pessoa                 varchar(1),
  cnpj_cpf                    varchar(20),
  ativa                       numeric(1) DEFAULT 1
);
CREATE INDEX ON korvo_fin.conta_corrente_entidade (id_entidade);

-- Codes of the payment fields each bank's remittance takes: TIPO "MODALIDADE" (forma de
-- lançamento), "FINALIDADE_DOC" (service type), "COMP_TIPO_SERVICO", "FINALIDADE_TED". The
-- modality editor's look-up lists read them through the four views below.
CREATE SEQUENCE korvo_fin.sq_codigo_pagamento_banco;
CREATE TABLE korvo_fin.codigo_pagamento_banco (
  id_codigo_pagamento_banco  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_codigo_pagamento_banco'),
  codigo_banco               numeric NOT NULL REFERENCES korvo_fin.banco ON DELETE CASCADE,
  tipo                       varchar(20) NOT NULL
                             CHECK (tipo IN ('MODALIDADE', 'FINALIDADE_DOC', 'COMP_TIPO_SERVICO', 'FINALIDADE_TED')),
  codigo                     varchar(5) NOT NULL,
  descricao                  varchar(200) NOT NULL,
  familia                    varchar(20),          -- of a modality: the page family of the bank's screen
  enviar_observacao          numeric(1) DEFAULT 0, -- of a modality: the title's observation travels with it
  UNIQUE (codigo_banco, tipo, codigo),
  CHECK (tipo <> 'FINALIDADE_DOC' OR codigo ~ '^[0-9]+$')   -- the view reads it as a number
);

CREATE VIEW korvo_fin.v_descricao_modalidade_pagto AS
  SELECT codigo AS modalidade_pagamento, descricao AS descricao_modalidade, codigo_banco,
         familia AS tipo, enviar_observacao AS eviar_observacao
    FROM korvo_fin.codigo_pagamento_banco WHERE tipo = 'MODALIDADE';
CREATE VIEW korvo_fin.v_finalidade_doc_pagto AS
  SELECT CAST(codigo AS numeric) AS finalidade_doc, descricao AS descricao_finalidade_doc, codigo_banco
    FROM korvo_fin.codigo_pagamento_banco WHERE tipo = 'FINALIDADE_DOC';
CREATE VIEW korvo_fin.v_comp_tipo_servico_pagto AS
  SELECT codigo AS comp_tipo_servico, descricao AS descricao_comp_tipo_servico, codigo_banco
    FROM korvo_fin.codigo_pagamento_banco WHERE tipo = 'COMP_TIPO_SERVICO';
CREATE VIEW korvo_fin.v_finalidade_ted_pagto AS
  SELECT codigo AS finalidade_ted, descricao AS descricao_finalidade_ted, codigo_banco
    FROM korvo_fin.codigo_pagamento_banco WHERE tipo = 'FINALIDADE_TED';
