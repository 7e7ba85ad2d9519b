-- Schema KORVO_VEN: entities (customers and suppliers share them).

CREATE TABLE korvo_ven.entidade (
  id_entidade  numeric PRIMARY KEY,
  nome         varchar(100),
  ativa        numeric(1) DEFAULT 1
);
