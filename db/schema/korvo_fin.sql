-- Schema KORVO_FIN: finance.

CREATE TABLE korvo_fin.parametro_impressao_cheque (
  estacao_trabalho  varchar(60) PRIMARY KEY,
  marca_impressora  varchar(30),
  porta_impressao   varchar(30)
);

-- Settlement currency per title being paid, per session.
CREATE TABLE korvo_fin.temp_moeda_liquidacao_dados (
  sessao  text NOT NULL DEFAULT korvo.session_key(),
  chave   numeric,
  moeda   numeric
);
CREATE VIEW korvo_fin.temp_moeda_liquidacao AS
  SELECT chave, moeda FROM korvo_fin.temp_moeda_liquidacao_dados WHERE sessao = korvo.session_key();

-- Banks: cheque, barcode and remittance settings per bank number.
CREATE TABLE korvo_fin.banco (
  codigo_banco                   numeric PRIMARY KEY,
  nome                           varchar(60),
  codigo_ispb                    varchar(8),
  leiaute_pagfor                 varchar(20),      -- "CNAB 240", "CNAB 320", "CNAB 400", "CNAB 500", "CNAB 600"
  versao_leiaute_arquivo_pagfor  varchar(3),
  densidade_gravacao_pagfor      varchar(5)
);

-- The companies' own bank accounts.
CREATE SEQUENCE korvo_fin.sq_conta_corrente;
CREATE TABLE korvo_fin.conta_corrente (
  sequencial_conta_corrente  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_conta_corrente'),
  codigo_empresa             numeric REFERENCES korvo_fis.empresa,
  codigo_banco               numeric REFERENCES korvo_fin.banco,
  codigo_agencia             varchar(10),
  digito_agencia             varchar(2),
  numero_conta               varchar(20),
  digito_conta               varchar(2),
  descricao                  varchar(60),
  ativa                      numeric(1) DEFAULT 1
);

-- Electronic-payment settings per account.
CREATE TABLE korvo_fin.parametro_pagamento_eletronico (
  sequencial_conta_corrente   numeric PRIMARY KEY REFERENCES korvo_fin.conta_corrente,
  diretorio_arquivo_remessa   varchar(255),
  codigo_convenio_pagamento   varchar(20),
  codigo_convenio_santander   varchar(20),
  identificacao_empresa       varchar(20),
  conta_complementar          varchar(7),
  leiaute_pagfor              varchar(20),         -- the account's layout where the bank has two (Bradesco)
  sequencial_paga_eletronico  numeric              -- files sent from this account
);

-- Payable titles.
CREATE SEQUENCE korvo_fin.sq_titulo_pagar;
CREATE TABLE korvo_fin.titulo_pagar (
  sequencial_titulo_pagar   numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_titulo_pagar'),
  codigo_empresa            numeric,
  codigo_fornecedor         numeric REFERENCES korvo_mat.fornecedor,
  numero_titulo             varchar(30),
  numero_titulo_banco       varchar(30),
  tipo_documento            varchar(3),
  origem                    varchar(1),
  data_emissao              timestamp(0),
  data_vencimento           timestamp(0),
  data_vencimento_original  timestamp(0),
  valor                     numeric(15,2),
  despesas                  numeric(15,2) DEFAULT 0,
  taxa_boleto               numeric(15,2) DEFAULT 0,
  multa                     numeric(15,2) DEFAULT 0,
  mora_diaria               numeric(15,2) DEFAULT 0,
  abatimento                numeric(15,2) DEFAULT 0,
  desconto                  numeric(15,2) DEFAULT 0,
  tipo_desconto             varchar(1),           -- "P" percentage, otherwise an amount
  data_desconto             timestamp(0),
  desconto_diario           numeric(15,2) DEFAULT 0,
  observacao_pagfor         varchar(200),
  data_baixa                timestamp(0)
);

-- The ways a payable title is paid through the banks' remittances.
CREATE SEQUENCE korvo_fin.sq_titulo_pagar_modalidade;
CREATE TABLE korvo_fin.titulo_pagar_modalidade (
  id_titulo_pagar_modalidade     numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_titulo_pagar_modalidade'),
  sequencial_titulo_pagar        numeric REFERENCES korvo_fin.titulo_pagar,
  valor                          numeric(15,2),
  codigo_banco_modalidade        numeric,
  modalidade_pagamento           varchar(3),
  descricao_modalidade           varchar(100),
  finalidade_doc                 numeric,
  codigo_compensacao             varchar(3),
  finalidade_ted                 varchar(5),
  comp_tipo_servico              varchar(5),
  indicativo_forma_pagamento     varchar(2),
  hora_consulta_saldo            timestamp(0),
  instrucao                      varchar(100),
  codigo_filial                  varchar(3),
  razao_social_favorecido        varchar(100),
  tipo_pessoa_favorecido         varchar(1),
  cnpj_cpf_favorecido            varchar(20),
  codigo_banco_fornecedor        numeric,
  codigo_agencia_fornecedor      numeric,
  digito_agencia_fornecedor      varchar(2),
  conta_corrente_fornecedor      numeric,
  digito_conta_fornecedor        varchar(2),
  tipo_conta                     varchar(2),
  codigo_barra_boleto            varchar(44),
  linha_digitavel_boleto         varchar(48),
  digito_codigo_barra            numeric(1),
  codigo_banco                   numeric,
  codigo_indice                  numeric,
  moeda                          varchar(1),
  fator_vencimento               numeric,
  valor_documento                numeric(15,2),
  carteira                       numeric,
  nosso_numero                   varchar(25),
  campo_livre                    varchar(25),
  codigo_empresa_local           varchar(25),
  id_tipo_codbar                 numeric,
  data_vencimento_boleto         timestamp(0),
  data_pagamento_boleto          timestamp(0),
  tipo_contribuinte              numeric,
  id_contribuinte                varchar(20),
  nome_contribuinte              varchar(100),
  codigo_receita_tributo         varchar(10),
  numero_referencia_tributo      varchar(30),
  codigo_divida_ativa            varchar(30),
  inscricao_estadual             varchar(20),
  numero_parcela_notificacao     varchar(20),
  exercicio                      varchar(10),
  renavam                        varchar(20),
  novo_renavam                   varchar(20),
  placa                          varchar(10),
  unidade_federativa             varchar(2),
  codigo_municipio               varchar(10),
  valor_receita_bruta_acumulada  numeric(15,2) DEFAULT 0,
  valor_outras_entidades         numeric(15,2) DEFAULT 0,
  valor_honorario                numeric(15,2),
  id_parametro_pagamento_inss    numeric,
  pagamento_fgts                 numeric(1) DEFAULT 0,
  id_fgts                        varchar(20),
  numero_lacre_conect_social     varchar(20),
  digito_lacre_conect_social     varchar(5),
  codigo_rastreamento            varchar(50),
  reconhecimento_divida          varchar(2),
  codigo_motivo_alegacao         varchar(4),
  tipo_documento                 varchar(3),
  razao_social_pagador           varchar(100),
  tipo_pessoa_pagador            varchar(1),
  cnpj_cpf_pagador               varchar(20),
  razao_social_sacador           varchar(100),
  tipo_pessoa_sacador            varchar(1),
  cnpj_cpf_sacador               varchar(20),
  tipo_chave                     varchar(2),
  chave_pix                      varchar(77),
  pix_qrcode                     text
);

-- An electronic payment: the titles and transfers of one payment date sent from one account.
CREATE SEQUENCE korvo_fin.sq_pagamento_eletronico;
CREATE TABLE korvo_fin.pagamento_eletronico (
  sequencial_pagamento       numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_pagamento_eletronico'),
  codigo_empresa             numeric REFERENCES korvo_fis.empresa,
  sequencial_conta_corrente  numeric REFERENCES korvo_fin.conta_corrente,
  data_pagamento             timestamp(0),
  numero_pagamento           numeric,          -- file sequence number written in the headers
  nome_arquivo               varchar(100),     -- the sent file's name without directory and extension
  situacao                   varchar(1),       -- "E" sent
  observacao                 varchar(200)
);

-- The writers number a file among the payments of its date and refuse a name already recorded.
CREATE INDEX ON korvo_fin.pagamento_eletronico (date_trunc('day', data_pagamento));
CREATE INDEX ON korvo_fin.pagamento_eletronico (nome_arquivo);

CREATE SEQUENCE korvo_fin.sq_item_pagamento_eletronico;
CREATE TABLE korvo_fin.item_pagamento_eletronico (
  sequencial_item_pagamento   numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_item_pagamento_eletronico'),
  sequencial_pagamento        numeric REFERENCES korvo_fin.pagamento_eletronico ON DELETE CASCADE,
  sequencial_titulo_pagar     numeric REFERENCES korvo_fin.titulo_pagar,
  id_titulo_pagar_modalidade  numeric REFERENCES korvo_fin.titulo_pagar_modalidade,
  valor                       numeric(15,2),
  retorno                     varchar(1)        -- "O" confirmed, "R" rejected
);
CREATE INDEX ON korvo_fin.item_pagamento_eletronico (sequencial_pagamento);
-- The Bradesco 500-byte return finds a tracked boleto's item by its modality, and the modality by
-- its tracking code; without these each such record would read the whole history.
CREATE INDEX ON korvo_fin.item_pagamento_eletronico (id_titulo_pagar_modalidade);
CREATE INDEX ON korvo_fin.titulo_pagar_modalidade (codigo_rastreamento);
-- Whether a payment pays a PIX (v_pagamento_eletronico, as its window opens) starts from the PIX
-- modalities: without this it reads every modality of the history, whatever the payment's size.
CREATE INDEX ON korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade) WHERE modalidade_pagamento IN ('45', '47');

-- Transfers to another account of a company registered in the system.
CREATE SEQUENCE korvo_fin.sq_item_pagamento_transferencia;
CREATE TABLE korvo_fin.item_pagamento_transferencia (
  id_item_pagamento_transf    numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_item_pagamento_transferencia'),
  sequencial_pagamento        numeric REFERENCES korvo_fin.pagamento_eletronico ON DELETE CASCADE,
  sequencial_conta_destino    numeric REFERENCES korvo_fin.conta_corrente,
  valor                       numeric(15,2),
  modalidade_pagamento        varchar(3),
  finalidade_doc              numeric,
  codigo_compensacao          varchar(3),
  tipo_conta                  varchar(2),
  retorno                     varchar(1)
);
CREATE INDEX ON korvo_fin.item_pagamento_transferencia (sequencial_pagamento);

-- Problems found by the validation of a remittance run. Each run writes under its own key and reads
-- only its own rows, so rows of an earlier run or of another workstation never decide this one.
CREATE TABLE korvo_fin.log_remessa_pagfor (
  chave_execucao           varchar(80) NOT NULL,
  sequencial_titulo_pagar  numeric,
  codigo_fornecedor        numeric,
  observacao               varchar(4000),
  data                     timestamp(0) DEFAULT localtimestamp(0)
);
CREATE INDEX ON korvo_fin.log_remessa_pagfor (chave_execucao);

-- The payments as the host's window "Enviar Pagamento Eletrônico para o Banco" lists them.
CREATE VIEW korvo_fin.v_pagamento_eletronico AS
SELECT p.sequencial_pagamento,
       p.codigo_empresa,
       p.data_pagamento,
       to_char(p.data_pagamento, 'YYYYMMDD') AS data_pagamento_arquivo,
       p.numero_pagamento,
       p.nome_arquivo,
       p.situacao,
       p.sequencial_conta_corrente,
       e.razao_social AS razao_social_empresa,
       c.codigo_banco,
       b.nome AS banco,
       COALESCE(pp.leiaute_pagfor, b.leiaute_pagfor) AS leiaute_pagfor,
       CASE WHEN EXISTS (SELECT 1
                           FROM korvo_fin.item_pagamento_eletronico i
                           JOIN korvo_fin.titulo_pagar_modalidade m
                             ON m.id_titulo_pagar_modalidade = i.id_titulo_pagar_modalidade
                          WHERE i.sequencial_pagamento = p.sequencial_pagamento
                            AND m.modalidade_pagamento IN ('45', '47'))
            THEN 1 ELSE 0 END AS remessa_pix
  FROM korvo_fin.pagamento_eletronico p
  JOIN korvo_fin.conta_corrente c ON c.sequencial_conta_corrente = p.sequencial_conta_corrente
  JOIN korvo_fin.banco b ON b.codigo_banco = c.codigo_banco
  LEFT JOIN korvo_fin.parametro_pagamento_eletronico pp ON pp.sequencial_conta_corrente = p.sequencial_conta_corrente
  LEFT JOIN korvo_fis.empresa e ON e.codigo_empresa = p.codigo_empresa;

-- Customers, with their collection address where it differs from the main one.
CREATE TABLE korvo_fin.cliente (
  codigo_cliente      numeric PRIMARY KEY,
  razao_social        varchar(100),
  tipo_pessoa         varchar(1),           -- "F" person, "J" company
  cgc                 varchar(20),          -- CNPJ or CPF as registered, with or without punctuation
  inscricao_estadual  varchar(20),
  endereco            varchar(100),
  numero              varchar(10),
  bairro              varchar(60),
  cidade              varchar(60),
  uf                  varchar(2),
  cep                 varchar(10),
  endereco_cobranca   varchar(100),
  numero_cobranca     varchar(10),
  bairro_cobranca     varchar(60),
  cidade_cobranca     varchar(60),
  uf_cobranca         varchar(2),
  cep_cobranca        varchar(10)
);

-- Sales representatives; commission type 3 sells on the representative's own account.
CREATE TABLE korvo_fin.representante (
  codigo_representante  numeric PRIMARY KEY,
  razao_social          varchar(100),
  id_tipo_comissao      numeric
);

-- Collection species of the receivable titles.
CREATE TABLE korvo_fin.especie_cobranca (
  codigo_especie_cobranca      numeric PRIMARY KEY,
  descricao                    varchar(60),
  valor_minimo_boleto          numeric(15,2),    -- below it the boleto charges taxa_adicional
  taxa_adicional               numeric(15,2),
  observacao                   varchar(100),     -- an instruction printed on the boleto
  imprime_vencimento_original  varchar(1)        -- 'S': the duplicata shows the original due date
);

-- Receivable titles. SITUACAO 'I' once the boleto is printed; SITUACAO_DUPLICATA 'G' until the
-- duplicata is printed, 'I' afterwards.
CREATE SEQUENCE korvo_fin.sq_titulo_receber;
CREATE TABLE korvo_fin.titulo_receber (
  sequencial_titulo_receber  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_titulo_receber'),
  codigo_empresa             numeric,
  codigo_cliente             numeric REFERENCES korvo_fin.cliente,
  codigo_representante       numeric REFERENCES korvo_fin.representante,
  codigo_especie_cobranca    numeric REFERENCES korvo_fin.especie_cobranca,
  codigo_banco               numeric,
  numero_titulo              varchar(30),
  data_emissao               date,
  data_vencimento            date,
  data_vencimento_original   date,
  valor                      numeric(15,2),
  desconto                   numeric(15,2),
  data_desconto              date,
  abatimento                 numeric(15,2),
  taxa_mora_diaria           numeric(12,8),    -- daily interest as a fraction of the amount
  data_baixa                 date,
  numero_titulo_banco        numeric,          -- the bank's number of its boleto
  situacao                   varchar(1),
  situacao_duplicata         varchar(1) DEFAULT 'G'
);

CREATE SEQUENCE korvo_fin.sq_titulo_receber_observacao;
CREATE TABLE korvo_fin.titulo_receber_observacao (
  id_titulo_receber_observacao  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_titulo_receber_observacao'),
  sequencial_titulo_receber     numeric REFERENCES korvo_fin.titulo_receber,
  observacao1                   varchar(100),
  observacao2                   varchar(100),
  observacao3                   varchar(100),
  observacao4                   numeric(15,2)
);
CREATE INDEX ON korvo_fin.titulo_receber_observacao (sequencial_titulo_receber);

-- Collection instructions and those given to a title; campo_modificacao 'A' is a commercial agreement.
CREATE TABLE korvo_fin.instrucao_cobranca (
  codigo_instrucao_cobranca  numeric PRIMARY KEY,
  descricao                  varchar(100),
  campo_modificacao          varchar(1)
);
CREATE SEQUENCE korvo_fin.sq_instrucao_titulo;
CREATE TABLE korvo_fin.instrucao_titulo (
  id_instrucao_titulo        numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_instrucao_titulo'),
  sequencial_titulo_receber  numeric REFERENCES korvo_fin.titulo_receber,
  codigo_instrucao_cobranca  numeric REFERENCES korvo_fin.instrucao_cobranca
);

-- Point-of-sale sales, optionally for a member's rural property.
CREATE TABLE korvo_fin.venda_pdv (
  id_venda_pdv          numeric PRIMARY KEY,
  id_propriedade_rural  numeric REFERENCES korvo_coop.propriedade_rural,
  data_venda            date
);

-- Where a receivable title came from: an invoice, an order, a point-of-sale sale.
CREATE SEQUENCE korvo_fin.sq_relacionamento_titulo_receber;
CREATE TABLE korvo_fin.relacionamento_titulo_receber (
  id_relacionamento_titulo_receber  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_relacionamento_titulo_receber'),
  sequencial_titulo_receber         numeric REFERENCES korvo_fin.titulo_receber,
  sequencial_nota_saida             numeric REFERENCES korvo_mat.nota_saida,
  sequencial_pedido                 numeric REFERENCES korvo_ven.pedido,
  id_venda_pdv                      numeric REFERENCES korvo_fin.venda_pdv
);
CREATE INDEX ON korvo_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX ON korvo_fin.relacionamento_titulo_receber (sequencial_nota_saida);
