-- Q_Soma_Liquido: count and net sum of a movement's title payments, its reversed ones included.
SELECT /* PRG # 3739 */ count(*) AS contador, sum(x.valor_liquido) AS valor
  FROM (SELECT p.valor_liquido FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario = :MOVIMENTO_BANCARIO
        UNION ALL
        SELECT l.valor_liquido FROM korvo_fin.estorno_pagamento_titulo l
          JOIN korvo_fin.estorno_pagamento e ON e.id_estorno_pagamento = l.id_estorno_pagamento
         WHERE e.id_movimento_estornado = :MOVIMENTO_BANCARIO) x
