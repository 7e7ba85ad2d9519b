-- What the payable-title windows read of the sales, academic and production schemas.

-- Entities as the supplier searches list them.
CREATE VIEW korvo_ven.v_entidade AS
  SELECT id_entidade, nome, ativa FROM korvo_ven.entidade;

-- Export sales: an invoice of a sales order with the slaughterhouse's and the customer's references.
CREATE TABLE korvo_ven.ordem_venda (
  id_ordem_venda                 numeric PRIMARY KEY,
  numero_referencia_frigorifico  varchar(60),
  numero_referencia_cliente      varchar(60)
);
CREATE TABLE korvo_ven.invoice (
  id_invoice      numeric PRIMARY KEY,
  id_ordem_venda  numeric REFERENCES korvo_ven.ordem_venda
);

-- A travel advance paid through a payable title.
CREATE TABLE korvo_ven.adiantamento_viagem (
  id_adiantamento_viagem   numeric PRIMARY KEY,
  sequencial_titulo_pagar  numeric REFERENCES korvo_fin.titulo_pagar ON DELETE CASCADE,
  descricao                varchar(100)
);
CREATE INDEX ON korvo_ven.adiantamento_viagem (sequencial_titulo_pagar);

-- Academic enrolments, which an academic title (origin "C") names in DOCUMENTO.
CREATE TABLE korvo_acad.pessoa (
  codigo_pessoa  numeric PRIMARY KEY,
  nome           varchar(100)
);
CREATE TABLE korvo_acad.curso (
  codigo_curso    numeric PRIMARY KEY,
  descricao       varchar(100),
  codigo_empresa  numeric REFERENCES korvo_fis.empresa
);
CREATE TABLE korvo_acad.serie (
  codigo_serie  numeric PRIMARY KEY,
  codigo_curso  numeric NOT NULL REFERENCES korvo_acad.curso,
  descricao     varchar(60)
);
CREATE TABLE korvo_acad.matricula (
  matricula      numeric PRIMARY KEY,
  ano            numeric(4),
  codigo_pessoa  numeric NOT NULL REFERENCES korvo_acad.pessoa,
  codigo_serie   numeric NOT NULL REFERENCES korvo_acad.serie,
  situacao       varchar(20)
);

-- Serial devices per company and workstation: the barcode reader's port settings.
CREATE TABLE korvo_pcp.parametro_balanca (
  codigo_empresa          numeric NOT NULL,
  estacao                 varchar(60) NOT NULL CHECK (estacao = upper(estacao)),
  porta_leitor            varchar(20),
  bits_segundos_leitor    integer,
  bits_dados_leitor       integer,
  bits_parada_leitor      numeric(2,1),
  paridade_leitor         varchar(10),       -- "Nenhum", "Par", "Ímpar", "Marca", otherwise space
  controle_fluxo_leitor   varchar(10),       -- "Nenhum", "Hardware", "Software"
  PRIMARY KEY (codigo_empresa, estacao)
);
