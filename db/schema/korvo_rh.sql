-- Schema KORVO_RH: employees (users of the system).

CREATE TABLE korvo_rh.funcionario (
  codigo_funcionario  numeric PRIMARY KEY,
  nome                varchar(100),
  usuario             varchar(60)
);

-- Social-security payment codes chosen on tax modalities.
CREATE TABLE korvo_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss  numeric PRIMARY KEY,
  codigo                       varchar(10),
  descricao                    varchar(4000)
);
