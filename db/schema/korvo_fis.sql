-- Schema KORVO_FIS: companies and the accounting-inconsistency list.

CREATE TABLE korvo_fis.empresa (
  codigo_empresa   numeric PRIMARY KEY,
  razao_social     varchar(100),
  nome_fantasia    varchar(60),
  cgc              varchar(20),
  inscricao_estadual varchar(20),
  endereco         varchar(100),
  numero           varchar(10),
  complemento      varchar(40),
  bairro           varchar(60),
  cidade           varchar(60),
  uf               varchar(2),
  cep              varchar(10),
  telefone         varchar(20),
  logotipo         bytea
);

CREATE TABLE korvo_fis.inconsistencia_contabilizacao_dados (
  sessao          text NOT NULL DEFAULT korvo.session_key(),
  codigo_empresa  numeric,
  data            timestamp(0),
  chave           varchar(100),
  especie         varchar(60),
  documento       varchar(60),
  descricao_erro  varchar(4000)
);
CREATE INDEX ON korvo_fis.inconsistencia_contabilizacao_dados (sessao);
CREATE VIEW korvo_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM korvo_fis.inconsistencia_contabilizacao_dados WHERE sessao = korvo.session_key();

-- What a failed accounting posting left pending in this session, until grava_inconsistencia records it.
CREATE TABLE korvo_fis.inconsistencia_pendente_dados (
  sessao          text NOT NULL DEFAULT korvo.session_key(),
  codigo_empresa  numeric,
  data            timestamp(0),
  chave           varchar(100),
  especie         varchar(60),
  documento       varchar(60),
  descricao_erro  varchar(4000)
);
CREATE VIEW korvo_fis.inconsistencia_pendente AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM korvo_fis.inconsistencia_pendente_dados WHERE sessao = korvo.session_key();
