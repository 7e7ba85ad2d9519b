-- Schema KORVO_RH: employees (users of the system).

-- USERNAME is the database user in upper case; the rights are 0/1 switches of the finance windows.
CREATE TABLE korvo_rh.funcionario (
  codigo_funcionario           numeric PRIMARY KEY,
  nome                         varchar(100),
  username                     varchar(60) UNIQUE CHECK (username = upper(username)),
  alterar_distribuicao         numeric(1) DEFAULT 0,
  permite_excluir_distrib_fin  numeric(1) DEFAULT 0,
  permite_excluir_ocorrencia   numeric(1) DEFAULT 0,
  visualizar_titulo_pagar      numeric(1) DEFAULT 0
);

-- Social-security payment codes chosen on tax modalities.
CREATE TABLE korvo_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss  numeric PRIMARY KEY,
  codigo                       varchar(10),
  descricao                    varchar(4000)
);
