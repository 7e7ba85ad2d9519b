-- Schema KORVO_RH: employees (users of the system).

CREATE TABLE korvo_rh.funcionario (
  codigo_funcionario  numeric PRIMARY KEY,
  nome                varchar(100),
  usuario             varchar(60)
);
