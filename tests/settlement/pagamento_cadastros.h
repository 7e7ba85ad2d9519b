#pragma once
// What the payment window reads beyond the ledger's registers (ledger_fixture.h): the user's
// companies, species and right to cancel, the suppliers' tax numbers, the companies' payment
// parameters and accounts, the bank type's default account and an account in euros. For the
// window's tests and its benchmark.
#include "ledger_fixture.h"

#include <QDate>

namespace korvo::test::pagamento {

// The base date of every settlement, a Tuesday: ledger::kDataBase.
inline const QDate kBase(2026, 12, 15);

inline const char* kCadastrosJanela = R"SQL(
INSERT INTO korvo.usuario_empresa (usuario, codigo_empresa) VALUES (upper(current_user), 1), (upper(current_user), 2);
INSERT INTO korvo_fis.filial (codigo_empresa_filial, codigo_empresa) VALUES (2, 1);
INSERT INTO korvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (1, 'DUP', 'Duplicata'), (2, 'NF', 'Nota Fiscal'), (3, 'RES', 'Reservada');
INSERT INTO korvo_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (1, upper(current_user)), (2, upper(current_user));
INSERT INTO korvo_rh.funcionario (codigo_funcionario, nome, username, cancelar_liquidacao) VALUES (1, 'Operador', upper(current_user), 1);
UPDATE korvo_mat.fornecedor SET cgc = '11.111.111/0001-11' WHERE codigo_fornecedor = 1;
UPDATE korvo_mat.fornecedor SET cgc = '22.222.222/0001-22' WHERE codigo_fornecedor = 2;
INSERT INTO korvo_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa, codigo_conta_contabil_pai, ativa) VALUES
  (100, 4, 'Resultado financeiro', 1, NULL, 1),
  (101, 4101, 'Juros pagos', 1, 100, 1),
  (102, 4102, 'Descontos obtidos', 1, 100, 1),
  (103, 4103, 'Conta inativa', 1, 100, 0);
INSERT INTO korvo_fin.parametros (codigo_empresa, pag_acrescimo1, pag_desconto1, pag_acrescimo1_multa, pag_acrescimo1_mora,
   pag_acrescimo1_outros, pag_desconto1_desconto_ate, pag_desconto1_desconto_diario, pag_desconto1_abatimento,
   permite_pagamento_antecipado)
  VALUES (1, 101, 102, 1, 1, 1, 1, 1, 1, 1), (2, 101, 102, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO korvo_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 1, '1584', 'Centro');
UPDATE korvo_fin.conta_corrente SET sequencial_agencia = 1, nome = 'Movimento' WHERE sequencial_conta_corrente IN (1, 2);
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice,
   sequencial_agencia, nome) VALUES (3, 1, 1, '9090', 3, 1, 'Conta em euros');
INSERT INTO korvo_fin.tipo_baixa_conta_default (codigo_tipo_baixa, codigo_empresa, sequencial_conta_corrente, codigo_historico_bancario)
  VALUES ('BCO', 1, 1, 1);
UPDATE korvo.config_korvo SET conta_moeda_internacional = 0;
)SQL";

// The tables a test writes, emptied before the next one.
inline const char* kLimpeza = R"SQL(
SET client_min_messages TO warning;
TRUNCATE korvo_fin.titulo_pagar, korvo_fin.movimento_bancario, korvo_fin.transacao_pagamento, korvo_fin.pagamento_eletronico,
         korvo_fin.temp_transacao_titulo_pagar_dados, korvo_fin.temp_moeda_liquidacao_dados, korvo.clausula_in_dados,
         korvo_ger.pagamento_fatura_wf CASCADE;
)SQL";

} // namespace korvo::test::pagamento
