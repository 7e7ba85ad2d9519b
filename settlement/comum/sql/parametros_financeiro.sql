-- Q_ParametrosFinanceiro: four payment switches of a company, null read as 0.
SELECT /* PRG # 3739 */ COALESCE(p.utiliza_liberacao_pagamento, 0) AS utiliza_liberacao_pagamento,
       COALESCE(p.permite_pagamento_antecipado, 0) AS permite_pagamento_antecipado,
       COALESCE(p.bloquea_pagamento_valor_maior, 0) AS bloquea_pagamento_valor_maior,
       COALESCE(p.utiliza_compensacao_financeira, 0) AS utiliza_compensacao_financeira
  FROM korvo_fin.parametros p
 WHERE p.codigo_empresa = :CODIGO_EMPRESA
 ORDER BY p.id_parametro
