#pragma once
// The remittance benches' payment: N credits (segments A and B) of the generic CNAB 240 account
// (bank 756), each a title, a modality and an item of its own, its files going to a folder given;
// statistics taken, and the module's "Data_Base" bound to the program's database.
#include "support/testdb.h"

#include <libpq-fe.h>

namespace korvo::bench {

inline QString semeiaCreditos(const QString& pasta, int itens)
{
    const QString info = test::conninfo();
    PGconn* c = test::connect(info);
    test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Korvo', '04552513000166');
INSERT INTO korvo_fin.banco (codigo_banco, nome, leiaute_pagfor, versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor)
  VALUES (756, 'Sicoob', 'CNAB 240', '087', '01600');
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta) VALUES (1, 1, 756, '1');
INSERT INTO korvo_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa) VALUES (1, '%1');
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente)
  SELECT g, 'Fornecedor ' || g, 'J', '11222333000181', 341, '0445', '0', '5' || g, '1' FROM generate_series(1, 500) g;
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, data_vencimento, valor)
  SELECT g, 1, 1 + g % 500, 'NF' || g, current_date + 1, 10 + g / 100.0 FROM generate_series(1, %2) g;
INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor, modalidade_pagamento, finalidade_doc)
  SELECT g, g, 10 + g / 100.0, '01', 20 FROM generate_series(1, %2) g;
INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento)
  VALUES (1, 1, 1, current_date + 1, 1);
INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)
  SELECT g, 1, g, g, 10 + g / 100.0 FROM generate_series(1, %2) g;
)SQL").arg(pasta).arg(itens));
    PQfinish(c);
    // Statistics are taken by the tables' owner.
    test::execSuperuser(QStringLiteral("ANALYZE"), info);
    test::bindSharedDatabase(info);
    return info;
}

} // namespace korvo::bench
