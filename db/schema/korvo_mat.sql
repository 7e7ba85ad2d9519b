-- Schema KORVO_MAT: suppliers.

CREATE TABLE korvo_mat.fornecedor (
  codigo_fornecedor          numeric PRIMARY KEY,
  razao_social               varchar(100),
  nome_fantasia              varchar(60),
  tipo_pessoa                varchar(1),           -- "F" person, "J" company
  cgc                        varchar(20),          -- CNPJ or CPF as registered, with or without punctuation
  inscricao_estadual         varchar(20),
  endereco                   varchar(100),
  numero                     varchar(10),
  complemento                varchar(40),
  bairro                     varchar(60),
  cidade                     varchar(60),
  uf                         varchar(2),
  cep                        varchar(10),
  email                      varchar(100),
  fone                       varchar(20),
  codigo_banco               numeric,
  codigo_agencia             varchar(10),
  digito_agencia             varchar(2),
  conta_corrente_fornecedor  varchar(20),
  digito_conta_corrente      varchar(2),
  tipo_conta                 varchar(2),
  tipo_chave                 varchar(2),
  chave_pix                  varchar(77),
  id_entidade                numeric
);

-- Outgoing invoices.
CREATE TABLE korvo_mat.nota_saida (
  sequencial_nota_saida  numeric PRIMARY KEY,
  codigo_empresa         numeric,
  nota_saida             numeric,            -- the invoice number
  codigo_cliente         numeric,
  data_emissao           date,
  data_saida             date,
  valor_total            numeric(15,2),
  sequencial_romaneio    numeric             -- the shipment
);
