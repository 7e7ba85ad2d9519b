-- The titles a cheque pays, as its receipt states them: species, number, payee and net amount of
-- each title the movement pays, in the order of their numbers; null for a cheque that pays none.
CREATE OR REPLACE FUNCTION korvo_fin.f_titulos_pagos_cheque(movimento numeric) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CAST(string_agg(
           concat_ws(' ', NULLIF(btrim(e.codigo_especie), ''), NULLIF(btrim(t.numero_titulo), ''))
           || COALESCE(' - ' || NULLIF(korvo_fin.descricao_titulo(t.sequencial_titulo_pagar), ''), '')
           || ' - R$ ' || translate(to_char(COALESCE(p.valor_liquido, 0), 'FM999,999,999,990.00'), ',.', '.,'),
           '; ' ORDER BY t.numero_titulo, t.sequencial_titulo_pagar) AS varchar)
    FROM korvo_fin.pagamento_titulo p
    JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
    LEFT JOIN korvo_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
   WHERE p.sequencial_movimento_bancario = movimento
$$;
