-- Cost objects, commitments (empenhos) and the chart of accounts that a title's distribution uses.

CREATE TABLE korvo_ger.objeto_custo (
  codigo_objeto_custo  numeric PRIMARY KEY,
  descricao            varchar(100),
  ativo                numeric(1) DEFAULT 1
);

-- The cost objects an employee may charge.
CREATE TABLE korvo_ger.objeto_custo_funcionario (
  codigo_objeto_custo  numeric NOT NULL REFERENCES korvo_ger.objeto_custo ON DELETE CASCADE,
  codigo_funcionario   numeric NOT NULL REFERENCES korvo_rh.funcionario ON DELETE CASCADE,
  PRIMARY KEY (codigo_objeto_custo, codigo_funcionario)
);

-- TIPO "D" expenses, "I" non-operating; other groups cannot carry a payable title.
CREATE TABLE korvo_ger.grupo_empenho (
  codigo_grupo_empenho  numeric PRIMARY KEY,
  descricao             varchar(100),
  tipo                  varchar(1)
);

CREATE TABLE korvo_ger.empenho (
  codigo_empenho            numeric PRIMARY KEY,
  descricao                 varchar(100),
  ativo                     numeric(1) DEFAULT 1,
  tipo_empenho_financeiro   numeric(1) DEFAULT 1,
  codigo_grupo_empenho      numeric REFERENCES korvo_ger.grupo_empenho
);

-- Accounting accounts of a company; a commitment code is also the CONTA of its account under the
-- unified chart. CODIGO_CONTA_CONTABIL_PAI makes the tree: only leaves take postings.
CREATE SEQUENCE korvo_fis.sq_conta_contabil;
CREATE TABLE korvo_fis.conta_contabil (
  codigo_conta_contabil      numeric PRIMARY KEY DEFAULT nextval('korvo_fis.sq_conta_contabil'),
  conta                      numeric NOT NULL,
  descricao                  varchar(100),
  codigo_empresa             numeric REFERENCES korvo_fis.empresa,
  possui_centro_custo        numeric(1) DEFAULT 0,
  codigo_conta_contabil_pai  numeric REFERENCES korvo_fis.conta_contabil
);
CREATE INDEX ON korvo_fis.conta_contabil (conta);
CREATE INDEX ON korvo_fis.conta_contabil (codigo_conta_contabil_pai);

CREATE TABLE korvo_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil  numeric NOT NULL REFERENCES korvo_fis.conta_contabil ON DELETE CASCADE,
  codigo_objeto_custo    numeric NOT NULL REFERENCES korvo_ger.objeto_custo ON DELETE CASCADE,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);

-- A branch (CODIGO_EMPRESA_FILIAL) of its head company (CODIGO_EMPRESA), whose accounts it uses.
CREATE TABLE korvo_fis.filial (
  codigo_empresa_filial  numeric PRIMARY KEY REFERENCES korvo_fis.empresa ON DELETE CASCADE,
  codigo_empresa         numeric NOT NULL REFERENCES korvo_fis.empresa ON DELETE CASCADE
);

-- Which cost objects of a company may charge a commitment, and the account (a CONTA) it posts to;
-- cost object 0 stands for a line without cost object.
CREATE SEQUENCE korvo_ger.sq_empenho_conta;
CREATE TABLE korvo_ger.empenho_conta (
  id_empenho_conta     numeric PRIMARY KEY DEFAULT nextval('korvo_ger.sq_empenho_conta'),
  codigo_empenho       numeric NOT NULL REFERENCES korvo_ger.empenho ON DELETE CASCADE,
  codigo_empresa       numeric NOT NULL,
  codigo_objeto_custo  numeric NOT NULL DEFAULT 0,
  conta                numeric
);
CREATE INDEX ON korvo_ger.empenho_conta (codigo_empenho, codigo_empresa);

-- Accounting histories and the accounting parameters by name.
CREATE SEQUENCE korvo_fis.sq_historico;
CREATE TABLE korvo_fis.historico (
  id_historico       numeric PRIMARY KEY DEFAULT nextval('korvo_fis.sq_historico'),
  codigo_historico   numeric UNIQUE,
  descricao          varchar(200)
);

CREATE TABLE korvo_fis.parametro_contabil (
  nome     varchar(60) PRIMARY KEY,
  valor_n  numeric,
  valor_c  varchar(200)
);

-- Distribution tables: percentages of a value over commitments and cost objects.
CREATE TABLE korvo_ger.tabela_rateio (
  id_tabela_rateio  numeric PRIMARY KEY,
  descricao         varchar(100)
);
CREATE SEQUENCE korvo_ger.sq_tabela_rateio_item;
CREATE TABLE korvo_ger.tabela_rateio_item (
  id_tabela_rateio_item  numeric PRIMARY KEY DEFAULT nextval('korvo_ger.sq_tabela_rateio_item'),
  id_tabela_rateio       numeric NOT NULL REFERENCES korvo_ger.tabela_rateio ON DELETE CASCADE,
  codigo_empenho         numeric NOT NULL REFERENCES korvo_ger.empenho,
  codigo_objeto_custo    numeric REFERENCES korvo_ger.objeto_custo,
  percentual             numeric(9,4) NOT NULL
);
