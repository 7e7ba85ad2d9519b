-- Q_TransacaoPag: the header of the payment transaction with its account and bank history.
SELECT /* PRG # 3739 */ tp.*, cc.numero_conta, cc.nome AS nome_conta_corrente, hb.descricao AS descricao_historico
  FROM korvo_fin.transacao_pagamento tp
  LEFT JOIN korvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = tp.sequencial_conta_corrente
  LEFT JOIN korvo_fin.historico_bancario hb ON hb.codigo_historico_bancario = tp.codigo_historico_bancario
 WHERE tp.id_transacao_pagamento = :ID_TRANSACAO_PAGAMENTO
