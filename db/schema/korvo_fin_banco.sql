-- The bank register: the rest of KORVO_FIN.BANCO (identity, cheque layout, remittance and collection
-- settings), branches and the current account's branch, boleto homologation, financial products,
-- the statement-history mapping and the barcode layouts.
--
-- Rows of this file refer to their bank without cascade, so a bank that they name can be neither
-- deleted nor renumbered; an unreferenced bank may change its code.

-- Identity and general columns.
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS home_page                   varchar(100);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS banco_correspondente        numeric(1) DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS endereco                    varchar(100);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS cidade                      varchar(60);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS cep                         varchar(10);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS taxa                        numeric(15,4);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS incide_fluxo                numeric(1);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS sequencial_conta_garantida  numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS sequencial_conta_cobranca   numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS sequencial_conta_corrente   numeric;

-- Cheque layout: lines and columns of the cheque printing grid.
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS quantidade_linhas          numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS largura                    numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS quantidade_cheques         numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS impressao_oitavos          numeric(1) DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS digito_impressora_cheque   varchar(5);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_valor                numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_valor               numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_extenso1             numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_extenso1            numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_extenso2             numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_extenso2            numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_nominal              numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_nominal             numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_data                 numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_data                numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_ano                  numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_ano                 numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS ano_quantidade_casas       numeric(1) DEFAULT 4;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS linha_vencimento           numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_vencimento          numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS descricao_vencimento       varchar(30);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_valor_cheque2       numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque2    numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque2    numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_nominal_cheque2     numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_data_cheque2        numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_ano_cheque2         numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_valor_cheque3       numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque3    numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque3    numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_nominal_cheque3     numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_data_cheque3        numeric DEFAULT 0;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS coluna_ano_cheque3         numeric DEFAULT 0;

-- Supplier-payment remittance and boleto settings.
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS remessa_pagamento_eletronico   varchar(60);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS retorno_pagamento_eletronico   varchar(60);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS numero_inicial_remessa_pagfor  numeric(5) DEFAULT 1;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS tipo_numeracao_boleto          varchar(1) DEFAULT 'B';
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS numero_documento_boleto        varchar(1) DEFAULT 'T';

-- Collection-side settings: read and kept by the register, used by the receivable side.
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS procedure_imprime_boleto     varchar(100);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS codigo_empresa_banco         varchar(20);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS digito_empresa_banco         varchar(2);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS pos_id_titulo_codigo_barra   numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS tam_id_titulo_codigo_barra   numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS observacao_boleto            varchar(500);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS numero_boleto                numeric;
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS prefixo_boleto               varchar(10);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS local_pagamento              varchar(200);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS remessa_cobranca_eletronica  varchar(60);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS retorno_cobranca_eletronica  varchar(60);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS prefixo_remessa              varchar(10);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS extensao_remessa             varchar(5);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS prefixo_retorno              varchar(10);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS extensao_retorno             varchar(5);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS versao_leiaute_arquivo       varchar(3);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS versao_leiaute_lote          varchar(3);
ALTER TABLE korvo_fin.banco ADD COLUMN IF NOT EXISTS densidade_gravacao           varchar(5);

-- Branches of the banks.
CREATE SEQUENCE korvo_fin.sq_agencia;
CREATE TABLE korvo_fin.agencia (
  sequencial_agencia  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_agencia'),
  codigo_banco        numeric NOT NULL REFERENCES korvo_fin.banco,
  codigo_agencia      varchar(10),
  digito_agencia      varchar(2),
  nome                varchar(60)
);
CREATE INDEX ON korvo_fin.agencia (codigo_banco);

-- The current account's branch, its correspondent account and its name, beside the bank and
-- branch code that the remittance writers read.
ALTER TABLE korvo_fin.conta_corrente ADD COLUMN IF NOT EXISTS sequencial_agencia numeric REFERENCES korvo_fin.agencia;
ALTER TABLE korvo_fin.conta_corrente ADD COLUMN IF NOT EXISTS seq_conta_correspondente numeric REFERENCES korvo_fin.conta_corrente;
ALTER TABLE korvo_fin.conta_corrente ADD COLUMN IF NOT EXISTS nome varchar(60);

-- Current accounts whose boleto layout the bank has homologated.
CREATE SEQUENCE korvo_fin.sq_homologacao_boleto;
CREATE TABLE korvo_fin.homologacao_boleto (
  id_homologacao_boleto      numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_homologacao_boleto'),
  sequencial_conta_corrente  numeric NOT NULL REFERENCES korvo_fin.conta_corrente,
  data_homologacao           timestamp(0)
);
CREATE INDEX ON korvo_fin.homologacao_boleto (sequencial_conta_corrente);

-- Financial products and the banks that offer them.
CREATE SEQUENCE korvo_fin.sq_produto_financeiro;
CREATE TABLE korvo_fin.produto_financeiro (
  id_produto_financeiro  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_produto_financeiro'),
  descricao              varchar(100) NOT NULL
);

CREATE SEQUENCE korvo_fin.sq_banco_produto_financeiro;
CREATE TABLE korvo_fin.banco_produto_financeiro (
  id_banco_produto_financeiro  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_banco_produto_financeiro'),
  id_produto_financeiro        numeric NOT NULL REFERENCES korvo_fin.produto_financeiro,
  codigo_banco                 numeric NOT NULL REFERENCES korvo_fin.banco,
  UNIQUE (codigo_banco, id_produto_financeiro)
);

-- Movement species (TIPO 'C' credit, 'D' debit) and the system's bank histories.
CREATE TABLE korvo_fin.especie_movimento (
  codigo_especie_movimento  varchar(5) PRIMARY KEY,
  descricao                 varchar(60),
  tipo                      varchar(1)
);

CREATE TABLE korvo_fin.historico_bancario (
  codigo_historico_bancario  numeric PRIMARY KEY,
  descricao                  varchar(60),
  codigo_especie_movimento   varchar(5) REFERENCES korvo_fin.especie_movimento
);

-- A history text of the bank's statement tied to the system's credit and debit histories.
CREATE SEQUENCE korvo_fin.sq_histor_conciliacao_extrato;
CREATE TABLE korvo_fin.historico_conciliacao_extrato (
  id_histor_conciliacao_extrato  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_histor_conciliacao_extrato'),
  codigo_banco                   numeric NOT NULL REFERENCES korvo_fin.banco,
  historico_correspondente       varchar(100) NOT NULL,
  codigo_historico_bancario      numeric REFERENCES korvo_fin.historico_bancario,
  codigo_historico_bancario_deb  numeric REFERENCES korvo_fin.historico_bancario,
  atualiza_extrato               numeric(1) DEFAULT 1,
  forma_busca_hist_bancario      numeric(1) DEFAULT 0    -- 0 exact text, 1 text starting with
);
CREATE INDEX ON korvo_fin.historico_conciliacao_extrato (codigo_banco);

-- Barcode layouts of a bank: which stretch of a boleto's barcode or typed line goes into which
-- column of the payment modality. At most one layout of a bank is its default, also when two
-- users mark one at the same time.
CREATE SEQUENCE korvo_fin.sq_tipo_codbar;
CREATE TABLE korvo_fin.tipo_codbar (
  id_tipo_codbar       numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_tipo_codbar'),
  codigo_banco         numeric NOT NULL REFERENCES korvo_fin.banco,
  descricao            varchar(60),
  codigo_barra_padrao  numeric(1) DEFAULT 0
);
CREATE INDEX ON korvo_fin.tipo_codbar (codigo_banco);
CREATE UNIQUE INDEX tipo_codbar_um_padrao_por_banco ON korvo_fin.tipo_codbar (codigo_banco)
  WHERE codigo_barra_padrao = 1;

CREATE SEQUENCE korvo_fin.sq_config_boleto;
CREATE TABLE korvo_fin.config_boleto (
  sequencial_config_boleto  numeric PRIMARY KEY DEFAULT nextval('korvo_fin.sq_config_boleto'),
  id_tipo_codbar            numeric NOT NULL REFERENCES korvo_fin.tipo_codbar,
  codigo_banco              numeric REFERENCES korvo_fin.banco,
  tipo                      numeric(1) DEFAULT 0,   -- 0 the 44-digit barcode, 1 the 47-digit typed line
  ordem                     numeric,
  nome_campo                varchar(30),
  descricao                 varchar(60),
  posicao                   numeric,
  tamanho                   numeric
);
CREATE INDEX ON korvo_fin.config_boleto (id_tipo_codbar);

CREATE VIEW korvo_fin.v_config_boleto AS
  SELECT c.sequencial_config_boleto, c.id_tipo_codbar, c.codigo_banco, c.tipo, c.ordem, c.nome_campo,
         c.descricao, c.posicao, c.tamanho,
         CAST(CASE c.tipo WHEN 0 THEN 'Código Barra' WHEN 1 THEN 'Linha Digitável' END AS varchar(20)) AS descricao_tipo
    FROM korvo_fin.config_boleto c;
