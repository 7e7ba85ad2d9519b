-- Schema KORVO_COOP: the cooperative's members' rural properties.

CREATE TABLE korvo_coop.propriedade_rural (
  id_propriedade_rural  numeric PRIMARY KEY,
  nome                  varchar(100),
  inscricao_produtor    varchar(20),        -- the producer's state registration
  endereco              varchar(100),
  cidade                varchar(60),
  cep                   varchar(10),
  uf                    varchar(2)
);
