-- Schema KORVO_VEN: entities (customers and suppliers share them).

CREATE TABLE korvo_ven.entidade (
  id_entidade  numeric PRIMARY KEY,
  nome         varchar(100),
  ativa        numeric(1) DEFAULT 1
);

-- Sales orders and their items; a shipment (romaneio) gathers orders.
CREATE TABLE korvo_ven.pedido (
  sequencial_pedido     numeric PRIMARY KEY,
  codigo_cliente        numeric,
  codigo_representante  numeric,
  sequencial_romaneio   numeric,
  data_pedido           date
);
CREATE TABLE korvo_ven.item_pedido (
  id_item_pedido        numeric PRIMARY KEY,
  sequencial_pedido     numeric REFERENCES korvo_ven.pedido,
  descricao             varchar(100),
  quantidade            numeric(15,4),
  valor_unitario        numeric(15,4),
  desconto_contratual   numeric(15,2)        -- discount agreed by contract, per cent
);
CREATE INDEX ON korvo_ven.pedido (sequencial_romaneio);
